# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack between staging the files and building the package, to finish them as Debian's
# own tools would: the programs lose the sections that stripping leaves behind, and the manual
# pages and the changelog are compressed with gzip -9n, so that the package does not depend on
# the time it was built, and lintian's overrides for the static console program are added. A
# plain `cmake --install` leaves the files as they are.
set(staging "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr")

file(GLOB programs "${staging}/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_TSIFROSLOV_STRIP}" --remove-section=.comment
                          --remove-section=.note "${program}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(GLOB_RECURSE compressed "${staging}/share/man/*")
list(FILTER compressed INCLUDE REGEX "\\.[0-9][a-z]*$")
if(EXISTS "${staging}/share/doc/tsifroslov/changelog")
  list(APPEND compressed "${staging}/share/doc/tsifroslov/changelog")
endif()
foreach(file IN LISTS compressed)
  execute_process(COMMAND gzip -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(MAKE_DIRECTORY "${staging}/share/lintian/overrides")
file(COPY_FILE "${CMAKE_CURRENT_LIST_DIR}/lintian-overrides"
     "${staging}/share/lintian/overrides/tsifroslov")

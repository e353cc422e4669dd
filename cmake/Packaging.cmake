# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of both programs: `cpack` in the build folder (or scripts/package.sh)
# builds it from the install rules of the whole tree.
include(GNUInstallDirs)

# Debian's machine-readable copyright file, and the changelog: its top entry is this version's,
# with the date of its release; the entries of earlier versions stay below it as written.
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in
               ${PROJECT_BINARY_DIR}/packaging/copyright @ONLY)
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${TSIFROSLOV_RELEASE_DATE}"
                OUTPUT_VARIABLE TSIFROSLOV_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in
               ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tsifroslov)
set(CPACK_PACKAGE_VENDOR "Tsifroslov developers")
set(CPACK_PACKAGE_CONTACT "Tsifroslov developers <${TSIFROSLOV_MAKER_MAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number rebus solver and composer")
set(CPACK_PACKAGE_DESCRIPTION
    "Tsifroslov (Цифрослов) solves number rebuses (cryptarithms) such as
SEND + MORE = MONEY: it tries every assignment of distinct digits to the
letters and lists each filled-in equation that holds, optionally refusing
numbers with a leading zero. It also composes candidate rebuses from one
word by placing arithmetic signs and one equals sign between its letters.

The package holds the Qt window tsifroslov, whose interface is in Russian,
and the command-line program tsifroslov-cli with the same engine.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tsifroslov)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/finish-for-debian.cmake)
set(CPACK_TSIFROSLOV_STRIP ${CMAKE_STRIP})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (standard buttons, context menus) in Russian come from its translations.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${TSIFROSLOV_MAKER_HOST}/")
include(CPack)

# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the window program (src/cli installs the command-line program) with its manual page,
# desktop entry, icons and AppStream metainfo under one reverse-DNS id.
include(GNUInstallDirs)

# Where the source is published; the metainfo names it and shows the screenshots from it.
set(TSIFROSLOV_REPOSITORY_URL "https://${TSIFROSLOV_MAKER_HOST}/tsifroslov"
    CACHE STRING "Web address of the source repository")
set(TSIFROSLOV_REPOSITORY_FILES_URL "${TSIFROSLOV_REPOSITORY_URL}/raw/main"
    CACHE STRING "Web address under which the repository serves its files as they are")

set(TSIFROSLOV_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TSIFROSLOV_DESKTOP_FILE ${CMAKE_CURRENT_BINARY_DIR}/${TSIFROSLOV_APP_ID}.desktop
    CACHE INTERNAL "The generated desktop entry")
set(TSIFROSLOV_METAINFO_FILE ${CMAKE_CURRENT_BINARY_DIR}/${TSIFROSLOV_APP_ID}.metainfo.xml
    CACHE INTERNAL "The generated AppStream metainfo")
configure_file(${TSIFROSLOV_PACKAGING_DIR}/tsifroslov.desktop.in ${TSIFROSLOV_DESKTOP_FILE} @ONLY)
configure_file(${TSIFROSLOV_PACKAGING_DIR}/tsifroslov.metainfo.xml.in ${TSIFROSLOV_METAINFO_FILE}
               @ONLY)
configure_file(${TSIFROSLOV_PACKAGING_DIR}/tsifroslov.1.in ${CMAKE_CURRENT_BINARY_DIR}/tsifroslov.1
               @ONLY)

install(TARGETS tsifroslov RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tsifroslov.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TSIFROSLOV_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TSIFROSLOV_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48)
  install(FILES ${TSIFROSLOV_PACKAGING_DIR}/icons/${size}/tsifroslov.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TSIFROSLOV_APP_ID}.png)
endforeach()
install(FILES ${TSIFROSLOV_PACKAGING_DIR}/icons/tsifroslov.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TSIFROSLOV_APP_ID}.svg)

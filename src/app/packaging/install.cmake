# Installs the window program (src/cli installs the command-line program) with its desktop entry,
# icons and AppStream metainfo under one reverse-DNS id, and lets CPack build a Debian package.
include(GNUInstallDirs)

set(TSIFROSLOV_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TSIFROSLOV_DESKTOP_FILE ${CMAKE_CURRENT_BINARY_DIR}/${TSIFROSLOV_APP_ID}.desktop
    CACHE INTERNAL "The generated desktop entry")
set(TSIFROSLOV_METAINFO_FILE ${CMAKE_CURRENT_BINARY_DIR}/${TSIFROSLOV_APP_ID}.metainfo.xml
    CACHE INTERNAL "The generated AppStream metainfo")
configure_file(${TSIFROSLOV_PACKAGING_DIR}/tsifroslov.desktop.in ${TSIFROSLOV_DESKTOP_FILE} @ONLY)
configure_file(${TSIFROSLOV_PACKAGING_DIR}/tsifroslov.metainfo.xml.in ${TSIFROSLOV_METAINFO_FILE}
               @ONLY)

install(TARGETS tsifroslov RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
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

set(CPACK_PACKAGE_NAME tsifroslov)
set(CPACK_PACKAGE_VENDOR "Tsifroslov developers")
set(CPACK_PACKAGE_CONTACT "Tsifroslov developers <${TSIFROSLOV_MAKER_MAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Number rebus solver and composer")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tsifroslov)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://${TSIFROSLOV_MAKER_HOST}/")
include(CPack)

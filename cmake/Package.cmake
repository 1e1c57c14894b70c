# The Debian package (scripts/package.sh): the program folder under /usr/lib/playdock marked as the
# package's, the `playdock` command on the PATH, the desktop entry, the icon, the AppStream data, the
# copyright and changelog. Dependencies are read from the binaries by dpkg-shlibdeps.
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/playdock.packaged DESTINATION ${PLAYDOCK_INSTALL_FOLDER_RELATIVE})
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../${PLAYDOCK_INSTALL_FOLDER_RELATIVE}/playdock
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/playdock\" SYMBOLIC)
")
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/org.playdock.Playdock.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A native package's change log, compressed as Debian's policy has it (no time stamp in the archive).
# A rebuilt package of the same program (PLAYDOCK_PACKAGE_REVISION) gets a newer version: an upgrade.
set(PLAYDOCK_PACKAGE_REVISION "" CACHE STRING "Appended to the package's version as +REVISION")
set(PLAYDOCK_PACKAGE_VERSION ${PROJECT_VERSION})
if(PLAYDOCK_PACKAGE_REVISION)
  string(APPEND PLAYDOCK_PACKAGE_VERSION "+${PLAYDOCK_PACKAGE_REVISION}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/data/desktop/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
set(PLAYDOCK_CHANGELOG ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(
  OUTPUT ${PLAYDOCK_CHANGELOG}
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/package/changelog > ${PLAYDOCK_CHANGELOG}
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog)
set(PLAYDOCK_MANPAGE ${CMAKE_BINARY_DIR}/package/playdock.6.gz)
add_custom_command(
  OUTPUT ${PLAYDOCK_MANPAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/desktop/playdock.6 > ${PLAYDOCK_MANPAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/desktop/playdock.6)
add_custom_target(playdock_package_docs ALL DEPENDS ${PLAYDOCK_CHANGELOG} ${PLAYDOCK_MANPAGE})
install(FILES ${PLAYDOCK_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PLAYDOCK_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME playdock)
set(CPACK_PACKAGE_VERSION ${PLAYDOCK_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT "playdock developers <developers@playdock.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browser for web games with many accounts at once")
set(CPACK_PACKAGE_DESCRIPTION "playdock keeps one person logged into the same web game with
several accounts at once: every page runs in a browser process of its
own and every saved account has its own cookies and cache. It has a
catalogue of games and servers, saved accounts whose login forms are
filled in again, a day-grouped history, tab tools and screenshots.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A browser (of games): the web section; "games" is for packages that ship a game of their own.
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The interface speaks Chinese; the engine's sandbox runs pages through these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "bubblewrap, xdg-dbus-proxy")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://playdock.invalid/")
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

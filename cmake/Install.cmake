# `cmake --install build --prefix DIR` puts the portable program folder under DIR/lib/playdock and makes the
# program appear in the desktop's menu: a desktop entry and an icon in the XDG places under DIR/share.
include(GNUInstallDirs)
set(PLAYDOCK_INSTALL_FOLDER_RELATIVE ${CMAKE_INSTALL_LIBDIR}/playdock)

install(TARGETS playdock uplift RUNTIME DESTINATION ${PLAYDOCK_INSTALL_FOLDER_RELATIVE})
install(TARGETS playdock_camera LIBRARY DESTINATION ${PLAYDOCK_INSTALL_FOLDER_RELATIVE})
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/playdock.svg DESTINATION ${PLAYDOCK_INSTALL_FOLDER_RELATIVE})
# The program writes its database in place (accounts, logins, history): an install brings only the delivered
# one, as a template that the first start copies, and never replaces the user's.
install(FILES ${PLAYDOCK_APP_DIR}/MultOpenApp.dat DESTINATION ${PLAYDOCK_INSTALL_FOLDER_RELATIVE}
        RENAME MultOpenApp.dat.template)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/data/desktop/playdock-launch DESTINATION ${PLAYDOCK_INSTALL_FOLDER_RELATIVE})
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/playdock.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The entry names the folder by the prefix given at install time, not at configure time.
install(CODE "
  set(folder \"\${CMAKE_INSTALL_PREFIX}/${PLAYDOCK_INSTALL_FOLDER_RELATIVE}\")
  file(READ \"${PROJECT_SOURCE_DIR}/data/desktop/playdock.desktop.in\" entry)
  string(REPLACE \"@PLAYDOCK_INSTALL_FOLDER@\" \"\${folder}\" entry \"\${entry}\")
  set(target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/playdock.desktop\")
  message(STATUS \"Installing: \${target}\")
  file(WRITE \"\${target}\" \"\${entry}\")
")

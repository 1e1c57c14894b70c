# `cmake --install build --prefix DIR` puts the portable program folder under DIR/lib/playdock and makes the
# program appear in the desktop's menu: a desktop entry and an icon in the XDG places under DIR/share.
# With PLAYDOCK_PACKAGE (scripts/package.sh) the same files make the Debian package (cmake/Package.cmake).
include(GNUInstallDirs)
# The program's private folder, the same under every prefix (not the multiarch library folder).
set(PLAYDOCK_INSTALL_FOLDER_RELATIVE lib/playdock)

install(TARGETS playdock uplift RUNTIME DESTINATION ${PLAYDOCK_INSTALL_FOLDER_RELATIVE})
install(TARGETS playdock_camera LIBRARY DESTINATION ${PLAYDOCK_INSTALL_FOLDER_RELATIVE})
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/playdock.svg DESTINATION ${PLAYDOCK_INSTALL_FOLDER_RELATIVE})
# The program writes its database in place (accounts, logins, history): an install brings only the delivered
# one, as a template that the first start copies, and never replaces the user's.
install(FILES ${PLAYDOCK_APP_DIR}/MultOpenApp.dat DESTINATION ${PLAYDOCK_INSTALL_FOLDER_RELATIVE}
        RENAME MultOpenApp.dat.template)
if(PLAYDOCK_PACKAGE)
  # The user's data goes to the user's folders, and the program is started by its command on the PATH.
  set(PLAYDOCK_ENTRY_EXEC playdock)
  set(PLAYDOCK_ENTRY_PATH "")
else()
  # A writable folder: the launcher starts the program in it, where its database lives.
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/data/desktop/playdock-launch DESTINATION ${PLAYDOCK_INSTALL_FOLDER_RELATIVE})
  set(PLAYDOCK_ENTRY_EXEC "\${folder}/playdock-launch")
  set(PLAYDOCK_ENTRY_PATH "Path=\${folder}\n")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/playdock.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The entry names the folder by the prefix given at install time, not at configure time.
install(CODE "
  set(folder \"\${CMAKE_INSTALL_PREFIX}/${PLAYDOCK_INSTALL_FOLDER_RELATIVE}\")
  file(READ \"${PROJECT_SOURCE_DIR}/data/desktop/playdock.desktop.in\" entry)
  string(REPLACE \"@PLAYDOCK_EXEC@\" \"${PLAYDOCK_ENTRY_EXEC}\" entry \"\${entry}\")
  string(REPLACE \"@PLAYDOCK_PATH_LINE@\" \"${PLAYDOCK_ENTRY_PATH}\" entry \"\${entry}\")
  set(target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/playdock.desktop\")
  message(STATUS \"Installing: \${target}\")
  file(WRITE \"\${target}\" \"\${entry}\")
")

if(PLAYDOCK_PACKAGE)
  include(cmake/Package.cmake)
endif()

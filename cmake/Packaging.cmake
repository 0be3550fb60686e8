# Installation and the Debian package.
#
#   <prefix>/lib/zymolt/ZYMOLT.EXE       the program (window host)
#   <prefix>/share/zymolt/               piece set, pictures, high-score table, closing text
#   <prefix>/bin/zymolt                  launcher: a per-user game folder, then the program
#   <prefix>/share/applications/zymolt.desktop and the icon
include(GNUInstallDirs)

# The program is not a library: it lives in lib/zymolt, never under a
# multiarch folder; the launcher finds it there relative to itself.
if(TARGET zymolt_exe)
  install(TARGETS zymolt_exe RUNTIME DESTINATION lib/zymolt)
endif()

# The staged data files (the pictures are generated at build time).
install(DIRECTORY ${ZYMOLT_GAME_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zymolt
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        PATTERN "ZYMOLT.EXE" EXCLUDE)

install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/zymolt-launcher.sh
        DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME zymolt)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/zymolt.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/icons/zymolt.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zymolt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zymolt developers <dev@zymolt.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Falling-block puzzle game in which the pieces rise")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.20), libc6, libstdc++6, libgcc-s1")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)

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

# The data files.  The pictures are drawn at build time into the staged game
# folder; the text files come straight from data/, because the staged copy of
# the high-score table is the one that tools/play.sh plays on and may hold a
# developer's scores.
install(FILES ${ZYMOLT_PICTURE_FILES}
              ${CMAKE_SOURCE_DIR}/data/PIECE.DAT
              ${CMAKE_SOURCE_DIR}/data/ZYMOLT.DA4
              ${CMAKE_SOURCE_DIR}/data/ZYMOLT.DA6
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zymolt)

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
set(CPACK_PACKAGE_DESCRIPTION
    "Each piece enters at the bottom of a 14 x 18 well and climbs until a
settled block or the top of the well stops it. Full rows are removed, every
19 rows the level rises, and a bomb clears the blocks around the place where
it stops. Each player keeps a high-score table of their own.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The runtime libraries the program links against, with the versions that
# dpkg-shlibdeps finds when it is there (dpkg-dev); the plain list otherwise.
find_program(ZYMOLT_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZYMOLT_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.20), libc6, libstdc++6, libgcc-s1")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package carries no debugging information, whatever the build type.
set(CPACK_STRIP_FILES ON)
include(CPack)

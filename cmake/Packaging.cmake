# Installation and the Debian package.
#
#   <prefix>/lib/zymolt/ZYMOLT.EXE       the program (window host)
#   <prefix>/share/zymolt/               piece set, pictures, high-score table, closing text
#   <prefix>/bin/zymolt                  launcher: a per-user game folder, then the program
#   <prefix>/share/applications/zymolt.desktop and the icon
#   <prefix>/share/doc/zymolt/copyright  the licence, in Debian's machine-readable form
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
list(TRANSFORM ZYMOLT_DATA_NAMES PREPEND ${CMAKE_SOURCE_DIR}/data/ OUTPUT_VARIABLE data_files)
install(FILES ${ZYMOLT_PICTURE_FILES} ${data_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/zymolt)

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
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block puzzle game in which the pieces rise")
# The long description under the summary; CPack indents it for the control
# file and turns the empty lines between paragraphs into " .".
set(CPACK_PACKAGE_DESCRIPTION "Zymolt turns the falling-block puzzle upside down: each piece enters at
the bottom of a well 14 columns wide and 18 rows high and rises until a
settled block or the top of the well stops it. Steer it left and right,
turn it and push it up; fill a row from wall to wall and it is removed.

Every 19 rows the level rises, the pieces climb faster and a new
background appears. One piece in eight is a bomb that clears the blocks
around the place where it stops. Each player keeps a high-score table of
their own.

The game keeps the look and sound of a 320 x 200 VGA game with PC-speaker
tones, in a window of its own (Alt+Enter for full screen). It is played
with the keyboard.")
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

# The copyright file, made from LICENSE: the licence's text after its
# copyright line, every line indented by one space and an empty line as " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE ZYMOLT_LICENSE_TEXT)
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" ZYMOLT_LICENSE_TEXT
       "${ZYMOLT_LICENSE_TEXT}")
string(STRIP "${ZYMOLT_LICENSE_TEXT}" ZYMOLT_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" ZYMOLT_LICENSE_TEXT "${ZYMOLT_LICENSE_TEXT}")
string(REPLACE "\n" "\n " ZYMOLT_LICENSE_TEXT " ${ZYMOLT_LICENSE_TEXT}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zymolt)

include(CPack)

# The game's files, as the program asks for them by name: the one list from
# which the staged game folder, the picture generator's work, the browser's
# packed files and the installation are made.
#
#   ZYMOLT_TOP_LEVEL      the highest level (TopLevel in game/game.h)
#   ZYMOLT_PICTURE_NAMES  the pictures, drawn at build time by tools/make_pictures
#   ZYMOLT_DATA_NAMES     the text data files, kept in data/ as they are
#   ZYMOLT_GAME_NAMES     both, every file of the game but the program

# The number of levels, and so of level pictures, is the game's own.
file(STRINGS ${CMAKE_SOURCE_DIR}/game/game.h top_level_line
     REGEX "^constexpr int16_t TopLevel = [0-9]+")
string(REGEX REPLACE ".*= ([0-9]+).*" "\\1" ZYMOLT_TOP_LEVEL "${top_level_line}")
if(NOT ZYMOLT_TOP_LEVEL MATCHES "^[0-9]+$")
  message(FATAL_ERROR "TopLevel not found in game/game.h")
endif()

# The screens' pictures, then a background for every level.
set(ZYMOLT_PICTURE_NAMES ZYMOLT.DA1 ZYMOLT.DA2 ZYMOLT.DA3 ZYMOLT.DA5)
foreach(level RANGE 1 ${ZYMOLT_TOP_LEVEL})
  list(APPEND ZYMOLT_PICTURE_NAMES LEVEL${level}.PIC)
endforeach()

# The piece set, the delivered high-score table and the closing text: every
# file of data/.
file(GLOB data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/*)
set(ZYMOLT_DATA_NAMES "")
foreach(f ${data_files})
  get_filename_component(name ${f} NAME)
  list(APPEND ZYMOLT_DATA_NAMES ${name})
endforeach()

set(ZYMOLT_GAME_NAMES ${ZYMOLT_DATA_NAMES} ${ZYMOLT_PICTURE_NAMES})

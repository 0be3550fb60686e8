# The program's layers: one library for each folder, linked to the layers
# beneath it that it uses, and a check at build time that no source includes
# from a folder its layer does not use.

# zymolt_layer(FOLDER [USES LAYER...]): the library zymolt_FOLDER of
# FOLDER/*.cpp, linked to zymolt_LAYER for each layer it uses.
function(zymolt_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  add_library(zymolt_${folder} STATIC ${sources})
  target_include_directories(zymolt_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(used ${arg_USES})
    target_link_libraries(zymolt_${folder} PUBLIC zymolt_${used})
  endforeach()
  zymolt_layer_includes(${folder} USES ${arg_USES})
endfunction()

# zymolt_layer_includes(FOLDER [USES FOLDER...]): the sources directly in
# FOLDER may include from FOLDER itself and from the folders it uses, and
# from no other folder of the project.  zymolt_layer calls it; a host's
# CMakeLists.txt calls it for the host's folder.
function(zymolt_layer_includes folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES")
  string(JOIN "," uses ${arg_USES})
  set_property(GLOBAL APPEND PROPERTY ZYMOLT_LAYERS "${folder}=${uses}")
endfunction()

# After every layer is registered: checks their includes whenever one of their
# sources changes (target layer_check, built before the layers' libraries), and
# registers the test that the check catches an upward include.
function(zymolt_check_layers)
  get_property(layers GLOBAL PROPERTY ZYMOLT_LAYERS)
  set(sources "")
  foreach(layer ${layers})
    string(REGEX REPLACE "=.*" "" folder "${layer}")
    file(GLOB files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp
         ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${files})
  endforeach()
  string(JOIN "|" layer_list ${layers})
  set(script ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake)
  set(stamp ${CMAKE_BINARY_DIR}/layers.checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} "-DLAYERS=${layer_list}" -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${script}
    COMMENT "Checking that no layer includes from above"
    VERBATIM)
  add_custom_target(layer_check ALL DEPENDS ${stamp})
  # Building any layer's library checks the includes first.
  foreach(layer ${layers})
    string(REGEX REPLACE "=.*" "" folder "${layer}")
    if(TARGET zymolt_${folder})
      add_dependencies(zymolt_${folder} layer_check)
    endif()
  endforeach()

  # The check itself, on a small tree where game/ includes from shell/.
  if(BUILD_TESTING)
    add_test(NAME layer_check_catches_an_upward_include
      COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/tests/layers
              "-DLAYERS=shell=game|game=" -P ${script})
    set_tests_properties(layer_check_catches_an_upward_include PROPERTIES
      PASS_REGULAR_EXPRESSION "game/upward.h includes shell/shell.h")
  endif()
endfunction()

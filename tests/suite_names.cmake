# Every test suite is named after its file (cmake/CheckSuiteNames.cmake), so
# that `ctest -R GameRows` finds every test of tests/game_rows_test.cpp.
add_test(NAME test_suites_are_named_after_their_files
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P
          ${CMAKE_SOURCE_DIR}/cmake/CheckSuiteNames.cmake)

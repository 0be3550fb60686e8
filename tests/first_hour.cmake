# The README's and the guide's build steps, in their order, leave the tests
# where ctest finds them (tests/first_hour_test.sh).
find_program(BASH bash)
if(BASH)
  add_test(NAME first_hour_steps_find_the_tests
    COMMAND ${BASH} ${CMAKE_SOURCE_DIR}/tests/first_hour_test.sh ${CMAKE_SOURCE_DIR})
  set_tests_properties(first_hour_steps_find_the_tests PROPERTIES TIMEOUT 300)
endif()

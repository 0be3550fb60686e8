if(TARGET zymolt_exe)
  # The window host end to end under a virtual X display (Xvfb): title
  # picture, quitting with "3", the last screen staying until a key or a
  # click, a missing and a damaged file, break keys, closing the window.
  find_program(XVFB_RUN xvfb-run)
  if(XVFB_RUN)
    set(close_window "")
    if(TARGET zymolt-close-window)
      set(close_window $<TARGET_FILE:zymolt-close-window>)
    endif()
    add_test(NAME sdl_window
      COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              sh ${CMAKE_SOURCE_DIR}/tests/sdl_window_test.sh
              $<TARGET_FILE:zymolt_exe> ${ZYMOLT_GAME_DIR} $<TARGET_FILE:zymolt-bmp-match>
              ${close_window})
    set_tests_properties(sdl_window PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77)

    # The same host played with SDL's virtual gamepad alone: no keyboard event.
    add_test(NAME sdl_pad
      COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              sh ${CMAKE_SOURCE_DIR}/tests/sdl_pad_test.sh
              $<TARGET_FILE:zymolt_exe> ${ZYMOLT_GAME_DIR} $<TARGET_FILE:zymolt-bmp-match>
              $<TARGET_FILE:zymolt-well-cells>)
    set_tests_properties(sdl_pad PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77)

    # A session recorded in the window (rows removed, a new high score)
    # replays in zymolt-sim to the same final screen and table; the window's
    # own replay plays to the same final screen, stops on a key, and writes
    # nothing.
    add_test(NAME sdl_replay
      COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              sh ${CMAKE_SOURCE_DIR}/tests/sdl_replay_test.sh
              $<TARGET_FILE:zymolt_exe> ${ZYMOLT_GAME_DIR} $<TARGET_FILE:zymolt-bmp-match>
              $<TARGET_FILE:zymolt-sim>)
    set_tests_properties(sdl_replay PROPERTIES TIMEOUT 180 SKIP_RETURN_CODE 77)
  else()
    message(STATUS "xvfb-run not found: the window host's end-to-end test is not registered")
  endif()

  # Without a display: one line naming DISPLAY and WAYLAND_DISPLAY, status 1.
  add_test(NAME sdl_no_display
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/sdl_no_display_test.sh $<TARGET_FILE:zymolt_exe>)
  set_tests_properties(sdl_no_display PROPERTIES TIMEOUT 30)
endif()

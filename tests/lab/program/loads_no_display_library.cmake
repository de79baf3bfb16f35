# cmake -DPROGRAM=<zindle-lab> -DPLAYER=<zindle-lab-play> -P loads_no_display_library.cmake
# Fails when zindle-lab would load SDL, directly or through another library:
# train, score and report must start where no display library is installed.
# The player, which shows play's window, must load it, which shows that the
# check sees what it looks for.
function(loaded_libraries program result)
  execute_process(COMMAND ldd ${program} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT listing MATCHES "libc\\.so")
    message(FATAL_ERROR "ldd could not list the libraries of ${program}:\n${listing}")
  endif()
  set(${result} "${listing}" PARENT_SCOPE)
endfunction()

loaded_libraries(${PROGRAM} program_libraries)
if(program_libraries MATCHES "libSDL")
  message(FATAL_ERROR "${PROGRAM} loads a display library:\n${program_libraries}")
endif()
loaded_libraries(${PLAYER} player_libraries)
if(NOT player_libraries MATCHES "libSDL2-2\\.0\\.so")
  message(FATAL_ERROR "${PLAYER} should load SDL, but ldd lists:\n${player_libraries}")
endif()

# Runs one test executable in a fresh, empty home folder.
file(REMOVE_RECURSE ${HOME})
file(MAKE_DIRECTORY ${HOME}/.config ${HOME}/.local/share ${HOME}/.local/state ${HOME}/Desktop ${HOME}/run)
file(CHMOD ${HOME}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND ${EXE} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} failed: ${rc}")
endif()

# Runs the game on one script with a fresh preferences and captures folder and checks its status.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/prefs ${WORK}/captures)
execute_process(
  COMMAND ${PROGRAM} --headless --prefs ${WORK}/prefs --resources ${CONTENT} --captures ${WORK}/captures
          --script ${SCRIPT}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT status EQUAL EXPECTED)
  message("${err}")
  message(FATAL_ERROR "tourist-guide exited with ${status}, expected ${EXPECTED}")
endif()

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
# A failed expectation is printed with its line; a refused script names its line on stderr.
if(EXPECTED EQUAL 1 AND NOT out MATCHES "line [0-9]+: .*: FAILED: ")
  message(FATAL_ERROR "the failed expectation was not printed")
endif()
if(EXPECTED EQUAL 2 AND NOT err MATCHES "line [0-9]+: .*: unknown action")
  message(FATAL_ERROR "the refused line was not named: ${err}")
endif()

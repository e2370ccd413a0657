# Runs PROGRAM on INPUT and compares what it prints with the file GOLDEN.
execute_process(COMMAND ${PROGRAM} ${INPUT} OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${INPUT} exited with ${status}")
endif()
file(READ ${GOLDEN} expected)
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "output of ${PROGRAM} ${INPUT} differs from ${GOLDEN}:\n${output}")
endif()

# Runs the stand-in host once and checks its exit status and output.
#   HOST             the host program
#   EMULATOR         what runs it (empty for a native build)
#   WRAPPER          a program with its options that runs it, separated by
#                    "|" (optional: valgrind)
#   ARGS             its arguments, separated by "|"
#   EXPECT_STATUS    the exit status it must end with
#   EXPECT_STDOUT    a file whose bytes its standard output must equal (optional)
#   EXPECT_STDERR    a text its standard error must contain (optional)
#   INPUT            its standard input, lines separated by "|" (optional;
#                    without it the input is empty, so no prompt can wait)
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" wrapper "${WRAPPER}")
string(REPLACE "|" "\n" input "${INPUT}")
if(NOT input STREQUAL "")
  string(APPEND input "\n")
endif()
string(RANDOM LENGTH 12 tag)
set(input_file "${CMAKE_CURRENT_BINARY_DIR}/host-input-${tag}.txt")
file(WRITE "${input_file}" "${input}")
execute_process(COMMAND ${EMULATOR} ${wrapper} ${HOST} ${args}
                INPUT_FILE "${input_file}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE "${input_file}")
set(report "command: ${wrapper} ${HOST} ${args}\nstatus: ${status}\nstdout:\n${out}\nstderr:\n${err}")
if(NOT "${status}" STREQUAL "${EXPECT_STATUS}")
  message(FATAL_ERROR "exit status ${status}, expected ${EXPECT_STATUS}\n${report}")
endif()
if(DEFINED EXPECT_STDOUT AND NOT EXPECT_STDOUT STREQUAL "")
  file(READ "${EXPECT_STDOUT}" expected)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "standard output differs from ${EXPECT_STDOUT}\n${report}")
  endif()
endif()
if(DEFINED EXPECT_STDERR AND NOT EXPECT_STDERR STREQUAL "")
  string(FIND "${err}" "${EXPECT_STDERR}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "standard error lacks \"${EXPECT_STDERR}\"\n${report}")
  endif()
endif()
message(STATUS "${report}")

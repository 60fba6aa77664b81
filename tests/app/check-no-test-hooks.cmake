cmake_minimum_required(VERSION 3.25)
# The program carries none of the hooks by which tests and benchmarks steer
# the yields or choose the division kernel.
execute_process(COMMAND ${NM} --defined-only --demangle --format=posix ${PROGRAM}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${PROGRAM}")
endif()
if(symbols STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} has no symbols to check")
endif()
string(REGEX MATCHALL "[^\n]*::testing::[^\n]*" hooks "${symbols}")
if(hooks)
    string(REPLACE ";" "\n  " hooks "${hooks}")
    message(FATAL_ERROR "${PROGRAM} links test hooks:\n  ${hooks}")
endif()
message(STATUS "no test hooks in ${PROGRAM}")

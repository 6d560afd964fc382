# SPDX-License-Identifier: GPL-3.0-or-later
# Runs PROGRAM with ARGS (a list) in the empty folder WORK and expects exit status 2, a usage line on
# standard error, and nothing made in the folder:  cmake -DPROGRAM=... -DARGS=... -DWORK=... -P ExpectUsage.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${PROGRAM}" ${ARGS} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE Status
                OUTPUT_VARIABLE Out ERROR_VARIABLE Err TIMEOUT 30)
file(GLOB Left "${WORK}/*")
if(NOT Status EQUAL 2)
    message(FATAL_ERROR "exit status ${Status}, expected 2\n${Err}")
endif()
if(NOT Err MATCHES "(^|\n)Usage: ")
    message(FATAL_ERROR "no usage line on standard error:\n${Err}")
endif()
if(Left)
    message(FATAL_ERROR "made ${Left}")
endif()

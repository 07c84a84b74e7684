# Runs one command and checks its exit code and what it printed.
#   -DCOMMAND="prog;arg;..." [-DEMULATOR=wine] -DCODE=n [-DSTDOUT=regex] [-DSTDERR=regex]
#   [-DREMOVE=path]: removed first, so a command that keeps files starts afresh
if(DEFINED REMOVE)
    file(REMOVE_RECURSE "${REMOVE}")
endif()
execute_process(COMMAND ${EMULATOR} ${COMMAND}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" err "${err}")
if(NOT "${code}" STREQUAL "${CODE}")
    message(FATAL_ERROR "exit code ${code}, expected ${CODE}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED STDOUT AND NOT out MATCHES "${STDOUT}")
    message(FATAL_ERROR "stdout does not match '${STDOUT}':\n${out}")
endif()
if(DEFINED STDERR AND NOT err MATCHES "${STDERR}")
    message(FATAL_ERROR "stderr does not match '${STDERR}':\n${err}")
endif()

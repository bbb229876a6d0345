# One level played headless on the virtual clock by a script (LINES, '|' between lines). The
# first `level` end event must have what = WHAT and a rule matching RULE (a regex); with PAGE,
# that page must have opened afterwards.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" "\n" lines "${LINES}")
file(WRITE ${WORK}/drive.script "${lines}\n")
execute_process(COMMAND ${EXE} --headless --fast --seed 7 --play ${LEVEL} --mode ${MODE} --quit-at 240
  --data-dir ${WORK} --store-str HELP=true --script ${WORK}/drive.script --trace ${WORK}/trace.jsonl
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "level ${LEVEL} ${MODE}: exit ${rc}: ${err}")
endif()
file(STRINGS ${WORK}/trace.jsonl ends REGEX "\"ev\":\"level\",[^\n]*\"what\":\"(complete|fail)\"")
list(LENGTH ends n)
if(n EQUAL 0)
  message(FATAL_ERROR "level ${LEVEL} ${MODE}: the level never ended")
endif()
list(GET ends 0 first)
if(NOT first MATCHES "\"rule\":\"(${RULE})\"" OR NOT first MATCHES "\"what\":\"${WHAT}\"")
  message(FATAL_ERROR "level ${LEVEL} ${MODE}: expected ${WHAT} by ${RULE}, got ${first}")
endif()
if(PAGE)
  file(STRINGS ${WORK}/trace.jsonl opened REGEX "${PAGE}\",\"shown\":true")
  if(NOT opened)
    message(FATAL_ERROR "level ${LEVEL} ${MODE}: ${PAGE} never opened")
  endif()
endif()

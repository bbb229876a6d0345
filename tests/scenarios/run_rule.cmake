# One level played by a script until one rule ends it: the first `level` end event must be
# EXPECT (what:rule), e.g. "fail:ai-won" when the player never drives in a race.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" "\n" lines "${LINES}")
file(WRITE ${WORK}/drive.script "${lines}\n")
execute_process(COMMAND ${EXE} --headless --fast --seed 3 --play ${LEVEL} --mode ${MODE} --quit-at 200
  --data-dir ${WORK} --store-str HELP=true --script ${WORK}/drive.script --trace ${WORK}/trace.jsonl
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit ${rc}: ${err}")
endif()
file(STRINGS ${WORK}/trace.jsonl ends REGEX "\"ev\":\"level\",[^\n]*\"what\":\"(complete|fail)\"")
list(LENGTH ends n)
if(n EQUAL 0)
  message(FATAL_ERROR "the level never ended")
endif()
list(GET ends 0 first)
string(REPLACE ":" ";" want "${EXPECT}")
list(GET want 0 what)
list(GET want 1 rule)
if(NOT first MATCHES "\"rule\":\"${rule}\"" OR NOT first MATCHES "\"what\":\"${what}\"")
  message(FATAL_ERROR "expected ${EXPECT}, got ${first}")
endif()

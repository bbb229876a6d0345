# One level played end to end, headless on the virtual clock: the autopilot drives the player's
# car at the AI's speed on its own lane; the level must be completed (trace event `level`).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# The countdown starts when the instruction is dismissed at 2 s and the controls appear 3 s
# later; the autopilot takes over then. In the chained mode it matches the AI's speed and keeps
# abreast; in the race it aims to win.
if(MODE STREQUAL "race")
  set(drive "5 autopilot on 150")
else()
  set(drive "5 autopilot on")
endif()
file(WRITE ${WORK}/drive.script "2 click HideInstruction_1\n${drive}\n")
set(SCRIPT ${WORK}/drive.script)
execute_process(COMMAND ${EXE} --headless --fast --seed 7 --play ${LEVEL} --mode ${MODE} --quit-at 240
  --data-dir ${WORK} --store-str HELP=true --script ${SCRIPT} --trace ${WORK}/trace.jsonl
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
if(NOT first MATCHES "\"what\":\"complete\"")
  message(FATAL_ERROR "level ${LEVEL} ${MODE}: ${first}")
endif()
file(STRINGS ${WORK}/trace.jsonl paid REGEX "levelCompletePage\",\"shown\":true")
if(NOT paid)
  message(FATAL_ERROR "level ${LEVEL} ${MODE}: the complete page never opened")
endif()

# tandem-drive --headless --fast --quit-at 5 --trace - prints the boot scene and exits 0;
# store presets are written before the boot scene and --dump-store shows them.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${EXE} --headless --fast --language English --quit-at 5 --trace - --data-dir ${WORK}/data
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit ${rc}: ${err}")
endif()
if(NOT out MATCHES "\"ev\":\"scene\"[^\n]*\"name\":\"Boot\"")
  message(FATAL_ERROR "no scene event for the boot scene in:\n${out}")
endif()
if(NOT out MATCHES "\"ev\":\"quit\"")
  message(FATAL_ERROR "no quit event in:\n${out}")
endif()
# Bad values end with a message and a non-zero exit, never a crash.
foreach(bad "--play;0" "--play;36" "--seed;abc" "--bogus" "--mode;race" "--today;2026-02-30" "--quit-at")
  execute_process(COMMAND ${EXE} --headless --fast --language English ${bad} --data-dir ${WORK}/data RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "tandem-drive: ")
    message(FATAL_ERROR "'${bad}' gave exit ${rc}: ${err}")
  endif()
endforeach()
# Presets are written (and traced) before the boot scene, kept on disk, and dumped at exit.
execute_process(COMMAND ${EXE} --headless --fast --language English --quit-at 1 --data-dir ${WORK}/keep --trace ${WORK}/t1.jsonl
  --store-int totalCoins=750 --store-str myNameStr=Racer
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "preset run: exit ${rc}: ${err}")
endif()
file(READ ${WORK}/t1.jsonl t1)
if(NOT t1 MATCHES "\"ev\":\"store\",\"key\":\"totalCoins\",\"value\":750")
  message(FATAL_ERROR "no store event for the preset in:\n${t1}")
endif()
execute_process(COMMAND ${EXE} --headless --fast --language English --quit-at 1 --data-dir ${WORK}/keep --dump-store ${WORK}/dump.json
  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
file(READ ${WORK}/dump.json dump)
string(JSON coins ERROR_VARIABLE jerr GET "${dump}" totalCoins)
string(JSON name ERROR_VARIABLE jerr2 GET "${dump}" myNameStr)
if(NOT rc EQUAL 0 OR NOT coins EQUAL 750 OR NOT name STREQUAL "Racer")
  message(FATAL_ERROR "second run did not keep the presets (exit ${rc}): ${dump} ${err}")
endif()

# tandem-drive --headless --fast --quit-at 5 --trace - prints the boot scene and exits 0;
# store presets are written before the boot scene and --dump-store shows them.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${EXE} --headless --fast --quit-at 5 --trace - --data-dir ${WORK}/data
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
  execute_process(COMMAND ${EXE} --headless --fast ${bad} --data-dir ${WORK}/data RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "tandem-drive: ")
    message(FATAL_ERROR "'${bad}' gave exit ${rc}: ${err}")
  endif()
endforeach()

# --assets DIR: the program plays from a copied asset folder. A bad startup file stops it with
# one line naming file, field and problem (exit 1, no crash); a bad level file refuses that
# level only, on the level scene's refusal page.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${ASSETS}/ DESTINATION ${WORK}/assets)

function(run expect_rc)
  execute_process(COMMAND ${EXE} --headless --fast --language English --data-dir ${WORK}/data --assets ${WORK}/assets ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL ${expect_rc})
    message(FATAL_ERROR "${ARGN}: exit ${rc}, expected ${expect_rc}: ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# A clean copy plays.
run(0 --play 20 --quit-at 3 --trace -)
if(NOT out MATCHES "\"ev\":\"level\",\"level\":20,[^\n]*\"what\":\"start\"")
  message(FATAL_ERROR "level 20 did not start from the copy:\n${out}")
endif()

# The copy is what is played: a spoilt level 20 is refused there, level 19 still plays.
file(READ ${WORK}/assets/levels/level20.json level20)
string(REPLACE "\"timeToReach\":" "\"timeToReach\": \"soon\", \"was\":" spoilt "${level20}")
file(WRITE ${WORK}/assets/levels/level20.json "${spoilt}")
run(0 --play 20 --quit-at 3 --trace -)
if(NOT out MATCHES "\"path\":\"[^\"]*levelRefusedTxt\",\"text\":\"Level 20 cannot be played: levels/level20.json: timeToReach: expected a number, got \\\\\"soon\\\\\"\"")
  message(FATAL_ERROR "no refusal naming the file, field and problem:\n${out}")
endif()
run(0 --play 19 --quit-at 3 --trace -)
if(NOT out MATCHES "\"ev\":\"level\",\"level\":19,[^\n]*\"what\":\"start\"")
  message(FATAL_ERROR "level 19 did not start beside a bad level 20:\n${out}")
endif()

# A startup file stops the start: one line, exit 1.
file(READ ${WORK}/assets/vehicles/kit.json kit)
string(REPLACE "\"links\": 4," "\"links\": 4.7," spoilt "${kit}")
file(WRITE ${WORK}/assets/vehicles/kit.json "${spoilt}")
run(1 --quit-at 1)
if(NOT err MATCHES "tandem-drive: vehicles/kit.json: chain.links: expected a whole number, got 4.7\n")
  message(FATAL_ERROR "no one-line message for the kit:\n${err}")
endif()
file(WRITE ${WORK}/assets/vehicles/kit.json "${kit}")
file(READ ${WORK}/assets/levels/themes.json themes)
string(REGEX REPLACE "\"lightDirection\": \\[[^]]*\\]" "\"lightDirection\": [\"x\", 1, 0]" spoilt "${themes}")
file(WRITE ${WORK}/assets/levels/themes.json "${spoilt}")
run(1 --quit-at 1)
if(NOT err MATCHES "tandem-drive: levels/themes.json: [a-z]+\\.lightDirection\\[0\\]: expected a number, got \"x\"")
  message(FATAL_ERROR "no one-line message for the themes:\n${err}")
endif()

file(WRITE ${WORK}/assets/levels/themes.json "${themes}")
# The languages are startup files too: a translation of no English text stops the start.
file(READ ${WORK}/assets/locale/de.json german)
file(WRITE ${WORK}/assets/locale/de.json "{ \"texts\": { \"No such English text\": \"Kein solcher Text\" } }")
run(1 --quit-at 1)
if(NOT err MATCHES "tandem-drive: locale/de.json: texts\\.No such English text: not an English text of locale/en.json\n")
  message(FATAL_ERROR "no one-line message for the German table:\n${err}")
endif()
file(WRITE ${WORK}/assets/locale/de.json "${german}")

# Not an asset folder.
execute_process(COMMAND ${EXE} --headless --fast --language English --assets ${WORK}/data RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 2 OR NOT err MATCHES "--assets: ")
  message(FATAL_ERROR "a folder without assets gave exit ${rc}: ${err}")
endif()

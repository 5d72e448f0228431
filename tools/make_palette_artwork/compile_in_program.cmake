# cmake -DPROGRAM=... -DARTWORK=... -DSOURCES=... -DPROGRAM_FOLDER=... -DSTAGING=... -P this
# The palette resources compiled by the program in a staging copy of its folder, then put in
# place of the program folder's TARNWICK.RSR.
file(REMOVE_RECURSE ${STAGING})
file(MAKE_DIRECTORY ${STAGING})
foreach(file TARNWICK.RSR ASIPORT.RSR "Tarnwick Preferences" "Tarnwick Brushes.BRS" "Tarnwick Papers.PAP" "Tarnwick Portfolio.POR"
             "Tarnwick Patterns.PTL" "Tarnwick Nozzles.NZL" "Tarnwick Colours.PCS")
  file(COPY "${PROGRAM_FOLDER}/${file}" DESTINATION ${STAGING})
endforeach()

execute_process(COMMAND ${ARTWORK} ${SOURCES} ${STAGING} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The palette artwork could not be written")
endif()

# The start-up's message 288 (no palettes yet), a new image, then Escape and A with the list. The
# program quits once the palettes are written; if it is still there at the end, something is up
# on the screen (the shot shows it).
file(WRITE ${STAGING}/compile.txt
  "key return\nidle\n"
  "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
  "key escape\ntype \"A\"\nidle\ntype \"${STAGING}/palettes.txt\"\nkey return\nidle\n"
  "shot ${STAGING}/not_quit.ppm\nexpect-window \"the program has quit\"\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TARNWICK_HOME=${STAGING}
          ${PROGRAM} --headless --screen 1024x768 --script ${STAGING}/compile.txt
  RESULT_VARIABLE status ERROR_VARIABLE errors TIMEOUT 600)
file(READ ${STAGING}/TARNWICK.RSR bytes HEX)
string(FIND "${bytes}" "52355041" palette_type)  # "R5PA" in the resource map
if(NOT status EQUAL 0 OR palette_type EQUAL -1)
  message(FATAL_ERROR "The program did not compile its palettes (status ${status}; see ${STAGING}):\n${errors}")
endif()

# Renamed into place, so that nothing reads a half-copied file.
file(COPY_FILE ${STAGING}/TARNWICK.RSR ${PROGRAM_FOLDER}/TARNWICK.RSR.palettes)
file(RENAME ${PROGRAM_FOLDER}/TARNWICK.RSR.palettes ${PROGRAM_FOLDER}/TARNWICK.RSR)

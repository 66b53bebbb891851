# What a Windows user downloads, made with every build of the Windows program:
#   dist/quorvel-<version>-win64.zip        quorvel.exe (stripped), LICENSE.txt, README.txt
#   dist/quorvel-<version>-win64-setup.exe  the per-user installer (data/windows/quorvel.nsi)
# in the build folder. The shipped program is stripped of its debug information and symbols;
# its self-check covers only sections that stripping leaves as they are.
# Included where quorvel.exe and its icon are made (app/). Sets QUORVEL_DIST_EXE,
# QUORVEL_DIST_ZIP and QUORVEL_DIST_SETUP for the tests; the last two are empty when zip or
# makensis is missing.
set(dist_folder ${PROJECT_BINARY_DIR}/dist)
set(stage ${dist_folder}/stage)
set(QUORVEL_DIST_EXE ${stage}/quorvel.exe CACHE INTERNAL "")
set(dist_name quorvel-${PROJECT_VERSION}-win64)

find_program(QUORVEL_ZIP zip)
find_program(QUORVEL_MAKENSIS makensis)

# Notepad and the rest of Windows read CRLF lines.
configure_file(${PROJECT_SOURCE_DIR}/data/windows/README.txt.in ${stage}/README.txt @ONLY NEWLINE_STYLE CRLF)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence_text)
file(CONFIGURE OUTPUT ${stage}/LICENSE.txt CONTENT "${licence_text}" @ONLY NEWLINE_STYLE CRLF)

add_custom_command(OUTPUT ${QUORVEL_DIST_EXE}
  COMMAND ${CMAKE_STRIP} --strip-all -o ${QUORVEL_DIST_EXE} $<TARGET_FILE:quorvel>
  DEPENDS quorvel
  COMMENT "Stripping quorvel.exe for distribution")
set(dist_outputs ${QUORVEL_DIST_EXE})

set(QUORVEL_DIST_ZIP "" CACHE INTERNAL "")
if(QUORVEL_ZIP)
  set(QUORVEL_DIST_ZIP ${dist_folder}/${dist_name}.zip CACHE INTERNAL "")
  # Made anew each time: zip would otherwise keep what an earlier archive held.
  add_custom_command(OUTPUT ${QUORVEL_DIST_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${QUORVEL_DIST_ZIP}
    COMMAND ${QUORVEL_ZIP} -q -X -j ${QUORVEL_DIST_ZIP} ${QUORVEL_DIST_EXE} ${stage}/LICENSE.txt ${stage}/README.txt
    DEPENDS ${QUORVEL_DIST_EXE} ${stage}/LICENSE.txt ${stage}/README.txt
    COMMENT "Packing ${dist_name}.zip")
  list(APPEND dist_outputs ${QUORVEL_DIST_ZIP})
else()
  message(STATUS "zip not found: no ${dist_name}.zip (Debian: zip)")
endif()

set(QUORVEL_DIST_SETUP "" CACHE INTERNAL "")
if(QUORVEL_MAKENSIS)
  set(QUORVEL_DIST_SETUP ${dist_folder}/${dist_name}-setup.exe CACHE INTERNAL "")
  set(nsis_script ${PROJECT_SOURCE_DIR}/data/windows/quorvel.nsi)
  add_custom_command(OUTPUT ${QUORVEL_DIST_SETUP}
    COMMAND ${QUORVEL_MAKENSIS} -V2 -NOCD
      -DVERSION=${PROJECT_VERSION} -DVERSION_QUAD=${QUORVEL_VERSION_QUAD}
      -DPROGRAM=${QUORVEL_DIST_EXE} -DLICENCE=${stage}/LICENSE.txt -DREADME=${stage}/README.txt
      -DICON=${QUORVEL_ICON} -DOUTFILE=${QUORVEL_DIST_SETUP} ${nsis_script}
    DEPENDS ${nsis_script} ${QUORVEL_DIST_EXE} ${stage}/LICENSE.txt ${stage}/README.txt ${QUORVEL_ICON}
    COMMENT "Building the installer ${dist_name}-setup.exe")
  list(APPEND dist_outputs ${QUORVEL_DIST_SETUP})
else()
  message(STATUS "makensis not found: no installer (Debian: nsis)")
endif()

add_custom_target(quorvel_dist ALL DEPENDS ${dist_outputs})

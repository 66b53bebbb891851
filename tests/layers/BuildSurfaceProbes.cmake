# Builds each probe of PROBES (lines "target header found|missing") in BUILD_DIR and fails unless
# every "found" probe compiles and every "missing" one stops because its header is not found.
#   cmake -DBUILD_DIR=<build folder> -DPROBES=<probes.txt> -P BuildSurfaceProbes.cmake

file(STRINGS "${PROBES}" lines)
if(NOT lines)
  message(FATAL_ERROR "no probes in '${PROBES}'")
endif()

set(failures "")
foreach(line ${lines})
  separate_arguments(fields UNIX_COMMAND "${line}")
  list(GET fields 0 target)
  list(GET fields 1 header)
  list(GET fields 2 expectation)
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${BUILD_DIR}" --target ${target}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(FIND "${output}" "${header}" names_header)
  if(output MATCHES "file not found|No such file or directory" AND NOT names_header EQUAL -1)
    set(not_found TRUE)
  else()
    set(not_found FALSE)
  endif()
  if(expectation STREQUAL "found" AND NOT status EQUAL 0)
    string(APPEND failures "${target}: \"${header}\" should compile but did not:\n${output}\n")
  elseif(expectation STREQUAL "missing" AND (status EQUAL 0 OR NOT not_found))
    string(APPEND failures "${target}: \"${header}\" should not be found, but the build said:\n${output}\n")
  else()
    message(STATUS "${target}: ${header} ${expectation}, as expected")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()

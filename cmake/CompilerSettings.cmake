# Warnings, sanitizers and helpers shared by every target of the project.
add_library(quorvel_options INTERFACE)
target_compile_options(quorvel_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
if(QUORVEL_WERROR)
  target_compile_options(quorvel_options INTERFACE -Werror)
endif()
if(QUORVEL_SANITIZE)
  target_compile_options(quorvel_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(quorvel_options INTERFACE -fsanitize=address,undefined)
endif()

# The whole of the program's code stays resident while it runs, and most of it runs once (the start,
# a click, the options dialog), so optimised builds compile it for the smallest code (-Oz: 12 % less
# than -Os, for a few per cent more instructions where it runs). The few files that work on every
# refresh (drawing, presenting, reading the memory figures) are named with quorvel_hot_sources and
# keep full optimisation.
target_compile_options(quorvel_options INTERFACE $<$<CONFIG:Release,MinSizeRel>:-Oz>)
if(NOT WIN32)
  # Each function in a section of its own, so that the linker leaves out what nothing calls.
  target_compile_options(quorvel_options INTERFACE
    $<$<CONFIG:Release,MinSizeRel>:-ffunction-sections -fdata-sections>)
  target_link_options(quorvel_options INTERFACE $<$<CONFIG:Release,MinSizeRel>:LINKER:--gc-sections>)
  include(CheckLinkerFlag)
  # A position-independent program is relocated at every start: packed, the table of relative
  # relocations is a few hundred bytes instead of twenty kilobytes kept resident. LLVM's linker
  # (15 or later, which packs them in the form the C library checks) is taken where the machine has
  # it: it also lays out the functions in the order cmake/HotFunctions.cmake gives.
  find_program(QUORVEL_LLD NAMES ld.lld-15 ld.lld-16 ld.lld-17 ld.lld-18 ld.lld-19 ld.lld)
  if(QUORVEL_LLD)
    # The compilers find the linker as "ld.lld" in a folder given with -B.
    file(REAL_PATH ${QUORVEL_LLD} lld_path)
    get_filename_component(lld_folder ${lld_path} DIRECTORY)
    set(lld_options -B${lld_folder} -fuse-ld=lld)
    # An older one only warns about the -z value it does not know, and links unpacked.
    check_linker_flag(CXX "${lld_options};LINKER:--fatal-warnings;LINKER:-z,pack-relative-relocs"
      QUORVEL_LINKER_LLD)
  endif()
  if(QUORVEL_LINKER_LLD)
    # Segments aligned to 64 KiB are loaded at such an address, so that the kernel's 64 KiB windows
    # of code fall on the same functions at every start.
    target_link_options(quorvel_options INTERFACE
      "$<$<CONFIG:Release,MinSizeRel>:${lld_options};LINKER:-z,pack-relative-relocs;LINKER:-z,max-page-size=65536>")
    # The linker puts the call stubs of shared libraries and the legacy .init code after all the
    # functions, where calling them would keep the last window of code in memory for a few bytes.
    # Calls go through the bound-at-start table instead, and nothing is run from .init (constructors
    # run from .init_array; .init holds only the hook of a profiling build).
    target_compile_options(quorvel_options INTERFACE $<$<CONFIG:Release,MinSizeRel>:-fno-plt>)
    target_link_options(quorvel_options INTERFACE
      "$<$<CONFIG:Release,MinSizeRel>:LINKER:-z,now;LINKER:-init=quorvel_no_init_section>")
    set(QUORVEL_LINKER_PACKS_RELOCATIONS ON)
  else()
    check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" QUORVEL_LINKER_PACKS_RELOCATIONS)
    if(QUORVEL_LINKER_PACKS_RELOCATIONS)
      target_link_options(quorvel_options INTERFACE
        $<$<CONFIG:Release,MinSizeRel>:LINKER:-z,pack-relative-relocs>)
    endif()
  endif()
endif()
function(quorvel_hot_sources)
  set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS $<$<CONFIG:Release,MinSizeRel>:-O2>)
endfunction()

# quorvel_add_test(NAME SOURCES sources... LIBS libs... [LABELS labels...]). A test sees the
# public headers of LIBS, the tests' own headers, and a library's insides only through
# <library>_internals among LIBS.
function(quorvel_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} quorvel_test_headers
    GTest::gtest GTest::gmock GTest::gtest_main quorvel_options)
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(WIN32)
    # One CTest entry per program: under Wine each start costs far more than a test case, and
    # the prefix's paths reach the program through the Z: drive.
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS "windows;${T_LABELS}" FIXTURES_REQUIRED wine_prefix TIMEOUT 300
      ENVIRONMENT "${QUORVEL_WINE_ENVIRONMENT};QUORVEL_TEST_DATA=Z:${PROJECT_SOURCE_DIR}/tests/data")
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${T_LABELS}")
  # The discovery flattens list-valued properties (only the first variable of an ENVIRONMENT
  # list would arrive), so the environment is set on the discovered tests by a script of our
  # own that CTest runs after the discovery's. Each test program gets a cache folder of its own,
  # and a session bus address that leads nowhere, so that none reaches the user's own bus.
  set(env_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
  file(WRITE "${env_script}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"QUORVEL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;ASAN_OPTIONS=detect_leaks=1;XDG_CACHE_HOME=${CMAKE_CURRENT_BINARY_DIR}/cache-${name};DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_script}")
endfunction()

# quorvel_add_e2e_test(SCRIPT SETUPS setups... ARGS arguments... [NAME name] [PYTHON interpreter]):
# an end-to-end script of tests/e2e run once per window-manager set-up, as e2e_<setup>_<script>
# (or NAME, for a script run under one set-up only), with ARGS after `--setup <setup>`.
function(quorvel_add_e2e_test script)
  cmake_parse_arguments(E "" "NAME;PYTHON" "SETUPS;ARGS" ${ARGN})
  if(NOT E_PYTHON)
    set(E_PYTHON ${QUORVEL_PYTHON})
  endif()
  set(file ${PROJECT_SOURCE_DIR}/tests/e2e/${script})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "no end-to-end script ${file}")
  endif()
  list(LENGTH E_SETUPS setup_count)
  if(E_NAME AND NOT setup_count EQUAL 1)
    message(FATAL_ERROR "${script}: NAME goes with one set-up only")
  endif()
  get_filename_component(stem ${script} NAME_WE)
  set(environment PYTHONDONTWRITEBYTECODE=1)
  if(NOT WIN32)
    list(APPEND environment ASAN_OPTIONS=detect_leaks=1)
  endif()
  foreach(setup ${E_SETUPS})
    set(test_name e2e_${setup}_${stem})
    if(E_NAME)
      set(test_name ${E_NAME})
    endif()
    add_test(NAME ${test_name} COMMAND ${E_PYTHON} ${file} --setup ${setup} ${E_ARGS})
    set_tests_properties(${test_name} PROPERTIES LABELS e2e TIMEOUT 300 ENVIRONMENT "${environment}")
  endforeach()
endfunction()

# Coverage instrumentation for the libFuzzer targets reaches into the libraries they test.
if(QUORVEL_FUZZ)
  target_compile_options(quorvel_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

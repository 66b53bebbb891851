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
# a click, the options dialog), so optimised builds compile it for size. The few files that work on
# every refresh (drawing, presenting, reading the memory figures) are named with quorvel_hot_sources
# and keep full optimisation.
target_compile_options(quorvel_options INTERFACE $<$<CONFIG:Release,MinSizeRel>:-Os>)
function(quorvel_hot_sources)
  set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS $<$<CONFIG:Release,MinSizeRel>:-O2>)
endfunction()

# quorvel_add_test(NAME sources... LIBS libs... [LABELS labels...])
function(quorvel_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main quorvel_options)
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

# Coverage instrumentation for the libFuzzer targets reaches into the libraries they test.
if(QUORVEL_FUZZ)
  target_compile_options(quorvel_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# quorvel_add_library(NAME DIR [LIBS...]): a static library of every .cpp in DIR (recursively);
# an interface library while DIR has no sources yet.
function(quorvel_add_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN} quorvel_options)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN} quorvel_options)
  endif()
endfunction()

# The unit tests of the Windows build: GoogleTest compiled from Debian's sources with the cross
# compiler, and each test program run whole under Wine in a Wine prefix of the build's own.

set(QUORVEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
if(NOT EXISTS ${QUORVEL_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "no GoogleTest sources in ${QUORVEL_GOOGLETEST_SOURCE} (Debian: googletest)")
endif()
if(NOT QUORVEL_WINE64)
  message(FATAL_ERROR "the Windows tests run under Wine: install wine64")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${QUORVEL_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# GoogleTest names its targets GTest::gtest and so on itself, as the Linux build finds them.

# The prefix lives in the build folder, so no test touches the user's own ~/.wine, and outlives
# a run, so that only the first run pays for creating it.
set(QUORVEL_WINEPREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
find_program(QUORVEL_WINESERVER NAMES wineserver wineserver64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
# No display: the unit tests open no window, and Wine then offers no dialogs (Mono, Gecko) either.
set(QUORVEL_WINE_ENVIRONMENT
  "WINEPREFIX=${QUORVEL_WINEPREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;DISPLAY=;WAYLAND_DISPLAY=")

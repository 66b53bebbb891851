# Fails when a file under UNIT_FOLDER includes a header of X11, Linux, POSIX or Windows, or
# reaches out of its folder by a relative path. The program's units use the toolkit
# (platform/vcl) and the system services (platform/win) only; the include paths hide the
# backends and the layers' insides, but the system's own headers are always on the path.
#
#   cmake -DUNIT_FOLDER=<folder> [-DSOURCE_ROOT=<root the file names are shown from>]
#         -P CheckUnitIncludes.cmake
#
# Prints one "file:line: error: ..." line per offending include, then fails.

if(NOT UNIT_FOLDER OR NOT IS_DIRECTORY "${UNIT_FOLDER}")
  message(FATAL_ERROR "CheckUnitIncludes: UNIT_FOLDER='${UNIT_FOLDER}' is not a folder")
endif()
if(NOT SOURCE_ROOT)
  set(SOURCE_ROOT "${UNIT_FOLDER}")
endif()

# The headers POSIX adds to ISO C (<signal.h>, <time.h> and the like are ISO C and stay allowed).
set(posix_names aio cpio dirent dlfcn fcntl fmtmsg fnmatch ftw glob grp iconv langinfo libgen
  monetary mqueue ndbm netdb nl_types poll pthread pwd regex sched search semaphore spawn strings
  stropts syslog tar termios trace ulimit unistd utime utmpx wordexp)
list(JOIN posix_names "|" posix_alternatives)
set(posix_regex "^((${posix_alternatives})\\.h|(sys|arpa|net|netinet)/.*)$")
set(linux_regex "^((linux|asm|asm-generic|bits|gnu|systemd)/.*|(mntent|features|execinfo|malloc)\\.h)$")
set(x11_regex "^(X11|xcb)/")
# Compared in lower case: the Windows file system and mingw's headers do not mind the case.
set(windows_regex "^(windows|winbase|windef|winnt|winuser|wingdi|winreg|winerror|winsock2?|ws2tcpip|shellapi|shlobj|shlwapi|commctrl|objbase|ole2|psapi|tlhelp32|dwmapi|uxtheme|mmsystem|io|direct|process)\\.h$")

# The kind of system header `name` is, or "" for one a unit may include.
function(classify name result)
  string(TOLOWER "${name}" lower)
  if(name MATCHES "${x11_regex}")
    set(kind "an X11")
  elseif(name MATCHES "${linux_regex}")
    set(kind "a Linux")
  elseif(name MATCHES "${posix_regex}")
    set(kind "a POSIX")
  elseif(lower MATCHES "${windows_regex}")
    set(kind "a Windows")
  else()
    set(kind "")
  endif()
  set(${result} "${kind}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files LIST_DIRECTORIES false
  "${UNIT_FOLDER}/*.h" "${UNIT_FOLDER}/*.hpp" "${UNIT_FOLDER}/*.cpp" "${UNIT_FOLDER}/*.cc"
  "${UNIT_FOLDER}/*.inl")
list(SORT files)

set(failures 0)
foreach(file ${files})
  file(READ "${file}" text)
  # One list element per line: the characters a CMake list gives meaning to go first.
  string(REGEX REPLACE "[][;\\\\]" "_" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  file(RELATIVE_PATH shown "${SOURCE_ROOT}" "${file}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"]")
      continue()
    endif()
    set(name "${CMAKE_MATCH_2}")
    if(CMAKE_MATCH_1 STREQUAL "<")
      set(written "<${name}>")
    else()
      set(written "\"${name}\"")
    endif()
    if(name MATCHES "(^|/)\\.\\.(/|$)")
      set(problem "${written} reaches out of the unit's folder by a relative path")
    else()
      classify("${name}" kind)
      if(kind STREQUAL "")
        continue()
      endif()
      set(problem "${written} is ${kind} header")
    endif()
    message(NOTICE "${shown}:${number}: error: ${problem}; a program unit includes the toolkit "
      "(platform/vcl) and the system services (platform/win) only")
    math(EXPR failures "${failures} + 1")
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) of system headers or other layers in a program unit")
endif()

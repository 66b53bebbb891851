# Runs CHECK_SCRIPT (cmake/CheckUnitIncludes.cmake) on one small unit folder per case and fails
# unless each offending include is reported by file, line and kind, and each clean folder passes.
#   cmake -DCHECK_SCRIPT=<script> -DWORK_DIR=<scratch folder> -P UnitIncludeCheckCases.cmake

set(failures "")

# case(NAME FILE CONTENT EXPECTED): writes CONTENT to Unit/FILE of a folder of its own and runs
# the check there. EXPECTED is the line the check must print, or "" when the folder must pass.
function(case name file content expected)
  set(root ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/Unit/${file} "${content}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DUNIT_FOLDER=${root}/Unit -DSOURCE_ROOT=${root}
      -P ${CHECK_SCRIPT}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      set(failures "${failures}${name}: a clean unit was refused:\n${output}\n" PARENT_SCOPE)
    endif()
    return()
  endif()
  string(FIND "${output}" "${expected}" at)
  if(status EQUAL 0 OR at EQUAL -1)
    set(failures "${failures}${name}: expected a failure saying\n  ${expected}\nbut got status ${status}:\n${output}\n"
      PARENT_SCOPE)
  endif()
endfunction()

set(rule "; a program unit includes the toolkit (platform/vcl) and the system services (platform/win) only")

case(clean Form.cpp [[
#include "Unit/Form.h"

#include <csignal>
#include <cstdio>
#include <signal.h>
#include <string>
#include <thread>
#include "platform/vcl/Forms.h"
#include "platform/win/Kernel.h"
// #include <unistd.h> is what the options dialog used to need.
int table[2] = {1, 2};  // brackets [ ] and ; on a line do not shift the line count
]] "")
case(x11_angle Form.cpp [[
#include <string>
#include <X11/Xlib.h>
]] "Unit/Form.cpp:2: error: <X11/Xlib.h> is an X11 header${rule}")
case(x11_quoted Form.h [[
#pragma once
int a[3]; int b;
#include "X11/Xutil.h"
]] "Unit/Form.h:3: error: \"X11/Xutil.h\" is an X11 header${rule}")
case(posix_indented Form.cpp [[
#if 1
  #  include <unistd.h>
#endif
]] "Unit/Form.cpp:2: error: <unistd.h> is a POSIX header${rule}")
case(posix_sys Form.cpp [[
#include <sys/stat.h>
]] "Unit/Form.cpp:1: error: <sys/stat.h> is a POSIX header${rule}")
case(posix_threads Form.cpp [[
#include <pthread.h>
]] "Unit/Form.cpp:1: error: <pthread.h> is a POSIX header${rule}")
case(linux Form.cpp [[
#include <linux/limits.h>
]] "Unit/Form.cpp:1: error: <linux/limits.h> is a Linux header${rule}")
case(linux_mounts Form.cpp [[
#include <mntent.h>
]] "Unit/Form.cpp:1: error: <mntent.h> is a Linux header${rule}")
case(windows_any_case Form.cpp [[
#include <Windows.h>
]] "Unit/Form.cpp:1: error: <Windows.h> is a Windows header${rule}")
case(relative_escape Form.cpp [[
#include "../platform/backend/x11/x11_xlib.h"
]] "Unit/Form.cpp:1: error: \"../platform/backend/x11/x11_xlib.h\" reaches out of the unit's folder by a relative path${rule}")
case(nested_folder windows/Usage.cpp [[
#include <cstdio>
#include <dirent.h>
]] "Unit/windows/Usage.cpp:2: error: <dirent.h> is a POSIX header${rule}")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()

#!/usr/bin/env bash
# Sets up, builds and runs Quorvel.
#   ./dev.sh run      install what is missing, build (build/), start the monitor
#   ./dev.sh test     install what is missing, build with sanitizers (build-test/) and the release
#                     program with GCC (build-release/), run every test
#   ./dev.sh package  install what is missing, build the release program and its Debian package
#                     (dist/quorvel_<version>_<arch>.deb)
#   ./dev.sh windows  install what is missing, cross-build the Windows program
#                     (build-windows/quorvel.exe), its zip and its installer
#                     (dist/quorvel-<version>-win64.zip, dist/quorvel-<version>-win64-setup.exe)
#   ./dev.sh check    the quick loop: build the sanitizer tree (build-test/) and run the unit and
#                     headless tests only (no end-to-end, no GCC tree, no Wine)
#   ./dev.sh e2e NAME build the sanitizer tree and run one end-to-end script of tests/e2e
#                     (NAME as test_window or test_window.py), under each window manager it runs with
#   ./dev.sh format   lay out the C and C++ sources as .clang-format says (`test` fails otherwise)
# Each keeps its own build folder, so none rebuilds another's.
set -euo pipefail
cd "$(dirname "$0")"

build_packages=(g++ clang lld-15 cmake make pkg-config libx11-dev libxinerama-dev libxrandr-dev
  libfreetype-dev libfontconfig-dev libpng-dev libsystemd-dev fonts-dejavu-core fonts-dejavu-extra)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev python3 xvfb fluxbox
  openbox trayer i3-wm awesome xserver-xephyr xdotool imagemagick x11-utils x11-xserver-utils locales dbus python3-dbus python3-gi)
# The validators of the installed files and the package tools.
test_packages+=(desktop-file-utils appstream man-db lintian dpkg-dev)
# A FUSE file system that hangs, for the end-to-end test of a drive that does not answer.
test_packages+=(fuse3 python3-fuse)
package_packages=(dpkg-dev)
# The Windows program, cross-built with mingw-w64 (POSIX threads) and tested under Wine; its
# resources compiled by the cross windres, its icon drawn by a build-machine tool (g++, zlib),
# its zip and its installer (NSIS).
windows_packages=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 wine g++ zlib1g-dev
  zip nsis)
# Its unit tests: GoogleTest built from Debian's sources with the cross compiler; the resources'
# and the installer's tests are Python scripts.
windows_test_packages=(googletest python3)
# The formatter, pinned to one version: each version lays out some lines differently.
format_packages=(clang-format-14)
clang_format=clang-format-14

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

install_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Quorvel needs these Debian packages; install them as root (for example after su -):" >&2
    echo "  apt-get install -y $(echo $missing)" >&2
    exit 1
  fi
  echo "Installing: $(echo $missing)"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
}

# The test locale with a comma as decimal separator.
ensure_test_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
    if [ "$(id -u)" -eq 0 ]; then
      sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
      grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
      locale-gen >/dev/null
    fi
  fi
}

jobs=$(nproc 2>/dev/null || echo 2)
# A compiler cache, when one is installed, serves every leg's rebuilds.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Warnings fail every leg's build in CI; locally they are only shown.
werror=OFF
[ -n "${CI:-}" ] && werror=ON

# The C and C++ sources under version control (all of them outside a git checkout).
format_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.c' '*.cpp' '*.h'
  else
    find . -path './build*' -prune -o -path ./dist -prune -o \
      \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -type f -print0
  fi
}

# Names each source the formatter would change; fails if there is one.
check_format() {
  local unformatted
  unformatted=$(format_sources | xargs -0 "$clang_format" --dry-run 2>&1 |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
  [ -z "$unformatted" ] && return 0
  echo "These sources are not laid out as .clang-format says; run ./dev.sh format:" >&2
  echo "$unformatted" | sed 's/^/  /' >&2
  return 1
}

# The sanitizer tree every test but the release and Windows ones runs from.
build_test_tree() {
  cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" -DQUORVEL_SANITIZE=ON -DQUORVEL_WERROR=$werror \
    -DQUORVEL_TESTS=ON -DQUORVEL_BENCH=ON -DQUORVEL_FUZZ=ON >/dev/null
  cmake --build build-test -j "$jobs"
}

# The release program as packagers build it: Release, with Debian's default compiler (GCC), and
# only the tests of the program itself, its install and its package.
build_release() {
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
    "${launcher[@]}" \
    -DQUORVEL_SANITIZE=OFF -DQUORVEL_WERROR=$werror -DQUORVEL_TESTS=OFF -DQUORVEL_PACKAGE_TESTS=ON \
    -DQUORVEL_BENCH=OFF -DQUORVEL_FUZZ=OFF >/dev/null
  cmake --build build-release -j "$jobs"
}

# The Windows program: one .exe with the C and C++ runtimes inside (see cmake/mingw-w64-x86_64.cmake),
# without X11, FreeType, fontconfig, sd-bus or libpng. $1: ON to build its unit tests too.
build_windows() {
  cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    "${launcher[@]}" -DQUORVEL_X11=OFF -DQUORVEL_SANITIZE=OFF -DQUORVEL_WERROR=$werror -DQUORVEL_TESTS="$1" \
    -DQUORVEL_BENCH=OFF -DQUORVEL_FUZZ=OFF >/dev/null
  cmake --build build-windows -j "$jobs"
}

case "${1:-}" in
  run)
    install_packages "${build_packages[@]}"
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" -DQUORVEL_SANITIZE=OFF -DQUORVEL_TESTS=OFF \
      -DQUORVEL_BENCH=OFF -DQUORVEL_FUZZ=OFF >/dev/null
    cmake --build build -j "$jobs"
    shift
    exec build/quorvel "$@"
    ;;
  test)
    install_packages "${build_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}" \
      "${windows_test_packages[@]}" "${format_packages[@]}"
    ensure_test_locale
    status=0
    check_format || status=1
    build_test_tree
    build_release
    (cd build-test && ctest --output-on-failure -j "$jobs" --timeout 600) || status=1
    (cd build-release && ctest --output-on-failure -j "$jobs" --timeout 900) || status=1
    # The Windows program and its unit tests, run under Wine.
    build_windows ON
    (cd build-windows && ctest --output-on-failure -j "$jobs" --timeout 600) || status=1
    exit $status
    ;;
  check)
    install_packages "${build_packages[@]}" "${test_packages[@]}" "${format_packages[@]}"
    ensure_test_locale
    status=0
    check_format || status=1
    build_test_tree
    (cd build-test && ctest --output-on-failure -j "$jobs" -L unit) || status=1
    exit $status
    ;;
  e2e)
    script=${2:-}
    script=${script%.py}
    if [ -z "$script" ] || [ ! -f "tests/e2e/$script.py" ]; then
      echo "usage: $0 e2e NAME, NAME one of:" $(cd tests/e2e && ls [a-z]*_*.py | sed 's/\.py$//') >&2
      exit 2
    fi
    install_packages "${build_packages[@]}" "${test_packages[@]}"
    build_test_tree
    cd build-test
    if ! ctest -N -R "^e2e_.*_${script}\$" | grep -q 'Test *#'; then
      echo "tests/e2e/$script.py is not registered in this build (a tool it needs is missing)" >&2
      exit 1
    fi
    exec ctest --output-on-failure -R "^e2e_.*_${script}\$"
    ;;
  package)
    install_packages "${build_packages[@]}" "${package_packages[@]}"
    build_release
    rm -rf build-release/package
    cpack --config build-release/CPackConfig.cmake -B build-release/package >/dev/null
    mkdir -p dist
    cp build-release/package/quorvel_*.deb dist/
    ls dist/quorvel_*.deb
    ;;
  windows)
    install_packages "${windows_packages[@]}"
    build_windows OFF
    mkdir -p dist
    cp build-windows/dist/quorvel-*-win64.zip build-windows/dist/quorvel-*-win64-setup.exe dist/
    ls build-windows/quorvel.exe dist/quorvel-*-win64.zip dist/quorvel-*-win64-setup.exe
    ;;
  format)
    install_packages "${format_packages[@]}"
    format_sources | xargs -0 "$clang_format" -i
    ;;
  *)
    echo "usage: $0 run|test|check|e2e NAME|package|windows|format" >&2
    exit 2
    ;;
esac

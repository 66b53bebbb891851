#!/usr/bin/env bash
# Builds every Google Benchmark target in Release without sanitizers and runs them one after the
# other: the canvas work of one gauge, the gauge's paint and its unchanged assignments, and the
# refresh cycle against its raw system calls.
#   bench/micro.sh [--build DIR] [benchmark options, e.g. --benchmark_filter=Paint]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
if [ "${1:-}" = "--build" ]; then
  build="$2"
  shift 2
fi

targets=$(sed -n 's/^ *quorvel_add_benchmark(\([A-Za-z0-9_]*\).*/\1/p' "$root"/bench/*/CMakeLists.txt)
if [ -z "$targets" ]; then
  echo "no benchmark targets under $root/bench" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUORVEL_SANITIZE=OFF -DQUORVEL_TESTS=OFF -DQUORVEL_BENCH=ON -DQUORVEL_FUZZ=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" -j 2 --target $targets

for target in $targets; do
  binary=$(find "$build/bench" -type f -name "$target" -perm -u+x | head -n 1)
  echo "== $target"
  "$binary" --benchmark_counters_tabular=true "$@"
done

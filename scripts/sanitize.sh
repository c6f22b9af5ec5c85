#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize (GCC, -O1 -g)
# and runs every test offscreen; the first memory error or undefined behaviour stops its test.
# The test programs' children (crash, lock and adoption children) run sanitized as well.
#
#   scripts/sanitize.sh [ctest arguments]     e.g. scripts/sanitize.sh -R Gstr2
#
# JOBS: parallel compiles. A sanitized unity object takes up to about 2.5 GB to compile, so by
# default there are as many as the available memory holds at that, never more than the cores.
# TEST_JOBS: parallel tests (default: the cores). SANITIZE_DIR: the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${SANITIZE_DIR:-$root/build-sanitize}"

cores=$(nproc)
available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)
jobs=${JOBS:-$(( available_kb / (2500 * 1024) ))}
(( jobs < 1 )) && jobs=1
(( jobs > cores )) && jobs=$cores

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DZELK_SANITIZE=ON -DZELK_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
echo "Building sanitized in $build with $jobs parallel jobs"
cmake --build "$build" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest --output-on-failure --timeout 1800 -j "${TEST_JOBS:-$cores}" "$@"

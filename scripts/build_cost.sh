#!/usr/bin/env bash
# What a clean build costs: builds a fresh clone of this repository (HEAD, or the commit given)
# in a temporary folder the way CI does, with the compiler cache disabled, then rebuilds after
# touching one screen's source. Prints the wall time and the CPU time summed over the whole
# build, with the compile and link steps split by part (src, tests, bench).
#
#   scripts/build_cost.sh [commit]
#   JOBS=4 nice -n 19 scripts/build_cost.sh    # on a shared machine
#
# JOBS: parallel steps (default: every core). TOUCH: the source the rebuild touches.
# KEEP=1 keeps the temporary folder (steps.log there holds each step's CPU seconds).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse "${1:-HEAD}")
jobs=${JOBS:-$(nproc)}
touched=${TOUCH:-src/app/screens/items/add_item_dialog.cpp}

work=$(mktemp -d "${TMPDIR:-/tmp}/zelk-build-cost.XXXXXX")
[ "${KEEP:-}" = 1 ] || trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/zelk"
git -C "$work/zelk" checkout -q "$commit"
build=$work/zelk/build

# No cache: every step compiles. Each compile and link runs under time(1), which appends its
# CPU seconds and command line to the step log, so that the parts can be told apart.
export CCACHE_DISABLE=1 CI=true
steps=$work/steps.log
timer="/usr/bin/time;-a;-o;$steps;-f;%U %S %C"
cmake -S "$work/zelk" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$timer" -DCMAKE_C_COMPILER_LAUNCHER="$timer" \
  -DCMAKE_CXX_LINKER_LAUNCHER="$timer" -DCMAKE_C_LINKER_LAUNCHER="$timer" >/dev/null

# Wall, user and system seconds of a build and of everything it started.
timed_build() {
  local TIMEFORMAT='%R %U %S'
  { time cmake --build "$build" --parallel "$jobs" >"$work/build.out" 2>&1; } 2>"$work/time.out" \
    || { tail -50 "$work/build.out"; exit 1; }
  cat "$work/time.out"
}

read -r wall user sys <<<"$(timed_build)"
step_count=$(grep -vc '^#' "$build/.ninja_log" || true)
cp "$steps" "$work/clean_steps.log"

touch "$work/zelk/$touched"
read -r inc_wall inc_user inc_sys <<<"$(timed_build)"

# A step's part is the first folder of its output (" -o tests/..."); the library
# (data/libapp.so) and the program count as src.
awk -v wall="$wall" -v user="$user" -v sys="$sys" -v jobs="$jobs" -v cores="$(nproc)" \
    -v commit="${commit:0:12}" -v count="$step_count" '
  { sec = $1 + $2; part = "src"; out = "?"
    for (i = 3; i < NF; i++) if ($i == "-o") { out = $(i + 1); break }
    split(out, folder, "/")
    if (folder[1] == "tests" || folder[1] == "bench") part = folder[1]
    sum[part] += sec; n[part]++; steps += sec
    slow[out] = sec }
  END {
    cpu = user + sys
    printf "Clean build of %s: %d steps, -j%d on %d cores, compiler cache off\n", commit, count, jobs, cores
    printf "  wall %8.1f min\n", wall / 60
    printf "  CPU  %8.1f min, of which compile and link steps:\n", cpu / 60
    for (p in sum) printf "    %-6s %6.1f min in %d steps\n", p, sum[p] / 60, n[p]
    printf "    (moc, resources and copies: %.1f min)\n", (cpu - steps) / 60
    print "  slowest steps (CPU seconds):"
    k = 0
    while (k < 8) {
      best = ""; for (o in slow) if (best == "" || slow[o] > slow[best]) best = o
      if (best == "") break
      printf "    %6.1f  %s\n", slow[best], best; delete slow[best]; k++
    }
  }' "$work/clean_steps.log"
awk -v f="$touched" -v w="$inc_wall" -v u="$inc_user" -v s="$inc_sys" \
  'BEGIN { printf "Rebuild after touching %s: wall %.1f s, CPU %.1f s\n", f, w, u + s }'
echo "Sizes: build folder $(du -sm "$build" | cut -f1) MB, data/libapp.so $(( $(stat -c %s "$build/data/libapp.so") / 1000000 )) MB"

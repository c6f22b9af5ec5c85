#!/usr/bin/env bash
# Builds the fuzz targets of the readers of outside input with clang and libFuzzer (address and
# undefined behaviour checks on) and runs one, or each in turn, for a bounded time:
#
#   scripts/fuzz.sh [target|all|list] [seconds]      e.g. scripts/fuzz.sh csv_import 600
#
# A target is tests/fuzz/<target>_fuzz.cpp. Its corpus grows in build-fuzz/<target>/corpus,
# seeded from the tests' files (tests/fuzz/seeds/<target> and the golden backups); a finding
# is written beside it as crash-*, leak-* or timeout-*. FUZZ_JOBS: parallel compiles (4).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="${FUZZ_DIR:-$root/build-fuzz}"
what="${1:-all}"
seconds="${2:-60}"
targets=(restore_reader csv_import xlsx_reader cloud_snapshot gstin_phone barcode)
if [ "$what" = list ]; then printf '%s\n' "${targets[@]}"; exit 0; fi
[ "$what" = all ] || targets=("$what")
[ -f "$root/tests/fuzz/${targets[0]}_fuzz.cpp" ] || { echo "no fuzz target ${targets[0]}" >&2; exit 2; }

# The readers and what they reach: the models, the store and the helpers below the providers,
# and the services that read files. Linked as an archive with unused sections dropped, a target
# takes in only the code its reader reaches.
sources=("$root"/src/app/models/*.cpp "$root"/src/app/utils/*.cpp "$root"/src/app/core/database/*.cpp
  "$root"/src/app/core/utils/*.cpp "$root"/src/app/core/billing/standard_choices.cpp
  "$root"/tests/app/core/database/books_fixture.cpp
  "$root"/src/app/services/{csv_transfer_service,xlsx_reader,xlsx_workbook,cloud_sync_service,cloud_snapshot_body,http_client,device_identity_service}.cpp)
flags=(-std=c++20 -g -O1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
  -ffunction-sections -fdata-sections -fPIC -I"$root/src/app" -I"$root/src" -I"$root/tests")
# shellcheck disable=SC2207
flags+=($(pkg-config --cflags Qt6Core Qt6Gui Qt6Widgets Qt6Network Qt6Concurrent nlohmann_json))
# shellcheck disable=SC2207
libs=($(pkg-config --libs Qt6Core Qt6Gui Qt6Widgets Qt6Network Qt6Concurrent sqlite3 libzip xlsxwriter libcurl))
cache=()
command -v ccache >/dev/null && cache=(ccache)

# The version header the build writes, from the same two lines of the project.
mkdir -p "$out/objects" "$out/generated"
version=$(sed -nE 's/^project\([^)]* VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
number=$(sed -nE 's/^set\(ZELK_BUILD_NUMBER ([0-9]+)\).*/\1/p' "$root/CMakeLists.txt")
sed -e "s/@ZELK_VERSION@/$version/" -e "s/@ZELK_BUILD_NUMBER@/$number/" "$root/src/app_version.h.in" \
  > "$out/generated/app_version.h"
flags+=(-I"$out/generated")
# Every run compiles anew: the compiler cache answers for what no change touched.
objects=()
running=0
failed=0
for src in "${sources[@]}"; do
  object="$out/objects/$(realpath --relative-to="$root" "$src" | tr / _).o"
  objects+=("$object")
  "${cache[@]}" clang++ "${flags[@]}" -c "$src" -o "$object" &
  if (( ++running >= ${FUZZ_JOBS:-4} )); then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while (( running > 0 )); do
  wait -n || failed=1
  running=$((running - 1))
done
(( failed == 0 )) || { echo "a reader did not compile" >&2; exit 1; }
rm -f "$out/readers.a"
ar rcs "$out/readers.a" "${objects[@]}"

for target in "${targets[@]}"; do
  dir="$out/$target"
  mkdir -p "$dir/corpus"
  cp "$root"/tests/fuzz/seeds/"$target"/* "$dir/corpus/" 2>/dev/null || true
  [ "$target" = restore_reader ] && cp "$root"/tests/app/core/database/golden/*.json "$dir/corpus/"
  clang++ "${flags[@]/fuzzer-no-link/fuzzer}" -fuse-ld=lld -Wl,--gc-sections "$root/tests/fuzz/${target}_fuzz.cpp" \
    "$out/readers.a" "${libs[@]}" -o "$dir/fuzz"
  echo "== $target for $seconds s"
  (cd "$dir" && ./fuzz -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 corpus)
done

#!/usr/bin/env bash
# Builds the backup reader's fuzz target with clang and libFuzzer (address and undefined
# behaviour checks on) and runs it for a bounded time: scripts/fuzz_restore.sh [seconds]
# The corpus grows in build-fuzz/corpus; seed files are the golden backups of the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="${FUZZ_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
mkdir -p "$out/corpus"
cp "$root"/tests/app/core/database/golden/*.json "$out/corpus/" 2>/dev/null || true
# shellcheck disable=SC2046
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src/app" -I"$root/tests" $(pkg-config --cflags Qt6Core) -fPIC \
  "$root/tests/fuzz/restore_reader_fuzz.cpp" \
  "$root/tests/app/core/database/books_fixture.cpp" \
  "$root/src/app/core/database/json_backup.cpp" \
  "$root/src/app/core/database/schema_info.cpp" \
  "$root/src/app/core/database/sqlite.cpp" \
  "$root/src/app/core/utils/debug_log.cpp" \
  $(pkg-config --libs Qt6Core sqlite3) -o "$out/restore_reader_fuzz"
"$out/restore_reader_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 "$out/corpus"

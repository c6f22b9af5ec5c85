#!/usr/bin/env bash
# Fuzzes the backup reader for a bounded time: scripts/fuzz_restore.sh [seconds]
# (the restore_reader target of scripts/fuzz.sh, which builds and runs every reader's target).
set -euo pipefail
exec "$(dirname "$0")/fuzz.sh" restore_reader "${1:-60}"

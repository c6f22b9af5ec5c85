#!/usr/bin/env bash
# Sets up (packages, build) and starts the application.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
exec "${BUILD_DIR:-$root/build}/zelkbooks" "$@"

#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need (only the
# missing ones), then configures and builds into ./build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools qt6-svg-dev qt6-charts-dev qt6-pdf-dev
  libqt6opengl6-dev libgl-dev qt6-l10n-tools
  libsqlite3-dev nlohmann-json3-dev libxlsxwriter-dev libqrencode-dev libzint-dev
  libzip-dev libzxing-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core fonts-noto-core fonts-symbola poppler-utils zbar-tools python3-openpyxl time
  libpocketsphinx-dev libsphinxbase-dev pocketsphinx-en-us espeak-ng
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir="${BUILD_DIR:-$root/build}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# A CI run builds once and throws the build away: debug info would only slow its compiles
# and links, so it builds the same optimised code without it.
flags=()
[ "${CI:-}" = true ] && flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" "${flags[@]}" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"

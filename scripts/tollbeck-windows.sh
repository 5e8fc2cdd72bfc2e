#!/usr/bin/env bash
# Tollbeck's Windows side: cross-builds the Service Control Manager back end,
# Sablewick.exe and their tests with mingw-w64, and runs the tests under
# Wine against Wine's service manager, in a fresh prefix of its own.
#   scripts/tollbeck-windows.sh [build folder]   (default: build-windows)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-"$root/build-windows"}
start=$(date +%s)

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root/cmake/tollbeck-windows" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build "$build" -j"$(nproc)"

prefix=$(mktemp -d /tmp/tollbeck-wine.XXXXXX)
export WINEPREFIX="$prefix" WINEDEBUG=-all
# No Mono or Gecko: the tests need neither, and a fresh prefix would try to
# install them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)

cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$prefix"
}
trap cleanup EXIT

"$wine" wineboot --init >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"
# The server of the set-up ends once its last program has; a persistent one
# takes over, or Wine would stop the service manager (and the services)
# after every program of the tests.
wineserver -w
wineserver -p
"$wine" wineboot >/dev/null 2>&1
echo "tollbeck-windows: Wine ready after $(( $(date +%s) - start )) s"

(cd "$build" && ctest --output-on-failure --timeout 300)
echo "tollbeck-windows: done in $(( $(date +%s) - start )) s"

#!/usr/bin/env bash
# Sets up the machine, builds a program and starts it.
#   scripts/run.sh [program] [arguments...]
# Programs: dovetale (the default), nimbrel and tollbeck.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${1:-dovetale}
[ $# -gt 0 ] && shift

"$root/scripts/setup.sh"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target "$program"

binary="$root/build/programs/$program/$program"
# A machine without a display gets a virtual one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  exec xvfb-run -a "$binary" "$@"
fi
exec "$binary" "$@"

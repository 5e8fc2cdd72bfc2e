#!/usr/bin/env bash
# Start-up to first paint: Nimbrel over a folder holding 10,000 events
# beside a bare Qt window, both on X (Xvfb when there is no display; set
# QT_QPA_PLATFORM=offscreen to compare), each started RUNS times in turn.
#   bench/nimbrel/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build folder}
runs=${2:-10}
folder=$(mktemp -d)
. "$(dirname "$0")/../startup_lib.sh"
trap 'stop_x_display; rm -rf "$folder"' EXIT
on_x_display
export NIMBREL_QUIT_AFTER_FIRST_PAINT=1
# Settings of its own, so Nimbrel comes back to the seeded resource (and
# shows its events) whatever an earlier run on this machine left behind.
export XDG_CONFIG_HOME="$folder/config"
mkdir -p "$XDG_CONFIG_HOME/Kamitra"
printf '[General]\nLastResourceID=1\n' >"$XDG_CONFIG_HOME/Kamitra/Nimbrel.conf"
"$build/bench/nimbrel/nimbrel_seed" "$folder/data"
report nimbrel "$runs" "$build/programs/nimbrel/nimbrel" --data "$folder/data" -- "$build/bench/nimbrel/bare_window"

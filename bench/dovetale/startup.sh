#!/usr/bin/env bash
# Start-up to first paint: Dovetale over an alias holding 10,000 events
# beside a bare Qt window, both on X (Xvfb when there is no display; set
# QT_QPA_PLATFORM=offscreen to compare), each started RUNS times in turn.
# The session's settings and data live in a temporary folder.
#   bench/dovetale/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build folder}
runs=${2:-10}
folder=$(mktemp -d)
. "$(dirname "$0")/../startup_lib.sh"
trap 'stop_x_display; rm -rf "$folder"' EXIT
on_x_display
export DOVETALE_QUIT_AFTER_FIRST_PAINT=1
export XDG_CONFIG_HOME="$folder/config" XDG_DATA_HOME="$folder/share"
"$build/bench/dovetale/dovetale_seed" "$folder/data"
report dovetale "$runs" "$build/programs/dovetale/dovetale" -- "$build/bench/nimbrel/bare_window"

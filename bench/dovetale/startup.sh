#!/usr/bin/env bash
# Start-up to first paint: Dovetale over an alias holding 10,000 events
# beside a bare Qt window, both offscreen, each started RUNS times in turn.
# The session's settings and data live in a temporary folder.
#   bench/dovetale/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build folder}
runs=${2:-10}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
export QT_QPA_PLATFORM=offscreen DOVETALE_QUIT_AFTER_FIRST_PAINT=1
export XDG_CONFIG_HOME="$folder/config" XDG_DATA_HOME="$folder/share"
"$build/bench/dovetale/dovetale_seed" "$folder/data"
. "$(dirname "$0")/../startup_lib.sh"
report dovetale "$runs" "$build/programs/dovetale/dovetale" -- "$build/bench/nimbrel/bare_window"

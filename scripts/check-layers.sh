#!/usr/bin/env bash
# Fails when a unit of the library includes a unit of a later layer: the
# layers are source/CMakeLists.txt's list, in the order they build on each
# other.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root/source"
mapfile -t layers < <(sed -n '/^set(kamitra_layers/,/^)/p' CMakeLists.txt | sed '1d;$d' | awk '{print $1}')
declare -A rank
for i in "${!layers[@]}"; do
  for h in "${layers[$i]}"/*.h; do
    [ -e "$h" ] && rank[$(basename "$h")]=$i
  done
done
bad=0
for i in "${!layers[@]}"; do
  for f in "${layers[$i]}"/*.h "${layers[$i]}"/*.cpp; do
    [ -e "$f" ] || continue
    while read -r inc; do
      r=${rank[$inc]:-}
      if [ -n "$r" ] && [ "$r" -gt "$i" ]; then
        echo "layers: $f (${layers[$i]}) includes $inc (${layers[$r]})" >&2
        bad=1
      fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$f")
  done
done
[ $bad -eq 0 ] && echo "layers: ${#layers[@]} layers, no unit includes a later one"
exit $bad

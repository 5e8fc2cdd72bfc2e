# Shared by the start-up benchmarks (sourced). Each run prints the time
# from just before the start to the end of the first paint, and to exit.
export KAMITRA_FIRST_PAINT_CLOCK=1

# time_one COMMAND...: "PAINT_MS EXIT_MS"
time_one() {
  local s e out paint
  s=$(date +%s%N)
  out=$("$@" 2>/dev/null)
  e=$(date +%s%N)
  paint=$(sed -n 's/^first-paint //p' <<<"$out")
  [ -n "$paint" ] || { echo "no first paint from $1" >&2; exit 1; }
  echo "$(( (paint - s) / 100000 )) $(( (e - s) / 100000 ))"
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# report NAME RUNS PLANNER_COMMAND... -- BARE_COMMAND...
report() {
  local name=$1 runs=$2; shift 2
  local planner=() bare=()
  while [ "$1" != "--" ]; do planner+=("$1"); shift; done
  shift
  local pp=() pe=() bp=() be=() t
  for _ in $(seq "$runs"); do
    read -r -a t <<<"$(time_one "${planner[@]}")"; [ "${#t[@]}" -eq 2 ] || exit 1; pp+=("${t[0]}"); pe+=("${t[1]}")
    read -r -a t <<<"$(time_one "$@")"; [ "${#t[@]}" -eq 2 ] || exit 1; bp+=("${t[0]}"); be+=("${t[1]}")
  done
  local a b c d
  a=$(median "${pp[@]}"); b=$(median "${bp[@]}"); c=$(median "${pe[@]}"); d=$(median "${be[@]}")
  awk -v n="$name" -v a="$a" -v b="$b" -v c="$c" -v d="$d" 'BEGIN {
    printf "%s to first paint: median %.1f ms; bare window: median %.1f ms; ratio %.2f\n", n, a / 10, b / 10, a / b
    printf "%s to exit:        median %.1f ms; bare window: median %.1f ms; ratio %.2f\n", n, c / 10, d / 10, c / d }'
}

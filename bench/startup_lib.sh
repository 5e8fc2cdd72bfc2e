# Shared by the start-up benchmarks (sourced). Each run prints the time
# from just before the start to the end of the first paint, and to exit.
export KAMITRA_FIRST_PAINT_CLOCK=1

# on_x_display: the programs run on X (the xcb platform), as users run
# them. Without a display of its own the benchmark starts Xvfb on a free
# display number and stops it (by its process id) when the script ends.
# QT_QPA_PLATFORM=offscreen set by the caller is kept, for comparison.
on_x_display() {
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-xcb}
  [ "$QT_QPA_PLATFORM" = xcb ] || return 0
  [ -z "${DISPLAY:-}" ] || return 0
  local fifo number
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
  xvfb_pid=$!
  read -r number <"$fifo"
  rm -f "$fifo"
  [ -n "$number" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$number"
}

stop_x_display() { [ -z "${xvfb_pid:-}" ] || kill "$xvfb_pid" 2>/dev/null || true; }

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

#!/usr/bin/env bash
# Runs clang-tidy with the committed .clang-tidy and fails on any finding.
#   scripts/tidy.sh <build-dir>         the sources this branch changes (since
#                                       its merge base with origin/main or main,
#                                       uncommitted changes included)
#   scripts/tidy.sh <build-dir> --all   every source of the library and programs
# The build folder must hold compile_commands.json and the files moc made.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
cd "$root"
[ -f "$build/compile_commands.json" ] || { echo "tidy: no compile_commands.json in $build" >&2; exit 1; }

# The folders .clang-tidy's header filter names; tests and benchmarks are
# left to the compiler's warnings.
dirs=(source platform programs)

if [ "${2:-}" = "--all" ]; then
  mapfile -t changed < <(git ls-files "${dirs[@]/%//*.cpp}" "${dirs[@]/%//*.h}")
else
  base=""
  for ref in origin/main main; do
    if git rev-parse -q --verify "$ref" >/dev/null; then
      base=$(git merge-base HEAD "$ref")
      break
    fi
  done
  # On main itself: the last commit.
  if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
    base=$(git rev-parse -q --verify HEAD~1 || git hash-object -t tree /dev/null)
  fi
  mapfile -t changed < <(git diff --name-only --diff-filter=ACMR "$base" -- "${dirs[@]/%//*.cpp}" "${dirs[@]/%//*.h}")
fi

# A header is checked through the source file of its unit.
declare -A seen
files=()
for f in "${changed[@]}"; do
  case "$f" in
    *.h) f=${f%.h}.cpp ;;
  esac
  [ -f "$f" ] || continue
  [ -z "${seen[$f]:-}" ] || continue
  grep -q "\"file\": \"$root/$f\"" "$build/compile_commands.json" || continue
  seen[$f]=1
  files+=("$f")
done

if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: no changed sources to check"
  exit 0
fi
echo "tidy: ${#files[@]} files"
# Each file's report is printed whole, and only when it has findings.
printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -I{} sh -c \
  'out=$(clang-tidy -p "$0" --quiet --warnings-as-errors="*" "$1" 2>&1) || { printf "%s\n" "$out"; exit 1; }' \
  "$build" {} || { echo "tidy: findings above (scripts/tidy.sh $1)" >&2; exit 1; }
echo "tidy: no findings"

#!/usr/bin/env bash
# Sets up the machine, checks the sources' format, builds everything and
# runs all tests: first the normal build (unit, GUI and database tests),
# then the unit tests again in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer.
#   scripts/test.sh                 everything
#   KAMITRA_NO_SANITIZE=1 scripts/test.sh   skip the sanitizer build
#   KAMITRA_NO_WINDOWS=1 scripts/test.sh    skip Tollbeck's Windows side
#   KAMITRA_NO_FUZZ=1 scripts/test.sh       skip the short fuzz run of the XML reader
#   KAMITRA_NO_TIDY=1 scripts/test.sh       skip clang-tidy on the changed sources
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
start=$(date +%s)

"$root/scripts/setup.sh"

echo "== source format and layers"
"$root/scripts/format.sh" --check
"$root/scripts/check-layers.sh"

# Cache hits for any clone of the project, wherever it lies.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
jobs=$(nproc)

configure_and_build() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j"$jobs"
}

run_tests() {
  (cd "$1" && ctest --output-on-failure -j"$jobs" --timeout 600)
}

echo "== build and test"
configure_and_build "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
if [ -z "${KAMITRA_NO_TIDY:-}" ]; then
  # After the build, so that the files moc makes exist.
  echo "== clang-tidy on the changed sources"
  tidy_start=$(date +%s)
  "$root/scripts/tidy.sh" "$root/build"
  echo "== tidy stage took $(( $(date +%s) - tidy_start )) s"
fi
run_tests "$root/build"

if [ -z "${KAMITRA_NO_SANITIZE:-}" ]; then
  echo "== sanitizer build and test"
  configure_and_build "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
    -DKAMITRA_SANITIZE=ON -DKAMITRA_BUILD_BENCH=OFF
  run_tests "$root/build-asan"
fi

if [ -z "${KAMITRA_NO_WINDOWS:-}" ]; then
  echo "== Tollbeck's Windows side: cross-built, tested under Wine"
  "$root/scripts/tollbeck-windows.sh" "$root/build-windows"
fi

if [ -z "${KAMITRA_NO_FUZZ:-}" ]; then
  # The XML reader under libFuzzer (clang; a configuration of its own that
  # builds only the reader): a short run over the committed seed corpus.
  echo "== fuzz the XML reader"
  fuzz_start=$(date +%s)
  cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DKAMITRA_FUZZ=ON
  cmake --build "$root/build-fuzz" -j"$jobs" --target xml_fuzz
  mkdir -p "$root/build-fuzz/corpus"
  "$root/build-fuzz/fuzz/xml_fuzz" -max_total_time=30 -max_len=1024 -dict="$root/fuzz/xml.dict" \
    -artifact_prefix="$root/build-fuzz/" "$root/build-fuzz/corpus" "$root/fuzz/corpus"
  echo "== fuzz stage took $(( $(date +%s) - fuzz_start )) s"
fi

echo "== all tests passed in $(( $(date +%s) - start )) s"

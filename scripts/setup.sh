#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: installs only what is missing, and refreshes the package
# lists only when something is. Works as root or through sudo.
set -euo pipefail

packages=(
  # toolchain
  g++ make cmake ninja-build ccache pkg-config git
  # the committed source format, checked by the test script
  clang-format
  # Qt 6: widgets, printing, SQL, multimedia
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev
  # plugins that the Qt libraries only recommend
  qt6-qpa-plugins libqt6sql6-sqlite libqt6sql6-psql
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the XML reader's benchmark compares against libexpat, the store's
  # against SQLite's C interface
  libexpat1-dev libsqlite3-dev
  # a known font for stable text metrics, and fontconfig to alias old face names
  fonts-dejavu-core fonts-dejavu-extra fontconfig
  # glyphs for the world's scripts (Arabic, Hebrew, Thai, Devanagari …) and
  # for emoji, so names and notes in any language show as written
  fonts-noto-core fonts-noto-color-emoji
  # the static checks that the test script runs on changed sources
  clang-tidy
  # a display for running the programs on a headless machine
  xvfb xauth
  # sanitizers and fuzzing (clang's runtimes)
  clang libclang-rt-14-dev
  # PDF text extraction in the printing tests
  poppler-utils
  # the recurrence benchmark compares its month sweep with libical's expansion
  libical-dev
  # Tollbeck: its tests run a private systemd --user (with its bus); its
  # Windows side is cross-built (GoogleTest from source) and run under Wine
  systemd dbus dbus-user-session g++-mingw-w64-x86-64 googletest wine wine64
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages are installed"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "setup: missing packages (${missing[*]}) and neither root nor sudo" >&2
    exit 1
  fi
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_opts=(-o DPkg::Lock::Timeout=600 -y --no-install-recommends)
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update </dev/null
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${apt_opts[@]}" install "${missing[@]}" </dev/null

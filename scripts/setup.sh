#!/usr/bin/env bash
# Installs what the bench needs from Debian's packages (skipping what is present), then
# configures and builds it. Usage: scripts/setup.sh [build-dir] [extra cmake options...]
# BENCH_TARGETS (blank-separated) builds only those targets instead of everything.
# `scripts/setup.sh --packages` only installs the packages.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
packages_only=false
[ "${1:-}" = --packages ] && packages_only=true
build=${1:-"$root/build"}
shift || true

packages=(
  # build
  cmake g++ ninja-build pkg-config qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # a second build compiles only what changed; links take a fraction of the time
  ccache mold
  # the history of TTFF series: Qt SQL's SQLite and PostgreSQL drivers
  libqt6sql6-sqlite libqt6sql6-psql
  # real peers the tests talk to: NTRIP caster, RTCM decoder, pseudo-terminals, HTTP proxy, and
  # openssl for the certificates of TLS casters
  rtklib gpsd-clients socat tinyproxy openssl
  # the history's tests read SQLite files back and start a PostgreSQL server of their own
  sqlite3 postgresql
  # time zones for the tests that run the bench under several of them
  tzdata
  # one layout and naming, kept by tools (scripts/lint.sh; the layout also by scripts/test.sh)
  clang-format clang-tidy
  # the fuzz harnesses: clang with libFuzzer and its sanitizers
  clang libclang-rt-14-dev
  # fonts for the offscreen windows and a display for the screenshot
  fonts-dejavu-core xvfb xauth
  # Qt's own Russian texts (standard buttons and dialogs) for the Russian window
  qt6-translations-l10n
  # the window's SVG icon (Qt's SVG icon engine)
  libqt6svg6
  # the Debian package: man pages from the programs' --help, its checks, bash completion
  help2man dpkg-dev file desktop-file-utils appstream bash-completion
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

$packages_only && exit 0

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
targets=()
for target in ${BENCH_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"

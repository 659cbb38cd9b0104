#!/usr/bin/env bash
# The bench without hardware, all on this machine: RTKLIB's str2str as an NTRIP caster serving a
# recorded RTCM 3 stream (mountpoint DEMO), the assistance caster, the receiver simulator on a
# pseudo-terminal, and the bench with the caster fields filled in (through a settings store of
# its own) and the simulator's port offered (ORVIX_SERIAL_PORTS). Everything started here stops
# when the bench exits.
#   DEMO_BENCH       the program to run instead of the bench (tests)
#   DEMO_SKIP_SETUP  set: do not run scripts/setup.sh (the programs are built already)
#   BENCH_BUILD      build directory (default build/)
set -euo pipefail
set -m  # every background job its own process group, so each is stopped with all it started

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD:-"$root/build"}
[ -n "${DEMO_SKIP_SETUP:-}" ] ||
  BENCH_TARGETS="orvix-sat-probe receiver-simulator assistance-caster" "$root/scripts/setup.sh" "$build"
bench=${DEMO_BENCH:-"$build/src/app/orvix-sat-probe"}

# The recorded streams kept with the project in tests/data.
recording="$root/tests/data/rtcm3_msm7_GMSD7_first190k.rtcm3"
[ -f "$recording" ] || { echo "demo: the recorded RTCM 3 stream $recording is missing" >&2; exit 1; }

work=$(mktemp -d)
groups=()
# True while a process of the group has not ended (a zombie has: it only waits to be reaped).
group_running() { ps -eo pgid=,stat= | awk -v g="$1" '$1 == g && $2 !~ /^Z/ { found = 1 } END { exit !found }'; }
# Waits up to $2 tenths of a second for every listed group to end; true when all have.
groups_end_within() {
  local tenths=$1 group tick running
  shift
  for ((tick = 0; tick <= tenths; tick++)); do
    running=0
    for group in "$@"; do group_running "$group" && running=1; done
    [ "$running" = 0 ] && return 0
    sleep 0.1
  done
  return 1
}
# Returns only when every process started here has ended: SIGTERM to each group, up to 5 s for
# them to finish, then SIGKILL for what is left and up to 5 s more for the kernel to end them.
stop_all() {
  trap - EXIT
  trap '' INT TERM
  for group in "${groups[@]}"; do kill -TERM -- "-$group" 2>/dev/null || true; done
  if ! groups_end_within 50 "${groups[@]}"; then
    for group in "${groups[@]}"; do kill -KILL -- "-$group" 2>/dev/null || true; done
    groups_end_within 50 "${groups[@]}" || echo "demo: some processes did not end even on SIGKILL" >&2
  fi
  for group in "${groups[@]}"; do wait "$group" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 130' INT TERM

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# The caster: the recording 2 KiB a second, over and over, into str2str's standard input.
caster_port=$(free_port)
(
  size=$(stat -c %s "$recording")
  while :; do
    for ((at = 0; at < size; at += 2048)); do
      dd if="$recording" bs=2048 skip=$((at / 2048)) count=1 status=none
      sleep 1
    done
  done | str2str -out "ntripc://:$caster_port/DEMO" 2>"$work/str2str.log"
) &
groups+=($!)

"$build/tools/assistance-caster" >"$work/assistance.out" &
groups+=($!)
"$build/tools/receiver-simulator" >"$work/simulator.out" &
groups+=($!)

# The simulator prints its port, the assistance caster its TCP port, each on its first line.
for _ in $(seq 100); do
  [ -s "$work/simulator.out" ] && [ -s "$work/assistance.out" ] && break
  sleep 0.1
done
pty=$(head -n 1 "$work/simulator.out")
assistance_port=$(head -n 1 "$work/assistance.out" | awk '{print $2}')
[ -n "$pty" ] && [ -n "$assistance_port" ] || { echo "demo: the simulator or the assistance caster did not start" >&2; exit 1; }

export XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME/OrvixSatProbe"
cat >"$XDG_CONFIG_HOME/OrvixSatProbe/settings.ini" <<INI
[SOFTWARE]
Assisted\\IP=127.0.0.1
Assisted\\Port=$caster_port
Assisted\\Login=demo
Assisted\\Mountpoint=DEMO
INI
export ORVIX_SERIAL_PORTS="$pty"

echo "demo: caster 127.0.0.1:$caster_port mountpoint DEMO ($(basename "$recording")), choose RTK"
echo "demo: assistance caster 127.0.0.1:$assistance_port (mountpoint any, mode Assisted)"
echo "demo: receiver simulator on $pty"
"$bench"

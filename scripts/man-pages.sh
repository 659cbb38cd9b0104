#!/usr/bin/env bash
# Writes the man pages of the bench's programs from their own --help, so they say what the
# programs do today: satprobe(1), one page per satprobe command (satprobe-monitor(1), ...; the
# commands are read from `satprobe --help`), orvix-sat-probe(1) and one page per tool given,
# compressed as Debian keeps them. The build runs it; the package installs the pages.
# Usage: scripts/man-pages.sh <out folder> <satprobe> <orvix-sat-probe> [tool...]
set -euo pipefail
out=$1
satprobe=$(realpath "$2")
window=$(realpath "$3")
shift 3
mkdir -p "$out"
# Pages of commands that are gone do not stay behind.
rm -f "$out"/*.1 "$out"/*.1.gz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

version=$("$satprobe" --version | awk '{print $2}')
commands=$("$satprobe" --help | awk '/^Commands:/ {on = 1; next} on && /^$/ {exit} on {print $1}')
[ -n "$commands" ] || { echo "man-pages.sh: satprobe --help lists no commands" >&2; exit 1; }

# page PROGRAM NAME-LINE SEE-ALSO...: the page of PROGRAM, its "NAME" line and its references.
page() {
  local program=$1 name=$2 page
  shift 2
  page=$(basename "$program")
  {
    echo "[SEE ALSO]"
    local first=true reference
    for reference in "$@"; do
      $first || echo ","
      printf '.BR %s (1)' "$reference"
      first=false
    done
    echo
  } >"$work/$page.see-also"
  help2man --no-info --no-discard-stderr --version-string="$version" --section=1 --name="$name" \
    --include="$work/$page.see-also" --output="$out/$page.1" "$program"
}

references=()
for command in $commands; do references+=("satprobe-$command"); done
page "$satprobe" "the GNSS correction bench without a window" "${references[@]}" orvix-sat-probe
# help2man names a page after the program it runs, so each command gets a small wrapper named
# satprobe-COMMAND that runs `satprobe COMMAND`.
for command in $commands; do
  wrapper="$work/satprobe-$command"
  printf '#!/bin/sh\nexec "%s" %s "$@"\n' "$satprobe" "$command" >"$wrapper"
  chmod +x "$wrapper"
  summary=$("$satprobe" --help | awk -v c="$command" '$1 == c {$1 = ""; sub(/^ +/, ""); print; exit}')
  page "$wrapper" "$summary" satprobe
done
page "$window" "test bench for assisted GNSS receivers" satprobe

for tool in "$@"; do
  case $(basename "$tool") in
    receiver-simulator) name="an assisted GNSS receiver on a pseudo-terminal, for trying the bench" ;;
    assistance-caster) name="an NTRIP caster of assistance data on loopback, for trying the bench" ;;
    release-sign) name="make the release key pair, and sign and check release manifests" ;;
    *) name="a tool of the bench" ;;
  esac
  page "$(realpath "$tool")" "$name" orvix-sat-probe
done
gzip -n -9 -f "$out"/*.1

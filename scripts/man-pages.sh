#!/usr/bin/env bash
# Writes the man pages of the bench's programs from their own --help, so they say what the
# programs do today: satprobe(1), one page per satprobe command (satprobe-monitor(1), ...; the
# commands are read from `satprobe --help`), and orvix-sat-probe(1), compressed as Debian keeps
# them. The build runs it; the package installs the pages.
# Usage: scripts/man-pages.sh <satprobe> <orvix-sat-probe> <out folder>
set -euo pipefail
satprobe=$(realpath "$1")
window=$(realpath "$2")
out=$3
mkdir -p "$out"
# Pages of commands that are gone do not stay behind.
rm -f "$out"/*.1 "$out"/*.1.gz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

version=$("$satprobe" --version | awk '{print $2}')
commands=$("$satprobe" --help | awk '/^Commands:/ {on = 1; next} on && /^$/ {exit} on {print $1}')
[ -n "$commands" ] || { echo "man-pages.sh: satprobe --help lists no commands" >&2; exit 1; }

see_also="$work/satprobe.see-also"
{
  echo "[SEE ALSO]"
  for command in $commands; do printf '.BR satprobe-%s (1),\n' "$command"; done
  echo ".BR orvix-sat-probe (1)"
} >"$see_also"

# help2man names a page after the program it runs, so each command gets a small wrapper
# named satprobe-COMMAND that runs `satprobe COMMAND`.
common=(--no-info --no-discard-stderr --version-string="$version")
help2man "${common[@]}" --section=1 --name="the GNSS correction bench without a window" \
  --include="$see_also" --output="$out/satprobe.1" "$satprobe"
for command in $commands; do
  wrapper="$work/satprobe-$command"
  printf '#!/bin/sh\nexec "%s" %s "$@"\n' "$satprobe" "$command" >"$wrapper"
  chmod +x "$wrapper"
  summary=$("$satprobe" --help | awk -v c="$command" '$1 == c {$1 = ""; sub(/^ +/, ""); print; exit}')
  printf '[SEE ALSO]\n.BR satprobe (1)\n' >"$work/command.see-also"
  help2man "${common[@]}" --section=1 --name="$summary" --include="$work/command.see-also" \
    --output="$out/satprobe-$command.1" "$wrapper"
done
printf '[SEE ALSO]\n.BR satprobe (1)\n' >"$work/window.see-also"
help2man "${common[@]}" --section=1 --name="test bench for assisted GNSS receivers" \
  --include="$work/window.see-also" --output="$out/orvix-sat-probe.1" "$window"
gzip -n -9 -f "$out"/*.1

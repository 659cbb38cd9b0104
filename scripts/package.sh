#!/usr/bin/env bash
# Builds the Debian package of the bench from a build folder (default build/, configured and built
# by scripts/setup.sh when it is not yet) with CPack, then checks it: the files it must hold
# (`dpkg-deb -c`), the desktop entry (`desktop-file-validate`), the AppStream metadata
# (`appstreamcli validate`), and that the programs run from the package unpacked into a temporary
# root (`dpkg -x`). Prints the package's path last.
# Usage: scripts/package.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
targets=(orvix-sat-probe satprobe receiver-simulator assistance-caster release-sign man-pages)

if [ ! -f "$build/CMakeCache.txt" ]; then
  BENCH_TARGETS="${targets[*]}" "$root/scripts/setup.sh" "$build"
else
  # Nothing to do after a full build; otherwise only what the package holds.
  cmake --build "$build" --target "${targets[@]}" >/dev/null
fi

rm -f "$build"/orvix-sat-probe_*.deb
(cd "$build" && cpack -G DEB >/dev/null 2>&1) || { (cd "$build" && cpack -G DEB); exit 1; }
debs=("$build"/orvix-sat-probe_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "package.sh: cpack made no package in $build" >&2; exit 1; }

failed=0
fail() {
  echo "package.sh: $*" >&2
  failed=1
}

listing=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
commands=$("$build/src/cli/satprobe" --help | awk '/^Commands:/ {on = 1; next} on && /^$/ {exit} on {print $1}')
expected=(
  /usr/bin/orvix-sat-probe /usr/bin/satprobe /usr/bin/receiver-simulator /usr/bin/assistance-caster
  /usr/bin/release-sign
  /usr/share/applications/com.orvix.SatProbe.desktop
  /usr/share/icons/hicolor/scalable/apps/orvix-sat-probe.svg
  /usr/share/metainfo/com.orvix.SatProbe.metainfo.xml
  /usr/share/bash-completion/completions/satprobe
  /usr/share/doc/orvix-sat-probe/copyright
  /usr/share/man/man1/satprobe.1.gz /usr/share/man/man1/orvix-sat-probe.1.gz
  /usr/share/man/man1/receiver-simulator.1.gz /usr/share/man/man1/assistance-caster.1.gz
  /usr/share/man/man1/release-sign.1.gz
)
for command in $commands; do expected+=("/usr/share/man/man1/satprobe-$command.1.gz"); done
for file in "${expected[@]}"; do
  grep -qx -- "$file" <<<"$listing" || fail "the package lacks $file"
done

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/com.orvix.SatProbe.desktop" ||
  fail "desktop-file-validate refuses the desktop entry"
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/com.orvix.SatProbe.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate refuses the metainfo: $(appstreamcli validate --no-net \
    "$unpacked/usr/share/metainfo/com.orvix.SatProbe.metainfo.xml" 2>&1 | head -n 5)"
version=$(sed -n 's/^project(OrvixSatProbe VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
for program in satprobe orvix-sat-probe; do
  said=$("$unpacked/usr/bin/$program" --version) || fail "$program --version from the package failed"
  [ "$said" = "$program $version" ] || fail "$program --version from the package says '$said', not '$program $version'"
done
for page in "$unpacked"/usr/share/man/man1/*.1.gz; do
  zcat "$page" | grep -q '^\.TH ' || fail "$(basename "$page") is not a man page"
done
package_version=$(dpkg-deb -f "$deb" Version)
[ "$package_version" = "$version" ] || fail "the package's version is $package_version, not $version"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "the package's dependencies lack Qt Widgets (dpkg-shlibdeps): $depends"

((failed == 0)) || exit 1
echo "$deb"

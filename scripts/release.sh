#!/usr/bin/env bash
# Builds the release archive with CPack, writes the version text the update server offers, signs
# both with the release key's secret half and lays the four files out as the update server
# serves them:
#   <out>/downloads/RIREV/OrvixSatProbe.zip, OrvixSatProbe.zip.sig, satprob.txt, satprob.txt.sig
# Copy <out>/downloads to the server's document root.
#
# Usage: scripts/release.sh <secret key file> [version] [out]
#   version  what the version text offers (default: the project's version in CMakeLists.txt);
#            the bench reads the digits after the first point as decimals, so 3.10 means 3.1
#   out      default: release/ in the project
# RELEASE_BUILD names the build folder (default: build-release in the project).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

secret=${1:?usage: scripts/release.sh <secret key file> [version] [out]}
[ -r "$secret" ] || { echo "release.sh: cannot read $secret" >&2; exit 2; }
version=${2:-$(sed -n 's/^project(OrvixSatProbe VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")}
[[ "$version" =~ ^[0-9]+(\.[0-9]+)+$ ]] || { echo "release.sh: '$version' is not a version" >&2; exit 2; }
out=${3:-"$root/release"}
build=${RELEASE_BUILD:-"$root/build-release"}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "${RELEASE_JOBS:-$(nproc)}" --target orvix-sat-probe release-sign
(cd "$build" && cpack -G ZIP >/dev/null)

files="$out/downloads/RIREV"
mkdir -p "$files"
cp "$build/OrvixSatProbe.zip" "$files/OrvixSatProbe.zip"
printf '%s\n' "$version" >"$files/satprob.txt"
"$build/tools/release-sign" sign "$secret" "$files/OrvixSatProbe.zip" "$files/satprob.txt"
echo "release $version in $files, signed with the key whose public half is:"
"$build/tools/release-sign" public "$secret"
"$build/tools/release-sign" verify <("$build/tools/release-sign" public "$secret") \
  "$files/OrvixSatProbe.zip" "$files/satprob.txt"

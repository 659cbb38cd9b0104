#!/usr/bin/env bash
# Builds the release archive with CPack, makes the release manifest that binds the version to the
# archive (its name, size and SHA-256, the date made and the date until which it is valid), signs
# it with the release key's secret half and lays the files out as the update server serves them:
#   <out>/downloads/RIREV/OrvixSatProbe.zip, satprob.txt (the manifest), satprob.txt.sig
# It then checks the manifest and the archive with the public key built into the program (the
# one in src/update/ReleaseKey.cpp), not with the public half of the secret file, so a release
# signed with the wrong key is caught here rather than by every bench. Copy <out>/downloads to the
# server's document root; the files are private to you, so give the web server read access.
#
# Usage: scripts/release.sh <secret key file> [version] [out]
#   version  the version the manifest offers (default: the project's version in CMakeLists.txt);
#            numbers joined by points, compared as numbers (3.10 comes after 3.9)
#   out      default: release/ in the project
# RELEASE_BUILD names the build folder (default: build-release in the project).
# RELEASE_VALID_DAYS: how long the manifest is valid (default 90); publish a new one before then.
# RELEASE_PUBLIC_KEY: a public key file to check with instead of the built-in key, for an
#   organisation that runs its own update server with its own key.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

secret=${1:?usage: scripts/release.sh <secret key file> [version] [out]}
[ -r "$secret" ] || { echo "release.sh: cannot read $secret" >&2; exit 2; }
version=${2:-$(sed -n 's/^project(OrvixSatProbe VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")}
[[ "$version" =~ ^[0-9]+(\.[0-9]+)*$ ]] || { echo "release.sh: '$version' is not a version" >&2; exit 2; }
out=${3:-"$root/release"}
build=${RELEASE_BUILD:-"$root/build-release"}
days=${RELEASE_VALID_DAYS:-90}

checkKey=$(mktemp)
trap 'rm -f "$checkKey"' EXIT
if [ -n "${RELEASE_PUBLIC_KEY:-}" ]; then
  cp "$RELEASE_PUBLIC_KEY" "$checkKey"
else
  sed -n 's/^constexpr char kBuiltInReleaseKey\[\] = "\([A-Za-z0-9+/=]*\)";$/\1/p' \
    "$root/src/update/ReleaseKey.cpp" >"$checkKey"
  [ -s "$checkKey" ] || { echo "release.sh: no built-in release key in src/update/ReleaseKey.cpp" >&2; exit 2; }
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBENCH_BENCHMARKS=OFF >/dev/null
# Everything the archive holds (CPack installs, it does not build).
cmake --build "$build" --parallel "${RELEASE_JOBS:-$(nproc)}" --target orvix-sat-probe satprobe receiver-simulator \
  assistance-caster release-sign man-pages
(cd "$build" && cpack -G ZIP >/dev/null)

files="$out/downloads/RIREV"
mkdir -p "$files"
# Signatures of the archive alone belong to earlier releases' layout and mean nothing now.
rm -f "$files/OrvixSatProbe.zip.sig"
cp "$build/OrvixSatProbe.zip" "$files/OrvixSatProbe.zip"
"$build/tools/release-sign" manifest "$secret" "$files/OrvixSatProbe.zip" "$version" "$files/satprob.txt" "$days"
echo "release $version in $files, checked with the key whose fingerprint is below:"
"$build/tools/release-sign" verify "$checkKey" "$files/satprob.txt" "$files/OrvixSatProbe.zip"

#!/usr/bin/env bash
# Checks the C++ of the project against the tools that keep its style:
#   scripts/lint.sh format   every file keeps .clang-format's layout (run by scripts/test.sh too)
#   scripts/lint.sh tidy     clang-tidy (.clang-tidy: naming and bug-finding checks) over the
#                            compile database of build/ (scripts/setup.sh makes it)
#   scripts/lint.sh          both
# `scripts/lint.sh fix` rewrites the files into the layout instead of checking it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
what=${1:-all}

sources() { git ls-files '*.cpp' '*.h' | grep -E '^(src|tests|tools|benchmarks|fuzz)/' | grep -v '^tests/data/'; }

case "$what" in
  fix) sources | xargs clang-format -i ;;
  format|all|tidy)
    if [ "$what" != tidy ]; then
      sources | xargs clang-format --dry-run --Werror
      echo "layout: every file keeps .clang-format"
    fi
    if [ "$what" != format ]; then
      [ -f build/compile_commands.json ] || "$root/scripts/setup.sh" "$root/build"
      run-clang-tidy -p build -j "$(nproc)" -quiet "^(?!.*autogen).*/(src|tests|tools|benchmarks)/.*\.cpp$"
    fi
    ;;
  *) echo "usage: scripts/lint.sh [format|tidy|fix]" >&2; exit 2 ;;
esac

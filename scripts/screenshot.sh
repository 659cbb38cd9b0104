#!/usr/bin/env bash
# Renders the main window under Xvfb into docs/main-window.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build"
xvfb-run -a -s "-screen 0 1280x1024x24" "$root/build/tools/screenshot_main_window" "$root/docs/main-window.png"
echo "saved $root/docs/main-window.png"

#!/usr/bin/env bash
# Sets the machine up, builds the calculator and runs it.
# On a machine without a display it runs it on a virtual display (Xvfb), saves a picture of the
# window to the file given as the first argument (default: tempolar.png) and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tq tq_screenshot

if [ -n "${DISPLAY:-}" ]; then
  exec build/bin/tq
fi

out=$(realpath -m "${1:-tempolar.png}")
export TQ_SHOT_OUT="$out"
xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash -c '
  set -euo pipefail
  # A settings folder of its own, so the user'"'"'s settings are not touched and no splash covers the window.
  export XDG_CONFIG_HOME=$(mktemp -d)
  printf "[TQ]\nSplashOn=1\n" > "$XDG_CONFIG_HOME/tq.ini"
  build/bin/tq & pid=$!
  win=$(timeout 20 xdotool search --sync --onlyvisible --name "^Tempolar" | head -n 1)
  sleep 0.5
  build/bin/tq_screenshot "$win" "$TQ_SHOT_OUT"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  rm -rf "$XDG_CONFIG_HOME"
'
echo "No display: the calculator ran on a virtual display; its window is in $out"

#!/usr/bin/env bash
# The program on a Wayland desktop: weston's headless compositor, Qt's Wayland platform, and a
# D-Bus session for the accessibility bus through which wayland_smoke.py drives it (Wayland lets
# no client send input to another).
#   usage: wayland_smoke.sh <tq>
set -euo pipefail
tq=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
export XDG_RUNTIME_DIR
XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
socket=tq-smoke
weston --backend=headless-backend.so --socket="$socket" --width=1280 --height=800 \
  --idle-time=0 --no-config >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
weston=$!
cleanup() {
  kill "$weston" 2>/dev/null || true
  wait "$weston" 2>/dev/null || true
  rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT
for _ in $(seq 1 100); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { cat "$XDG_RUNTIME_DIR/weston.log"; exit 1; }
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
unset DISPLAY
dbus-run-session -- /usr/bin/python3 "$here/wayland_smoke.py" "$tq"

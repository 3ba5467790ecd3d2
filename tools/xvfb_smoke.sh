#!/usr/bin/env bash
# The window build on a virtual X display (Xvfb) with a window manager (openbox: X windows
# go full screen through one): starts the game in a real window, clicks the title screen's
# Play button with real mouse events (xdotool) and saves what the window shows once the level
# map is up; then switches the window to full screen with F11 and clicks the bathroom's icon
# where it is drawn now. Fails unless the level map came up, its picture was written, the
# full-screen frame has the screen's size and the click opened the bathroom.
#
#   tools/xvfb_smoke.sh BUILD/glimmerwick OUT_DIR
#
# OUT_DIR gets level_map.png and full_screen.png (the window's frames), trace.txt and
# stderr.txt.
set -euo pipefail

if [ -z "${GW_XVFB_INSIDE:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" env GW_XVFB_INSIDE=1 "$0" "$@"
fi

command -v openbox >/dev/null || {
    echo "xvfb_smoke: openbox is missing (make deps installs it)" >&2
    exit 1
}
openbox >/dev/null 2>&1 &
wm_pid=$!
game=$(realpath "$1")
out=$2
rm -rf "$out"
mkdir -p "$out"
out=$(realpath "$out")

# The game reads its script from a pipe, so each step can wait for the window to catch up.
mkfifo "$out/commands"
"$game" --trace --script - --writable "$out/writable" --store "$out/store.json" \
    <"$out/commands" >"$out/trace.txt" 2>"$out/stderr.txt" &
game_pid=$!
exec 3>"$out/commands"
trap 'exec 3>&-; kill "$game_pid" "$wm_pid" 2>/dev/null || true' EXIT

send() { printf '%s\n' "$@" >&3; }
wait_for() {
    for _ in $(seq 1 600); do
        grep -q -- "$1" "$out/trace.txt" && return 0
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "xvfb_smoke: gave up waiting for \"$1\"" >&2
    cat "$out/stderr.txt" >&2
    return 1
}

send "wait 2" "echo title-screen-ready"
wait_for "echo title-screen-ready"
window=$(xdotool search --sync --name '^Glimmerwick$' | head -1)

# Play sits at design point (695, 367); the window is 1024 x 768 pixels with its origin at the
# top left, so that is pixel (695, 768 - 367).
xdotool mousemove --window "$window" 695 401
xdotool click 1

send "wait 2.5" "screenshot $out/level_map.png" "echo level-map-taken"
wait_for "echo level-map-taken"

# Full screen is the whole 1280 x 1024 screen; the bathroom's icon at design point (769, 458)
# is drawn at pixel (769 * 1280 / 1024, (768 - 458) * 1024 / 768) now. In the window of
# before, that pixel is far from every icon.
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key F11
send "wait 2" "screenshot $out/full_screen.png" "echo full-screen-taken"
wait_for "echo full-screen-taken"
xdotool mousemove 961 413
xdotool click 1
send "wait 2.5" "echo clicked-in-full-screen" "quit"
wait_for "echo clicked-in-full-screen"
exec 3>&-
trap - EXIT
wait "$game_pid"
kill "$wm_pid" 2>/dev/null || true

grep -q "scene Level_Screen" "$out/trace.txt" || {
    echo "xvfb_smoke: the click did not open the level map" >&2
    exit 1
}
# A PNG of the window's size: the signature, then width and height in the header.
[ "$(head -c 8 "$out/level_map.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]
[ "$(od -An -tu1 -j16 -N8 "$out/level_map.png" | tr -s ' ')" = " 0 0 4 0 0 0 3 0" ]
grep -q "scene Bath_Clean" "$out/trace.txt" || {
    echo "xvfb_smoke: the click in full screen did not open the bathroom" >&2
    exit 1
}
[ "$(od -An -tu1 -j16 -N8 "$out/full_screen.png" | tr -s ' ')" = " 0 0 5 0 0 0 4 0" ] || {
    echo "xvfb_smoke: the full-screen frame is not 1280 x 1024" >&2
    exit 1
}
echo "xvfb_smoke: the level map is in $out/level_map.png, full screen in $out/full_screen.png"

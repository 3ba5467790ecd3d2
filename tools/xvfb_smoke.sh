#!/usr/bin/env bash
# The window build on a virtual X display (Xvfb) under a small window manager (openbox), driven
# by real window events: clicks the title screen's Play button with the mouse (xdotool) and
# saves what the window shows once the level map is up; switches to full screen with F11 and
# clicks the bathroom's icon where it is drawn now, then back with F11 and Escape to the level
# map; minimises and restores the window
# (the game goes to the background and comes back: music-pause, music-resume); goes back to the
# title with Escape, asks to quit with Escape again and answers the exit prompt's message box
# with Return (Yes), which ends the run with status 0.
#
#   tools/xvfb_smoke.sh BUILD/glimmerwick OUT_DIR
#
# OUT_DIR gets level_map.png and full_screen.png (the window's frames), trace.txt, stderr.txt
# and wm.txt.
# GW_XVFB_TIMEOUT (seconds, default 300) bounds each wait: a loaded machine is slow, not wrong.
set -euo pipefail

source "$(dirname "$0")/xvfb_common.sh" "$@"

fail() {
    echo "xvfb_smoke: $*" >&2
    cat "$out/stderr.txt" >&2 2>/dev/null || true
    xwininfo -root -tree >"$out/windows.txt" 2>&1 || true
    exit 1
}

# Minimising needs a window manager: without one the X server has nothing to iconify into.
openbox --sm-disable >"$out/wm.txt" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
poll "the window manager" wm_ready

# The game reads its script from a pipe, so each step can wait for the window to catch up.
mkfifo "$out/commands"
"$game" --trace --script - --writable "$out/writable" --store "$out/store.json" \
    <"$out/commands" >"$out/trace.txt" 2>"$out/stderr.txt" &
game_pid=$!
exec 3>"$out/commands"
trap 'exec 3>&-; kill "$game_pid" "$wm_pid" 2>/dev/null || true' EXIT

send() { printf '%s\n' "$@" >&3; }
traced() {
    grep -q -- "$1" "$out/trace.txt" && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before \"$1\""
    return 1
}
wait_for() { poll "\"$1\"" traced "$1"; }

send "wait 2" "echo title-screen-ready"
wait_for "echo title-screen-ready"
window=$(xdotool search --sync --name '^Glimmerwick$' | head -1)

# Play sits at design point (695, 367); the window is 1024 x 768 pixels with its origin at the
# top left, so that is pixel (695, 768 - 367).
xdotool mousemove --window "$window" 695 401
xdotool click 1
send "wait 2.5" "screenshot $out/level_map.png" "echo level-map-taken"
wait_for "echo level-map-taken"
grep -q "scene Level_Screen" "$out/trace.txt" || fail "the click did not open the level map"

# Full screen is the whole 1280 x 1024 screen; the bathroom's icon at design point (769, 458)
# is drawn at pixel (769 * 1280 / 1024, (768 - 458) * 1024 / 768) now. In the window of
# before, that pixel is far from every icon.
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key F11
send "wait 2" "screenshot $out/full_screen.png" "echo full-screen-taken"
wait_for "echo full-screen-taken"
xdotool mousemove 961 413
xdotool click 1
send "wait 3.5" "echo clicked-in-full-screen"
wait_for "echo clicked-in-full-screen"
grep -q "scene Bath_Clean" "$out/trace.txt" || fail "the click in full screen did not open the bathroom"
[ "$(od -An -tu1 -j16 -N8 "$out/full_screen.png" | tr -s ' ')" = " 0 0 5 0 0 0 4 0" ] ||
    fail "the full-screen frame is not 1280 x 1024"
# Back to the window, and with Escape (the back key) from the bathroom to the level map.
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key F11
send "wait 1" "echo windowed-again"
wait_for "echo windowed-again"
xdotool windowactivate --sync "$window" key Escape
send "wait 3.5" "echo back-on-the-map"
wait_for "echo back-on-the-map"
[ "$(grep -c "scene Level_Screen" "$out/trace.txt")" -ge 2 ] || fail "Escape did not leave the bathroom"

# Minimised, the game is in the background (frames come slowly there, so the wait is short).
xdotool windowminimize --sync "$window"
send "wait 0.2" "echo minimised"
wait_for "echo minimised"
grep -q "music-pause" "$out/trace.txt" || fail "minimising did not pause the game"
xdotool windowactivate --sync "$window"
send "wait 0.5" "echo restored"
wait_for "echo restored"
grep -q "music-resume" "$out/trace.txt" || fail "restoring did not resume the game"

# Escape on the level map goes back to the title; there, once the back key answers (2 s), it
# asks the Java side's exit prompt: a message box, whose Yes (Return) ends the game.
xdotool windowactivate --sync "$window" key Escape
send "wait 3.5" "echo on-the-title"
wait_for "echo on-the-title"
[ "$(grep -c "scene Main_Screen" "$out/trace.txt")" -ge 2 ] || fail "Escape did not go back to the title"
xdotool windowactivate --sync "$window" key Escape
send "wait 0.5" "echo not-reached"
# The message box is a second window named "Glimmerwick" (xdotool's search does not list it).
prompt_window() {
    xwininfo -root -tree | awk '/"Glimmerwick"/ {print $1}' | grep -vx "$(printf '0x%x' "$window")" |
        head -1
}
# The frame that shows it waits for the answer, so its trace lines come after.
prompt_shown() {
    grep -q "exit prompt:" "$out/trace.txt" && fail "$(grep "exit prompt:" "$out/trace.txt")"
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before the exit prompt"
    [ -n "$(prompt_window)" ]
}
poll "the exit prompt" prompt_shown
xdotool windowactivate --sync "$(prompt_window)" 2>/dev/null || true
xdotool key --delay 100 Return

exec 3>&-
trap 'kill "$wm_pid" 2>/dev/null || true' EXIT
status=0
wait "$game_pid" || status=$?
[ "$status" = 0 ] || fail "the game ended with status $status after Yes"
grep -q 'java "popup1"' "$out/trace.txt" || fail "the exit prompt was not asked for"
grep -q "echo not-reached" "$out/trace.txt" && fail "Yes did not end the game"

# A PNG of the window's size: the signature, then width and height in the header.
[ "$(head -c 8 "$out/level_map.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]
[ "$(od -An -tu1 -j16 -N8 "$out/level_map.png" | tr -s ' ')" = " 0 0 4 0 0 0 3 0" ]
echo "xvfb_smoke: the level map is in $out/level_map.png, full screen in $out/full_screen.png; pause, resume and the exit prompt answered"

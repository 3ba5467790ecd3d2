#!/usr/bin/env bash
# The self-playing demo and scripts in a real window on a virtual X display (Xvfb):
#  - `--autoplay` in the window plays every row to the end, exits 0 and prints the same trace,
#    progress lines and table as the headless runner (`--speed` only shortens the wait);
#  - the player's first key while it plays takes the game over: the demo stops where it is,
#    the key does nothing else, the player's click plays on, and SIGTERM ends the run (143);
#  - a script without `quit` ends the window run with status 0 after its last line.
#
#   tools/xvfb_autoplay.sh BUILD/glimmerwick OUT_DIR
#
# GW_XVFB_TIMEOUT (seconds, default 300) bounds each wait, and three times that the whole demo
# in the window; GW_AUTOPLAY_SPEED (default 20) is the window's --speed for it.
set -euo pipefail

source "$(dirname "$0")/xvfb_common.sh" "$@"
speed=${GW_AUTOPLAY_SPEED:-20}
# No sound card here: SDL's silent driver, so that the window logs no missing device either.
export SDL_AUDIODRIVER=dummy

fail() {
    echo "xvfb_autoplay: $*" >&2
    exit 1
}

# 1. The whole demo, headless and in the window: the same output, line for line.
"$game" --headless --autoplay --trace >"$out/headless.txt" 2>"$out/headless-stderr.txt" ||
    fail "the headless demo did not complete (status $?)"
status=0
timeout $((timeout * 3)) "$game" --autoplay --trace --speed "$speed" --store "$out/store.json" \
    --writable "$out/writable" >"$out/window.txt" 2>"$out/window-stderr.txt" || status=$?
[ "$status" = 0 ] || fail "the demo in the window ended with status $status"
grep -q "of 7 levels completed" "$out/window.txt" || fail "the window printed no table"
diff "$out/headless.txt" "$out/window.txt" >"$out/autoplay.diff" ||
    fail "the window's demo differs from the headless one: $out/autoplay.diff"

# 2. A key while the demo plays hands the game over; a click then plays.
"$game" --autoplay --trace --store "$out/store2.json" --writable "$out/writable" \
    >"$out/handover.txt" 2>"$out/handover-stderr.txt" &
game_pid=$!
trap 'kill "$game_pid" 2>/dev/null || true' EXIT
traced() {
    grep -q -- "$1" "$2" && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before \"$1\""
    return 1
}
poll "the level map" traced "scene Level_Screen" "$out/handover.txt"
window=$(xdotool search --sync --name '^Glimmerwick$' | head -1)
# Escape: were it passed on, its release would be the back key and leave the map.
xdotool windowfocus --sync "$window"
xdotool key Escape
poll "the hand-over" traced "the player takes over" "$out/handover.txt"
sleep 2
taken=$(grep -n "the player takes over" "$out/handover.txt" | cut -d: -f1)
tail -n +"$taken" "$out/handover.txt" | grep -q "scene " &&
    fail "the demo or the key moved on to another scene after the hand-over"
# Taken over on the map (the usual case: the key came before the demo's first tap), the
# player's click on the bedroom's icon at design point (256, 459), pixel (256, 768 - 459),
# opens it.
if [ "$(grep "scene " "$out/handover.txt" | tail -1 | cut -d' ' -f3)" = Level_Screen ]; then
    xdotool mousemove --window "$window" 256 309 click 1
    poll "the player's click" traced "scene Bedroom_Clean" "$out/handover.txt"
fi
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
trap - EXIT
[ "$status" = 143 ] || fail "SIGTERM after the hand-over ended with status $status, not 143"
grep -q "levels completed" "$out/handover.txt" && fail "the demo went on after the hand-over"

# 3. A window script without `quit` ends after its last line, status 0.
printf 'wait 1.5\necho last line\n' >"$out/script.txt"
status=0
timeout "$timeout" "$game" --trace --script "$out/script.txt" --store "$out/store3.json" \
    --writable "$out/writable" >"$out/script-trace.txt" 2>"$out/script-stderr.txt" || status=$?
[ "$status" = 0 ] || fail "the script's window ended with status $status"
grep -q "1.500 echo last line" "$out/script-trace.txt" || fail "the script did not run in the window"

echo "xvfb_autoplay: the window's demo matches headless ($(grep -c . "$out/window.txt") lines);" \
    "the hand-over and a finished script end as they should"

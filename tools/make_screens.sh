#!/usr/bin/env bash
# Pictures of the game's screens for the README, drawn headless with the software renderer
# (no display needed). Each picture comes from a fresh run that taps its way there.
#
#   tools/make_screens.sh BUILD/glimmerwick [OUT_DIR]     (OUT_DIR defaults to docs/screens)
set -euo pipefail

game=$(realpath "$1")
out=${2:-docs/screens}
mkdir -p "$out"
out=$(realpath "$out")

# Runs the script lines headless and saves the frame they end on as NAME.png.
shot() {
    local name=$1
    shift
    printf '%s\n' "$@" "screenshot $out/$name.png" | "$game" --headless --script - >/dev/null 2>&1
    echo "make_screens: $out/$name.png"
}

# Design points (origin bottom left): Play on the title screen and the in-level panel's
# settings button. The levels and their map icons come from the game's level table.
title=("wait 2.5")
level_map=("${title[@]}" "tap 695 367" "wait 2.5")
shot title "${title[@]}"
shot level_map "${level_map[@]}"
declare -A icon
while read -r _ _ place _ x y state; do
    [ "$state" = built ] || continue
    icon[$place]="tap $x $y"
    shot "$place" "${level_map[@]}" "tap $x $y" "wait 3"
done < <("$game" --levels)
shot panel_open "${level_map[@]}" "${icon[bathroom]}" "wait 3" "tap 60 710" "wait 1.5"

# The dining hall in its tool stage: every object dragged into its own container (tag 20 the
# bin, 10 the basket), positions read off the scene's node dump, the top object (highest
# z-order) first; then the spray picked up and held over the table.
if [ -n "${icon[dining]:-}" ]; then
    dining=("${level_map[@]}" "${icon[dining]}" "wait 3")
    mapfile -t clear_table < <(printf '%s\n' "${dining[@]}" dump |
        "$game" --headless --script - 2>/dev/null | awk '
        / sprite "/ {
            name = $5; x = y = z = tag = ""
            for (i = 6; i <= NF; i++) {
                split($i, kv, "=")
                if (kv[1] == "x") x = kv[2]; if (kv[1] == "y") y = kv[2]
                if (kv[1] == "z") z = kv[2]; if (kv[1] == "tag") tag = kv[2]
            }
            if (name == "\"KC_bin.png\"") { cx[20] = x; cy[20] = y }
            if (name == "\"DH_Basket.png\"") { cx[10] = x; cy[10] = y }
            if (tag == 10 || tag == 20) { n++; oz[n] = z; ox[n] = x; oy[n] = y; ot[n] = tag }
        }
        END {
            for (k = 24; k >= 0; k--)
                for (i = 1; i <= n; i++)
                    if (oz[i] == k)
                        printf "drag %s %s %s %s 8\nwait 0.3\n", ox[i], oy[i], cx[ot[i]], cy[ot[i]] - 30
        }')
    tool_stage=("${dining[@]}" "${clear_table[@]}" "wait 3")
    shot dining_tools "${tool_stage[@]}" "down 960 646" "move 600 140" "move 602 140" "wait 0.4"
fi

# A finished level: the self-playing demo takes a picture of each level it completes when
# there is no display (SDL's dummy video driver stands for none here).
demo=$(mktemp -d)
SDL_VIDEODRIVER=dummy "$game" --writable "$demo" >/dev/null 2>&1 || true
if [ -f "$demo/screens/level-2.png" ]; then
    cp "$demo/screens/level-2.png" "$out/bathroom_done.png"
    echo "make_screens: $out/bathroom_done.png"
fi
rm -rf "$demo"

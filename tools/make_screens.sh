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
# The name overlay over the bedroom: which file each picture on screen is.
shot labels_bedroom "${level_map[@]}" "${icon[bedroom]}" "wait 3" "labels on"

# The machine during unloading, once the dish-washing place is built: through the chooser
# (icon 5, then the machine picture), all eight items dragged into the machine, the door closed
# and opened after the wash, four items back in the basket and a fifth in the hand.
if [ -n "${icon[dishes]:-}" ]; then
    machine=("${level_map[@]}" "${icon[dishes]}" "wait 2" "tap 265 501" "wait 2.5")
    for from in "308 94" "236 130" "164 50" "61 107" "140 106" "155 93" "197 155" "243 66"; do
        machine+=("drag $from 730 282 8" "wait 0.3")
    done
    machine+=("tap 650 308" "wait 3" "tap 650 308" "wait 0.5")
    for from in "726 380" "824 372" "730 242" "785 236"; do
        machine+=("drag $from 193 138 8" "wait 0.3")
    done
    shot machine_unloading "${machine[@]}" "down 851 330" "move 560 260" "wait 0.2"
fi

# Washing by hand, half-way through scrubbing the first plate: the plate to the washing spot,
# the soap poured, then the sponge swept over the left of the plate, bubbles rising under it.
scrub=()
for i in $(seq 0 24); do scrub+=("move $((410 + i * 2)) $((300 + (i % 2) * 60))" "wait 0.02"); done
shot hand_washing "${level_map[@]}" "${icon[dishes]}" "wait 2.5" "tap 778 233" "wait 3" \
    "down 92 518" "move 300 420" "move 495 341" "up 495 341" "wait 0.5" \
    "down 959 631" "move 700 450" "move 495 400" "up 495 400" "wait 1.8" \
    "down 802 712" "move 600 500" "${scrub[@]}"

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
SDL_VIDEODRIVER=dummy "$game" --writable "$demo" --store "$demo/store.json" >/dev/null 2>&1 || true
if [ -f "$demo/screens/level-2.png" ]; then
    cp "$demo/screens/level-2.png" "$out/bathroom_done.png"
    echo "make_screens: $out/bathroom_done.png"
fi
# The aquarium's picture comes as the demo has decorated it (a new lid, sand, a sea animal).
if [ -f "$demo/screens/level-1.png" ]; then
    cp "$demo/screens/level-1.png" "$out/aquarium_decorated.png"
    echo "make_screens: $out/aquarium_decorated.png"
fi
rm -rf "$demo"

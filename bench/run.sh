#!/usr/bin/env bash
# Every performance figure of the project, in one run (`make bench` calls it on the release
# build): the engine's frame, every screen idle and dragging, the self-playing demo's speed,
# the renderer beside SDL's own sprite test program, and start-up to the first frame.
#
#   bench/run.sh [BUILD_DIR]          (BUILD_DIR defaults to build/release)
#   GW_BENCH_SECONDS=5                seconds per sprite run (the reference reports every 5 s)
set -uo pipefail

build=$(realpath "${1:-build/release}")
seconds=${GW_BENCH_SECONDS:-5}
reference=/usr/libexec/installed-tests/SDL2  # Debian's libsdl2-tests
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null' EXIT

median() { sort -n | awk '{v[NR]=$1} END {print (NR ? v[int((NR+1)/2)] : "n/a")}'; }

# The machine may be busy: each benchmark runs 5 times and its median counts.
echo "== Frames of the engine and of every screen (allocations counted per frame; medians of 5)"
"$build/bench/glimmerwick_bench" --benchmark_counters_tabular=true --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_out="$tmp/bench.json" \
    --benchmark_out_format=json 2>/dev/null | grep -v '_\(mean\|stddev\|cv\) '
echo

echo "== The aquarium's sixteen skeletons and the real sample skeletons (pose, vertices, box; drawing)"
"$build/bench/skeleton_bench" --benchmark_counters_tabular=true 2>/dev/null
echo

echo "== Renderer beside SDL's testsprite2: 640x480, its icon.bmp, software renderer, dummy video"
ratios=()
for n in 100 1000; do
    ours=$(SDL_VIDEODRIVER=dummy "$build/bench/glimmerwick_sprites" "$n" "$seconds" \
        "$reference/icon.bmp" 2>/dev/null | awk '{print $3}')
    theirs=$(cd "$reference" && SDL_VIDEODRIVER=dummy timeout -s INT $((seconds + 1)) \
        ./testsprite2 --renderer software "$n" 2>&1 | awk '/frames per second/ {v=$2} END {print v}')
    ratio=$(awk -v a="${ours:-0}" -v b="${theirs:-0}" 'BEGIN {print (b > 0 ? sprintf("%.2f", a / b) : "n/a")}')
    ratios+=("$ratio")
    printf '%5d sprites: ours %9s fps   testsprite2 %9s fps   ratio %s\n' "$n" "${ours:-n/a}" \
        "${theirs:-n/a}" "$ratio"
done
echo

echo "== Start-up to the first frame (median of 5 runs)"
first_frame() {
    local start end
    start=$(date +%s%N)
    end=$("$build/bench/glimmerwick_first_frame" "$@" 2>/dev/null | awk '/first frame at/ {print $4}')
    [ -n "$end" ] && echo $(((end - start) / 1000000))
}
headless=$(for i in 1 2 3 4 5; do first_frame --headless; done | median)
echo "headless:         $headless ms"
window=n/a
if command -v Xvfb >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$tmp/display")"
    first_frame >/dev/null  # the first run warms the file cache
    window=$(for i in 1 2 3 4 5; do first_frame; done | median)
fi
echo "window (Xvfb):    $window ms"
echo

# The goal figures, read from the benchmark's JSON report (one "key": value per line).
awk -v r100="${ratios[0]}" -v r1000="${ratios[1]}" -v window="$window" '
    function value() { v = $2; gsub(/[",]/, "", v); return v + 0 }
    /"name":/ { name = $2; gsub(/[",]/, "", name); if (name !~ /_median$/) name = "" }
    name == "" { next }
    /"real_time":/ { if (name ~ /^BM_SceneFrame\/.*\/idle/ && value() > idle) idle = value() }
    # Particle samples in milliseconds: /SAMPLE/0 with the machine'"'"'s drawing threads, /SAMPLE/2
    # with two; sample 7 is the explosion.
    /"real_time":/ && name ~ /^BM_ParticleSampleFrame\// {
        split(name, part, "/"); sample = part[2]; threads = part[3] + 0
        if (threads == 0 && value() > slowest) slowest = value()
        if (threads == 2 && value() > slowestTwo) slowestTwo = value()
        if (sample == 7 && threads == 0) explosion = value()
        if (sample == 7 && threads == 2) explosionTwo = value()
    }
    /"allocs\/frame":/ { if (name !~ /^BM_DrawnFrame/ && value() > allocs) allocs = value() }
    /"ns\/action":/ { action = value() * 1e9 }
    /"sim\/wall":/ { ratio = value() }
    END {
        print "== Goals"
        printf "scripted headless frame, slowest idle screen: %.2f us\n", idle
        printf "heap allocations per steady frame, most:      %g (simulation; drawn frames above)\n", allocs
        printf "cost per active action, 500 sprites:          %.1f ns\n", action
        printf "renderer / testsprite2, 100 and 1000 sprites: %s and %s\n", r100, r1000
        printf "window start-up to first frame (Xvfb):        %s ms\n", window
        printf "autoplay, simulated / wall time:              %.0fx\n", ratio
        printf "particle sample frame, slowest (goal 8 ms):   %.2f ms (%.2f ms on two threads)\n", slowest, slowestTwo
        printf "explosion sample frame (goal 16.7 ms):        %.2f ms (%.2f ms on two threads)\n", explosion, explosionTwo
    }' "$tmp/bench.json"

#!/usr/bin/env bash
# Every performance figure of the project, in one run (`make bench` calls it on the release
# build): the engine's frame, every screen idle, dragging and drawn in full at three window
# sizes beside one cached frame copy, the particle samples, the skeletons, the self-playing
# demo's speed, the renderer beside SDL's own sprite test program, start-up to the first
# frame and the idle window's processor time. The raw results go to BUILD_DIR/bench/results/
# and bench/write_table.py writes the README's table from them.
#
#   bench/run.sh [BUILD_DIR]          (BUILD_DIR defaults to build/release)
#   GW_BENCH_SECONDS=1                seconds per sprite run
#   GW_BENCH_REPETITIONS=5            runs of every figure (the median counts)
#   GW_BENCH_FILTER=regex             only these frame benchmarks (a quick look; no README)
set -uo pipefail

here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-build/release}")
seconds=${GW_BENCH_SECONDS:-1}
repetitions=${GW_BENCH_REPETITIONS:-5}
filter=${GW_BENCH_FILTER:-}
reference=/usr/libexec/installed-tests/SDL2  # Debian's libsdl2-tests
results=$build/bench/results
rm -rf "$results"
mkdir -p "$results"
tmp=$(mktemp -d)
xvfb=""
trap 'rm -rf "$tmp"; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null' EXIT

median() { sort -n | awk '{v[NR]=$1} END {print (NR ? v[int((NR+1)/2)] : "n/a")}'; }

{
    echo "date $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "processor $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)"
    echo "threads $(nproc)"
    echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "repetitions $repetitions"
    echo "sprite_seconds $seconds"
} >"$results/machine.txt"

# A virtual X display for the window figures; none when Xvfb is missing.
display=""
if command -v Xvfb >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
    [ -s "$tmp/display" ] && display=":$(cat "$tmp/display")"
fi

# The machine may be busy: each benchmark runs several times and its median counts.
echo "== Frames of the engine and of every screen (allocations counted per frame; medians of $repetitions)"
bench_filter=()
[ -n "$filter" ] && bench_filter=(--benchmark_filter="$filter")
"$build/bench/glimmerwick_bench" --benchmark_counters_tabular=true \
    --benchmark_repetitions="$repetitions" --benchmark_min_time=0.2 \
    --benchmark_report_aggregates_only=true --benchmark_out="$results/bench.json" \
    --benchmark_out_format=json "${bench_filter[@]}" 2>/dev/null |
    grep -v '_\(mean\|stddev\|cv\) \|native library started\|tempScreenSize'
echo
[ -n "$filter" ] && exit 0

echo "== The aquarium's sixteen skeletons and the real sample skeletons (pose, vertices, box; drawing)"
"$build/bench/skeleton_bench" --benchmark_counters_tabular=true \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/skeleton.json" --benchmark_out_format=json 2>/dev/null |
    grep -v '_\(mean\|stddev\|cv\) '
echo

# Both programs draw the same icon.bmp the same way: blended with the colour of its top left
# texel keyed out (testsprite2's default), or copied whole (its --blend none); SDL's software
# renderer, one drawing thread, 640 x 480, every frame shown through the X server's shared
# memory (no GL-backed window surface): SDL's window surface for testsprite2, the game's own
# shared pictures for ours. Each pair runs back to back, so a change in the
# machine's load hits both. testsprite2 reports its frame rate every 5 s, so each of its runs
# lasts until its first report. The dummy driver's rows and Xvfb's run one after the other:
# side by side, each program's memory traffic slowed the other stream's by as much as a third.
echo "== Renderer beside SDL's testsprite2: same work, 640x480, software renderer, one thread"
ours() { # DRIVER N MODE
    env SDL_VIDEODRIVER="$1" DISPLAY="$display" SDL_FRAMEBUFFER_ACCELERATION=0 \
        "$build/bench/glimmerwick_sprites" "$2" \
        "$seconds" "$reference/icon.bmp" "$3" 2>/dev/null | awk '{print $3}'
}
theirs() { # DRIVER N MODE
    local out="$tmp/theirs_$1" pid
    (cd "$reference" && exec env SDL_VIDEODRIVER="$1" DISPLAY="$display" \
        SDL_FRAMEBUFFER_ACCELERATION=0 ./testsprite2 \
        --renderer software --blend "$3" "$2") >"$out" 2>&1 &
    pid=$!
    for _ in $(seq 200); do
        grep -q 'frames per second' "$out" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    awk '/frames per second/ {print $2; exit}' "$out"
}
sprite_rows() { # DRIVER: "DRIVER MODE N OURS THEIRS" per run
    for mode in blend none; do
        for n in 100 1000 10000 100000; do
            for _ in $(seq "$repetitions"); do
                a=$(ours "$1" "$n" "$mode")
                b=$(theirs "$1" "$n" "$mode")
                echo "$1 $mode $n ${a:-0} ${b:-0}"
            done
        done
    done
}
sprite_rows dummy >"$tmp/sprites_dummy"
[ -n "$display" ] && sprite_rows x11 >"$tmp/sprites_x11"
cat "$tmp"/sprites_* >"$results/sprites.txt"
printf '%-6s %-6s %7s  %12s %12s %7s\n' driver blend sprites "ours fps" "theirs fps" ratio
awk '{k = $1 " " $2 " " $3; if (!(k in n)) order[++keys] = k; n[k]++; a[k, n[k]] = $4; b[k, n[k]] = $5}
    function med(v, k, m,    i, j, t, s) {
        for (i = 1; i <= m; i++) s[i] = v[k, i]
        for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (s[j] < s[i]) { t = s[i]; s[i] = s[j]; s[j] = t }
        return s[int((m + 1) / 2)]
    }
    END {
        for (i = 1; i <= keys; i++) {
            k = order[i]; split(k, f, " "); x = med(a, k, n[k]); y = med(b, k, n[k])
            printf "%-6s %-6s %7d  %12s %12s %7s\n", f[1], f[2], f[3], x, y, (y > 0 ? sprintf("%.2f", x / y) : "n/a")
        }
    }' "$results/sprites.txt"
echo

echo "== Start-up to the first frame (medians of $repetitions runs)"
first_frame() {
    local start end
    start=$(date +%s%N)
    end=$("$build/bench/glimmerwick_first_frame" "$@" 2>/dev/null | awk '/first frame at/ {print $4}')
    [ -n "$end" ] && echo $(((end - start) / 1000000))
}
for _ in $(seq "$repetitions"); do first_frame --headless; done >"$results/startup_headless.txt"
echo "headless:         $(median <"$results/startup_headless.txt") ms"
if [ -n "$display" ]; then
    export DISPLAY=$display
    first_frame >/dev/null # the first run warms the file cache
    for _ in $(seq "$repetitions"); do first_frame; done >"$results/startup_window.txt"
    echo "window (Xvfb):    $(median <"$results/startup_window.txt") ms"
fi
echo

# The window on the title screen, left alone: its processor time (all its threads) over a few
# seconds once the rays turn, as a share of one core.
echo "== Idle window on the title screen under Xvfb: processor time, share of one core"
if [ -n "$display" ]; then
    ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
    hz=$(getconf CLK_TCK)
    for _ in $(seq "$repetitions"); do
        DISPLAY=$display "$build/glimmerwick" --writable "$tmp/writable" --store "$tmp/store.json" \
            >/dev/null 2>&1 &
        game=$!
        sleep 4 # the title's rays start turning after 3 s
        before=$(ticks "$game")
        start=$(date +%s%N)
        sleep 4
        after=$(ticks "$game")
        end=$(date +%s%N)
        kill "$game" 2>/dev/null
        wait "$game" 2>/dev/null
        awk -v t=$((after - before)) -v hz="$hz" -v ns=$((end - start)) \
            'BEGIN {printf "%.1f\n", 100 * t / hz / (ns / 1e9)}'
    done >"$results/idle_cpu.txt"
    echo "title, left alone: $(median <"$results/idle_cpu.txt")% of a core"
fi
echo

python3 "$here/write_table.py" "$results" "$here/../README.md"

#!/usr/bin/env bash
# Runs every playthrough of tests/scripts RUNS times in each given build (and, with --window,
# once more in the first build's window under Xvfb) with the same seed, and says whether all
# traces are byte-identical.
#
#   tools/determinism.sh [--window] BUILD_DIR... (such as build/asan build/release)
set -uo pipefail

window=0
if [ "${1:-}" = --window ]; then window=1; shift; fi
runs=${RUNS:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "traces in $out" || trap 'rm -rf "$out"' EXIT

status=0
printf '%-16s %6s %8s  %s\n' playthrough builds runs identical
for script in "$root"/tests/scripts/*.txt; do
    name=$(basename "$script" .txt)
    n=0
    for build in "$@"; do
        for i in $(seq 1 "$runs"); do
            "$build/glimmerwick" --headless --seed 1 --trace --script "$script" \
                >"$out/$name.$n.trace" 2>/dev/null
            n=$((n + 1))
        done
    done
    if [ "$window" = 1 ]; then
        # The same script in a real window: fixed 1/60 s frames as well, drawn and shown.
        rm -f "$out/pid" "$out/store.json"
        ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1280x1024x24" sh -c \
            'echo $$ >"$0/pid"; exec "$1" --seed 1 --trace --store "$0/store.json" \
                --writable "$0/window" --script "$2"' "$out" "$1/glimmerwick" "$script" \
            </dev/null >"$out/$name.window.trace" 2>/dev/null &
        runner=$!
        for _ in $(seq 1 100); do [ -s "$out/pid" ] && break; sleep 0.1; done
        pid=$(cat "$out/pid")
        # The window stays open after its script; the script's last line is the end of its trace.
        last=$(tail -n 1 "$out/$name.0.trace")
        for _ in $(seq 1 600); do
            grep -qxF -- "$last" "$out/$name.window.trace" && break
            sleep 0.5
        done
        sleep 0.5
        kill -TERM "$pid" 2>/dev/null
        wait "$runner" 2>/dev/null
        # Only what the script caused: the window may run on a few frames after it. A machine
        # without a sound card says so once; that line is the machine's, not the game's.
        grep -v '^0.000 log "sound: cannot open the audio device' "$out/$name.window.trace" |
            head -n "$(wc -l <"$out/$name.0.trace")" >"$out/$name.w.trace"
        rm "$out/$name.window.trace"
        n=$((n + 1))
    fi
    same=yes
    for f in "$out/$name".*.trace; do
        cmp -s "$out/$name.0.trace" "$f" || { same="NO ($(basename "$f") differs)"; status=1; }
    done
    printf '%-16s %6s %8s  %s\n' "$name" "$# $([ $window = 1 ] && echo +window)" "$n" "$same"
done
exit $status

#!/usr/bin/env bash
# Runs every libFuzzer target of the fuzz build side by side for FUZZ_SECONDS and prints a
# table of executions (summed over a target's workers) and findings. Worker processes are
# shared out by the table below (for FUZZ_JOBS processors, default the machine's), so that the
# slow targets get the most; every target gets at least one. The workers of a target are
# libFuzzer's -jobs: each a whole fuzzer, sharing the target's corpus folder.
#
# Seeds come from tests/fuzz/corpus/TARGET, tests/fuzz/regressions/TARGET and, for the particle
# and skeleton targets, the shared sample exports (linked, whole: no seed is cut); what the
# fuzzer adds goes to BUILD/corpus/TARGET, what it finds to BUILD/findings/TARGET, each
# worker's log to BUILD/fuzz_logs/TARGET/fuzz-N.log. A finding becomes a regression input:
# copy it into tests/fuzz/regressions/TARGET, where `make test` runs it. Leaks inside SDL and
# the system libraries under it are not the project's (tests/sdl/lsan.supp); any other leak is
# a finding.
#
#   tools/run_fuzz.sh BUILD_DIR [TARGET...]
set -uo pipefail

build=$(cd "$1" && pwd)
shift
seconds=${FUZZ_SECONDS:-2400}
jobs=${FUZZ_JOBS:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(script store plist manifest png_header skeleton_json atlas sound)
    for drawing in skeleton_draw atlas_draw particle_draw; do
        [ -x "$build/tests/fuzz/fuzz_$drawing" ] && targets+=("$drawing")
    done
fi
export LSAN_OPTIONS="suppressions=$root/tests/sdl/lsan.supp:print_suppressions=0"

# Each target's workers on 15 processors, about the worker-seconds it needs for its figure
# (10 M executions for a reader, 1 M for a drawing target and the script) at the rate one
# worker runs it on this machine; FUZZ_JOBS scales them, at least one each.
workers_at_15() {
    case $1 in
        skeleton_json) echo 9 ;;
        manifest) echo 4 ;;
        store) echo 2 ;;
        *) echo 1 ;;
    esac
}
workers_of() {
    local n=$(((jobs * $(workers_at_15 "$1") + 7) / 15))
    echo $((n < 1 ? 1 : n))
}

# The two fastest readers pass their figure in a few minutes: they stop at a sixth of the
# time and leave their processors to the others.
seconds_of() {
    case $1 in
        png_header | sound) echo $((seconds / 6 > 1 ? seconds / 6 : 1)) ;;
        *) echo "$seconds" ;;
    esac
}

# The shared exports each target starts from: folder and file extension.
samples_of() {
    case $1 in
        plist | particle_draw) echo "particle-samples .plist" ;;
        skeleton_json | skeleton_draw) echo "skeleton-samples .json" ;;
        atlas | atlas_draw) echo "skeleton-samples .atlas" ;;
    esac
}

fuzz_one() {
    local target=$1 workers=$2 seconds=$3
    local fuzzer="$build/tests/fuzz/fuzz_$target"
    local corpus="$build/corpus/$target"
    local findings="$build/findings/$target"
    local logs="$build/fuzz_logs/$target"
    rm -rf "$logs"
    mkdir -p "$corpus" "$findings" "$logs"
    local seeds=()
    for dir in "$root/tests/fuzz/corpus/$target" "$root/tests/fuzz/regressions/$target"; do
        [ -d "$dir" ] && seeds+=("$dir")
    done
    local shared
    read -r -a shared <<<"$(samples_of "$target")"
    if [ ${#shared[@]} -eq 2 ] && [ -d "$root/../shared/${shared[0]}" ]; then
        local linked="$build/seeds/$target"
        rm -rf "$linked" && mkdir -p "$linked"
        find "$root/../shared/${shared[0]}" -name "*${shared[1]}" -type f |
            while read -r file; do ln -sf "$file" "$linked/$(basename "$(dirname "$file")")-$(basename "$file")"; done
        seeds+=("$linked")
    fi
    # The largest real export is 61 KB: inputs may grow to that and beyond. libFuzzer writes
    # each worker's log as fuzz-N.log in the folder it runs in.
    (cd "$logs" && "$fuzzer" "$corpus" "${seeds[@]}" -jobs="$workers" -workers="$workers" \
        -max_total_time="$seconds" -timeout=10 -max_len=131072 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" >"$logs/parent.log" 2>&1)
}

for target in "${targets[@]}"; do
    fuzz_one "$target" "$(workers_of "$target")" "$(seconds_of "$target")" &
done
wait

printf '%-14s %7s %8s %14s %10s %9s  %s\n' target workers seconds executions "per sec" findings result
status=0
for target in "${targets[@]}"; do
    logs="$build/fuzz_logs/$target"
    findings="$build/findings/$target"
    workers=0 runs=0 done=0 unchecked=0
    for log in "$logs"/fuzz-*.log; do
        [ -f "$log" ] || continue
        workers=$((workers + 1))
        n=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
        runs=$((runs + ${n:-0}))
        grep -q 'Done [0-9]* runs' "$log" && done=$((done + 1))
        # libFuzzer stops looking for leaks when a target keeps memory between inputs.
        grep -q 'disabled leak detection' "$log" && unchecked=$((unchecked + 1))
    done
    found=$(find "$findings" -type f | wc -l)
    result=ok
    if [ "$found" -gt 0 ] || [ "$done" -ne "$workers" ] || [ "$workers" -eq 0 ]; then
        result="FOUND (see $logs, $findings)"
        status=1
    elif [ "$unchecked" -gt 0 ]; then
        result="LEAK CHECKS OFF in $unchecked worker(s) (see $logs)"
        status=1
    fi
    took=$(seconds_of "$target")
    printf '%-14s %7s %8s %14s %10s %9s  %s\n' "$target" "$workers" "$took" "$runs" \
        "$((runs / took))" "$found" "$result"
done
exit $status

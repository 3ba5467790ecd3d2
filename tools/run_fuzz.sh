#!/usr/bin/env bash
# Runs every libFuzzer target of the fuzz build for FUZZ_SECONDS each and prints a table of
# executions and findings. Seeds come from tests/fuzz/corpus/TARGET, tests/fuzz/regressions/
# TARGET and, for the particle and skeleton targets, the shared sample exports (linked, whole:
# no seed is cut); what the fuzzer adds goes to BUILD/corpus/TARGET, what it finds to
# BUILD/findings/TARGET. A finding becomes a regression input: copy it into
# tests/fuzz/regressions/TARGET, where `make test` runs it. The targets run side by side, one
# process each. Leaks inside SDL and the system libraries under it are not the project's
# (tests/sdl/lsan.supp); any other leak is a finding.
#
#   tools/run_fuzz.sh BUILD_DIR [TARGET...]
set -uo pipefail

build=$1
shift
seconds=${FUZZ_SECONDS:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(script store plist manifest png_header skeleton_json atlas sound)
    for drawing in skeleton_draw atlas_draw particle_draw; do
        [ -x "$build/tests/fuzz/fuzz_$drawing" ] && targets+=("$drawing")
    done
fi
export LSAN_OPTIONS="suppressions=$root/tests/sdl/lsan.supp:print_suppressions=0"

# The shared exports each target starts from: folder and file extension.
samples_of() {
    case $1 in
        plist | particle_draw) echo "particle-samples .plist" ;;
        skeleton_json | skeleton_draw) echo "skeleton-samples .json" ;;
        atlas | atlas_draw) echo "skeleton-samples .atlas" ;;
    esac
}

fuzz_one() {
    local target=$1
    local fuzzer="$build/tests/fuzz/fuzz_$target"
    local corpus="$build/corpus/$target"
    local findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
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
    # The largest real export is 61 KB: inputs may grow to that and beyond.
    "$fuzzer" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 -max_len=131072 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
        >"$build/fuzz_$target.log" 2>&1
}

for target in "${targets[@]}"; do
    fuzz_one "$target" &
done
wait

printf '%-14s %8s %14s %10s %10s  %s\n' target seconds executions "per sec" findings result
status=0
for target in "${targets[@]}"; do
    log="$build/fuzz_$target.log"
    findings="$build/findings/$target"
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    found=$(find "$findings" -type f | wc -l)
    result=ok
    if [ "$found" -gt 0 ] || ! grep -q 'Done [0-9]* runs' "$log"; then
        result="FOUND (see $log, $findings)"
        status=1
    fi
    printf '%-14s %8s %14s %10s %10s  %s\n' "$target" "$seconds" "${runs:-?}" "${rate:-?}" "$found" "$result"
done
exit $status

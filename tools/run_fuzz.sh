#!/usr/bin/env bash
# Runs every libFuzzer target of the fuzz build for FUZZ_SECONDS each and prints a table of
# executions and findings. Seeds come from tests/fuzz/corpus/TARGET (and, for the particle
# plist, the shared sample exports); what the fuzzer adds goes to BUILD/corpus/TARGET, what it
# finds to BUILD/findings/TARGET. The particle plist and skeleton targets also start from the
# shared sample exports. A finding becomes a regression input: copy it into
# tests/fuzz/regressions/TARGET, where `make test` runs it. The targets run side by side, one
# process each.
#
#   tools/run_fuzz.sh BUILD_DIR [TARGET...]
set -uo pipefail

build=$1
shift
seconds=${FUZZ_SECONDS:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(script store plist manifest png_header skeleton_json atlas sound)

fuzz_one() {
    local target=$1
    local fuzzer="$build/tests/fuzz/fuzz_$target"
    local corpus="$build/corpus/$target"
    local findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    local seeds=("$root/tests/fuzz/corpus/$target")
    if [ "$target" = plist ] && [ -d "$root/../shared/particle-samples" ]; then
        seeds+=("$root/../shared/particle-samples")
    fi
    if [[ "$target" = skeleton_json || "$target" = atlas ]] && [ -d "$root/../shared/skeleton-samples" ]; then
        seeds+=("$root/../shared/skeleton-samples")
    fi
    "$fuzzer" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 -max_len=8192 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
        >"$build/fuzz_$target.log" 2>&1
}

for target in "${targets[@]}"; do
    fuzz_one "$target" &
done
wait

printf '%-12s %8s %14s %10s  %s\n' target seconds executions findings result
status=0
for target in "${targets[@]}"; do
    log="$build/fuzz_$target.log"
    findings="$build/findings/$target"
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    found=$(find "$findings" -type f | wc -l)
    result=ok
    if [ "$found" -gt 0 ] || ! grep -q 'Done [0-9]* runs' "$log"; then
        result="FOUND (see $log, $findings)"
        status=1
    fi
    printf '%-12s %8s %14s %10s  %s\n' "$target" "$seconds" "${runs:-?}" "$found" "$result"
done
exit $status

#!/usr/bin/env bash
# The monkey over every scene at full length: GW_MONKEY_SEEDS seeds x GW_MONKEY_EVENTS events
# per scene, one test process per scene side by side (JOBS at a time), then one table:
# seeds, events, longest input-off time and whether the demo completed the level afterwards.
#
#   GW_MONKEY_SEEDS=20 GW_MONKEY_EVENTS=10000 tools/soak.sh BUILD/tests/game_tests [JOBS]
set -uo pipefail

tests=$1
jobs=${2:-4}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

scenes=$("$tests" --gtest_list_tests --gtest_filter='EveryScene/SceneMonkeyTest.*' |
    sed -n "s/^  [A-Za-z]*\/\([A-Za-z_]*\)_seed[0-9]*.*/\1/p" | sort -u)
start=$(date +%s)
printf '%s\n' $scenes | xargs -P "$jobs" -I{} sh -c \
    "'$tests' --gtest_filter='EveryScene/SceneMonkeyTest.*/{}_seed*' --gtest_brief=1 \
        >'$out/{}.log' 2>&1; echo \$? >'$out/{}.status'"

status=0
printf 'monkey: %-18s %6s %9s %14s  %s\n' scene seeds events "longest off s" "completed after"
for scene in $scenes; do
    if grep -q 'SKIPPED' "$out/$scene.log" && ! grep -q "^monkey: $scene " "$out/$scene.log"; then
        printf 'monkey: %-18s not built yet, skipped\n' "$scene"
        continue
    fi
    grep "^monkey: $scene " "$out/$scene.log" || printf 'monkey: %-18s no result\n' "$scene"
    if [ "$(cat "$out/$scene.status")" != 0 ]; then
        status=1
        echo "--- $scene failed:"
        grep -E 'Failure|FAILED|ERROR|Sanitizer' "$out/$scene.log" | head -20
    fi
done
echo "soak: $(($(date +%s) - start)) s, $([ $status = 0 ] && echo 'no failure' || echo FAILURES)"
exit $status

#!/usr/bin/env bash
# `make play`: the game in a window; with no display the game says so and plays itself
# headless instead.
set -euo pipefail
build=${1:-build/release}
mkdir -p "$build/play"
exec "$build/glimmerwick" --store "$build/play/store.json" --writable "$build/play"

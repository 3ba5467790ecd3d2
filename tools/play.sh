#!/usr/bin/env bash
# `make play`: the game in a window, its progress in the per-user folder (as for any window
# run without --store); with no display the game says so and plays itself headless instead.
set -euo pipefail
build=${1:-build/release}
exec "$build/glimmerwick"

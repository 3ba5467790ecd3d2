# The start shared by the scripts that run the window on a virtual X display: sourced by them
# with their own arguments (BUILD/glimmerwick OUT_DIR). Runs the script again inside xvfb-run,
# then sets `game`, a fresh `out` folder, `timeout` (GW_XVFB_TIMEOUT, default 300 s: a loaded
# machine is slow, not wrong) and `poll`, which calls the script's own `fail` when it gives up.
if [ -z "${GW_XVFB_INSIDE:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" env GW_XVFB_INSIDE=1 "$0" "$@"
fi

game=$(realpath "$1")
out=$2
rm -rf "$out"
mkdir -p "$out"
out=$(realpath "$out")
timeout=${GW_XVFB_TIMEOUT:-300}

# Polls `test` (a command) every 0.1 s for up to $timeout seconds.
poll() {
    local what=$1
    shift
    for _ in $(seq 1 $((timeout * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    fail "gave up waiting for $what"
}

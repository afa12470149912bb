# shellcheck shell=bash
# Shared by the fake tools in bin/. Each call is recorded as one line in
# $VANTELO_FAKE_LOG: the tool, its working directory and its arguments,
# separated by tabs. $VANTELO_FAKE_FAIL lists "tool:first-argument" pairs
# (blank-separated) that make the fake fail with exit code 1.
# $VANTELO_FAKE_TOOL_DELAY (seconds, may be fractional) makes each call take
# that long, as the real tools do; a fake started by another fake (fvm runs
# flutter) does not wait a second time.

# $VANTELO_FAKE_TIMING names a file that gets each call's own run time in
# nanoseconds, one line per call, so a benchmark can tell the tools' time
# from the caller's.

if [ -n "${VANTELO_FAKE_TIMING:-}" ]; then
    fake_started=$(date +%s%N)
    trap 'printf "%s\n" "$(( $(date +%s%N) - fake_started ))" >>"$VANTELO_FAKE_TIMING"' EXIT
fi

if [ -n "${VANTELO_FAKE_TOOL_DELAY:-}" ]; then
    sleep "$VANTELO_FAKE_TOOL_DELAY"
fi
unset VANTELO_FAKE_TOOL_DELAY

record() {
    [ -n "${VANTELO_FAKE_LOG:-}" ] || return 0
    local line="$1"$'\t'"$PWD"
    shift
    for argument in "$@"; do line+=$'\t'"$argument"; done
    printf '%s\n' "$line" >>"$VANTELO_FAKE_LOG"
}

fail_if_asked() {
    local tool="$1"
    shift
    for entry in ${VANTELO_FAKE_FAIL:-}; do
        if [ "$entry" = "$tool:${1:-}" ] || [ "$entry" = "$tool:*" ]; then
            echo "$tool: failing as asked" >&2
            exit 1
        fi
    done
}

# $VANTELO_FAKE_HANG lists "tool:first-argument" pairs, like $VANTELO_FAKE_FAIL,
# that make the fake hang silently instead of answering: it waits on a child
# `sleep`, and appends its own pid and the child's ("PID CHILD") to
# $VANTELO_FAKE_PIDS when that is set, so a test can check that both end.
# With $VANTELO_FAKE_IGNORE_TERM=1 both ignore SIGTERM and only a kill ends them.
hang_if_asked() {
    local tool="$1"
    shift
    for entry in ${VANTELO_FAKE_HANG:-}; do
        if [ "$entry" = "$tool:${1:-}" ] || [ "$entry" = "$tool:*" ]; then
            if [ "${VANTELO_FAKE_IGNORE_TERM:-}" = 1 ]; then
                trap '' TERM
            fi
            sleep 600 &
            local child=$!
            if [ -n "${VANTELO_FAKE_PIDS:-}" ]; then
                printf '%s %s\n' "$$" "$child" >>"$VANTELO_FAKE_PIDS"
            fi
            wait "$child" || true
            exit 1
        fi
    done
}

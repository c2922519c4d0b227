#!/usr/bin/env bash
# Runs a test program on a desktop of its own, as a user's: an X server
# without a screen (Xvfb) and a window manager (openbox) that frames the
# windows, so that focus, real boxes and window frames behave as they do
# on a desktop. Usage: run-on-desktop.sh PROGRAM [ARGUMENTS...]
set -euo pipefail

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvarin-desktop-XXXXXX")
server=
manager=
cleanup() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 30 s for TEST to hold while PROCESS lives; its LOG is shown
# when it dies. Usage: wait_for NAME PROCESS LOG TEST...
wait_for() {
    local name=$1 process=$2 log=$3
    shift 3
    for _ in $(seq 1 300); do
        "$@" && return 0
        kill -0 "$process" 2>/dev/null || { cat "$log" >&2; exit 1; }
        sleep 0.1
    done
    echo "$name did not start" >&2
    exit 1
}

# The server picks a free display and writes its number once it listens.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
wait_for Xvfb "$server" "$work/xvfb.log" test -s "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"

# openbox runs its start-up command once it manages the screen.
openbox --sm-disable --startup "touch $work/managing" 2>"$work/openbox.log" &
manager=$!
wait_for openbox "$manager" "$work/openbox.log" test -e "$work/managing"

export QT_QPA_PLATFORM=xcb
# The X platform's D-Bus library keeps a buffer for the process's lifetime.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/desktop-leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
"$@"

#!/usr/bin/env bash
# A signal during start-up, while start-up waits on its error box, must not
# kill the program unsaved: the box is closed, start-up finishes, the close
# runs, and its failure (a folder stands where the definitions file goes) is
# reported on standard error and in the exit status.
set -euo pipefail
program=$1
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvarin-start-up-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "$*" >&2
    exit 1
}

cp "$program" "$work/zolvarin"
printf '[~+~]Mail\r\n' >"$work/ListChan.1"
# Cannot be opened: start-up stops in its error box.
mkdir "$work/ListChan.0"

"$work/zolvarin" >"$work/out.log" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$mask" ] && (( (0x$mask >> 14) & 1 )) && break
    sleep 0.1
done
[ -n "$mask" ] && (( (0x$mask >> 14) & 1 )) || fail "the program never began to listen for SIGTERM"
kill -s TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 1 ] || { cat "$work/out.log" >&2; fail "the program ended with status $status, not 1"; }
grep -q "Cannot create file $work/ListChan.0" "$work/out.log" || { cat "$work/out.log" >&2; fail "the failed save was not reported"; }
echo "the signal during start-up ended the program through its close"

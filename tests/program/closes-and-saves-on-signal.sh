#!/usr/bin/env bash
# Ends the built program with SIGTERM, SIGINT and SIGHUP, as a shut-down, a
# log-out or Ctrl+C would, and checks that each goes through the ordinary
# close: the program exits by itself with status 0 after writing the channel
# list and every setting.
set -euo pipefail
program=$1
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvarin-signal-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The folders below are portable copies; the user's own is never touched.
export XDG_DATA_HOME="$work/data"

fail() {
    echo "$*" >&2
    exit 1
}

# Waits until the program catches SIGTERM, so the signal is not sent before
# the program listens for it.
wait_until_listening() { # PID
    local mask
    for _ in $(seq 1 300); do
        mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null || true)
        if [ -n "$mask" ] && (( (0x$mask >> 14) & 1 )); then
            return 0
        fi
        sleep 0.1
    done
    fail "the program never began to listen for SIGTERM"
}

for signal in TERM INT HUP; do
    folder="$work/$signal"
    mkdir "$folder"
    cp "$program" "$folder/zolvarin"
    # No definitions file: the close writes one for the channel.
    printf '[~+~]Mail\r\n' >"$folder/ListChan.1"
    printf '; by hand\r\n[ANY]\r\nAutoStart=1\r\n[TimeCycle]\r\nValueTime=75\r\n' >"$folder/Zolvarin.ini"

    "$folder/zolvarin" >"$folder.log" 2>&1 &
    pid=$!
    wait_until_listening "$pid"
    kill -s "$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || { cat "$folder.log" >&2; fail "SIG$signal: the program ended with status $status"; }

    [ -s "$folder/ListChan.0" ] || fail "SIG$signal: the channel list was not saved"
    for line in '; by hand' AutoStart=1 QBefore=0 YesProt=0 "NameProt=$folder/ooo1.txt" TypeTime=0 ValueTime=60; do
        grep -qxF "$line"$'\r' "$folder/Zolvarin.ini" || fail "SIG$signal: no line \"$line\" in the settings file"
    done
done
echo "each signal closed the program and saved the channel list and the settings"

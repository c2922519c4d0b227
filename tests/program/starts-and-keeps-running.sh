#!/usr/bin/env bash
# Starts the built program from a folder of its own, as a user would, and
# checks that it comes up and keeps running without touching its list files:
# with a channel list beside it (a portable copy), with none at all and with a
# definitions file that cannot be read (both named by --dir; the error box is
# shown and the window stays).
set -euo pipefail
program=$1
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvarin-program-XXXXXX")
trap 'rm -rf "$work"' EXIT
# Never the user's own data folder.
export XDG_DATA_HOME="$work/data"

start_in() { # FOLDER [ARGUMENT...]: runs the program there for three seconds
    local folder=$1 pid status=0
    shift
    cp "$program" "$folder/zolvarin"
    "$folder/zolvarin" "$@" >"$folder.log" 2>&1 &
    pid=$!
    sleep 3
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid" || status=$?
        echo "the program in $folder ended by itself with status $status:" >&2
        cat "$folder.log" >&2
        exit 1
    fi
    # Killed outright: SIGTERM would run the close, which saves the files.
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
}

mkdir "$work/filled"
printf '[~+~]\xCA\xE0\xED\xE0\xEB\r\n[~-~]second\r\n' >"$work/filled/ListChan.1"
printf 'ModeChan=0;Mask=*.*; ReWrite=0; FromAddr=/tmp; FromPsw=; ToAddr=/tmp; ToPsw=;\r\n' >"$work/filled/ListChan.0"
cp "$work/filled/ListChan.1" "$work/names.before"
cp "$work/filled/ListChan.0" "$work/definitions.before"
start_in "$work/filled"
cmp "$work/filled/ListChan.1" "$work/names.before"
cmp "$work/filled/ListChan.0" "$work/definitions.before"

mkdir "$work/empty"
start_in "$work/empty" --dir "$work/empty"
[ "$(ls "$work/empty")" = "zolvarin" ] || { echo "files appeared at start: $(ls "$work/empty")" >&2; exit 1; }

mkdir -p "$work/broken/ListChan.0"
start_in "$work/broken" --dir "$work/broken"
echo "the program started and kept running in all three folders"

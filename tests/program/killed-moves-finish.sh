#!/usr/bin/env bash
# Kills the built program with SIGKILL again and again while a move channel
# without overwrite moves a folder of files, then lets it run undisturbed:
# every file must end up whole in the To folder and none may stay in the
# From folder, whatever step of a move the kills interrupted.
set -euo pipefail
program=$1
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvarin-killed-XXXXXX")
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
    echo "$*" >&2
    exit 1
}

mkdir "$work/app" "$work/in" "$work/out" "$work/expected"
cp "$program" "$work/app/zolvarin"
printf '[~+~]move\r\n' >"$work/app/ListChan.1"
printf 'ModeChan=1;Mask=*.*; ReWrite=0; FromAddr=%s; FromPsw=; ToAddr=%s; ToPsw=;\r\n' \
    "$work/in" "$work/out" >"$work/app/ListChan.0"
printf '[ANY]\r\nAutoStart=1\r\n[TimeCycle]\r\nTypeTime=1\r\nValueTime=1\r\n' >"$work/app/Zolvarin.ini"
count=600
head -c $((count * 48 * 1024)) /dev/urandom >"$work/all"
(cd "$work/expected" && split -b $((48 * 1024)) -a 4 -d ../all f)
rm "$work/all"

start() {
    "$work/app/zolvarin" >>"$work/program.log" 2>&1 &
    pid=$!
}
names_in() { find "$1" -maxdepth 1 -type f -printf '%f\n' | sort; }

for round in $(seq 1 8); do
    # New sources each round, so that every round has moves to cut off.
    for name in $(names_in "$work/expected" | awk -v r="$round" 'NR % 8 == r % 8'); do
        [ -e "$work/out/$name" ] || cp "$work/expected/$name" "$work/in/$name"
    done
    start
    # Killed as soon as the first finished files show in the To folder: the
    # group is then between its renames and its deletions.
    before=$(names_in "$work/out" | grep -vc '^\.' || true)
    for _ in $(seq 1 3000); do
        now=$(names_in "$work/out" | grep -vc '^\.' || true)
        [ "$now" -gt "$before" ] && break
        sleep 0.01
    done
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
done

# The rest of the sources, then a clean run.
for name in $(names_in "$work/expected"); do
    [ -e "$work/out/$name" ] || [ -e "$work/in/$name" ] || cp "$work/expected/$name" "$work/in/$name"
done
start
for _ in $(seq 1 600); do
    [ -z "$(names_in "$work/in")" ] && break
    sleep 0.1
done
kill -TERM "$pid"
wait "$pid" 2>/dev/null || true
pid=

left=$(names_in "$work/in")
[ -z "$left" ] || fail "files stayed in the From folder: $(echo "$left" | wc -l) of $count"
# A temporary file or probe cut off by a kill may stay: no sweep lists it.
diff <(names_in "$work/expected") <(names_in "$work/out" | grep -v '^\.zolvarin-') >&2 ||
    fail "the To folder does not hold exactly the files"
for name in $(names_in "$work/expected"); do
    cmp -s "$work/expected/$name" "$work/out/$name" || fail "$name differs in the To folder"
done
echo "after $round kills every file was moved whole"

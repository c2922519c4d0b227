#!/usr/bin/env bash
# Runs the built program with a move channel swept every second while
# another program writes a file into its From folder in pieces, and checks
# that the file is never taken while its writer has it open: no file of its
# name in the To folder meanwhile, and afterwards the whole file there and
# none left behind.
set -euo pipefail
program=$1
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvarin-writer-XXXXXX")
pid=
writer=
trap 'for p in $pid $writer; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$work"' EXIT

fail() {
    echo "$*" >&2
    [ -f "$work/program.log" ] && cat "$work/program.log" >&2
    exit 1
}

mkdir "$work/app" "$work/in" "$work/out"
cp "$program" "$work/app/zolvarin"
printf '[~+~]move\r\n' >"$work/app/ListChan.1"
printf 'ModeChan=1;Mask=*.*; ReWrite=0; FromAddr=%s; FromPsw=; ToAddr=%s; ToPsw=;\r\n' \
    "$work/in" "$work/out" >"$work/app/ListChan.0"
printf '[ANY]\r\nAutoStart=1\r\n[TimeCycle]\r\nTypeTime=1\r\nValueTime=1\r\n' >"$work/app/Zolvarin.ini"
head -c $((25 * 1024 * 1024)) /dev/urandom >"$work/report.expected"

"$work/app/zolvarin" >"$work/program.log" 2>&1 &
pid=$!

# A file the program moves shows that it sweeps.
echo ready >"$work/in/ready.txt"
for _ in $(seq 1 300); do
    [ -f "$work/out/ready.txt" ] && break
    sleep 0.1
done
[ -f "$work/out/ready.txt" ] || fail "the program never moved a file"

# 1 MiB every quarter of a second, the file open all the while.
(
    exec 3>"$work/in/report.dat"
    for piece in $(seq 0 24); do
        dd if="$work/report.expected" bs=1M skip="$piece" count=1 status=none >&3
        sleep 0.25
    done
) &
writer=$!
while kill -0 "$writer" 2>/dev/null; do
    [ -e "$work/out/report.dat" ] && fail "report.dat was taken while its writer still wrote it"
    sleep 0.05
done
wait "$writer"
writer=

for _ in $(seq 1 300); do
    [ -f "$work/out/report.dat" ] && [ ! -e "$work/in/report.dat" ] && break
    sleep 0.1
done
[ ! -e "$work/in/report.dat" ] || fail "report.dat was not moved after its writer closed it"
cmp "$work/report.expected" "$work/out/report.dat" || fail "the moved report.dat differs from what was written"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "the file was left alone while written and moved whole once closed"

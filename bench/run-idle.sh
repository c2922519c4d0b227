#!/usr/bin/env bash
# Processor time of the real program while it scans on its own (AutoStart),
# on the offscreen platform:
#   1. waiting: a period of 60 seconds, measured over 20 seconds of it;
#   2. a cycle of 10 enabled channels over empty local folders, measured over
#      one whole cycle (ten one-second pauses before the channels).
# Both are printed as a share of one core, against the budget of 2%; the
# reference is the wall-clock time of the same interval in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOLVARIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target zolvarin >/dev/null
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvarin-idle-bench-XXXXXX")
pid=
trap '[ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null; rm -rf "$work"' EXIT
ticks_per_second=$(getconf CLK_TCK)

cpu_ticks() { # user + system clock ticks of the process so far
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# PROGRAM_FOLDER SETTLE SECONDS: the share of one core the program used over
# SECONDS, after SETTLE seconds of start-up.
measure() {
    (cd "$1" && exec ./zolvarin >/dev/null 2>&1) &
    pid=$!
    sleep "$2"
    local before start
    before=$(cpu_ticks "$pid")
    start=$(date +%s.%N)
    sleep "$3"
    local after
    after=$(cpu_ticks "$pid")
    awk -v t="$((after - before))" -v hz="$ticks_per_second" -v a="$start" -v b="$(date +%s.%N)" \
        'BEGIN { printf "%.2f", 100 * t / hz / (b - a) }'
    kill -TERM "$pid"
    wait "$pid" || true
    pid=
}

program_folder() { # NAME TYPE_TIME VALUE_TIME CHANNELS
    local folder="$work/$1"
    mkdir -p "$folder"
    cp "$build/src/zolvarin" "$folder/"
    printf '[ANY]\r\nAutoStart=1\r\n[TimeCycle]\r\nTypeTime=%s\r\nValueTime=%s\r\n' "$2" "$3" >"$folder/Zolvarin.ini"
    : >"$folder/ListChan.1"
    : >"$folder/ListChan.0"
    for i in $(seq 1 "$4"); do
        mkdir -p "$folder/in$i" "$folder/out$i"
        printf '[~+~]channel %s\r\n' "$i" >>"$folder/ListChan.1"
        printf 'ModeChan=0;Mask=*.*; ReWrite=0; FromAddr=%s; FromPsw=; ToAddr=%s; ToPsw=;\r\n' \
            "$folder/in$i" "$folder/out$i" >>"$folder/ListChan.0"
    done
}

program_folder waiting 1 60 10
program_folder cycling 1 1 10

waiting=$(measure "$work/waiting" 3 20)
# A period of one second: the first cycle starts about a second after the
# start and takes ten seconds; measure ten seconds inside the cycles.
cycling=$(measure "$work/cycling" 3 10)

printf 'waiting, 60 s period, over 20 s:       %5s%% of one core (budget 2%%)\n' "$waiting"
printf 'cycle of 10 channels, empty folders:   %5s%% of one core (budget 2%%)\n' "$cycling"
awk -v w="$waiting" -v c="$cycling" 'BEGIN { exit !(w < 2 && c < 2) }' && echo "both within budget" \
    || echo "over budget"

#!/usr/bin/env bash
# Processor time of the real programs while they scan on their own: the window
# (AutoStart, on the offscreen platform) and the service (zolvarin-service):
#   1. waiting: a period of 60 seconds, measured over 20 seconds of it;
#   2. a cycle of 10 enabled channels over empty local folders, measured over
#      ten seconds of cycles (ten one-second pauses before the channels).
# Each is printed as a share of one core, against the budgets (window 2%,
# service 1%); the reference is the wall-clock time of the same interval in
# the same run. Beside them, each program's peak resident memory (VmHWM).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOLVARIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target zolvarin zolvarin-service >/dev/null
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvarin-idle-bench-XXXXXX")
pid=
trap '[ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null; rm -rf "$work"' EXIT
ticks_per_second=$(getconf CLK_TCK)

cpu_ticks() { # user + system clock ticks of the process so far
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

peak_kib() { # the process's peak resident memory so far, in KiB
    awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}

# FOLDER SETTLE SECONDS PROGRAM...: "share-of-one-core peak-KiB" of PROGRAM
# started in FOLDER, over SECONDS after SETTLE seconds of start-up.
measure() {
    local folder=$1 settle=$2 seconds=$3
    shift 3
    (cd "$folder" && exec "$@" >/dev/null 2>&1) &
    pid=$!
    sleep "$settle"
    local before start
    before=$(cpu_ticks "$pid")
    start=$(date +%s.%N)
    sleep "$seconds"
    local after peak
    after=$(cpu_ticks "$pid")
    peak=$(peak_kib "$pid")
    awk -v t="$((after - before))" -v hz="$ticks_per_second" -v a="$start" -v b="$(date +%s.%N)" -v p="$peak" \
        'BEGIN { printf "%.2f %d\n", 100 * t / hz / (b - a), p }'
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
service=$(realpath "$build/src/service/zolvarin-service")

# A period of one second: the first cycle starts about a second after the
# start and takes ten seconds; measure ten seconds inside the cycles.
read -r window_waiting window_waiting_peak < <(measure "$work/waiting" 3 20 ./zolvarin)
read -r window_cycling window_cycling_peak < <(measure "$work/cycling" 3 10 ./zolvarin)
read -r service_waiting service_waiting_peak < <(measure "$work/waiting" 3 20 "$service" --dir .)
read -r service_cycling service_cycling_peak < <(measure "$work/cycling" 3 10 "$service" --dir .)

printf '%-42s %8s %10s\n' "" "window" "service"
printf '%-42s %7s%% %9s%%\n' "waiting, 60 s period, over 20 s:" "$window_waiting" "$service_waiting"
printf '%-42s %7s%% %9s%%\n' "cycle of 10 channels, empty folders:" "$window_cycling" "$service_cycling"
printf '%-42s %6s MiB %6s MiB\n' "peak memory (waiting):" \
    "$((window_waiting_peak / 1024))" "$((service_waiting_peak / 1024))"
printf '%-42s %6s MiB %6s MiB\n' "peak memory (cycling):" \
    "$((window_cycling_peak / 1024))" "$((service_cycling_peak / 1024))"
printf 'budgets: window 2%% of one core, service 1%%\n'
awk -v ww="$window_waiting" -v wc="$window_cycling" -v sw="$service_waiting" -v sc="$service_cycling" \
    'BEGIN { exit !(ww < 2 && wc < 2 && sw < 1 && sc < 1) }' && echo "all within budget" || echo "over budget"

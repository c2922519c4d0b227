#!/usr/bin/env bash
# Instant channels: the program scans with a period of 60 s and the option on,
# with a local channel (in -> out) and a share channel (\\server\share\IN ->
# out2), both copying.
#   1. 200 files of 4 KiB written one by one 50 ms apart into "in": for each
#      file, the time from its close to its arrival under its final name in
#      the To folder, median and 95th percentile (goal: under 0.3 s and 1 s);
#   2. the processor time while nothing changes, over 20 s, with the option
#      on and, as the reference, off (goal: unchanged, under 1% of one core);
#   3. 50 files written over SMB into the share's "IN", timed as in 1; a file
#      on a share is taken once it has looked the same for the settle time
#      (2 s by default), so its goal is the settle time more.
# Runs the headless service when it is built, else the window on the
# offscreen platform. Needs root (smbd on port 445 of a loopback address).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOLVARIN_BUILD_TESTS=OFF >/dev/null
if cmake --build "$build" --target help | grep -q '^zolvarin-service:'; then
    program=zolvarin-service
else
    program=zolvarin
fi
cmake --build "$build" --target "$program" instant_latency_bench >/dev/null
export QT_QPA_PLATFORM=offscreen

address=127.0.0.8
work=$(mktemp -d /tmp/zolvarin-instant-bench-XXXXXX)
smbd_pid=
pid=
cleanup() {
    [ -z "$pid" ] || kill -TERM "$pid" 2>/dev/null || true
    [ -z "$smbd_pid" ] || kill -KILL "$smbd_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

. bench/samba-server.sh
start_samba "$work/samba" "$address"
mkdir "$work/samba/share/IN"
share="\\\\$address\\share\\IN"

# NAME INSTANT: a program folder with both channels and the option as given.
program_folder() {
    local folder="$work/$1"
    mkdir -p "$folder/in" "$folder/out" "$folder/out2"
    cp "$build/src/$program" "$folder/" 2>/dev/null || cp "$build/src/service/$program" "$folder/"
    printf '[ANY]\r\nAutoStart=1\r\n[TimeCycle]\r\nTypeTime=0\r\nValueTime=1\r\n[Instant]\r\nInstantChannels=%s\r\n' \
        "$2" >"$folder/Zolvarin.ini"
    printf '[~+~]local\r\n[~+~]share\r\n' >"$folder/ListChan.1"
    install -m 600 /dev/null "$folder/ListChan.0"
    printf 'ModeChan=0;Mask=*.*; ReWrite=0; FromAddr=%s; FromPsw=; ToAddr=%s; ToPsw=;\r\n' \
        "$folder/in" "$folder/out" >>"$folder/ListChan.0"
    printf 'ModeChan=0;Mask=*.*; ReWrite=0; FromAddr=%s; FromPsw=%s; ToAddr=%s; ToPsw=;\r\n' \
        "$share" "$password" "$folder/out2" >>"$folder/ListChan.0"
}

start_program() { # FOLDER
    if [ "$program" = zolvarin-service ]; then
        "$1/$program" --dir "$1" >"$1/program.out" 2>&1 &
    else
        (cd "$1" && exec "./$program" >program.out 2>&1) &
    fi
    pid=$!
}

stop_program() {
    kill -TERM "$pid"
    wait "$pid" || true
    pid=
}

ticks_per_second=$(getconf CLK_TCK)
# The program's ticks with those of its share watching processes.
cpu_ticks() {
    local p total=0
    for p in "$1" $(cat /proc/"$1"/task/*/children); do
        total=$((total + $(awk '{ print $14 + $15 }' "/proc/$p/stat")))
    done
    echo "$total"
}
# SECONDS: the share of one core the running program and its watching
# processes use over SECONDS.
cpu_share() {
    local before start after
    before=$(cpu_ticks "$pid")
    start=$(date +%s.%N)
    sleep "$1"
    after=$(cpu_ticks "$pid")
    awk -v t="$((after - before))" -v hz="$ticks_per_second" -v a="$start" -v b="$(date +%s.%N)" \
        'BEGIN { printf "%.2f", 100 * t / hz / (b - a) }'
}

latency() { # LABEL GOAL BENCH-ARGUMENTS...: prints the label with median, 95th percentile, count
    local label=$1 goal=$2 out
    shift 2
    out=$(printf '%s\n' "$password" | "$build/bench/instant_latency_bench" "$@") || true
    read -r median p95 arrived count <<<"$out"
    printf '%-34s median %s s, 95th percentile %s s (%s of %s arrived; goal: %s)\n' \
        "$label" "$median" "$p95" "$arrived" "$count" "$goal"
}

# Waits until the program has started, watches the local From folder and
# copies what arrives there.
wait_until_watching() { # FOLDER
    local i
    for i in $(seq 100); do
        echo "$i" >"$1/in/READY$i"
        sleep 0.2
        [ -n "$(ls "$1/out")" ] && return
    done
    echo "the program never took a file at once" >&2
    exit 1
}

# The first cycle comes 60 s after the start: everything below is done by then.
program_folder on 1
start_program "$work/on"
wait_until_watching "$work/on"
latency "local, 200 files 50 ms apart:" "under 0.3 s and 1 s" local "$work/on/in" "$work/on/out" 200 50 90
idle_on=$(cpu_share 20)
latency "share, 50 files 50 ms apart:" "under 2.3 s and 3 s" share "$share" "$work/on/out2" 50 50 90
stop_program

program_folder off 0
start_program "$work/off"
sleep 3
idle_off=$(cpu_share 20)
stop_program

printf 'idle, 60 s period, over 20 s:      %5s%% of one core with instant channels, %s%% without (goal: under 1%%)\n' \
    "$idle_on" "$idle_off"
echo "measured with $program"

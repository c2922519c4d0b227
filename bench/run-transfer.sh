#!/usr/bin/env bash
# Local copy through CopyFolder with the real widgets on the offscreen
# platform and the real event pump, against rsync (what a user would run
# instead) and cp (the in-kernel limit) on the same data in the same run:
#   1. one file of 1 GiB;
#   2. 10,000 files of 4 KiB;
#   3. 100,000 files of 4 KiB: growth against case 2 and peak memory;
#   4. runs with nothing to copy into those 100,000 files, as the timer
#      repeats them, against one listing of that folder (ls -f).
# Ratios are throughput ratios, tool seconds / Zolvarin seconds: 1 or more
# means Zolvarin is at least as fast; each figure is the median of the runs.
# Zolvarin makes every copied file durable (one flush per group of files)
# before renaming it over its target; rsync --fsync and cp followed by sync
# are measured as the like-for-like references.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOLVARIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target transfer_bench >/dev/null
bench="$PWD/$build/bench/transfer_bench"
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvarin-transfer-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
runs=${RUNS:-3}

now() { date +%s.%N; }
seconds_of() { # seconds a command takes, its output dropped
    local start
    start=$(now)
    "$@" >/dev/null
    awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'
}
fresh() { rm -rf "$work/dst" && mkdir "$work/dst"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v tool="$1" -v ours="$2" 'BEGIN { printf "%.2f", tool / ours }'; }
files_of() { # NAME COUNT: COUNT files of 4 KiB of random bytes in $work/NAME
    mkdir "$work/$1"
    head -c $(($2 * 4096)) /dev/urandom >"$work/$1.all"
    (cd "$work/$1" && split -b 4096 -a 6 -d "../$1.all" f)
    rm "$work/$1.all"
}
# Prints "seconds peakKiB count"; checks that every file arrived.
zolvarin() { # FROM EXPECTEDCOUNT
    local out
    out=$("$bench" "$1" "$work/dst" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2))
    [ "$(cut -d' ' -f3 <<<"$out")" = "$2" ] || { echo "Zolvarin showed '$out', expected $2 files" >&2; exit 1; }
    echo "$out"
}

# The tools are given SOURCE (a file, or a folder's content as "folder/.");
# Zolvarin sweeps FOLDER.
compare() { # LABEL SOURCE FOLDER EXPECTEDCOUNT CP-ARGS RSYNC-ARGS
    local label=$1 from=$2 folder=$3 count=$4 cp_args=$5 rsync_args=$6
    local cp=() cp_sync=() rsync=() rsync_fsync=() ours=() ours_peak=0
    for run in $(seq "$runs"); do
        fresh; cp_time=$(seconds_of cp $cp_args "$from" "$work/dst/")
        fresh; cp_sync_time=$(seconds_of sh -c "cp $cp_args '$from' '$work/dst/' && sync -f '$work/dst'")
        fresh; rsync_time=$(seconds_of rsync $rsync_args "$from" "$work/dst/")
        fresh; rsync_fsync_time=$(seconds_of rsync $rsync_args --fsync "$from" "$work/dst/")
        fresh; read -r ours_time ours_kib _ _ <<<"$(zolvarin "$folder" "$count")"
        printf '%s run %d: cp %s s, cp+sync %s s, rsync %s s, rsync --fsync %s s, Zolvarin %s s\n' \
            "$label" "$run" "$cp_time" "$cp_sync_time" "$rsync_time" "$rsync_fsync_time" "$ours_time"
        cp+=("$cp_time"); cp_sync+=("$cp_sync_time"); rsync+=("$rsync_time")
        rsync_fsync+=("$rsync_fsync_time"); ours+=("$ours_time")
        ours_peak=$((ours_kib > ours_peak ? ours_kib : ours_peak))
    done
    local ours_median
    ours_median=$(median "${ours[@]}")
    printf '%s median of %d: Zolvarin %s s; ratio to rsync %s (budget: at least 1), to rsync --fsync %s, to cp %s, to cp+sync %s; peak memory %d MB\n' \
        "$label" "$runs" "$ours_median" "$(ratio "$(median "${rsync[@]}")" "$ours_median")" \
        "$(ratio "$(median "${rsync_fsync[@]}")" "$ours_median")" "$(ratio "$(median "${cp[@]}")" "$ours_median")" \
        "$(ratio "$(median "${cp_sync[@]}")" "$ours_median")" $((ours_peak / 1024))
    median_seconds=$ours_median
}

mkdir "$work/big"
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$work/big/big.bin"
compare "1 GiB file" "$work/big/big.bin" "$work/big" 1 "" ""
cmp -s "$work/big/big.bin" "$work/dst/big.bin" || { echo "Zolvarin's copy differs" >&2; exit 1; }
rm -rf "$work/big"

files_of small10k 10000
compare "10,000 x 4 KiB" "$work/small10k/." "$work/small10k" 10000 "-r" "-r"
ten_thousand=$median_seconds
rm -rf "$work/small10k"

files_of small100k 100000
fresh
read -r hundred_thousand peak_kib _ _ <<<"$(zolvarin "$work/small100k" 100000)"
awk -v big="$hundred_thousand" -v small="$ten_thousand" -v kib="$peak_kib" 'BEGIN {
    printf "100,000 x 4 KiB: Zolvarin %.3f s, %.1f times 10,000 files (budget: at most 12); peak memory %d MB (budget: under 200)\n",
        big, big / small, kib / 1024
}'

# The To folder now holds the 100,000 files; nothing comes from an empty folder.
mkdir "$work/empty"
listing=()
for run in $(seq "$runs"); do listing+=("$(seconds_of ls -f "$work/dst")"); done
read -r _ _ _ _ idle_run <<<"$("$bench" "$work/empty" "$work/dst" 21 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2))"
awk -v run="$idle_run" -v list="$(median "${listing[@]}")" 'BEGIN {
    printf "empty From over 100,000 files in To: a run %.2f ms (budget: under 5 ms), median of 20 runs after the first; one ls -f of the To folder %.2f ms; ratio %.1f\n",
        run * 1000, list * 1000, list / run
}'

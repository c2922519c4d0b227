#!/usr/bin/env bash
# Local copy through CopyFolder with the real widgets on the offscreen
# platform and the real event pump, against rsync (what a user would run
# instead) and cp (the in-kernel limit) on the same data in the same run:
#   1. one file of 1 GiB;
#   2. 10,000 files of 4 KiB;
#   3. 100,000 files of 4 KiB, every tool again: the growth against case 2
#      and Zolvarin's peak memory;
#   4. runs with nothing to copy into those 100,000 files, as the timer
#      repeats them, against one listing of that folder (ls -f).
# Ratios are throughput ratios, tool seconds / Zolvarin seconds: 1 or more
# means Zolvarin is at least as fast; each figure is the median of the runs,
# and a table at the end sets every tool's figures side by side with the
# budgets. Zolvarin makes every copied file durable (one flush per group of
# files) before renaming it over its target; rsync --fsync and cp followed
# by sync are measured as the like-for-like references.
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
# Every tool starts with nothing left to write: the deletion of the last
# tool's copies (and the new sources) would otherwise be flushed by whichever
# tool flushes next. And every tool finds SOURCE in the page cache: some
# machines drop pages nobody touched for a few seconds, which would charge
# reading from the disk to whichever tool follows the longest pause.
fresh() { # SOURCE
    rm -rf "$work/dst" && mkdir "$work/dst" && sync -f "$work"
    find "$1" -type f -exec cat {} + >/dev/null
}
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
# Zolvarin sweeps FOLDER. Leaves the medians and Zolvarin's peak memory,
# keyed by KEY, for the table at the end.
declare -A seconds_of_tool peak_mib
compare() { # KEY LABEL SOURCE FOLDER EXPECTEDCOUNT CP-ARGS RSYNC-ARGS [RSYNC-FSYNC-TOO]
    local key=$1 label=$2 from=$3 folder=$4 count=$5 cp_args=$6 rsync_args=$7 with_fsync=${8:-yes}
    local cp=() cp_sync=() rsync=() rsync_fsync=() ours=() ours_peak=0
    for run in $(seq "$runs"); do
        fresh "$from"; cp_time=$(seconds_of cp $cp_args "$from" "$work/dst/")
        fresh "$from"; cp_sync_time=$(seconds_of sh -c "cp $cp_args '$from' '$work/dst/' && sync -f '$work/dst'")
        fresh "$from"; rsync_time=$(seconds_of rsync $rsync_args "$from" "$work/dst/")
        rsync_fsync_time=-
        if [ "$with_fsync" = yes ]; then
            fresh "$from"; rsync_fsync_time=$(seconds_of rsync $rsync_args --fsync "$from" "$work/dst/")
        fi
        fresh "$from"; read -r ours_time ours_kib _ _ <<<"$(zolvarin "$folder" "$count")"
        printf '%s run %d: cp %s s, cp+sync %s s, rsync %s s, rsync --fsync %s s, Zolvarin %s s\n' \
            "$label" "$run" "$cp_time" "$cp_sync_time" "$rsync_time" "$rsync_fsync_time" "$ours_time"
        cp+=("$cp_time"); cp_sync+=("$cp_sync_time"); rsync+=("$rsync_time")
        rsync_fsync+=("$rsync_fsync_time"); ours+=("$ours_time")
        ours_peak=$((ours_kib > ours_peak ? ours_kib : ours_peak))
    done
    seconds_of_tool[$key,cp]=$(median "${cp[@]}")
    seconds_of_tool[$key,cp_sync]=$(median "${cp_sync[@]}")
    seconds_of_tool[$key,rsync]=$(median "${rsync[@]}")
    seconds_of_tool[$key,rsync_fsync]=-
    if [ "$with_fsync" = yes ]; then seconds_of_tool[$key,rsync_fsync]=$(median "${rsync_fsync[@]}"); fi
    seconds_of_tool[$key,ours]=$(median "${ours[@]}")
    peak_mib[$key]=$((ours_peak / 1024))
}

# One line per case: every tool's median, Zolvarin's ratios and its budgets.
report() { # KEY LABEL BUDGET-TEXT
    local key=$1
    local ours=${seconds_of_tool[$key,ours]}
    printf '%-16s %8s %8s %8s %8s %9s %7s %7s %6s  %s\n' "$2" \
        "${seconds_of_tool[$key,cp]}" "${seconds_of_tool[$key,cp_sync]}" "${seconds_of_tool[$key,rsync]}" \
        "${seconds_of_tool[$key,rsync_fsync]}" "$ours" \
        "$(ratio "${seconds_of_tool[$key,rsync]}" "$ours")" "$(ratio "${seconds_of_tool[$key,cp_sync]}" "$ours")" \
        "${peak_mib[$key]}" "$3"
}
growth() { # TOOL: its 100,000-file seconds over its 10,000-file seconds
    awk -v big="${seconds_of_tool[100k,$1]}" -v small="${seconds_of_tool[10k,$1]}" \
        'BEGIN { printf "%.1f", big / small }'
}

mkdir "$work/big"
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$work/big/big.bin"
compare 1g "1 GiB file" "$work/big/big.bin" "$work/big" 1 "" ""
cmp -s "$work/big/big.bin" "$work/dst/big.bin" || { echo "Zolvarin's copy differs" >&2; exit 1; }
rm -rf "$work/big"

files_of small10k 10000
compare 10k "10,000 x 4 KiB" "$work/small10k/." "$work/small10k" 10000 "-r" "-r"
rm -rf "$work/small10k"

files_of small100k 100000
# rsync --fsync waits for the disk once per file: minutes here, so it is
# left out of this case.
compare 100k "100,000 x 4 KiB" "$work/small100k/." "$work/small100k" 100000 "-r" "-r" no
rm -rf "$work/small100k"

echo
printf 'Medians of %d runs, in seconds; ratios are tool seconds / Zolvarin seconds.\n' "$runs"
printf '%-16s %8s %8s %8s %8s %9s %7s %7s %6s  %s\n' case cp cp+sync rsync "rsync -f" Zolvarin "/rsync" \
    "/cp+s" "MB" "budget"
report 1g "1 GiB file" "at least 1.0 x cp+sync"
report 10k "10,000 x 4 KiB" "at least 1.5 x rsync and 0.9 x cp+sync"
report 100k "100,000 x 4 KiB" "at least 1.3 x rsync; under 200 MB"
printf '%-16s %8s %8s %8s %8s %9s %7s %7s %6s  %s\n' "growth 100k/10k" "$(growth cp)" "$(growth cp_sync)" \
    "$(growth rsync)" - "$(growth ours)" "" "" "" "Zolvarin's at most 11"
echo

# The To folder now holds the 100,000 files; nothing comes from an empty folder.
mkdir "$work/empty"
listing=()
for run in $(seq "$runs"); do listing+=("$(seconds_of ls -f "$work/dst")"); done
read -r _ _ _ _ idle_run <<<"$("$bench" "$work/empty" "$work/dst" 21 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2))"
awk -v run="$idle_run" -v list="$(median "${listing[@]}")" 'BEGIN {
    printf "empty From over 100,000 files in To: a run %.2f ms (budget: under 5 ms), median of 20 runs after the first; one ls -f of the To folder %.2f ms; ratio %.1f\n",
        run * 1000, list * 1000, list / run
}'

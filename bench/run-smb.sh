#!/usr/bin/env bash
# SMB on loopback through Zolvarin's share back end and file copy, against
# smbclient on the same data in the same run:
#   get / put:   one 256 MiB file from and to the share (budget: 0.8);
#   mget / mput: 1,000 files of 4 KiB from and to a share folder through
#                CopyFolder with its four copy workers, against smbclient's
#                mget / mput with prompt off (budgets: mget 1.5, mput 1.0),
#                and one by one (TRANSFERS=1) for the record;
#   the same mget / mput through a relay that holds every packet back 5 ms
#                each way, as a branch office's link would (budget: mput 2.0).
# Ratios are smbclient seconds / Zolvarin seconds, medians of the runs.
# Zolvarin's local targets are durable when it ends (smbclient's are not);
# `get` is also compared with smbclient followed by sync. Needs root (smbd
# on port 445 of a loopback address of its own).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOLVARIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target smb_copy_bench >/dev/null

address=127.0.0.7
far_address=127.0.0.9
delay_ms=5
work=$(mktemp -d /tmp/zolvarin-smb-bench-XXXXXX)
smbd_pid=
relay_pid=
cleanup() {
    [ -n "$smbd_pid" ] && kill -KILL "$smbd_pid" 2>/dev/null
    [ -n "$relay_pid" ] && kill -KILL "$relay_pid" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

. bench/samba-server.sh
start_samba "$work" "$address"
mkdir -p "$work/local"

size_mib=256
small_files=1000
head -c $((size_mib * 1024 * 1024)) /dev/urandom >"$work/BIG.BIN"
cp "$work/BIG.BIN" "$work/share/BIG.BIN"
mkdir "$work/small" "$work/share/SMALL"
head -c $((small_files * 4096)) /dev/urandom >"$work/small.all"
(cd "$work/small" && split -b 4096 -a 4 -d ../small.all F && rm ../small.all)
cp "$work/small/"* "$work/share/SMALL/"

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Through the relay when FAR is set.
client() { # DIRECTORY COMMANDS
    (cd "$1" && smbclient "//${FAR:-$address}/share" -A "$work/auth" -c "$2" >/dev/null 2>&1)
}
ours() { # MODE NAME LOCALFOLDER EXPECTEDCOUNT
    local out
    out=$(printf '%s\n' "$password" | "$build/bench/smb_copy_bench" "$1" "\\\\${FAR:-$address}\\share" "$2" "$3")
    [ "${out#* }" = "$4" ] || { echo "Zolvarin $1 copied '${out#* }' files, expected $4" >&2; exit 1; }
    echo "${out% *}"
}
same() { cmp -s "$1" "$2" || { echo "$3: the copy differs" >&2; exit 1; }; }
same_folder() { diff -rq "$1" "$2" >/dev/null || { echo "$3: the copies differ" >&2; exit 1; }; }
# Every copy starts with nothing left to write: the deletion of the last
# copies would otherwise be flushed by whichever copy flushes next.
fresh_local() { rm -rf "$work/local" && mkdir "$work/local" && sync -f "$work"; }
fresh_remote() { rm -rf "$work/share/$1" && mkdir "$work/share/$1" && sync -f "$work"; }

python3 bench/delay-relay.py "$far_address" "$address" 445 "$delay_ms" 2>"$work/relay.out" &
relay_pid=$!
for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/$far_address/445") 2>/dev/null && break
    sleep 0.1
done

runs=${RUNS:-3}
declare -a get_c get_cs get_o put_c put_o mget_c mget_o mput_c mput_o mget_1 mput_1
declare -a far_mget_c far_mget_o far_mput_c far_mput_o
for run in $(seq "$runs"); do
    fresh_local; start=$(now); client "$work/local" 'get BIG.BIN'; get_c+=("$(since "$start")")
    same "$work/BIG.BIN" "$work/local/BIG.BIN" "smbclient get"
    fresh_local; start=$(now); client "$work/local" 'get BIG.BIN'; sync -f "$work/local"; get_cs+=("$(since "$start")")
    fresh_local; get_o+=("$(ours get BIG.BIN "$work/local" 0)")
    same "$work/BIG.BIN" "$work/local/BIG.BIN" "Zolvarin get"

    rm -f "$work/share/PUT.BIN"; cp "$work/BIG.BIN" "$work/local/PUT.BIN"
    start=$(now); client "$work/local" 'put PUT.BIN'; put_c+=("$(since "$start")")
    same "$work/BIG.BIN" "$work/share/PUT.BIN" "smbclient put"
    rm -f "$work/share/PUT.BIN"; put_o+=("$(ours put PUT.BIN "$work/local" 0)")
    same "$work/BIG.BIN" "$work/share/PUT.BIN" "Zolvarin put"
    rm -f "$work/share/PUT.BIN"

    fresh_local; start=$(now); client "$work/local" 'prompt off; cd SMALL; mget *'; mget_c+=("$(since "$start")")
    same_folder "$work/small" "$work/local" "smbclient mget"
    fresh_local; mget_o+=("$(ours mget SMALL "$work/local" "$small_files")")
    same_folder "$work/small" "$work/local" "Zolvarin mget"

    fresh_remote IN; start=$(now); client "$work/small" 'prompt off; cd IN; mput *'; mput_c+=("$(since "$start")")
    same_folder "$work/small" "$work/share/IN" "smbclient mput"
    fresh_remote IN; mput_o+=("$(ours mput IN "$work/small" "$small_files")")
    same_folder "$work/small" "$work/share/IN" "Zolvarin mput"

    fresh_local; mget_1+=("$(TRANSFERS=1 ours mget SMALL "$work/local" "$small_files")")
    fresh_remote IN; mput_1+=("$(TRANSFERS=1 ours mput IN "$work/small" "$small_files")")

    fresh_local; start=$(now); FAR=$far_address client "$work/local" 'prompt off; cd SMALL; mget *'
    far_mget_c+=("$(since "$start")")
    fresh_local; far_mget_o+=("$(FAR=$far_address ours mget SMALL "$work/local" "$small_files")")
    same_folder "$work/small" "$work/local" "Zolvarin mget, far"
    fresh_remote IN; start=$(now); FAR=$far_address client "$work/small" 'prompt off; cd IN; mput *'
    far_mput_c+=("$(since "$start")")
    fresh_remote IN; far_mput_o+=("$(FAR=$far_address ours mput IN "$work/small" "$small_files")")
    same_folder "$work/small" "$work/share/IN" "Zolvarin mput, far"

    printf 'run %d: get %s s (smbclient %s, +sync %s), put %s s (smbclient %s), mget %s s (smbclient %s), mput %s s (smbclient %s)\n' \
        "$run" "${get_o[-1]}" "${get_c[-1]}" "${get_cs[-1]}" "${put_o[-1]}" "${put_c[-1]}" \
        "${mget_o[-1]}" "${mget_c[-1]}" "${mput_o[-1]}" "${mput_c[-1]}"
    printf '       one by one: mget %s s, mput %s s; %d ms each way: mget %s s (smbclient %s), mput %s s (smbclient %s)\n' \
        "${mget_1[-1]}" "${mput_1[-1]}" "$delay_ms" "${far_mget_o[-1]}" "${far_mget_c[-1]}" \
        "${far_mput_o[-1]}" "${far_mput_c[-1]}"
done

report() { # LABEL BUDGET CLIENT-MEDIAN OURS-MEDIAN [MIB]
    awk -v label="$1" -v budget="$2" -v client="$3" -v ours="$4" -v mib="${5:-0}" 'BEGIN {
        rate = mib > 0 ? sprintf(" (%.0f MiB/s against %.0f MiB/s)", mib / ours, mib / client) : ""
        printf "%s: Zolvarin %.3f s, smbclient %.3f s, ratio %.2f (budget: at least %s)%s\n",
            label, ours, client, client / ours, budget, rate
    }'
}
echo "median of $runs:"
report "get 256 MiB" 0.8 "$(median "${get_c[@]}")" "$(median "${get_o[@]}")" "$size_mib"
report "get 256 MiB, smbclient followed by sync" 0.8 "$(median "${get_cs[@]}")" "$(median "${get_o[@]}")" "$size_mib"
report "put 256 MiB" 0.8 "$(median "${put_c[@]}")" "$(median "${put_o[@]}")" "$size_mib"
report "mget 1,000 x 4 KiB" 1.5 "$(median "${mget_c[@]}")" "$(median "${mget_o[@]}")"
report "mput 1,000 x 4 KiB" 1.0 "$(median "${mput_c[@]}")" "$(median "${mput_o[@]}")"
report "mget 1,000 x 4 KiB, one by one" - "$(median "${mget_c[@]}")" "$(median "${mget_1[@]}")"
report "mput 1,000 x 4 KiB, one by one" - "$(median "${mput_c[@]}")" "$(median "${mput_1[@]}")"
report "mget 1,000 x 4 KiB, $delay_ms ms each way" - "$(median "${far_mget_c[@]}")" "$(median "${far_mget_o[@]}")"
report "mput 1,000 x 4 KiB, $delay_ms ms each way" 2.0 "$(median "${far_mput_c[@]}")" "$(median "${far_mput_o[@]}")"

#!/usr/bin/env bash
# SMB read on loopback: a 256 MiB file copied from a share to a local folder
# through Zolvarin's share back end and file copy, against smbclient's `get`
# of the same file in the same run. Prints both throughputs and their ratio
# (Zolvarin / smbclient; the budget is at least 0.5). Needs root (smbd on
# port 445 of a loopback address of its own).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOLVARIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target smb_copy_bench >/dev/null

address=127.0.0.7
port_in_use() { (exec 3<>"/dev/tcp/$address/445") 2>/dev/null; }
if port_in_use; then
    echo "something already listens on $address:445" >&2
    exit 1
fi

work=$(mktemp -d /tmp/zolvarin-smb-bench-XXXXXX)
smbd_pid=
cleanup() {
    [ -n "$smbd_pid" ] && kill -KILL "$smbd_pid" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work"/{share,private,lock,state,cache,pid,ncalrpc,local}
user=$(id -un)
password="bench-$RANDOM-$RANDOM"
sed -e "s|@ROOT@|$work|g" -e "s|@ADDRESS@|$address|g" -e "s|@USER@|$user|g" \
    tests/support/samba.conf.in >"$work/smb.conf"
printf '%s\n%s\n' "$password" "$password" | smbpasswd -c "$work/smb.conf" -a -s "$user" >/dev/null
install -m 600 /dev/null "$work/auth"
printf 'username = %s\npassword = %s\n' "$user" "$password" >"$work/auth"

# smbd starts helpers (samba-dcerpcd, rpcd_*) in sessions of their own; as the
# first process of a PID namespace it takes them with it when it ends, and it
# ends with unshare.
unshare --pid --fork --kill-child smbd --foreground -s "$work/smb.conf" >"$work/smbd.out" 2>&1 &
smbd_pid=$!
for _ in $(seq 100); do port_in_use && break; sleep 0.1; done

size_mib=256
head -c $((size_mib * 1024 * 1024)) /dev/urandom >"$work/share/BIG.BIN"

now() { date +%s.%N; }
runs=3
best_client=0 best_ours=0
for run in $(seq $runs); do
    rm -f "$work/local/BIG.BIN"
    start=$(now)
    (cd "$work/local" && smbclient "//$address/share" -A "$work/auth" -c 'get BIG.BIN' >/dev/null 2>&1)
    client=$(awk -v a="$start" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }')
    cmp -s "$work/share/BIG.BIN" "$work/local/BIG.BIN" || { echo "smbclient copy differs" >&2; exit 1; }

    rm -f "$work/local/BIG.BIN"
    ours=$(printf '%s\n' "$password" | "$build/bench/smb_copy_bench" "\\\\$address\\share" BIG.BIN "$work/local")
    cmp -s "$work/share/BIG.BIN" "$work/local/BIG.BIN" || { echo "Zolvarin copy differs" >&2; exit 1; }

    printf 'run %d: smbclient get %.3f s, Zolvarin %.3f s\n' "$run" "$client" "$ours"
    best_client=$(awk -v a="$best_client" -v b="$client" 'BEGIN { print (a == 0 || b < a) ? b : a }')
    best_ours=$(awk -v a="$best_ours" -v b="$ours" 'BEGIN { print (a == 0 || b < a) ? b : a }')
done

awk -v size="$size_mib" -v client="$best_client" -v ours="$best_ours" -v runs="$runs" 'BEGIN {
    printf "best of %d: smbclient get %.1f MiB/s, Zolvarin %.1f MiB/s\n", runs, size / client, size / ours
    printf "ratio Zolvarin / smbclient: %.2f (budget: at least 0.5)\n", client / ours
}'

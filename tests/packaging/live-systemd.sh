#!/usr/bin/env bash
# The package under a real systemd: boots systemd as PID 1 in a container over
# this machine's own root, with a volatile overlay (every write goes to memory
# and goes with the container), installs the package there and runs its
# units: the system unit, an instance of the template, the user unit under
# its user's manager, a reload, a stop, a kill, the sandbox's rating, a purge.
# Exits 77 (skipped) where no container can be booted.
set -euo pipefail
package=$(realpath "$1")
here=$(dirname "$(realpath "$0")")

skip() {
    echo "skipped: $*"
    exit 77
}

if [ -z "${ZOLVARIN_LIVE_NAMESPACE-}" ]; then
    [ "$(id -u)" -eq 0 ] || skip "booting a container needs root"
    command -v systemd-nspawn >/dev/null || skip "no systemd-nspawn (Debian package systemd-container)"
    command -v nsenter >/dev/null || skip "no nsenter"
    # The bind mount of the root stays in a mount namespace of its own.
    unshare --mount true 2>/dev/null || skip "no mount namespace of its own (unshare failed)"
    ZOLVARIN_LIVE_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvarin-live-XXXXXX")
nspawn=
cleanup() {
    if [ -n "$nspawn" ] && kill -0 "$nspawn" 2>/dev/null; then
        # SIGTERM asks the container's systemd to shut down.
        kill -TERM "$nspawn" 2>/dev/null || true
        for _ in $(seq 100); do kill -0 "$nspawn" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$nspawn" 2>/dev/null || true
        wait "$nspawn" 2>/dev/null || true
    fi
    umount "$work/root" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/root" "$work/package"
cp "$package" "$work/package/zolvarin.deb"
cp "$here/live-systemd-checks.sh" "$work/package/"
mount --bind / "$work/root"
# Only what the boot needs: no other service of this machine starts in it.
systemd-nspawn --quiet --directory="$work/root" --volatile=overlay --boot --private-network \
    --register=no --keep-unit --bind-ro="$work/package:/run/zolvarin-package" \
    systemd.unit=basic.target </dev/null >"$work/console.log" 2>&1 &
nspawn=$!

# The container's PID 1 is the child of systemd-nspawn.
leader=
for _ in $(seq 100); do
    leader=$(pgrep -P "$nspawn" || true)
    [ -n "$leader" ] && [ "$(cat "/proc/$leader/comm" 2>/dev/null)" = systemd ] && break
    kill -0 "$nspawn" 2>/dev/null || break
    leader=
    sleep 0.1
done
if [ -z "$leader" ]; then
    skip "systemd-nspawn could not boot a container here: $(tail -n 5 "$work/console.log" | tr '\n' ' ')"
fi
inside() {
    nsenter --target "$leader" --all -- "$@"
}
# Its manager answers once it has set up its own socket.
for _ in $(seq 300); do
    [ -n "$(inside systemctl is-system-running 2>/dev/null)" ] && break
    kill -0 "$nspawn" 2>/dev/null || skip "the container stopped while booting: $(tail -n 5 "$work/console.log" | tr '\n' ' ')"
    sleep 0.1
done
if ! inside timeout 60 systemctl is-system-running --wait >/dev/null; then
    state=$(inside systemctl is-system-running || true)
    # Degraded is a booted system with a failed unit of this machine's own.
    [ "$state" = degraded ] || skip "the container's systemd did not finish booting (state: $state)"
fi

echo "booted in $SECONDS s"
inside env PATH=/usr/sbin:/usr/bin:/sbin:/bin bash /run/zolvarin-package/live-systemd-checks.sh
echo "done in $SECONDS s"

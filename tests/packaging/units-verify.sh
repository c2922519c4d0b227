#!/usr/bin/env bash
# Checks the package's systemd units with systemd-analyze verify, which also
# checks that their executables and manual pages exist. The units name the
# service without a folder (systemd looks in /usr/local/bin and /usr/bin), so
# a drop-in points them at the copy unpacked from the package, and the
# package's manual pages are put on MANPATH.
set -euo pipefail
here=$(dirname "$0")
package=$1

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvarin-units-XXXXXX")
trap 'rm -rf "$work"' EXIT
dpkg-deb --extract "$package" "$work/root"
export MANPATH="$work/root/usr/share/man"
# The user manager that verify starts for the user unit needs a runtime folder.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"

failed=0
for manager in system user; do
    units=("$work/root/usr/lib/systemd/$manager"/*.service)
    [ -e "${units[0]}" ] || { echo "the package holds no $manager unit" >&2; exit 1; }
    for unit in "${units[@]}"; do
        name=$(basename "$unit")
        mkdir -p "$work/$manager/$name.d"
        cp "$unit" "$work/$manager/"
        printf '[Service]\nExecStart=\nExecStart=%s\n' "$work/root/usr/bin/zolvarin-service" \
            >"$work/$manager/$name.d/unpacked.conf"
        # A template is checked through an instance of it.
        if [[ "$name" == *@.service ]]; then
            name=${name/@/@alice}
        fi
        "$here/quiet.sh" systemd-analyze --"$manager" verify "$work/$manager/$name" || failed=1
    done
done
exit "$failed"

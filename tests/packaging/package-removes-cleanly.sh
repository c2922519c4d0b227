#!/usr/bin/env bash
# Installs the package with dpkg into a throwaway root of its own (the
# maintainer scripts run against that root, as DPKG_ROOT), checks that the
# system service's user was created, then removes and purges the package and
# checks that nothing of it is left but that user, nor a link of a unit the
# administrator enabled.
set -euo pipefail
package=$1

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvarin-dpkg-XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/etc"
touch "$root/var/lib/dpkg/status"
# The root holds no libraries; the dependencies are not what is tested here.
dpkg_in_root() {
    dpkg --root="$root" --force-script-chrootless --force-depends --force-not-root "$@" \
        >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; exit 1; }
}
left_over() {
    (cd "$root" && find . ! -type d ! -path './var/lib/dpkg/*' ! -path './etc/*' | sort)
}

dpkg_in_root --install "$package"
if ! grep -q '^zolvarin:' "$root/etc/passwd"; then
    echo "installing created no user zolvarin" >&2
    exit 1
fi

systemctl --root="$root" enable zolvarin.service zolvarin@alice.service >>"$work/dpkg.log" 2>&1
systemctl --root="$root" --global enable zolvarin.service >>"$work/dpkg.log" 2>&1

dpkg_in_root --remove zolvarin
dpkg_in_root --purge zolvarin
if [ -n "$(left_over)" ]; then
    echo "files left after purging the package:" >&2
    left_over >&2
    exit 1
fi
links=$(cd "$root" && find ./etc/systemd -type l 2>/dev/null)
if [ -n "$links" ]; then
    echo "unit links left after purging the package:" >&2
    echo "$links" >&2
    exit 1
fi

#!/usr/bin/env bash
# Unpacks the package into a throwaway root, checks that it holds exactly
# the files of the install manifest (no more, no fewer), and starts every
# installed program.
set -euo pipefail
build=$1 package=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/zolvarin-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

dpkg-deb --extract "$package" "$work/root"

# The install manifest: every file the install rules put in place, here
# under /usr as in the package.
DESTDIR="$work/installed" cmake --install "$build" --prefix /usr >/dev/null
sort "$build/install_manifest.txt" >"$work/expected"
(cd "$work/root" && find . ! -type d | sed 's|^\.||' | sort) >"$work/packaged"
if ! diff -u "$work/expected" "$work/packaged" >"$work/difference"; then
    echo "the package's files differ from the install manifest (- missing, + extra):" >&2
    cat "$work/difference" >&2
    exit 1
fi

failed=0
for program in zolvarin zolvarin-service zolvarinctl; do
    # No display: --version must not need one.
    if ! output=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= \
            timeout 30 "$work/root/usr/bin/$program" --version 2>&1); then
        echo "the installed $program --version failed: $output" >&2
        failed=1
    elif [[ "$output" != *"$ZOLVARIN_VERSION"* ]]; then
        echo "the installed $program --version printed no version $ZOLVARIN_VERSION: $output" >&2
        failed=1
    fi
done
exit "$failed"

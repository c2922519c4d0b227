#!/usr/bin/env bash
# Makes the Debian package from a build folder, as `cpack -G DEB` there does,
# into OUTPUT (emptied first), and names it OUTPUT/zolvarin.deb for the
# checks that follow.
set -euo pipefail
build=$1 output=$2

rm -rf "$output"
mkdir -p "$output"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$output" >"$output/cpack.log" 2>&1; then
    cat "$output/cpack.log" >&2
    exit 1
fi
packages=("$output"/zolvarin_*.deb)
[ ${#packages[@]} -eq 1 ] || { echo "expected one package, found: ${packages[*]}" >&2; exit 1; }
mv "${packages[0]}" "$output/zolvarin.deb"

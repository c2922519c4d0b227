#!/usr/bin/env bash
# Installs the Debian packages needed to build, run, test and benchmark Zolvarin.
# Does nothing when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  clang libclang-rt-dev  # the fuzz harnesses: clang and its libFuzzer
  qt6-base-dev libgl-dev
  libgtest-dev
  libsmbclient-dev samba smbclient
  nettle-dev  # the hashes of the share writer's own logon
  python3-impacket  # a second SMB server, unlike Samba, for the share tests
  fiu-utils libfiu-dev python3  # the soak run's injected faults and its driver
  locales  # what localedef builds the Windows-1251 test locale from
  rsync adwaita-icon-theme fonts-dejavu-core
  xvfb openbox qt6-qpa-plugins  # the desktop that window tests run on
  # the icon's sizes, the Debian package and the checks of what gets installed
  librsvg2-bin dpkg-dev file lintian desktop-file-utils appstream man-db systemd
  systemd-container  # the live test of the units: systemd booted in a container
)

missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"

# The samba package may start the system's own smbd on port 445, where the
# tests start a private server of their own.
if [[ " ${missing[*]} " == *" samba "* ]]; then
  for service in smbd nmbd samba-ad-dc; do
    "${sudo_cmd[@]}" service "$service" stop >/dev/null 2>&1 || true
  done
fi

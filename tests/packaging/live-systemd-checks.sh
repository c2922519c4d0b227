#!/usr/bin/env bash
# Run by live-systemd.sh as root inside the booted container: installs the
# package and checks its units as a user of it would meet them.
set -uo pipefail
package=/run/zolvarin-package/zolvarin.deb
# As the offline review of the unit files rates them (units-sandbox.sh).
most_exposure=1.5
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
# Waits up to 30 s for a command to succeed.
eventually() {
    for _ in $(seq 300); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
property() { # unit property [systemctl options...]
    systemctl "${@:3}" show --property="$2" --value "$1"
}
expect_property() { # unit property expected [systemctl options...]
    local value
    value=$(property "$1" "$2" "${@:4}")
    [ "$value" = "$3" ] && return
    fail "$1: $2 is '$value', not '$3'"
    return 1
}
status_has() { # unit text [systemctl options...]
    [[ "$(property "$1" StatusText "${@:3}")" == *"$2"* ]]
}
journal_tail() { # unit
    journalctl --unit="$1" --output=cat --no-pager | tail -n 8 >&2
}
journal_has() { # unit text
    journalctl --unit="$1" --output=cat --no-pager | grep --quiet --fixed-strings -- "$2"
}

# A channel folder as the window writes it (Windows-1251, CR LF): the log on,
# a period of an hour, so that only a reload or a start runs a cycle soon.
# Each channel is "name|definition".
write_folder() { # folder owner channel...
    local folder=$1 owner=$2 names='' definitions='' channel
    shift 2
    for channel in "$@"; do
        names+="[~+~]${channel%%|*}\r\n"
        definitions+="${channel#*|}\r\n"
    done
    install -d -m 0700 -o "$owner" -g "$owner" "$folder"
    printf '%b' "$names" >"$folder/ListChan.1"
    printf '%b' "$definitions" >"$folder/ListChan.0"
    printf '%b' '[ANY]\r\nYesProt=1\r\nNameProt=log.txt\r\n[TimeCycle]\r\nTypeTime=0\r\nValueTime=60\r\n' \
        >"$folder/Zolvarin.ini"
    chown "$owner:" "$folder"/*
}
definition() { # mode from to
    echo "ModeChan=$1;Mask=*.*; ReWrite=0; FromAddr=$2; FromPsw=; ToAddr=$3; ToPsw=;"
}
exposure() { # unit
    systemd-analyze security "$1" 2>/dev/null | sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p'
}
expect_sandboxed() { # unit
    local level
    level=$(exposure "$1")
    echo "systemd-analyze security $1: $level"
    awk -v level="$level" -v most="$most_exposure" 'BEGIN { exit !(level != "" && level <= most) }' \
        || fail "$1: exposure level '$level', above $most_exposure"
}

if ! dpkg --install "$package" >/tmp/dpkg.log 2>&1; then
    cat /tmp/dpkg.log >&2
    exit 1
fi
# A sanitized build's leak check stops the world with ptrace, which the units'
# system call filter rightly refuses; the rest of its checks stay on.
if [[ "$(ldd /usr/bin/zolvarin-service)" == *libasan* ]]; then
    for unit in system/zolvarin.service system/zolvarin@.service user/zolvarin.service; do
        mkdir -p "/etc/systemd/$unit.d"
        printf '[Service]\nEnvironment=ASAN_OPTIONS=detect_leaks=0\n' >"/etc/systemd/$unit.d/sanitizer.conf"
    done
fi

# The system unit: its own user, the channel folders allowed in a drop-in, one
# channel whose To folder its sandbox keeps read-only, listed first.
mkdir -p /srv/in /srv/out /srv/elsewhere
echo a >/srv/in/a.txt
chown -R zolvarin: /srv/in /srv/out /srv/elsewhere
mkdir -p /etc/systemd/system/zolvarin.service.d
printf '[Service]\nReadWritePaths=/srv/in /srv/out\n' >/etc/systemd/system/zolvarin.service.d/folders.conf
write_folder /var/lib/zolvarin zolvarin "elsewhere|$(definition 0 /srv/in /srv/elsewhere)" \
    "inbox|$(definition 1 /srv/in /srv/out)"
systemctl daemon-reload
systemctl enable --now zolvarin.service || { fail "zolvarin.service did not start"; journal_tail zolvarin.service; }
expect_property zolvarin.service SubState running
status_has zolvarin.service "Следующий цикл в " || fail "zolvarin.service: no status after READY=1"

# A reload runs a cycle at once, past the channel that fails.
systemctl reload zolvarin.service || fail "zolvarin.service did not reload"
eventually test -e /srv/out/a.txt || fail "zolvarin.service moved nothing after its reload"
eventually status_has zolvarin.service "каналов 2, скопировано файлов 0, перемещено 1, ошибок 1" \
    || fail "zolvarin.service: status '$(property zolvarin.service StatusText)'"
eventually journal_has zolvarin.service \
    'Канал "elsewhere": I/O error 30 (Read-only file system): /srv/elsewhere/a.txt. Юнит zolvarin.service' \
    || fail "no journal line of the read-only folder with the drop-in's hint:
$(journalctl --unit=zolvarin.service --output=cat --no-pager | tail -n 5)"
expect_sandboxed zolvarin.service

systemctl stop zolvarin.service
expect_property zolvarin.service Result success
expect_property zolvarin.service ExecMainStatus 0 || journal_tail zolvarin.service

# Killed, it comes back.
systemctl start zolvarin.service
killed=$(property zolvarin.service MainPID)
kill -KILL "$killed"
restarted() {
    [ "$(property zolvarin.service NRestarts)" = 1 ] && [ "$(property zolvarin.service SubState)" = running ] \
        && [ "$(property zolvarin.service MainPID)" != "$killed" ]
}
eventually restarted || fail "zolvarin.service was not restarted after kill -9"

# The template runs as a person, in that person's folder, which it makes.
useradd --create-home --shell /bin/bash alice
uid=$(id -u alice)
folder=/home/alice/.local/share/Zolvarin
systemctl enable --now zolvarin@alice.service \
    || { fail "zolvarin@alice.service did not start"; journal_tail zolvarin@alice.service; }
for made in /home/alice/.local /home/alice/.local/share "$folder"; do
    mode=$(stat --format=%a "$made")
    [ "$mode" = 700 ] || fail "$made was made with mode $mode"
done
runuser -u alice -- mkdir /home/alice/in /home/alice/out
runuser -u alice -- sh -c 'echo b >/home/alice/in/b.txt'
write_folder "$folder" alice "mine|$(definition 1 /home/alice/in /home/alice/out)"
systemctl reload zolvarin@alice.service
eventually test -e /home/alice/out/b.txt || fail "zolvarin@alice.service moved nothing"
expect_sandboxed zolvarin@alice.service

# The user unit under alice's own manager shares her folder: it waits while
# the template's instance scans it, and scans once that one stops.
systemctl start "user@$uid.service"
as_alice() {
    runuser -u alice -- env XDG_RUNTIME_DIR="/run/user/$uid" "$@"
}
as_alice systemctl --user start zolvarin.service || fail "alice's zolvarin.service did not start"
scanner=$(property zolvarin@alice.service MainPID)
as_alice_status_has() {
    [[ "$(as_alice systemctl --user show --property=StatusText --value zolvarin.service)" == *"$1"* ]]
}
as_alice_status_has "(PID $scanner)" || fail "alice's zolvarin.service does not name the scanner it waits for"
systemctl stop zolvarin@alice.service
eventually as_alice_status_has "Следующий цикл в " || fail "alice's zolvarin.service did not take over"
runuser -u alice -- sh -c 'echo c >/home/alice/in/c.txt'
as_alice systemctl --user reload zolvarin.service
eventually test -e /home/alice/out/c.txt || fail "alice's zolvarin.service moved nothing"
as_alice systemctl --user stop zolvarin.service
[ "$(as_alice systemctl --user show --property=Result --value zolvarin.service)" = success ] \
    || fail "alice's zolvarin.service did not stop cleanly"

# Purged, no unit is left enabled, nor a link to a unit that is gone.
systemctl enable zolvarin@alice.service
if ! dpkg --purge zolvarin >/tmp/dpkg.log 2>&1; then
    cat /tmp/dpkg.log >&2
    fail "the package did not purge"
fi
links=$(find /etc/systemd -type l -name 'zolvarin*')
[ -z "$links" ] || fail "links left after the purge: $links"

[ "$failures" -eq 0 ]

# Sourced by the share benchmarks: start_samba WORK ADDRESS starts a private
# smbd on port 445 of ADDRESS with its state under WORK (shared folder
# WORK/share) and the login user as its one Samba user, and sets `password`
# (also in WORK/auth, for smbclient -A) and `smbd_pid`. Needs root.
start_samba() {
    local work=$1 address=$2 user
    if (exec 3<>"/dev/tcp/$address/445") 2>/dev/null; then
        echo "something already listens on $address:445" >&2
        exit 1
    fi
    mkdir -p "$work"/{share,private,lock,state,cache,pid,ncalrpc}
    user=$(id -un)
    password="bench-$RANDOM-$RANDOM"
    sed -e "s|@ROOT@|$work|g" -e "s|@ADDRESS@|$address|g" -e "s|@USER@|$user|g" \
        tests/support/samba.conf.in >"$work/smb.conf"
    printf '%s\n%s\n' "$password" "$password" | smbpasswd -c "$work/smb.conf" -a -s "$user" >/dev/null
    install -m 600 /dev/null "$work/auth"
    printf 'username = %s\npassword = %s\n' "$user" "$password" >"$work/auth"

    # smbd starts helpers (samba-dcerpcd, rpcd_*) in sessions of their own; as
    # the first process of a PID namespace it takes them with it when it ends,
    # and it ends with unshare.
    unshare --pid --fork --kill-child smbd --foreground -s "$work/smb.conf" >"$work/smbd.out" 2>&1 &
    smbd_pid=$!
    for _ in $(seq 100); do
        (exec 3<>"/dev/tcp/$address/445") 2>/dev/null && return
        sleep 0.1
    done
    echo "smbd did not start on $address:445" >&2
    exit 1
}

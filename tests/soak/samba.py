"""The soak run's own Samba server: a private smbd on a loopback address of
its own, configured from the template the share tests use, that can be
stopped (killed, as a crash would) and started again on the same folder."""

import os
import pwd
import random
import shutil
import socket
import subprocess
import time


def _listens(address):
    with socket.socket() as probe:
        probe.settimeout(0.5)
        return probe.connect_ex((address, 445)) == 0


def _free_address():
    # Far from the addresses the share tests pick from their process ids.
    pick = random.Random(os.getpid())
    for _ in range(64):
        address = "127.%d.%d.%d" % (pick.randint(200, 250), pick.randint(1, 250), pick.randint(2, 250))
        if not _listens(address):
            return address
    raise RuntimeError("no free loopback address for smbd")


class Samba:
    def __init__(self, root, template, password):
        self.root = root
        self.password = password
        self.share_folder = os.path.join(root, "share")
        self.address = _free_address()
        self.user = pwd.getpwuid(os.getuid()).pw_name
        self._process = None
        for name in ("share", "private", "lock", "state", "cache", "pid", "ncalrpc"):
            os.makedirs(os.path.join(root, name), exist_ok=True)
        with open(template, encoding="utf-8") as text:
            config = text.read()
        for mark, value in (("@ROOT@", root), ("@ADDRESS@", self.address), ("@USER@", self.user)):
            config = config.replace(mark, value)
        self.config = os.path.join(root, "smb.conf")
        with open(self.config, "w", encoding="utf-8") as out:
            out.write(config)
        subprocess.run(["smbpasswd", "-c", self.config, "-a", "-s", self.user],
                       input="%s\n%s\n" % (password, password), text=True, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def unc(self, folder):
        return "\\\\%s\\share\\%s" % (self.address, folder)

    def start(self):
        smbd = "/usr/sbin/smbd" if os.access("/usr/sbin/smbd", os.X_OK) else shutil.which("smbd")
        log = open(os.path.join(self.root, "smbd.out"), "ab")
        # smbd's helpers start sessions of their own; as the first process
        # of a PID namespace it takes them along when it is killed.
        self._process = subprocess.Popen(
            ["unshare", "--pid", "--fork", "--kill-child", smbd, "--foreground", "-s", self.config],
            stdout=log, stderr=log, start_new_session=True)
        log.close()
        deadline = time.monotonic() + 30
        while not _listens(self.address):
            if self._process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("smbd did not start; see " + self.root)
            time.sleep(0.05)

    def stop(self):
        if self._process and self._process.poll() is None:
            os.killpg(self._process.pid, 9)
        if self._process:
            self._process.wait()
        self._process = None

#!/usr/bin/env python3
"""Soak run of zolvarin-service: copy, move and view channels between local
folders, a private Samba server and a small file system, fed files of random
sizes and names, under faults (file calls failing, kills, the server
stopped, a full disk, sources changed while copied). Every file is checked
by content hash afterwards. Prints what it did and what it found; the exit
status is 0 only when nothing was lost, torn or left, the service never
crashed, and (--short) every fault happened at least once.

Needs root (smbd on port 445, a tmpfs mount)."""

import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from collections import Counter

import faults
from ledger import Findings, Ledger
from samba import Samba
from service import Channel, Service, write_folder

HERE = os.path.dirname(os.path.abspath(__file__))
# The sweeps' idle time for a temporary file of theirs (kLeftoverIdle).
LEFTOVER_IDLE = 5 * 60
SAMBA_TEMPLATE = os.path.join(HERE, "..", "support", "samba.conf.in")


class Soak:
    def __init__(self, args, work):
        self.args, self.work, self.seed = args, work, args.seed
        self.started = time.monotonic()
        self.rng = random.Random(args.seed)
        self.fault_probability = args.fault_probability
        self.figures = Counter()
        self.fault_points = {}
        self.problems = {"lost": set(), "torn": set(), "doubled": set(), "temporaries": set(),
                         "undelivered": set()}
        # When a fault could leave a temporary file that no retry replaces
        # (a delete that failed, a kill): such files wait for the sweep's
        # idle rule and are looked at separately.
        self.fault_windows = []
        self.fault_leftovers = set()
        self.leftovers_removed = 0
        self.ledger = Ledger(self.rng, os.path.join(work, "staging"))
        self.samba = Samba(os.path.join(work, "samba"), SAMBA_TEMPLATE, "soak-%08x" % self.rng.getrandbits(32))
        self._make_channels()
        folder = os.path.join(work, "folder")
        write_folder(folder, list(self.channels.values()))
        self.service = Service(args.service, folder, args.fault_library)

    def _make_channels(self):
        local = os.path.join(self.work, "local")
        share = self.samba.share_folder
        full = os.path.join(self.work, "full")

        def here(name):
            path = os.path.join(local, name)
            os.makedirs(path, exist_ok=True)
            return path

        for name in ("UP", "DOWN"):
            os.makedirs(os.path.join(share, name), exist_ok=True)
        os.makedirs(full, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d" % (512 * faults.MIB), "soak", full],
                       check=True)
        password = self.samba.password
        self.channels = {
            "copy": Channel("копия", "copy", here("copy-in"), here("copy-out"),
                            here("copy-in"), here("copy-out")),
            "move": Channel("перенос", "move", here("move-in"), here("move-out"),
                            here("move-in"), here("move-out")),
            "view": Channel("просмотр", "view", here("view-in"), here("view-out"),
                            here("view-in"), here("view-out")),
            "up": Channel("на сервер", "move", here("up-in"), os.path.join(share, "UP"),
                          here("up-in"), self.samba.unc("UP"), password),
            "down": Channel("с сервера", "move", os.path.join(share, "DOWN"), here("down-out"),
                            self.samba.unc("DOWN"), here("down-out"), password),
            "full": Channel("тесно", "move", here("full-in"), full, here("full-in"), full),
        }

    def say(self, what):
        """Progress, on standard error, for a run watched or logged."""
        print("%7.1f s  %s" % (time.monotonic() - self.started, what), file=sys.stderr, flush=True)

    def feed_some(self, count, large=0):
        plain = [c for key, c in self.channels.items() if key != "full"]
        for index in range(count):
            channel = self.rng.choice(plain)
            self.ledger.feed(channel, size=self.ledger.size(large=True) if index < large else None)

    def settle(self, timeout):
        """Lets the channels run cleanly until every file is where it
        belongs; what is still wrong then is a problem."""
        deadline = time.monotonic() + timeout
        while True:
            if not self.service.running():
                self.figures["unasked ends without faults"] += 1
                self.service.start()
            findings = self.ledger.check(self.channels.values())
            self._excuse(findings)
            if findings.clean() or time.monotonic() > deadline:
                break
            time.sleep(0.5)
        self._note(findings)

    def fault_window(self, start, end):
        self.fault_windows.append((start, end))

    @staticmethod
    def _changed(path):
        try:
            return os.stat(path).st_ctime
        except FileNotFoundError:
            return None

    def _left_by_fault(self, path):
        changed = self._changed(path)
        return changed is None or any(start <= changed <= end for start, end in self.fault_windows)

    def _excuse(self, findings):
        left_by_fault = {p for p in findings.temporaries if self._left_by_fault(p)}
        self.fault_leftovers.update(left_by_fault)
        findings.temporaries = [p for p in findings.temporaries if p not in left_by_fault]

    def await_idle_rule(self):
        """The sweeps remove the fault's leftovers once they have looked the
        same at two looks five minutes apart: waits that long, the channels
        running, and checks."""
        waiting = [p for p in self.fault_leftovers if os.path.exists(p)]
        if not waiting:
            self.leftovers_removed = len(self.fault_leftovers)
            return
        self.say("%d temporary file(s) left by faults: waiting for the idle rule" % len(waiting))
        changes = [self._changed(p) for p in waiting]
        # Seen idle at two looks of a folder, which come once per idle time.
        deadline = max([c for c in changes if c] + [time.time()]) + 2 * LEFTOVER_IDLE + 30
        while time.time() < deadline and any(map(os.path.exists, waiting)):
            if not self.service.running():
                self.service.start()
            time.sleep(1)
        left = {p for p in waiting if os.path.exists(p)}
        self.leftovers_removed = len(self.fault_leftovers) - len(left)
        self.problems["temporaries"].update(left)

    def _note(self, findings: Findings):
        self.problems["lost"].update(findings.lost)
        self.problems["torn"].update(findings.torn)
        self.problems["doubled"].update(findings.doubled)
        self.problems["temporaries"].update(findings.temporaries)
        self.problems["undelivered"].update(findings.pending)

    def round(self, kills, fiu_seconds):
        steps = [
            ("file calls failing", lambda: faults.file_calls(self, fiu_seconds)),
            ("kills", lambda: faults.kills(self, kills)),
            ("server restarted as From", lambda: faults.server_restart(self, "From")),
            ("server restarted as To", lambda: faults.server_restart(self, "To")),
            ("full disk", lambda: faults.full_disk(self)),
            ("sources changed while copied", lambda: faults.source_changes(self)),
        ]
        self.rng.shuffle(steps)
        for name, step in steps:
            self.say(name)
            step()
            self.settle(self.args.settle_seconds)

    def run(self):
        self.samba.start()
        self.service.start()
        self.feed_some(20, large=2)
        self.settle(self.args.settle_seconds)
        end = time.monotonic() + self.args.minutes * 60
        rounds = 0
        while rounds == 0 or (not self.args.short and time.monotonic() < end):
            self.round(kills=3 if self.args.short else 10, fiu_seconds=15 if self.args.short else 60)
            rounds += 1
            self.say("round %d done: %d files fed, %d kills" % (rounds, self.ledger.files, self.figures["kills"]))
        self.figures["rounds"] = rounds
        if not self.args.short:
            self.await_idle_rule()
        if not self.service.stop():
            self.service.crashes.append("did not end on SIGTERM within 30 s")
        # The last word on every file, the service gone.
        findings = self.ledger.check(self.channels.values())
        self._excuse(findings)
        self._note(findings)

    def close(self):
        self.service.kill()
        self.samba.stop()
        subprocess.run(["umount", self.channels["full"].to_dir], check=False)

    def report(self, seconds):
        f = self.figures
        points = Counter()
        for point, count in self.fault_points.items():
            points[point.split("/")[-1] if not point.endswith("reduce") else
                   "short " + point.split("/")[-2]] += count
        lines = [
            "Soak run: %.1f minutes, seed %d, %d round(s), service %s"
            % (seconds / 60, self.seed, f["rounds"], self.args.service),
            "files fed: %d (%.1f MiB; 0 bytes to 8 MiB, Cyrillic and odd names)"
            % (self.ledger.files, self.ledger.bytes / faults.MIB),
            "faults injected:",
            "  file calls failed (libfiu, p=%g): %d (%s)"
            % (self.fault_probability, sum(points.values()),
               ", ".join("%s %d" % kv for kv in sorted(points.items())) or "none"),
            "  kills (SIGKILL, restarted): %d" % f["kills"],
            "  server restarts: %d as From, %d as To" % (f["server restarts as From"],
                                                         f["server restarts as To"]),
            "  disk full episodes: %d" % f["disk full episodes"],
            "  sources changed while copied: %d, vanished while copied: %d"
            % (f["sources changed while copied"], f["sources vanished while copied"]),
            "service ends no one asked for: %d (restarted), %d of them without faults;"
            " hung on SIGTERM under faults: %d"
            % (self.service.exits, f["unasked ends without faults"], f["hung under faults"]),
            "files lost: %d" % len(self.problems["lost"]),
            "torn or empty files: %d" % len(self.problems["torn"]),
            "moved files left at both ends: %d" % len(self.problems["doubled"]),
            "files not delivered after a clean stretch: %d" % len(self.problems["undelivered"]),
            "temporary files left: %d" % len(self.problems["temporaries"]),
            "temporary files left by a fault (a failed delete, a kill): %d; removed by the"
            " five-minute idle rule: %d%s" % (len(self.fault_leftovers), self.leftovers_removed,
                                             " (not waited for in the short form)" if self.args.short else ""),
            "crashes (signal, sanitizer report, hang): %d" % len(self.service.crashes),
            "leaks inside Samba's libraries, kept out of the verdict: %s"
            % (", ".join("%s %d objects (%d bytes) at %d end(s)" % (rule, *kept)
                         for rule, kept in sorted(self.service.kept_leaks.items())) or "none"),
        ]
        for kind, paths in self.problems.items():
            for path in sorted(paths)[:20]:
                lines.append("  %s: %s" % (kind, path))
        for crash in self.service.crashes[:5]:
            lines.append("  crash: " + crash)
        every_kind = all([points, f["kills"], f["server restarts as From"], f["server restarts as To"],
                          f["disk full episodes"], f["sources changed while copied"],
                          f["sources vanished while copied"]])
        failed = any(self.problems.values()) or self.service.crashes or f[
            "unasked ends without faults"] or (self.args.short and not every_kind)
        if self.args.short and not every_kind:
            lines.append("not every fault kind happened")
        lines.append("RESULT: " + ("FAIL" if failed else "PASS"))
        print("\n".join(lines), flush=True)
        return 1 if failed else 0


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--service", required=True, help="the zolvarin-service program")
    parser.add_argument("--fault-library", required=True, help="the built fault injection library")
    parser.add_argument("--minutes", type=float, default=2, help="how long to go on (long form)")
    parser.add_argument("--short", action="store_true", help="one round of every fault, for the test suite")
    parser.add_argument("--seed", type=int, default=19)
    parser.add_argument("--fault-probability", type=float, default=0.01)
    parser.add_argument("--settle-seconds", type=float, default=180,
                        help="how long the channels may take to deliver after a fault")
    parser.add_argument("--keep", action="store_true", help="keep the work folder")
    return parser.parse_args()


def main():
    args = arguments()
    if os.geteuid() != 0:
        print("the soak run needs root (smbd on port 445, a tmpfs mount)", file=sys.stderr)
        return 2
    # Ended from outside, it still stops the service and the server and unmounts.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    work = tempfile.mkdtemp(prefix="zolvarin-soak-")
    started = time.monotonic()
    soak = None
    try:
        soak = Soak(args, work)
        soak.run()
    finally:
        if soak:
            soak.close()
    status = soak.report(time.monotonic() - started)
    if args.keep or status:
        print("work folder kept: " + work)
    else:
        shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())

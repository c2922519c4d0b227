"""The faults, one function each: every one feeds the channels, does its
harm, and leaves the service running plain again; the driver then lets the
channels run cleanly and checks every file."""

import os
import subprocess
import time

from ledger import TEMPORARY

MIB = 1024 * 1024


def temporaries(folder):
    """The copies' temporary files in the folder; each copy takes a fresh
    name, so a file's own is told only by its appearing."""
    try:
        return {n for n in os.listdir(folder) if TEMPORARY.match(n)}
    except FileNotFoundError:
        return set()


def await_new_temporary(folder, before, seconds):
    """The first temporary file that was not in `before`, or None."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        new = temporaries(folder) - before
        if new:
            return os.path.join(folder, sorted(new)[0])
        time.sleep(0.001)
    return None


def file_calls(soak, seconds):
    """File calls fail at random (libfiu), the service restarted whenever
    that ends it; then it runs plain again."""
    soak.service.stop()
    log = os.path.join(soak.work, "faults.log")
    faults = {"probability": soak.fault_probability, "log": log, "seed": soak.seed}
    started = time.time()
    soak.service.start(faults)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        soak.feed_some(2)
        time.sleep(1)
        if not soak.service.running():
            soak.service.start(faults)
    if not soak.service.stop(patience=10):
        soak.figures["hung under faults"] += 1
    soak.fault_window(started, time.time() + 1)
    soak.service.start()
    try:
        with open(log, encoding="utf-8") as points:
            for point in points:
                soak.fault_points[point.strip()] = soak.fault_points.get(point.strip(), 0) + 1
        os.remove(log)
    except FileNotFoundError:
        pass


def kills(soak, count):
    """SIGKILL at a random instant while files flow, restarted each time."""
    for _ in range(count):
        soak.feed_some(3, large=1)
        time.sleep(soak.rng.uniform(0.05, 2.5))
        soak.service.kill()
        # A copy killed just after its temporary file was last written to.
        soak.fault_window(time.time() - 5, time.time() + 1)
        soak.figures["kills"] += 1
        soak.service.start()


def server_restart(soak, role):
    """The Samba server killed while files flow to or from it, started again
    a moment later."""
    channel = soak.channels["up" if role == "To" else "down"]
    before = temporaries(channel.to_dir)
    for _ in range(2):
        soak.ledger.feed(channel, size=soak.ledger.size(large=True))
    for _ in range(4):
        soak.ledger.feed(channel)
    await_new_temporary(channel.to_dir, before, soak.rng.uniform(0.3, 3))
    stopped = time.time()
    soak.samba.stop()
    time.sleep(soak.rng.uniform(0.5, 3))
    soak.samba.start()
    soak.fault_window(stopped - 5, time.time() + 1)
    soak.figures["server restarts as " + role] += 1


def full_disk(soak):
    """The To folder's file system fills up mid-copy; room comes back after a
    few cycles."""
    channel = soak.channels["full"]
    info = os.statvfs(channel.to_dir)
    used = (info.f_blocks - info.f_bfree) * info.f_frsize
    resize(channel.to_dir, used + 20 * MIB)
    for _ in range(5):
        soak.ledger.feed(channel, size=soak.ledger.size(large=True))
    for _ in range(10):
        soak.ledger.feed(channel)
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline:
        info = os.statvfs(channel.to_dir)
        if info.f_bavail * info.f_frsize < 8 * MIB:
            break
        time.sleep(0.1)
    soak.service.wait_for_cycles(3)
    soak.figures["disk full episodes"] += 1
    resize(channel.to_dir, used + 512 * MIB)


def resize(mount_point, size):
    subprocess.run(["mount", "-o", "remount,size=%d" % size, mount_point], check=True)


def source_changes(soak, attempts=20):
    """A large source rewritten in part, or deleted, while its copy is under
    way (its temporary file is there); at least one of each."""
    hits = {"changed": 0, "vanished": 0}
    for attempt in range(attempts):
        kind = "changed" if attempt % 2 == 0 else "vanished"
        channel = soak.channels[soak.rng.choice(["copy", "move"])]
        before = temporaries(channel.to_dir)
        name = soak.ledger.feed(channel, size=8 * MIB)
        source = os.path.join(channel.from_dir, name)
        if not await_new_temporary(channel.to_dir, before, 30):
            continue
        try:
            if kind == "changed":
                block = soak.rng.randbytes(64 * 1024)
                with open(source, "r+b") as data:
                    data.seek(4 * MIB)
                    data.write(block)
                    data.seek(0)
                    content = data.read()
                soak.ledger.changed(channel, name, content)
            else:
                os.remove(source)
                soak.ledger.vanished(channel, name)
        except FileNotFoundError:
            continue  # a move was quicker: already done
        hits[kind] += 1
        soak.figures["sources %s while copied" % kind] += 1
        if min(hits.values()) >= 1 and attempt >= 3:
            break

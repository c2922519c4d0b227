"""What was fed into the channels, by content hash, and the check of where
every file is afterwards: whole at its source or its target, never torn or
empty under a final name, no temporary file of the program left."""

import hashlib
import os
import re

# A copy's temporary file: a fresh number and the mark of its program's user.
TEMPORARY = re.compile(r"^\.zolvarin-[0-9a-f]{32}\.part$")

# Names as people give them: Cyrillic, spaces, punctuation; all of them
# Windows-1251 text (the channel's files are) and fit for a share.
WORDS = ["отчёт", "Счёт-фактура", "накладная №7", "ЁЖИК в тумане", "данные", "Письмо «срочно»",
         "file", "Data", "Ґанок"]
ODDITIES = ["", " (копия)", " [1]", "_v2", " #3", "!", "~", " & ", "'", "+", "=", "%41", "{x}",
            "..", " ;", ","]
EXTENSIONS = [".txt", ".bin", ".dat", ".док", ".tar.gz", ""]
MIB = 1024 * 1024
EMPTY = hashlib.sha256(b"").hexdigest()


def sha(data):
    return hashlib.sha256(data).hexdigest()


def file_hash(path):
    """None when there is no file (any more): the service goes on meanwhile."""
    digest = hashlib.sha256()
    try:
        with open(path, "rb") as data:
            for block in iter(lambda: data.read(MIB), b""):
                digest.update(block)
    except (FileNotFoundError, IsADirectoryError):
        return None
    return digest.hexdigest()


class Entry:
    def __init__(self, channel, name, content):
        self.channel, self.name = channel, name
        self.versions = [sha(content)]   # the last is the file as it now is at its source
        self.sizes = [len(content)]
        self.vanished = False

    @property
    def current(self):
        return self.versions[-1]


class Findings:
    def __init__(self):
        self.lost, self.torn, self.doubled, self.temporaries, self.pending = [], [], [], [], []

    def clean(self):
        return not (self.lost or self.torn or self.doubled or self.temporaries or self.pending)


class Ledger:
    def __init__(self, rng, staging):
        self.rng, self.staging = rng, staging
        self.entries = {}  # (channel name, file name) -> Entry
        self.files = self.bytes = 0
        self._serial = 0
        os.makedirs(staging, exist_ok=True)

    def size(self, large=False):
        if large:
            return self.rng.randint(4 * MIB, 8 * MIB)
        roll = self.rng.random()
        if roll < 0.08:
            return 0
        if roll < 0.45:
            return self.rng.randint(1, 4096)
        if roll < 0.75:
            return self.rng.randint(4097, 256 * 1024)
        if roll < 0.93:
            return self.rng.randint(256 * 1024, 2 * MIB)
        return self.rng.choice([8 * MIB, self.rng.randint(2 * MIB, 8 * MIB)])

    def name(self):
        # The serial keeps names apart also where case does not count.
        self._serial += 1
        return "%s%s %05d%s" % (self.rng.choice(WORDS), self.rng.choice(ODDITIES), self._serial,
                                self.rng.choice(EXTENSIONS))

    def feed(self, channel, size=None):
        """A new file in the channel's From folder, whole at once (written
        beside it and renamed in), so only the faults decide what happens."""
        name = self.name()
        content = self.rng.randbytes(self.size() if size is None else size)
        staged = os.path.join(self.staging, "feed")
        with open(staged, "wb") as out:
            out.write(content)
        os.rename(staged, os.path.join(channel.from_dir, name))
        self.entries[(channel.name, name)] = Entry(channel, name, content)
        self.files += 1
        self.bytes += len(content)
        return name

    def changed(self, channel, name, content):
        entry = self.entries[(channel.name, name)]
        entry.versions.append(sha(content))
        entry.sizes.append(len(content))

    def vanished(self, channel, name):
        self.entries[(channel.name, name)].vanished = True

    @staticmethod
    def _listing(folder):
        try:
            return {n for n in os.listdir(folder) if os.path.isfile(os.path.join(folder, n))}
        except OSError:
            return set()

    def check(self, channels):
        findings = Findings()
        for channel in channels:
            sources = self._listing(channel.from_dir)
            targets = self._listing(channel.to_dir) if channel.mode != "view" else set()
            for folder, names in ((channel.from_dir, sources), (channel.to_dir, targets)):
                findings.temporaries += [os.path.join(folder, n) for n in names if TEMPORARY.match(n)]
            for name in targets - {n for n in targets if TEMPORARY.match(n)}:
                entry = self.entries.get((channel.name, name))
                found = file_hash(os.path.join(channel.to_dir, name))
                # Every version is whole and not empty: an empty file is never taken.
                if found is not None and (entry is None or found not in entry.versions
                                          or found == EMPTY):
                    findings.torn.append(os.path.join(channel.to_dir, name))
            for (channel_name, name), entry in self.entries.items():
                if channel_name == channel.name:
                    self._place(entry, findings)
        return findings

    def _place(self, entry, findings):
        channel = entry.channel
        source = os.path.join(channel.from_dir, entry.name)
        # The source first: a move renames its copy into place before the
        # source goes, so a file gone from one end is found at the other.
        at_source = file_hash(source)
        at_target = None if channel.mode == "view" else file_hash(
            os.path.join(channel.to_dir, entry.name))
        if at_source is not None and at_source not in entry.versions:
            findings.torn.append(source)
        if entry.vanished:
            return
        if entry.current not in (at_source, at_target):
            findings.lost.append(source)
            return
        if channel.mode == "view" or entry.sizes[-1] == 0:
            # Looked at, or never taken (an empty file): it stays, nothing is written.
            if at_source != entry.current or at_target is not None:
                findings.pending.append(source)
            return
        if at_target is None:
            findings.pending.append(source)
        elif channel.mode == "move" and at_source == at_target:
            # Copied; its source goes at a later step or cycle.
            findings.doubled.append(source)
        # An earlier version at the target beside a changed source is a copy
        # made before the change: kept, since the channel does not overwrite.

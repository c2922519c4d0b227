"""The service under test: its folder of settings and channels, and its
process, started plain or with file calls failing at random, killed or
stopped, with every end of it looked at for a crash."""

import os
import re
import signal
import subprocess
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SANITIZER_MARKS = (b"ERROR: AddressSanitizer", b"ERROR: LeakSanitizer", b"runtime error:",
                   b"AddressSanitizer:DEADLYSIGNAL")
CRASH_SIGNALS = (signal.SIGSEGV, signal.SIGABRT, signal.SIGBUS, signal.SIGILL, signal.SIGFPE)
# LeakSanitizer's table of the leaks its suppression rules kept out, at an end.
KEPT_LEAKS = re.compile(rb"Suppressions used:\n\s*count\s+bytes\s+template\n((?:\s*\d+\s+\d+\s+\S+\n)+)")


def cp1251_lines(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp1251")


class Channel:
    """One channel: what the driver sees of its folders, and its definition."""

    MODES = {"copy": "0", "move": "1", "view": "2"}

    def __init__(self, name, mode, from_dir, to_dir, from_addr, to_addr, password=""):
        self.name, self.mode = name, mode
        self.from_dir, self.to_dir = from_dir, to_dir
        self.from_addr, self.to_addr, self.password = from_addr, to_addr, password

    def definition(self):
        from_psw = self.password if self.from_addr.startswith("\\\\") else ""
        to_psw = self.password if self.to_addr.startswith("\\\\") else ""
        return ("ModeChan=%s;Mask=*.*; ReWrite=0; FromAddr=%s; FromPsw=%s; ToAddr=%s; ToPsw=%s;"
                % (self.MODES[self.mode], self.from_addr, from_psw, self.to_addr, to_psw))


def write_folder(folder, channels):
    """The settings (log on, period one second, errors never stop the scan)
    and the channel lists, in Windows-1251 as the program keeps them."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "ListChan.1"), "wb") as out:
        out.write(cp1251_lines("[~+~]" + c.name for c in channels))
    with open(os.path.join(folder, "ListChan.0"), "wb") as out:
        out.write(cp1251_lines(c.definition() for c in channels))
    with open(os.path.join(folder, "Zolvarin.ini"), "wb") as out:
        out.write(cp1251_lines(["[ANY]", "YesProt=1", "NameProt=log.txt", "OffChanIfErr=0",
                                "[TimeCycle]", "TypeTime=1", "ValueTime=1"]))


class Service:
    def __init__(self, program, folder, fault_library):
        self.program, self.folder, self.fault_library = program, folder, fault_library
        self.errors_path = os.path.join(folder, "service.err")
        self.crashes = []   # what each crash was, for the report
        self.exits = 0      # ends that no one asked for (under faults)
        self.kept_leaks = {}  # suppression rule: [objects, bytes, ends], Samba's libraries' own
        self._process = None
        self._errors_seen = 0

    def _environment(self, faults):
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                   LSAN_OPTIONS="suppressions=" + os.path.join(HERE, "libsmbclient-leaks.supp"))
        if faults:
            preload = []
            # The sanitizer runtime must come first in the list of libraries.
            if b"libasan" in subprocess.run(["ldd", self.program], capture_output=True).stdout:
                asan = subprocess.run(["gcc", "-print-file-name=libasan.so"], capture_output=True,
                                      text=True).stdout.strip()
                preload.append(os.path.realpath(asan))
            preload += ["/usr/lib/fiu/fiu_posix_preload.so", self.fault_library]
            env.update(LD_PRELOAD=" ".join(preload),
                       ZOLVARIN_SOAK_FAULT_PROBABILITY=str(faults["probability"]),
                       ZOLVARIN_SOAK_FAULT_LOG=faults["log"],
                       ZOLVARIN_SOAK_FAULT_SEED=str(faults["seed"]))
        return env

    def start(self, faults=None):
        errors = open(self.errors_path, "ab")
        self._process = subprocess.Popen([self.program, "--dir", self.folder],
                                         env=self._environment(faults), stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=errors)
        errors.close()

    def running(self):
        """False once it has ended; an end no one asked for is looked at."""
        if self._process is None:
            return False
        if self._process.poll() is None:
            return True
        self._ended(self._process.returncode, asked=False)
        self._process = None
        return False

    def kill(self):
        if self.running():
            self._process.kill()
            self._process.wait()
            self._ended(self._process.returncode, asked=True)
        self._process = None

    def stop(self, patience=30):
        """SIGTERM, as the service manager ends it; True when it ended in time."""
        if not self.running():
            return True
        self._process.send_signal(signal.SIGTERM)
        try:
            self._process.wait(patience)
            ended = True
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
            ended = False
        self._ended(self._process.returncode, asked=True)
        self._process = None
        return ended

    def _ended(self, status, asked):
        if status < 0 and -status in CRASH_SIGNALS:
            self.crashes.append("ended by signal %d" % -status)
        elif not asked:
            self.exits += 1
        with open(self.errors_path, "rb") as errors:
            errors.seek(self._errors_seen)
            text = errors.read()
            self._errors_seen += len(text)
        for table in KEPT_LEAKS.finditer(text):
            for row in table.group(1).splitlines():
                count, size, rule = row.split()
                kept = self.kept_leaks.setdefault(rule.decode(), [0, 0, 0])
                kept[0] += int(count)
                kept[1] += int(size)
                kept[2] += 1
        for mark in SANITIZER_MARKS:
            if mark in text:
                at = text.index(mark)
                self.crashes.append(text[at:at + 2000].decode("utf-8", "replace"))
                break

    def cycles(self):
        """Cycles begun so far, by the activity log."""
        try:
            with open(os.path.join(self.folder, "log.txt"), "rb") as log:
                return log.read().count("С Т А Р Т".encode("cp1251"))
        except OSError:
            return 0

    def wait_for_cycles(self, count, timeout=60):
        target = self.cycles() + count
        deadline = time.monotonic() + timeout
        while self.cycles() < target and time.monotonic() < deadline:
            self.running()
            time.sleep(0.1)
        return self.cycles() >= target

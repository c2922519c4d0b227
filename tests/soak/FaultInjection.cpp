// Loaded into the service under test after libfiu's POSIX wrappers: turns
// their failure points for file calls on, each call failing with a small
// probability, and notes every failure it causes (one point name a line) in
// a file the soak driver counts. Also a failure point for syncfs, which makes
// copies durable and which libfiu's wrappers leave out.
//
// ZOLVARIN_SOAK_FAULT_PROBABILITY  chance of each read or write failing (0 to 1)
// ZOLVARIN_SOAK_FAULT_LOG          the file the failures are noted in
// ZOLVARIN_SOAK_FAULT_SEED         the random seed (the process id is mixed in)

#include <fiu-control.h>
#include <fiu.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string_view>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The file calls: opening, reading and writing (short counts included),
// folders (listing, renaming, deleting) and making data durable, each point
// by its name so that the failures can be counted by kind. The read and write
// points do not look at the descriptor, so libsmbclient's socket calls fail
// too, as a connection broken mid-request would. Memory and processes are
// left alone.
// Neither close nor closedir: libfiu fails them without closing, a leak no
// real system makes.
const char *const kPoints[] = {
    "posix/io/oc/open",          "posix/io/rw/read",         "posix/io/rw/read/reduce",
    "posix/io/rw/pread",         "posix/io/rw/pread/reduce", "posix/io/rw/readv",
    "posix/io/rw/write",         "posix/io/rw/write/reduce", "posix/io/rw/pwrite",
    "posix/io/rw/pwrite/reduce", "posix/io/rw/writev",       "posix/io/rw/ftruncate",
    "posix/io/dir/opendir",      "posix/io/dir/fdopendir",   "posix/io/dir/readdir",
    "posix/io/dir/rename",       "posix/io/dir/unlink",      "posix/io/sync/fsync",
    "posix/io/sync/fdatasync",   "posix/io/sync/syncfs",
};

double g_probability = 0;
int g_log = -1;
std::atomic<std::uint64_t> g_state{0};

// splitmix64: one atomic step per draw, so any thread may draw.
std::uint64_t nextRandom()
{
    std::uint64_t z = g_state.fetch_add(0x9e3779b97f4a7c15ULL) + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Reads and writes come by the thousand, the other calls by the dozen: they
// fail ten times as often, so that a short run fails each kind too.
double probabilityOf(const char *name)
{
    constexpr std::string_view kReadsAndWrites = "posix/io/rw/";
    return std::string_view(name).starts_with(kReadsAndWrites) ? g_probability
                                                               : std::min(1.0, 10 * g_probability);
}

int decide(const char *name, int *, void **, unsigned int *)
{
    if (double(nextRandom() >> 11) * 0x1.0p-53 >= probabilityOf(name))
        return 0;
    char line[128];
    std::size_t length = strnlen(name, sizeof line - 1);
    std::memcpy(line, name, length);
    line[length++] = '\n';
    // Straight to the kernel: write() itself is one of the wrapped calls.
    [[maybe_unused]] const long written = syscall(SYS_write, g_log, line, length);
    return 1;
}

__attribute__((constructor)) void enableFailurePoints()
{
    const char *probability = std::getenv("ZOLVARIN_SOAK_FAULT_PROBABILITY");
    const char *log = std::getenv("ZOLVARIN_SOAK_FAULT_LOG");
    const char *seed = std::getenv("ZOLVARIN_SOAK_FAULT_SEED");
    if (!probability || !log)
        return;
    g_probability = std::strtod(probability, nullptr);
    g_log = int(syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    g_state = (seed ? std::strtoull(seed, nullptr, 10) : 0) * 0x100000001b3ULL ^ std::uint64_t(getpid());
    fiu_init(0);
    for (const char *point : kPoints)
        fiu_enable_external(point, 1, nullptr, 0, decide);
}

} // namespace

extern "C" int syncfs(int fd)
{
    using Real = int (*)(int);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "syncfs"));
    if (fiu_fail("posix/io/sync/syncfs")) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

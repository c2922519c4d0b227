// Writes files one by one into a watched From folder and measures, for each,
// the time from its close to its arrival under its final name in the To
// folder, where the running program puts it.
//   local FROMFOLDER: files written there with the system's calls
//   share \\server\share[\dir]: files written there over SMB (password on stdin)
// Usage: instant_latency_bench local|share FROM TOFOLDER COUNT INTERVALMS TIMEOUTS
// Prints "median P95 ARRIVED COUNT" in seconds.

#include "netdrive/NetDrive.h"
#include "platform/DriveTable.h"
#include "platform/FileSystemRouter.h"
#include "platform/LocalFileSystem.h"
#include "smb/SmbShareConnector.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace zolvarin;
using Clock = std::chrono::steady_clock;

// "%04d" pads to four digits and lets longer numbers grow: 7 gives F0007.BIN, 12345 gives
// F12345.BIN. The leading F is what Arrivals::read() selects by.
std::string fileName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "F%04d.BIN", i);
    return name;
}

// Arrival times of final names in the To folder, read on a thread of its own.
class Arrivals
{
public:
    explicit Arrivals(const std::string &folder)
    {
        m_descriptor = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        // A rename to the final name shows as IN_MOVED_TO, a file written directly under it as
        // IN_CLOSE_WRITE.
        inotify_add_watch(m_descriptor, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
        m_reader = std::thread([this] { read(); });
    }
    ~Arrivals()
    {
        // The reader uses the descriptor until it is joined, so the close comes last. The join can
        // wait for one poll timeout.
        m_stop = true;
        m_reader.join();
        close(m_descriptor);
    }

    std::map<std::string, Clock::time_point> times()
    {
        // The copy is made under the lock, so the caller can go through it while the reader keeps
        // adding.
        const std::lock_guard lock(m_mutex);
        return m_times;
    }

private:
    void read()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        while (!m_stop) {
            pollfd ready{m_descriptor, POLLIN, 0};
            // The 100 ms limit lets the loop see m_stop even when no event comes.
            if (poll(&ready, 1, 100) <= 0)
                continue;
            const ssize_t length = ::read(m_descriptor, buffer, sizeof buffer);
            if (length <= 0)
                continue;
            // Taken before the lock, so that waiting for times() is not counted as latency. Events
            // from one read share this time.
            const Clock::time_point now = Clock::now();
            const std::lock_guard lock(m_mutex);
            for (const char *at = buffer; at < buffer + length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
                // Records differ in length: len counts the name field with its padding, and is 0
                // for an event without a name.
                at += sizeof(inotify_event) + event->len;
                // try_emplace keeps the first time when a name brings several events.
                if (event->len > 0 && event->name[0] == 'F')
                    m_times.try_emplace(event->name, now);
            }
        }
    }

    int m_descriptor;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::map<std::string, Clock::time_point> m_times;
    std::thread m_reader;
};

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    // Rounds to the nearest index: for 20 values and 0.95, 0.95 * 19 + 0.5 = 18.55 gives index 18,
    // the second largest. `values` must not be empty, or size() - 1 wraps round.
    const std::size_t at =
        std::min(values.size() - 1, std::size_t(share * double(values.size() - 1) + 0.5));
    return values[at];
}

} // namespace

int main(int argc, char **argv)
{
    // A wrong argument count leaves the mode empty, so the test below also guards the reads of
    // argv[2] to argv[6].
    const std::string mode = argc == 7 ? argv[1] : "";
    if (mode != "local" && mode != "share") {
        std::cerr
            << "usage: instant_latency_bench local|share FROM TOFOLDER COUNT INTERVALMS TIMEOUTS\n";
        return 2;
    }
    const std::string from = argv[2];
    const std::string to = argv[3];
    const int count = std::stoi(argv[4]);
    const std::chrono::milliseconds interval(std::stoi(argv[5]));
    const std::chrono::seconds timeout(std::stoi(argv[6]));

    DriveTable table;
    SmbShareConnector connector;
    NetDrives drives{table, connector};
    LocalFileSystem localFiles;
    FileSystemRouter files(table, localFiles);
    std::string folder = from;
    if (mode == "share") {
        std::string password;
        std::getline(std::cin, password);
        if (const int code = ConnectNetDrive(drives, from, password, "Y")) {
            std::cerr << "cannot connect the share: network error " << code << "\n";
            return 1;
        }
        folder = "Y:";
    }
    const std::string separator = mode == "share" ? "\\" : "/";

    // Watching starts before the first file is written, so that no early arrival is missed.
    Arrivals arrivals(to);
    const std::vector<char> content(4096, 'z');
    std::map<std::string, Clock::time_point> closed;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
        // Each file has a fixed due time: with 200 ms, file 5 is due 1000 ms after the start. A
        // slow write does not shift the later ones.
        std::this_thread::sleep_until(start + i * interval);
        const std::string name = fileName(i);
        int error = 0;
        std::unique_ptr<WritableFile> file = files.create(folder + separator + name, 0644, error);
        if (!file || file->write(content.data(), content.size()) != std::int64_t(content.size())
            || !file->close()) {
            std::cerr << "cannot write " << name << ": error " << error << "\n";
            return 1;
        }
        closed[name] = Clock::now();
    }

    // The timeout runs from the last close, not from the start.
    const Clock::time_point deadline = Clock::now() + timeout;
    std::map<std::string, Clock::time_point> arrived;
    // The 20 ms step only delays the end of the wait; arrival times come from the reader thread.
    while ((arrived = arrivals.times()).size() < closed.size() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    std::vector<double> latencies;
    // Names this run did not write are dropped. Files that never arrived are not in the
    // percentiles and show only as ARRIVED below COUNT.
    for (const auto &[name, at] : arrived)
        if (const auto found = closed.find(name); found != closed.end())
            latencies.push_back(std::chrono::duration<double>(at - found->second).count());
    // percentile() needs at least one value; the dashes keep the line at four fields.
    if (latencies.empty()) {
        std::cout << "- - 0 " << count << "\n";
        return 1;
    }
    std::printf("%.3f %.3f %zu %d\n", percentile(latencies, 0.5), percentile(latencies, 0.95),
                latencies.size(), count);
    return 0;
}

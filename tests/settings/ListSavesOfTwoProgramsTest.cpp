#include "FolderProgram.h"
#include "model/ChannelListFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <exception>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace zolvarin::test {
namespace {

constexpr int kWriters = 2;
constexpr int kSlots = 3;
constexpr int kSavesEach = 200;
const char *const kKeptChannels[] = {"kept-1", "kept-2"};

// A definition names its channel, so one paired with another channel's name
// shows.
std::string definitionOf(const std::string &name, int version)
{
    return "Chan=" + name + ";Version=" + std::to_string(version) + ";";
}

std::string channelName(int writer, int slot)
{
    return "w" + std::to_string(writer) + "-" + std::to_string(slot);
}

// What one writer means its channels to be. Its k-th edit puts a new version
// of one channel in at another place, checked (to the merge, taking the old
// one out and a new one in), and turns the next channel's mark over in place.
struct Intent
{
    struct Channel
    {
        int version = 0;
        bool checked = true;
    };

    static int movedSlot(int edit) { return edit % kSlots; }
    static int turnedSlot(int edit) { return (edit + 1) % kSlots; }

    void edit(int k)
    {
        channels[std::size_t(movedSlot(k))] = {k, true};
        Channel &turned = channels[std::size_t(turnedSlot(k))];
        turned.checked = !turned.checked;
    }

    std::array<Channel, kSlots> channels{};
};

int indexOf(const PlainChannelList &list, const std::string &name)
{
    for (std::size_t i = 0; i < list.names.size(); ++i) {
        if (list.names[i].first == name)
            return int(i);
    }
    return -1;
}

// What is wrong with a list as read from the files: a name paired with
// another's definition, or a channel twice. Empty when nothing is.
std::string pairingFault(const PlainChannelList &list)
{
    if (list.names.size() != list.definitions.size())
        return "names and definitions differ in number";
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list.names.size(); ++i) {
        const std::string &name = list.names[i].first;
        if (!list.definitions[i].starts_with("Chan=" + name + ";"))
            return name + " is paired with " + list.definitions[i];
        if (!seen.insert(name).second)
            return name + " is there twice";
    }
    return {};
}

// Beyond that: a channel of the writer's missing, or not as it meant it.
std::string intentFault(const PlainChannelList &list, int writer, const Intent &intent)
{
    if (std::string fault = pairingFault(list); !fault.empty())
        return fault;
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::string name = channelName(writer, slot);
        const Intent::Channel &meant = intent.channels[std::size_t(slot)];
        const int i = indexOf(list, name);
        if (i < 0)
            return name + " is lost";
        if (list.definitions[std::size_t(i)] != definitionOf(name, meant.version))
            return name + " has " + list.definitions[std::size_t(i)] + ", not version "
                   + std::to_string(meant.version);
        if (list.names[std::size_t(i)].second != meant.checked)
            return name + " has lost its mark";
    }
    return {};
}

// A program that edits its own channels and saves after every edit,
// catching up with the files before each one as a scanner does. Empty when
// all went as it meant, else what went wrong first.
std::string runWriter(const std::string &appDir, int writer)
{
    FolderProgram program(appDir);
    PlainChannelList &list = program.channels;
    Intent intent;
    try {
        program.folder.loadChannelList();
        for (int k = 1; k <= kSavesEach; ++k) {
            program.folder.catchUp();
            if (std::string fault = intentFault(list, writer, intent); !fault.empty())
                return "before save " + std::to_string(k) + ": " + fault;

            intent.edit(k);
            const std::string moved = channelName(writer, Intent::movedSlot(k));
            const int from = indexOf(list, moved);
            list.names.erase(list.names.begin() + from);
            list.definitions.erase(list.definitions.begin() + from);
            // One writer puts its new versions first, the other last: every
            // save moves the other channels' places.
            const int to = writer == 0 ? 0 : list.nameCount();
            list.names.insert(list.names.begin() + to, {moved, true});
            list.definitions.insert(list.definitions.begin() + to, definitionOf(moved, k));
            const int turned = indexOf(list, channelName(writer, Intent::turnedSlot(k)));
            list.setChecked(turned, !list.isChecked(turned));

            program.folder.saveChannelList();
            if (std::string fault = intentFault(list, writer, intent); !fault.empty())
                return "after save " + std::to_string(k) + ": " + fault;
        }
    } catch (const std::exception &error) {
        return error.what();
    }
    return {};
}

// A writer in a process of its own; what went wrong comes back through a pipe.
class WriterProcess
{
public:
    WriterProcess(const std::string &appDir, int writer)
    {
        if (::pipe(m_report) != 0)
            throw std::runtime_error("no pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            const std::string fault = runWriter(appDir, writer);
            [[maybe_unused]] const ssize_t written = ::write(m_report[1], fault.data(), fault.size());
            ::_exit(fault.empty() ? 0 : 1);
        }
        ::close(m_report[1]);
    }
    ~WriterProcess()
    {
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        ::close(m_report[0]);
    }
    WriterProcess(const WriterProcess &) = delete;
    WriterProcess &operator=(const WriterProcess &) = delete;

    bool hasEnded()
    {
        if (m_pid > 0) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
                return false;
            m_pid = -1;
            m_exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        return true;
    }

    // Once ended: empty when it went well.
    std::string fault()
    {
        std::string text;
        char buffer[512];
        for (ssize_t got; (got = ::read(m_report[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, std::size_t(got));
        return m_exitedWell || !text.empty() ? text : "ended abnormally";
    }

private:
    int m_report[2] = {-1, -1};
    pid_t m_pid = -1;
    bool m_exitedWell = false;
};

// Two programs save different edits of one folder's lists, each hundreds of
// times, while a third keeps catching up with the files.
TEST(ListSavesOfTwoPrograms, NoChannelIsLostAndNoDefinitionLandsUnderAnothersName)
{
    TempFolder folder;
    const std::string appDir = folder.path() + "/";
    PlainChannelList start;
    for (const char *kept : kKeptChannels) {
        start.addName(kept, false);
        start.addDefinition(definitionOf(kept, 0));
    }
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int slot = 0; slot < kSlots; ++slot) {
            start.addName(channelName(writer, slot), true);
            start.addDefinition(definitionOf(channelName(writer, slot), 0));
        }
    }
    SaveChannelList(start, appDir);

    FolderProgram reader(appDir);
    reader.folder.loadChannelList();
    WriterProcess first(appDir, 0);
    WriterProcess second(appDir, 1);
    int catchUps = 0;
    std::string readerFault;
    while (!first.hasEnded() || !second.hasEnded()) {
        reader.folder.catchUp();
        ++catchUps;
        if (readerFault.empty())
            readerFault = pairingFault(reader.channels);
    }
    EXPECT_EQ(first.fault(), "");
    EXPECT_EQ(second.fault(), "");
    EXPECT_EQ(readerFault, "") << "after " << catchUps << " catch-ups";

    PlainChannelList files;
    LoadChannelList(files, appDir);
    Intent meant;
    for (int k = 1; k <= kSavesEach; ++k)
        meant.edit(k);
    for (int writer = 0; writer < kWriters; ++writer)
        EXPECT_EQ(intentFault(files, writer, meant), "") << "writer " << writer;
    for (const char *kept : kKeptChannels)
        EXPECT_GE(indexOf(files, kept), 0) << kept;
    EXPECT_EQ(files.nameCount(), int(std::size(kKeptChannels)) + kWriters * kSlots);
    reader.folder.catchUp();
    EXPECT_EQ(CopyOf(reader.channels), files) << "the reader caught up with the last save";
}

} // namespace
} // namespace zolvarin::test

#include "LocalSweepFixture.h"

#include "platform/LocalFileSystem.h"
#include "transfer/FolderSweeps.h"
#include "transfer/TemporaryTarget.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPiece = 64 * 1024;

// The two ends a commanded child process works with.
struct CommandPipes
{
    int commands;
    int answers;

    // The next command; 0 once the parent has hung up.
    char next() const
    {
        char command = 0;
        return read(commands, &command, 1) == 1 ? command : 0;
    }
    bool answer() const { return write(answers, "k", 1) == 1; }
};

// Another program, in a child process, that takes one step for each command
// it is sent and answers once the step is done.
class CommandedProcess
{
public:
    // `child` is the whole life of the child; its result the exit status.
    explicit CommandedProcess(const std::function<int(const CommandPipes &)> &child)
    {
        int commands[2], answers[2];
        if (pipe(commands) != 0 || pipe(answers) != 0)
            throw std::runtime_error("no pipe");
        m_pid = fork();
        if (m_pid == 0) {
            close(commands[1]);
            close(answers[0]);
            _exit(child({commands[0], answers[1]}));
        }
        close(commands[0]);
        close(answers[1]);
        m_commands = commands[1];
        m_answers = answers[0];
    }
    ~CommandedProcess() { finish(); }
    CommandedProcess(const CommandedProcess &) = delete;
    CommandedProcess &operator=(const CommandedProcess &) = delete;

    // Returns once the step is done.
    bool send(char command)
    {
        char answer = 0;
        return write(m_commands, &command, 1) == 1 && read(m_answers, &answer, 1) == 1;
    }

    // Hangs up and waits for the child; true when it ended well.
    bool finish()
    {
        if (m_pid <= 0)
            return false;
        close(m_commands);
        close(m_answers);
        int status = 0;
        waitpid(std::exchange(m_pid, -1), &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid = -1;
    int m_commands = -1;
    int m_answers = -1;
};

// Another program that keeps a file open and writes it in pieces, one
// piece for each word it is given.
class WriterProcess
{
public:
    explicit WriterProcess(const std::string &path)
        : m_child([path](const CommandPipes &pipes) {
              const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
              const std::string piece(kPiece, 'w');
              while (fd >= 0 && pipes.next() == 'w') {
                  if (write(fd, piece.data(), piece.size()) != ssize_t(piece.size()) || !pipes.answer())
                      return 1;
              }
              return fd >= 0 && close(fd) == 0 ? 0 : 1;
          })
    {
    }

    // Returns once the piece is written.
    bool writePiece() { return m_child.send('w'); }
    // Closes the file and ends; true when all went well.
    bool finish() { return m_child.finish(); }

private:
    CommandedProcess m_child;
};

// Runs `work` in a child process as the user nobody, without root's
// capabilities; its exit status.
int runAsNobody(const std::function<int()> &work)
{
    const passwd *nobody = getpwnam("nobody");
    if (!nobody)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            _exit(126);
        _exit(work());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Who sweeps the files that root writes.
enum class Sweeper {
    Owner,            // root itself: the lease is granted
    OtherUser,        // nobody, without capabilities: no lease, the folder's watch tells
    OtherUserWithCap, // nobody with CAP_LEASE, as the units run the service
};

// Becomes nobody in this (child) process, keeping CAP_LEASE alone if asked.
bool becomeNobody(bool keepLease)
{
    const passwd *nobody = getpwnam("nobody");
    if (!nobody || prctl(PR_SET_KEEPCAPS, keepLease ? 1 : 0) != 0 || setgroups(0, nullptr) != 0
        || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
        return false;
    if (!keepLease)
        return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
    sets[0].effective = sets[0].permitted = 1u << CAP_LEASE;
    return syscall(SYS_capset, &header, sets) == 0;
}

// A program that lives on between its sweeps, as the service does, so that
// its watch of the From folder sees the writers that begin meanwhile.
class SweeperProcess
{
public:
    SweeperProcess(Sweeper who, const std::string &from, const std::string &to,
                   std::chrono::milliseconds settle)
        : m_child([=](const CommandPipes &pipes) {
              if (who != Sweeper::Owner && !becomeNobody(who == Sweeper::OtherUserWithCap))
                  return 126;
              LocalFileSystem files(std::make_shared<SettleLooks>(settle));
              TransferPorts ports{files};
              RecordingFileList fromList, toList;
              RecordingTextField fromCount, toCount, fromSize, toSize;
              for (char command = pipes.next(); command != 0; command = pipes.next()) {
                  auto sweep = command == 'm' ? &MoveFolder : &CopyFolder;
                  sweep(ports.context, false, from, to, "*.*", fromList, toList, fromCount, toCount,
                        fromSize, toSize);
                  if (!pipes.answer())
                      return 1;
              }
              return 0;
          })
    {
    }

    // Returns once the sweep is done.
    bool sweep(bool moveMode) { return m_child.send(moveMode ? 'm' : 'c'); }

private:
    CommandedProcess m_child;
};

// Sweeps over real files that another program writes.
class FilesBeingWritten : public LocalSweepFixture
{
protected:
    void sweep(bool moveMode, bool overwrite) { moveMode ? move(overwrite) : copy(overwrite); }

    bool temporaryLeft() const { return !temporaryFilesIn(to).empty(); }
};

TEST_F(FilesBeingWritten, AFileIsTakenWholeOnlyOnceItsWriterHasClosedIt)
{
    for (const SweepKind &kind : kEveryWritingSweep) {
        SCOPED_TRACE(kind.name);
        fs::remove_all(from);
        fs::remove_all(to);
        tree.makeFolder("in");
        tree.makeFolder("out");
        WriterProcess writer(tree.path("in/report.dat"));
        for (int piece = 0; piece < 3; ++piece) {
            ASSERT_TRUE(writer.writePiece());
            sweep(kind.moveMode, kind.overwrite);
            EXPECT_TRUE(fromList.names.empty());
            EXPECT_FALSE(tree.exists("out/report.dat"));
            EXPECT_FALSE(temporaryLeft());
        }
        ASSERT_TRUE(writer.finish());

        sweep(kind.moveMode, kind.overwrite);

        EXPECT_EQ(fromList.names, std::vector<std::string>{"report.dat"});
        EXPECT_EQ(tree.read("out/report.dat"), std::string(3 * kPiece, 'w'));
        EXPECT_EQ(tree.exists("in/report.dat"), !kind.moveMode);
    }
}

TEST_F(FilesBeingWritten, ACopyIsAbandonedWhenAWriterAsksForTheFileMidway)
{
    tree.write("in/a.bin", std::string(40 * 16384, 'a'));
    int dispatches = 0;
    ports.pump.onDispatch = [&] {
        // A writer that does not wait: its open is refused, but it has asked.
        if (++dispatches == 20)
            close(open(tree.path("in/a.bin").c_str(), O_WRONLY | O_NONBLOCK));
    };

    sweep(true, true);

    EXPECT_GT(dispatches, 20);
    EXPECT_TRUE(fromList.names.empty());
    EXPECT_FALSE(tree.exists("out/a.bin"));
    EXPECT_TRUE(tree.exists("in/a.bin"));
    EXPECT_FALSE(temporaryLeft());
}

TEST_F(FilesBeingWritten, ASourceAppendedToBetweenItsCopyAndItsDeletionIsKept)
{
    tree.write("in/a.bin", std::string(20000, 'a'));
    tree.write("in/b.bin", std::string(20000, 'b'));
    bool appended = false;
    ports.pump.onDispatch = [&] {
        // b's copy has begun, so a's is complete; the group deletes both later.
        if (appended || temporaryFilesIn(to).size() < 2)
            return;
        std::ofstream(tree.path("in/a.bin"), std::ios::binary | std::ios::app) << "late";
        appended = true;
    };

    sweep(true, false);

    ASSERT_TRUE(appended);
    EXPECT_EQ(toList.names, std::vector<std::string>{"b.bin"});
    EXPECT_EQ(tree.read("in/a.bin"), std::string(20000, 'a') + "late");
    EXPECT_EQ(tree.read("out/a.bin"), std::string(20000, 'a'));
    EXPECT_FALSE(tree.exists("in/b.bin"));
}

// Whoever sweeps, a writer that keeps its file open is waited for however
// long it pauses, and a file whose writer has closed it is taken at once.
TEST_F(FilesBeingWritten, AnOpenWriterIsWaitedForAndAClosedFileTakenAtOnceWhoeverSweeps)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the sweep to another user";
    constexpr auto settle = std::chrono::milliseconds(300);
    const struct
    {
        const char *name;
        Sweeper who;
    } sweepers[] = {
        {"the file's owner", Sweeper::Owner},
        {"another user without CAP_LEASE", Sweeper::OtherUser},
        {"another user with CAP_LEASE", Sweeper::OtherUserWithCap},
    };
    fs::permissions(tree.path(), fs::perms::others_exec, fs::perm_options::add);
    for (const auto &sweeper : sweepers) {
        for (const bool moveMode : {false, true}) {
            SCOPED_TRACE(std::string(sweeper.name) + (moveMode ? ", move" : ", copy"));
            fs::remove_all(from);
            fs::remove_all(to);
            tree.makeFolder("in");
            tree.makeFolder("out");
            fs::permissions(from, fs::perms::all);
            fs::permissions(to, fs::perms::all);
            SweeperProcess program(sweeper.who, from, to, settle);
            ASSERT_TRUE(program.sweep(moveMode)) << "the sweeper could not start";

            WriterProcess writer(tree.path("in/report.dat"));
            ASSERT_TRUE(writer.writePiece());
            std::this_thread::sleep_for(settle * 2);
            ASSERT_TRUE(program.sweep(moveMode));
            EXPECT_FALSE(tree.exists("out/report.dat")) << "taken while its writer had it open";
            EXPECT_FALSE(temporaryLeft());
            EXPECT_EQ(tree.read("in/report.dat"), std::string(kPiece, 'w'));

            ASSERT_TRUE(writer.writePiece());
            ASSERT_TRUE(writer.finish());
            ASSERT_TRUE(program.sweep(moveMode));
            EXPECT_EQ(tree.read("out/report.dat"), std::string(2 * kPiece, 'w'))
                << "a closed file is taken without waiting for the settle time";
            EXPECT_EQ(tree.exists("in/report.dat"), !moveMode);
            EXPECT_FALSE(temporaryLeft());
        }
    }
}

// Without the right to a lease (another user's file, no CAP_LEASE) a file
// must have settled: unchanged for the settle time before its copy, and
// unchanged to the last block.
TEST_F(FilesBeingWritten, WithoutALeaseAFileIsTakenOnceItHasSettled)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the sweep to another user";
    constexpr auto settle = std::chrono::milliseconds(300);
    LocalFileSystem settling(std::make_shared<SettleLooks>(settle));
    TransferPorts nobodyPorts{settling};
    fs::permissions(tree.path(), fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(to, fs::perms::all);
    fs::permissions(from, fs::perms::all);
    tree.write("in/fresh.bin", std::string(40000, 'f'));
    tree.write("in/changing.bin", std::string(40 * 16384, 'c'));
    fs::permissions(tree.path("in/changing.bin"), fs::perms::all);
    const auto sweepAsNobody = [&](bool changeMidway) {
        return runAsNobody([&] {
            int dispatches = 0;
            nobodyPorts.pump.onDispatch = [&] {
                if (changeMidway && ++dispatches == 20)
                    std::ofstream(tree.path("in/changing.bin"), std::ios::binary | std::ios::app) << "x";
            };
            CopyFolder(nobodyPorts.context, false, from, to, "*.*", fromList, toList, fromCount, toCount,
                       fromSize, toSize);
            return 0;
        });
    };

    ASSERT_EQ(sweepAsNobody(false), 0);
    EXPECT_FALSE(tree.exists("out/fresh.bin")) << "a file just written has not settled";
    EXPECT_FALSE(tree.exists("out/changing.bin"));

    std::this_thread::sleep_for(settle + std::chrono::milliseconds(200));
    ASSERT_EQ(sweepAsNobody(true), 0);
    EXPECT_EQ(tree.read("out/fresh.bin"), std::string(40000, 'f'));
    EXPECT_FALSE(tree.exists("out/changing.bin")) << "changed during its copy";
    EXPECT_FALSE(temporaryLeft());

    std::this_thread::sleep_for(settle + std::chrono::milliseconds(200));
    ASSERT_EQ(sweepAsNobody(false), 0);
    EXPECT_EQ(tree.read("out/changing.bin"), std::string(40 * 16384, 'c') + "x");
}

} // namespace
} // namespace zolvarin::test

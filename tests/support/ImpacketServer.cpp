/*
 * Runs impacket's smbserver.py in a child process, sharing a fresh temporary folder as "share".
 * The constructor leaves the work to start(), which makes the folders, picks a loopback address,
 * forks, and then polls port 445 until the server answers, ends or has used up 30 seconds. The
 * destructor kills the child's process group and reaps the child before it removes the folder.
 */
#include "support/ImpacketServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zolvarin::test {
namespace {

// Debian's own interpreter: the package installs the module for it alone.
constexpr const char *kPython = "/usr/bin/python3";
constexpr const char *kServerScript = "/usr/share/doc/python3-impacket/examples/smbserver.py";

} // namespace

bool ImpacketServer::isInstalled()
{
    return access(kPython, X_OK) == 0 && access(kServerScript, R_OK) == 0;
}

ImpacketServer::ImpacketServer()
{
    // A fatal gtest assertion returns from its function, which must be void and not a constructor,
    // hence the separate method.
    start();
}

void ImpacketServer::start()
{
    char pattern[] = "/tmp/zolvarin-impacket-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
    m_shareFolder = m_root / "share";
    std::filesystem::create_directories(m_shareFolder);
    m_address = freeLoopbackAddress();
    ASSERT_FALSE(m_address.empty()) << "no free loopback address for the server";

    const std::string user = loginUserName();
    const std::string log = (m_root / "server.log").string();
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The child leads a process group of its own, so the destructor's kill(-m_pid) also
        // reaches processes the server starts in that group, but not the test itself.
        setpgid(0, 0);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execl(kPython, "python3", kServerScript, "-smb2support", "-ip", m_address.c_str(), "-port", "445",
              "-username", user.c_str(), "-password", password, "share", m_shareFolder.c_str(),
              static_cast<char *>(nullptr));
        // Reached only when execl fails; _exit leaves out the exit handlers copied from the test
        // process.
        _exit(127);
    }
    ASSERT_GT(m_pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!somethingListens(m_address)) {
        int status = 0;
        ASSERT_EQ(waitpid(m_pid, &status, WNOHANG), 0) << "smbserver.py ended at start-up; see " << log;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "smbserver.py did not start; see " << log;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

ImpacketServer::~ImpacketServer()
{
    if (m_pid > 0) {
        ::kill(-m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

} // namespace zolvarin::test

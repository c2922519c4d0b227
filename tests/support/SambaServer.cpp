/*
 * Starts a private smbd for a test and runs smbclient against it. start() goes in a fixed order:
 * temporary folders, a loopback address, smb.conf and the client's login file, the Samba user,
 * smbd itself, and last a wait until port 445 answers. The configuration comes before smbpasswd
 * and smbd because both are pointed at it. m_pid is positive only while there is a server to kill,
 * so the destructor may follow an explicit kill().
 */
#include "support/SambaServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <sched.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zolvarin::test {

namespace {

// Runs a program with `input` on its standard input, output to `log`; its exit status.
int runProgram(const std::vector<std::string> &args, const std::string &input,
               const std::filesystem::path &log)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[0], STDIN_FILENO);
        close(pipeFds[0]);
        // The child must drop its copy of the write end, or its standard input would never reach
        // end of file.
        close(pipeFds[1]);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        std::vector<char *> argv;
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeFds[0]);
    if (!input.empty() && write(pipeFds[1], input.data(), input.size()) < 0)
        ADD_FAILURE() << "cannot feed " << args[0];
    // Closing the last write end is what tells the program that its input is complete.
    close(pipeFds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit status and gives -1; one that could not be executed
    // gives the 127 from above.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The search goes on behind the inserted value, so a value may contain the mark. The "[global]\n"
// replacement below needs this: its value begins with the mark, and searching from the same place
// again would never end.
void replaceAll(std::string &text, const std::string &mark, const std::string &value)
{
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
}

// The server's configuration: the template the SMB benchmark shares, filled in.
std::string configurationText(const std::string &root, const std::string &address,
                              const std::string &user, const std::string &globalSettings)
{
    std::ostringstream text;
    // A template that cannot be opened adds nothing here; start() notices by the absent "[share]".
    text << std::ifstream(ZOLVARIN_SAMBA_CONF_TEMPLATE).rdbuf();
    std::string config = text.str();
    replaceAll(config, "@ROOT@", root);
    replaceAll(config, "@ADDRESS@", address);
    replaceAll(config, "@USER@", user);
    // The added lines go directly under the section header, so they belong to [global] whatever
    // follows in the template.
    replaceAll(config, "[global]\n", "[global]\n" + globalSettings);
    return config;
}

void writeFile(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream(path) << text;
    std::filesystem::permissions(path, std::filesystem::perms::owner_read
                                           | std::filesystem::perms::owner_write);
}

} // namespace

SambaServer::SambaServer(std::string globalSettings) : m_globalSettings(std::move(globalSettings))
{
    // Fatal gtest assertions cannot be used in a constructor, so the work is in a void method;
    // after a failure the object still exists and its destructor cleans up what was made.
    start();
}

void SambaServer::start()
{
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/zolvarin-samba-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
    m_shareFolder = m_root / "share";
    for (const char *dir : {"share", "private", "lock", "state", "cache", "pid", "ncalrpc"})
        fs::create_directories(m_root / dir);

    m_address = freeLoopbackAddress();
    ASSERT_FALSE(m_address.empty()) << "no free loopback address for smbd";

    const std::string user = loginUserName();
    const std::string configText = configurationText(m_root.string(), m_address, user, m_globalSettings);
    ASSERT_NE(configText.find("[share]"), std::string::npos)
        << "cannot read " << ZOLVARIN_SAMBA_CONF_TEMPLATE;
    writeFile(m_root / "smb.conf", configText);
    writeFile(m_root / "client.auth", "username = " + user + "\npassword = " + password + "\n");

    const std::string config = (m_root / "smb.conf").string();
    // With -s smbpasswd reads the new password from standard input, and it wants it a second time
    // as confirmation.
    const std::string twice = std::string(password) + "\n" + password + "\n";
    ASSERT_EQ(runProgram({"smbpasswd", "-c", config, "-a", "-s", user}, twice, m_root / "setup.log"), 0)
        << "smbpasswd failed; see " << (m_root / "setup.log");

    // Debian puts smbd in /usr/sbin, which a plain user's PATH lacks.
    const char *smbd = access("/usr/sbin/smbd", X_OK) == 0 ? "/usr/sbin/smbd" : "smbd";
    const std::string output = (m_root / "smbd.out").string();
    // smbd starts samba-dcerpcd (which answers the share listing) and its
    // rpcd_* workers as daemons of their own session, out of reach of smbd's
    // process group. So smbd runs as the first process of a PID namespace of
    // its own: when it ends, the kernel ends everything left in the namespace
    // before it reports smbd's end, and smbd ends with this process at the latest.
    m_pid = pid_t(syscall(SYS_clone, CLONE_NEWPID | SIGCHLD, nullptr, nullptr, nullptr, nullptr));
    // With a null stack clone returns twice as fork does, with 0 in the child. SIGCHLD as the exit
    // signal lets a plain waitpid collect it.
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        // In the foreground smbd stays the namespace's first process. If it went to the
        // background, that process would end and the kernel would end the rest of the namespace
        // with it.
        execlp(smbd, "smbd", "--foreground", "-s", config.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    ASSERT_GT(m_pid, 0) << "cannot start smbd in a PID namespace of its own (root only)";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!somethingListens(m_address)) {
        int status = 0;
        // With WNOHANG waitpid gives 0 while smbd runs and its pid once it has ended, so a failed
        // start is reported at once and not after 30 seconds.
        ASSERT_EQ(waitpid(m_pid, &status, WNOHANG), 0)
            << "smbd ended at start-up (port 445 taken by another smbd?); see " << m_root;
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "smbd did not start; see " << m_root;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

SambaServer::~SambaServer()
{
    // The server goes first, so that it is no longer writing in the folder while it is removed.
    kill();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

void SambaServer::kill()
{
    // kill() takes -1 as every process the caller may signal and 0 as the caller's own group, so
    // neither value may get past here.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

int SambaServer::runClient(const std::string &commands) const
{
    return runProgram({"smbclient", "//" + m_address + "/share", "-A", (m_root / "client.auth").string(),
                       "-c", commands},
                      {}, m_root / "client.log");
}

} // namespace zolvarin::test

/*
 * Runs a program in a child process and lets a test follow it through files. The constructor
 * writes the input, prepares arguments and environment, and forks; standard output and error go to
 * files in a temporary folder, which can be read while the program is still running. Waiting for
 * its end or for an error text polls through Eventually(). m_pid stays set until wait() has
 * collected the child, and the destructor kills and reaps one that is left before it removes the
 * folder.
 */
#include "support/ServiceProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace zolvarin::test {
namespace {

constexpr auto kPatience = std::chrono::seconds(60);

// Opens the file afresh each time, so a later call sees what was written since. A file the child
// has not created yet reads as empty.
std::string readAll(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// This process's environment without a display, with the given entries.
std::vector<std::string> environmentWith(const std::vector<std::string> &entries)
{
    std::vector<std::string> result;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        // Only inherited entries are dropped here; one of these names passed in by the caller is
        // still added below.
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM")
            continue;
        // A name must not end up in the list twice, as a lookup could then find the inherited
        // value. With "LANG=C" inherited and "LANG=de_DE.UTF-8" given, only the second is kept.
        bool replaced = false;
        for (const std::string &added : entries)
            replaced = replaced || added.substr(0, added.find('=')) == name;
        if (!replaced)
            result.push_back(text);
    }
    // A sanitized program's summary of the leaks it was told to pass over
    // would stand among its own lines on standard error.
    result.push_back("LSAN_OPTIONS=print_suppressions=0");
    result.insert(result.end(), entries.begin(), entries.end());
    return result;
}

} // namespace

std::string ServiceProcess::serviceProgram()
{
    return ZOLVARIN_SERVICE_PROGRAM;
}

std::string ServiceProcess::windowProgram()
{
    return ZOLVARIN_WINDOW_PROGRAM;
}

std::string ServiceProcess::ctlProgram()
{
    return ZOLVARIN_CTL_PROGRAM;
}

ServiceProcess::ServiceProcess(const std::vector<std::string> &arguments,
                               const std::vector<std::string> &environment, const std::string &program,
                               const std::optional<std::string> &input)
{
    char pattern[] = "/tmp/zolvarin-service-out-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("cannot create a folder for the program's output");
    m_outputs = pattern;
    const std::string out = m_outputs + "/stdout";
    const std::string err = m_outputs + "/stderr";
    const std::string in = m_outputs + "/stdin";
    // The temporary stream is closed at the end of the statement, so the whole input is in the
    // file before the child opens it.
    if (input)
        std::ofstream(in, std::ios::binary) << *input;
    // The program is its own first argument, and execve takes it as a path without searching PATH.
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::vector<std::string> envp = environmentWith(environment);

    m_pid = ::fork();
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        // Without input the child keeps the standard input of the test process.
        if (input)
            ::dup2(::open(in.c_str(), O_RDONLY), STDIN_FILENO);
        std::vector<char *> args;
        for (const std::string &arg : argv)
            args.push_back(const_cast<char *>(arg.c_str()));
        args.push_back(nullptr);
        std::vector<char *> env;
        for (const std::string &entry : envp)
            env.push_back(const_cast<char *>(entry.c_str()));
        env.push_back(nullptr);
        ::execve(args[0], args.data(), env.data());
        ::_exit(127);
    }
}

ServiceProcess::~ServiceProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_outputs, ignored);
}

void ServiceProcess::signal(int signalNumber) const
{
    ::kill(m_pid, signalNumber);
}

int ServiceProcess::wait()
{
    int status = 0;
    // waitpid gives 0 while the program runs and its pid just once, when it has ended; status is
    // filled in by that same call.
    const bool ended = Eventually([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; });
    // m_pid is left as it is, so the destructor still kills and reaps the program.
    if (!ended) {
        ADD_FAILURE() << "the program did not end; its errors:\n" << errorOutput();
        return -1;
    }
    // The child is collected and its number may be given to another process, so the destructor
    // must not signal it.
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ServiceProcess::errorOutput() const
{
    return readAll(m_outputs + "/stderr");
}

std::string ServiceProcess::standardOutput() const
{
    return readAll(m_outputs + "/stdout");
}

bool ServiceProcess::waitForError(const std::string &text) const
{
    return Eventually([&] { return errorOutput().find(text) != std::string::npos; });
}

// The condition is tested before the clock, so it runs at least once and one that already holds
// costs no sleep. It is not called again after it has held, which wait() needs because its
// condition reaps the child.
bool Eventually(const std::function<bool()> &condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Counts occurrences that do not overlap: "aa" in "aaaa" is found at 0 and at 2, which makes 2.
int Occurrences(const std::string &text, const std::string &part)
{
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace zolvarin::test

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zolvarin::test {

// A built program (the service by default) in a process of its own, with no
// display, its standard output and error kept in files. It is killed when
// this goes, if it is still running.
class ServiceProcess
{
public:
    static std::string serviceProgram();
    static std::string windowProgram();
    static std::string ctlProgram();

    // `environment` adds or replaces "NAME=value" entries; `input`, when
    // given, is all the program reads on standard input.
    explicit ServiceProcess(const std::vector<std::string> &arguments,
                            const std::vector<std::string> &environment = {},
                            const std::string &program = serviceProgram(),
                            const std::optional<std::string> &input = std::nullopt);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess &) = delete;
    ServiceProcess &operator=(const ServiceProcess &) = delete;

    pid_t pid() const { return m_pid; }
    void signal(int signalNumber) const;

    // Its exit status once it has ended; -1 when it did not end in time (it
    // is killed then) or ended by a signal.
    int wait();

    std::string errorOutput() const;
    std::string standardOutput() const;
    // True once standard error holds the text (UTF-8).
    bool waitForError(const std::string &text) const;
    // True once the service has started scanning.
    bool waitUntilScanning() const { return waitForError("<6>"); }

private:
    std::string m_outputs;
    pid_t m_pid = -1;
};

// Polls until the condition holds: false when it never did within a minute.
// What the tests wait for comes within seconds; the minute is for a machine
// under load.
bool Eventually(const std::function<bool()> &condition);

// How many times the text occurs in the other.
int Occurrences(const std::string &text, const std::string &part);

} // namespace zolvarin::test

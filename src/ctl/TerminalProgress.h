#pragma once

#include "platform/WindowPorts.h"

#include <string>

namespace zolvarin {

// A run's progress for a person at a terminal, on one line of standard error
// rewritten in place: what the window's status line shows (the file being
// copied, with its percentage) and how many files reached the To folder.
// Nothing is drawn when standard error is no terminal.
class TerminalProgress : public StatusLine, public FileList
{
public:
    TerminalProgress();

    void setInfoProcess(const std::string &text) override;
    void setTime(const std::string &) override {}
    // The To folder's file list.
    void clear() override;
    void addName(const std::string &name) override;

    // Takes the line away, so other output starts on a clean line.
    void erase();

private:
    void draw();

    bool m_shown;
    std::string m_text;
    int m_files = 0;
    std::string m_drawn;
};

} // namespace zolvarin

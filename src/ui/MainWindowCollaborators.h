#pragma once

#include <QString>

#include <string>

namespace zolvarin {

class Clock;
class DocumentLauncher;
class Prompter;

// What the main window works with beyond its own controls; tests pass fakes.
struct MainWindowCollaborators
{
    Prompter &prompter;
    Clock &clock;
    // Opens the activity log with the desktop's program for it.
    DocumentLauncher &launcher;
    // The executable's folder in Windows-1251, ending with its separator.
    std::string appDir;
    // The executable that watches a share in its watching mode; empty: none.
    QString shareWatchProgram;
};

} // namespace zolvarin

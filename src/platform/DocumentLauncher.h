#pragma once

#include <functional>
#include <string>

namespace zolvarin {

// Opens a document with the desktop's program for its type. Nothing is ever
// handed to a shell, so no name can run a command.
class DocumentLauncher
{
public:
    // The launcher's error code and the command line it was given, in
    // Windows-1251; called only when the launch failed.
    using FailureHandler = std::function<void(int code, const std::string &commandLine)>;

    virtual ~DocumentLauncher() = default;
    // Returns at once; a failure is reported to `onFailure` when it is known.
    virtual void open(const std::string &path, FailureHandler onFailure) = 0;
};

} // namespace zolvarin

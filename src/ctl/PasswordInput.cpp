/*
 * Reads passwords from standard input, one line at a time, with or without a prompt. Both ways go
 * through ReadPasswordLine, whose buffered reading lets successive calls take successive lines.
 */
#include "ctl/PasswordInput.h"

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace zolvarin {

std::optional<QString> ReadPasswordLine()
{
    std::string line;
    int ch = 0;
    // Tells an empty line from the end of input: "\n" gives an empty password, no bytes at all an
    // empty optional. A last line without a line end still counts.
    bool any = false;
    while ((ch = std::getchar()) != EOF) {
        any = true;
        if (ch == '\n')
            break;
        line.push_back(char(ch));
    }
    if (!any)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromUtf8(line);
}

bool InputIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

std::optional<QString> AskPassword(const QString &prompt)
{
    termios before{};
    if (::tcgetattr(STDIN_FILENO, &before) != 0)
        return std::nullopt;
    // The prompt goes to standard error, leaving standard output to the command's results.
    std::fputs(prompt.toUtf8().constData(), stderr);
    std::fflush(stderr);
    termios silent = before;
    silent.c_lflag &= ~tcflag_t(ECHO);
    // With ECHO off, ECHONL still shows the Enter key's line break, so later output starts on a
    // new line.
    silent.c_lflag |= ECHONL;
    // TCSAFLUSH also discards input typed before the prompt, so it is not taken for the password.
    if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent) != 0)
        return std::nullopt;
    const std::optional<QString> answer = ReadPasswordLine();
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
    return answer;
}

} // namespace zolvarin

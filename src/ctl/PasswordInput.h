#pragma once

#include <QString>

#include <optional>

namespace zolvarin {

// Passwords come from standard input or a terminal, never from the command
// line or the environment, where other users' tools could read them.

// The next line of standard input without its line end; empty optional at
// the end of the input.
std::optional<QString> ReadPasswordLine();

// Whether standard input is a terminal a person types at.
bool InputIsTerminal();

// Asks on the terminal with the echo off; empty optional when it cannot.
std::optional<QString> AskPassword(const QString &prompt);

} // namespace zolvarin

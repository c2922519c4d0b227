#pragma once

#include <stdexcept>
#include <string>

namespace zolvarin {

// An error that ends an event handler. Its text (Windows-1251) is what the
// standard error box shows; it never crosses Qt's event loop.
class Error : public std::runtime_error
{
public:
    explicit Error(const std::string &text) : std::runtime_error(text) {}
};

// "I/O error %d", carrying the system's error code.
class IoError : public Error
{
public:
    explicit IoError(int code) : Error("I/O error " + std::to_string(code)), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

} // namespace zolvarin

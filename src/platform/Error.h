#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace zolvarin {

// An error that ends an event handler. Its text (Windows-1251) is what the
// standard error box shows; it never crosses Qt's event loop.
class Error : public std::runtime_error
{
public:
    explicit Error(const std::string &text) : std::runtime_error(text) {}
};

// "I/O error %d", carrying the system's error code and, for whoever tells
// more than the box does, the path it met (Windows-1251; empty when unknown).
class IoError : public Error
{
public:
    explicit IoError(int code, std::string path = {})
        : Error("I/O error " + std::to_string(code)), m_code(code), m_path(std::move(path))
    {
    }
    int code() const { return m_code; }
    const std::string &path() const { return m_path; }

private:
    int m_code;
    std::string m_path;
};

} // namespace zolvarin

#pragma once

#include <filesystem>
#include <string>

namespace zolvarin::test {

// An SMB server of a test's own on a loopback address of its own, port 445,
// with the login user as its one user: a share "share" over `shareFolder()`.
class ShareServer
{
public:
    // URL-special characters on purpose: the password never goes into a URL.
    static constexpr const char *password = "p@ss:w/rd%41?x";

    virtual ~ShareServer() = default;

    const std::string &address() const { return m_address; }
    // "\\<address>\<share>"
    std::string uncPath(const std::string &share = "share") const
    {
        return "\\\\" + m_address + "\\" + share;
    }
    const std::filesystem::path &shareFolder() const { return m_shareFolder; }

protected:
    std::filesystem::path m_shareFolder;
    std::string m_address;
};

// What starting such a server takes: the login user's name, a loopback
// address where nothing listens yet (one per test process, so parallel
// tests each have a server), whether something listens on port 445 there.
std::string loginUserName();
std::string freeLoopbackAddress();
bool somethingListens(const std::string &address);

} // namespace zolvarin::test

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zolvarin {

// A folder on a share, split out of "\\server\share\dir..." (Windows-1251).
struct SmbLocation
{
    std::string server;
    std::string share;
    std::vector<std::string> folder; // components below the share

    // Accepts "\\server\share" with optional folders below; the server must be
    // a plain host name or address (ASCII letters, digits, "-", "." and "_"),
    // so that nothing in it can read as URL credentials, a port or options.
    // A control character (0x00 to 0x1F, 0x7F) anywhere refuses the path.
    // "." and ".." below the share are resolved, so one folder has one spelling.
    static std::optional<SmbLocation> parse(const std::string &remotePath);

    // False when a component of the path is "." or "..": the bound folder is
    // a drive's root, and nothing below it may name a place outside it.
    static bool staysInside(const std::string &relativePath);

    // The URL for libsmbclient of a path inside this folder, given in UTF-8
    // ("\DIR\A.TXT", "\" for the folder itself). Every component is
    // percent-encoded UTF-8.
    std::string url(const std::string &relativePath = {}) const;
    // The same path as an SMB2 request names it, from the share's root, in
    // UTF-8: "DIR\\SUB\\A.TXT".
    std::string sharePath(const std::string &relativePath = {}) const;
    // The share's server only, for asking whether the logon itself succeeds.
    std::string serverUrl() const;

    // Equal for two paths (relative, in Windows-1251) that name the same
    // folder on the same share, as a share compares names: without regard to
    // the case of any letter of Windows-1251 (upperLetters1251).
    std::string identity(const std::string &relativePath) const;
};

// Whether a file on a share can have this name (UTF-8, no folder part), as
// Windows and the servers that follow its rules take names: refused are the
// characters \ / : * ? " < > | and control characters, a trailing dot or
// space, the device names CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9
// with or without an extension, and more than 255 UTF-16 units.
bool shareTakesName(std::string_view name);

// FileSystem::replaceRefusal for what a share holds at a target's name: a
// folder, or a file with these DOS attributes. Hidden is a real attribute
// on a share, not a way of writing a name.
int shareReplaceRefusal(bool folder, std::uint32_t attributes);

} // namespace zolvarin

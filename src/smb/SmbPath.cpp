/*
 * Splits a Windows-1251 UNC path into server, share and folder components, and joins them again
 * into a URL, an SMB2 path or a comparison key. Parsing settles separators and dots once, so the
 * joining code need not look at them in the stored parts. A relative path is only split at its
 * separators there, its dots kept as they are; staysInside is the test for those. Further
 * functions judge which names a share takes and which targets may be replaced.
 */
#include "smb/SmbPath.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/LetterCase1251.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace zolvarin {

namespace {

bool isSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

// Empty pieces are dropped, so leading, doubled and trailing separators make no difference:
// "\DIR\\A.TXT" gives "DIR" and "A.TXT", and "\" gives no component at all.
std::vector<std::string> components(const std::string &path)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char ch : path) {
        if (!isSeparator(ch)) {
            part += ch;
        } else if (!part.empty()) {
            parts.push_back(std::move(part));
            // A moved-from string has an unspecified value, so it is emptied before the next
            // component grows in it.
            part.clear();
        }
    }
    if (!part.empty())
        parts.push_back(std::move(part));
    return parts;
}

// "." and ".." resolved as a share resolves them; empty when they would
// climb above the first component.
std::optional<std::vector<std::string>> resolveDots(const std::vector<std::string> &parts)
{
    std::vector<std::string> resolved;
    for (const std::string &part : parts) {
        if (part == ".")
            continue;
        if (part != "..") {
            resolved.push_back(part);
        } else if (resolved.size() > 1) {
            // The first component is never popped: S, A, "..", B becomes S, B, while S, ".." is
            // refused.
            resolved.pop_back();
        } else {
            return std::nullopt;
        }
    }
    return resolved;
}

// A NUL would end the text where the library decodes it, and no name on a
// share holds a control character.
bool isControl(char ch)
{
    // Where char is signed, a Cyrillic byte such as 0xC0 would be negative and pass for a control
    // character.
    const auto byte = static_cast<unsigned char>(ch);
    return byte < 0x20 || byte == 0x7F;
}

// ASCII ranges, not std::isalnum: under a Windows-1251 locale that takes
// Cyrillic bytes for letters.
bool isAsciiLetterOrDigit(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

bool isHostName(const std::string &server)
{
    return !server.empty() && std::all_of(server.begin(), server.end(), [](char ch) {
        return isAsciiLetterOrDigit(ch) || ch == '-' || ch == '.' || ch == '_';
    });
}

// Works byte by byte, so a letter of two UTF-8 bytes becomes two escapes: 0xD0 0x90 is written
// "%D0%90". A "%" or "?" in a name is escaped too and cannot be read as URL syntax.
void appendEncoded(std::string &url, const std::string &utf8Component)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : utf8Component) {
        const auto byte = static_cast<unsigned char>(ch);
        if (isAsciiLetterOrDigit(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
            url += ch;
        } else {
            url += '%';
            url += hex[byte >> 4];
            url += hex[byte & 0x0F];
        }
    }
}

} // namespace

std::optional<SmbLocation> SmbLocation::parse(const std::string &remotePath)
{
    // The length is tested before the two index reads. Only backslashes open a path, though "/"
    // also separates the components after them.
    if (remotePath.size() < 2 || remotePath[0] != '\\' || remotePath[1] != '\\'
        || std::any_of(remotePath.begin(), remotePath.end(), isControl))
        return std::nullopt;
    std::vector<std::string> parts = components(remotePath.substr(2));
    if (parts.size() < 2 || !isHostName(parts[0]))
        return std::nullopt;
    // The share itself is the floor: nothing climbs to the server or another share.
    std::optional<std::vector<std::string>> shareAndFolder =
        resolveDots({parts.begin() + 1, parts.end()});
    // Dots can use up everything: "\\srv\." has two components but leaves no share.
    if (!shareAndFolder || shareAndFolder->empty())
        return std::nullopt;
    // For "\\srv\pub\a\..\b" this gives server "srv", share "pub" and the single folder "b".
    SmbLocation location;
    location.server = parts[0];
    location.share = shareAndFolder->front();
    location.folder.assign(shareAndFolder->begin() + 1, shareAndFolder->end());
    return location;
}

// Refuses rather than resolves, so even "A\..\B", which would end up inside, is turned down. An
// empty path passes.
bool SmbLocation::staysInside(const std::string &relativePath)
{
    const std::vector<std::string> parts = components(relativePath);
    return std::none_of(parts.begin(), parts.end(),
                        [](const std::string &part) { return part == "." || part == ".."; });
}

std::string SmbLocation::serverUrl() const
{
    return "smb://" + server + "/";
}

std::string SmbLocation::url(const std::string &relativePath) const
{
    std::string url = "smb://" + server + "/";
    appendEncoded(url, cp1251ToUtf8(share));
    for (const std::string &part : folder) {
        url += '/';
        appendEncoded(url, cp1251ToUtf8(part));
    }
    // These components are UTF-8 already; only the stored names need converting.
    for (const std::string &part : components(relativePath)) {
        url += '/';
        appendEncoded(url, part);
    }
    return url;
}

std::string SmbLocation::sharePath(const std::string &relativePath) const
{
    std::string path;
    const auto append = [&path](const std::string &part) {
        // The separator goes before every component but the first, so the path never starts with
        // one; the share's root comes out empty.
        if (!path.empty())
            path += '\\';
        path += part;
    };
    for (const std::string &part : folder)
        append(cp1251ToUtf8(part));
    for (const std::string &part : components(relativePath))
        append(part);
    return path;
}

std::string SmbLocation::identity(const std::string &relativePath) const
{
    // Stored names and the relative path are both Windows-1251 here, so one upper-casing at the
    // end covers the whole key, server included.
    std::string key = "\\\\" + server + "\\" + share;
    for (const std::string &part : folder)
        key += "\\" + part;
    for (const std::string &part : components(relativePath))
        key += "\\" + part;
    return upperLetters1251(key);
}

namespace {

// The most a name may hold on NTFS and the servers modelled on it.
constexpr std::size_t kMostNameUnits = 255;

// UTF-16 units of a UTF-8 name: a four-byte sequence takes two.
std::size_t utf16Units(std::string_view name)
{
    std::size_t units = 0;
    for (const char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        // Continuation bytes (10xxxxxx) add nothing; the lead byte counts for its whole sequence.
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

bool isDeviceName(std::string_view name)
{
    // Only the text before the first dot decides, so "nul.tar.gz" is a device name too.
    std::string stem(name.substr(0, name.find('.')));
    for (char &ch : stem)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;
    // The length test keeps stem[3] in range and lets "COM10" through.
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1'
           && stem[3] <= '9';
}

} // namespace

int shareReplaceRefusal(bool folder, std::uint32_t attributes)
{
    if (folder)
        return EISDIR;
    // One of the three bits is enough to refuse; 0 means the file may be replaced.
    return attributes & (AttrReadOnly | AttrHidden | AttrSystem) ? EACCES : 0;
}

bool shareTakesName(std::string_view name)
{
    // Emptiness is tested first because back() on an empty view is undefined.
    if (name.empty() || name.back() == '.' || name.back() == ' ' || utf16Units(name) > kMostNameUnits)
        return false;
    for (const char ch : name) {
        if (static_cast<unsigned char>(ch) < 0x20
            || std::string_view("\\/:*?\"<>|").find(ch) != std::string_view::npos)
            return false;
    }
    return !isDeviceName(name);
}

} // namespace zolvarin

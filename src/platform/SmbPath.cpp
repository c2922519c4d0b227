#include "platform/SmbPath.h"

#include "platform/Encoding.h"
#include "platform/LetterCase1251.h"

#include <algorithm>

namespace zolvarin {

namespace {

bool isSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

std::vector<std::string> components(const std::string &path)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char ch : path) {
        if (!isSeparator(ch)) {
            part += ch;
        } else if (!part.empty()) {
            // A moved-from string holds an unspecified value, so the clear is what makes the next
            // component start empty.
            parts.push_back(std::move(part));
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
        // The first component is the floor: share\a\..\b gives share\b, while share\..\other finds
        // only one entry left and fails.
        if (part != "..") {
            resolved.push_back(part);
        } else if (resolved.size() > 1) {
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
    // Where char is signed, Cyrillic bytes are negative and would pass for control characters
    // without the cast.
    const auto byte = static_cast<unsigned char>(ch);
    return byte < 0x20 || byte == 0x7F;
}

// ASCII ranges, not std::isalnum: under a Windows-1251 locale that takes
// Cyrillic bytes for letters.
bool isAsciiLetterOrDigit(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

// The server goes into the URL unencoded, so characters with a meaning there, such as '@', ':' or
// '%', must be refused here.
bool isHostName(const std::string &server)
{
    return !server.empty() && std::all_of(server.begin(), server.end(), [](char ch) {
        return isAsciiLetterOrDigit(ch) || ch == '-' || ch == '.' || ch == '_';
    });
}

void appendEncoded(std::string &url, const std::string &utf8Component)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : utf8Component) {
        const auto byte = static_cast<unsigned char>(ch);
        if (isAsciiLetterOrDigit(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
            url += ch;
        } else {
            url += '%';
            // High half first: a space, 0x20, becomes %20.
            url += hex[byte >> 4];
            url += hex[byte & 0x0F];
        }
    }
}

} // namespace

std::optional<SmbLocation> SmbLocation::parse(const std::string &remotePath)
{
    // The two leading separators must be backslashes; further on a slash separates just as well.
    if (remotePath.size() < 2 || remotePath[0] != '\\' || remotePath[1] != '\\'
        || std::any_of(remotePath.begin(), remotePath.end(), isControl))
        return std::nullopt;
    std::vector<std::string> parts = components(remotePath.substr(2));
    if (parts.size() < 2 || !isHostName(parts[0]))
        return std::nullopt;
    // The share itself is the floor: nothing climbs to the server or another share.
    std::optional<std::vector<std::string>> shareAndFolder =
        resolveDots({parts.begin() + 1, parts.end()});
    // Empty when only "." followed the server, so front() below always has a share to return.
    if (!shareAndFolder || shareAndFolder->empty())
        return std::nullopt;
    SmbLocation location;
    location.server = parts[0];
    location.share = shareAndFolder->front();
    location.folder.assign(shareAndFolder->begin() + 1, shareAndFolder->end());
    return location;
}

// Any dot component is refused, even a harmless a\..\b; an empty path passes.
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
    // Appended without conversion, unlike share and folder, so relativePath must already be UTF-8.
    for (const std::string &part : components(relativePath)) {
        url += '/';
        appendEncoded(url, part);
    }
    return url;
}

std::string SmbLocation::identity(const std::string &relativePath) const
{
    std::string key = "\\\\" + server + "\\" + share;
    for (const std::string &part : folder)
        key += "\\" + part;
    for (const std::string &part : components(relativePath))
        key += "\\" + part;
    // The folding works on Windows-1251 letters, so here relativePath must be in that encoding;
    // paths differing only in case get one key.
    return upperLetters1251(key);
}

} // namespace zolvarin

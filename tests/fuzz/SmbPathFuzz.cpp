// The share path parser: a path it accepts has one spelling (its parts
// written out again parse to the same parts), parts that name no place
// outside the share, a URL that decodes to exactly those parts, and an
// identity that ignores letter case and matches the path joined with a
// relative one.
//
// Input: share path \0 relative path.

#include "FuzzCheck.h"
#include "FuzzInput.h"

#include "platform/Encoding.h"
#include "platform/LetterCase1251.h"
#include "smb/SmbPath.h"

#include <algorithm>

namespace zolvarin::fuzz {
namespace {

bool isSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

bool isControl(char ch)
{
    const auto byte = static_cast<unsigned char>(ch);
    return byte < 0x20 || byte == 0x7F;
}

std::vector<std::string> partsOf(const std::string &path)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char ch : path + '\\') {
        if (!isSeparator(ch)) {
            part += ch;
        } else if (!part.empty()) {
            parts.push_back(part);
            part.clear();
        }
    }
    return parts;
}

bool isDots(const std::string &part)
{
    return part == "." || part == "..";
}

bool isPlainPart(const std::string &part)
{
    return !part.empty() && !isDots(part) && std::none_of(part.begin(), part.end(), [](char ch) {
        return isSeparator(ch) || isControl(ch);
    });
}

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

// What a URL may carry without a %XX escape.
bool isUnreserved(char ch)
{
    return isAsciiLetterOrDigit(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~';
}

bool sameLocation(const SmbLocation &a, const SmbLocation &b)
{
    return a.server == b.server && a.share == b.share && a.folder == b.folder;
}

std::string spelling(const SmbLocation &location)
{
    std::string path = "\\\\" + location.server + "\\" + location.share;
    for (const std::string &part : location.folder)
        path += "\\" + part;
    return path;
}

int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// The URL's parts after the server, percent-decoded;
// empty when the URL is not made of unreserved characters and %XX escapes.
std::optional<std::vector<std::string>> decodedParts(std::string_view url)
{
    std::vector<std::string> parts;
    std::string utf8;
    for (std::size_t i = 0; i <= url.size(); ++i) {
        if (i == url.size() || url[i] == '/') {
            parts.push_back(utf8);
            utf8.clear();
        } else if (url[i] == '%') {
            if (i + 2 >= url.size() || hexValue(url[i + 1]) < 0 || hexValue(url[i + 2]) < 0)
                return std::nullopt;
            utf8 += char(hexValue(url[i + 1]) * 16 + hexValue(url[i + 2]));
            i += 2;
        } else if (isUnreserved(url[i])) {
            utf8 += url[i];
        } else {
            return std::nullopt;
        }
    }
    return parts;
}

void checkUrl(const SmbLocation &location, const std::string &relative)
{
    const std::string prefix = "smb://" + location.server + "/";
    FUZZ_CHECK(location.serverUrl() == prefix);
    const std::string url = location.url(relative);
    FUZZ_CHECK(url.starts_with(prefix));

    // The share and its folders come from a definition, in Windows-1251; the
    // rest is a name the share gave, passed on as its bytes stand.
    std::vector<std::string> expected = {cp1251ToUtf8(location.share)};
    for (const std::string &part : location.folder)
        expected.push_back(cp1251ToUtf8(part));
    for (const std::string &part : partsOf(relative))
        expected.push_back(part);
    FUZZ_CHECK(decodedParts(std::string_view(url).substr(prefix.size())) == expected);
}

void checkIdentity(const SmbLocation &location, const std::string &path, const std::string &relative)
{
    const std::string identity = location.identity(relative);
    FUZZ_CHECK(identity == upperLetters1251(identity));
    FUZZ_CHECK(location.identity(upperLetters1251(relative)) == identity);

    const std::optional<SmbLocation> upper = SmbLocation::parse(upperLetters1251(path));
    FUZZ_CHECK(upper && upper->identity({}) == location.identity({}));

    const bool staysInside = SmbLocation::staysInside(relative);
    const std::vector<std::string> parts = partsOf(relative);
    FUZZ_CHECK(staysInside == std::none_of(parts.begin(), parts.end(), isDots));
    if (!staysInside || std::any_of(relative.begin(), relative.end(), isControl))
        return;
    const std::optional<SmbLocation> joined = SmbLocation::parse(spelling(location) + "\\" + relative);
    FUZZ_CHECK(joined && joined->identity({}) == identity);
}

} // namespace
} // namespace zolvarin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace zolvarin::fuzz;
    using zolvarin::SmbLocation;
    const auto [path, relative] = splitInput<2>(data, size);

    const std::optional<SmbLocation> location = SmbLocation::parse(path);
    if (!location) {
        FUZZ_CHECK(!SmbLocation::parse(zolvarin::upperLetters1251(path)));
        return 0;
    }
    FUZZ_CHECK(path.starts_with("\\\\"));
    FUZZ_CHECK(isHostName(location->server));
    FUZZ_CHECK(isPlainPart(location->share));
    FUZZ_CHECK(std::all_of(location->folder.begin(), location->folder.end(), isPlainPart));
    const std::optional<SmbLocation> again = SmbLocation::parse(spelling(*location));
    FUZZ_CHECK(again && sameLocation(*again, *location));

    checkUrl(*location, relative);
    checkIdentity(*location, path, relative);
    return 0;
}

#include "settings/IniText.h"

#include "model/TextRules.h"

#include <vector>

namespace zolvarin {
namespace {

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool sameName(std::string_view a, std::string_view b)
{
    std::string upperA(a);
    std::string upperB(b);
    UpCaseStr1251(upperA);
    UpCaseStr1251(upperB);
    return upperA == upperB;
}

struct Line
{
    enum class Kind { Section, Key, Other };

    std::size_t begin = 0;
    std::size_t contentEnd = 0; // before the line break
    std::size_t end = 0;        // after the line break
    Kind kind = Kind::Other;
    bool blank = false;
    std::string_view name;
    std::string_view value;
};

Line classified(std::string_view text, Line line)
{
    const std::string_view content = trimmed(text.substr(line.begin, line.contentEnd - line.begin));
    line.blank = content.empty();
    if (content.starts_with('[')) {
        const std::size_t close = content.find(']');
        if (close != std::string_view::npos) {
            line.kind = Line::Kind::Section;
            line.name = trimmed(content.substr(1, close - 1));
        }
        return line;
    }
    const std::size_t equals = content.find('=');
    if (content.starts_with(';') || equals == std::string_view::npos)
        return line;
    line.name = trimmed(content.substr(0, equals));
    line.value = trimmed(content.substr(equals + 1));
    if (!line.name.empty())
        line.kind = Line::Kind::Key;
    return line;
}

// A UTF-8 byte-order mark at the start is not part of the first line, as the
// profile functions see it; it stays in the text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::size_t firstLineBegin(std::string_view text)
{
    return text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
}

Line lineAt(std::string_view text, std::size_t begin)
{
    Line line;
    line.begin = begin;
    const std::size_t feed = text.find('\n', begin);
    line.end = feed == std::string_view::npos ? text.size() : feed + 1;
    line.contentEnd = feed == std::string_view::npos ? text.size() : feed;
    if (line.contentEnd > begin && text[line.contentEnd - 1] == '\r')
        --line.contentEnd;
    return classified(text, line);
}

std::vector<Line> linesOf(std::string_view text)
{
    std::vector<Line> lines;
    for (std::size_t begin = firstLineBegin(text); begin < text.size(); begin = lines.back().end)
        lines.push_back(lineAt(text, begin));
    return lines;
}

// The lines of the first section of that name: from its header up to the
// next header. Empty when there is no such section.
struct SectionLines
{
    std::size_t header = 0;
    std::size_t end = 0;
    bool found = false;
};

SectionLines findSection(const std::vector<Line> &lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Line::Kind::Section || !sameName(lines[i].name, section))
            continue;
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].kind != Line::Kind::Section)
            ++end;
        return {i, end, true};
    }
    return {};
}

const Line *findKey(const std::vector<Line> &lines, SectionLines section, std::string_view key)
{
    for (std::size_t i = section.header + 1; i < section.end; ++i) {
        if (lines[i].kind == Line::Kind::Key && sameName(lines[i].name, key))
            return &lines[i];
    }
    return nullptr;
}

std::string_view unquoted(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::optional<std::uint32_t> digitsValue(std::string_view digits, unsigned base)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char ch : digits) {
        unsigned digit = 0;
        if (ch >= '0' && ch <= '9')
            digit = unsigned(ch - '0');
        else if (base == 16 && ch >= 'a' && ch <= 'f')
            digit = unsigned(ch - 'a' + 10);
        else if (base == 16 && ch >= 'A' && ch <= 'F')
            digit = unsigned(ch - 'A' + 10);
        else
            return std::nullopt;
        value = value * base + digit;
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return std::uint32_t(value);
}

// The text with its last line ended, so that what is added starts a line of
// its own. A CR alone at the very end ends the line for the reader; it gets
// its LF, or a line added after it would read as part of that line.
std::string withLastLineEnded(std::string_view text)
{
    std::string result(text);
    if (result.ends_with('\r'))
        result += '\n';
    else if (!result.empty() && !result.ends_with('\n'))
        result += "\r\n";
    return result;
}

} // namespace

// Line by line without keeping the lines, so that a huge file costs one pass
// and no more memory than itself.
std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key)
{
    bool inSection = false;
    for (std::size_t begin = firstLineBegin(text); begin < text.size();) {
        const Line line = lineAt(text, begin);
        begin = line.end;
        if (line.kind == Line::Kind::Section) {
            // Only the first section of the name counts.
            if (inSection)
                return std::nullopt;
            inSection = sameName(line.name, section);
        } else if (inSection && line.kind == Line::Kind::Key && sameName(line.name, key)) {
            return std::string(unquoted(line.value).substr(0, MaxIniValueLength));
        }
    }
    return std::nullopt;
}

std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value)
{
    const std::string keyLine = std::string(key) + "=" + std::string(value);
    const std::vector<Line> lines = linesOf(text);
    const SectionLines found = findSection(lines, section);
    if (!found.found) {
        std::string result = withLastLineEnded(text);
        if (!result.empty())
            result += "\r\n";
        return result + "[" + std::string(section) + "]\r\n" + keyLine + "\r\n";
    }
    std::string result(text);
    if (const Line *line = findKey(lines, found, key))
        return result.replace(line->begin, line->contentEnd - line->begin, keyLine);

    // After the section's last line that is not blank, so the blank lines
    // that part it from the next section stay where they are.
    std::size_t last = found.end - 1;
    while (last > found.header && lines[last].blank)
        --last;
    const Line &after = lines[last];
    if (after.end == text.size() && !text.ends_with('\n'))
        return withLastLineEnded(text) + keyLine;
    return result.insert(after.end, keyLine + "\r\n");
}

std::optional<std::int32_t> IniInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    for (const std::string_view prefix : {"$", "x", "X", "0x", "0X"}) {
        if (text.starts_with(prefix)) {
            const std::optional<std::uint32_t> bits = digitsValue(text.substr(prefix.size()), 16);
            if (!bits)
                return std::nullopt;
            return std::int32_t(negative ? 0u - *bits : *bits);
        }
    }
    const std::optional<std::uint32_t> magnitude = digitsValue(text, 10);
    if (!magnitude || *magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu))
        return std::nullopt;
    return std::int32_t(negative ? 0u - *magnitude : *magnitude);
}

} // namespace zolvarin

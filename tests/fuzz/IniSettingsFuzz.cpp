// The settings text and file: a value written reads back as the reader
// promises, writing it again changes nothing, and a write leaves every other
// key as it was. Integers and flags read back equal.
//
// Input: section \0 key \0 value \0 other section \0 other key \0 file text.

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "SpacesCut.h"

#include "model/TextRules.h"
#include "settings/IniFile.h"
#include "settings/IniText.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zolvarin::fuzz {
namespace {

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A name the writer can store so that the reader finds it again: the reader
// compares the names of the file without the spaces around them, a "]" ends
// a section name, a "=" ends a key, and a line that starts with ";" or "[" is
// no key line.
bool isStorableSection(std::string_view name)
{
    return !hasLineBreak(name) && name == trimmed(name) && name.find(']') == std::string_view::npos;
}

bool isStorableKey(std::string_view name)
{
    return !name.empty() && !hasLineBreak(name) && name == trimmed(name)
           && name.find('=') == std::string_view::npos && !name.starts_with(';')
           && !name.starts_with('[');
}

// What the reader gives back for a value the writer stored.
std::string readBack(std::string_view written)
{
    std::string_view value = trimmed(written);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, MaxIniValueLength));
}

bool sameName(std::string a, std::string b)
{
    UpCaseStr1251(a);
    UpCaseStr1251(b);
    return a == b;
}

std::string hexadecimal(std::uint32_t bits)
{
    char text[9];
    std::snprintf(text, sizeof text, "%X", bits);
    return text;
}

void checkIntegerText(std::int32_t number)
{
    FUZZ_CHECK(IniInteger(std::to_string(number)) == number);
    const std::string hex = hexadecimal(std::uint32_t(number));
    FUZZ_CHECK(IniInteger("0x" + hex) == number);
    FUZZ_CHECK(IniInteger("$" + hex) == number);
}

void checkText(const std::string &text, const std::string &section, const std::string &key,
               const std::string &value, const std::string &otherSection, const std::string &otherKey)
{
    const std::optional<std::string> found = FindIniValue(text, otherSection, otherKey);
    FUZZ_CHECK(!found || found->size() <= MaxIniValueLength);

    const std::string written = SetIniValue(text, section, key, value);
    FUZZ_CHECK(FindIniValue(written, section, key) == readBack(value));
    FUZZ_CHECK(SetIniValue(written, section, key, value) == written);
    if (!sameName(section, otherSection) || !sameName(key, otherKey))
        FUZZ_CHECK(FindIniValue(written, otherSection, otherKey) == found);
}

void checkFile(const std::string &text, const std::string &section, const std::string &key,
               const std::string &value, std::int32_t number, const std::string &otherSection,
               const std::string &otherKey)
{
    static const test::TempFolder folder;
    const std::string path = folder.path("Zolvarin.ini");
    folder.write("Zolvarin.ini", text);
    const bool otherIsKept = !sameName(section, otherSection) || !sameName(key, otherKey);
    const std::string other = ReadIniStr(path, otherSection, otherKey);

    WriteIniStr(path, section, key, value);
    FUZZ_CHECK(ReadIniStr(path, section, key) == spacesCut(readBack(spacesCut(value))));
    FUZZ_CHECK(!otherIsKept || ReadIniStr(path, otherSection, otherKey) == other);

    WriteIniInt(path, section, key, number);
    FUZZ_CHECK(ReadIniInt(path, section, key) == number);
    WriteIniBool(path, section, key, number & 1);
    FUZZ_CHECK(ReadIniBool(path, section, key) == bool(number & 1));
    FUZZ_CHECK(!otherIsKept || ReadIniStr(path, otherSection, otherKey) == other);
}

} // namespace
} // namespace zolvarin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace zolvarin::fuzz;
    const auto [section, key, value, otherSection, otherKey, text] = splitInput<6>(data, size);

    // The value's first bytes are also a number to write.
    std::int32_t number = 0;
    std::memcpy(&number, value.data(), std::min(value.size(), sizeof number));
    checkIntegerText(number);

    // A value with a line break is refused by the writer: no line can hold it.
    if (!isStorableSection(section) || !isStorableKey(key) || hasLineBreak(value))
        return 0;
    checkText(text, section, key, value, otherSection, otherKey);
    checkFile(text, section, key, value, number, otherSection, otherKey);
    return 0;
}

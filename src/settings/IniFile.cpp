/*
 * Reads and writes single values of a settings file, leaving the line format to FindIniValue,
 * SetIniValue and IniInteger. Each free read function loads the file into a temporary IniFileText,
 * while a caller with many keys can keep one and reuse its bytes. The write functions all end in
 * writeValue, which reads the file afresh, changes the text in memory and replaces the whole file.
 */
#include "settings/IniFile.h"

#include "model/TextRules.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/TextFile.h"
#include "settings/IniText.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvarin {
namespace {

constexpr mode_t kNewFileMode = 0644;

// Read-only is the lack of the owner's write permission, as on a Windows
// file with its read-only attribute; root is refused such a file too.
bool writable(const std::string &utf8Path, const struct stat &info)
{
    // Both tests count: a 0644 file of another user has the owner bit set, yet access() refuses
    // it.
    return (info.st_mode & S_IWUSR) != 0 && ::access(utf8Path.c_str(), W_OK) == 0;
}

bool folderWritable(const std::string &utf8Path)
{
    // A bare file name has an empty parent, which stat() would not find, so "." stands for it.
    const std::filesystem::path parent = std::filesystem::path(utf8Path).parent_path();
    const std::string folder = parent.empty() ? std::string(".") : parent.string();
    struct stat info
    {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && writable(folder, info);
}

// The file is written new and renamed over the old one, so a crash or a full
// disk never leaves it torn or empty.
void writeValue(const std::string &path, const std::string &section, const std::string &key,
                const std::string &value)
{
    if (value.find_first_of("\r\n") != std::string::npos)
        throw Error(cp1251Text(u"Значение \"") + key
                    + cp1251Text(u"\" содержит перевод строки, а файл настроек ") + path
                    + cp1251Text(u" хранит каждое значение в одной строке. Исправьте значение."));
    const Error refused("Unable to write to " + path);
    const std::string utf8Path = cp1251ToUtf8(path);
    struct stat info
    {};
    const bool exists = ::stat(utf8Path.c_str(), &info) == 0;
    // Only ENOENT means a file yet to be created; after another error its content is unknown and
    // must not be replaced.
    if (!exists && errno != ENOENT)
        throw refused;
    if (exists && (!S_ISREG(info.st_mode) || !writable(utf8Path, info)))
        throw refused;
    // Renaming a new file into place needs write permission on the folder, even when the file
    // itself is writable.
    if (!folderWritable(utf8Path))
        throw refused;

    std::string before;
    if (exists) {
        // A failed read must not pass for an empty file, or the replacement would lose every other
        // setting.
        const ReadResult read = readWholeFile(path, before);
        if (!read.opened || read.error != 0)
            throw refused;
    }
    const std::string after = SetIniValue(before, section, key, value);
    if (exists && after == before)
        return;
    // The mask drops the file type from the mode: 0100600 gives 0600, so the new file keeps the
    // old permissions.
    if (replaceFile(path, after, exists ? (info.st_mode & 07777) : kNewFileMode) != 0)
        throw refused;
}

} // namespace

IniFileText::IniFileText(const std::string &path)
{
    const ReadResult read = readWholeFile(path, m_bytes);
    // Bytes from a read that broke off are dropped, so all keys give their defaults rather than
    // only some.
    if (!read.opened || read.error != 0)
        m_bytes.clear();
}

std::string IniFileText::readStr(const std::string &section, const std::string &key) const
{
    std::string value = FindIniValue(m_bytes, section, key).value_or(std::string());
    // Quotes are stripped after the parser trims, so a value stored as " abc " in quotes still has
    // its spaces here.
    CutSpaces(value);
    return value;
}

int IniFileText::readInt(const std::string &section, const std::string &key) const
{
    // 3000000000 does not fit 32 signed bits and gives -1 too, just like a stored -1.
    return IniInteger(readStr(section, key)).value_or(-1);
}

bool IniFileText::readBool(const std::string &section, const std::string &key) const
{
    return IniInteger(readStr(section, key)).value_or(0) != 0;
}

std::string ReadIniStr(const std::string &path, const std::string &section, const std::string &key)
{
    return IniFileText(path).readStr(section, key);
}

void WriteIniStr(const std::string &path, const std::string &section, const std::string &key,
                 std::string value)
{
    CutSpaces(value);
    writeValue(path, section, key, value);
}

int ReadIniInt(const std::string &path, const std::string &section, const std::string &key)
{
    return IniFileText(path).readInt(section, key);
}

void WriteIniInt(const std::string &path, const std::string &section, const std::string &key, int value)
{
    writeValue(path, section, key, std::to_string(value));
}

bool ReadIniBool(const std::string &path, const std::string &section, const std::string &key)
{
    return IniFileText(path).readBool(section, key);
}

void WriteIniBool(const std::string &path, const std::string &section, const std::string &key,
                  bool value)
{
    writeValue(path, section, key, value ? "1" : "0");
}

} // namespace zolvarin

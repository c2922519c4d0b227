#pragma once

#include <string>

namespace zolvarin {

// The six settings operations. Each opens the file, does one read or one
// write and closes it again. Paths and texts are Windows-1251.
//
// Reading never reports anything: a missing file, section or key, or one that
// cannot be read, gives the default. A write that cannot be done raises
// "Unable to write to %s" with the file's path.

// A value that holds a CR or an LF is refused with a message that says so: it
// would break its line in two, and what is read back would differ.

// The value with spaces cut from both ends; empty when missing.
std::string ReadIniStr(const std::string &path, const std::string &section, const std::string &key);
// Writes the value with spaces cut from both ends.
void WriteIniStr(const std::string &path, const std::string &section, const std::string &key,
                 std::string value);

// The value, or -1 when missing or not an integer.
int ReadIniInt(const std::string &path, const std::string &section, const std::string &key);
void WriteIniInt(const std::string &path, const std::string &section, const std::string &key, int value);

// True for every non-zero integer; false when missing or not an integer.
bool ReadIniBool(const std::string &path, const std::string &section, const std::string &key);
// Writes "1" or "0".
void WriteIniBool(const std::string &path, const std::string &section, const std::string &key,
                  bool value);

// The file read once for a run of reads, with the results of the readers
// above: a sequence that reads many keys reads the file one time, whatever
// its size.
class IniFileText
{
public:
    explicit IniFileText(const std::string &path);

    std::string readStr(const std::string &section, const std::string &key) const;
    int readInt(const std::string &section, const std::string &key) const;
    bool readBool(const std::string &section, const std::string &key) const;

private:
    std::string m_bytes;
};

} // namespace zolvarin

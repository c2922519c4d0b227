#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

namespace zolvarin::test {

// A folder of real files for one test, removed with everything in it at the
// end. Paths are UTF-8 and relative to the folder.
class TempFolder
{
public:
    // In `base` when a test needs a file system of its own kind (tmpfs).
    explicit TempFolder(const std::filesystem::path &base = std::filesystem::temp_directory_path())
    {
        std::string pattern = (base / "zolvarin-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_root = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(m_root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_root, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    std::string path(const std::string &relative = {}) const
    {
        return relative.empty() ? m_root.string() : (m_root / relative).string();
    }

    void makeFolder(const std::string &relative) const
    {
        std::filesystem::create_directories(m_root / relative);
    }

    void write(const std::string &relative, const std::string &content) const
    {
        const std::filesystem::path file = m_root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    }

    std::string read(const std::string &relative) const
    {
        std::ifstream file(m_root / relative, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }

    // The names in a folder, in order: what a test left behind shows here
    // whatever its name.
    std::vector<std::string> entries(const std::string &relative = {}) const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(m_root / relative))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    bool exists(const std::string &relative) const
    {
        return std::filesystem::exists(std::filesystem::symlink_status(m_root / relative));
    }

private:
    std::filesystem::path m_root;
};

} // namespace zolvarin::test

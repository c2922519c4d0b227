// The channel list files: whatever the two files hold, the load pairs every
// name with a definition; a save and a load give the list back (names with
// their spaces cut, as the save writes them); a list whose texts the files
// can hold is saved and loaded back by the rules of the load (at most 64
// names, the shorter list made up).
//
// Input: flags \0 names \0 definitions. Flag bit 0: "ListChan.1" is there,
// bit 1: "ListChan.0" is there. The same texts also make a list directly: a
// line each, a name checked when its line starts with "+".

#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "SpacesCut.h"

#include "model/ChannelDef.h"
#include "model/ChannelListFiles.h"
#include "support/MemoryChannelList.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace zolvarin::fuzz {
namespace {

using test::MemoryChannelList;

constexpr std::size_t kMaxLoadedNames = 64;
const std::string kUnknownName = "???";

const test::TempFolder &folder()
{
    static const test::TempFolder folder;
    return folder;
}

std::string appDir()
{
    return folder().path() + "/";
}

void putFile(const char *name, bool present, const std::string &content)
{
    if (present)
        folder().write(name, content);
    else
        std::remove(folder().path(name).c_str());
}

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool contains(const std::string &text, std::string_view bytes)
{
    return text.find_first_of(bytes) != std::string::npos;
}

// The list as a load must give it back after a save: the first 64 names with
// their spaces cut, every later one unknown, then the shorter list made up.
MemoryChannelList reloaded(const MemoryChannelList &saved)
{
    MemoryChannelList list;
    for (const auto &[name, checked] : saved.names) {
        if (list.names.size() < kMaxLoadedNames)
            list.names.emplace_back(spacesCut(name), checked);
    }
    list.definitions = saved.definitions;
    while (list.definitions.size() < list.names.size())
        list.definitions.push_back(DefaultChannelDef());
    while (list.names.size() < list.definitions.size())
        list.names.emplace_back(kUnknownName, false);
    return list;
}

bool sameList(const MemoryChannelList &a, const MemoryChannelList &b)
{
    return a.names == b.names && a.definitions == b.definitions;
}

void checkSavedFiles(const MemoryChannelList &list)
{
    const std::string names = folder().path("ListChan.1");
    const std::string definitions = folder().path("ListChan.0");
    struct stat info
    {};
    FUZZ_CHECK(::stat(names.c_str(), &info) == (list.names.empty() ? -1 : 0));
    // The definitions hold the share passwords.
    FUZZ_CHECK(::stat(definitions.c_str(), &info) == 0 && (info.st_mode & 0777) == 0600);
    // Nothing but the lists is left, a new file under any name least of all.
    FUZZ_CHECK(folder().entries().size() == (list.names.empty() ? 1u : 2u));
}

MemoryChannelList savedAndLoaded(const MemoryChannelList &list)
{
    SaveChannelList(list, appDir());
    checkSavedFiles(list);
    MemoryChannelList loaded;
    LoadChannelList(loaded, appDir());
    return loaded;
}

void checkLoad(bool namesThere, const std::string &names, bool definitionsThere,
               const std::string &definitions)
{
    putFile("ListChan.1", namesThere, names);
    putFile("ListChan.0", definitionsThere, definitions);
    MemoryChannelList loaded;
    LoadChannelList(loaded, appDir());

    FUZZ_CHECK(loaded.names.size() == loaded.definitions.size());
    for (std::size_t i = 0; i < loaded.names.size(); ++i) {
        const auto &[name, checked] = loaded.names[i];
        FUZZ_CHECK(!contains(name, "\r\x1A") && !name.ends_with(' '));
        FUZZ_CHECK(i < kMaxLoadedNames || (name == kUnknownName && !checked));
        FUZZ_CHECK(namesThere || (name == kUnknownName && !checked));
        FUZZ_CHECK(!contains(loaded.definitions[i], std::string_view("\r\n\0", 3)));
        FUZZ_CHECK(definitionsThere || loaded.definitions[i] == DefaultChannelDef());
    }
    FUZZ_CHECK(sameList(savedAndLoaded(loaded), reloaded(loaded)));
}

// A list of the texts a list file can hold, each name and definition on one
// line: a CR or LF would break it in two, a Ctrl-Z ends the names and a NUL
// the definitions.
void checkSave(const std::string &names, const std::string &definitions)
{
    MemoryChannelList list;
    for (const std::string &line : linesOf(names))
        list.names.emplace_back(line.empty() ? line : line.substr(1), line.starts_with('+'));
    list.definitions = linesOf(definitions);
    for (const auto &[name, checked] : list.names) {
        if (contains(name, "\r\x1A"))
            return;
    }
    for (const std::string &definition : list.definitions) {
        if (contains(definition, std::string_view("\r\0", 2)))
            return;
    }
    FUZZ_CHECK(sameList(savedAndLoaded(list), reloaded(list)));
}

} // namespace
} // namespace zolvarin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace zolvarin::fuzz;
    const auto [flags, names, definitions] = splitInput<3>(data, size);
    const unsigned bits = flags.empty() ? 3u : static_cast<unsigned char>(flags[0]);
    checkLoad(bits & 1, names, bits & 2, definitions);
    checkSave(names, definitions);
    return 0;
}

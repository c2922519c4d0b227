/*
 * Keeps the channel list in two files in which line order alone ties a name to its definition.
 * Loading fills the store's two lists independently and then evens out their lengths, so each
 * index has both parts. Saving composes each text in memory and stages both files before it
 * commits the names and then the definitions.
 */
#include "model/ChannelListFiles.h"

#include "model/ChannelDef.h"
#include "model/TextRules.h"
#include "platform/Error.h"
#include "platform/TextFile.h"

namespace zolvarin {
namespace {

constexpr int kMaxLoadedNames = 64;
constexpr const char *kEnabledMark = "[~+~]";
constexpr const char *kDisabledMark = "[~-~]";
// The length of either mark; the name follows it with no separator, so a changed mark must keep
// this length or change it too.
constexpr std::size_t kMarkLength = 5;
constexpr const char *kUnknownName = "???";

std::string namesFile(const std::string &appDir)
{
    return appDir + "ListChan.1";
}

std::string definitionsFile(const std::string &appDir)
{
    return appDir + "ListChan.0";
}

void loadNames(ChannelListStore &store, const std::string &path)
{
    std::string bytes;
    const ReadResult read = readWholeFile(path, bytes);
    // A missing or unopenable file gives no names; failing part-way is an I/O error.
    if (!read.opened)
        return;
    if (read.error != 0)
        throw IoError(read.error, path);

    int counted = 0;
    for (std::string line : splitCrLines(bytes)) {
        CutSpaces(line);
        if (line.empty())
            continue;
        if (++counted > kMaxLoadedNames)
            continue;
        const std::string mark = line.substr(0, kMarkLength);
        if (mark != kEnabledMark && mark != kDisabledMark)
            continue;
        // A line that is nothing but a mark is exactly kMarkLength long, so substr gives an empty
        // name and does not throw.
        store.addName(line.substr(kMarkLength), mark == kEnabledMark);
    }
}

void loadDefinitions(ChannelListStore &store, const std::string &path)
{
    // No definitions file is a normal state: pairUp then gives each loaded name the default
    // definition.
    if (!pathExists(path))
        return;
    std::string bytes;
    if (readWholeFile(path, bytes).error != 0)
        throw Error("Cannot open file " + path);
    for (const std::string &definition : splitAnyLines(bytes))
        store.addDefinition(definition);
}

void pairUp(ChannelListStore &store)
{
    while (store.definitionCount() < store.nameCount())
        store.addDefinition(DefaultChannelDef());
    while (store.nameCount() < store.definitionCount())
        store.addName(kUnknownName, false);
}

std::string namesText(const ChannelListStore &store)
{
    std::string bytes;
    for (int i = 0; i < store.nameCount(); ++i) {
        std::string name = store.name(i);
        CutSpaces(name);
        bytes += store.isChecked(i) ? kEnabledMark : kDisabledMark;
        bytes += name + "\r\n";
    }
    return bytes;
}

std::string definitionsText(const ChannelListStore &store)
{
    std::string bytes;
    for (int i = 0; i < store.definitionCount(); ++i)
        bytes += store.definition(i) + "\r\n";
    return bytes;
}

[[noreturn]] void raiseCannotCreate(const std::string &path)
{
    throw Error("Cannot create file " + path);
}

} // namespace

// The store is cleared before anything is read. If reading the names throws it stays empty, and if
// reading the definitions throws it holds names alone, so a caller that needs the old list must
// keep a copy.
void LoadChannelList(ChannelListStore &store, const std::string &appDir)
{
    store.clearDefinitions();
    store.clearNames();
    loadNames(store, namesFile(appDir));
    loadDefinitions(store, definitionsFile(appDir));
    pairUp(store);
}

void SaveChannelList(const ChannelListStore &store, const std::string &appDir)
{
    const std::string names = namesFile(appDir);
    const std::string definitions = definitionsFile(appDir);
    const bool anyNames = store.nameCount() > 0;
    StagedFile newNames(names);
    StagedFile newDefinitions(definitions);

    // Both new files are written whole before either takes its place, so a
    // failed save never pairs the names of one save with the definitions of
    // another.
    if (anyNames && newNames.write(namesText(store), 0644) != 0)
        raiseCannotCreate(names);
    // The definitions hold the share passwords.
    if (newDefinitions.write(definitionsText(store), 0600) != 0)
        raiseCannotCreate(definitions);

    // A list without names leaves no names file at all, which loadNames reads back as no names.
    if (!anyNames)
        removeFile(names);
    else if (newNames.commit() != 0)
        raiseCannotCreate(names);
    if (newDefinitions.commit() != 0)
        raiseCannotCreate(definitions);
}

void RemoveAbandonedSaves(const std::string &appDir)
{
    StagedFile::removeAbandoned(namesFile(appDir));
    StagedFile::removeAbandoned(definitionsFile(appDir));
}

} // namespace zolvarin

#include "FakeFileSystem.h"
#include "TransferFixture.h"

#include "transfer/FolderSweeps.h"
#include "transfer/TemporaryTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zolvarin::test {
namespace {

// What a scan cut short throws out of the event pump: not an IoError.
struct RunCutShort : std::exception
{
};

// Moves and copies whose copies wait in a group, on the in-memory back end
// whose journal shows the order in which the files were changed.
class GroupedDurability : public testing::Test
{
protected:
    GroupedDurability()
    {
        files.addFolder("/out/");
        for (const std::string &name : names)
            files.addFile("/in/" + name, content(name));
    }

    static std::string content(const std::string &name) { return name + std::string(20000, '.'); }

    void sweep(bool moveMode, bool overwrite = true)
    {
        (moveMode ? MoveFolder : CopyFolder)(ports.context, overwrite, "/in", "/out", "*.*",
                                             fromList, toList, fromCount, toCount, fromSize, toSize);
    }

    std::ptrdiff_t position(const std::string &step) const
    {
        const auto found = std::find(files.journal.begin(), files.journal.end(), step);
        return found == files.journal.end() ? -1 : found - files.journal.begin();
    }
    std::ptrdiff_t count(const std::string &step) const
    {
        return std::count(files.journal.begin(), files.journal.end(), step);
    }

    // Nothing lost, nothing torn: every file is whole in one of the two
    // folders, and no name in the To folder holds less than a whole file.
    void expectEveryFileWholeSomewhere() const
    {
        for (const std::string &name : names) {
            const auto source = files.files.find("/in/" + name);
            const auto target = files.files.find("/out/" + name);
            EXPECT_TRUE(source != files.files.end() || target != files.files.end()) << name << " lost";
            if (source != files.files.end()) {
                EXPECT_EQ(source->second.content, content(name)) << name;
            }
            if (target != files.files.end()) {
                EXPECT_EQ(target->second.content, content(name)) << name;
            }
        }
        for (const auto &[path, file] : files.files)
            EXPECT_FALSE(isTemporaryName(path.substr(path.rfind('/') + 1))) << path << " left behind";
    }

    const std::vector<std::string> names{"a.bin", "b.bin", "c.bin"};
    FakeFileSystem files;
    TransferPorts ports{files};
    RecordingFileList fromList, toList;
    RecordingTextField fromCount, toCount, fromSize, toSize;
};

TEST_F(GroupedDurability, EveryFileIsDurableThenRenamedThenTheFolderFlushedThenItsSourceDeleted)
{
    sweep(true);

    EXPECT_EQ(count("flush contents /out/"), 1) << "one flush for the whole group";
    EXPECT_EQ(count("flush folder /out/"), 1);
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        const std::string temporary = "/out/" + temporaryNameFor(name);
        const std::ptrdiff_t steps[] = {
            position("close " + temporary),
            position("flush contents /out/"),
            position("rename " + temporary + " /out/" + name),
            position("flush folder /out/"),
            position("delete /in/" + name),
        };
        EXPECT_EQ(std::count(std::begin(steps), std::end(steps), -1), 0);
        EXPECT_TRUE(std::is_sorted(std::begin(steps), std::end(steps)));
    }
    expectEveryFileWholeSomewhere();
    EXPECT_EQ(toList.names, names);
    EXPECT_EQ(toCount.text, "3");
}

TEST_F(GroupedDurability, AFailureAtEachStepLosesNothingAndLeavesNoTornTarget)
{
    struct Case
    {
        const char *step;
        std::function<void(FakeFileSystem &)> inject;
        std::vector<std::string> atTarget; // names under their target name afterwards
        std::vector<std::string> moved;    // names whose source is gone
    };
    const std::vector<Case> cases = {
        {"content not handed over", [](FakeFileSystem &fs) { fs.closeFails = true; }, {}, {}},
        {"content not made durable", [](FakeFileSystem &fs) { fs.flushContentsFails = true; }, {}, {}},
        {"rename", [](FakeFileSystem &fs) { fs.renameFails = true; }, {}, {}},
        {"folder not made durable", [](FakeFileSystem &fs) { fs.flushFolderFails = true; }, names, {}},
        {"one source not deleted", [](FakeFileSystem &fs) { fs.undeletable.insert("/in/b.bin"); },
         names, {"a.bin", "c.bin"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        files = FakeFileSystem();
        files.addFolder("/out/");
        for (const std::string &name : names)
            files.addFile("/in/" + name, content(name));
        c.inject(files);

        sweep(true);

        expectEveryFileWholeSomewhere();
        for (const std::string &name : names) {
            const bool atTarget = std::ranges::find(c.atTarget, name) != c.atTarget.end();
            const bool moved = std::ranges::find(c.moved, name) != c.moved.end();
            EXPECT_EQ(files.files.contains("/out/" + name), atTarget) << name;
            EXPECT_EQ(files.files.contains("/in/" + name), !moved) << name;
        }
        EXPECT_EQ(fromList.names, c.atTarget) << "listed on the From side: the copies in place";
        EXPECT_EQ(toList.names, c.moved) << "listed on the To side: the sources removed";
    }
}

TEST_F(GroupedDurability, ACopyThatFailsInAGroupDoesNotHoldBackTheOthers)
{
    files.readFailsAfter = 16384; // every copy fails but those of one block
    files.addFile("/in/small.txt", "small");

    sweep(true);

    EXPECT_EQ(toList.names, std::vector<std::string>{"small.txt"});
    EXPECT_EQ(files.files.at("/out/small.txt").content, "small");
    EXPECT_FALSE(files.files.contains("/in/small.txt"));
    expectEveryFileWholeSomewhere();
}

TEST_F(GroupedDurability, ARunCutShortFinishesTheGroupCopiedSoFarAndPassesTheExceptionOn)
{
    // The third file's copy is under way when the pump throws.
    ports.pump.onDispatch = [&] {
        if (files.files.contains("/out/" + temporaryNameFor("c.bin")))
            throw RunCutShort();
    };

    EXPECT_THROW(sweep(true), RunCutShort);

    for (const std::string name : {"a.bin", "b.bin"}) {
        EXPECT_EQ(files.files.at("/out/" + name).content, content(name)) << name;
        EXPECT_FALSE(files.files.contains("/in/" + name)) << name;
        EXPECT_LT(position("flush folder /out/"), position("delete /in/" + name));
    }
    EXPECT_FALSE(files.files.contains("/out/c.bin"));
    EXPECT_EQ(files.files.at("/in/c.bin").content, content("c.bin"));
    expectEveryFileWholeSomewhere();
    EXPECT_EQ(toList.names, (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(toCount.text, "") << "the sweep ended before showing its totals";
}

TEST_F(GroupedDurability, AnIoErrorFinishesTheGroupCopiedSoFarFirst)
{
    files.addFile("/out/c.bin", "read-only target", AttrArchive | AttrReadOnly);

    EXPECT_EQ(ioErrorCode([&] { sweep(false); }), EACCES);

    EXPECT_EQ(files.files.at("/out/a.bin").content, content("a.bin"));
    EXPECT_EQ(files.files.at("/out/b.bin").content, content("b.bin"));
    EXPECT_EQ(files.files.at("/out/c.bin").content, "read-only target");
    EXPECT_LT(position("flush contents /out/"), position("rename /out/" + temporaryNameFor("a.bin") + " /out/a.bin"));
    EXPECT_EQ(toList.names, (std::vector<std::string>{"a.bin", "b.bin"}));
}

TEST_F(GroupedDurability, GroupsAreBoundedByCountBytesAndTime)
{
    struct Case
    {
        const char *bound;
        std::function<void(FakeFileSystem &, TransferPorts &)> setUp;
        std::ptrdiff_t groups;
    };
    const std::vector<Case> cases = {
        {"count: 10,000 files", [](FakeFileSystem &fs, TransferPorts &) {
             for (int index = 0; index < 10000; ++index)
                 fs.addFile("/in/f" + std::to_string(index), "x");
         }, 2},
        {"bytes: 256 MiB", [](FakeFileSystem &fs, TransferPorts &) {
             fs.discardWrites = true;
             for (const char *name : {"/in/a.bin", "/in/b.bin", "/in/c.bin"})
                 fs.files[name].zeroTail = 160 << 20;
         }, 2},
        {"time: 2 s", [](FakeFileSystem &, TransferPorts &ports) {
             ports.pump.onDispatch = [&ports] { ports.clock.advance(1000); };
         }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bound);
        files.journal.clear();
        files.files.clear();
        for (const std::string &name : names)
            files.addFile("/in/" + name, content(name));
        c.setUp(files, ports);

        sweep(false);

        EXPECT_EQ(count("flush contents /out/"), c.groups);
        EXPECT_EQ(count("flush folder /out/"), c.groups);
    }
}

TEST_F(GroupedDurability, AHiddenTargetIsRefusedWhereHiddenIsARealAttribute)
{
    files.addFile("/out/b.bin", "hidden target", AttrArchive | AttrHidden);

    sweep(false); // hidden as a leading dot would be: replaced
    EXPECT_EQ(files.files.at("/out/b.bin").content, content("b.bin"));

    files.addFile("/out/b.bin", "hidden target", AttrArchive | AttrHidden);
    files.hiddenIsReal = true;
    EXPECT_EQ(ioErrorCode([&] { sweep(false); }), EACCES);
    EXPECT_EQ(files.files.at("/out/b.bin").content, "hidden target");
}

} // namespace
} // namespace zolvarin::test

/*
 * Checks the order in which a group of finished copies is made durable, renamed and, for a move,
 * deleted at its source. Sweeps run on an in-memory file system that keeps a journal of its steps;
 * the tests look up positions in that journal, or make one step fail and see what is left. A file
 * first becomes a closed temporary in the To folder; one flush then covers the contents of the
 * group, the renames follow, then a flush of the folder, and last the deletions. A source may go
 * only when its copy and the copy's name are both durable, and the tests for failures, thrown
 * exceptions and limits hold the sweeps to that.
 */
#include "FakeFileSystem.h"
#include "TransferFixture.h"

#include "transfer/CopyGroup.h"
#include "transfer/FolderSweeps.h"
#include "transfer/TemporaryTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zolvarin::test {
namespace {

// What a scan cut short throws out of the event pump: not an IoError.
struct RunCutShort : std::exception
{};

// Moves and copies whose copies wait in a group, on the in-memory back end
// whose journal shows the order in which the files were changed.
class GroupedDurability : public testing::Test
{
protected:
    // Starts with three sources and an empty To folder; tests add further files before they sweep.
    GroupedDurability()
    {
        files.addFolder("/out/");
        for (const std::string &name : names)
            files.addFile("/in/" + name, content(name));
    }

    // Starts with the name, so contents cannot be mixed up unnoticed, and is longer than one block
    // of 16384 bytes: "a.bin" gives 20005 bytes, so its copy takes two blocks.
    static std::string content(const std::string &name) { return name + std::string(20000, '.'); }

    void sweep(bool moveMode, bool overwrite = true)
    {
        (moveMode ? MoveFolder : CopyFolder)(ports.context, overwrite, "/in", "/out", "*.*", fromList,
                                             toList, fromCount, toCount, fromSize, toSize);
    }

    // Index of the first entry equal to the step, or -1 if there is none. As -1 comes before every
    // real position, the first test looks for it before it checks the order.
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
        // Covers the three standard names. Files a test adds itself are checked here just for
        // leftover temporaries, in the last loop.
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
        // The part after the last slash is the bare name: "/out/a.bin" gives "a.bin".
        for (const auto &[path, file] : files.files)
            EXPECT_FALSE(isTemporaryName(path.substr(path.rfind('/') + 1))) << path << " left behind";
    }

    const std::vector<std::string> names{"a.bin", "b.bin", "c.bin"};
    // Has to be declared before the ports, which are constructed from it; members are initialised
    // in the order of their declaration.
    FakeFileSystem files;
    TransferPorts ports{files};
    RecordingFileList fromList, toList;
    RecordingTextField fromCount, toCount, fromSize, toSize;
};

TEST_F(GroupedDurability, EveryFileIsDurableThenRenamedThenTheFolderFlushedThenItsSourceDeleted)
{
    // A move, since a copy has no deletion to put last.
    sweep(true);

    EXPECT_EQ(count("flush contents /out/"), 1) << "one flush for the whole group";
    EXPECT_EQ(count("flush folder /out/"), 1);
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        // Temporary names are not known beforehand, so the journal is asked which one was renamed
        // to this target.
        const std::string temporary = files.temporaryRenamedTo("/out/" + name);
        // The two flushes are shared, so being sorted for each file means that all three were
        // closed before the contents were flushed, and all three renamed before the first
        // deletion.
        const std::ptrdiff_t steps[] = {
            position("close " + temporary),
            position("flush contents /out/"),
            position("rename " + temporary + " /out/" + name),
            position("flush folder /out/"),
            position("delete /in/" + name),
        };
        // A missing step would be -1 and could still look sorted at the front.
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
    // A failure up to the rename leaves all files at their source. If the folder flush fails, the
    // new names are in place but not known to be durable, so no source may go. A source that
    // cannot be deleted holds back just itself.
    const std::vector<Case> cases = {
        {"content not handed over", [](FakeFileSystem &fs) { fs.closeFails = true; }, {}, {}},
        {"content not made durable", [](FakeFileSystem &fs) { fs.flushContentsFails = true; }, {}, {}},
        {"rename", [](FakeFileSystem &fs) { fs.renameFails = true; }, {}, {}},
        {"folder not made durable", [](FakeFileSystem &fs) { fs.flushFolderFails = true; }, names, {}},
        {"one source not deleted",
         [](FakeFileSystem &fs) { fs.undeletable.insert("/in/b.bin"); },
         names,
         {"a.bin", "c.bin"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        // Assigned in place, so the ports go on using the same object. The new one has an empty
        // journal and none of the failures injected before.
        files = FakeFileSystem();
        files.addFolder("/out/");
        for (const std::string &name : names)
            files.addFile("/in/" + name, content(name));
        c.inject(files);

        // These failures do not throw out of the sweep; they show in the files and in the lists.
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
    // The standard files are longer than this, so they fail at their second block after a
    // temporary has been started; small.txt fits in one block and succeeds.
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
        // Two of the temporaries are the closed copies of a.bin and b.bin waiting for their group,
        // the third is c.bin's, half written.
        if (files.temporariesIn("/out/").size() == 3)
            throw RunCutShort();
    };

    // Finishing the group must not swallow or replace the exception, even one the sweep knows
    // nothing about.
    EXPECT_THROW(sweep(true), RunCutShort);

    for (const std::string name : {"a.bin", "b.bin"}) {
        EXPECT_EQ(files.files.at("/out/" + name).content, content(name)) << name;
        EXPECT_FALSE(files.files.contains("/in/" + name)) << name;
        // Being in a hurry does not change the order: the folder is still flushed before a source
        // is deleted.
        EXPECT_LT(position("flush folder /out/"), position("delete /in/" + name));
    }
    EXPECT_FALSE(files.files.contains("/out/c.bin"));
    // The copy that was cut off is dropped, and its source stays whole.
    EXPECT_EQ(files.files.at("/in/c.bin").content, content("c.bin"));
    expectEveryFileWholeSomewhere();
    EXPECT_EQ(toList.names, (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(toCount.text, "") << "the sweep ended before showing its totals";
}

TEST_F(GroupedDurability, AnIoErrorFinishesTheGroupCopiedSoFarFirst)
{
    // The sweep meets this target after a.bin and b.bin have been copied and are waiting in the
    // group.
    files.addFile("/out/c.bin", "read-only target", AttrArchive | AttrReadOnly);

    EXPECT_EQ(ioErrorCode([&] { sweep(false); }), EACCES);

    EXPECT_EQ(files.files.at("/out/a.bin").content, content("a.bin"));
    EXPECT_EQ(files.files.at("/out/b.bin").content, content("b.bin"));
    EXPECT_EQ(files.files.at("/out/c.bin").content, "read-only target");
    // The error does not let the waiting copies skip the flush before their rename.
    EXPECT_LT(position("flush contents /out/"),
              position("rename " + files.temporaryRenamedTo("/out/a.bin") + " /out/a.bin"));
    EXPECT_EQ(toList.names, (std::vector<std::string>{"a.bin", "b.bin"}));
}

TEST_F(GroupedDurability, AGroupIsDueAtItsCountBytesOrTime)
{
    // Three files, 1000 bytes, 2000 ticks.
    const CopyGroup::Limits limits{3, 1000, 2000};
    struct Case
    {
        const char *bound;
        std::vector<std::int64_t> lengths;
        std::uint32_t lastTick;
        bool due;
    };
    // A bound counts as reached when it is met exactly: 600 + 400 = 1000 bytes is due, and so is a
    // wait of 2000, while 1999 is not.
    const Case cases[] = {
        {"below every bound", {100, 100}, 1999, false},
        {"count", {1, 1, 1}, 0, true},
        {"bytes", {600, 400}, 0, true},
        {"time, across the wrap of the tick", {1, 1}, 2000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bound);
        CopyGroup group(files, "/out/", false, limits);
        // Close to the largest value, so the later tick has wrapped: 4294967285 + 2000 becomes
        // 1989. Unsigned subtraction still gives 2000, whereas comparing the ticks directly would
        // put the later one first.
        std::uint32_t tick = 0xFFFFFFFFu - 10;
        for (std::size_t index = 0; index < c.lengths.size(); ++index) {
            const std::string name = "f" + std::to_string(index);
            // The group takes over the temporary target. All files are added at the same tick, so
            // the time bound counts from there.
            group.add({name, name, c.lengths[index], AttrArchive}, "/in/" + name, {},
                      std::make_unique<TemporaryTarget>(files, "/out/" + name, ExistingTarget::Replace, 0644), tick);
        }
        EXPECT_EQ(group.isDue(tick + c.lastTick), c.due);
        // One result for each file added. Completing also empties the group, which the next line
        // relies on.
        EXPECT_EQ(group.complete().size(), c.lengths.size());
        EXPECT_FALSE(group.isDue(tick + c.lastTick)) << "an empty group is never due";
    }
}

TEST_F(GroupedDurability, ASlowSweepFinishesItsGroupsAsItGoes)
{
    // Every dispatch takes a second: the group waits no more than two.
    ports.pump.onDispatch = [&] { ports.clock.advance(1000); };

    sweep(false);

    // Two groups for three files: a.bin and b.bin have waited long enough and are put in place
    // before c.bin's temporary is created.
    EXPECT_EQ(count("flush contents /out/"), 2);
    EXPECT_EQ(count("flush folder /out/"), 2);
    EXPECT_LT(position("rename " + files.temporaryRenamedTo("/out/b.bin") + " /out/b.bin"),
              position("create " + files.temporaryRenamedTo("/out/c.bin")));
}

TEST_F(GroupedDurability, ANameThatASharePairsWithAWaitingOneFinishesTheGroupFirst)
{
    // On a share "a.bin" and "A.BIN" are one target: the first must be in
    // place before the second is looked for.
    files.addFile("/in/A.BIN", "capital");

    // A copy with overwrite off, where the second name has to find the first already in place.
    // This back end keeps the two names apart, so both are copied and the journal shows their
    // order.
    sweep(false, false);

    EXPECT_LT(position("rename " + files.temporaryRenamedTo("/out/A.BIN") + " /out/A.BIN"),
              position("create " + files.temporaryRenamedTo("/out/a.bin")));
}

// The same target and the same copy twice; what differs is whether the file system has a hidden
// attribute of its own.
TEST_F(GroupedDurability, AHiddenTargetIsRefusedWhereHiddenIsARealAttribute)
{
    files.addFile("/out/b.bin", "hidden target", AttrArchive | AttrHidden);

    sweep(false); // hidden as a leading dot would be: replaced
    EXPECT_EQ(files.files.at("/out/b.bin").content, content("b.bin"));

    // The first sweep replaced the target, so the hidden one is put back.
    files.addFile("/out/b.bin", "hidden target", AttrArchive | AttrHidden);
    files.hiddenIsReal = true;
    EXPECT_EQ(ioErrorCode([&] { sweep(false); }), EACCES);
    EXPECT_EQ(files.files.at("/out/b.bin").content, "hidden target");
}

} // namespace
} // namespace zolvarin::test

/*
 * Runs copy, move and view sweeps over real files and checks three things after each: what is left
 * on disk, which names reached the lists, and what the count and size fields show. A test first
 * lays out the in and out folders, then calls the sweep through the fixture's short forms, or
 * directly where it needs folders or ports of its own. Events in the middle of a sweep are staged
 * through the pump's dispatch hook, which runs test code while files are being handled. Where a
 * sweep should stop, its I/O error comes back as an errno value, with 0 for a sweep that ended
 * normally.
 */
#include "LocalSweepFixture.h"
#include "TransferFixture.h"

#include "platform/DriveTable.h"
#include "platform/FileSystemRouter.h"
#include "platform/LocalFileSystem.h"
#include "support/TempFolder.h"
#include "transfer/FolderSweeps.h"
#include "transfer/TemporaryTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;

// Folder listings come in no fixed order, so names are compared sorted. The order is by byte,
// which puts capitals first: B.txt, Report.txt, a.txt.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Looks at the mode bit instead of trying to write, because root may write whatever the bits say.
// A missing file also gives false, so a false result alone does not prove that the file is still
// there.
bool ownerMayWrite(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR);
}

// Takes away the three write bits and leaves the others as they are. Such a file can still be
// deleted or renamed over, since that depends on the folder's permissions; a sweep that must
// refuse it has to look at the file's own mode.
void makeReadOnly(const std::string &path)
{
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

using FolderSweeps = LocalSweepFixture;

// A move whose target name holds a link, even one to its own source, or the
// source itself under a second name, has no copy in place: the source stays.
TEST_F(FolderSweeps, AMoveKeepsItsSourceWhereTheTargetIsALinkOrTheSourceItself)
{
    const struct
    {
        // Each entry puts something different at the target's name, given the full paths of source
        // and target. Reading the target yields the source's bytes in all three cases, so equal
        // content alone must not count as a finished copy.
        const char *name;
        std::function<void(const std::string &source, const std::string &target)> place;
    } targets[] = {
        {"a link to the source", [](const auto &source, const auto &target) { fs::create_symlink(source, target); }},
        {"a link to an equal file",
         [this](const auto &, const auto &target) {
             // Kept outside in and out, so clearing those two between cases never touches the file
             // the link points to.
             tree.write("elsewhere/a.txt", "payload");
             fs::create_symlink(tree.path("elsewhere/a.txt"), target);
         }},
        {"the source itself", [](const auto &source, const auto &target) { fs::create_hard_link(source, target); }},
    };
    for (const auto &[name, place] : targets) {
        SCOPED_TRACE(name);
        // Both folders are rebuilt for each case: creating a link fails when its name is already
        // taken, and the previous case left one there.
        fs::remove_all(from);
        fs::remove_all(to);
        tree.write("in/a.txt", "payload");
        tree.makeFolder("out");
        place(tree.path("in/a.txt"), tree.path("out/a.txt"));

        move(false);

        EXPECT_EQ(tree.read("in/a.txt"), "payload");
        EXPECT_TRUE(toList.names.empty());
        EXPECT_TRUE(fromList.names.empty());
    }
}

// Another program (another machine's move into the same folder) puts a
// file at a target's name while this copy waits for its group: with
// overwrite off that file stays and this copy is not renamed, so both
// contents survive, this one at its source.
TEST_F(FolderSweeps, ATargetThatComesDuringItsCopyIsReplacedOnlyWithOverwriteOn)
{
    for (const SweepKind &kind : kEveryWritingSweep) {
        SCOPED_TRACE(kind.name);
        fs::remove_all(from);
        fs::remove_all(to);
        tree.write("in/a.txt", "ours");
        // Large enough that its copy is still running when the pump dispatches, which gives the
        // hook a moment with both temporaries in the folder.
        tree.write("in/b.txt", std::string(200000, 'b'));
        tree.makeFolder("out");
        bool placed = false;
        // The hook refers to this round's flag, so it has to be set anew in every round.
        ports.pump.onDispatch = [&] {
            // b's copy is under way, so a's waits, closed, for the group.
            if (!placed && temporaryFilesIn(to).size() == 2) {
                // Written once only. A second write after a's rename would put the other program's
                // content over ours and spoil the overwrite case.
                tree.write("out/a.txt", "theirs");
                placed = true;
            }
        };

        kind.moveMode ? move(kind.overwrite) : copy(kind.overwrite);

        // Without this check a round in which the hook never found its moment could pass with
        // overwrite on, having tested nothing.
        ASSERT_TRUE(placed);
        EXPECT_EQ(tree.read("out/a.txt"), kind.overwrite ? "ours" : "theirs");
        // The source goes only when a move really delivered it, that is, with overwrite on. A copy
        // keeps it in any case, and so does a move that found the other file in the way.
        EXPECT_EQ(tree.exists("in/a.txt"), !kind.moveMode || !kind.overwrite);
        EXPECT_EQ(tree.read("out/b.txt"), std::string(200000, 'b'));
        EXPECT_EQ(temporaryFilesIn(to), std::vector<std::string>{});
    }
}

// A move's source that a crash left aside before its deletion: finished
// where its copy is in place, back under its name where it differs.
TEST_F(FolderSweeps, AMoveFinishesADeletionACrashCutOff)
{
    // A file set aside is named by this prefix, its own name and .deleting, so the name to restore
    // can be read from it: the first one below stands for in/same.txt.
    const std::string asideOf = "in/.zolvarin-0123456789abcdef.";
    tree.write(asideOf + "same.txt.deleting", "delivered");
    tree.write("out/same.txt", "delivered");
    tree.write(asideOf + "changed.txt.deleting", "written to since");
    tree.write("out/changed.txt", "delivered");
    tree.write(asideOf + "taken.txt.deleting", "old");
    tree.write("in/taken.txt", "a new file");

    // Overwrite is off, so the restored changed.txt does not replace the older copy in out; both
    // contents survive.
    move(false);

    EXPECT_FALSE(tree.exists(asideOf + "same.txt.deleting"));
    EXPECT_EQ(tree.read("out/same.txt"), "delivered");
    EXPECT_FALSE(tree.exists(asideOf + "changed.txt.deleting"));
    EXPECT_EQ(tree.read("in/changed.txt"), "written to since");
    EXPECT_EQ(tree.read("out/changed.txt"), "delivered");
    EXPECT_EQ(tree.read("out/taken.txt"), "a new file");
    // The new file moves to out first, which frees the name, and then the old one returns to it.
    // It is not moved in the same sweep: out/taken.txt holds the new content and the list names
    // the file once.
    EXPECT_EQ(tree.read("in/taken.txt"), "old") << "back under its name once that was free";
    EXPECT_EQ(toList.names, std::vector<std::string>{"taken.txt"});
}

TEST_F(FolderSweeps, CopyTreatsNonEmptyMatchingFilesOnly)
{
    for (const char *name : {"a.txt", "B.txt", "c.TXT", "d.txt", "Report.txt"})
        tree.write(std::string("in/") + name, "x");
    tree.write("in/empty.txt", "");
    tree.write("in/sub.txt/inner.txt", "in a subfolder");
    // Opening a pipe that has no writer normally blocks, so a sweep that tried to read this one
    // could hang instead of failing.
    ASSERT_EQ(mkfifo(tree.path("in/pipe.txt").c_str(), 0644), 0);
    // What a copy or a deletion cut off leaves under a name of ours.
    tree.write("in/.zolvarin-0123456789abcdef.part", "a copy's leftover");
    tree.write("in/.zolvarin-0123456789abcdef.deleting", "a deletion's leftover");

    copy(true);

    const std::vector<std::string> names{"B.txt", "Report.txt", "a.txt", "c.TXT", "d.txt"};
    EXPECT_EQ(sorted(fromList.names), names);
    EXPECT_EQ(sorted(toList.names), names);
    // Sizes are shown in thousands of bytes with three decimals: five files of one byte each make
    // 0.005.
    expectFields("5", "0.005", "5", "0.005");
    EXPECT_EQ(tree.read("out/Report.txt"), "x");
    EXPECT_FALSE(tree.exists("out/empty.txt"));
    EXPECT_FALSE(tree.exists("out/sub.txt"));
    EXPECT_FALSE(tree.exists("out/inner.txt"));
    EXPECT_FALSE(tree.exists("out/pipe.txt"));
    EXPECT_TRUE(tree.exists("in/empty.txt"));
}

TEST_F(FolderSweeps, NothingFoundLeavesEveryFieldEmpty)
{
    // A missing From folder counts as an empty one and raises no error, unlike a missing To
    // folder, which ends the sweep with ENOENT.
    const std::pair<const char *, std::function<void(TempFolder &)>> folders[] = {
        {"empty folder", [](TempFolder &) {}},
        {"only files of length zero", [](TempFolder &t) { t.write("in/zero", ""); }},
        {"missing folder", [](TempFolder &t) { fs::remove_all(t.path("in")); }},
    };
    for (const auto &[what, prepare] : folders) {
        SCOPED_TRACE(what);
        TempFolder tree;
        tree.makeFolder("in");
        tree.makeFolder("out");
        prepare(tree);
        // Hides the fixture's ports, so the dispatch count starts from zero for each kind of
        // folder and covers both sweeps and the view.
        TransferPorts ports(files);
        for (const bool moveMode : {false, true}) {
            RecordingFileList fromList, toList;
            RecordingTextField fromCount, toCount, fromSize, toSize;
            (moveMode ? MoveFolder : CopyFolder)(ports.context, true, tree.path("in"), tree.path("out"),
                                                 "*.*", fromList, toList, fromCount, toCount, fromSize,
                                                 toSize);
            // The whole history is compared, not just the last text: each field is set once, to
            // empty, and never shows a zero.
            for (const RecordingTextField *field : {&fromCount, &toCount, &fromSize, &toSize})
                EXPECT_EQ(field->history, std::vector<std::string>{""});
            EXPECT_EQ(fromList.clears, 1);
            EXPECT_EQ(toList.clears, 1);
        }
        RecordingFileList list;
        RecordingTextField count, size;
        ViewFolder(ports.context, tree.path("in"), "*.*", list, count, size);
        EXPECT_EQ(count.history, std::vector<std::string>{""});
        EXPECT_EQ(size.history, std::vector<std::string>{""});
        EXPECT_TRUE(list.names.empty());
        EXPECT_EQ(ports.pump.dispatches, 0);
    }
}

TEST_F(FolderSweeps, OverwriteDecidesAboutAnExistingTarget)
{
    tree.write("in/a.txt", "new");
    tree.write("out/a.txt", "old");

    copy(false);
    EXPECT_EQ(tree.read("out/a.txt"), "old");
    EXPECT_TRUE(fromList.names.empty());
    EXPECT_TRUE(toList.names.empty());
    // A file passed over does not reach the dispatch that follows a handled one. This has to be
    // checked before the second copy, which uses the same pump.
    EXPECT_EQ(ports.pump.dispatches, 0);
    expectFields("", "", "", "");

    copy(true);
    EXPECT_EQ(tree.read("out/a.txt"), "new");
    EXPECT_EQ(toList.names, std::vector<std::string>{"a.txt"});
    expectFields("1", "0.003", "1", "0.003");
}

TEST_F(FolderSweeps, HiddenAndReadOnlySourcesAreCopiedAndResetWhenAsked)
{
    tree.write("in/.hidden", "h");
    tree.write("in/locked", "l");
    tree.write("out/locked", "already there");
    makeReadOnly(tree.path("in/locked"));
    ports.options.values[Option::ResetAttrFiles] = true;

    copy(false);

    EXPECT_EQ(toList.names, std::vector<std::string>{".hidden"});
    EXPECT_EQ(tree.read("out/.hidden"), "h");
    // Reset also for the file passed over because its target exists.
    EXPECT_TRUE(ownerMayWrite(tree.path("in/locked")));
    EXPECT_EQ(tree.read("out/locked"), "already there");
}

TEST_F(FolderSweeps, ResetAttrFilesIsReadForEveryFile)
{
    tree.write("in/one", "1");
    tree.write("in/two", "2");
    makeReadOnly(tree.path("in/one"));
    makeReadOnly(tree.path("in/two"));
    ports.options.values[Option::ResetAttrFiles] = true;
    // The user unticks the box while the first file is shown.
    ports.pump.onDispatch = [&] { ports.options.values[Option::ResetAttrFiles] = false; };

    view(from);

    // The check comes first because the two lines after it index the list. They use the listed
    // order, not fixed names, since either file may be the one shown before the box is unticked.
    ASSERT_EQ(fromList.names.size(), 2u);
    EXPECT_TRUE(ownerMayWrite(from + '/' + fromList.names[0]));
    EXPECT_FALSE(ownerMayWrite(from + '/' + fromList.names[1]));
}

TEST_F(FolderSweeps, MoveRemovesEvenAReadOnlySource)
{
    tree.write("in/locked.txt", "content");
    makeReadOnly(tree.path("in/locked.txt"));

    move(true);

    EXPECT_FALSE(tree.exists("in/locked.txt"));
    EXPECT_EQ(tree.read("out/locked.txt"), "content");
    EXPECT_EQ(fromList.names, std::vector<std::string>{"locked.txt"});
    EXPECT_EQ(toList.names, std::vector<std::string>{"locked.txt"});
    expectFields("1", "0.007", "1", "0.007");
}

TEST_F(FolderSweeps, ReadOnlyTargetEndsTheSweepWithAnIoError)
{
    tree.write("in/a.txt", "new");
    tree.write("out/a.txt", "old");
    makeReadOnly(tree.path("out/a.txt"));

    // A plain rename would replace a read-only file without complaint, so the refusal has to come
    // from a look at the target itself.
    EXPECT_EQ(ioErrorCode([&] { move(true); }), EACCES);
    EXPECT_EQ(tree.read("out/a.txt"), "old");
    EXPECT_EQ(tree.read("in/a.txt"), "new");
    EXPECT_TRUE(fromList.names.empty());
    expectFields("", "", "", "");
}

// A To folder listed at once (a small one on tmpfs): a target that was there
// is still looked at, refused where it may not be replaced and kept with
// overwrite off, while the targets that were free are moved whole beside it.
TEST_F(FolderSweeps, ATargetThereWhenTheToFolderWasListedIsLookedAtAsEver)
{
    const TempFolder memory("/dev/shm");
    // The fixture's move reads this path, so pointing it at the tmpfs folder redirects the sweep
    // while the sources stay in the tree.
    to = memory.path("out");
    const struct
    {
        const char *name;
        bool overwrite;
        std::function<void()> place;
        int error;
    } cases[] = {
        {"a read-only file", true,
         [&] {
             memory.write("out/a.txt", "old");
             makeReadOnly(memory.path("out/a.txt"));
         },
         EACCES},
        {"a folder", true, [&] { memory.makeFolder("out/a.txt/sub"); }, EISDIR},
        {"a file, overwrite off", false, [&] { memory.write("out/a.txt", "old"); }, 0},
    };
    for (const auto &[name, overwrite, place, error] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(from);
        fs::remove_all(to);
        tree.write("in/a.txt", "new");
        for (int index = 0; index < 30; ++index)
            tree.write("in/f" + std::to_string(index), "content " + std::to_string(index));
        memory.makeFolder("out");
        place();

        EXPECT_EQ(ioErrorCode([&] { move(overwrite); }), error);
        EXPECT_EQ(tree.read("in/a.txt"), "new");
        if (error == EISDIR)
            EXPECT_TRUE(fs::exists(memory.path("out/a.txt/sub")));
        else
            EXPECT_EQ(memory.read("out/a.txt"), "old");
        for (int index = 0; index < 30; ++index) {
            const std::string file = "f" + std::to_string(index);
            const bool moved = fs::exists(memory.path("out/" + file));
            // An error at a.txt may end the sweep before or after any of the other files, so the
            // number moved is not fixed. What must hold is that each file exists on exactly one
            // side, with its content whole; a file on both sides or on neither fails here.
            EXPECT_NE(moved, fs::exists(tree.path("in/" + file))) << file;
            EXPECT_EQ(moved ? memory.read("out/" + file) : tree.read("in/" + file),
                      "content " + std::to_string(index));
        }
    }
}

TEST_F(FolderSweeps, MissingToFolderEndsTheSweepWithAnIoError)
{
    tree.write("in/a.txt", "new");
    fs::remove_all(to);

    EXPECT_EQ(ioErrorCode([&] { copy(true); }), ENOENT);
    EXPECT_EQ(tree.read("in/a.txt"), "new");
}

TEST_F(FolderSweeps, FolderInTheTargetsPlaceEndsTheSweepWithAnIoError)
{
    tree.write("in/a.txt", "first");
    tree.makeFolder("out/a.txt");

    EXPECT_EQ(ioErrorCode([&] { move(true); }), EISDIR);
    EXPECT_EQ(tree.read("in/a.txt"), "first");
    EXPECT_TRUE(fs::is_directory(to + "/a.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(to), fs::directory_iterator()), 1)
        << "no temporary file is left";
    expectFields("", "", "", "");
}

TEST_F(FolderSweeps, MaskIsTrimmedAndMatchedWithoutRegardToCase)
{
    tree.write("in/report.txt", "r");
    tree.write("in/\xD0\x9E\xD0\xA2\xD0\xA7\xD0\x81\xD0\xA2.txt", "o"); // ОТЧЁТ.txt
    tree.write("in/notes.doc", "n");
    // Names on disk are UTF-8, two bytes to a Cyrillic letter, while masks and listed names use
    // one. Folding case there takes more than a fixed offset: EE and CE lie 20 hex apart, but B8
    // and A8 only 10. A blank mask matches every file, and a semicolon does not separate masks, so
    // the last entry finds nothing.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"  *.TXT  ", {"report.txt", "\xCE\xD2\xD7\xA8\xD2.txt"}},
        {"\xEE\xF2\xF7\xB8\xF2.*", {"\xCE\xD2\xD7\xA8\xD2.txt"}}, // отчёт.*
        {"   ", {"notes.doc", "report.txt", "\xCE\xD2\xD7\xA8\xD2.txt"}},
        {"*.doc;*.txt", {}},
    };
    for (const auto &[mask, expected] : cases) {
        view(from, mask);
        EXPECT_EQ(sorted(fromList.names), sorted(expected)) << '"' << mask << '"';
    }
}

TEST_F(FolderSweeps, SameFolderOnBothSidesIsPassedOver)
{
    tree.write("in/a.txt", "precious");
    fs::create_directory_symlink(from, tree.path("link"));
    // Four spellings of one folder: as it is, with a trailing slash, with spaces around it, and
    // through a link. Comparing the texts would miss the last one, and a move of a file onto
    // itself could destroy its only copy.
    const std::string sameFolders[] = {from, from + "/", "  " + from + "  ", tree.path("link")};
    for (const std::string &folder : sameFolders) {
        SCOPED_TRACE(folder);
        CopyFolder(ports.context, true, from, folder, "*.*", fromList, toList, fromCount, toCount,
                   fromSize, toSize);
        MoveFolder(ports.context, true, from, folder, "*.*", fromList, toList, fromCount, toCount,
                   fromSize, toSize);
        EXPECT_EQ(tree.read("in/a.txt"), "precious");
        EXPECT_TRUE(fromList.names.empty());
        expectFields("", "", "", "");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(from), fs::directory_iterator()), 1);
}

TEST_F(FolderSweeps, NamesThatAreNotPlainFilesOfTheFolderArePassedOver)
{
    // Linux allows a backslash in a file name, but folder paths such as C:\OUT use it as a
    // separator, so this name could be taken for a file in a subfolder.
    tree.write("in/a\\b.txt", "backslash");
    // Temporaries of ours, of another user or machine, of an earlier version.
    for (const std::string &name : {freshTemporaryName(),
                                    std::string(".zolvarin-0123456789abcdef0123456789abcdef.part"),
                                    std::string(".zolvarin-0123456789abcdef.part")})
        tree.write("in/" + name, "left by a crashed copy");
    tree.write("in/plain.txt", "p");

    copy(true);

    EXPECT_EQ(toList.names, std::vector<std::string>{"plain.txt"});
    EXPECT_EQ(std::distance(fs::directory_iterator(to), fs::directory_iterator()), 1);
}

TEST_F(FolderSweeps, ViewShowsSizesBeyondFourGigabytes)
{
    const std::int64_t length = (std::int64_t(5) << 30) + 1;
    tree.write("in/big.bin", "");
    fs::resize_file(tree.path("in/big.bin"), std::uintmax_t(length)); // sparse
    tree.write("in/small.bin", "12345");

    view(from);

    EXPECT_EQ(fromCount.text, "2");
    // 5 * 2^30 + 1 bytes is 5368709121; the small file's 5 bytes make it 5368709126, shown in
    // thousands. A total cut to 32 bits would come out far smaller.
    EXPECT_EQ(fromSize.text, "5368709.126");
}

TEST_F(FolderSweeps, ViewListsAndResetsBothFolders)
{
    tree.write("in/a.txt", "a");
    tree.write("out/b.txt", "bb");
    tree.write("out/c.doc", "cc");
    makeReadOnly(tree.path("out/b.txt"));
    makeReadOnly(tree.path("out/c.doc"));
    ports.options.values[Option::ResetAttrFiles] = true;

    view(to, "*.txt");

    // The view fills the list and fields it is given, here the From side's, although the folder
    // shown is out. The file the mask leaves out is neither listed nor reset.
    EXPECT_EQ(fromList.names, std::vector<std::string>{"b.txt"});
    EXPECT_EQ(fromCount.text, "1");
    EXPECT_EQ(fromSize.text, "0.002");
    EXPECT_TRUE(ownerMayWrite(tree.path("out/b.txt")));
    EXPECT_FALSE(ownerMayWrite(tree.path("out/c.doc")));
    EXPECT_EQ(ports.pump.dispatches, 1);
    EXPECT_EQ(ports.clock.textReads, 1);
}

TEST_F(FolderSweeps, DriveLettersOtherThanTheBoundOnesNameNoFolder)
{
    tree.write("in/a.txt", "keep");
    DriveTable drives;
    FileSystemRouter router(drives, files);
    TransferPorts routed(router);
    // A relative file name would land in the working folder: make it ours.
    const fs::path workingFolder = fs::current_path();
    fs::current_path(tree.path());

    // On Linux these are ordinary relative names, so a sweep that used them unchecked could create
    // files in the working folder. As a target each gives ENOENT; as a source each behaves like an
    // empty folder.
    for (const char *folder : {"C:\\OUT", "d:", "Y:\\"}) {
        SCOPED_TRACE(folder);
        for (auto *sweep : {&CopyFolder, &MoveFolder}) {
            EXPECT_EQ(ioErrorCode([&] {
                          sweep(routed.context, true, from, folder, "*.*", fromList, toList, fromCount,
                                toCount, fromSize, toSize);
                      }),
                      ENOENT);
            EXPECT_EQ(routed.status.dispatchesBeforeInfo.size(), routed.status.infoHistory.size());
            sweep(routed.context, true, folder, to, "*.*", fromList, toList, fromCount, toCount,
                  fromSize, toSize);
            EXPECT_TRUE(fromList.names.empty());
            expectFields("", "", "", "");
        }
    }
    // Restored before the tree is removed, since later tests in this process would otherwise run
    // in a folder that no longer exists.
    fs::current_path(workingFolder);

    EXPECT_EQ(tree.read("in/a.txt"), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(tree.path()), fs::directory_iterator()), 2)
        << "nothing but in/ and out/";
    EXPECT_TRUE(fs::is_empty(to));
    // Both kinds of sweep wrote to this history, so a move's progress text starts with Copy as
    // well.
    for (const std::string &text : routed.status.infoHistory)
        EXPECT_EQ(text, "Copy: 0% \"a.txt\"") << "the error comes before any block";
}

} // namespace
} // namespace zolvarin::test

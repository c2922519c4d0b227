/*
 * Checks folder copies and moves to, from and within a network share, once for each way of
 * copying. The tests lay out files, connect Y as a source or Z as a target, run the sweep, and
 * compare the files left on both sides with the names and counts it reported. Contents are read
 * from the disks themselves, not through the share, so they show what really arrived and still
 * work after the server has stopped. Tests that need something to happen in mid-copy do it from
 * the pump's dispatches; those about files still being written run several sweeps and rely on what
 * the fixture remembers between them.
 */
#include "ShareSweepFixture.h"
#include "platform/Error.h"
#include "platform/NetErrorCodes.h"
#include "transfer/TemporaryTarget.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace zolvarin::test {
namespace {

// Hands the test parameter to the fixture's constructor, so the connector already copies in the
// chosen way when SetUp runs.
class ShareSweepTest : public ShareSweepFixture,
                       public testing::WithParamInterface<SmbShareConnector::Copies>
{
protected:
    ShareSweepTest() : ShareSweepFixture(GetParam()) {}
};

INSTANTIATE_TEST_SUITE_P(Copies, ShareSweepTest, everyWayOfCopying, copiesName);

TEST_P(ShareSweepTest, CopyFromYFindsHiddenAndReadOnlyFilesAndResetsThemToArchive)
{
    putOnServer("IN/HIDDEN.TXT", "hidden");
    putOnServer("IN/READONLY.TXT", "read only");
    putOnServer("IN/EMPTY.TXT", "");
    putOnServer("IN/OTHER.DAT", "not matched");
    // The attributes are set by a client of the server, as they belong to the share and not to the
    // file's mode on disk.
    ASSERT_EQ(server->runClient("setmode IN\\HIDDEN.TXT +h; setmode IN\\READONLY.TXT +r"), 0);
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\IN", SambaServer::password, "Y"), NetOk);
    options.values[Option::ResetAttrFiles] = true;

    copy(false, "Y:", localFolder.string(), "*.txt");

    // The mask *.txt matches the upper-case names too. EMPTY.TXT also matches but is passed over
    // for having no content, so two of the four files arrive.
    const std::map<std::string, std::string> expected = {{"HIDDEN.TXT", "hidden"},
                                                         {"READONLY.TXT", "read only"}};
    EXPECT_EQ(contents(localFolder), expected);
    EXPECT_EQ(fromList.names.size(), 2u);
    EXPECT_EQ(fromCount.text, "2");
    // Compares the whole attribute word, so a hidden or read-only bit left beside the archive bit
    // would fail.
    EXPECT_EQ(attributesOnShare("HIDDEN.TXT"), std::uint32_t(AttrArchive));
    EXPECT_EQ(attributesOnShare("READONLY.TXT"), std::uint32_t(AttrArchive));
    EXPECT_EQ(contents(server->shareFolder() / "IN").size(), 4u) << "a copy leaves the sources";
}

TEST_P(ShareSweepTest, MoveFromYRemovesTheSourcesFromTheShareEvenReadOnlyOnes)
{
    // B.TXT is made read-only below: the share would refuse to delete it as it stands, so the move
    // has to get past that attribute to remove its source.
    putOnServer("IN/A.TXT", "a");
    putOnServer("IN/B.TXT", "bb");
    ASSERT_EQ(server->runClient("setmode IN\\B.TXT +r"), 0);
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\IN", SambaServer::password, "Y"), NetOk);

    copy(true, "Y:\\", localFolder.string(), "*.*");

    const std::map<std::string, std::string> expected = {{"A.TXT", "a"}, {"B.TXT", "bb"}};
    EXPECT_EQ(contents(localFolder), expected);
    EXPECT_TRUE(contents(server->shareFolder() / "IN").empty());
    EXPECT_EQ(toList.names.size(), 2u);
}

// A source on the share set aside by a move that was killed before the
// deletion: finished where the copy is in place, back under its name where
// it differs.
TEST_P(ShareSweepTest, AMoveFromYFinishesADeletionACrashCutOff)
{
    // A's set-aside source equals the local A.TXT, so its deletion can be finished. B's holds 16
    // bytes against the 9 of the local copy, so deleting it would lose text that exists nowhere
    // else.
    putOnServer("IN/.zolvarin-0123456789abcdef.A.TXT.deleting", "delivered");
    std::ofstream(localFolder / "A.TXT") << "delivered";
    putOnServer("IN/.zolvarin-fedcba9876543210.B.TXT.deleting", "written to since");
    std::ofstream(localFolder / "B.TXT") << "delivered";
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\IN", SambaServer::password, "Y"), NetOk);

    copy(true, "Y:\\", localFolder.string(), "*.*");

    // B.TXT is back under its name but is not moved again by this same sweep: the local copy still
    // reads "delivered".
    const std::map<std::string, std::string> onServer = {{"B.TXT", "written to since"}};
    EXPECT_EQ(contents(server->shareFolder() / "IN"), onServer);
    const std::map<std::string, std::string> local = {{"A.TXT", "delivered"}, {"B.TXT", "delivered"}};
    EXPECT_EQ(contents(localFolder), local);
}

TEST_P(ShareSweepTest, CopyAndMoveFromALocalFolderToZ)
{
    std::ofstream(localFolder / "ONE.TXT") << "one";
    // One file of 3 bytes and one of 300000, so that both a tiny and a longer transfer take part.
    std::ofstream(localFolder / "TWO.TXT") << std::string(300000, 't');
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\OUT", SambaServer::password, "Z"), NetOk);

    copy(false, localFolder.string(), "Z:", "*.*");
    const std::map<std::string, std::string> expected = {{"ONE.TXT", "one"},
                                                         {"TWO.TXT", std::string(300000, 't')}};
    EXPECT_EQ(contents(server->shareFolder() / "OUT"), expected);
    EXPECT_EQ(contents(localFolder).size(), 2u);

    // Empties the target on the server's disk while Z stays connected. Otherwise the files of the
    // copy would still be there and the check after the move would pass without it.
    fs::remove_all(server->shareFolder() / "OUT");
    fs::create_directory(server->shareFolder() / "OUT");
    copy(true, localFolder.string(), "Z:\\", "*.*");
    EXPECT_EQ(contents(server->shareFolder() / "OUT"), expected);
    EXPECT_TRUE(contents(localFolder).empty());
}

TEST_P(ShareSweepTest, NamesWindows1251CannotHoldTravelAsUtf8AndStrayBytesStay)
{
    const std::map<std::string, std::string> utf8 = {
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "??.txt"},           // 日本
        {"emoji\xF0\x9F\x98\x80.txt", "emoji?.txt"},          // 😀
        {"\xCE\xA9mega.txt", "?mega.txt"},                    // Ωmega
        {"\xD0\x9F\xD1\x80\xD0\xB8.txt", "\xCF\xF0\xE8.txt"}, // При
        {"ok.txt", "ok.txt"},
    };
    // A share takes UTF-8 names only: these are passed over, and the sweep goes on.
    const std::string notUtf8[] = {"\xCF\xF0\xE8 old.txt", "bad\xFF\xFE.txt", "\xFF"};
    std::map<std::string, std::string> sent;
    std::vector<std::string> shown;
    for (const auto &[name, shownForm] : utf8) {
        // Each file holds its own name, so content that ended up under another file's name would
        // be noticed.
        sent[name] = "content of " + name;
        shown.push_back(shownForm);
        std::ofstream(localFolder / name, std::ios::binary) << sent[name];
    }
    std::map<std::string, std::string> kept;
    for (const std::string &name : notUtf8) {
        kept[name] = "kept " + name;
        std::ofstream(localFolder / name, std::ios::binary) << kept[name];
    }
    // The map is ordered by the UTF-8 bytes, not by the shown form, and a folder is listed in no
    // fixed order, so both sides are sorted before they are compared.
    std::sort(shown.begin(), shown.end());
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\OUT", SambaServer::password, "Z"), NetOk);

    copy(true, localFolder.string(), "Z:", "*.*");

    // The two checks divide the files: those with UTF-8 names have left the local folder, and the
    // three others are still in it with their content, although this was a move.
    EXPECT_EQ(contents(server->shareFolder() / "OUT"), sent);
    EXPECT_EQ(contents(localFolder), kept);
    std::sort(toList.names.begin(), toList.names.end());
    EXPECT_EQ(toList.names, shown);
    EXPECT_EQ(toCount.text, std::to_string(utf8.size()));

    // And back from the share under the same bytes.
    const fs::path back = localFolder / "back";
    // A subfolder of the local folder, so TearDown removes it too; the sweep brings the files
    // here, away from the three that were kept.
    fs::create_directory(back);
    // Y is bound to the same OUT folder that Z wrote to, so the files just sent become the
    // sources.
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\OUT", SambaServer::password, "Y"), NetOk);
    copy(true, "Y:", back.string(), "*.*");

    EXPECT_EQ(contents(back), sent);
    EXPECT_TRUE(contents(server->shareFolder() / "OUT").empty());
    std::sort(fromList.names.begin(), fromList.names.end());
    // Equality holds because a sweep starts its lists afresh: the names from the move to Z are no
    // longer in them.
    EXPECT_EQ(fromList.names, shown);
}

TEST_P(ShareSweepTest, AServerStoppedDuringACopyFromYLeavesNoTargetAndTheSourceWhole)
{
    // Large enough that the copy is still running at the 20th dispatch, when the pump stops the
    // server.
    const std::string content(24 * 1024 * 1024, 'x');
    putOnServer("IN/BIG.BIN", content);
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\IN", SambaServer::password, "Y"), NetOk);
    pump.server = server.get();
    pump.killAt = 20;

    copy(false, "Y:", localFolder.string(), "*.*");

    // Guards the checks below: had the copy ended in fewer than 20 dispatches, the server would
    // still be running and they would say nothing about an interruption.
    EXPECT_GE(pump.dispatches, pump.killAt) << "the server was stopped mid-copy";
    EXPECT_TRUE(contents(localFolder).empty()) << "neither the target nor a partial file stays";
    EXPECT_TRUE(toList.names.empty());
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both 24 MiB strings on failure.
    // The at call also fails the test if the file is missing.
    EXPECT_TRUE(contents(server->shareFolder() / "IN").at("BIG.BIN") == content);
}

// The other direction, and as a move. A stopped server can no longer be told to delete the partial
// file, so only the target's own name is checked on the share, not that the folder is empty.
TEST_P(ShareSweepTest, AServerStoppedDuringACopyToZLeavesNoFileUnderTheTargetName)
{
    const std::string content(24 * 1024 * 1024, 'y');
    std::ofstream(localFolder / "BIG.BIN", std::ios::binary) << content;
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\OUT", SambaServer::password, "Z"), NetOk);
    pump.server = server.get();
    pump.killAt = 20;

    copy(true, localFolder.string(), "Z:", "*.*");

    EXPECT_GE(pump.dispatches, pump.killAt);
    EXPECT_FALSE(fs::exists(server->shareFolder() / "OUT" / "BIG.BIN"));
    EXPECT_TRUE(toList.names.empty());
    // The source may go only once its copy is in place under the target name, which did not happen
    // here.
    EXPECT_TRUE(contents(localFolder).at("BIG.BIN") == content) << "a failed move keeps its source";
}

// Y, Z and the path on the server's disk all lead to one folder, though the three spellings share
// no text. A move that missed this would copy a file onto itself and then delete it as the source.
TEST_P(ShareSweepTest, AMoveOntoItselfThroughTheSharesLocalPathKeepsEveryFile)
{
    putOnServer("IN/A.TXT", "a");
    putOnServer("IN/B.TXT", "bb");
    const std::map<std::string, std::string> expected = {{"A.TXT", "a"}, {"B.TXT", "bb"}};
    const std::string localIn = (server->shareFolder() / "IN").string();
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\IN", SambaServer::password, "Y"), NetOk);
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\IN", SambaServer::password, "Z"), NetOk);

    // Once the share is the source and once the target; with move and copy for each, that makes
    // four sweeps over the same two files, which have to survive them all.
    const std::pair<std::string, std::string> aliases[] = {{"Y:", localIn}, {localIn, "Z:"}};
    for (const auto &[from, to] : aliases) {
        for (const bool move : {true, false}) {
            SCOPED_TRACE(from + " -> " + to + (move ? " move" : " copy"));
            copy(move, from, to, "*.*");

            EXPECT_EQ(contents(server->shareFolder() / "IN"), expected);
            // Empty lists show that the sweep took up no file at all, rather than copying each and
            // ending with the same content.
            EXPECT_TRUE(fromList.names.empty());
            EXPECT_TRUE(toList.names.empty());
        }
    }
}

TEST_P(ShareSweepTest, AHiddenTargetOnTheShareIsRefusedBeforeAnyBlock)
{
    putOnServer("OUT/HIDDEN.TXT", "keep");
    ASSERT_EQ(server->runClient("setmode OUT\\HIDDEN.TXT +h"), 0);
    std::ofstream(localFolder / "HIDDEN.TXT") << "replacement";
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\OUT", SambaServer::password, "Z"), NetOk);

    // Stays 0 if nothing is thrown, so a sweep that returns normally fails the EACCES check as
    // well.
    int code = 0;
    try {
        copy(true, localFolder.string(), "Z:", "*.*");
    } catch (const IoError &error) {
        code = error.code();
    }

    EXPECT_EQ(code, EACCES);
    EXPECT_EQ(contents(server->shareFolder() / "OUT"),
              (std::map<std::string, std::string>{{"HIDDEN.TXT", "keep"}}));
    EXPECT_EQ(contents(localFolder).at("HIDDEN.TXT"), "replacement");
    // A single entry at 0% is the proof of "before any block": progress after a written block
    // would have added another.
    EXPECT_EQ(status.infoHistory, std::vector<std::string>{"Copy: 0% \"HIDDEN.TXT\""});
}

TEST_P(ShareSweepTest, AFileASecondClientWritesIsPassedOverUntilItIsClosed)
{
    putOnServer("IN/DONE.DAT", "done");
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\IN", SambaServer::password, "Y"), NetOk);
    // Another client of the server, with a connection of its own.
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\IN", SambaServer::password, "Z"), NetOk);
    int error = 0;
    // Created through Z, so the server itself knows of the open for writing while the sweep comes
    // in through Y.
    std::unique_ptr<WritableFile> writer = table.share('Z')->create("\\REPORT.DAT", 0644, error);
    ASSERT_TRUE(writer);
    // More than the writer keeps back, so the server holds part of it once
    // the writes in flight arrive.
    const std::string report(5 * 1024 * 1024, 'r');
    ASSERT_EQ(writer->write(report.data(), report.size()), std::int64_t(report.size()));
    // A write that returns has been accepted but need not have reached the server. Without this
    // wait REPORT.DAT might still be empty, and a sweep passes over empty files anyway, so the
    // test would prove nothing about open ones. After ten seconds it gives up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fs::file_size(server->shareFolder() / "IN" / "REPORT.DAT") == 0)
        ASSERT_LT(std::chrono::steady_clock::now(), deadline)
            << "nothing of the report reached the server";

    copy(true, "Y:", localFolder.string(), "*.*");

    EXPECT_EQ(contents(localFolder), (std::map<std::string, std::string>{{"DONE.DAT", "done"}}));
    EXPECT_TRUE(contents(server->shareFolder() / "IN").contains("REPORT.DAT"));
    // The file in use is not listed either, and it does not keep DONE.DAT from being moved in the
    // same sweep.
    EXPECT_EQ(fromList.names, std::vector<std::string>{"DONE.DAT"});

    // Closing completes the report and ends the server's open, so the next sweep finds the full 5
    // MiB and may delete the source.
    ASSERT_TRUE(writer->close());
    copy(true, "Y:", localFolder.string(), "*.*");

    EXPECT_EQ(contents(localFolder).at("REPORT.DAT"), report);
    EXPECT_TRUE(contents(server->shareFolder() / "IN").empty());
}

// A program on the server's own disk holds no open that the server could
// refuse: only its pauses show, and one shorter than the settle time is seen.
TEST_P(ShareSweepTest, AWriterOnTheServerThatPausesLessThanTheSettleTimeKeepsItsFile)
{
    // Short enough for a test, yet long enough that the sleeps below, given as fractions of it,
    // stay apart from it on a busy machine.
    constexpr auto settle = std::chrono::milliseconds(600);
    settleLooks->setSettleTime(settle);
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\IN", SambaServer::password, "Y"), NetOk);
    const std::string half(1024 * 1024, 'h');
    std::ofstream writer(server->shareFolder() / "IN" / "REPORT.DAT", std::ios::binary);
    // The flush brings the first half to the disk, so the first look sees a file with content
    // instead of an empty one.
    writer << half << std::flush;

    copy(true, "Y:", localFolder.string(), "*.*");
    EXPECT_TRUE(contents(localFolder).empty()) << "first look";

    // Sleeps 400 ms, writes, then sleeps 300 ms. The second look comes 700 ms after the first,
    // past the settle time of 600 ms, but only 300 ms after the last write. Going by the time
    // since the first look alone would take an unfinished file.
    std::this_thread::sleep_for(settle * 2 / 3);
    writer << half << std::flush;
    std::this_thread::sleep_for(settle / 2);
    copy(true, "Y:", localFolder.string(), "*.*");
    EXPECT_TRUE(contents(localFolder).empty()) << "changed since the first look";

    writer.close();
    // The third look comes at least 700 ms after the second and finds the file as it was then, so
    // it now counts as settled.
    std::this_thread::sleep_for(settle + std::chrono::milliseconds(100));
    copy(true, "Y:", localFolder.string(), "*.*");

    EXPECT_EQ(contents(localFolder), (std::map<std::string, std::string>{{"REPORT.DAT", half + half}}));
    EXPECT_TRUE(contents(server->shareFolder() / "IN").empty());
    EXPECT_EQ(fromList.names, std::vector<std::string>{"REPORT.DAT"});
}

TEST_P(ShareSweepTest, AMoveWithoutOverwriteFinishesWhereItsCopyIsAlreadyInPlace)
{
    const std::string same(70000, 's');
    std::string differing = same;
    // One byte in the middle differs and the length stays 70000, so only comparing the content
    // tells the two files apart.
    differing[35000] = 'd';
    putOnServer("IN/SAME.BIN", same);
    putOnServer("OUT/SAME.BIN", same);
    putOnServer("IN/OTHER.BIN", same);
    putOnServer("OUT/OTHER.BIN", differing);
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\IN", SambaServer::password, "Y"), NetOk);
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\OUT", SambaServer::password, "Z"), NetOk);

    // Called directly because the fixture's copy turns overwriting on, which would replace
    // OUT/OTHER.BIN instead of leaving it.
    MoveFolder(context, false, "Y:", "Z:", "*.*", fromList, toList, fromCount, toCount, fromSize,
               toSize);

    EXPECT_EQ(contents(server->shareFolder() / "IN"),
              (std::map<std::string, std::string>{{"OTHER.BIN", same}}));
    EXPECT_EQ(contents(server->shareFolder() / "OUT"),
              (std::map<std::string, std::string>{{"OTHER.BIN", differing}, {"SAME.BIN", same}}));
    // SAME.BIN is reported as moved although it was there before: its source is gone and its copy
    // in place, which is what a move promises. OTHER.BIN stays on both sides and is not counted.
    EXPECT_EQ(toList.names, std::vector<std::string>{"SAME.BIN"});
    EXPECT_EQ(toCount.text, "1");
}

// Reads the time to the nanosecond. A failed stat is recorded and the zeroed time returned, since
// the ASSERT macros need a function that returns void.
timespec modifiedOf(const fs::path &path)
{
    struct stat info
    {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mtim;
}

// Sets the access time along with the modification time, as utimensat takes both. A failed
// assertion leaves this helper alone, not the test that called it.
void setModified(const fs::path &path, timespec when)
{
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST_P(ShareSweepTest, ModificationTimesAreKeptToAndFromTheShare)
{
    // SMB keeps times in steps of 100 ns; the call that sets them takes microseconds.
    const timespec toShare{1577934245, 123456000};
    // The 700 ns fit the share's steps of 100 ns but not whole microseconds, so they would be lost
    // if the download went through the coarser call. The time for the upload ends in 456000 ns, a
    // whole number of microseconds, and can arrive unchanged.
    const timespec fromShare{1577934246, 123456700};
    std::ofstream(localFolder / "UP.TXT") << "up";
    setModified(localFolder / "UP.TXT", toShare);
    putOnServer("IN/DOWN.TXT", "down");
    setModified(server->shareFolder() / "IN/DOWN.TXT", fromShare);
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\OUT", SambaServer::password, "Z"), NetOk);
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\IN", SambaServer::password, "Y"), NetOk);

    // The masks name one file each, so the second sweep does not touch UP.TXT, which is still in
    // the local folder.
    copy(false, localFolder.string(), "Z:", "UP.TXT");
    copy(false, "Y:", localFolder.string(), "DOWN.TXT");

    const timespec up = modifiedOf(server->shareFolder() / "OUT/UP.TXT");
    EXPECT_EQ(up.tv_sec, toShare.tv_sec);
    EXPECT_EQ(up.tv_nsec, toShare.tv_nsec);
    const timespec down = modifiedOf(localFolder / "DOWN.TXT");
    EXPECT_EQ(down.tv_sec, fromShare.tv_sec);
    EXPECT_EQ(down.tv_nsec, fromShare.tv_nsec);
}

// Another client that puts a file of its own at a temporary's name while
// the copy waits for its group: the file is left as that client wrote it,
// and the move keeps its source.
TEST_P(ShareSweepTest, AFileSwappedInAtATemporaryNameIsNeverRenamedNorItsSourceDeleted)
{
    // Six bytes, the size by which the hook below knows A's temporary once it is completely
    // written.
    std::ofstream(localFolder / "A.TXT") << "salary";
    std::ofstream(localFolder / "B.TXT") << std::string(100000, 'b');
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\OUT", SambaServer::password, "Z"), NetOk);
    const fs::path out = server->shareFolder() / "OUT";
    std::string swapped;
    // Runs within the sweep at each dispatch. Once a swap is made, swapped holds the name and
    // later dispatches do nothing.
    pump.onDispatch = [&] {
        // B's copy is under way, so A's waits, closed, for the group.
        if (!swapped.empty())
            return;
        for (const auto &item : fs::directory_iterator(out)) {
            const std::string name = item.path().filename().string();
            if (isTemporaryName(name) && fs::file_size(item.path()) == 6) {
                fs::remove(item.path());
                // Also six bytes, so the size gives nothing away: the sweep has to notice by other
                // means that the file is not its own.
                std::ofstream(item.path(), std::ios::binary) << "theirs";
                swapped = name;
                return;
            }
        }
    };

    copy(true, localFolder.string(), "Z:", "*.*");

    ASSERT_FALSE(swapped.empty()) << "A's temporary was never seen waiting";
    // The foreign file stays under the temporary name, neither renamed to A.TXT nor deleted as a
    // leftover, while B.TXT arrives as usual.
    EXPECT_EQ(contents(out), (std::map<std::string, std::string>{{"B.TXT", std::string(100000, 'b')},
                                                                  {swapped, "theirs"}}));
    EXPECT_EQ(contents(localFolder).count("A.TXT"), 1u) << "the source of a copy never renamed stays";
    EXPECT_EQ(toList.names, std::vector<std::string>{"B.TXT"});
}

// Two machines move a file of one name into one share folder: the one whose
// copy waits for its group finds the other's in place and keeps its own at
// its source.
TEST_P(ShareSweepTest, AMoveWithOverwriteOffKeepsItsSourceWhenAnotherClientTookTheName)
{
    std::ofstream(localFolder / "A.TXT") << "from this machine";
    std::ofstream(localFolder / "B.TXT") << std::string(100000, 'b');
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\OUT", SambaServer::password, "Z"), NetOk);
    const fs::path out = server->shareFolder() / "OUT";
    bool placed = false;
    // Waits for the moment when the folder holds two temporaries, A's and B's. The other machine's
    // A.TXT appears only then, so no look at the target before the copying could have found it; it
    // must be noticed when the copy gets its name.
    pump.onDispatch = [&] {
        // B's copy is under way, so A's waits, closed, for the group.
        std::size_t temporaries = 0;
        for (const auto &item : fs::directory_iterator(out))
            temporaries += isTemporaryName(item.path().filename().string());
        if (!placed && temporaries == 2) {
            putOnServer("OUT/A.TXT", "from the other machine");
            placed = true;
        }
    };

    MoveFolder(context, false, localFolder.string(), "Z:", "*.*", fromList, toList, fromCount, toCount,
               fromSize, toSize);

    // Without this the checks could fail, or pass, for a reason that has nothing to do with a name
    // taken in mid-move.
    ASSERT_TRUE(placed);
    EXPECT_EQ(contents(out), (std::map<std::string, std::string>{{"A.TXT", "from the other machine"},
                                                                  {"B.TXT", std::string(100000, 'b')}}));
    // B.TXT has left and A.TXT is still here with its own text, so one refused name does not hold
    // up the rest of the group.
    EXPECT_EQ(contents(localFolder), (std::map<std::string, std::string>{{"A.TXT", "from this machine"}}));
    EXPECT_EQ(toList.names, std::vector<std::string>{"B.TXT"});
}

TEST_P(ShareSweepTest, OnlyOurTemporaryThatLookedTheSameAtTwoLooksIsTakenBack)
{
    constexpr auto idle = std::chrono::milliseconds(200);
    // Replaces the fixture's memory with one of a shorter idle time. The context was built earlier
    // but works with this same member, so the sweeps below use it.
    leftovers = LeftoverTemporaries(idle);
    std::ofstream(localFolder / "PAY.TXT") << "salary";
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\OUT", SambaServer::password, "Z"), NetOk);
    const fs::path out = server->shareFolder() / "OUT";
    // Names made in this process carry our mark; ours will stay as it is, while changing gets new
    // content between the two looks.
    const std::string ours = freshTemporaryName();
    const std::string changing = freshTemporaryName();
    // Another client's copy under way: the same pattern, another mark.
    const std::string theirs = ".zolvarin-0123456789abcdef0123456789abcdef.part";
    putOnServer("OUT/" + ours, "left by a killed copy of ours");
    putOnServer("OUT/" + changing, "a copy of ours");
    putOnServer("OUT/" + theirs, "another machine's copy");
    // A folder under a name of our own pattern, which has to stay because only files are taken
    // back.
    const std::string folder = freshTemporaryName();
    fs::create_directory(out / folder);

    copy(false, localFolder.string(), "Z:", "*.*");
    // PAY.TXT and the three temporaries make four; the folder is not counted. One look cannot tell
    // a leftover from a copy still going on.
    EXPECT_EQ(contents(out).size(), 4u) << "nothing is taken back at the first look";
    putOnServer("OUT/" + changing, "a copy of ours, going on");
    // Waits 400 ms, twice the idle time, so age alone would allow both of our files to go. The one
    // rewritten after the first look no longer matches what was seen and is kept.
    std::this_thread::sleep_for(2 * idle);
    copy(false, localFolder.string(), "Z:", "*.*");

    EXPECT_EQ(contents(out), (std::map<std::string, std::string>{
                                 {"PAY.TXT", "salary"},
                                 {changing, "a copy of ours, going on"},
                                 {theirs, "another machine's copy"}}));
    EXPECT_TRUE(fs::is_directory(out / folder));
}

} // namespace
} // namespace zolvarin::test

/*
 * Exercises the file system behind a connected drive, one operation at a time, against a real
 * Samba server and once for each way of copying. SetUp binds Y to the root of the share; tests
 * about folders within it bind Z to a subfolder and compare the two views. Files are mostly
 * prepared and checked on the server's own disk, and attributes set by a separate client, so that
 * an error in the code under test cannot hide itself by reading back its own mistake.
 */
#include "SambaFixture.h"
#include "platform/NetErrorCodes.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace zolvarin::test {
namespace {

class SmbFileSystemTest : public SambaFixture,
                          public testing::WithParamInterface<SmbShareConnector::Copies>
{
protected:
    SmbFileSystemTest() : SambaFixture(GetParam()) {}

    void SetUp() override
    {
        SambaFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(ConnectNetDrive(drives, server->uncPath(), SambaServer::password, "Y"), NetOk);
        share = table.share('Y');
    }

    // Keyed by the shown name, so two files whose names look alike in Windows-1251, such as two
    // with one CJK character each, would fall together into one entry.
    std::map<std::string, FileEntry> listing(const std::string &folder = "\\")
    {
        std::map<std::string, FileEntry> entries;
        FileEntry entry;
        for (auto files = share->enumerate(folder); files->next(entry);)
            entries[entry.name] = entry;
        return entries;
    }

    // Reads past the share, from the disk. A missing file gives an empty string, so a test that
    // expects no file has to ask for its existence.
    std::string serverContent(const std::string &name)
    {
        std::ifstream in(server->shareFolder() / name, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // Borrowed from the drive table and valid while Y stays connected.
    FileSystem *share = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Copies, SmbFileSystemTest, everyWayOfCopying, copiesName);

// The seed is fixed, so a failure can be repeated and a given size yields the same bytes each
// time. Varied content reveals blocks that are swapped or repeated, which a run of one letter
// would not.
std::string randomBytes(std::size_t size)
{
    std::mt19937 generator(42);
    std::string bytes(size, '\0');
    for (char &byte : bytes)
        byte = char(generator());
    return bytes;
}

TEST_P(SmbFileSystemTest, EnumerationGivesRegularFilesWithTheSharesAttributesAndSizes)
{
    putOnServer("PLAIN.TXT", "12345");
    putOnServer("HIDDEN.TXT", "1");
    putOnServer("READONLY.TXT", "");
    putOnServer("\xD0\x94.TXT", "22");    // Cyrillic Д: shown in Windows-1251
    putOnServer("\xE6\x97\xA5.TXT", "x"); // a CJK name Windows-1251 cannot hold: shown with "?"
    std::filesystem::create_directory(server->shareFolder() / "FOLDER");
    ASSERT_EQ(server->runClient("setmode HIDDEN.TXT +h; setmode READONLY.TXT +r; setmode PLAIN.TXT +a"),
              0);

    const auto entries = listing();
    // Six entries were made; FOLDER is not a regular file and is missing here.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries.at("PLAIN.TXT").length, 5);
    EXPECT_EQ(entries.at("PLAIN.TXT").attributes, std::uint32_t(AttrArchive));
    EXPECT_TRUE(entries.at("HIDDEN.TXT").attributes & AttrHidden);
    EXPECT_FALSE(entries.at("HIDDEN.TXT").attributes & AttrReadOnly);
    EXPECT_TRUE(entries.at("READONLY.TXT").attributes & AttrReadOnly);
    // The name is shown as the single byte C4 in Windows-1251, while nativeName keeps the share's
    // UTF-8 bytes. Paths are built from the latter, since a shown "?" could stand for many names.
    EXPECT_EQ(entries.at("\xC4.TXT").length, 2);
    EXPECT_EQ(entries.at("\xC4.TXT").nativeName, "\xD0\x94.TXT");
    EXPECT_EQ(entries.at("?.TXT").nativeName, "\xE6\x97\xA5.TXT");
    EXPECT_EQ(share->stat("\\\xE6\x97\xA5.TXT")->name, "?.TXT");
    EXPECT_TRUE(listing("\\FOLDER").empty());
    // A missing folder enumerates as an empty one, so a caller cannot tell the two apart from this
    // alone.
    EXPECT_TRUE(listing("\\MISSING").empty());
}

TEST_P(SmbFileSystemTest, StatSeesRegularFilesOnly)
{
    putOnServer("A.TXT", "abc");
    std::filesystem::create_directory(server->shareFolder() / "SUB");
    ASSERT_EQ(server->runClient("setmode A.TXT +rh"), 0);

    // Asked in lower case: the share finds A.TXT regardless of case, and the entry carries the
    // name as asked, not as stored.
    const std::optional<FileEntry> entry = share->stat("\\a.txt");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->name, "a.txt");
    EXPECT_EQ(entry->length, 3);
    // Masked, so that further bits the server may set, such as archive, do not matter.
    EXPECT_EQ(entry->attributes & (AttrReadOnly | AttrHidden), std::uint32_t(AttrReadOnly | AttrHidden));
    EXPECT_FALSE(share->stat("\\SUB").has_value());
    EXPECT_FALSE(share->stat("\\NONE.TXT").has_value());
}

TEST_P(SmbFileSystemTest, SmallBlockReadsDeliverTheWholeFile)
{
    // Larger than the read-ahead buffer and not a multiple of the block.
    const std::string content = randomBytes(9 * 1024 * 1024 + 123);
    putOnServer("BIG.BIN", content);

    for (const bool asSource : {false, true}) {
        SCOPED_TRACE(asSource ? "a copy's source" : "a plain read");
        int error = 0;
        const auto file =
            asSource ? share->openSource("\\BIG.BIN", error) : share->openRead("\\BIG.BIN", error);
        ASSERT_NE(file, nullptr) << error;
        EXPECT_EQ(file->length(), std::int64_t(content.size()));
        std::string read;
        char block[16384];
        // The size is 576 blocks of 16384 bytes and 123 more, so the last block comes back short.
        // Zero ends the loop and so does an error, which the comparison below would expose as
        // missing bytes.
        for (std::int64_t got; (got = file->read(block, sizeof block)) > 0;)
            read.append(block, std::size_t(got));
        EXPECT_TRUE(read == content) << "read " << read.size() << " of " << content.size() << " bytes";
        EXPECT_TRUE(file->unchangedSinceOpen());
        // What a move's deletion later compares with its own look.
        EXPECT_EQ(file->stampAtOpen(), share->leftoverStamp("\\BIG.BIN"));
    }

    int error = 0;
    EXPECT_EQ(share->openRead("\\NONE.BIN", error), nullptr);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(share->openSource("\\NONE.BIN", error), nullptr);
    EXPECT_EQ(error, ENOENT);
}

// A program on the server's own disk is not held off by a client's open.
TEST_P(SmbFileSystemTest, ASourceWrittenOnTheServerWhileReadIsToldChanged)
{
    // 100 bytes fit into one read, 6 MiB need many; a change has to be noticed in both cases.
    for (const std::size_t size : {std::size_t(100), std::size_t(6 * 1024 * 1024)}) {
        SCOPED_TRACE(size);
        putOnServer("GROWS.BIN", randomBytes(size));
        int error = 0;
        const auto file = share->openSource("\\GROWS.BIN", error);
        ASSERT_NE(file, nullptr) << error;
        // The temporary stream is closed at the end of the statement, so the extra bytes are on
        // the disk before the first read.
        std::ofstream(server->shareFolder() / "GROWS.BIN", std::ios::binary | std::ios::app) << "more";
        char block[16384];
        while (file->read(block, sizeof block) > 0) {}
        // Asked after the last read, as a copy has to do it: an answer from before would miss a
        // change made during the reading.
        EXPECT_FALSE(file->unchangedSinceOpen());
    }
}

TEST_P(SmbFileSystemTest, CreateWritesNewFilesOnlyAndLeavesWhatIsThere)
{
    const std::string content = randomBytes(5 * 1024 * 1024 + 7);
    int error = 0;
    auto file = share->create("\\NEW.BIN", 0600, error);
    ASSERT_NE(file, nullptr) << error;
    // 320 full blocks and then one of 7 bytes, which is where the smaller of the two sizes takes
    // effect.
    for (std::size_t at = 0; at < content.size(); at += 16384) {
        const std::size_t size = std::min<std::size_t>(16384, content.size() - at);
        ASSERT_EQ(file->write(content.data() + at, size), std::int64_t(size));
    }
    EXPECT_TRUE(file->close());
    // Compared after close, because until then a part of the writes may not have reached the
    // server.
    EXPECT_TRUE(serverContent("NEW.BIN") == content);

    putOnServer("OLD.BIN", "old");
    putOnServer("RO.TXT", "keep");
    ASSERT_EQ(server->runClient("setmode RO.TXT +r"), 0);
    std::filesystem::create_directory(server->shareFolder() / "DIR");
    for (const char *name : {"\\OLD.BIN", "\\RO.TXT", "\\DIR"}) {
        // Reset for each name, so that a code left from the one before cannot satisfy the check.
        error = 0;
        EXPECT_EQ(share->create(name, 0600, error), nullptr) << name;
        EXPECT_EQ(error, EEXIST) << name;
    }
    EXPECT_EQ(serverContent("OLD.BIN"), "old");
    EXPECT_EQ(serverContent("RO.TXT"), "keep");
}

TEST_P(SmbFileSystemTest, OnlyALeftoverStillAsSeenThatNoClientWritesIsTakenBack)
{
    // Declared outside the cases, as the third one opens the file in prepare and it must still be
    // open when the removal is tried.
    std::unique_ptr<WritableFile> writer;
    // One round of the test: prepare makes T.PART, then its stamp is taken, afterLook may change
    // it, and removed tells whether the removal should succeed.
    struct Case
    {
        const char *what;
        std::function<void()> prepare;
        std::function<void()> afterLook;
        bool removed;
    };
    const Case cases[] = {
        {"a leftover as it was seen", [&] { putOnServer("T.PART", "half"); }, [] {}, true},
        {"a temporary file changed since", [&] { putOnServer("T.PART", "half"); },
         [&] { putOnServer("T.PART", "half and more"); }, false},
        {"one a client still has open for writing",
         [&] {
             int error = 0;
             writer = share->create("\\T.PART", 0644, error);
             ASSERT_NE(writer, nullptr) << error;
             ASSERT_EQ(writer->write("half", 4), 4);
         },
         [] {}, false},
        {"a read-only file",
         [&] {
             putOnServer("T.PART", "theirs");
             ASSERT_EQ(server->runClient("setmode T.PART +r"), 0);
         },
         [] {}, false},
        {"a folder", [&] { std::filesystem::create_directory(server->shareFolder() / "T.PART"); },
         [] {}, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.what);
        item.prepare();
        const std::optional<FileStamp> seen = share->leftoverStamp("\\T.PART");
        // A folder yields no stamp. The string on the right makes this a comparison of text
        // instead of two pointers.
        EXPECT_EQ(seen.has_value(), item.what != std::string("a folder"));
        item.afterLook();

        // Without a stamp the right side is not evaluated, so seen is not dereferenced when empty
        // and the result is false.
        EXPECT_EQ(seen && share->removeLeftover("\\T.PART", *seen), item.removed);

        EXPECT_EQ(std::filesystem::exists(server->shareFolder() / "T.PART"), !item.removed);
        // Releases the open file before the name is cleared for the next case. The removal copes
        // with a file, a folder or nothing at all.
        writer.reset();
        std::filesystem::remove_all(server->shareFolder() / "T.PART");
    }
}

TEST_P(SmbFileSystemTest, ArchiveAloneClearsReadOnlyAndHidden)
{
    putOnServer("A.TXT", "abc");
    ASSERT_EQ(server->runClient("setmode A.TXT +rhs"), 0);
    // Makes sure the three attributes were really there, or the check after setAttributes would
    // pass without a change.
    ASSERT_EQ(listing().at("A.TXT").attributes & (AttrReadOnly | AttrHidden | AttrSystem),
              std::uint32_t(AttrReadOnly | AttrHidden | AttrSystem));

    EXPECT_TRUE(share->setAttributes("\\A.TXT", AttrArchive));
    EXPECT_EQ(listing().at("A.TXT").attributes, std::uint32_t(AttrArchive));
    EXPECT_TRUE(share->deleteFile("\\A.TXT"));
    EXPECT_FALSE(std::filesystem::exists(server->shareFolder() / "A.TXT"));
    // With the file gone both calls report failure by returning false instead of throwing.
    EXPECT_FALSE(share->setAttributes("\\A.TXT", AttrArchive));
    EXPECT_FALSE(share->deleteFile("\\A.TXT"));
}

TEST_P(SmbFileSystemTest, RenameReplacesAnExistingTarget)
{
    putOnServer("PART.TMP", "new");
    putOnServer("T.TXT", "old");
    EXPECT_TRUE(share->rename("\\PART.TMP", "\\T.TXT"));
    EXPECT_EQ(serverContent("T.TXT"), "new");
    EXPECT_FALSE(std::filesystem::exists(server->shareFolder() / "PART.TMP"));
    // The same rename once more has no source left, so it must fail rather than count the target
    // in place as success.
    EXPECT_FALSE(share->rename("\\PART.TMP", "\\T.TXT"));
}

TEST_P(SmbFileSystemTest, FolderIdentityIsTheSameForTheSameFolderOnly)
{
    std::filesystem::create_directories(server->shareFolder() / "In" / "Sub");
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\IN", SambaServer::password, "Z"), NetOk);
    FileSystem *in = table.share('Z');

    EXPECT_FALSE(share->folderIdentity("\\In\\Sub").empty());
    EXPECT_EQ(share->folderIdentity("\\In\\Sub"), in->folderIdentity("\\SUB\\"));
    EXPECT_EQ(share->folderIdentity("\\"), share->folderIdentity("\\"));
    // The same path text on two connections names two different folders, so the bound folder has
    // to be part of the identity.
    EXPECT_NE(share->folderIdentity("\\"), in->folderIdentity("\\"));
    // Two missing folders would compare as equal, so an empty result has to be ruled out before
    // identities are compared.
    EXPECT_EQ(share->folderIdentity("\\Missing"), "");
}

TEST_P(SmbFileSystemTest, PathsAreUtf8AndOtherBytesNameNoFile)
{
    putOnServer("A.TXT", "a");
    std::filesystem::create_directories(server->shareFolder() / "\xD0\x9F\xD0\xB0\xD0\xBF"); // Пап
    const std::string stray = "\\bad\xFF\xFE.TXT";

    EXPECT_TRUE(share->canHoldPath("\\\xE6\x97\xA5.TXT"));
    EXPECT_FALSE(share->canHoldPath(stray));
    // Valid UTF-8, but refused for its "..", so this check covers more than the encoding.
    EXPECT_FALSE(share->canHoldPath("\\..\\A.TXT"));
    int error = 0;
    EXPECT_EQ(share->create(stray, 0644, error), nullptr);
    EXPECT_EQ(error, EINVAL);
    // The source exists and only the new name is at fault; A.TXT must be left as it was.
    EXPECT_FALSE(share->rename("\\A.TXT", stray));
    EXPECT_EQ(serverContent("A.TXT"), "a");
    // Folder names compare as the share compares them, Cyrillic case too.
    const std::string folder = share->folderIdentity("\\\xD0\x9F\xD0\xB0\xD0\xBF");
    EXPECT_FALSE(folder.empty());
    EXPECT_EQ(share->folderIdentity("\\\xD0\x9F\xD0\x90\xD0\x9F"), folder); // ПАП
}

TEST_P(SmbFileSystemTest, NoPathReachesAboveTheBoundFolder)
{
    std::filesystem::create_directories(server->shareFolder() / "IN");
    putOnServer("OUTSIDE.TXT", "outside");
    putOnServer("IN/INSIDE.TXT", "inside");
    // Z sees IN as its root, with OUTSIDE.TXT one level above it. Y stays bound to the share's
    // root and serves for the check at the end.
    ASSERT_EQ(ConnectNetDrive(drives, server->uncPath() + "\\IN", SambaServer::password, "Z"), NetOk);
    FileSystem *in = table.share('Z');

    int error = 0;
    EXPECT_FALSE(in->stat("\\..\\OUTSIDE.TXT").has_value());
    EXPECT_EQ(in->openRead("\\..\\OUTSIDE.TXT", error), nullptr);
    EXPECT_EQ(in->create("\\..\\NEW.TXT", 0600, error), nullptr);
    EXPECT_FALSE(in->setAttributes("\\..\\OUTSIDE.TXT", AttrHidden));
    EXPECT_FALSE(in->rename("\\INSIDE.TXT", "\\..\\OUTSIDE.TXT"));
    // Goes down one level and up two, so looking at the first part of the path alone would not be
    // enough to catch it.
    EXPECT_FALSE(in->deleteFile("\\SUB\\..\\..\\OUTSIDE.TXT"));
    EXPECT_EQ(in->folderIdentity("\\.."), "");
    FileEntry entry;
    EXPECT_FALSE(in->enumerate("\\..")->next(entry));

    // A call could report failure and still have acted, so the files, the absence of NEW.TXT and
    // the attributes are checked from outside Z.
    EXPECT_EQ(serverContent("OUTSIDE.TXT"), "outside");
    EXPECT_EQ(serverContent("IN/INSIDE.TXT"), "inside");
    EXPECT_FALSE(std::filesystem::exists(server->shareFolder() / "NEW.TXT"));
    EXPECT_EQ(listing().at("OUTSIDE.TXT").attributes & AttrHidden, 0u);
}

TEST_P(SmbFileSystemTest, AStoppedServerFailsReadsInsteadOfHanging)
{
    // More than the read-ahead can hold, so part of the file is still on the server when it stops.
    putOnServer("BIG.BIN", randomBytes(12 * 1024 * 1024));
    int error = 0;
    const auto file = share->openRead("\\BIG.BIN", error);
    ASSERT_NE(file, nullptr);
    char block[16384];
    ASSERT_GT(file->read(block, sizeof block), 0);
    server->kill();
    std::int64_t got = 0;
    // Blocks that were read ahead may still be delivered after the server is gone, so the loop
    // runs until they are used up.
    while ((got = file->read(block, sizeof block)) > 0) {}
    // Zero would mean the end of the file and make a truncated read look complete; -1 tells the
    // caller that it failed.
    EXPECT_EQ(got, -1);
}

} // namespace
} // namespace zolvarin::test

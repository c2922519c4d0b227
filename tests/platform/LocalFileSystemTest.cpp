/*
 * Runs LocalFileSystem on real files in a temporary folder: listing, creating, reading, moving
 * bytes, renaming, deleting and flushing. Much of it concerns sources another program may be
 * writing. A source is opened under a read lease, or on a network mount after looking unchanged
 * for a settle time, and is deleted later if it still matches the stamp taken at the open. To
 * reach cases the test machine does not offer, some tests pass their own probes for the lease and
 * the mount. These are plain functions, so what they need from a test travels in globals.
 */
#include "platform/LocalFileSystem.h"

#include "NullWritable.h"

#include "platform/FileDescriptor.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;

// The fixture gives each test a fresh folder and a file system with its default probes; tests that
// need other probes build their own beside it.
class LocalFiles : public testing::Test
{
protected:
    // Keyed by the name as shown in Windows-1251, not the native one. Two files shown alike, such
    // as two one-character names that both become "?", would share a key, so the tests keep shown
    // names distinct.
    std::map<std::string, FileEntry> listed(const std::string &folder)
    {
        std::map<std::string, FileEntry> entries;
        const auto enumeration = files.enumerate(folder);
        for (FileEntry entry; enumeration->next(entry);)
            entries[entry.name] = entry;
        return entries;
    }

    // Every name in the folder, hidden ones included, sorted.
    std::vector<std::string> folderNames(const std::string &relative) const
    {
        std::vector<std::string> names;
        for (const auto &item : fs::directory_iterator(tree.path(relative)))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Takes away the write bits and leaves the rest, so 0644 becomes 0444.
    void makeReadOnly(const std::string &relative)
    {
        fs::permissions(tree.path(relative),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }

    TempFolder tree;
    LocalFileSystem files;
};

TEST_F(LocalFiles, EnumerationGivesRegularFilesAndWhatLinksPointAt)
{
    tree.write("d/plain.txt", "12345");
    tree.write("d/.hidden", "h");
    tree.write("d/locked", "l");
    makeReadOnly("d/locked");
    tree.write("d/\xD0\xB4\xD0\xB0.txt", "da"); // да.txt
    tree.write("d/\xE6\x97\xA5.txt", "not in Windows-1251");
    tree.write("d/\xCF\xF0\xE8.txt", "not UTF-8");
    tree.write("d/sub/inner.txt", "not entered");
    tree.write("elsewhere/target.bin", "0123456789");
    fs::create_symlink(tree.path("elsewhere/target.bin"), tree.path("d/link.bin"));
    fs::create_symlink(tree.path("elsewhere"), tree.path("d/folderlink"));
    fs::create_symlink(tree.path("nothing"), tree.path("d/dangling"));
    // A pipe is neither a regular file nor a link to one. Like the subfolder, the link to a folder
    // and the dangling link, it must be missing from the names below.
    ASSERT_EQ(mkfifo(tree.path("d/pipe").c_str(), 0644), 0);

    const auto entries = listed(tree.path("d") + '/');

    // The map sorts names by unsigned byte value, so the Cyrillic names, from 0xCF up, come after
    // the Latin ones.
    std::vector<std::string> names;
    for (const auto &[name, entry] : entries)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "?.txt", "link.bin", "locked", "plain.txt",
                                               "\xCF\xF0\xE8.txt", "\xE4\xE0.txt"}));
    // The native name keeps the bytes on disk, which are needed to open the file: "?.txt" could
    // not be turned back into the name it came from.
    EXPECT_EQ(entries.at("\xE4\xE0.txt").nativeName, "\xD0\xB4\xD0\xB0.txt");
    EXPECT_EQ(entries.at("?.txt").nativeName, "\xE6\x97\xA5.txt");
    EXPECT_EQ(entries.at("\xCF\xF0\xE8.txt").nativeName, "\xCF\xF0\xE8.txt");
    EXPECT_EQ(entries.at("plain.txt").nativeName, "plain.txt");
    EXPECT_EQ(entries.at("plain.txt").length, 5);
    EXPECT_EQ(entries.at("plain.txt").attributes, AttrArchive);
    EXPECT_EQ(entries.at(".hidden").attributes, AttrArchive | AttrHidden);
    EXPECT_EQ(entries.at("locked").attributes, AttrArchive | AttrReadOnly);
    // The length of the link's target, "0123456789", and not of the link itself.
    EXPECT_EQ(entries.at("link.bin").length, 10);
    EXPECT_TRUE(listed(tree.path("missing")).empty());
}

TEST_F(LocalFiles, StatSeesOnlyFiles)
{
    tree.write("d/a.txt", "abc");
    const auto entry = files.stat(tree.path("d/a.txt"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "a.txt");
    EXPECT_EQ(entry->length, 3);
    tree.write("d/\xCE\xA9.txt", "omega");
    const auto omega = files.stat(tree.path("d/\xCE\xA9.txt"));
    ASSERT_TRUE(omega);
    EXPECT_EQ(omega->name, "?.txt");
    EXPECT_EQ(omega->nativeName, "\xCE\xA9.txt");
    EXPECT_FALSE(files.stat(tree.path("d")));
    EXPECT_FALSE(files.stat(tree.path("d/missing")));
}

TEST_F(LocalFiles, CreateMakesOnlyNewFilesAndNeverWritesWhatIsThere)
{
    tree.write("d/locked", "keep me");
    makeReadOnly("d/locked");
    tree.write("d/old", "old content");
    tree.makeFolder("d/folder");
    // Opening a pipe for writing without a reader would normally wait. Expecting EEXIST also shows
    // that create() returns at once.
    ASSERT_EQ(mkfifo(tree.path("d/pipe").c_str(), 0644), 0);
    tree.write("elsewhere", "not to be emptied");
    fs::create_symlink(tree.path("elsewhere"), tree.path("d/link"));

    const std::pair<std::string, int> refused[] = {
        {"d/locked", EEXIST},    {"d/old", EEXIST},  {"d/folder", EEXIST},
        {"d/pipe", EEXIST},      {"d/link", EEXIST}, // never written through
        {"nowhere/new", ENOENT},
    };
    for (const auto &[relative, code] : refused) {
        int error = 0;
        EXPECT_FALSE(files.create(tree.path(relative), 0644, error)) << relative;
        EXPECT_EQ(error, code) << relative;
    }
    // A refusal is not enough: an open that truncated the file first would also fail these checks.
    // "elsewhere" is read because the link points at it.
    EXPECT_EQ(tree.read("d/locked"), "keep me");
    EXPECT_EQ(tree.read("d/old"), "old content");
    EXPECT_EQ(tree.read("elsewhere"), "not to be emptied");

    // The mask belongs to the whole process, so it is put back right after create(), before an
    // assertion can leave the test. Of the 0666 asked for, 027 takes the group's write bit and the
    // others' bits, which leaves 0640.
    const mode_t previousMask = umask(027);
    int error = 0;
    auto file = files.create(tree.path("d/new"), 0666, error);
    umask(previousMask);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->write("new", 3), 3);
    EXPECT_TRUE(file->close());
    EXPECT_EQ(tree.read("d/new"), "new");
    struct stat info;
    ASSERT_EQ(::stat(tree.path("d/new").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(LocalFiles, OpenReadDeliversBlocksAndRefusesWhatIsNoFile)
{
    tree.write("d/a.bin", std::string(20000, 'z'));
    tree.makeFolder("d/folder");
    ASSERT_EQ(mkfifo(tree.path("d/pipe").c_str(), 0644), 0);

    int error = 0;
    auto file = files.openRead(tree.path("d/a.bin"), error);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->length(), 20000);
    // The 20000 bytes come as a full block of 16384, then the remaining 3616, then 0 for the end
    // of the file.
    char buffer[16384];
    EXPECT_EQ(file->read(buffer, sizeof buffer), 16384);
    EXPECT_EQ(file->read(buffer, sizeof buffer), 20000 - 16384);
    EXPECT_EQ(file->read(buffer, sizeof buffer), 0);

    // For the pipe this also shows that the open does not wait for a writer. Which code is given
    // is left open; it must not stay 0.
    for (const char *relative : {"d/missing", "d/folder", "d/pipe"}) {
        error = 0;
        EXPECT_FALSE(files.openRead(tree.path(relative), error)) << relative;
        EXPECT_NE(error, 0) << relative;
    }
}

TEST_F(LocalFiles, BytesMoveInsideTheSystemOnlyBetweenTwoLocalFiles)
{
    const std::string content(20000, 'm');
    tree.write("d/a.bin", content);
    int error = 0;
    const auto source = files.openSource(tree.path("d/a.bin"), error);
    ASSERT_TRUE(source);

    // Another kind of file is written through its own write: nothing moves,
    // nothing of the source is used up.
    NullWritable elsewhere;
    EXPECT_EQ(source->readInto(elsewhere, 16384), std::nullopt);

    const auto target = files.create(tree.path("d/copy.bin"), 0644, error);
    ASSERT_TRUE(target);
    // The first move takes a full block although the attempt before it was turned down, so that
    // attempt used up nothing. At the end the answer is 0, which differs from the empty result
    // that means the bytes cannot be moved this way.
    EXPECT_EQ(source->readInto(*target, 16384), 16384);
    EXPECT_EQ(source->readInto(*target, 16384), 20000 - 16384);
    EXPECT_EQ(source->readInto(*target, 16384), 0);
    EXPECT_TRUE(source->unchangedSinceOpen());
    ASSERT_TRUE(target->close());
    EXPECT_EQ(tree.read("d/copy.bin"), content);
}

TEST_F(LocalFiles, ALargeFileIsAsLongAsWhatWasWrittenWhateverRoomWasSetAside)
{
    // Several writeback steps long, and short of the room set aside.
    std::string content(20 * 1024 * 1024 + 123, '\0');
    // The values run 0, 1, 2, 4, 5, 7 and repeat after 1280 bytes. As 16384 is no multiple of
    // that, neighbouring blocks differ, and a lost or exchanged one shows in the comparison.
    for (std::size_t index = 0; index < content.size(); ++index)
        content[index] = char(index * 7 / 5);
    int error = 0;
    auto file = files.create(tree.path("big.bin"), 0644, error);
    ASSERT_TRUE(file);
    // Four mebibytes more than will be written; after close() the file must still end where the
    // writing ended.
    file->setAsideRoom(std::int64_t(content.size()) + 4 * 1024 * 1024);
    // The 20 MiB make 1280 full blocks, and the last write carries the 123 bytes left over.
    for (std::size_t done = 0; done < content.size(); done += 16384) {
        const std::size_t size = std::min<std::size_t>(16384, content.size() - done);
        ASSERT_EQ(file->write(content.data() + done, size), std::int64_t(size));
    }
    ASSERT_TRUE(file->close());
    EXPECT_EQ(fs::file_size(tree.path("big.bin")), content.size());
    EXPECT_EQ(tree.read("big.bin"), content);
}

TEST_F(LocalFiles, BetweenFileSystemsBytesMoveWholeOrNotAtAll)
{
    if (!fs::is_directory("/dev/shm"))
        GTEST_SKIP() << "no tmpfs at /dev/shm";
    const TempFolder memory("/dev/shm");
    const std::string content(20000, 'm');
    memory.write("a.bin", content);
    int error = 0;
    const auto source = files.openRead(memory.path("a.bin"), error);
    const auto target = files.create(tree.path("copy.bin"), 0644, error);
    ASSERT_TRUE(source && target);

    // Empty means that the kernel would not do it. The test accepts either answer, but not a
    // partial move or a source whose position has shifted.
    const std::optional<std::int64_t> moved = source->readInto(*target, 16384);
    // Whether a kernel moves bytes across file systems depends on its
    // version; where it does not, the source is still at its start.
    if (moved) {
        EXPECT_EQ(*moved, 16384);
    } else {
        char block[16384];
        EXPECT_EQ(source->read(block, sizeof block), 16384);
        EXPECT_EQ(std::string(block, 16384), content.substr(0, 16384));
    }
}

TEST_F(LocalFiles, ASourceIsOpenedOnlyWhileNoOtherProgramWritesIt)
{
    tree.write("d/a.bin", std::string(20000, 'z'));
    const std::string path = tree.path("d/a.bin");
    int error = 0;
    {
        // The scope closes the writer at its end, so the same open can succeed right after it.
        FileDescriptor writer(::open(path.c_str(), O_WRONLY | O_APPEND));
        EXPECT_FALSE(files.openSource(path, error));
        EXPECT_EQ(error, EBUSY);
    }

    auto source = files.openSource(path, error);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->stampAtOpen().length, 20000);
    EXPECT_TRUE(source->unchangedSinceOpen());
    // A writer that asks for the file ends the proof, whether or not it waits.
    EXPECT_LT(::open(path.c_str(), O_WRONLY | O_NONBLOCK), 0);
    // The kernel turns away an open that may not wait while a lease stands in its way, but the
    // request still starts to break the lease. The source therefore counts as changed although no
    // byte was written.
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_FALSE(source->unchangedSinceOpen());
    // The stamp is copied out before the source goes. Closing the source also gives up its lease,
    // which would otherwise hold up the append below.
    const FileStamp stamp = source->stampAtOpen();
    source.reset();

    std::ofstream(path, std::ios::binary | std::ios::app) << "more";
    // The file has grown from 20000 to 20004 bytes, so it no longer matches the stamp of what was
    // read.
    EXPECT_FALSE(files.deleteSource(path, stamp));
    const FileStamp appended = files.openRead(path, error)->stampAtOpen();
    {
        FileDescriptor writer(::open(path.c_str(), O_WRONLY | O_APPEND));
        // The stamp fits this time, and the open writer alone is the reason to refuse. Once it has
        // closed, the same stamp lets the deletion through.
        EXPECT_FALSE(files.deleteSource(path, appended)) << "open for writing elsewhere";
    }
    EXPECT_EQ(tree.read("d/a.bin"), std::string(20000, 'z') + "more");
    EXPECT_EQ(folderNames("d"), std::vector<std::string>{"a.bin"}) << "nothing left aside";
    EXPECT_TRUE(files.deleteSource(path, appended));
    EXPECT_FALSE(tree.exists("d/a.bin"));
    EXPECT_TRUE(folderNames("d").empty());
}

// A network mount as fstatfs names one, whose kernel grants no lease
// without a delegation from the server.
bool onNetworkMount(int)
{
    return true;
}
// Busy is also what a real writer would cause, so on such a mount the settle looks have to decide
// instead.
ReadLease withoutDelegation(int)
{
    return ReadLease::Busy;
}

TEST_F(LocalFiles, OnANetworkMountAFileIsTakenOnceItHasLookedTheSameForTheSettleTime)
{
    constexpr auto settle = std::chrono::milliseconds(300);
    // Shared with the file system under test, so that the test can ask when the file it was
    // refused will have settled.
    const auto looks = std::make_shared<SettleLooks>(settle);
    LocalFileSystem mount(looks, {&withoutDelegation, &onNetworkMount});
    tree.write("d/a.bin", "first");
    const std::string path = tree.path("d/a.bin");
    EXPECT_TRUE(mount.isNetworkMount(tree.path("d") + '/'));
    EXPECT_FALSE(files.isNetworkMount(tree.path("d") + '/'));

    int error = 0;
    EXPECT_FALSE(mount.openSource(path, error)) << "first look";
    EXPECT_EQ(error, EBUSY);
    const std::optional<std::chrono::milliseconds> settles = looks->takeSoonestSettle();
    ASSERT_TRUE(settles.has_value());
    EXPECT_LE(*settles, settle);
    std::this_thread::sleep_for(settle / 2);
    std::ofstream(path, std::ios::binary | std::ios::app) << "more";
    // This look comes about 350 ms after the first, longer than the settle time, but about 200 ms
    // after the append. It is refused because the change starts the wait anew.
    std::this_thread::sleep_for(settle / 2 + std::chrono::milliseconds(50));
    EXPECT_FALSE(mount.openSource(path, error)) << "changed since the first look";

    // Counted from the look just made, which saw the longer file. With 50 ms to spare, the settle
    // time has now passed without a change.
    std::this_thread::sleep_for(settle + std::chrono::milliseconds(50));
    std::unique_ptr<ReadableFile> source = mount.openSource(path, error);
    ASSERT_TRUE(source) << "a lease refused there is no writer";
    const FileStamp stamp = source->stampAtOpen();
    // "first" and "more" together, so the stamp describes the file after the append.
    EXPECT_EQ(stamp.length, 9);
    source.reset();
    EXPECT_TRUE(mount.deleteSource(path, stamp));
    EXPECT_TRUE(folderNames("d").empty());
}

// Unlike Busy, this says that no lease can be had for the file at all, which proves nothing about
// writers.
ReadLease noLeaseHere(int)
{
    return ReadLease::NotAllowed;
}

// Opened under its lease alone, from any thread; where the folder's watch or
// the looks would have to tell, the source is left to openSource.
TEST_F(LocalFiles, UnderItsLeaseAloneASourceIsOpenedOnlyWhereTheLeaseProvesIt)
{
    tree.write("d/a.bin", "data");
    const std::string path = tree.path("d/a.bin");
    // With a settle time of zero a file is taken at the first look, so the openSource() call at
    // the end of a case need not wait.
    const auto settled = std::make_shared<SettleLooks>(std::chrono::milliseconds(0));
    const struct
    {
        const char *name;
        SourceProbes probes;
        bool writer;
        int error; // 0: opened
    } cases[] = {
        {"a lease", {}, false, 0},
        {"a writer", {}, true, EBUSY},
        {"no lease to be had", {&noLeaseHere, &isOnNetworkMount}, false, ENOLCK},
        {"a network mount", {&takeReadLease, &onNetworkMount}, false, ENOLCK},
    };
    // EBUSY means that a writer was found, ENOLCK that the lease cannot tell. The second is no
    // verdict on the file: openSource() goes on to open the same one.
    for (const auto &[name, probes, writer, expected] : cases) {
        SCOPED_TRACE(name);
        LocalFileSystem local(settled, probes);
        // A descriptor of -1 stands for no writer in this case.
        FileDescriptor writing(writer ? ::open(path.c_str(), O_WRONLY | O_APPEND) : -1);
        int error = 0;
        const std::unique_ptr<ReadableFile> source = local.openSourceUnderLease(path, error);
        EXPECT_EQ(error, expected);
        ASSERT_EQ(source != nullptr, expected == 0);
        if (source) {
            EXPECT_EQ(source->stampAtOpen().length, 4);
        } else if (expected == ENOLCK) {
            EXPECT_TRUE(local.openSource(path, error)) << "the fuller proof tells";
        }
    }
}

// A network file system stands in for tmpfs: what lies there is another
// machine's to write.
dev_t g_networkDevice = 0;
// Compares the device of the open file itself, so a file reached through a link is judged by where
// it really lies. If fstat() fails, the file counts as local.
bool onTheNetworkDevice(int fd)
{
    struct stat info;
    return fstat(fd, &info) == 0 && info.st_dev == g_networkDevice;
}

TEST_F(LocalFiles, AListingTellsTheKindOfItsFolderButALinkElsewhereIsAskedAbout)
{
    TempFolder network("/dev/shm");
    struct stat local, shared;
    ASSERT_EQ(::stat(tree.path().c_str(), &local), 0);
    ASSERT_EQ(::stat(network.path().c_str(), &shared), 0);
    // The probe tells the two places apart by device number alone; were the numbers equal, the
    // local files would count as network files too.
    ASSERT_NE(local.st_dev, shared.st_dev) << "/dev/shm is a file system of its own";
    g_networkDevice = shared.st_dev;
    LocalFileSystem mounts(std::make_shared<SettleLooks>(), {&takeReadLease, &onTheNetworkDevice});
    tree.write("d/local.bin", "local");
    network.write("d/shared.bin", "shared");
    fs::create_symlink(network.path("d/shared.bin"), tree.path("d/to-shared.bin"));
    fs::create_symlink(tree.path("d/local.bin"), network.path("d/to-local.bin"));

    // Taken at once under its lease, or refused at the settle rule's first look.
    const struct
    {
        const TempFolder &listed;
        const char *name;
        bool onNetwork;
    } cases[] = {
        {tree, "d/local.bin", false},
        {tree, "d/to-shared.bin", true},
        {network, "d/shared.bin", true},
        {network, "d/to-local.bin", false},
    };
    for (const auto &[listed, name, onNetwork] : cases) {
        // The listing is held while the source is opened, so what it has learned about its folder
        // can be used. For a link that leads to the other file system, that knowledge would give
        // the wrong answer.
        const auto listing = mounts.enumerate(listed.path("d") + '/');
        int error = 0;
        EXPECT_EQ(mounts.openSource(listed.path(name), error) == nullptr, onNetwork) << name;
        EXPECT_EQ(error, onNetwork ? EBUSY : 0) << name;
    }
}

// The file whose writer comes between a move's last check and its deletion.
std::string g_lateWriterPath;
// Stays -1 until the probe has forked a writer, which lets the test tell whether that happened.
pid_t g_lateWriter = -1;

// Takes the lease, then lets another program ask to write the file: its
// open waits for the lease, as a writer's does.
ReadLease leaseThenAWriterComes(int fd)
{
    // Used as the lease probe. It returns Taken although the lease is already being broken, so the
    // caller meets a writer that arrived just after its check and has to notice that before it
    // deletes.
    const ReadLease lease = takeReadLease(fd);
    if (lease != ReadLease::Taken || g_lateWriterPath.empty())
        return lease;
    // Reached when a path is set; without one the probe is a plain takeReadLease().
    g_lateWriter = fork();
    if (g_lateWriter == 0) {
        // The lease belongs to the open file, which the fork shares.
        ::close(fd);
        // Waits in the kernel until the parent gives up its lease, and so writes after the
        // decision about the deletion.
        const int writer = ::open(g_lateWriterPath.c_str(), O_WRONLY | O_APPEND);
        // _exit() leaves the child without running the test program's own cleanup a second time.
        // The status is 0 if opening, writing the four bytes and closing all succeeded.
        _exit(writer >= 0 && ::write(writer, "late", 4) == 4 && ::close(writer) == 0 ? 0 : 1);
    }
    // The lease stops counting as held once the writer's open has reached the kernel. Without this
    // wait the deletion could be over before the writer had asked.
    while (leaseHeld(fd))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return lease;
}

TEST_F(LocalFiles, AWriterThatComesBeforeTheDeletionKeepsTheFile)
{
    LocalFileSystem watched(std::make_shared<SettleLooks>(),
                            {&leaseThenAWriterComes, &isOnNetworkMount});
    tree.write("d/a.bin", "copied");
    const std::string path = tree.path("d/a.bin");
    int error = 0;
    // Taken while no path is set, so no writer is started here.
    const FileStamp stamp = watched.openRead(path, error)->stampAtOpen();

    g_lateWriterPath = path;
    EXPECT_FALSE(watched.deleteSource(path, stamp));
    g_lateWriterPath.clear();
    // Checked before waitpid(), for which -1 would mean whichever child ends first.
    ASSERT_GT(g_lateWriter, 0);
    int status = 0;
    // The file is read once the writer has ended, so "late" has to be in it by then. Finding it
    // under the old name shows that the writer's bytes did not go into a deleted file.
    ASSERT_EQ(waitpid(g_lateWriter, &status, 0), g_lateWriter);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(tree.read("d/a.bin"), "copiedlate");
    EXPECT_EQ(folderNames("d"), std::vector<std::string>{"a.bin"}) << "nothing left aside";
}

TEST_F(LocalFiles, ArchiveAloneGivesTheOwnerWritePermission)
{
    tree.write("d/a", "a");
    makeReadOnly("d/a");
    // The file had no write permission, and no flag asks for it by name: leaving out AttrReadOnly
    // is what gives it back. The attributes are then read from disk again to check both
    // directions.
    EXPECT_TRUE(files.setAttributes(tree.path("d/a"), AttrArchive));
    EXPECT_EQ(files.stat(tree.path("d/a"))->attributes, AttrArchive);
    EXPECT_TRUE(files.setAttributes(tree.path("d/a"), AttrArchive | AttrReadOnly));
    EXPECT_EQ(files.stat(tree.path("d/a"))->attributes, AttrArchive | AttrReadOnly);
    EXPECT_FALSE(files.setAttributes(tree.path("d/missing"), AttrArchive));
}

TEST_F(LocalFiles, RenameReplacesAndDeleteRemoves)
{
    tree.write("d/new", "new");
    tree.write("d/old", "old");
    EXPECT_TRUE(files.rename(tree.path("d/new"), tree.path("d/old")));
    EXPECT_EQ(tree.read("d/old"), "new");
    EXPECT_FALSE(tree.exists("d/new"));
    EXPECT_TRUE(files.deleteFile(tree.path("d/old")));
    EXPECT_FALSE(tree.exists("d/old"));
    // The same path a second time: a file that is already gone is a failure, not a success.
    EXPECT_FALSE(files.deleteFile(tree.path("d/old")));
}

TEST_F(LocalFiles, ReplaceRefusalNamesWhatMayNotBeReplaced)
{
    tree.write("d/plain", "p");
    tree.write("d/.hidden", "h"); // hidden only by its name: replaced as any other
    tree.write("d/locked", "l");
    makeReadOnly("d/locked");
    tree.makeFolder("d/folder");

    // A missing file may be "replaced", as nothing is lost. The locked one needs this check,
    // because rename() asks for write permission on the folder and not on the file it replaces.
    const std::map<std::string, int> expected = {
        {"plain", 0}, {".hidden", 0}, {"missing", 0}, {"locked", EACCES}, {"folder", EISDIR}};
    for (const auto &[name, refusal] : expected)
        EXPECT_EQ(files.replaceRefusal(tree.path("d/" + name)), refusal) << name;
}

TEST_F(LocalFiles, AFolderIsListedByItsNamesWhereThatCostsNoMoreThanTheLookupsItSpares)
{
    // Entries of every kind, and names that are bytes of no encoding.
    tree.write("d/plain", "p");
    tree.makeFolder("d/folder");
    fs::create_symlink("nowhere", tree.path("d/link"));
    tree.write("d/caf\xE9", "c");
    std::unordered_set<std::string> all{"plain", "folder", "link", "caf\xE9"};
    // With the four entries above this makes 204 names, enough to lie clearly between the two
    // limits of 1000 and 1 tried below.
    for (int index = 0; index < 200; ++index) {
        tree.write("d/f" + std::to_string(index), "f");
        all.insert("f" + std::to_string(index));
    }

    // The names come back as the bytes on disk, with folders and dangling links among them, unlike
    // the names enumerate() shows.
    EXPECT_EQ(files.namesIfCheaperThan(tree.path("d/"), 1000), all);
    // A folder of some 200 names is more than a single lookup spares.
    EXPECT_EQ(files.namesIfCheaperThan(tree.path("d/"), 1), std::nullopt);
    // The limit would allow a listing here, so the empty result comes from the folder being
    // missing. It is not an empty set, which would claim that the folder holds no names.
    EXPECT_EQ(files.namesIfCheaperThan(tree.path("missing/"), 1000), std::nullopt);
}

TEST_F(LocalFiles, FlushesNeedAFolderThatExists)
{
    tree.makeFolder("d");
    EXPECT_TRUE(files.flushContents(tree.path("d") + '/'));
    EXPECT_TRUE(files.flushFolder(tree.path("d") + '/'));
    EXPECT_FALSE(files.flushContents(tree.path("missing") + '/'));
    EXPECT_FALSE(files.flushFolder(tree.path("missing") + '/'));
}

TEST_F(LocalFiles, FolderIdentityFollowsLinks)
{
    tree.makeFolder("a/b");
    tree.makeFolder("c");
    fs::create_directory_symlink(tree.path("a"), tree.path("link"));
    // The identity is compared, not spelled out: a closing slash, a link and a way through ".."
    // must all lead to the same value, and another folder to a different one.
    const std::string identity = files.folderIdentity(tree.path("a"));
    EXPECT_FALSE(identity.empty());
    EXPECT_EQ(files.folderIdentity(tree.path("a") + '/'), identity);
    EXPECT_EQ(files.folderIdentity(tree.path("link") + '/'), identity);
    EXPECT_EQ(files.folderIdentity(tree.path("a/b/..")), identity);
    EXPECT_NE(files.folderIdentity(tree.path("c")), identity);
    // A missing folder has an empty identity, which the check above shows an existing one does
    // not.
    EXPECT_EQ(files.folderIdentity(tree.path("missing")), "");
}

} // namespace
} // namespace zolvarin::test

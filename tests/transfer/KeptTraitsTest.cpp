/*
 * Checks what a copy or move carries over besides content: access bits, modification time, and
 * owner and group. The fixture makes one source with known mode and time, runs a sweep and
 * compares the result through stat. Its pump handler also records the bits of temporary files
 * while a copy is under way, since a temporary already holds content that others might read. The
 * umask is changed for the length of a sweep and then put back. The ownership test has to run as
 * root.
 */
#include "LocalSweepFixture.h"

#include "transfer/TemporaryTarget.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;

// Not root's ids, so a copy that simply stays with the user running the suite cannot pass.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
// The fraction uses all nine digits, so a time cut to microseconds, 123456000, would not match.
constexpr timespec kSourceTime{1577934245, 123456789}; // 2020-01-02, to the nanosecond

// The word struct is needed because a function has the same name. A failed stat is reported and
// leaves the result zeroed; ASSERT cannot be used in a function that returns a value.
struct stat statOf(const std::string &path)
{
    struct stat info
    {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// Sets access and modification time alike. It has to come after the last write to the file, which
// would renew the time.
void setModified(const std::string &path, timespec when)
{
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Sets the umask and restores the former one at the end of the scope, also when an exception
// passes. The umask belongs to the whole process, and a copied object would restore it a second
// time, so copying is ruled out.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask) : m_previous(umask(mask)) {}
    ~ScopedUmask() { umask(m_previous); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t m_previous;
};

enum class Transfer { Copy, Move };

// What a copy or a move carries over besides the content.
class KeptTraits : public LocalSweepFixture
{
protected:
    void transfer(Transfer how) { how == Transfer::Copy ? copy(true) : move(true); }

    // Fresh folders holding one source of the given mode.
    void freshSource(const std::string &content, mode_t mode)
    {
        for (const std::string &folder : {from, to}) {
            fs::remove_all(folder);
            fs::create_directory(folder);
        }
        // Content first, then mode, then time. chmod sets the bits exactly, whatever the umask,
        // and the time comes last because writing would change it.
        tree.write("in/f.bin", content);
        ASSERT_EQ(::chmod(tree.path("in/f.bin").c_str(), mode), 0);
        setModified(tree.path("in/f.bin"), kSourceTime);
    }

    // The access bits of the temporary files, looked at at every dispatch
    // point of the copy.
    void watchTemporaryModes()
    {
        // Each run starts from an empty record, so bits seen under another mode or umask do not
        // count.
        temporaryModes.clear();
        ports.pump.onDispatch = [this] {
            for (const auto &item : fs::directory_iterator(to)) {
                if (isTemporaryName(item.path().filename().string()))
                    temporaryModes.push_back(statOf(item.path().string()).st_mode & 07777);
            }
        };
    }

    std::vector<mode_t> temporaryModes;
};

TEST_F(KeptTraits, AccessBitsAreTheSourcesWithinTheUmaskAndNeverWider)
{
    // Several blocks, so the copy is seen paused at many dispatch points.
    const std::string content(3 * 16384 + 5, 'm');
    const mode_t modes[] = {0600, 0640, 0644, 0755, 0444};
    const mode_t masks[] = {022, 077, 002};
    for (const Transfer how : {Transfer::Copy, Transfer::Move}) {
        for (const mode_t mode : modes) {
            for (const mode_t mask : masks) {
                SCOPED_TRACE(testing::Message() << (how == Transfer::Copy ? "copy" : "move") << " mode 0"
                                                << std::oct << mode << " umask 0" << mask);
                freshSource(content, mode);
                // Moving replaces an existing target, which gets the bits too.
                if (how == Transfer::Move)
                    tree.write("out/f.bin", "an older version, readable by all");
                // The umask takes bits away and adds none: 0644 under 077 gives 0600, and 0755
                // under 002 stays 0755.
                const mode_t expected = mode & ~mask;
                watchTemporaryModes();
                {
                    // In force for the sweep alone; the sources and the older target are written
                    // under the usual umask.
                    ScopedUmask umask(mask);
                    transfer(how);
                }

                EXPECT_EQ(toList.names, std::vector<std::string>{"f.bin"});
                EXPECT_EQ(statOf(tree.path("out/f.bin")).st_mode & 07777, expected);
                EXPECT_EQ(tree.read("out/f.bin"), content);
                // Without a temporary seen, the loop below would check nothing.
                EXPECT_FALSE(temporaryModes.empty());
                // The final bits have to be there from the first sighting; setting them after the
                // copy would leave the content open to more readers for a while.
                for (const mode_t seen : temporaryModes)
                    EXPECT_EQ(seen, expected);
            }
        }
    }
}

TEST_F(KeptTraits, ModificationTimeIsKeptToTheNanosecondOnDiskAndOnTmpfs)
{
    // Two file systems, as each stores times in its own way.
    for (const fs::path &base : {fs::temp_directory_path(), fs::path("/dev/shm")}) {
        SCOPED_TRACE(base.string());
        TempFolder place(base);
        place.write("in/a.txt", "dated");
        place.write("in/b.txt", "dated too");
        place.makeFolder("out");
        setModified(place.path("in/a.txt"), kSourceTime);
        // One nanosecond past the second: the smallest fraction, lost by any coarser rounding.
        setModified(place.path("in/b.txt"), {kSourceTime.tv_sec + 1, 1});

        // The masks name one file each, so the copy takes a.txt and the move b.txt from the same
        // folder.
        CopyFolder(ports.context, true, place.path("in"), place.path("out"), "a.txt", fromList, toList,
                   fromCount, toCount, fromSize, toSize);
        MoveFolder(ports.context, true, place.path("in"), place.path("out"), "b.txt", fromList, toList,
                   fromCount, toCount, fromSize, toSize);

        const timespec copied = statOf(place.path("out/a.txt")).st_mtim;
        const timespec moved = statOf(place.path("out/b.txt")).st_mtim;
        EXPECT_EQ(copied.tv_sec, kSourceTime.tv_sec);
        EXPECT_EQ(copied.tv_nsec, kSourceTime.tv_nsec);
        EXPECT_EQ(moved.tv_sec, kSourceTime.tv_sec + 1);
        EXPECT_EQ(moved.tv_nsec, 1);
    }
}

TEST_F(KeptTraits, RootGivesTheCopyTheSourcesOwnerAndGroup)
{
    // Giving a file to another user needs root, so without it the test could not even prepare its
    // source.
    ASSERT_EQ(geteuid(), 0u) << "the suite runs as root";
    // Takes nothing from 0640, so the mode checked below is the source's own.
    const ScopedUmask umask(022);
    for (const Transfer how : {Transfer::Copy, Transfer::Move}) {
        freshSource("theirs", 0640);
        ASSERT_EQ(::chown(tree.path("in/f.bin").c_str(), kNobody, kNogroup), 0);

        transfer(how);

        const struct stat target = statOf(tree.path("out/f.bin"));
        EXPECT_EQ(target.st_uid, kNobody);
        EXPECT_EQ(target.st_gid, kNogroup);
        // Checked again because the change of owner must not alter the access bits.
        EXPECT_EQ(target.st_mode & 07777, 0640u);
    }
}

} // namespace
} // namespace zolvarin::test

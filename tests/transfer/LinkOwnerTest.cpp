/*
 * Checks which symbolic links in a From folder a sweep follows, depending on who owns the link and
 * its target. The helpers make files and links with chosen owners, which needs root; the sweeps
 * then run and their lists, copies and remaining links are compared. One test changes a link in
 * the middle of a copy through the event pump. The last one drops root's rights in a child
 * process, because they could not be regained afterwards.
 */
#include "LocalSweepFixture.h"
#include "platform/SettleLooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kRoot = 0;
constexpr uid_t kNobody = 65534;

// Takes its argument by value, so the recorded list keeps its order while the comparison ignores
// it.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Links that others who may write a From folder put there, for a program
// run as root.
class LinkOwner : public LocalSweepFixture
{
protected:
    // A file owned by `owner`, readable by its owner only.
    void ownedFile(const std::string &relative, const std::string &content, uid_t owner)
    {
        tree.write(relative, content);
        ASSERT_EQ(::chown(tree.path(relative).c_str(), owner, owner), 0);
        // Only the owner and root can read the file, so a sweep run as root could read each target
        // and must decide by ownership instead.
        ASSERT_EQ(::chmod(tree.path(relative).c_str(), 0600), 0);
    }

    void ownedLink(const std::string &name, const std::string &target, uid_t owner)
    {
        // The target is given relative to the temporary folder and the link's name relative to
        // in/.
        const std::string link = tree.path("in/" + name);
        fs::create_symlink(tree.path(target), link);
        // Changes the owner of the link itself; plain chown would follow it and give away the
        // target.
        ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0);
    }

    bool isLinkInFrom(const std::string &name)
    {
        // Does not follow the link, so a dangling one is still recognised.
        return fs::is_symlink(fs::symlink_status(tree.path("in/" + name)));
    }
};

TEST_F(LinkOwner, AsRootALinkIsFollowedOnlyToAFileOfItsOwnOwner)
{
    ASSERT_EQ(geteuid(), 0u) << "the suite runs as root";
    struct Case
    {
        const char *link;
        uid_t linkOwner;
        const char *target;
        uid_t targetOwner; // the target is missing when the link dangles
        bool followed;
    };
    // Only equal owners count. Root's own link to another user's file is refused just like that
    // user's link to root's file.
    const Case cases[] = {
        {"innocent.txt", kNobody, "shadow", kRoot, false},
        {"theirs.txt", kNobody, "their-notes", kNobody, true},
        {"ours.txt", kRoot, "our-notes", kRoot, true},
        {"given.txt", kRoot, "their-diary", kNobody, false},
        {"dangling.txt", kNobody, "", kNobody, false},
    };
    for (const char *mode : {"view", "copy", "move"}) {
        SCOPED_TRACE(mode);
        for (const std::string &folder : {from, to}) {
            // A copy or move leaves files in out/, and links still in in/ would make creating them
            // again fail.
            fs::remove_all(folder);
            fs::create_directory(folder);
        }
        std::vector<std::string> followed;
        for (const Case &item : cases) {
            // No case creates a file called "missing", so this link leads nowhere.
            const std::string target = *item.target ? item.target : "missing";
            if (*item.target)
                ownedFile(target, std::string("content of ") + item.target, item.targetOwner);
            ownedLink(item.link, target, item.linkOwner);
            if (item.followed)
                followed.push_back(item.link);
        }

        if (std::string(mode) == "view")
            view(from);
        else
            std::string(mode) == "copy" ? copy(true) : move(true);

        // Links not followed are left out of the list and the count alike: two of the five are
        // followed, so the field reads "2" in every mode.
        EXPECT_EQ(sorted(fromList.names), sorted(followed));
        EXPECT_EQ(fromCount.text, std::to_string(followed.size()));
        for (const Case &item : cases) {
            SCOPED_TRACE(item.link);
            const bool copied = item.followed && std::string(mode) != "view";
            EXPECT_EQ(tree.exists(std::string("out/") + item.link), copied);
            if (copied) {
                EXPECT_EQ(tree.read(std::string("out/") + item.link),
                          std::string("content of ") + item.target);
            }
            // Moving removes a followed link, never what it leads to.
            EXPECT_EQ(isLinkInFrom(item.link), !copied || std::string(mode) == "copy");
            if (*item.target) {
                EXPECT_EQ(tree.read(item.target), std::string("content of ") + item.target);
            }
        }
    }
}

TEST_F(LinkOwner, ALinkSwappedBetweenListingAndOpeningIsNotFollowed)
{
    ASSERT_EQ(geteuid(), 0u) << "the suite runs as root";
    ownedFile("their-notes", "theirs", kNobody);
    ownedFile("shadow", "root's secret", kRoot);
    ownedLink("innocent.txt", "their-notes", kNobody);
    // The copy dispatches events once before it opens the source.
    ports.pump.onDispatch = [&] {
        // The swap must happen once, after the listing accepted the link and before the source is
        // opened.
        if (ports.pump.dispatches != 1)
            return;
        // Name and link owner stay the same and only the target changes, so a check made at
        // listing time alone would not notice.
        fs::remove(tree.path("in/innocent.txt"));
        ownedLink("innocent.txt", "shadow", kNobody);
    };

    copy(true);

    EXPECT_TRUE(toList.names.empty());
    EXPECT_FALSE(tree.exists("out/innocent.txt"));
    EXPECT_EQ(tree.read("shadow"), "root's secret");
}

// Drops to `nobody` in a child process, so the rest of the suite keeps root.
void becomeNobody()
{
    // Groups go first, since after setuid the process may no longer change them. As root, setuid
    // also replaces the saved user id, so there is no way back.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
        std::perror("dropping rights");
        // Any code but 0 fails the expectation in the parent, so the sweep is never judged with
        // rights half dropped.
        std::exit(2);
    }
}

TEST_F(LinkOwner, WithoutRootLinksAreFollowedAsBefore)
{
    // The kernel's permissions decide: nobody may read what these lead to.
    tree.write("shared", "readable by all");
    ASSERT_EQ(::chmod(tree.path("shared").c_str(), 0644), 0);
    ownedLink("roots-link.txt", "shared", kRoot);
    // A user's link to root's file, which a sweep run as root refuses, is followed here.
    ownedLink("own-link.txt", "shared", kNobody);
    // The child must be able to enter the tree and create files in out/.
    for (const std::string &folder : {tree.path(), from, to})
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    // Nobody gets no lease on root's file, so it is taken once it has settled.
    std::this_thread::sleep_for(kSettleTime);

    // The lists the child fills are lost with its memory, so it checks the copies itself and
    // reports through its exit code and stderr, where "copied 1" means that both files had the
    // right content.
    EXPECT_EXIT(
        {
            becomeNobody();
            copy(true);
            const bool copied = tree.read("out/roots-link.txt") == "readable by all"
                                && tree.read("out/own-link.txt") == "readable by all";
            std::fprintf(stderr, "listed %zu, copied %d\n", toList.names.size(), int(copied));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "listed 2, copied 1");
}

} // namespace
} // namespace zolvarin::test

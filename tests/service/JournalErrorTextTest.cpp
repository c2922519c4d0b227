/*
 * Checks the text an error gets in the journal by calling the function directly, with no service
 * running. An I/O error gives its number, the system's words and the path, and in some cases a
 * hint about the unit's write permissions.
 */
#include "service/JournalErrorText.h"

#include "platform/Encoding.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zolvarin::test {
namespace {

TEST(JournalErrorText, AnIoErrorSaysWhatAndWhereAndTheSandboxHintComesWhereItMayHelp)
{
    // Expected only when three things hold together: the code is EROFS or EACCES, the folder is a
    // channel's, and a unit is named. Each of the last three rows drops one of them.
    const std::string hint = cp1251Text(u". Юнит zolvarin.service разрешает запись только в свою папку "
                                        u"и в папки ReadWritePaths= своего дополнения: systemctl edit "
                                        u"zolvarin.service");
    const struct
    {
        const char *what;
        int code;
        bool onChannelFolder;
        std::string unit;
        std::string expected;
    } cases[] = {
        {"read-only under the system unit", EROFS, true, "zolvarin.service",
         "I/O error 30 (Read-only file system): /srv/out/a.txt" + hint},
        {"no permission under the system unit", EACCES, true, "zolvarin.service",
         "I/O error 13 (Permission denied): /srv/out/a.txt" + hint},
        {"read-only without a system unit", EROFS, true, "",
         "I/O error 30 (Read-only file system): /srv/out/a.txt"},
        {"not a channel's folder", EROFS, false, "zolvarin.service",
         "I/O error 30 (Read-only file system): /srv/out/a.txt"},
        {"a cause no drop-in mends", ENOSPC, true, "zolvarin.service",
         "I/O error 28 (No space left on device): /srv/out/a.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JournalErrorText(IoError(c.code, "/srv/out/a.txt"), c.onChannelFolder, c.unit),
                  c.expected);
    }
    // With no path given, the text ends at the bracket, without a colon.
    EXPECT_EQ(JournalErrorText(IoError(EIO), true, {}), "I/O error 5 (Input/output error)");
    // An error of another kind keeps its bare message, even with a channel's folder and a unit.
    EXPECT_EQ(JournalErrorText(Error("other"), true, "zolvarin.service"), "other");
}

} // namespace
} // namespace zolvarin::test

/*
 * Writes log entries through WriteLogLine with a fake clock and in-memory options, then compares
 * the file left in a temporary folder byte for byte. The fixture switches the log on, so a test
 * has to set the log name, and the clock text where the stamp matters, before it calls write. The
 * size tests need no fixture: they check the number and unit texts for a byte count, first as a
 * plain conversion and then for files on disk.
 */
#include "log/ActivityLog.h"
#include "log/LogSize.h"
#include "platform/Encoding.h"
#include "platform/Error.h"
#include "platform/LocalFileSystem.h"
#include "support/FakeClock.h"
#include "support/RecordingPorts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace zolvarin::test {
namespace {

class ActivityLogTest : public testing::Test
{
protected:
    ActivityLogTest() { options.values[Option::YesProt] = true; }

    void write(const std::string &text) { WriteLogLine(options, clock, options.logFileName(), text); }

    TempFolder folder;
    FixedOptions options;
    FakeClock clock;
};

TEST_F(ActivityLogTest, TheFirstEntryCreatesTheHeaderAndLaterOnesAreAppended)
{
    options.logName = "  " + folder.path("log.txt") + "  ";
    clock.text = "9:05:07  14.12.2026";
    write("first");
    clock.text = "9:05:08  14.12.2026";
    write(cp1251Text(u"второй"));
    // The header takes its stamp from the same clock text as the first entry, and the second write
    // adds only its own line. The spaces around logName must be gone before the file is opened, or
    // this read would not find it.
    EXPECT_EQ(folder.read("log.txt"), cp1251Text(u"Протокол создан : 9:05:07  14.12.2026\r\n"
                                                 u"*****************\r\n"
                                                 u"\r\n"
                                                 u"9:05:07  14.12.2026  first\r\n"
                                                 u"9:05:08  14.12.2026  второй\r\n"));
}

TEST_F(ActivityLogTest, SwitchedOffTheLogTouchesNothing)
{
    options.values[Option::YesProt] = false;
    options.logName = folder.path("log.txt");
    write("entry");
    EXPECT_FALSE(folder.exists("log.txt"));
}

TEST_F(ActivityLogTest, AFileThatCannotBeCreatedRaisesTheIoError)
{
    options.logName = folder.path("missing/log.txt");
    try {
        write("entry");
        // Reached only if write returns normally, which would otherwise skip the checks in the
        // handler unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const IoError &error) {
        EXPECT_EQ(error.code(), ENOENT);
        EXPECT_EQ(error.path(), folder.path("missing/log.txt"));
    }
    EXPECT_FALSE(folder.exists("missing"));
}

TEST_F(ActivityLogTest, AnEntryThatCannotBeAppendedIsDropped)
{
    // A folder already stands under the log's name, so it cannot be opened for appending. Unlike a
    // failed creation, this must not reach the caller.
    folder.makeFolder("a-folder");
    options.logName = folder.path("a-folder");
    EXPECT_NO_THROW(write("entry"));
}

TEST(LogSizeTest, DecimalUnitsWithThreeDecimals)
{
    const std::string kb = cp1251Text(u"Кб");
    const std::string mb = cp1251Text(u"Мб");
    // The unit changes above 1000000 bytes, not at it: 1000000 is still "1000.000" in the smaller
    // unit. The third decimal is rounded, so 1234567 gives "1.235" and 1234499 gives "1.234". The
    // last row does not fit in 32 bits.
    const struct
    {
        std::int64_t bytes;
        std::string value;
        std::string unit;
    } cases[] = {
        {0, "0.000", kb},          {999, "0.999", kb},     {2500, "2.500", kb},
        {1000000, "1000.000", kb}, {1000001, "1.000", mb}, {1500000, "1.500", mb},
        {1234567, "1.235", mb},    {1234499, "1.234", mb}, {5000000000, "5000.000", mb},
    };
    for (const auto &c : cases) {
        const LogSizeText shown = logSizeText(c.bytes);
        EXPECT_EQ(shown.value, c.value) << c.bytes;
        EXPECT_EQ(shown.unit, c.unit) << c.bytes;
    }
}

TEST(LogSizeTest, AMissingFileShowsNothing)
{
    TempFolder folder;
    LocalFileSystem files;
    RecordingTextField size, unit;
    EXPECT_FALSE(ShowLogSize(files, folder.path("none.txt"), size, unit));
    EXPECT_EQ(size.text, "");
    // The unit is shown even without a file; only the number stays empty.
    EXPECT_EQ(unit.text, cp1251Text(u"Кб"));

    folder.write("log.txt", std::string(2500, 'x'));
    EXPECT_TRUE(ShowLogSize(files, folder.path("log.txt"), size, unit));
    EXPECT_EQ(size.text, "2.500");

    // The settings name the log in Windows-1251; the file on disk is UTF-8.
    folder.write("\xD0\xBB\xD0\xBE\xD0\xB3.txt", std::string(1500, 'x')); // лог.txt
    // The three bytes EB EE E3 must become the six bytes of the name on disk before the lookup, or
    // the file would count as missing.
    EXPECT_TRUE(ShowLogSize(files, folder.path() + "/\xEB\xEE\xE3.txt", size, unit));
    EXPECT_EQ(size.text, "1.500");
}

} // namespace
} // namespace zolvarin::test

/*
 * Checks how the settings travel between Zolvarin.ini and the program's controls, with
 * FakeSettingsControls standing in for the window. LoadSettings fills the controls from the file,
 * replacing missing or out-of-range values and making dependent options agree; SaveSettings writes
 * the controls back key by key. Most tests go through loaded(), which writes a file and loads it
 * into new controls, and some then save and compare the file text. An inotify counter checks that
 * a load opens the file once, and the last test covers the period rule by itself.
 */
#include "settings/SettingsFile.h"
#include "platform/Error.h"
#include "settings/ScanPeriod.h"
#include "support/FakeSettingsControls.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sys/inotify.h>
#include <unistd.h>

namespace zolvarin::test {
namespace {

class SettingsFileTest : public testing::Test
{
protected:
    // The slash is needed because the settings file's name is appended to this text directly.
    std::string appDir() const { return folder.path() + "/"; }

    // Replaces any file already there. Tests also pass it the text just saved, which makes a round
    // trip through new controls.
    FakeSettingsControls loaded(const std::string &content)
    {
        folder.write("Zolvarin.ini", content);
        FakeSettingsControls controls;
        LoadSettings(appDir(), controls);
        return controls;
    }

    TempFolder folder;
};

TEST_F(SettingsFileTest, FirstStartGivesTheDefaultsNotTheDesign)
{
    FakeSettingsControls controls;
    LoadSettings(appDir(), controls);

    EXPECT_EQ(controls.unit, 0);
    EXPECT_EQ(controls.period, "1");
    // New fake controls start with some options on: saved untouched, they give YesStopIfError=1
    // and ResetAttrFiles=1 in a later test. All of them being off here shows that the load set
    // them.
    for (const auto &[option, on] : controls.checked)
        EXPECT_FALSE(on) << int(option);
    EXPECT_EQ(controls.name, appDir() + "ooo1.txt");
    // Of these two, DetailMessErr can be used only while YesStopIfError is on, and OffChanIfErr
    // only while it is off.
    EXPECT_FALSE(controls.enabled[Option::DetailMessErr]);
    EXPECT_TRUE(controls.enabled[Option::OffChanIfErr]);
    EXPECT_FALSE(controls.nameEnabled);
    EXPECT_FALSE(folder.exists("Zolvarin.ini")) << "loading writes nothing";
}

// The unit is held to 0 or 1 and the period to 1 to 60, so 5 becomes 1 and 61 becomes 60. Text
// that is no number gives unit 0 and period 1, and $3C is hexadecimal for 60.
TEST_F(SettingsFileTest, ThePeriodIsClampedOnLoad)
{
    const struct
    {
        const char *typeTime;
        const char *valueTime;
        int unit;
        const char *period;
    } cases[] = {
        {"1", "30", 1, "30"}, {"5", "0", 1, "1"},    {"-3", "61", 0, "60"},
        {"x", "abc", 0, "1"}, {"0", "$3C", 0, "60"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typeTime) + " " + c.valueTime);
        const FakeSettingsControls controls = loaded(std::string("[TimeCycle]\r\nTypeTime=") + c.typeTime
                                                     + "\r\nValueTime=" + c.valueTime + "\r\n");
        EXPECT_EQ(controls.unit, c.unit);
        EXPECT_EQ(controls.period, c.period);
    }
}

TEST_F(SettingsFileTest, TheErrorOptionsAreMadeToAgreeOnLoadAndSavedSo)
{
    FakeSettingsControls stopping =
        loaded("[ANY]\r\nYesStopIfError=1\r\nDetailMessErr=1\r\nOffChanIfErr=1\r\n");
    EXPECT_TRUE(stopping.checked[Option::DetailMessErr]);
    EXPECT_TRUE(stopping.enabled[Option::DetailMessErr]);
    EXPECT_FALSE(stopping.checked[Option::OffChanIfErr]);
    EXPECT_FALSE(stopping.enabled[Option::OffChanIfErr]);
    // The load corrected the controls; it is the save that brings the 0 into the file. The line
    // ends in the searched text make it match a whole line.
    SaveSettings(appDir(), stopping);
    EXPECT_NE(folder.read("Zolvarin.ini").find("\r\nOffChanIfErr=0\r\n"), std::string::npos);

    // The same file with YesStopIfError off: now DetailMessErr is the one that gets cleared and
    // disabled.
    FakeSettingsControls going =
        loaded("[ANY]\r\nYesStopIfError=0\r\nDetailMessErr=1\r\nOffChanIfErr=1\r\n");
    EXPECT_FALSE(going.checked[Option::DetailMessErr]);
    EXPECT_FALSE(going.enabled[Option::DetailMessErr]);
    EXPECT_TRUE(going.checked[Option::OffChanIfErr]);
    EXPECT_TRUE(going.enabled[Option::OffChanIfErr]);
}

TEST_F(SettingsFileTest, TheLogNameRulesApplyOnLoad)
{
    const FakeSettingsControls bare = loaded("[ANY]\r\nYesProt=1\r\nNameProt=  day.log  \r\n");
    EXPECT_EQ(bare.name, appDir() + "day.log");
    EXPECT_TRUE(bare.nameEnabled);

    // The quotes protect the spaces in the file, but a name of spaces alone still counts as none
    // and gives the default.
    const FakeSettingsControls spaces = loaded("[ANY]\r\nYesProt=0\r\nNameProt=\"   \"\r\n");
    EXPECT_EQ(spaces.name, appDir() + "ooo1.txt");
    EXPECT_FALSE(spaces.nameEnabled);

    // A name with a drive and folders is a full path and gets no folder put before it.
    const FakeSettingsControls full = loaded("[ANY]\r\nNameProt=D:\\logs\\a.txt\r\n");
    EXPECT_EQ(full.name, "D:\\logs\\a.txt");
}

TEST_F(SettingsFileTest, ANewFileHoldsEverySettingInItsOrder)
{
    FakeSettingsControls controls;
    controls.unit = 1;
    // Saved as typed although it is over the limit. Only the load cuts it, so the file holds 75
    // and the reloaded period is 60.
    controls.period = "75";
    controls.checked[Option::AutoStart] = true;
    controls.checked[Option::YesProt] = true;
    controls.name = "  /var/log/z.txt ";
    SaveSettings(appDir(), controls);

    EXPECT_EQ(folder.read("Zolvarin.ini"),
              "[ANY]\r\nAutoStart=1\r\nQBefore=0\r\nDetailMessErr=0\r\nYesStopIfError=1\r\n"
              "OffChanIfErr=0\r\nResetAttrFiles=1\r\nYesProt=1\r\nNameProt=/var/log/z.txt\r\n"
              "\r\n[TimeCycle]\r\nTypeTime=1\r\nValueTime=75\r\n");

    FakeSettingsControls reloaded;
    LoadSettings(appDir(), reloaded);
    EXPECT_EQ(reloaded.checked, controls.checked);
    EXPECT_EQ(reloaded.unit, 1);
    EXPECT_EQ(reloaded.period, "60");
    EXPECT_EQ(reloaded.name, "/var/log/z.txt");
}

TEST_F(SettingsFileTest, InstantChannelsLiveInASectionOfTheirOwn)
{
    // There is no [Instant] section here. While the option stays off, a save must not add one, so
    // the file comes back byte for byte.
    const std::string windowsFile = "[ANY]\r\nAutoStart=1\r\nQBefore=0\r\nDetailMessErr=0\r\n"
                                    "YesStopIfError=1\r\nOffChanIfErr=0\r\nResetAttrFiles=0\r\n"
                                    "YesProt=0\r\nNameProt=C:\\z\\ooo1.txt\r\n\r\n[TimeCycle]\r\n"
                                    "TypeTime=0\r\nValueTime=5\r\n";
    FakeSettingsControls controls = loaded(windowsFile);
    EXPECT_FALSE(controls.checked[Option::InstantChannels]);
    SaveSettings(appDir(), controls);
    EXPECT_EQ(folder.read("Zolvarin.ini"), windowsFile) << "a Windows file saves unchanged";

    controls.checked[Option::InstantChannels] = true;
    SaveSettings(appDir(), controls);
    EXPECT_EQ(folder.read("Zolvarin.ini"), windowsFile + "\r\n[Instant]\r\nInstantChannels=1\r\n");
    EXPECT_TRUE(loaded(folder.read("Zolvarin.ini")).checked[Option::InstantChannels]);

    // Once the key is in the file it is set to 0, not taken out; leaving it alone would keep the
    // old 1.
    controls.checked[Option::InstantChannels] = false;
    SaveSettings(appDir(), controls);
    EXPECT_EQ(folder.read("Zolvarin.ini"), windowsFile + "\r\n[Instant]\r\nInstantChannels=0\r\n");
    EXPECT_FALSE(loaded(folder.read("Zolvarin.ini")).checked[Option::InstantChannels]);
}

TEST_F(SettingsFileTest, TheSettleTimeIsWrittenOnceChangedAndReadWithinItsRange)
{
    const std::string windowsFile = "[ANY]\r\nAutoStart=0\r\n";
    FakeSettingsControls controls = loaded(windowsFile);
    EXPECT_EQ(controls.settle, 2) << "missing: the default";
    SaveSettings(appDir(), controls);
    // A value still at its default is not added to a file that lacks it.
    EXPECT_EQ(folder.read("Zolvarin.ini").find("SettleTime"), std::string::npos);

    controls.settle = 15;
    SaveSettings(appDir(), controls);
    EXPECT_NE(folder.read("Zolvarin.ini").find("[Instant]\r\nSettleTime=15\r\n"), std::string::npos);
    EXPECT_EQ(loaded(folder.read("Zolvarin.ini")).settle, 15);
    // The file now holds 15, so skipping the write because 2 is the default would bring 15 back at
    // the next load.
    controls.settle = 2;
    SaveSettings(appDir(), controls);
    EXPECT_EQ(loaded(folder.read("Zolvarin.ini")).settle, 2) << "back to the default, still written";

    // Numbers are held to 0 to 600, while text that is no number gives the default of 2 and not
    // the lower bound.
    const struct
    {
        const char *value;
        int seconds;
    } stored[] = {{"0", 0}, {"-5", 0}, {"600", 600}, {"100000", 600}, {"soon", 2}};
    for (const auto &[value, seconds] : stored)
        EXPECT_EQ(loaded(std::string("[Instant]\r\nSettleTime=") + value + "\r\n").settle, seconds) << value;
}

TEST_F(SettingsFileTest, TheShareTransfersAreWrittenOnceChangedAndReadWithinTheirRange)
{
    FakeSettingsControls controls = loaded("[ANY]\r\nAutoStart=0\r\n");
    EXPECT_EQ(controls.transfers, 4) << "missing: the default";
    SaveSettings(appDir(), controls);
    EXPECT_EQ(folder.read("Zolvarin.ini").find("Transfers"), std::string::npos);

    controls.transfers = 1;
    SaveSettings(appDir(), controls);
    EXPECT_NE(folder.read("Zolvarin.ini").find("[Shares]\r\nTransfers=1\r\n"), std::string::npos);
    EXPECT_EQ(loaded(folder.read("Zolvarin.ini")).transfers, 1);

    // The range is 1 to 16: 0 is raised to 1 and 100 cut to 16, while text that is no number gives
    // the default of 4.
    const struct
    {
        const char *value;
        int transfers;
    } stored[] = {{"0", 1}, {"8", 8}, {"100", 16}, {"many", 4}};
    for (const auto &[value, transfers] : stored)
        EXPECT_EQ(loaded(std::string("[Shares]\r\nTransfers=") + value + "\r\n").transfers, transfers)
            << value;
}

TEST_F(SettingsFileTest, APeriodTextThatIsNotAnIntegerIsSavedAsOne)
{
    FakeSettingsControls controls;
    controls.period = "";
    SaveSettings(appDir(), controls);
    // ValueTime is the last key written as long as the later sections have nothing to store.
    EXPECT_TRUE(folder.read("Zolvarin.ini").ends_with("\r\nValueTime=1\r\n"));
}

TEST_F(SettingsFileTest, AKeyThatCannotBeWrittenEndsTheSave)
{
    namespace fs = std::filesystem;
    FakeSettingsControls controls;
    // The file turns read-only just before NameProt is written.
    controls.whenLogNameIsRead = [&] {
        fs::permissions(folder.path("Zolvarin.ini"), fs::perms::owner_read);
    };
    try {
        SaveSettings(appDir(), controls);
        ADD_FAILURE() << "the save went through";
    } catch (const Error &error) {
        EXPECT_EQ(error.what(), "Unable to write to " + appDir() + "Zolvarin.ini");
    }
    // Each key reaches the file before the next is tried. The seven ahead of NameProt are
    // therefore saved, and [TimeCycle] is never started.
    EXPECT_EQ(folder.read("Zolvarin.ini"),
              "[ANY]\r\nAutoStart=0\r\nQBefore=0\r\nDetailMessErr=0\r\nYesStopIfError=1\r\n"
              "OffChanIfErr=0\r\nResetAttrFiles=1\r\nYesProt=0\r\n");
}

// Counts the openings of one file while it lives.
class OpeningCounter
{
public:
    // IN_NONBLOCK makes a read fail at once when no events are waiting; otherwise openings() would
    // hang at the end of the queue.
    explicit OpeningCounter(const std::string &path)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(::inotify_add_watch(m_fd, path.c_str(), IN_OPEN))
    {
    }
    // Closing the inotify descriptor also ends the watch.
    ~OpeningCounter() { ::close(m_fd); }
    // A copy would close the same descriptor a second time.
    OpeningCounter(const OpeningCounter &) = delete;
    OpeningCounter &operator=(const OpeningCounter &) = delete;

    // Reading takes the events off the queue, so a second call counts only what was opened since
    // the first.
    int openings() const
    {
        // Without a watch the count would be 0 for a reason that has nothing to do with the load.
        EXPECT_GE(m_watch, 0) << "the file cannot be watched";
        int count = 0;
        // The bytes are read as inotify_event structures below, so the buffer needs their
        // alignment.
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return count;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                count += (event->mask & IN_OPEN) != 0;
                // One read can return several events, each followed by len bytes of name, so the
                // step differs from event to event.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    // Must stay ahead of m_watch: members are initialised in the order of declaration, and the
    // watch needs this descriptor.
    int m_fd;
    int m_watch;
};

// A large settings file must not cost the load sequence ten readings.
TEST_F(SettingsFileTest, TheLoadReadsTheFileOnce)
{
    folder.write("Zolvarin.ini", "[ANY]\r\nYesProt=1\r\n[TimeCycle]\r\nValueTime=7\r\n");
    // Made after the file is written, so that this opening is not counted.
    const OpeningCounter counter(folder.path("Zolvarin.ini"));
    FakeSettingsControls controls;
    LoadSettings(appDir(), controls);
    EXPECT_EQ(counter.openings(), 1);
    EXPECT_EQ(controls.period, "7");
    EXPECT_TRUE(controls.checked[Option::YesProt]);
}

// Whole numbers are held to 1 to 60, spaces around them are ignored, and any other text gives 1:
// 2.5 is not rounded to 2.
TEST(ScanPeriodTest, ThePeriodFieldIsMadeValid)
{
    const struct
    {
        const char *text;
        int value;
    } cases[] = {
        {"", 1}, {"abc", 1}, {"0", 1}, {"-5", 1}, {"75", 60}, {"60", 60}, {" 7 ", 7}, {"2.5", 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckedPeriodValue(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
} // namespace zolvarin::test

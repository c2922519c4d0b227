#include "settings/SettingsFile.h"
#include "platform/Error.h"
#include "settings/ScanPeriod.h"
#include "settings/SettingsControls.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace zolvarin::test {
namespace {

// The controls of the settings page as plain values, starting in the
// window's design state.
class FakeSettingsControls : public SettingsControls
{
public:
    int unitIndex() const override { return unit; }
    void setUnitIndex(int index) override { unit = index; }
    std::string periodText() const override { return period; }
    void setPeriodValue(int value) override { period = std::to_string(value); }
    bool isChecked(Option option) const override { return checked.at(option); }
    void setChecked(Option option, bool on) override { checked[option] = on; }
    void setEnabled(Option option, bool on) override { enabled[option] = on; }
    std::string logName() const override
    {
        if (whenLogNameIsRead)
            whenLogNameIsRead();
        return name;
    }
    void setLogName(const std::string &text) override { name = text; }
    void setLogNameEnabled(bool on) override { nameEnabled = on; }

    int unit = 0;
    std::string period = "5";
    std::map<Option, bool> checked{
        {Option::AutoStart, false},     {Option::QBefore, false},         {Option::DetailMessErr, false},
        {Option::YesStopIfError, true}, {Option::OffChanIfErr, false},    {Option::ResetAttrFiles, true},
        {Option::YesProt, false},       {Option::InstantChannels, false},
    };
    std::map<Option, bool> enabled{{Option::DetailMessErr, true}, {Option::OffChanIfErr, true}};
    std::string name = "ooo1.txt";
    bool nameEnabled = false;
    std::function<void()> whenLogNameIsRead;
};

class SettingsFileTest : public testing::Test
{
protected:
    std::string appDir() const { return folder.path() + "/"; }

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
    for (const auto &[option, on] : controls.checked)
        EXPECT_FALSE(on) << int(option);
    EXPECT_EQ(controls.name, appDir() + "ooo1.txt");
    EXPECT_FALSE(controls.enabled[Option::DetailMessErr]);
    EXPECT_TRUE(controls.enabled[Option::OffChanIfErr]);
    EXPECT_FALSE(controls.nameEnabled);
    EXPECT_FALSE(folder.exists("Zolvarin.ini")) << "loading writes nothing";
}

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
    SaveSettings(appDir(), stopping);
    EXPECT_NE(folder.read("Zolvarin.ini").find("\r\nOffChanIfErr=0\r\n"), std::string::npos);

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

    const FakeSettingsControls spaces = loaded("[ANY]\r\nYesProt=0\r\nNameProt=\"   \"\r\n");
    EXPECT_EQ(spaces.name, appDir() + "ooo1.txt");
    EXPECT_FALSE(spaces.nameEnabled);

    const FakeSettingsControls full = loaded("[ANY]\r\nNameProt=D:\\logs\\a.txt\r\n");
    EXPECT_EQ(full.name, "D:\\logs\\a.txt");
}

TEST_F(SettingsFileTest, ANewFileHoldsEverySettingInItsOrder)
{
    FakeSettingsControls controls;
    controls.unit = 1;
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

    controls.checked[Option::InstantChannels] = false;
    SaveSettings(appDir(), controls);
    EXPECT_EQ(folder.read("Zolvarin.ini"), windowsFile + "\r\n[Instant]\r\nInstantChannels=0\r\n");
    EXPECT_FALSE(loaded(folder.read("Zolvarin.ini")).checked[Option::InstantChannels]);
}

TEST_F(SettingsFileTest, APeriodTextThatIsNotAnIntegerIsSavedAsOne)
{
    FakeSettingsControls controls;
    controls.period = "";
    SaveSettings(appDir(), controls);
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
    EXPECT_EQ(folder.read("Zolvarin.ini"),
              "[ANY]\r\nAutoStart=0\r\nQBefore=0\r\nDetailMessErr=0\r\nYesStopIfError=1\r\n"
              "OffChanIfErr=0\r\nResetAttrFiles=1\r\nYesProt=0\r\n");
}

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

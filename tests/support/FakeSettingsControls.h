/*
 * Backs each getter and setter of the settings page with a public member, so a test can preset
 * values, run the code under test and read back what it wrote. Nothing is validated or linked:
 * checking one option changes neither the others nor the enabled states. The one hook is a
 * callback that runs while the log name is being read.
 */
#pragma once

#include "settings/SettingsControls.h"

#include <functional>
#include <map>
#include <string>

namespace zolvarin::test {

// The controls of the settings page as plain values, starting in the
// window's design state.
class FakeSettingsControls : public SettingsControls
{
public:
    int unitIndex() const override { return unit; }
    void setUnitIndex(int index) override { unit = index; }
    std::string periodText() const override { return period; }
    void setPeriodValue(int value) override { period = std::to_string(value); }
    int settleSeconds() const override { return settle; }
    int shareTransfers() const override { return transfers; }
    void setShareTransfers(int value) override { transfers = value; }
    void setSettleSeconds(int seconds) override { settle = seconds; }
    // at() throws std::out_of_range for an option without an entry instead of inventing a value.
    bool isChecked(Option option) const override { return checked.at(option); }
    void setChecked(Option option, bool on) override { checked[option] = on; }
    void setEnabled(Option option, bool on) override { enabled[option] = on; }
    std::string logName() const override
    {
        // Runs before the return, so a name the callback sets is what this same read yields.
        if (whenLogNameIsRead)
            whenLogNameIsRead();
        return name;
    }
    void setLogName(const std::string &text) override { name = text; }
    void setLogNameEnabled(bool on) override { nameEnabled = on; }

    int unit = 0;
    std::string period = "5";
    int settle = 2;
    int transfers = 4;
    std::map<Option, bool> checked{
        {Option::AutoStart, false},     {Option::QBefore, false},         {Option::DetailMessErr, false},
        {Option::YesStopIfError, true}, {Option::OffChanIfErr, false},    {Option::ResetAttrFiles, true},
        {Option::YesProt, false},       {Option::InstantChannels, false},
    };
    // An option gets an entry here only from this list or from setEnabled.
    std::map<Option, bool> enabled{{Option::DetailMessErr, true}, {Option::OffChanIfErr, true}};
    std::string name = "ooo1.txt";
    bool nameEnabled = false;
    std::function<void()> whenLogNameIsRead;
};

} // namespace zolvarin::test

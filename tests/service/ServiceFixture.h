#pragma once

#include "platform/Encoding.h"
#include "support/ServiceProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zolvarin::test {

// A folder of settings and channels for the service (or the window) to use,
// with the activity log on, and the folders its channels move files between.
class ServiceFixture : public testing::Test
{
protected:
    struct Channel
    {
        std::string name; // Windows-1251
        bool enabled;
        std::string definition;
    };

    // A channel of `mode` ("0" copy, "1" move, "2" view) between two folders
    // (a share path, or a folder under the test's own).
    std::string definition(const char *mode, const std::string &from, const std::string &to,
                           const std::string &fromPassword = {},
                           const std::string &toPassword = {}) const
    {
        return std::string("ModeChan=") + mode + ";Mask=*.*; ReWrite=0; FromAddr=" + place(from)
               + "; FromPsw=" + fromPassword + "; ToAddr=" + place(to) + "; ToPsw=" + toPassword + ";";
    }

    static constexpr const char *oneSecond = "[TimeCycle]\r\nTypeTime=1\r\nValueTime=1\r\n";
    static constexpr const char *oneHour = "[TimeCycle]\r\nTypeTime=0\r\nValueTime=60\r\n";

    // Settings lines go in [ANY]; the period is one second unless `period`
    // gives another [TimeCycle] section.
    void writeFolder(const std::vector<Channel> &channels, const std::string &anyLines = {},
                     const std::string &period = oneSecond) const
    {
        std::string names;
        std::string definitions;
        for (const Channel &channel : channels) {
            names += (channel.enabled ? "[~+~]" : "[~-~]") + channel.name + "\r\n";
            definitions += channel.definition + "\r\n";
        }
        files.write("ListChan.1", names);
        files.write("ListChan.0", definitions);
        files.write("Zolvarin.ini", "[ANY]\r\nYesProt=1\r\nNameProt=log.txt\r\n" + anyLines + period);
    }

    std::vector<std::string> inFolder() const { return {"--dir", files.path()}; }

    // The activity log's cycles so far.
    int cyclesLogged() const { return Occurrences(files.read("log.txt"), cp1251Text(u"С Т А Р Т")); }

    // Waits until `count` more cycles have begun.
    bool waitForCycles(int count) const
    {
        const int target = cyclesLogged() + count;
        return Eventually([&] { return cyclesLogged() >= target; });
    }

    // The folder for the settings and lists, and for the channels' folders.
    TempFolder files;
    TempFolder data;

private:
    std::string place(const std::string &folder) const
    {
        return folder.rfind("\\\\", 0) == 0 ? folder : data.path(folder);
    }
};

} // namespace zolvarin::test

#pragma once

#include "platform/Encoding.h"
#include "scan/ScanFixture.h"
#include "watch/InstantChannels.h"

#include <algorithm>
#include <string>

namespace zolvarin::test {

// The scan engine over real local folders with instant channels on: channel
// "A" copies from "in" to "out". The watchers are the test's to choose.
class InstantFixture : public ScanFixture
{
protected:
    InstantFixture()
    {
        options.values[Option::InstantChannels] = true;
        folder.makeFolder("in");
        folder.makeFolder("out");
    }

    // A period of five minutes, so that only changes run a channel unless a
    // test lets the period pass.
    void startScanning(InstantChannels &instant)
    {
        period.seconds = false;
        period.setValue(5);
        engine.start();
        instant.refresh();
    }
    void elapsePeriod()
    {
        clock.advance(300'000);
        engine.tick();
    }

    // Runs of the channel so far, by their log line.
    long runs(const std::string &name, const char *mode = "  (Copy)") const
    {
        const std::vector<std::string> lines = logLines();
        return std::count(lines.begin(), lines.end(), cp1251Text(u" > Канал : ") + name + mode);
    }
    long logLinesWith(const std::string &text) const
    {
        const std::vector<std::string> lines = logLines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string &line) {
            return line.find(text) != std::string::npos;
        });
    }
    // The line that says a channel went back to the period.
    static std::string fallBackLine(const std::string &name, const std::string &reason)
    {
        return cp1251Text(u" > --- Наблюдение (канал:") + name + "): " + reason
               + cp1251Text(u" -> по периоду");
    }
};

} // namespace zolvarin::test

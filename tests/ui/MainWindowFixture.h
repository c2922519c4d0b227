#pragma once

#include "platform/DocumentLauncher.h"
#include "support/FakeClock.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zolvarin::test {

// Records what it is asked to open; fails with `failureCode` when set.
class RecordingLauncher : public DocumentLauncher
{
public:
    void open(const std::string &path, FailureHandler onFailure) override
    {
        opened.push_back(path);
        if (failureCode != 0)
            onFailure(failureCode, "xdg-open \"" + path + '"');
    }

    std::vector<std::string> opened;
    int failureCode = 0;
};

// A scripted prompter that can look at the window while an information box
// stands open.
class WatchingPrompter : public ScriptedPrompter
{
public:
    void information(const std::string &text) override
    {
        if (whileInformationShown)
            whileInformationShown();
        ScriptedPrompter::information(text);
    }

    std::function<void()> whileInformationShown;
};

// The real main window over a temporary program folder, with scripted boxes
// and a fake clock, shown and active so that keys reach it as a user's would.
class MainWindowFixture : public testing::Test
{
protected:
    std::string appDir() const { return folder.path() + "/"; }

    void writeAppFile(const char *name, const std::string &bytes);
    std::string readAppFile(const char *name) const;
    std::string appFilePath(const char *name) const { return appDir() + name; }
    std::string settingsPath() const { return appFilePath("Zolvarin.ini"); }

    void openWindow() { openWindowWith(prompter); }

    // With other boxes than the scripted ones: the real ones, for instance.
    void openWindowWith(Prompter &boxes)
    {
        window = std::make_unique<TForm1>(MainWindowCollaborators{boxes, clock, launcher, appDir(), {}});
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    template <class Control> Control *control(const char *objectName) const
    {
        auto *found = window->findChild<Control *>(QString::fromLatin1(objectName));
        EXPECT_NE(found, nullptr) << objectName;
        return found;
    }

    bool isChecked(const char *checkBox) const;
    bool isEnabled(const char *objectName) const { return control<QWidget>(objectName)->isEnabled(); }

    // The texts of the boxes shown so far, each with its kind.
    std::vector<std::string> shownTexts(ScriptedPrompter::Shown::Kind kind) const;

    TempFolder folder;
    WatchingPrompter prompter;
    FakeClock clock;
    RecordingLauncher launcher;
    std::unique_ptr<TForm1> window;
};

} // namespace zolvarin::test

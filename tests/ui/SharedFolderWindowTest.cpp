/*
 * Runs the main window and a separate service process on one folder, and checks that only one of
 * them scans at a time and that neither one's save loses the other's change to the channel list.
 * The files in that folder are the state they share. The order of steps matters: a test waits
 * until the service is seen scanning, or has rewritten the list, before the window acts.
 */
#include "MainWindowFixture.h"

#include "platform/Encoding.h"
#include "support/ServiceProcess.h"

#include <csignal>
#include <unistd.h>

namespace zolvarin::test {
namespace {

using Kind = ScriptedPrompter::Shown::Kind;

// The window and the service on one folder.
class SharedFolderWindowTest : public MainWindowFixture
{
protected:
    std::vector<std::string> inFolder() const { return {"--dir", folder.path()}; }

    std::string scannedBy(pid_t pid) const
    {
        // The pid is that of the program holding the scan, so one text serves both ways: the
        // window's box names the service's pid, and the service's error output names getpid().
        return cp1251Text(u"Каналы папки ") + folder.path()
               + cp1251Text(u" уже сканирует другая программа Zolvarin (PID ") + std::to_string(pid)
               + cp1251Text(u"). Сначала остановите её.");
    }

    static int stop(ServiceProcess &service)
    {
        service.signal(SIGTERM);
        return service.wait();
    }
};

TEST_F(SharedFolderWindowTest, OneOfTheTwoScansTheFolderAndARefusalNamesTheOther)
{
    writeAppFile("Zolvarin.ini", "[TimeCycle]\r\nTypeTime=1\r\nValueTime=1\r\n");
    ServiceProcess service(inFolder());
    // The service has to hold the folder before the window tries, or the window's start would
    // succeed and bring no refusal.
    ASSERT_TRUE(service.waitUntilScanning()) << service.errorOutput();
    openWindow();

    window->SBStartClick();
    EXPECT_FALSE(window->isScanning());
    EXPECT_EQ(shownTexts(Kind::Error), std::vector{scannedBy(service.pid())});
    EXPECT_EQ(stop(service), 0);

    window->SBStartClick();
    EXPECT_TRUE(window->isScanning());
    std::vector<std::string> noWait = inFolder();
    // With this option a service that finds the folder taken ends with code 3; without it, as
    // further down, it stays and waits.
    noWait.push_back("--no-wait");
    ServiceProcess refused(noWait);
    EXPECT_EQ(refused.wait(), 3);
    EXPECT_NE(refused.errorOutput().find("<3>" + cp1251ToUtf8(scannedBy(::getpid()))), std::string::npos)
        << refused.errorOutput();

    // Told nothing, the service waits for the window and scans once it stops.
    ServiceProcess later(inFolder());
    // The window's pid in the error output shows that the service has met the refusal, so the stop
    // that follows is what lets it scan.
    EXPECT_TRUE(later.waitForError("(PID " + std::to_string(::getpid()) + ")")) << later.errorOutput();
    window->SBStopClick();
    EXPECT_TRUE(later.waitUntilScanning()) << later.errorOutput();
    EXPECT_EQ(stop(later), 0);
}

TEST_F(SharedFolderWindowTest, AChannelAddedInTheWindowAndOneTheServiceDisabledAreBothKept)
{
    // Nothing answers SMB on this address, so the channel fails at once.
    writeAppFile("ListChan.1", "[~+~]bad\r\n");
    const std::string failing =
        "ModeChan=0;Mask=*.*; ReWrite=0; FromAddr=\\\\127.0.0.254\\share; FromPsw=; ToAddr="
        + folder.path() + "; ToPsw=;";
    writeAppFile("ListChan.0", failing + "\r\n");
    writeAppFile("Zolvarin.ini",
                 "[ANY]\r\nOffChanIfErr=1\r\n[TimeCycle]\r\nTypeTime=1\r\nValueTime=1\r\n");
    openWindow();

    ServiceProcess service(inFolder());
    // The mark of "bad" turning from + to - shows the service's change is on disk. The window was
    // opened earlier, with the channel still enabled, so its later save could overwrite that
    // change.
    ASSERT_TRUE(Eventually([&] { return folder.read("ListChan.1") == "[~-~]bad\r\n"; }))
        << service.errorOutput();

    prompter.inputAnswers.push_back(std::string("new"));
    window->N1Click();
    window->close();
    EXPECT_EQ(folder.read("ListChan.1"), "[~-~]bad\r\n[~-~]new\r\n")
        << "the window's save took in the service's";
    EXPECT_EQ(stop(service), 0);
    EXPECT_EQ(folder.read("ListChan.1"), "[~-~]bad\r\n[~-~]new\r\n")
        << "the service's close kept the new channel";
    const std::string definitions = folder.read("ListChan.0");
    // A search backwards from position 0 can match only at the very start, so this requires the
    // first definition to stand there unchanged.
    EXPECT_EQ(definitions.rfind(failing + "\r\n", 0), 0u) << definitions;
    EXPECT_EQ(Occurrences(definitions, "\r\n"), 2) << definitions;
}

} // namespace
} // namespace zolvarin::test

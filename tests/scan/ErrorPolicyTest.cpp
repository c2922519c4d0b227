/*
 * Runs the scan engine on a channel whose source is a share on a real Samba server, and checks
 * what follows when the share refuses the password or lets the channel in. Each test sets
 * channels, options and scripted answers, lets one second of scanning pass, then looks at the
 * channel's check mark, the boxes shown, the log and the drive table. The server is shared by the
 * suite, so a test must take away what it puts on the share.
 */
#include "ScanFixture.h"

#include "platform/Encoding.h"
#include "support/SambaServer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace zolvarin::test {
namespace {

using Answer = Prompter::Answer;
using Kind = ScriptedPrompter::Shown::Kind;

// One server for the suite: every case only needs it to refuse a password
// or to serve one file.
class ErrorPolicyTest : public ScanFixture
{
protected:
    static void SetUpTestSuite() { server = std::make_unique<SambaServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(server);
        // A file on the share is taken at the first look: these tests are
        // about the policy, not about writers on the server.
        files.settleLooks().setSettleTime(std::chrono::milliseconds(0));
    }

    std::string shareChannel(const std::string &password) const
    {
        // Only the password differs between the tests: "wrong" and the empty one are refused,
        // SambaServer::password gets in.
        return "ModeChan=0;Mask=*.*; ReWrite=0; FromAddr=" + server->uncPath() + "; FromPsw=" + password
               + "; ToAddr=" + folder.path("out") + "; ToPsw=;";
    }

    static std::unique_ptr<SambaServer> server;
};

std::unique_ptr<SambaServer> ErrorPolicyTest::server;

TEST_F(ErrorPolicyTest, AShareThatCannotBeReachedGetsThePolicyOfTheOptions)
{
    // The log is compared as Windows-1251 bytes, so the expected texts are converted first.
    const std::string enabledLine = cp1251Text(u" > --- Error (канал:bad)");
    const std::string disabledLine = cp1251Text(u" > --- Error (канал:bad) -> ОТКЛЮЧЕН !");
    const struct
    {
        // With stopIfError the answer decides alone, whatever offIfError says: Yes keeps the
        // channel, No disables it, Cancel keeps it but ends the scan. Without stopIfError nobody
        // is asked, and offIfError decides whether the channel is disabled.
        bool stopIfError;
        bool offIfError;
        std::optional<Answer> answer;
        bool enabledAfter;
        bool scanningAfter;
    } cases[] = {
        {false, false, std::nullopt, true, true},   {false, true, std::nullopt, false, true},
        {true, false, Answer::Yes, true, true},     {true, true, Answer::Yes, true, true},
        {true, false, Answer::No, false, true},     {true, true, Answer::No, false, true},
        {true, false, Answer::Cancel, true, false}, {true, true, Answer::Cancel, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "stop " << c.stopIfError << " off " << c.offIfError
                                        << " answer " << (c.answer ? int(*c.answer) : -1));
        // The fixture lives through all the cases, so channels and boxes of the previous case must
        // go, or index 0 and the count of boxes would be wrong.
        channels.names.clear();
        channels.definitions.clear();
        prompter.shown.clear();
        addChannel("bad", true, shareChannel("wrong"));
        // Comes after the failing channel, so that the log shows whether the scan went on past the
        // error.
        addChannel("later", true, localChannel("2", "in", "out"));
        options.values[Option::YesStopIfError] = c.stopIfError;
        options.values[Option::OffChanIfErr] = c.offIfError;
        if (c.answer)
            prompter.confirmAnswers = {*c.answer};

        startAndElapseOneSecond();

        EXPECT_EQ(channels.isChecked(0), c.enabledAfter);
        EXPECT_EQ(engine.isScanning(), c.scanningAfter);
        EXPECT_EQ(prompter.shown.size(), c.answer ? 1u : 0u) << "no network box without details";
        if (c.answer) {
            EXPECT_EQ(
                prompter.shown[0].text,
                cp1251Text(u"С этим каналом были поблемы. Yes-продолжить как есть, No-отключить канал, "
                           u"Cancel-прекратить сканирование всех каналов"));
        }
        const std::vector<std::string> lines = logLines();
        const std::string errorLine = c.enabledAfter ? enabledLine : disabledLine;
        // The checks below index back from the end of the log.
        ASSERT_GE(lines.size(), 3u);
        // Cancel stops the scan: the later channel is passed over, and the
        // error line is the last before the cycle's end.
        EXPECT_EQ(lines.end()[-1], cp1251Text(u"С Т О П"));
        // Compares two truths: after Cancel the line before the last must be the error, and in the
        // other cases it must be something else, as the later channel has logged since. For {true,
        // true, Cancel} the channel stays enabled, so enabledLine is expected there.
        EXPECT_EQ(lines.end()[-2] == errorLine, !c.scanningAfter);
        EXPECT_NE(std::find(lines.begin(), lines.end(), errorLine), lines.end());
        // A refused connection must leave no share behind on drive Y.
        EXPECT_EQ(files.netDrives().table.share('Y'), nullptr);
        // The next case starts the engine again, and only Cancel has stopped it by now.
        engine.stop();
    }
}

TEST_F(ErrorPolicyTest, DetailsShowTheNetworkErrorBeforeThePolicyBox)
{
    addChannel("bad", true, shareChannel(""));
    options.values[Option::DetailMessErr] = true;
    options.values[Option::YesStopIfError] = true;
    // Yes lets the scan go on, so the policy box is the last one shown.
    prompter.confirmAnswers = {Answer::Yes};
    startAndElapseOneSecond();
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].kind, Kind::Error);
    EXPECT_EQ(prompter.shown[1].kind, Kind::Confirm);
    EXPECT_EQ(prompter.beeps, 1);
}

TEST_F(ErrorPolicyTest, AReachableShareIsSweptThroughItsDriveAndDroppedAfterwards)
{
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the scan starts.
    std::ofstream(server->shareFolder() / "remote.txt", std::ios::binary) << "remote";
    folder.makeFolder("out");
    addChannel("good", true, shareChannel(SambaServer::password));
    startAndElapseOneSecond();
    EXPECT_EQ(folder.read("out/remote.txt"), "remote");
    EXPECT_EQ(files.netDrives().table.share('Y'), nullptr);
    EXPECT_TRUE(prompter.shown.empty());
    std::filesystem::remove(server->shareFolder() / "remote.txt");
}

} // namespace
} // namespace zolvarin::test

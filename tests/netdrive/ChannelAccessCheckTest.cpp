/*
 * Runs CheckChannelAccess against a Samba server and checks both what it shows and which drives
 * stay connected. The check box, the event pump and the prompter are replaced by versions that
 * append to one Journal, so a test can compare the exact order of all steps. The From folder is
 * tested on drive Y and the To folder on drive Z, and the table shows afterwards which of them
 * holds a share.
 */
#include "netdrive/ChannelAccessCheck.h"
#include "SambaFixture.h"
#include "model/ChannelDef.h"
#include "platform/Encoding.h"

namespace zolvarin::test {
namespace {

using Kind = ScriptedPrompter::Shown::Kind;

// Turns the UTF-8 literals of this source into code page 1251, the form in which the steps are
// recorded.
std::string model(const char *utf8)
{
    return *utf8ToCp1251(utf8);
}

// Writes every step into one journal, shared with the prompter's boxes and
// the event dispatches, so the order of them all can be checked.
struct Journal
{
    std::vector<std::string> steps;
};

class RecordingBox : public AccessCheckBox
{
public:
    explicit RecordingBox(Journal &journal) : m_journal(journal) {}
    void showCheck(const std::string &channelText, const std::string &checkText) override
    {
        m_journal.steps.push_back("show " + channelText + " / " + checkText);
    }
    void startAnimation() override { m_journal.steps.push_back("start"); }
    void stopAnimation() override { m_journal.steps.push_back("stop"); }
    void hideBox() override { m_journal.steps.push_back("hide"); }

private:
    Journal &m_journal;
};

class JournalPump : public EventPump
{
public:
    explicit JournalPump(Journal &journal) : m_journal(journal) {}
    void processEvents() override { m_journal.steps.push_back("events"); }

private:
    Journal &m_journal;
};

class JournalPrompter : public ScriptedPrompter
{
public:
    explicit JournalPrompter(Journal &journal) : m_journal(journal) {}
    void information(const std::string &text) override
    {
        // The base class is still called, so shown and beeps keep working beside the journal.
        ScriptedPrompter::information(text);
        m_journal.steps.push_back("info " + text);
    }
    void error(const std::string &text) override
    {
        ScriptedPrompter::error(text);
        m_journal.steps.push_back("error " + text);
    }

private:
    Journal &m_journal;
};

class ChannelAccessCheckTest : public SambaFixture
{
protected:
    void check(const std::string &definition) { CheckChannelAccess(tools, "Channel 1", definition); }

    std::string definition(const std::string &from, const std::string &fromPsw, const std::string &to,
                           const std::string &toPsw)
    {
        return ComposeChannelDef({0, "*.*", false, from, fromPsw, to, toPsw});
    }

    // Declared before the recorders, which keep references to it, and tools comes after the
    // objects it is built from. Members are initialised in this order.
    Journal journal;
    RecordingBox box{journal};
    JournalPump pump{journal};
    JournalPrompter boxes{journal};
    AccessCheckTools tools{drives, boxes, box, pump};
    const std::string fromText = model("show \"Channel 1\" / Проверка доступа к каталогу \"Откуда\"");
    const std::string toText = model("show \"Channel 1\" / Проверка доступа к каталогу \"Куда\"");
};

TEST_F(ChannelAccessCheckTest, ShareFromAndLocalToChecksYAloneAndKeepsItConnected)
{
    check(definition(server->uncPath(), SambaServer::password, "/tmp", ""));
    // One round is show, start, events, stop and the result. The closing stop and hide come once
    // at the end, whatever the number of rounds. /tmp is local and gets no round of its own.
    const std::vector<std::string> expected = {fromText,  "start", "events", "stop",
                                               "info Ok", "stop",  "hide"};
    EXPECT_EQ(journal.steps, expected);
    EXPECT_NE(table.share('Y'), nullptr);
    EXPECT_EQ(table.share('Z'), nullptr);
}

TEST_F(ChannelAccessCheckTest, TwoSharesAreCheckedFromThenTo)
{
    // The second path names the same share with a trailing backslash, which must be accepted as
    // well.
    check(definition(server->uncPath(), SambaServer::password, server->uncPath() + "\\",
                     SambaServer::password));
    const std::vector<std::string> expected = {fromText,  "start",   "events", "stop",
                                               "info Ok", toText,    "start",  "events",
                                               "stop",    "info Ok", "stop",   "hide"};
    EXPECT_EQ(journal.steps, expected);
    EXPECT_NE(table.share('Y'), nullptr);
    EXPECT_NE(table.share('Z'), nullptr);
}

TEST_F(ChannelAccessCheckTest, AFailedSideShowsTheErrorBoxAndTheOtherSideIsStillChecked)
{
    check(definition(server->uncPath(), "wrong", server->uncPath(), SambaServer::password));
    // The order differs by outcome: an error box appears while the animation still runs, whereas
    // "Ok" comes after the stop.
    const std::vector<std::string> expected = {
        fromText, "start",   "events", model("error СЕТЕВАЯ ОШИБКА : НЕ КОРРЕКТНЫЙ ПАРОЛЬ"),
        "stop",   toText,    "start",  "events",
        "stop",   "info Ok", "stop",   "hide"};
    EXPECT_EQ(journal.steps, expected);
    EXPECT_EQ(boxes.beeps, 1);
    // The failed side leaves no connection on Y, and that does not keep Z from being connected.
    EXPECT_EQ(table.share('Y'), nullptr);
    EXPECT_NE(table.share('Z'), nullptr);
}

TEST_F(ChannelAccessCheckTest, SharePathsAreTrimmedBeforeTheTest)
{
    // Spaces before the two backslashes still make a share; a single backslash is local.
    check("FromAddr=   " + server->uncPath() + "   ; FromPsw= " + SambaServer::password
          + " ; ToAddr= \\tmp ; ToPsw=;");
    // The password also has a space on each side in the definition and the connection still
    // succeeds. Only the From side gets a round.
    const std::vector<std::string> expected = {fromText,  "start", "events", "stop",
                                               "info Ok", "stop",  "hide"};
    EXPECT_EQ(journal.steps, expected);
    EXPECT_NE(table.share('Y'), nullptr);
}

TEST_F(ChannelAccessCheckTest, LocalFoldersAndUnusableDefinitionsShowNothing)
{
    // Two cases have a share as From and still start no check: one lacks the ToPsw key and the
    // other has an empty ToAddr. An empty password alone is no obstacle, as the first test shows.
    const std::string cases[] = {
        definition("/tmp/in", "", "/tmp/out", ""),
        DefaultChannelDef(),
        "FromAddr=" + server->uncPath() + "; FromPsw=x; ToAddr=/tmp;", // no ToPsw
        "FromAddr=" + server->uncPath() + "; FromPsw=x; ToAddr=; ToPsw=;",
        "",
    };
    for (const std::string &c : cases) {
        // The journal is shared by all cases of this test, so steps of an earlier one must not
        // count for the next.
        journal.steps.clear();
        check(c);
        // The closing stop and hide are allowed even when nothing was shown; any other step means
        // that a check was started.
        for (const std::string &step : journal.steps)
            EXPECT_TRUE(step == "stop" || step == "hide") << c << ": " << step;
        EXPECT_TRUE(boxes.shown.empty()) << c;
        EXPECT_EQ(table.share('Y'), nullptr) << c;
    }
}

} // namespace
} // namespace zolvarin::test

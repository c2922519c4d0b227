/*
 * Runs folder copies and a share access check through the real main window and compares its lists,
 * counts and labels with the files involved. copyFolder passes the window's own controls to
 * CopyFolder, so the tests see what a user would see during a transfer. The files lie in temporary
 * folders, and the share comes from a Samba server started by the test. SetUp opens the window
 * before the test body runs, so a test that needs stored channels has to open it a second time.
 */
#include "MainWindowFixture.h"

#include "support/SambaServer.h"
#include "support/TempFolder.h"
#include "transfer/FolderSweeps.h"
#include "ui/FolderGroup.h"
#include "ui/SortedFileList.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <filesystem>

namespace zolvarin::test {
namespace {

using Kind = ScriptedPrompter::Shown::Kind;

// The names a file list shows, top to bottom.
std::vector<QString> shownNames(SortedFileList &list)
{
    list.fileModel().names(); // names added since the last merge take their places
    std::vector<QString> names;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        names.push_back(list.model()->index(row, 0).data().toString());
    return names;
}

class MainWindowTransferTest : public MainWindowFixture
{
protected:
    void SetUp() override { openWindow(); }

    void copyFolder(const std::string &from, const std::string &to)
    {
        FolderGroup &fromSide = window->fromSide();
        // The two sides supply separate lists and count fields, and CopyFolder takes them in
        // pairs, source before target; swapping a pair would show one side's figures on the other.
        FolderGroup &toSide = window->toSide();
        CopyFolder(window->transferContext(), true, from, to, "*.*", *fromSide.fileList(),
                   *toSide.fileList(), fromSide.countFilesField(), toSide.countFilesField(),
                   fromSide.countBytesField(), toSide.countBytesField());
    }
};

TEST_F(MainWindowTransferTest, CopyFolderShowsItsWorkInTheWindow)
{
    TempFolder files;
    files.write("in/b.txt", "bb");
    files.write("in/A.txt", "a");
    files.write("in/\xD0\xAF\xD0\xB1\xD0\xBB\xD0\xBE\xD0\xBA\xD0\xBE.txt", "1234"); // Яблоко.txt
    files.write("in/\xD0\xB0\xD1\x80\xD0\xB1\xD1\x83\xD0\xB7.txt", "12345");        // арбуз.txt
    files.makeFolder("out");
    // Taking away the owner's write bit gives the copy a read-only source; the other bits stay as
    // they are.
    const std::filesystem::path readOnly = files.path("in/b.txt");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // Has to be ticked before the copy starts, as the copy is what consults it.
    control<QCheckBox>("CheckBox10")->setChecked(true);

    copyFolder(files.path("in"), files.path("out"));

    // The order ignores case: by plain character codes the capital Я (U+042F) would come before
    // the small а (U+0430), yet арбуз is expected first. Latin names precede Cyrillic ones.
    const std::vector<QString> expected = {QStringLiteral("A.txt"), QStringLiteral("b.txt"),
                                           QStringLiteral(u"арбуз.txt"), QStringLiteral(u"Яблоко.txt")};
    EXPECT_EQ(shownNames(*control<SortedFileList>("ListFrom")), expected);
    EXPECT_EQ(shownNames(*control<SortedFileList>("ListTo")), expected);
    for (const char *count : {"EditCountFileFrom", "EditCountFileTo"})
        EXPECT_EQ(control<QLineEdit>(count)->text(), QStringLiteral("4")) << count;
    // The four files hold 2 + 1 + 4 + 5 = 12 bytes, which the fields show as 0.012. Both sides
    // must agree, since everything was copied.
    for (const char *size : {"EditCountByteFrom", "EditCountByteTo"})
        EXPECT_EQ(control<QLineEdit>(size)->text(), QStringLiteral("0.012")) << size;
    EXPECT_TRUE(control<QLabel>("LabelInfoProcess")->text().startsWith(QStringLiteral("Copy: 100% \"")));
    EXPECT_EQ(control<QLabel>("LabelTime")->text(), QString::fromStdString(clock.text));
    EXPECT_EQ(files.read("out/\xD0\xB0\xD1\x80\xD0\xB1\xD1\x83\xD0\xB7.txt"), "12345");
    // CheckBox10 was read for the sources: the read-only one may be written again.
    EXPECT_NE(std::filesystem::status(readOnly).permissions() & std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
}

TEST_F(MainWindowTransferTest, AnEmptyFolderLeavesTheCountsEmpty)
{
    TempFolder files;
    files.makeFolder("in");
    files.makeFolder("out");
    // A leftover count is planted first, so that an empty field afterwards proves that the copy
    // cleared it.
    control<QLineEdit>("EditCountFileFrom")->setText(QStringLiteral("7"));
    copyFolder(files.path("in"), files.path("out"));
    for (const char *field :
         {"EditCountFileFrom", "EditCountByteFrom", "EditCountFileTo", "EditCountByteTo"})
        EXPECT_TRUE(control<QLineEdit>(field)->text().isEmpty()) << field;
}

// F3 on a channel whose From folder is a share: the access check connects it
// to Y: with the channel's password, says "Ok", and leaves the drive bound,
// so the sweeps reach the share's files under Y:.
TEST_F(MainWindowTransferTest, AccessCheckFromTheChannelListBindsTheShare)
{
    SambaServer server;
    // A fatal failure while the server starts does not by itself end this test, so it is asked for
    // here before the share is used.
    ASSERT_FALSE(HasFatalFailure());
    std::ofstream(server.shareFolder() / "on-share.txt", std::ios::binary) << "remote";

    writeAppFile("ListChan.1", "[~+~]share\r\n[~+~]local\r\n");
    writeAppFile("ListChan.0", "ModeChan=0;Mask=*.*; ReWrite=0; FromAddr=" + server.uncPath()
                                   + "; FromPsw=" + SambaServer::password
                                   + "; ToAddr=/tmp; ToPsw=;\r\n"
                                     "ModeChan=0;Mask=*.*; ReWrite=0; FromAddr=/tmp; FromPsw=; "
                                     "ToAddr=/tmp; ToPsw=;\r\n");
    // SetUp opened its window before the channel files existed. It is dropped and a new one
    // opened, so that the two channels are loaded.
    window.reset();
    openWindow();
    auto *listChan = control<QListWidget>("ListChan");
    listChan->setFocus(Qt::OtherFocusReason);

    // The local channel goes first while no box has been recorded; the single "Ok" expected later
    // can then only belong to the share.
    listChan->setCurrentRow(1);
    QTest::keyClick(listChan, Qt::Key_F3);
    EXPECT_TRUE(prompter.shown.empty()) << "two local folders are not checked";

    listChan->setCurrentRow(0);
    QTest::keyClick(listChan, Qt::Key_F3);
    EXPECT_EQ(shownTexts(Kind::Information), std::vector<std::string>{"Ok"});
    EXPECT_FALSE(control<QWidget>("DlgCheckNetConnect")->isVisible());

    // The file was created in small letters and is looked up in capitals, so the lookup has to
    // ignore case as well as reach the share through Y:.
    const std::optional<FileEntry> remote =
        window->transferContext().fileSystem.stat("Y:\\ON-SHARE.TXT");
    ASSERT_TRUE(remote.has_value());
    // The word written to the share has 6 characters, one byte each.
    EXPECT_EQ(remote->length, 6);
}

} // namespace
} // namespace zolvarin::test

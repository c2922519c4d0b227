/*
 * Runs the main share operations against two kinds of SMB server and with two ways of writing into
 * a share, so each test body runs in four combinations. SetUp starts the server its parameter
 * names and makes the folders IN and OUT on the share and "in" and "out" locally. A typical test
 * binds a share folder to a drive with connect, calls sweep or ViewFolder, and reads the results
 * straight from disk. The transfer context is put together from a fake clock and recording ports,
 * so lists and counts can be checked as plain values.
 */
#include "netdrive/NetDrive.h"
#include "platform/DriveTable.h"
#include "platform/FileSystemRouter.h"
#include "platform/LocalFileSystem.h"
#include "platform/NetErrorCodes.h"
#include "smb/SmbShareConnector.h"
#include "support/FakeClock.h"
#include "support/ImpacketServer.h"
#include "support/RecordingPorts.h"
#include "support/SambaServer.h"
#include "support/TempFolder.h"
#include "transfer/FolderSweeps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

namespace zolvarin::test {
namespace {

namespace fs = std::filesystem;

enum class ServerKind { Samba, Impacket };

using ServerAndCopies = std::tuple<ServerKind, SmbShareConnector::Copies>;

// Samba with Compound gives "SambaCompound". GoogleTest wants these names unique and made of
// letters, digits and underscores.
std::string caseName(const testing::TestParamInfo<ServerAndCopies> &which)
{
    // Picking by type works because the two members of the tuple have different types.
    const bool samba = std::get<ServerKind>(which.param) == ServerKind::Samba;
    const bool library =
        std::get<SmbShareConnector::Copies>(which.param) == SmbShareConnector::Copies::Library;
    return std::string(samba ? "Samba" : "Impacket") + (library ? "Library" : "Compound");
}

// The main share cases against each kind of SMB server, with each way of
// writing into a share: what holds for Samba's answers must hold for
// another correct server's.
class ShareServers : public testing::TestWithParam<ServerAndCopies>
{
protected:
    void SetUp() override
    {
        if (std::get<ServerKind>(GetParam()) == ServerKind::Impacket) {
            // The skip returns from SetUp and the test body is not run, so `server` may stay null
            // here.
            if (!ImpacketServer::isInstalled())
                GTEST_SKIP() << "python3-impacket is not installed (scripts/install-deps.sh)";
            server = std::make_unique<ImpacketServer>();
        } else {
            server = std::make_unique<SambaServer>();
        }
        // A fatal assertion ends just the function it stands in, so one raised while the server
        // started has to be asked for here, before its folders are used.
        ASSERT_FALSE(HasFatalFailure());
        fs::create_directories(server->shareFolder() / "IN");
        fs::create_directories(server->shareFolder() / "OUT");
        local.makeFolder("in");
        local.makeFolder("out");
    }

    // The path goes one folder below the share, such as `share\IN`, so the root of the drive is
    // that folder. The code is returned for the caller to assert.
    int connect(const std::string &folder, const char *letter)
    {
        return ConnectNetDrive(drives, server->uncPath() + "\\" + folder, ShareServer::password, letter);
    }

    // MoveFolder and CopyFolder take the same arguments, which lets the flag choose the function
    // for a single call.
    void sweep(bool move, const std::string &from, const std::string &to, bool overwrite = false)
    {
        (move ? MoveFolder : CopyFolder)(context, overwrite, from, to, "*.*", fromList, toList, fromCount,
                                         toCount, fromSize, toSize);
    }

    // What is in a folder, a file's content told by its length and a hash so
    // that a failure stays readable.
    static std::map<std::string, std::string> contents(const fs::path &folder)
    {
        std::map<std::string, std::string> files;
        for (const auto &item : fs::directory_iterator(folder)) {
            std::ifstream in(item.path(), std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            files[item.path().filename().string()] = summary(content.str());
        }
        return files;
    }
    // "small" becomes "5 bytes, hash ..." with its hash value. std::hash has to give equal results
    // for equal text within one run of the program, and no more is needed, since both sides are
    // computed here.
    static std::string summary(const std::string &content)
    {
        return std::to_string(content.size()) + " bytes, hash "
               + std::to_string(std::hash<std::string>{}(content));
    }

    // A small file and one that takes several read requests.
    const std::map<std::string, std::string> files{{"SMALL.TXT", "small"},
                                                   {"LARGE.BIN", std::string(300000, 'L')}};
    // Gives `files` in the form that contents returns, so a folder can be compared with it
    // directly.
    std::map<std::string, std::string> summaries() const
    {
        std::map<std::string, std::string> all;
        for (const auto &[name, content] : files)
            all[name] = summary(content);
        return all;
    }

    std::unique_ptr<ShareServer> server;
    TempFolder local;
    // Shared by the connector and the local file system, so files on either side are judged by the
    // same looks. Members are built in the order of their declaration, so this one has to stand
    // above both.
    std::shared_ptr<SettleLooks> settleLooks = std::make_shared<SettleLooks>(std::chrono::milliseconds(0));
    SmbShareConnector connector{SmbShareConnector::DefaultTimeout, &SmbSession::open, settleLooks,
                                std::get<SmbShareConnector::Copies>(GetParam())};
    DriveTable table;
    NetDrives drives{table, connector};
    LocalFileSystem localFiles{settleLooks};
    FileSystemRouter router{table, localFiles};
    FakeClock clock;
    RecordingStatusLine status;
    CountingEventPump pump;
    FixedOptions options;
    LeftoverTemporaries leftovers;
    PassedOverFiles passedOver;
    // Put together from the members above it, which therefore have to be declared first.
    TransferContext context{router, clock, status, pump, options, leftovers, passedOver};
    RecordingFileList fromList, toList;
    RecordingTextField fromCount, toCount, fromSize, toSize;
};

TEST_P(ShareServers, FilesTravelBothWaysWholeByCopyAndByMove)
{
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        // Both modes run against the same server, so the folders at both ends are emptied and
        // filled again for each round.
        fs::remove_all(server->shareFolder() / "IN");
        fs::remove_all(server->shareFolder() / "OUT");
        fs::create_directories(server->shareFolder() / "IN");
        fs::create_directories(server->shareFolder() / "OUT");
        fs::remove_all(local.path("in"));
        fs::remove_all(local.path("out"));
        local.makeFolder("in");
        local.makeFolder("out");
        for (const auto &[name, content] : files) {
            local.write("in/" + name, content);
            std::ofstream(server->shareFolder() / "IN" / name, std::ios::binary) << content;
        }
        // In the second round Y and Z are still bound from the first, and connecting again has to
        // replace those bindings.
        ASSERT_EQ(connect("IN", "Y"), NetOk);
        ASSERT_EQ(connect("OUT", "Z"), NetOk);

        // The two sweeps use separate pairs of folders, "in" to OUT and IN to "out", so the files
        // of one cannot pass for those of the other.
        sweep(move, local.path("in"), "Z:");
        sweep(move, "Y:", local.path("out"));

        EXPECT_EQ(contents(server->shareFolder() / "OUT"), summaries()) << "local to share";
        EXPECT_EQ(contents(local.path("out")), summaries()) << "share to local";
        // A move must leave both From folders empty; a copy must leave them as they were.
        const std::map<std::string, std::string> left =
            move ? std::map<std::string, std::string>{} : summaries();
        EXPECT_EQ(contents(local.path("in")), left);
        EXPECT_EQ(contents(server->shareFolder() / "IN"), left);
        EXPECT_TRUE(passedOver.take().empty());
    }
}

TEST_P(ShareServers, AViewListsTheShareFolder)
{
    for (const auto &[name, content] : files)
        std::ofstream(server->shareFolder() / "IN" / name, std::ios::binary) << content;
    ASSERT_EQ(connect("IN", "Y"), NetOk);

    // A view is given the From list, count and size alone, as it has no target side.
    ViewFolder(context, "Y:", "*.*", fromList, fromCount, fromSize);

    EXPECT_EQ(fromList.names, (std::vector<std::string>{"LARGE.BIN", "SMALL.TXT"}));
    EXPECT_EQ(fromCount.text, "2");
}

TEST_P(ShareServers, AWrongPasswordAndAMissingShareAreToldApart)
{
    // Each call has one thing wrong, first the password and then the share, so the two codes can
    // be told apart.
    EXPECT_EQ(ConnectNetDrive(drives, server->uncPath(), "wrong", "Y"), NetInvalidPassword);
    EXPECT_EQ(ConnectNetDrive(drives, server->uncPath("nosuch"), ShareServer::password, "Y"),
              NetBadNetName);
    // Neither of the failures may leave Y bound.
    EXPECT_EQ(table.share('Y'), nullptr);
}

// A name the share cannot hold is passed over before anything is copied:
// no upload, no error that ends the sweep, the rest of the folder moves.
TEST_P(ShareServers, ANameTheShareRefusesIsPassedOverAndNamedWithoutStoppingTheSweep)
{
    // Linux allows all four names, while Windows naming rules refuse them: a colon, a reserved
    // device name with an extension, a dot at the end, and a question mark.
    const std::vector<std::string> refused{"a:b.bin", "CON.txt", "ends with a dot.", "what?.txt"};
    for (const std::string &name : refused)
        local.write("in/" + name, "stays here");
    local.write("in/ok.txt", "travels");
    ASSERT_EQ(connect("OUT", "Z"), NetOk);

    // A move is the harder case, since a file that is passed over must also not be deleted from
    // its source.
    sweep(true, local.path("in"), "Z:");

    EXPECT_EQ(contents(server->shareFolder() / "OUT"),
              (std::map<std::string, std::string>{{"ok.txt", summary("travels")}}));
    EXPECT_EQ(toList.names, std::vector<std::string>{"ok.txt"});
    for (const std::string &name : refused)
        EXPECT_EQ(local.read("in/" + name), "stays here") << name;
    std::vector<PassedOver> expected;
    for (const std::string &name : refused)
        expected.push_back({name, PassOverReason::NameNotHeld});
    std::vector<PassedOver> noted = passedOver.take();
    // The order in which a folder gives its files is not fixed, so both lists are sorted by name
    // before they are compared.
    std::sort(noted.begin(), noted.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    std::sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    EXPECT_EQ(noted, expected);
}

// Combine pairs each kind of server with each way of writing, 2 times 2 runs for a test. With the
// prefix left empty, the test names start with ShareServers itself.
INSTANTIATE_TEST_SUITE_P(, ShareServers,
                         testing::Combine(testing::Values(ServerKind::Samba, ServerKind::Impacket),
                                          testing::Values(SmbShareConnector::Copies::Library,
                                                          SmbShareConnector::Copies::Compound)),
                         caseName);

} // namespace
} // namespace zolvarin::test

/*
 * Checks which logons the workers' own SMB2 connection accepts, and that a copy still arrives
 * where it declines. openWith() makes a single attempt on the folder "share" of a running test
 * server, and a null result stands for a refusal. The first test tries passwords and a share name
 * on differing servers. The second goes on through SmbShareConnector and reads the copy back from
 * the server's own folder, past the SMB client.
 */
#include "smb/Smb2Connection.h"
#include "SambaFixture.h"
#include "platform/NetErrorCodes.h"
#include "support/ImpacketServer.h"
#include "transfer/TemporaryTarget.h"

#include <fstream>
#include <sstream>

namespace zolvarin::test {
namespace {

// The copy workers' own connection: it logs on where libsmbclient would,
// and leaves to the library what it does not speak.
class Smb2ConnectionTest : public testing::Test
{
protected:
    static std::unique_ptr<Smb2Connection> openWith(const ShareServer &server,
                                                    const std::string &password)
    {
        return Smb2Connection::open({server.address(), "share"},
                                    {loginUserName(), "WORKGROUP", password},
                                    SmbShareConnector::DefaultTimeout);
    }
};

// Samba's answers, and impacket's, a server unlike it.
TEST_F(Smb2ConnectionTest, LogsOnWithTheUsersPasswordOnly)
{
    std::vector<std::unique_ptr<ShareServer>> servers;
    servers.push_back(std::make_unique<SambaServer>());
    // Optional: where impacket is missing, the test still runs against Samba alone.
    if (ImpacketServer::isInstalled())
        servers.push_back(std::make_unique<ImpacketServer>());
    // A constructor cannot return a failure, so a fatal one recorded while a server started is
    // looked up here, before its address is used.
    ASSERT_FALSE(HasFatalFailure());
    for (const auto &server : servers) {
        SCOPED_TRACE(server->address());
        EXPECT_NE(openWith(*server, ShareServer::password), nullptr);
        EXPECT_EQ(openWith(*server, "wrong"), nullptr);
        EXPECT_EQ(openWith(*server, ""), nullptr);
        // The password is the right one here, so the refusal comes from the share name.
        EXPECT_EQ(Smb2Connection::open({server->address(), "closed"},
                                       {loginUserName(), "WORKGROUP", ShareServer::password},
                                       SmbShareConnector::DefaultTimeout),
                  nullptr);
    }
}

// Signing and encryption are libsmbclient's: a server that insists gets the
// library, and the copy arrives as before.
TEST_F(Smb2ConnectionTest, AServerThatInsistsOnSigningOrEncryptionGetsTheLibrary)
{
    for (const char *settings :
         {"  server signing = mandatory\n", "  server smb encrypt = required\n"}) {
        SCOPED_TRACE(settings);
        SambaServer server(settings);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(openWith(server, SambaServer::password), nullptr);

        // Compound asks for the direct connection, which was just refused; with Library the
        // change-over would go untested.
        SmbShareConnector connector(SmbShareConnector::DefaultTimeout, &SmbSession::open,
                                    std::make_shared<SettleLooks>(),
                                    SmbShareConnector::Copies::Compound);
        ShareConnection connection = connector.connect(server.uncPath(), SambaServer::password);
        ASSERT_EQ(connection.code, NetOk);
        {
            // The inner scope ends the target's life before the folder is read. The content goes
            // in first, then close() and rename() must both succeed for it to appear as COPY.TXT.
            TemporaryTarget copy(*connection.share, "\\COPY.TXT", ExistingTarget::Replace, 0644);
            ASSERT_EQ(copy.file().write("content", 7), 7);
            ASSERT_TRUE(copy.close());
            ASSERT_TRUE(copy.rename());
        }
        std::ostringstream content;
        content << std::ifstream(server.shareFolder() / "COPY.TXT").rdbuf();
        EXPECT_EQ(content.str(), "content");
    }
}

} // namespace
} // namespace zolvarin::test

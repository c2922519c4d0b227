#pragma once

#include "netdrive/NetDrive.h"
#include "platform/DriveTable.h"
#include "smb/SmbShareConnector.h"
#include "support/SambaServer.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace zolvarin::test {

// A fresh Samba server for each test, with the drive table and the prompter
// the network routines work on.
class SambaFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<SambaServer>();
        ASSERT_FALSE(HasFatalFailure());
    }

    // A file put straight into the share's folder on the server side.
    void putOnServer(const std::string &name, const std::string &content)
    {
        std::ofstream(server->shareFolder() / name, std::ios::binary) << content;
    }

    std::unique_ptr<SambaServer> server;
    // Files are taken at the first look unless a test is about writers on the
    // server itself and sets a settle time.
    std::shared_ptr<SettleLooks> settleLooks = std::make_shared<SettleLooks>(std::chrono::milliseconds(0));
    SmbShareConnector connector{SmbShareConnector::DefaultTimeout, &SmbSession::open, settleLooks};
    DriveTable table;
    NetDrives drives{table, connector};
    ScriptedPrompter prompter;
};

} // namespace zolvarin::test

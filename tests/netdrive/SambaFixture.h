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
// the network routines work on. `copies`: how copies speak to the shares.
class SambaFixture : public testing::Test
{
protected:
    explicit SambaFixture(SmbShareConnector::Copies copies = SmbShareConnector::Copies::Library)
        : connector(SmbShareConnector::DefaultTimeout, &SmbSession::open, settleLooks, copies)
    {
    }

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
    SmbShareConnector connector;
    DriveTable table;
    NetDrives drives{table, connector};
    ScriptedPrompter prompter;
};

// The share suites run once with each way of writing into a share.
inline std::string copiesName(const testing::TestParamInfo<SmbShareConnector::Copies> &copies)
{
    return copies.param == SmbShareConnector::Copies::Library ? "Library" : "Compound";
}
inline const auto everyWayOfCopying =
    testing::Values(SmbShareConnector::Copies::Library, SmbShareConnector::Copies::Compound);

} // namespace zolvarin::test

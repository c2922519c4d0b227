/*
 * Sets up a sweep between a temporary local folder and the IN and OUT folders of a test server's
 * share, with recorders in place of the user interface. A test connects a drive letter, calls copy
 * and compares what lies on both disks and in the recorders. The pump is the way into a running
 * copy: it can stop the server or run code at a dispatch. Options, leftovers and passedOver last
 * from one copy call to the next within a test.
 */
#pragma once

#include "SambaFixture.h"
#include "platform/FileSystemRouter.h"
#include "platform/LocalFileSystem.h"
#include "support/FakeClock.h"
#include "support/RecordingPorts.h"
#include "transfer/FolderSweeps.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace zolvarin::test {

namespace fs = std::filesystem;

// Kills the server at the given event dispatch, in the middle of a copy.
class KillingPump : public EventPump
{
public:
    void processEvents() override
    {
        // Counts before comparing, so killAt = 20 strikes at the 20th dispatch and the default of
        // -1 matches none.
        if (++dispatches == killAt && server)
            server->kill();
        if (onDispatch)
            onDispatch();
    }
    std::function<void()> onDispatch;
    SambaServer *server = nullptr;
    int killAt = -1;
    int dispatches = 0;
};

class ShareSweepFixture : public SambaFixture
{
protected:
    explicit ShareSweepFixture(SmbShareConnector::Copies copies = SmbShareConnector::Copies::Library)
        : SambaFixture(copies)
    {
    }

    void SetUp() override
    {
        SambaFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before server is used.
        ASSERT_FALSE(HasFatalFailure());
        char pattern[] = "/tmp/zolvarin-local-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        localFolder = pattern;
        fs::create_directories(server->shareFolder() / "IN");
        fs::create_directories(server->shareFolder() / "OUT");
    }

    void TearDown() override { fs::remove_all(localFolder); }

    void copy(bool move, const std::string &from, const std::string &to, const std::string &mask)
    {
        // The fixed true allows overwriting; a test that needs it off calls MoveFolder itself.
        auto sweep = move ? &MoveFolder : &CopyFolder;
        sweep(context, true, from, to, mask, fromList, toList, fromCount, toCount, fromSize, toSize);
    }

    static std::map<std::string, std::string> contents(const fs::path &folder)
    {
        std::map<std::string, std::string> files;
        for (const auto &item : fs::directory_iterator(folder)) {
            // Subfolders are left out, but a partial or temporary file would show in the result.
            if (!item.is_regular_file())
                continue;
            std::ifstream in(item.path(), std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            files[item.path().filename().string()] = content.str();
        }
        return files;
    }

    std::uint32_t attributesOnShare(const std::string &name)
    {
        FileEntry entry;
        for (auto files = table.share('Y')->enumerate("\\"); files->next(entry);)
            if (entry.name == name)
                return entry.attributes;
        ADD_FAILURE() << name << " not on the share";
        return 0;
    }

    fs::path localFolder;
    LocalFileSystem local;
    FileSystemRouter router{table, local};
    FakeClock clock;
    RecordingStatusLine status;
    KillingPump pump;
    FixedOptions options;
    LeftoverTemporaries leftovers;
    PassedOverFiles passedOver;
    // Declared after the members it is built from, because members are initialised in order of
    // declaration.
    TransferContext context{router, clock, status, pump, options, leftovers, passedOver};
    RecordingFileList fromList, toList;
    RecordingTextField fromCount, toCount, fromSize, toSize;
};

} // namespace zolvarin::test

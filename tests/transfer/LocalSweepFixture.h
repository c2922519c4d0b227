/*
 * Gives tests an in/ and an out/ folder on disk and short calls that copy, move or view them
 * through the local back end. What a sweep reports lands in recording lists and text fields, which
 * tests read afterwards. These are shared by all calls within one test.
 */
#pragma once

#include "TransferFixture.h"

#include "platform/LocalFileSystem.h"
#include "support/TempFolder.h"
#include "transfer/FolderSweeps.h"

#include <gtest/gtest.h>

namespace zolvarin::test {

// Sweeps over real files in a temporary folder with the local back end.
class LocalSweepFixture : public testing::Test
{
protected:
    LocalSweepFixture()
    {
        tree.makeFolder("in");
        tree.makeFolder("out");
    }

    void copy(bool overwrite, const std::string &mask = "*.*")
    {
        CopyFolder(ports.context, overwrite, from, to, mask, fromList, toList, fromCount, toCount,
                   fromSize, toSize);
    }
    void move(bool overwrite, const std::string &mask = "*.*")
    {
        MoveFolder(ports.context, overwrite, from, to, mask, fromList, toList, fromCount, toCount,
                   fromSize, toSize);
    }
    void view(const std::string &folder, const std::string &mask = "*.*")
    {
        // Fills only the From list and fields; those of the To side keep what an earlier sweep
        // left there.
        ViewFolder(ports.context, folder, mask, fromList, fromCount, fromSize);
    }

    void expectFields(const std::string &fromFiles, const std::string &fromKb,
                      const std::string &toFiles, const std::string &toKb)
    {
        EXPECT_EQ(fromCount.text, fromFiles);
        EXPECT_EQ(fromSize.text, fromKb);
        EXPECT_EQ(toCount.text, toFiles);
        EXPECT_EQ(toSize.text, toKb);
    }

    TempFolder tree;
    // Order of declaration matters: these paths are built from the folder above, and the ports
    // below from the file system.
    std::string from = tree.path("in");
    std::string to = tree.path("out");
    LocalFileSystem files;
    TransferPorts ports{files};
    RecordingFileList fromList, toList;
    RecordingTextField fromCount, toCount, fromSize, toSize;
};

} // namespace zolvarin::test

#pragma once

#include "FakeFileSystem.h"
#include "TransferFixture.h"

#include "transfer/FolderSweeps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace zolvarin::test {

// A sweep from /in to /out on the in-memory back end, whose journal shows
// what was changed and which can say that a file is open for writing.
class FakeSweepFixture : public testing::Test
{
protected:
    FakeSweepFixture()
    {
        files.addFolder("/in/");
        files.addFolder("/out/");
    }

    void sweep(bool moveMode, bool overwrite)
    {
        (moveMode ? MoveFolder : CopyFolder)(ports.context, overwrite, "/in", "/out", "*.*", fromList,
                                             toList, fromCount, toCount, fromSize, toSize);
    }

    // Where `step` stands in the journal, -1 when it is not there.
    std::ptrdiff_t journalPosition(const std::string &step) const
    {
        const auto found = std::find(files.journal.begin(), files.journal.end(), step);
        return found == files.journal.end() ? -1 : found - files.journal.begin();
    }

    FakeFileSystem files;
    TransferPorts ports{files};
    RecordingFileList fromList, toList;
    RecordingTextField fromCount, toCount, fromSize, toSize;
};

} // namespace zolvarin::test

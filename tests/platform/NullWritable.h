#pragma once

#include "platform/FileSystem.h"

#include <string>

namespace zolvarin::test {

// A written file that keeps nothing: every write is taken whole.
class NullWritable : public WritableFile
{
public:
    std::int64_t write(const char *, std::size_t size) override { return std::int64_t(size); }
    void keepTraits(const FileTraits &) override {}
    bool close() override { return true; }
    bool isStillAt(const std::string &) override { return true; }
};

} // namespace zolvarin::test

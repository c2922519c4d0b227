#pragma once

#include "platform/FileSystem.h"
#include "transfer/TransferContext.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zolvarin {

// The most a copy reads at once.
constexpr std::size_t kBlockSize = 16384;

// "Copy: N% "name"", rebuilt only when the percentage changes: most blocks
// of a large file leave it as it is.
class ProgressText
{
public:
    explicit ProgressText(std::string_view name) : m_name(name) {}

    // The file's name as shown.
    const std::string &name() const { return m_name; }

    const std::string &at(int percent);

private:
    std::string m_name;
    int m_percent = -1;
    std::string m_text;
};

// What a block loop hands each block to: the bytes it took, -1 on an error.
// The loop's last block is empty.
using BlockSink = std::function<std::int64_t(const char *data, std::size_t size)>;

enum class Blocks {
    Passed,        // every block taken whole, the source as it was when opened
    Failed,        // a read failed or a block was not taken
    SourceChanged, // read to its end, but it changed meanwhile: not read whole
};

// Reads the source to its end block by block, showing the progress and
// dispatching the window's events around every block, and hands each block
// to `take`.
Blocks passBlocks(const TransferContext &context, ReadableFile &source, ProgressText &progress,
                  const BlockSink &take);
// As passBlocks with `target`'s write for `take`; blocks the system can move
// between the two files go without passing through this process.
Blocks copyBlocks(const TransferContext &context, ReadableFile &source, ProgressText &progress,
                  WritableFile &target);

} // namespace zolvarin

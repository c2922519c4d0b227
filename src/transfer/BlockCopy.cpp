#include "transfer/BlockCopy.h"

#include <memory>
#include <optional>

namespace zolvarin {
namespace {

// Halves go upward: 12.5 shows as 13. A length of zero or one that could not
// be read has no percentage; such a copy ends at its first empty read, so it
// shows as done.
int roundedPercent(std::int64_t done, std::int64_t length)
{
    if (length <= 0)
        return 100;
    return int((done * 200 + length) / (2 * length));
}

// The loop around every block: `take` takes the next block from the source
// (bytes taken, 0 at its end, -1 on an error), `handOn` hands on the block
// just taken (bytes handed on, -1 on an error).
template <typename Take, typename HandOn>
Blocks loopBlocks(const TransferContext &context, ReadableFile &source, ProgressText &progress,
                  Take take, HandOn handOn)
{
    const std::int64_t length = source.length();
    std::int64_t done = 0;
    for (;;) {
        context.events.processEvents();
        const std::int64_t got = take();
        if (got < 0)
            return Blocks::Failed;
        context.events.processEvents();
        const std::int64_t put = handOn(got);
        if (put < 0)
            return Blocks::Failed;
        context.events.processEvents();
        done += got;
        context.status.setInfoProcess(progress.at(roundedPercent(done, length)));
        context.status.setTime(context.clock.clockText());
        context.events.processEvents();
        if (put != got)
            return Blocks::Failed;
        if (got == 0)
            return source.unchangedSinceOpen() ? Blocks::Passed : Blocks::SourceChanged;
    }
}

} // namespace

const std::string &ProgressText::at(int percent)
{
    if (percent != m_percent) {
        m_percent = percent;
        m_text = "Copy: " + std::to_string(percent) + "% \"" + m_name + '"';
    }
    return m_text;
}

Blocks passBlocks(const TransferContext &context, ReadableFile &source, ProgressText &progress,
                  const BlockSink &take)
{
    const auto buffer = std::make_unique_for_overwrite<char[]>(kBlockSize);
    return loopBlocks(
        context, source, progress, [&] { return source.read(buffer.get(), kBlockSize); },
        [&](std::int64_t got) { return take(buffer.get(), std::size_t(got)); });
}

Blocks copyBlocks(const TransferContext &context, ReadableFile &source, ProgressText &progress,
                  WritableFile &target)
{
    // Blocks the system moves need no buffer here: it is made at the first
    // block the system does not move.
    std::unique_ptr<char[]> buffer;
    bool moved = false;
    const auto take = [&] {
        const std::optional<std::int64_t> inSystem = source.readInto(target, kBlockSize);
        moved = inSystem.has_value();
        if (moved)
            return *inSystem;
        if (!buffer)
            buffer = std::make_unique_for_overwrite<char[]>(kBlockSize);
        return source.read(buffer.get(), kBlockSize);
    };
    const auto handOn = [&](std::int64_t got) {
        return moved || got == 0 ? got : target.write(buffer.get(), std::size_t(got));
    };
    return loopBlocks(context, source, progress, take, handOn);
}

} // namespace zolvarin

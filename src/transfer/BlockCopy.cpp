#include "transfer/BlockCopy.h"

#include <memory>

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
    const std::int64_t length = source.length();
    std::int64_t done = 0;
    for (;;) {
        context.events.processEvents();
        const std::int64_t got = source.read(buffer.get(), kBlockSize);
        if (got < 0)
            return Blocks::Failed;
        context.events.processEvents();
        const std::int64_t put = take(buffer.get(), std::size_t(got));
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

} // namespace zolvarin

#include "transfer/FileCopy.h"

#include "transfer/FolderPath.h"
#include "transfer/TemporaryTarget.h"

#include <memory>

namespace zolvarin {
namespace {

constexpr std::size_t kBlockSize = 16384;

// Halves go upward: 12.5 shows as 13. A length of zero or one that could not
// be read has no percentage; such a copy ends at its first empty read, so it
// shows as done.
int roundedPercent(std::int64_t done, std::int64_t length)
{
    if (length <= 0)
        return 100;
    return int((done * 200 + length) / (2 * length));
}

// "Copy: N% "name"", rebuilt only when the percentage changes: most blocks
// of a large file leave it as it is.
class ProgressText
{
public:
    explicit ProgressText(std::string_view name) : m_name(name) {}

    const std::string &at(int percent)
    {
        if (percent != m_percent) {
            m_percent = percent;
            m_text = "Copy: " + std::to_string(percent) + "% \"" + m_name + '"';
        }
        return m_text;
    }

private:
    std::string m_name;
    int m_percent = -1;
    std::string m_text;
};

} // namespace

std::unique_ptr<TemporaryTarget> copyToTemporary(const TransferContext &context,
                                                 const std::string &sourcePath,
                                                 const std::string &targetPath)
{
    ProgressText progress(fileNamePart(sourcePath));
    context.status.setInfoProcess(progress.at(0));
    context.events.processEvents();

    const auto buffer = std::make_unique_for_overwrite<char[]>(kBlockSize);
    int error = 0;
    const std::unique_ptr<ReadableFile> source = context.fileSystem.openRead(sourcePath, error);
    if (!source)
        return nullptr;
    const std::int64_t length = source->length();
    const FileTraits traits = source->traits();
    auto target = std::make_unique<TemporaryTarget>(context.fileSystem, targetPath,
                                                    traits.permissions.value_or(kDefaultPermissions));

    std::int64_t done = 0;
    for (;;) {
        context.events.processEvents();
        const std::int64_t got = source->read(buffer.get(), kBlockSize);
        if (got < 0)
            return nullptr;
        context.events.processEvents();
        const std::int64_t put = got > 0 ? target->write(buffer.get(), std::size_t(got)) : 0;
        if (put < 0)
            return nullptr;
        context.events.processEvents();
        done += got;
        context.status.setInfoProcess(progress.at(roundedPercent(done, length)));
        context.status.setTime(context.clock.clockText());
        context.events.processEvents();
        if (put != got)
            return nullptr;
        if (got == 0) {
            target->keepTraits(traits);
            return target->close() ? std::move(target) : nullptr;
        }
    }
}

bool CopyFileWithProgress(const TransferContext &context, const std::string &sourcePath,
                          const std::string &targetPath)
{
    const std::unique_ptr<TemporaryTarget> copy = copyToTemporary(context, sourcePath, targetPath);
    FileSystem &files = context.fileSystem;
    return copy && files.flushContents(copy->folder()) && copy->rename()
           && files.flushFolder(copy->folder());
}

std::int64_t GetFileLength(FileSystem &fileSystem, const std::string &path)
{
    int error = 0;
    const std::unique_ptr<ReadableFile> file = fileSystem.openRead(path, error);
    return file ? file->length() : -1;
}

} // namespace zolvarin

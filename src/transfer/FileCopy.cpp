/*
 * Makes copies of single files and compares a target with its source, both through the block loop
 * of BlockCopy. A copy opens the source, keeps its stamp, fills a TemporaryTarget and closes it;
 * the real target name changes only when rename() is called on the result. CopyFileWithProgress
 * calls it itself between two flushes, while the folder sweep gathers closed copies in a group
 * that shares its flushes. Ordinary failures come back as null or false.
 */
#include "transfer/FileCopy.h"

#include "platform/Encoding.h"
#include "transfer/BlockCopy.h"
#include "transfer/FolderPath.h"
#include "transfer/TemporaryTarget.h"

#include <cstring>
#include <memory>

namespace zolvarin {
namespace {

// The source as a copy takes it, with the progress at 0 per cent shown
// first; null when it cannot be opened or another program still writes it.
std::unique_ptr<ReadableFile> openSourceShowingProgress(const TransferContext &context,
                                                        const std::string &sourcePath,
                                                        ProgressText &progress, FileStamp &sourceStamp)
{
    context.status.setInfoProcess(progress.at(0));
    context.events.processEvents();
    int error = 0;
    std::unique_ptr<ReadableFile> source = context.fileSystem.openSource(sourcePath, error);
    // Taken from the opened file, not looked up by path, so it describes the very content being
    // read; a later deletion of a moved source is checked against it. It stays untouched when the
    // open fails.
    if (source)
        sourceStamp = source->stampAtOpen();
    return source;
}

// Up to `size` bytes, fewer only at the end of the file; -1 on an error.
std::int64_t readWhole(ReadableFile &file, char *buffer, std::size_t size)
{
    std::size_t done = 0;
    // A read may give less than asked without being at the end, so only 0 ends the loop early:
    // 16384 bytes may arrive as 10000 and then 6384.
    while (done < size) {
        const std::int64_t got = file.read(buffer + done, size - done);
        if (got <= 0)
            return got < 0 ? -1 : std::int64_t(done);
        done += std::size_t(got);
    }
    return std::int64_t(done);
}

} // namespace

std::unique_ptr<TemporaryTarget> copyToTemporary(const TransferContext &context,
                                                 const std::string &sourcePath,
                                                 const std::string &targetPath, ExistingTarget existing,
                                                 FileStamp &sourceStamp)
{
    ProgressText progress(shownName(fileNamePart(sourcePath)));
    const std::unique_ptr<ReadableFile> source =
        openSourceShowingProgress(context, sourcePath, progress, sourceStamp);
    return source ? copyOpenedToTemporary(context, *source, progress, targetPath, existing) : nullptr;
}

std::unique_ptr<TemporaryTarget> copyOpenedToTemporary(const TransferContext &context,
                                                       ReadableFile &source, ProgressText &progress,
                                                       const std::string &targetPath,
                                                       ExistingTarget existing)
{
    // A name the To side cannot hold fails like a source that cannot be
    // opened, before anything is written.
    if (!context.fileSystem.canHoldPath(targetPath)) {
        context.passedOver.note(progress.name(), PassOverReason::NameNotHeld);
        return nullptr;
    }
    const FileTraits traits = source.traits();
    auto target = std::make_unique<TemporaryTarget>(context.fileSystem, targetPath, existing,
                                                    traits.permissions.value_or(kDefaultPermissions));
    // The length serves only as advance notice here: copyBlocks reads on until an empty block,
    // whatever was set aside.
    target->file().setAsideRoom(source.length());
    const Blocks copied = copyBlocks(context, source, progress, target->file());
    if (copied == Blocks::SourceChanged)
        context.passedOver.note(progress.name(), PassOverReason::SourceChanged);
    if (copied != Blocks::Passed)
        return nullptr;
    // After the last block, so that no write of the copy follows the traits, and before close()
    // ends the use of the file.
    target->file().keepTraits(traits);
    // The move must be spelled out: a conditional expression does not move from a local by itself.
    // A failed close counts as a failed copy.
    return target->close() ? std::move(target) : nullptr;
}

bool targetEqualsSource(const TransferContext &context, const std::string &sourcePath,
                        const std::string &targetPath, FileStamp &sourceStamp)
{
    ProgressText progress(shownName(fileNamePart(sourcePath)));
    const std::unique_ptr<ReadableFile> source =
        openSourceShowingProgress(context, sourcePath, progress, sourceStamp);
    int error = 0;
    const std::unique_ptr<ReadableFile> target =
        source ? context.fileSystem.openRead(targetPath, error) : nullptr;
    // A source that did not open leaves the target null too, so this one test covers both.
    if (!target || target->length() != source->length())
        return false;
    const auto targetBlock = std::make_unique_for_overwrite<char[]>(kBlockSize);
    // Any answer other than the block's size ends the loop as Failed, so reading stops at the
    // first difference. A source of 20000 bytes gives blocks of 16384, 3616 and 0; at the last, an
    // equal target yields 0 and a longer one yields 1, which becomes -1.
    return passBlocks(context, *source, progress, [&](const char *data, std::size_t size) {
               // At the source's end one byte is asked for: a target that
               // goes on beyond it differs.
               const std::int64_t got = readWhole(*target, targetBlock.get(), size > 0 ? size : 1);
               return got == std::int64_t(size) && std::memcmp(data, targetBlock.get(), size) == 0
                          ? got
                          : std::int64_t(-1);
           })
           == Blocks::Passed;
}

bool CopyFileWithProgress(const TransferContext &context, const std::string &sourcePath,
                          const std::string &targetPath)
{
    FileStamp sourceStamp;
    const std::unique_ptr<TemporaryTarget> copy =
        copyToTemporary(context, sourcePath, targetPath, ExistingTarget::Replace, sourceStamp);
    FileSystem &files = context.fileSystem;
    // The content is flushed before the rename, so that a power loss cannot leave the target's
    // name on an incomplete file.
    return copy && files.flushContents(copy->folder()) && copy->rename()
           && files.flushFolder(copy->folder());
}

std::int64_t GetFileLength(FileSystem &fileSystem, const std::string &path)
{
    int error = 0;
    const std::unique_ptr<ReadableFile> file = fileSystem.openRead(path, error);
    // An empty file gives 0, so callers must test for a negative value to detect failure.
    return file ? file->length() : -1;
}

} // namespace zolvarin

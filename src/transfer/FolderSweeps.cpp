#include "transfer/FolderSweeps.h"

#include "platform/FreshNames.h"
#include "transfer/CopyGroup.h"
#include "transfer/FileCopy.h"
#include "transfer/FolderPair.h"
#include "transfer/FolderPath.h"
#include "transfer/MatchingFiles.h"
#include "transfer/SizeText.h"
#include "transfer/TargetNames.h"

namespace zolvarin {
namespace {

class SideTotals
{
public:
    void add(std::int64_t length)
    {
        ++m_count;
        m_bytes += std::uint64_t(length);
    }

    // Empty fields, not zeros, when nothing was found.
    void show(TextField &countBox, TextField &sizeBox) const
    {
        if (m_count == 0)
            return;
        countBox.setText(std::to_string(m_count));
        sizeBox.setText(sizeText(m_bytes));
    }

private:
    std::int64_t m_count = 0;
    std::uint64_t m_bytes = 0;
};

struct Side
{
    FileList &list;
    TextField &countBox;
    TextField &sizeBox;
    SideTotals totals{};

    void record(const FileEntry &entry)
    {
        list.addName(entry.name);
        totals.add(entry.length);
    }
};

enum class Transfer { Copy, Move };

void showClock(const TransferContext &context)
{
    context.status.setTime(context.clock.clockText());
}

void resetAttributesIfAsked(const TransferContext &context, const std::string &path)
{
    // Read for every file: the user may change it while the sweep runs.
    if (context.options.isOn(Option::ResetAttrFiles))
        SetFileAttrs(context.fileSystem, path, AttrArchive);
}

// Lists and counts what became of a group of copies: a copy on both sides,
// a move on the To side only once its source is gone. The window's events
// are dispatched as often as before (once per copy, once per step of a move)
// but after the whole group is listed, so an event handler that cuts the
// sweep short cannot leave a finished file unlisted.
void showFinished(const TransferContext &context, Transfer transfer,
                  const std::vector<CopyGroup::Finished> &finished, Side &from, Side &to, bool dispatch)
{
    int dispatches = 0;
    for (const auto &[entry, outcome] : finished) {
        if (outcome == CopyGroup::Outcome::Failed)
            continue;
        from.record(entry);
        ++dispatches;
        if (transfer == Transfer::Copy || outcome == CopyGroup::Outcome::Moved) {
            to.record(entry);
            dispatches += transfer == Transfer::Move;
        }
    }
    for (int index = 0; dispatch && index < dispatches; ++index)
        context.events.processEvents();
}

// A moved file's source that a crash left aside, its deletion cut off: where
// its copy is in place, the deletion is finished; otherwise it goes back
// under its name, to be moved as any other file, unless a new file holds
// that name.
void finishCutOffDeletion(const TransferContext &context, const std::string &fromFolder,
                          const std::string &toFolder, const std::string &asideName)
{
    const std::string name(nameBeforeAside(asideName));
    if (name.empty())
        return;
    FileSystem &files = context.fileSystem;
    const std::string aside = fromFolder + asideName;
    const std::string target = toFolder + name;
    FileStamp stamp;
    if (files.isPlainFile(target) && targetEqualsSource(context, aside, target, stamp))
        files.deleteSource(aside, stamp);
    else
        files.renameIfFree(aside, fromFolder + name);
}

void transferFolder(const TransferContext &context, Transfer transfer, bool overwrite,
                    std::string fromFolder, std::string toFolder, const std::string &mask, Side from,
                    Side to)
{
    from.list.clear();
    to.list.clear();
    for (TextField *field : {&from.countBox, &to.countBox, &from.sizeBox, &to.sizeBox})
        field->setText({});
    fromFolder = nativeFolder(std::move(fromFolder));
    toFolder = nativeFolder(std::move(toFolder));
    FileSystem &files = context.fileSystem;
    FolderPair folders(files, fromFolder, toFolder);
    context.leftovers.removeFrom(files, toFolder, folders.toIdentity());

    CopyGroup group(files, toFolder, transfer == Transfer::Move);
    CopyWorkers *const workers = context.workers;
    const auto finishGroup = [&](bool dispatch) {
        showFinished(context, transfer, group.complete(), from, to, dispatch);
    };
    const auto join = [&](CopyWorkers::Done done) {
        group.add(done.entry, std::move(done.sourcePath), done.sourceStamp, std::move(done.copy),
                  context.clock.tickCount());
    };
    const auto joinAndFinishWhenDue = [&](CopyWorkers::Done done) {
        join(std::move(done));
        if (group.isDue(context.clock.tickCount()))
            finishGroup(true);
    };
    // Copies made elsewhere join the group in the order they were started,
    // as they would have one by one.
    const auto joinEnded = [&](bool wait) {
        while (workers)
            if (std::optional<CopyWorkers::Done> done = workers->takeOldest(context, wait)) {
                if (done->copy)
                    joinAndFinishWhenDue(std::move(*done));
            } else
                return;
    };
    TargetNames targetNames(files, toFolder);
    MatchingFiles matching(files, fromFolder, mask);
    try {
        FileEntry entry;
        while (matching.next(entry)) {
            const std::string source = fromFolder + entry.nativeName;
            const std::string target = toFolder + entry.nativeName;
            showClock(context);
            resetAttributesIfAsked(context, source);
            if (workers && workers->holdsNameLike(entry.name))
                joinEnded(true);
            if (group.holdsNameLike(entry.name))
                finishGroup(true);
            // Moving, the same file already in place is a move cut off after
            // its copy was renamed: it is finished. Any other file of the
            // name is left alone; a link there is never taken for the copy.
            const bool wasFree = targetNames.wasFree(entry.nativeName);
            const std::optional<FileEntry> existing =
                overwrite || wasFree ? std::nullopt : files.stat(target);
            if ((existing && (transfer == Transfer::Copy || existing->length != entry.length))
                || folders.isOneFolder())
                continue;
            const ExistingTarget keep = !overwrite ? ExistingTarget::Keep
                                        : wasFree  ? ExistingTarget::ReplaceUnlooked
                                                   : ExistingTarget::Replace;
            if (workers && !existing) {
                workers->start(context, {entry, source, target, keep});
                joinEnded(false);
                continue;
            }
            joinEnded(true);
            FileStamp sourceStamp;
            std::unique_ptr<TemporaryTarget> copy;
            if (existing ? !files.isPlainFile(target) || files.isSameFile(source, target)
                               || !targetEqualsSource(context, source, target, sourceStamp)
                         : !(copy = copyToTemporary(context, source, target, keep, sourceStamp)))
                continue;
            joinAndFinishWhenDue({entry, source, sourceStamp, std::move(copy)});
        }
        joinEnded(true);
        finishGroup(true);
        if (transfer == Transfer::Move)
            for (const std::string &asideName : matching.asideNames())
                finishCutOffDeletion(context, fromFolder, toFolder, asideName);
    } catch (...) {
        // Whatever ends the sweep, what is already copied is finished first,
        // so nothing copied is lost or copied again.
        if (workers)
            for (CopyWorkers::Done &done : workers->stop())
                if (done.copy)
                    join(std::move(done));
        finishGroup(false);
        throw;
    }
    from.totals.show(from.countBox, from.sizeBox);
    to.totals.show(to.countBox, to.sizeBox);
}

} // namespace

void ViewFolder(const TransferContext &context, std::string folder, std::string mask, FileList &fileList,
                TextField &countBox, TextField &sizeBox)
{
    fileList.clear();
    countBox.setText({});
    sizeBox.setText({});
    folder = nativeFolder(std::move(folder));

    Side side{fileList, countBox, sizeBox};
    FileEntry entry;
    for (MatchingFiles files(context.fileSystem, folder, std::move(mask)); files.next(entry);) {
        side.record(entry);
        showClock(context);
        resetAttributesIfAsked(context, folder + entry.nativeName);
        context.events.processEvents();
    }
    side.totals.show(countBox, sizeBox);
}

void CopyFolder(const TransferContext &context, bool overwrite, std::string fromFolder,
                std::string toFolder, std::string mask, FileList &fromList, FileList &toList,
                TextField &fromCountBox, TextField &toCountBox, TextField &fromSizeBox,
                TextField &toSizeBox)
{
    transferFolder(context, Transfer::Copy, overwrite, std::move(fromFolder), std::move(toFolder), mask,
                   {fromList, fromCountBox, fromSizeBox}, {toList, toCountBox, toSizeBox});
}

void MoveFolder(const TransferContext &context, bool overwrite, std::string fromFolder,
                std::string toFolder, std::string mask, FileList &fromList, FileList &toList,
                TextField &fromCountBox, TextField &toCountBox, TextField &fromSizeBox,
                TextField &toSizeBox)
{
    transferFolder(context, Transfer::Move, overwrite, std::move(fromFolder), std::move(toFolder), mask,
                   {fromList, fromCountBox, fromSizeBox}, {toList, toCountBox, toSizeBox});
}

void SetFileAttrs(FileSystem &fileSystem, const std::string &path, std::uint32_t attributes)
{
    fileSystem.setAttributes(path, attributes);
}

} // namespace zolvarin

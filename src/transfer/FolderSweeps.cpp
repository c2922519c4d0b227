#include "transfer/FolderSweeps.h"

#include "transfer/FileCopy.h"
#include "transfer/FolderPath.h"
#include "transfer/MatchingFiles.h"
#include "transfer/SizeText.h"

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

// A sweep whose two folders are one would copy every file onto itself.
bool isSameFolder(FileSystem &fileSystem, const std::string &from, const std::string &to)
{
    const std::string identity = fileSystem.folderIdentity(from);
    return !identity.empty() && identity == fileSystem.folderIdentity(to);
}

enum class Transfer { Copy, Move };

void transferFolder(const TransferContext &context, Transfer transfer, bool overwrite,
                    std::string fromFolder, std::string toFolder, const std::string &mask,
                    Side from, Side to)
{
    from.list.clear();
    to.list.clear();
    for (TextField *field : {&from.countBox, &to.countBox, &from.sizeBox, &to.sizeBox})
        field->setText({});
    NormalizeDir(fromFolder);
    NormalizeDir(toFolder);
    const bool sameFolder = isSameFolder(context.fileSystem, fromFolder, toFolder);

    FileEntry entry;
    for (MatchingFiles files(context.fileSystem, fromFolder, mask); files.next(entry);) {
        const std::string source = fromFolder + entry.name;
        const std::string target = toFolder + entry.name;
        showClock(context);
        resetAttributesIfAsked(context, source);
        if (sameFolder || (!overwrite && context.fileSystem.stat(target)))
            continue;
        if (!CopyFileWithProgress(context, source, target))
            continue;

        from.record(entry);
        if (transfer == Transfer::Copy) {
            to.record(entry);
            context.events.processEvents();
            continue;
        }
        context.events.processEvents();
        // A read-only source could not be removed otherwise.
        SetFileAttrs(context.fileSystem, source, AttrArchive);
        if (context.fileSystem.deleteFile(source)) {
            to.record(entry);
            context.events.processEvents();
        }
    }
    from.totals.show(from.countBox, from.sizeBox);
    to.totals.show(to.countBox, to.sizeBox);
}

} // namespace

void ViewFolder(const TransferContext &context, std::string folder, std::string mask,
                FileList &fileList, TextField &countBox, TextField &sizeBox)
{
    fileList.clear();
    countBox.setText({});
    sizeBox.setText({});
    NormalizeDir(folder);

    Side side{fileList, countBox, sizeBox};
    FileEntry entry;
    for (MatchingFiles files(context.fileSystem, folder, std::move(mask)); files.next(entry);) {
        side.record(entry);
        showClock(context);
        resetAttributesIfAsked(context, folder + entry.name);
        context.events.processEvents();
    }
    side.totals.show(countBox, sizeBox);
}

void CopyFolder(const TransferContext &context, bool overwrite, std::string fromFolder,
                std::string toFolder, std::string mask, FileList &fromList, FileList &toList,
                TextField &fromCountBox, TextField &toCountBox, TextField &fromSizeBox,
                TextField &toSizeBox)
{
    transferFolder(context, Transfer::Copy, overwrite, std::move(fromFolder), std::move(toFolder),
                   mask, {fromList, fromCountBox, fromSizeBox}, {toList, toCountBox, toSizeBox});
}

void MoveFolder(const TransferContext &context, bool overwrite, std::string fromFolder,
                std::string toFolder, std::string mask, FileList &fromList, FileList &toList,
                TextField &fromCountBox, TextField &toCountBox, TextField &fromSizeBox,
                TextField &toSizeBox)
{
    transferFolder(context, Transfer::Move, overwrite, std::move(fromFolder), std::move(toFolder),
                   mask, {fromList, fromCountBox, fromSizeBox}, {toList, toCountBox, toSizeBox});
}

void SetFileAttrs(FileSystem &fileSystem, const std::string &path, std::uint32_t attributes)
{
    fileSystem.setAttributes(path, attributes);
}

} // namespace zolvarin

/*
 * Opens, creates and renames files on a share by packing the SMB2 requests for one operation into
 * a compound message and reading the answers by their position in it. The files handed out share
 * the connection with this object and go on working through the handle that was opened here. When
 * an exchange brings no answers, the opening and creating methods report EIO with a null file, and
 * the rename reports false.
 */
#include "smb/Smb2ShareFiles.h"

#include "smb/Smb2ReadableFile.h"
#include "smb/Smb2Requests.h"
#include "smb/Smb2WritableFile.h"

#include <cerrno>

namespace zolvarin {

// The connection arrives with one owner and becomes shared, because each file handed out holds it
// too and may outlive this object.
Smb2ShareFiles::Smb2ShareFiles(std::unique_ptr<Smb2Connection> connection, SmbLocation root)
    : m_connection(std::move(connection)), m_root(std::move(root))
{
}

bool Smb2ShareFiles::reachesFolder()
{
    // Asking for any kind lets a plain file at the root answer as well; the directory attribute
    // then decides, and a failed look counts as no folder.
    const std::optional<Smb2Look> folder = lookAt(*m_connection, m_root.sharePath(), smb2::kAnyKind);
    return folder && (folder->attributes & smb2::kDirectoryAttribute);
}

Smb2Request Smb2ShareFiles::newFileRequest(const std::string &path) const
{
    // Deleting is asked for too: a file made for a target that turns out
    // refused is taken back through its own handle.
    return createRequest(m_root.sharePath(path),
                         {smb2::kWriteContent | smb2::kDelete | smb2::kReadAttributes, smb2::kShareRead,
                          smb2::kCreateNew, smb2::kFileOnly});
}

std::unique_ptr<WritableFile> Smb2ShareFiles::createdFile(const Smb2Response &answer,
                                                          const std::string &path, int &error)
{
    if (answer.status != kStatusSuccess) {
        // A folder in the way is something there, as for a local create.
        error = errnoOfStatus(answer.status);
        if (error == EISDIR)
            error = EEXIST;
        return nullptr;
    }
    // Success leaves `error` as it was, so callers go by the pointer. The share path goes along
    // because the writer looks the file up by name once its handle is closed.
    return std::make_unique<Smb2WritableFile>(m_connection, openedFile(answer.body).file,
                                              m_root.sharePath(path));
}

std::unique_ptr<WritableFile> Smb2ShareFiles::create(const std::string &path, int &error)
{
    const std::optional<std::vector<Smb2Response>> answers =
        m_connection->exchange(Smb2Compound{newFileRequest(path)});
    if (!answers) {
        error = EIO;
        return nullptr;
    }
    return createdFile(answers->front(), path, error);
}

std::unique_ptr<WritableFile> Smb2ShareFiles::createToReplace(const std::string &target,
                                                              const std::string &path, int &error)
{
    // The look at the target comes first in the message, so the server
    // answers it before it makes the new file.
    const std::optional<std::vector<Smb2Response>> answers = m_connection->exchange(
        Smb2Compound{createRequest(m_root.sharePath(target), {smb2::kReadAttributes, smb2::kShareAll,
                                                              smb2::kOpenExisting, smb2::kAnyKind}),
                     closeRequest(kOpenedBefore, true), newFileRequest(path)});
    if (!answers) {
        error = EIO;
        return nullptr;
    }
    // Answers stand in the order of the requests: 0 opens the target, 1 closes it, 2 makes the new
    // file.
    const Smb2Response &look = (*answers)[0];
    const Smb2Response &created = (*answers)[2];
    closeLeftOpen(*m_connection, look, (*answers)[1]);
    // Nothing there, or nothing the server shows: the create tells the rest.
    const std::uint32_t attributes = openedFile(look.body).attributes;
    error = look.status == kStatusSuccess
                ? shareReplaceRefusal(attributes & smb2::kDirectoryAttribute, attributes)
                : 0;
    if (!error)
        return createdFile(created, path, error);
    // All three requests were sent before the target could be judged, so the new file may exist
    // despite the refusal. It is marked for deletion first and then closed, since the mark needs
    // the open handle. `error` keeps the refusal however this cleanup ends.
    if (created.status == kStatusSuccess) {
        const Smb2FileId file = openedFile(created.body).file;
        m_connection->exchange(
            Smb2Compound{deleteOnCloseRequest(file, false), closeRequest(file, true)});
    }
    return nullptr;
}

std::unique_ptr<ReadableFile> Smb2ShareFiles::openSource(const std::string &path, int &error)
{
    const std::string sharePath = m_root.sharePath(path);
    // The handle is not known until the server answers, so `kOpenedBefore` lets the stamp and the
    // first read use the one opened earlier in the same message. No close is sent, as the reader
    // goes on with that handle.
    const std::optional<std::vector<Smb2Response>> answers = m_connection->exchange(
        Smb2Compound{createRequest(sharePath, {smb2::kReadContent | smb2::kReadAttributes,
                                               smb2::kShareRead, smb2::kOpenExisting, smb2::kFileOnly}),
                     stampRequest(kOpenedBefore, true),
                     readRequest(kOpenedBefore, true, 0, m_connection->readLimit())});
    if (!answers) {
        error = EIO;
        return nullptr;
    }
    const Smb2Response &created = answers->front();
    if (created.status != kStatusSuccess) {
        error = errnoOfStatus(created.status);
        return nullptr;
    }
    const Smb2FileId file = openedFile(created.body).file;
    const std::optional<FileStamp> stamp = queriedStamp((*answers)[1]);
    std::optional<Bytes> firstData = readData(answers->back());
    // The open succeeded by now, so without this close the handle would stay open and keep denying
    // writes to other clients.
    if (!stamp || !firstData) {
        m_connection->exchange(Smb2Compound{closeRequest(file, false)});
        error = EIO;
        return nullptr;
    }
    return std::make_unique<Smb2ReadableFile>(m_connection, file, *stamp, std::move(*firstData),
                                              sharePath);
}

bool Smb2ShareFiles::rename(const std::string &from, const std::string &to, bool replace)
{
    const std::optional<std::vector<Smb2Response>> answers = m_connection->exchange(Smb2Compound{
        createRequest(m_root.sharePath(from), {smb2::kDelete | smb2::kReadAttributes, smb2::kShareAll,
                                               smb2::kOpenExisting, smb2::kFileOnly}),
        renameRequest(kOpenedBefore, true, m_root.sharePath(to), replace),
        closeRequest(kOpenedBefore, true)});
    // Without answers the server may still have renamed the file; false here means only that
    // success is not known.
    if (!answers)
        return false;
    closeLeftOpen(*m_connection, answers->front(), answers->back());
    // Both the open and the rename must succeed. The status of the close does not count, as the
    // rename is already done by then.
    return (*answers)[0].status == kStatusSuccess && (*answers)[1].status == kStatusSuccess;
}

} // namespace zolvarin

#include "platform/LocalFileSystem.h"

#include "platform/Encoding.h"
#include "platform/FileDescriptor.h"
#include "platform/FolderNames.h"
#include "platform/FreshNames.h"
#include "platform/LinkOwnerRule.h"
#include "platform/PathParts.h"
#include "platform/Privileges.h"
#include "platform/WriterProof.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <tuple>
#include <unistd.h>

namespace zolvarin {
namespace {

std::uint32_t attributesOf(const std::string &name, const struct stat &info)
{
    std::uint32_t attributes = AttrArchive;
    if (!(info.st_mode & S_IWUSR))
        attributes |= AttrReadOnly;
    if (!name.empty() && name.front() == '.')
        attributes |= AttrHidden;
    return attributes;
}

FileEntry entryOf(std::string_view nativeName, const struct stat &info)
{
    FileEntry entry;
    entry.name = shownName(nativeName);
    entry.nativeName = nativeName;
    entry.length = std::int64_t(info.st_size);
    entry.attributes = attributesOf(entry.name, info);
    return entry;
}

class LocalEnumeration : public FileEnumeration
{
public:
    explicit LocalEnumeration(DIR *dir)
        : m_dir(dir, [](DIR *open) {
              if (open)
                  closedir(open);
          }),
          m_privileged(bypassesFilePermissions())
    {
    }

    bool next(FileEntry &entry) override
    {
        while (m_dir) {
            const dirent *item = readdir(m_dir.get());
            if (!item)
                return false;
            if (!mayBeRegular(item->d_type))
                continue;
            struct stat info;
            if (fstatat(folderFd(), item->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)
                || !linkOwnerAllows(folderFd(), item->d_name, item->d_type, info, m_privileged))
                continue;
            entry = entryOf(item->d_name, info);
            return true;
        }
        return false;
    }

    // The folder being listed; -1 when it could not be opened.
    int folderFd() const { return m_dir ? dirfd(m_dir.get()) : -1; }
    // Expires when the listing closes its folder.
    std::weak_ptr<const void> heldOpen() const { return m_dir; }

private:
    // Spares a stat call for what is certainly not a file; links and
    // unknown types are looked at.
    static bool mayBeRegular(unsigned char type)
    {
        return type == DT_REG || type == DT_LNK || type == DT_UNKNOWN;
    }

    std::shared_ptr<DIR> m_dir;
    bool m_privileged;
};

// Below this a leased file is read without looking at its lease: a writer
// that asks for the file waits for the copy at most that long.
constexpr std::int64_t kLeaseCheckStep = 1024 * 1024;

class LocalReadableFile : public ReadableFile
{
public:
    LocalReadableFile(int fd, const struct stat &info, bool leased, FileTraits traits)
        : m_fd(fd), m_stamp(stampOf(info)), m_leased(leased), m_traits(traits)
    {
    }

    // As it was when the file was opened.
    std::int64_t length() override { return m_stamp.length; }

    std::int64_t read(char *buffer, std::size_t size) override
    {
        return readThrough(size, [&](std::size_t wanted) { return ::read(m_fd.get(), buffer, wanted); });
    }

    std::optional<std::int64_t> readInto(WritableFile &target, std::size_t size) override;

    const FileStamp &stampAtOpen() const override { return m_stamp; }

    // Nothing can have written a file whose lease still holds; any other
    // file is looked at again.
    bool unchangedSinceOpen() override
    {
        if (m_leased)
            return leaseHeld(m_fd.get());
        struct stat info;
        return fstat(m_fd.get(), &info) == 0 && stampOf(info) == m_stamp;
    }

    FileTraits traits() override { return m_traits; }
    int descriptor() const override { return m_fd.get(); }

private:
    // `transfer` takes up to the bytes asked from the file's descriptor, as
    // read(2) would, wherever it puts them.
    template <typename Transfer>
    std::int64_t readThrough(std::size_t size, Transfer transfer)
    {
        // A writer waits in its open until the lease is given up: the copy,
        // spoilt anyway, ends early instead of keeping it waiting.
        if (m_leased && (m_readSinceCheck += std::int64_t(size)) >= kLeaseCheckStep) {
            m_readSinceCheck = 0;
            if (!leaseHeld(m_fd.get()))
                return -1;
        }
        // Under the lease the file cannot grow: its end is where it was
        // opened, and unchangedSinceOpen tells whether the lease held.
        if (m_leased && m_read >= m_stamp.length)
            return 0;
        ssize_t got;
        do
            got = transfer(size);
        while (got < 0 && errno == EINTR);
        if (got > 0)
            m_read += got;
        return got;
    }

    FileDescriptor m_fd;
    FileStamp m_stamp;
    bool m_leased;
    FileTraits m_traits;
    std::int64_t m_readSinceCheck = 0;
    std::int64_t m_read = 0;
    bool m_movesInSystem = true; // until the system refuses
};

FileTraits traitsOf(const struct stat &info)
{
    return {info.st_mode & 0777u, info.st_mtim, info.st_uid, info.st_gid};
}

// What tells one file from another at a name: a file put in the place of
// ours, even one given our inode number again, has another change time.
bool isSameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_ctim.tv_sec == b.st_ctim.tv_sec
           && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Below this a file takes few enough blocks that advice about it (how it is
// read, room set aside for it) would cost more than it saves.
constexpr off_t kAdviceSize = 1024 * 1024;

// Writeback of a large file is started every few MiB, so that making it
// durable later waits for the last few MiB only, not for all of it.
constexpr off_t kWritebackStep = 8 * 1024 * 1024;

class LocalWritableFile : public WritableFile
{
public:
    LocalWritableFile(int fd, bool mayGiveAway, std::shared_ptr<WritebackAhead> writeback)
        : m_fd(fd), m_mayGiveAway(mayGiveAway), m_writeback(std::move(writeback))
    {
    }

    // Blocks found once for the whole file, where the file system would
    // otherwise reserve and account for each block as it is written.
    void setAsideRoom(std::int64_t bytes) override
    {
        if (bytes >= kAdviceSize)
            std::ignore = fallocate(m_fd.get(), FALLOC_FL_KEEP_SIZE, 0, off_t(bytes));
    }

    std::int64_t write(const char *data, std::size_t size) override
    {
        std::size_t done = 0;
        ssize_t put = 0;
        while (done < size) {
            put = ::write(m_fd.get(), data + done, size - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                break;
            done += std::size_t(put);
        }
        // What reached the file counts, also ahead of a failure.
        wrote(off_t(done));
        return put < 0 ? -1 : std::int64_t(done);
    }

    // Bytes that reached the file, written here or moved in by the system.
    void wrote(off_t bytes)
    {
        m_created = {};
        m_written += bytes;
        if (m_written >= m_writebackDue)
            startWriteback();
    }

    void keepTraits(const FileTraits &source) override
    {
        if (source.modified) {
            const timespec times[2] = {{0, UTIME_OMIT}, *source.modified};
            futimens(m_fd.get(), times);
        }
        // As cp -p: a file system without owners (vfat) leaves the file
        // root's, with the source's bits all the same. The file as it now
        // stands is what close() keeps for the check before the rename,
        // unless a change of owner moves its change time once more.
        if (!source.owner || !source.group || !m_mayGiveAway || fstat(m_fd.get(), &m_created) != 0)
            m_created = {};
        else if (m_created.st_uid != *source.owner || m_created.st_gid != *source.group) {
            std::ignore = fchown(m_fd.get(), *source.owner, *source.group);
            m_created = {};
        }
    }

    bool close() override
    {
        // A large file has started its own writeback as it went.
        if (m_written >= kWritebackStep)
            startWriteback();
        else
            m_writeback->written(m_fd.get(), m_written);
        // Taken from the file itself, for the check before it is renamed.
        if (m_created.st_ino == 0 && fstat(m_fd.get(), &m_created) != 0)
            m_created = {};
        return m_fd.close();
    }

    int descriptor() const override { return m_fd.get(); }

    bool isStillAt(const std::string &path) override
    {
        struct stat here;
        if (m_fd.get() >= 0 && fstat(m_fd.get(), &m_created) != 0)
            return false;
        return m_created.st_ino != 0 && lstat(path.c_str(), &here) == 0 && isSameFile(m_created, here);
    }

private:
    // What the writeback has not yet been asked for; while it is busy with
    // another flush, asked again a step later.
    void startWriteback()
    {
        if (m_written > m_writebackStart
            && m_writeback->writeRange(m_fd.get(), m_writebackStart, m_written - m_writebackStart))
            m_writebackStart = m_written;
        m_writebackDue = m_written + kWritebackStep;
    }

    FileDescriptor m_fd;
    bool m_mayGiveAway;
    std::shared_ptr<WritebackAhead> m_writeback;
    off_t m_written = 0;
    off_t m_writebackStart = 0;
    off_t m_writebackDue = kWritebackStep;
    // The file as last looked at; st_ino 0 when it may have changed since.
    struct stat m_created
    {};
};

// Where the system cannot move bytes between the two files (another file
// system, one that does not offer it): nothing was moved.
bool cannotMoveBetween(int error)
{
    return error == EXDEV || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS;
}

std::optional<std::int64_t> LocalReadableFile::readInto(WritableFile &target, std::size_t size)
{
    auto *const local = dynamic_cast<LocalWritableFile *>(&target);
    if (!local || !m_movesInSystem)
        return std::nullopt;
    bool refused = false;
    const std::int64_t moved = readThrough(size, [&](std::size_t wanted) {
        const ssize_t got = copy_file_range(m_fd.get(), nullptr, local->descriptor(), nullptr, wanted, 0);
        // Some kernels move nothing out of files whose length their file
        // system does not tell; read says what is really there.
        refused = (got < 0 && cannotMoveBetween(errno)) || (got == 0 && m_read < m_stamp.length);
        return refused ? 0 : got;
    });
    if (refused) {
        m_movesInSystem = false;
        return std::nullopt;
    }
    if (moved > 0)
        local->wrote(off_t(moved));
    return moved;
}

// The folder opened for a flush; -1 (errno set) when it cannot be.
int openFolder(const std::string &folder)
{
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Opens without blocking on a FIFO, then lets only regular files through;
// `info` describes the file opened.
int openRegular(const std::string &path, int flags, struct stat &info, int &error)
{
    const int fd = openObservingLinkOwner(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    else
        return fd;
    ::close(fd);
    return -1;
}

} // namespace

LocalFileSystem::LocalFileSystem(std::shared_ptr<SettleLooks> looks, SourceProbes probes)
    : m_looks(std::move(looks)), m_probes(probes), m_mounts(probes.onNetworkMount),
      m_mayGiveAway(geteuid() == 0)
{
}

std::unique_ptr<FileEnumeration> LocalFileSystem::enumerate(const std::string &folder)
{
    // Where leases on other users' files may be refused, the folder's writers
    // are watched from its first listing on, before any of them could begin
    // unseen; with CAP_LEASE every source has its lease and no watch is kept.
    if (!mayLeaseAnyFile())
        m_witness.watch(folder);
    auto enumeration = std::make_unique<LocalEnumeration>(opendir(folder.c_str()));
    if (enumeration->folderFd() >= 0)
        m_mounts.rememberFolder(enumeration->folderFd(), enumeration->heldOpen());
    return enumeration;
}

std::optional<FileEntry> LocalFileSystem::stat(const std::string &path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return entryOf(fileNamePart(path), info);
}

bool LocalFileSystem::isPlainFile(const std::string &path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool LocalFileSystem::isSameFile(const std::string &a, const std::string &b)
{
    struct stat first, second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool LocalFileSystem::deleteFile(const std::string &path)
{
    return ::unlink(path.c_str()) == 0;
}

bool LocalFileSystem::setAttributes(const std::string &path, std::uint32_t attributes)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    mode_t mode = info.st_mode & 07777;
    if (attributes & AttrReadOnly)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    // Left alone when already so: a needless change would move the file's
    // change time, which tells whether a file is still being written.
    return mode == (info.st_mode & 07777) || ::chmod(path.c_str(), mode) == 0;
}

bool LocalFileSystem::rename(const std::string &from, const std::string &to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool LocalFileSystem::renameIfFree(const std::string &from, const std::string &to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot refuse in the rename itself still refuses a
    // second name that is taken.
    return errno == EINVAL && ::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0;
}

std::optional<std::unordered_set<std::string>>
LocalFileSystem::namesIfCheaperThan(const std::string &folder, std::size_t lookups)
{
    return listedNames(folder, lookups);
}

int LocalFileSystem::replaceRefusal(const std::string &path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    return S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR) ? EACCES : 0;
}

bool LocalFileSystem::flushContents(const std::string &folder)
{
    // One flush of the whole file system commits every file of a group at
    // once, where a flush per file would wait for the disk once per file.
    FileDescriptor fd(openFolder(folder));
    return fd.get() >= 0 && syncfs(fd.get()) == 0;
}

bool LocalFileSystem::flushFolder(const std::string &folder)
{
    FileDescriptor fd(openFolder(folder));
    return fd.get() >= 0 && fsync(fd.get()) == 0;
}

std::unique_ptr<ReadableFile> LocalFileSystem::openRead(const std::string &path, int &error)
{
    struct stat info;
    const int fd = openRegular(path, O_RDONLY, info, error);
    if (fd < 0)
        return nullptr;
    if (info.st_size >= kAdviceSize)
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<LocalReadableFile>(fd, info, false, traitsOf(info));
}

std::unique_ptr<ReadableFile> LocalFileSystem::openSource(const std::string &path, int &error)
{
    return openProved(path, Proofs::Any, error);
}

std::unique_ptr<ReadableFile> LocalFileSystem::openSourceUnderLease(const std::string &path, int &error)
{
    return openProved(path, Proofs::LeaseOnly, error);
}

std::unique_ptr<ReadableFile> LocalFileSystem::openProved(const std::string &path, Proofs proofs,
                                                          int &error)
{
    struct stat info;
    FileDescriptor fd(openRegular(path, O_RDONLY, info, error));
    if (fd.get() < 0)
        return nullptr;
    const WriterProof proof = writerProof(path, fd.get(), info, proofs);
    if (proof == WriterProof::None || proof == WriterProof::NotByLease) {
        error = proof == WriterProof::None ? EBUSY : ENOLCK;
        return nullptr;
    }
    if (info.st_size >= kAdviceSize)
        posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::make_unique<LocalReadableFile>(fd.release(), info, proof == WriterProof::Lease,
                                               traitsOf(info));
}

// The lease proves there is no writer and keeps that true for as long as it
// is held. Where it cannot be had, the folder's watch tells whether a writer
// has closed the file, and the settle rule stands for what the watch cannot
// have seen. On a network mount a lease sees this machine's writers only and
// a refused one tells nothing: only the settle rule proves anything there.
LocalFileSystem::WriterProof LocalFileSystem::writerProof(const std::string &path, int fd,
                                                          const struct stat &info, Proofs proofs)
{
    const bool network = m_mounts.isNetwork(fd, info);
    const ReadLease lease = m_probes.takeLease(fd);
    if (!network && lease != ReadLease::NotAllowed)
        return lease == ReadLease::Taken ? WriterProof::Lease : WriterProof::None;
    if (proofs == Proofs::LeaseOnly)
        return WriterProof::NotByLease;
    if (network)
        return m_looks->hasSettled(path, stampOf(info))
                   ? (lease == ReadLease::Taken ? WriterProof::Lease : WriterProof::Looks)
                   : WriterProof::None;
    switch (m_witness.sighting(std::string(folderPart(path)), std::string(fileNamePart(path))).state) {
    case WriterSighting::Writing: return WriterProof::None;
    case WriterSighting::Closed: return WriterProof::Watch;
    case WriterSighting::Unseen: break;
    }
    const std::chrono::milliseconds unchanged = unchangedFor(info);
    if (unchanged >= m_looks->settleTime())
        return WriterProof::Watch;
    m_looks->passedOver(m_looks->settleTime() - unchanged);
    return WriterProof::None;
}

bool LocalFileSystem::deleteSource(const std::string &path, const FileStamp &stamp)
{
    struct stat info;
    int error = 0;
    FileDescriptor fd(openRegular(path, O_RDONLY, info, error));
    if (fd.get() < 0 || stampOf(info) != stamp)
        return false;
    const WriterProof proof = writerProof(path, fd.get(), info, Proofs::Any);
    if (proof == WriterProof::None)
        return false;
    const std::string folder(folderPart(path));
    const std::string asideName = freshAsideName(fileNamePart(path));
    const bool watched = proof == WriterProof::Watch;
    const WriterSighting seen = watched ? m_witness.sighting(folder, std::string(fileNamePart(path)))
                                        : WriterSighting{};
    // From here a program that opens the file's name makes a new file; one
    // that opened it a moment ago has broken the lease or shows in the watch.
    const std::string aside = folder + asideName;
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) != 0)
        return false;
    struct stat now;
    const bool untouched = fstat(fd.get(), &now) == 0 && stampOf(now).holdsTheSameAs(stamp)
                           && (proof != WriterProof::Lease || leaseHeld(fd.get()))
                           && (!watched || m_witness.sighting(folder, asideName) == seen);
    if (untouched && ::unlink(aside.c_str()) == 0)
        return true;
    // Back under its name for the writer; should a new file have taken the
    // name meanwhile, this one stays under the hidden name rather than go.
    renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    return false;
}

std::unique_ptr<WritableFile> LocalFileSystem::create(const std::string &path, std::uint32_t permissions,
                                                      int &error)
{
    // Whoever may write the folder could have put a file of theirs, a link or
    // a hard link to any file of ours at the name: only a file made here and
    // now is ever written, with access bits no wider than the source's from
    // its first moment.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          mode_t(permissions & 0777u));
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    return std::make_unique<LocalWritableFile>(fd, m_mayGiveAway, m_writeback);
}

std::optional<FileStamp> LocalFileSystem::leftoverStamp(const std::string &path)
{
    // A second name would make the file another's too: removing this one
    // would take nothing back.
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1)
        return std::nullopt;
    return stampOf(info);
}

bool LocalFileSystem::removeLeftover(const std::string &path, const FileStamp &seen)
{
    const std::optional<FileStamp> stamp = leftoverStamp(path);
    return stamp == seen && ::unlink(path.c_str()) == 0;
}

bool LocalFileSystem::isNetworkMount(const std::string &folder)
{
    FileDescriptor fd(openFolder(folder));
    return fd.get() >= 0 && m_probes.onNetworkMount(fd.get());
}

std::string LocalFileSystem::folderIdentity(const std::string &folder)
{
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    return "local:" + std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino);
}

} // namespace zolvarin

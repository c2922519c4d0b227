#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace zolvarin {

// Whole-file reading and replacing of the program's own text files, and the
// line rules of the list files. Paths are Windows-1251.

bool pathExists(const std::string &path);

struct ReadResult
{
    bool opened = false; // only a regular file is opened: no folder, FIFO or device
    int error = 0;       // errno code of the failure, 0 when the whole file was read
};
ReadResult readWholeFile(const std::string &path, std::string &bytes);

// False when there was nothing to remove or it could not be removed.
bool removeFile(const std::string &path);

// Creates the file, emptied if it was there, and writes the bytes: 0, or the
// errno code when it cannot be created. A write that fails is not reported.
int createWithText(const std::string &path, std::string_view bytes);

// Appends the bytes to an existing file: false when it cannot be opened for
// appending. A write that fails is not reported.
bool appendText(const std::string &path, std::string_view bytes);

// Writes a new file beside `path`, makes it durable and renames it over
// `path`, so a crash or a full disk never leaves a torn file. A `path` that is
// a symbolic link is written through: the new file goes beside the file the
// link leads to and replaces that one. The file gets exactly `mode`, and
// under root the owner of the file it replaces. 0 on success, otherwise the
// errno code; the old file is then untouched.
int replaceFile(const std::string &path, std::string_view bytes, mode_t mode);

// The two halves of replaceFile, for files that must all be written before
// any of them takes its place. The new file goes beside the file it replaces
// under a name of this writer's own, created afresh, so two programs saving
// the same file never remove, write through or rename each other's new file.
// Unless committed, the new file is removed when this goes.
class StagedFile
{
public:
    explicit StagedFile(const std::string &path);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // Writes the durable new file: 0, or the errno code with nothing left behind.
    int write(std::string_view bytes, mode_t mode);
    // Renames the written file over the path (removing it when that fails):
    // 0 or the errno code.
    int commit();

    // Removes the new files of `path` that writers left when they died
    // between writing and renaming them. Only for a caller that holds the
    // lock under which every writer of the path writes: none is then under way.
    static void removeAbandoned(const std::string &path);

private:
    void discard();

    // UTF-8: the file replaced, as a symbolic link leads to it, and the new
    // file while there is one.
    std::string m_target;
    std::string m_staging;
};

// Lines that end at CR (an LF right after it is skipped); a Ctrl-Z byte ends
// the text. An LF elsewhere is part of the line.
std::vector<std::string> splitCrLines(std::string_view text);

// Lines broken at CR, LF or CR LF (one break); a NUL byte ends the text; a
// last line without a line end counts, a line end at the very end adds nothing.
std::vector<std::string> splitAnyLines(std::string_view text);

} // namespace zolvarin

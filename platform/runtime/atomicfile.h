#pragma once
// Replacing a whole file safely: the new content goes to a temporary file in the same
// folder, is flushed and synced, renamed over the old file, and the folder is synced.
// On any failure the old file is left untouched and the temporary file removed. Nothing
// that is not a regular file (a device, a pipe, a folder) is replaced. What a symbolic
// link or a read-only file in the path's place means is the caller's choice (Link).
// Temporary files that a writer killed midway left behind are removed at the next write
// of the same file.
//
// Reading goes with it for read-modify-write cycles: it never blocks on a pipe and never
// opens a device, and a lock serialises the cycles of one file between processes.

#include <QByteArray>
#include <QString>

namespace runtime {

// Who may read a file that the write creates.
enum class NewFile { Shared, Private }; // 0666 less the umask, or 0600 (personal data)

// What is replaced at the path.
enum class Link {
    // The user's own files (settings, backups, workbooks): a symbolic link stays a link and
    // the file it points to is replaced; a file without write permission is not replaced;
    // a replaced file keeps its permissions.
    Follow,
    // Files the program names in a folder it shares with other files (those beside a player
    // database): the name itself gets the new file, so a link there is replaced, never
    // followed, and a read-only file of that name is replaced too; the new file's
    // permissions are those of a new file.
    Replace,
};

// False (with a reason in *error when given) when the file could not be replaced.
bool writeFileAtomically(const QString& path, const QByteArray& content, QString* error = nullptr,
                         NewFile newFile = NewFile::Shared, Link link = Link::Follow);

// The same for a copy of the regular file source (read as it is written, so a file of any
// size is copied); a missing or unreadable source leaves the target untouched.
bool copyFileAtomically(const QString& source, const QString& target, QString* error = nullptr,
                        NewFile newFile = NewFile::Shared, Link link = Link::Follow);

enum class ReadResult {
    Read,       // *content holds the whole file
    Missing,    // no file at all (a dangling link counts as missing)
    Unreadable, // not a regular file, no read permission, or a read error
};

// Reads the whole file. A file without its owner's read bit is unreadable even to a
// user who could read it anyway, as a file without its write bit is not replaced.
ReadResult readWholeFile(const QString& path, QByteArray* content);

// An exclusive advisory lock for the read-modify-write of one file, held while the object
// lives. It is taken on a hidden file beside the file a link points to (the file itself
// is replaced by every write), which is removed again when the lock is released. In a
// folder without write permission nothing is locked: the write that follows fails anyway.
class FileLock {
public:
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    QByteArray m_path;
    int m_fd = -1;
};

} // namespace runtime

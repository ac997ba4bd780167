#pragma once
// Replacing a whole file safely: the new content goes to a temporary file in the same
// folder, is flushed and synced, renamed over the old file, and the folder is synced.
// On any failure the old file is left untouched and the temporary file removed. A file
// without write permission is not replaced.

#include <QByteArray>
#include <QString>

namespace runtime {

// Who may read a file that the write creates; a replaced file keeps its permissions.
enum class NewFile { Shared, Private }; // 0666 less the umask, or 0600 (personal data)

// False (with a reason in *error when given) when the file could not be replaced.
bool writeFileAtomically(const QString& path, const QByteArray& content, QString* error = nullptr,
                         NewFile newFile = NewFile::Shared);

} // namespace runtime

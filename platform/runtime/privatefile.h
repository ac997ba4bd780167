#pragma once
// Files and folders that hold personal data are their owner's alone: a new database made
// from the template whatever the template's permissions, the settings, the log and the
// folders the program makes for them. What exists already keeps its mode.

#include <QString>

namespace runtime {

// Copies `source` into a new file `target`, created readable and writable by its owner
// only (0600; on a file system without Unix permissions its mount options decide). An
// existing target, or a symbolic link in its place, is refused and left as it is. The data
// is synced before it returns. False (with a reason in *error when given) on failure;
// a target it began is removed again.
bool copyToPrivateFile(const QString& source, const QString& target, QString* error = nullptr);

// Opens `path` for appending. A missing file is created readable and writable by its owner
// only (0600); an existing one keeps its mode. Anything but a regular file is refused,
// and a pipe is never waited for. The descriptor, or -1 with errno set.
int openPrivateForAppend(const QString& path);

// Makes the folder `path` and every missing folder above it. The folders it makes are
// their owner's alone (0700); folders that exist keep their mode. False when `path` is
// no folder afterwards.
bool makePrivatePath(const QString& path);

} // namespace runtime

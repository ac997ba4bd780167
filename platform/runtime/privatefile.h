#pragma once
// Copies that hold personal data: a new database made from the template is its owner's
// alone, whatever the template's permissions.

#include <QString>

namespace runtime {

// Copies `source` into a new file `target`, created readable and writable by its owner
// only (0600; on a file system without Unix permissions its mount options decide). An
// existing target, or a symbolic link in its place, is refused and left as it is. The data
// is synced before it returns. False (with a reason in *error when given) on failure;
// a target it began is removed again.
bool copyToPrivateFile(const QString& source, const QString& target, QString* error = nullptr);

} // namespace runtime

#pragma once
// Instance state of the recursive file search, and the search itself.

#include <QString>
#include <cstdint>
#include <functional>

namespace utilix {

struct FileSearch {
    QString pattern; // trimmed, lower case
    int32_t hits = 0;
    QString currentFile;
    QString currentFolder;
};

namespace filesearch {

// Called once per hit with the file's full path, before the walk goes on.
using FoundFn = std::function<void(const QString& path)>;

// Searches folder and every folder below it for files whose lower-case name matches
// fileToFind: "*rest" matches names ending in "rest", anything else the whole name; no
// other character is a wildcard. A folder's own files come before its sub-folders, both
// in the file system's order; hidden files count, folders reached through a symbolic link
// are not entered. Paths are file-name text (runtime/filenames.h): a name that is not UTF-8
// is found too, and its reported path opens. Returns the number of hits, or -1 when a
// folder cannot be read (also after hits were reported).
int32_t findFiles(FileSearch& state, const QString& folder, const QString& fileToFind, const FoundFn& found);

} // namespace filesearch

} // namespace utilix

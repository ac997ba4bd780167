#pragma once
// Instance state of the recursive file search.

#include <QString>
#include <cstdint>

namespace utilix {

struct FileSearch {
    QString pattern;   // trimmed, lower case
    int32_t hits = 0;
    QString currentFile;
    QString currentFolder;
};

} // namespace utilix

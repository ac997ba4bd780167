#pragma once
// Handing a saved workbook to the user: the desktop's default application for .xlsx files
// opens it, started directly (no shell) and left running.

#include <QString>
#include <functional>

namespace sheet {

// Opens one file; false when nothing could open it.
using FileOpener = std::function<bool(const QString& path)>;

// Replaces how files are opened (tests record the paths); an empty function restores the
// desktop's default application.
void setFileOpener(FileOpener opener);
bool openFile(const QString& path);

} // namespace sheet

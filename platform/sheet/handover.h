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
// Opens the file; when nothing could, tells the handler below and answers false.
bool openFile(const QString& path);

// Told the path of a saved file that nothing could open, so that the user learns where it
// is; an empty function (the default) tells no one.
using UnopenedHandler = std::function<void(const QString& path)>;
void setUnopenedHandler(UnopenedHandler handler);

} // namespace sheet

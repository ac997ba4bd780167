#pragma once
// Special folders, the folder dialog and the creation of a whole folder path.

#include "utilix/utilix.h"

#include <QString>
#include <cstdint>

namespace utilix::folders {

// The folder the desktop uses for this purpose, without a trailing "/". A per-user folder
// is created when missing; a system folder is only returned when it exists. Empty when
// there is no such folder here or it cannot be created.
QString getSpecialPath(CSIDL folder);

// Lets the user choose a folder, starting in the home folder; empty on cancel. hwnd is the
// owner window (0: none).
QString browseForFolder(int32_t hwnd, const QString& caption);

// Creates every missing level of folder and makes it the process's current folder.
// 0, or the runtime error number of the change of folder when that fails.
int32_t createPath(const QString& folder);

} // namespace utilix::folders

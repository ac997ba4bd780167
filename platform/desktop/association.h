#pragma once
// The program the desktop associates with a kind of file.

#include <QString>

namespace desktop {

// The absolute path of the executable of the default application for files with this
// extension (with or without its leading dot); empty when there is none.
QString associatedProgramForExtension(const QString& extension);

} // namespace desktop

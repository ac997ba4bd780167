#pragma once
// The drives of the drive list: the mounted file systems that hold files, "/" first.

#include <QString>
#include <QStringList>
#include <functional>

namespace dirpick::drives {

// Root paths of the mounted volumes that are valid, ready and hold real files (a block
// device or a disk or network file system), "/" first, the rest sorted.
QStringList mountedVolumes();

// Tests replace the volume list; an empty function restores the mounted volumes.
using VolumeSource = std::function<QStringList()>;
void setVolumeSource(VolumeSource source);

// The list the drive list shows: the source's roots, "/" first and always present.
QStringList volumes();

// The root among roots that is the longest leading part of path (whole path components
// only); empty when none is.
QString volumeOf(const QString& path, const QStringList& roots);

} // namespace dirpick::drives

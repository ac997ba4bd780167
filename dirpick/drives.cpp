/*
 * Builds the list of volume roots for the drive list and finds the root that holds a given path.
 * mountedVolumes filters Qt's mounted volumes. volumes uses either that list or the one from a
 * function set by setVolumeSource, which is kept in a function-local static, and always puts "/"
 * first with no repeats. volumeOf picks, for a path, the longest listed root that contains it by
 * whole path components.
 */
#include "drives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace dirpick::drives {

namespace {

VolumeSource& source()
{
    static VolumeSource s;
    return s;
}

const QString Root = QStringLiteral("/");

bool holdsFiles(const QStorageInfo& v)
{
    // Pseudo types are refused first, so one backed by a /dev/ device, as a loop-mounted squashfs
    // can be, is still left out.
    static const QList<QByteArray> pseudo = {
        "proc",       "sysfs",   "devtmpfs",    "devpts",   "tmpfs",      "ramfs",  "cgroup",   "cgroup2",
        "securityfs", "debugfs", "tracefs",     "configfs", "fusectl",    "pstore", "bpf",      "mqueue",
        "hugetlbfs",  "autofs",  "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",   "squashfs", "overlay"};
    static const QList<QByteArray> disk = {"ext2", "ext3",     "ext4",    "xfs",     "btrfs", "vfat", "exfat",
                                           "ntfs", "ntfs3",    "fuseblk", "iso9660", "udf",   "f2fs", "zfs",
                                           "jfs",  "reiserfs", "hfsplus", "nfs",     "nfs4",  "cifs", "smb3"};
    const QByteArray type = v.fileSystemType();
    if (pseudo.contains(type))
        return false;
    return v.device().startsWith("/dev/") || disk.contains(type);
}

} // namespace

QStringList mountedVolumes()
{
    QStringList roots;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        // Single files bound into a container show up as volumes too.
        if (v.isValid() && v.isReady() && holdsFiles(v) && QFileInfo(v.rootPath()).isDir()
            && !roots.contains(v.rootPath()))
            roots.append(v.rootPath());
    }
    // Sorting happens before "/" moves to the front, so "/" ends up first wherever it would sort.
    roots.sort(Qt::CaseInsensitive);
    roots.removeAll(Root);
    roots.prepend(Root);
    return roots;
}

void setVolumeSource(VolumeSource s) { source() = std::move(s); }

QStringList volumes()
{
    QStringList roots = source() ? source()() : mountedVolumes();
    roots.removeAll(Root);
    roots.prepend(Root);
    // removeDuplicates keeps the first occurrence, so the prepended "/" stays at index 0 and a
    // source that repeats a root lists it once.
    roots.removeDuplicates();
    return roots;
}

QString volumeOf(const QString& path, const QStringList& roots)
{
    const QString p = QDir::cleanPath(path);
    QString best;
    qsizetype bestLength = -1;
    for (const QString& r : roots) {
        const QString root = QDir::cleanPath(r);
        // Example: with roots "/" and "/media/usb", the path "/media/usb/docs" is inside both and
        // the longer root wins. "/media/usbx" matches only "/", because the character after the
        // prefix must be a slash unless the root itself ends in one.
        const bool inside =
            p == root
            || (p.startsWith(root) && (root.endsWith(QLatin1Char('/')) || p.at(root.size()) == QLatin1Char('/')));
        if (inside && root.size() > bestLength) {
            best = r;
            bestLength = root.size();
        }
    }
    return best;
}

} // namespace dirpick::drives

/*
 * Maps the caller's special-folder numbers onto the desktop's standard locations, opens the folder
 * chooser and builds a folder path level by level. Per-user locations come from the writable
 * standard location and are created on demand by perUserFolder. System-wide ones come from the
 * last entry of a search list or from a fixed path, and systemFolder passes them only when they
 * already exist as folders. Both helpers return the path through QDir::cleanPath, so the result
 * has no trailing slash.
 */
#include "folders.h"

#include "forms/folderdialog.h"

#include "handles.h"
#include "runtime/filenames.h"
#include "runtime/vberror.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace utilix::folders {

namespace {

// Empty stays empty, so an absent location never turns into a path; a non-empty one loses its
// trailing slash, "/a/b/" giving "/a/b".
QString withoutTrailingSlash(const QString& path) { return path.isEmpty() ? path : QDir::cleanPath(path); }

QString perUserFolder(const QString& path)
{
    // Creation and the isDir check must both succeed; any failure gives the empty result, never a
    // path that is only partly usable.
    if (path.isEmpty() || !QDir().mkpath(path) || !QFileInfo(path).isDir())
        return {};
    return withoutTrailingSlash(path);
}

QString systemFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir() ? withoutTrailingSlash(path) : QString();
}

// The last entry of the search list is the system-wide one; the first is the user's.
QString lastSystemLocation(QStandardPaths::StandardLocation type)
{
    const QStringList all = QStandardPaths::standardLocations(type);
    // With a single entry there is no separate system-wide location, so empty is returned rather
    // than the user's own folder.
    return all.size() > 1 ? all.last() : QString();
}

QString firstXdgConfigDir()
{
    // A colon-separated list; relative entries are skipped, and when none is absolute or the
    // variable is unset the fixed folder below is used.
    const QStringList dirs = qEnvironmentVariable("XDG_CONFIG_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : dirs)
        if (QDir::isAbsolutePath(dir))
            return dir;
    return QStringLiteral("/etc/xdg");
}

} // namespace

QString getSpecialPath(CSIDL folder)
{
    using SP = QStandardPaths;
    switch (folder) {
    case CSIDL_MYDOCUMENTS: return perUserFolder(SP::writableLocation(SP::DocumentsLocation));
    case CSIDL_MYMUSIC: return perUserFolder(SP::writableLocation(SP::MusicLocation));
    case CSIDL_MYVIDEO: return perUserFolder(SP::writableLocation(SP::MoviesLocation));
    case CSIDL_MYPICTURES: return perUserFolder(SP::writableLocation(SP::PicturesLocation));
    case CSIDL_LOCAL_APPDATA: return perUserFolder(SP::writableLocation(SP::GenericDataLocation));
    case CSIDL_PROGRAMS:
    case CSIDL_STARTMENU: return perUserFolder(SP::writableLocation(SP::ApplicationsLocation));
    case CSIDL_STARTUP: {
        const QString config = SP::writableLocation(SP::GenericConfigLocation);
        // Without the empty check an unknown config folder would become "/autostart" at the root
        // of the file system.
        return config.isEmpty() ? QString() : perUserFolder(config + QStringLiteral("/autostart"));
    }
    case CSIDL_COMMON_APPDATA: return systemFolder(lastSystemLocation(SP::GenericDataLocation));
    case CSIDL_COMMON_PROGRAMS:
    case CSIDL_COMMON_STARTMENU: return systemFolder(lastSystemLocation(SP::ApplicationsLocation));
    case CSIDL_COMMON_STARTUP: return systemFolder(firstXdgConfigDir() + QStringLiteral("/autostart"));
    case CSIDL_PROGRAM_FILES: return systemFolder(QStringLiteral("/opt"));
    // These two have no counterpart here and fall through to the empty result.
    case CSIDL_FAVORITES:
    case CSIDL_SENDTO: break;
    }
    return {};
}

// widgetFor gives null for 0 or an unknown handle, so the dialog then opens without an owner.
QString browseForFolder(int32_t hwnd, const QString& caption)
{
    return forms::chooseFolderModal(handles::widgetFor(hwnd), caption, QDir::homePath(),
                                    QStringLiteral("BrowseForFolderDialog"));
}

int32_t createPath(const QString& folder)
{
    QString path = folder;
    // Example: "a/b" becomes "a/b/", and the loop below calls mkdir for "a/" and then "a/b/"; for
    // an absolute path the first call is for "/" itself, which fails without harm.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');

    // Every level is tried; one that exists already or cannot be made is no reason to stop.
    for (qsizetype slash = path.indexOf(QLatin1Char('/')); slash >= 0;
         slash = path.indexOf(QLatin1Char('/'), slash + 1))
        ::mkdir(runtime::fileNameFromText(path.left(slash + 1)).constData(), 0777);

    // mkdir's own results are ignored, so this change of folder is the one check that the whole
    // path now exists, and it is also what makes the folder current.
    if (::chdir(runtime::fileNameFromText(path).constData()) != 0) {
        // A level that is missing or is a file: the path is not there.
        return errno == ENOENT || errno == ENOTDIR ? runtime::ErrPathNotFound : runtime::ErrPathFileAccess;
    }
    return 0;
}

} // namespace utilix::folders

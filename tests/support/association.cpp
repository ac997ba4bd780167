/*
 * Builds a file association inside the test run's own XDG folders. XDG_DATA_DIRS points at a fresh
 * folder that only links to the system MIME database, and XDG_CONFIG_DIRS at an empty one. A
 * viewer script is written, two desktop entries go under XDG_DATA_HOME, and the defaults go into
 * mimeapps.list. The result is the viewer's path, or an empty string when either home variable is
 * unset or no mime.cache is found.
 */
#include "support/association.h"

#include "support/testenv.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace testsupport {

QString installFixtureAssociation()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Both homes receive the files written below; an empty result tells the caller nothing was
    // installed.
    if (dataHome.isEmpty() || configHome.isEmpty())
        return QString();
    const QString mimeCache =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("mime/mime.cache"));
    if (mimeCache.isEmpty())
        return QString();
    const QString dataDirs = freshDir(QStringLiteral("data-dirs"));
    // Linking only the folder that holds mime.cache keeps the system's MIME types known, while no
    // system desktop entry is on the data path.
    QFile::link(QFileInfo(mimeCache).absolutePath(), dataDirs + QStringLiteral("/mime"));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dataDirs));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(freshDir(QStringLiteral("config-dirs"))));

    const QString viewer = freshDir(QStringLiteral("Sheet Tools")) + QStringLiteral("/SheetViewer");
    writeFile(viewer, "#!/bin/sh\nexit 0\n");
    // Owner read, write and execute, so the Exec line can start the script.
    QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    writeFile(dataHome + QStringLiteral("/applications/quma-sheetviewer.desktop"),
              "[Desktop Entry]\nType=Application\nName=Sheet viewer\n"
              "Exec=\""
                  + QFile::encodeName(viewer)
                  + "\" %f\n"
                    "MimeType=application/vnd.ms-excel;\n");
    // A program named without its folder is found on PATH.
    writeFile(dataHome + QStringLiteral("/applications/quma-csv.desktop"),
              "[Desktop Entry]\nType=Application\nName=Csv\nExec=true %f\n"
              "MimeType=text/csv;\n");
    // Makes each fixture entry the default for its type.
    writeFile(configHome + QStringLiteral("/mimeapps.list"), "[Default Applications]\n"
                                                             "application/vnd.ms-excel=quma-sheetviewer.desktop\n"
                                                             "text/csv=quma-csv.desktop\n");
    return viewer;
}

} // namespace testsupport

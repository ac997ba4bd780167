/*
 * Puts copies of the build's master database in place and stamps each one with a chosen version in
 * T_dbInfo. copyMaster replaces any file at the target, makes the copy owner-writable and updates
 * every T_dbInfo row through the program's own connection. installMaster targets the program
 * folder, and playerDatabase a fresh folder whose name contains a blank.
 */
#include "support/programfolder.h"

#include "ado/connection.h"

#include <QFile>

namespace testsupport {

QString generatedMaster() { return QStringLiteral(QUMA_MASTER_DB); }

void copyMaster(const QString& path, DbVersion version)
{
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(generatedMaster(), path)) << path.toStdString();
    // The copy keeps the source's permissions, so write access is granted before the connection
    // updates it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ado::Connection db;
    db.Open(path);
    db.Execute(QStringLiteral("UPDATE T_dbInfo SET dbver_major = ?, dbver_minor = ?, dbver_revision = ?"),
               {version.major, version.minor, version.revision});
    db.Close();
}

ProgramFolderTest::ProgramFolderTest(bool ownDesktopFolders)
{
    // Only on request do the XDG homes move to fresh folders; otherwise the process-wide ones
    // stay.
    if (ownDesktopFolders) {
        config.emplace("XDG_CONFIG_HOME", freshDir(QStringLiteral("config")));
        data.emplace("XDG_DATA_HOME", freshDir(QStringLiteral("data")));
    }
}

QString ProgramFolderTest::installMaster(DbVersion version)
{
    const QString master = path(QStringLiteral("quma.mdb"));
    copyMaster(master, version);
    return master;
}

QString ProgramFolderTest::playerDatabase(const QString& fileName, DbVersion version)
{
    const QString file = freshDir(QStringLiteral("Spieler Daten")) + QLatin1Char('/') + fileName;
    copyMaster(file, version);
    return file;
}

} // namespace testsupport

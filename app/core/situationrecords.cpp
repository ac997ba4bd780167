/*
 * Helpers for the T_Situation records and for the files kept beside a database: the query and
 * caption for the records, file names built from the database's folder and base name, and the
 * checks and copying for those files. copySituationFiles ties them together. It builds the source
 * names from one database's path and the target names from another's, checks each attachment name
 * with fileBesideDatabase, and writes every file through copyFileOver. A failure in copyFileOver
 * leaves the old target in place.
 */
#include "core/situationrecords.h"

#include "runtime/datetext.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cmath>

namespace situations {

namespace {
// Canonical where the file exists, else absolute: how two paths are compared.
QString comparablePath(const QString& path)
{
    // canonicalFilePath is empty for a path that does not exist, so a file not yet written is
    // still compared, by its absolute path.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString folderOf(const QString& databasePath) { return QFileInfo(databasePath).absolutePath(); }

QString baseOf(const QString& databasePath) { return QFileInfo(databasePath).completeBaseName(); }
} // namespace

QString firstNote() { return QStringLiteral("Anfangsstellung"); }

int tableKindFromSetting(const QString& text)
{
    // The setting is read as a number, floored and made positive, and anything above 1 becomes 1.
    // A value of 0.7 floors to 0 and gives 0. A value of -1.5 floors to -2 and gives 1.
    const double kind = std::fabs(std::floor(runtime::val(text)));
    return kind > 1 ? 1 : int(kind);
}

QString recordSource(int tableKind)
{
    // Newest change first; among rows changed at the same time, the higher number comes first.
    return QStringLiteral("SELECT T_Situation.* FROM T_Situation WHERE T_Situation.TableID=%1"
                          " ORDER BY T_Situation.LastModified DESC, T_Situation.Situation DESC")
        .arg(tableKind);
}

QString recordCaption(const QVariant& situation, const QVariant& lastModified, int recordCount)
{
    // The first arg call fills %1 and %2 together; the count then fills %3.
    return QStringLiteral("Stellung Nr. %1, zuletzt geändert: %2 (insgesamt: %3)")
        .arg(situation.toString(), runtime::generalDate(lastModified.toDateTime()))
        .arg(recordCount);
}

bool isBareFileName(const QString& name)
{
    // "." and ".." name folders, not files, so they are refused like paths.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A backslash is a folder separator where such records may have been made.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !QDir::isAbsolutePath(name);
}

QString fileBesideDatabase(const QString& databasePath, const QString& name)
{
    // Built before the check so that both raises below carry the offending name.
    const QString description = runtime::errorDescription(runtime::ErrPathFileAccess) + QStringLiteral(": ") + name;
    if (!isBareFileName(name))
        runtime::raise(runtime::ErrPathFileAccess, description);
    const QString folder = folderOf(databasePath);
    // The path is built even when no file is there; the link check below runs only on an existing
    // file.
    const QString path = folder + QLatin1Char('/') + name;
    // A link that leads out of the folder counts as a folder part.
    if (QFileInfo::exists(path) && QFileInfo(comparablePath(path)).absolutePath() != comparablePath(folder))
        runtime::raise(runtime::ErrPathFileAccess, description);
    return path;
}

QString snapshotPath(const QString& databasePath, qint64 situation)
{
    // For "/data/club.mdb" and situation 12 this gives "/data/club_12.bmp"; completeBaseName keeps
    // inner dots, so "club.old.mdb" gives "club.old_12.bmp".
    return folderOf(databasePath) + QLatin1Char('/') + baseOf(databasePath) + QLatin1Char('_')
           + QString::number(situation) + QStringLiteral(".bmp");
}

QString attachmentFileName(const QString& databasePath, qint64 situation, int kind, const QString& sourcePath)
{
    // A bare name without folder: for "club.mdb", situation 12, kind 1 and source "clip.MP4" it is
    // "club_12_1.mp4". A source without a suffix leaves a trailing dot.
    return baseOf(databasePath) + QLatin1Char('_') + QString::number(situation) + QLatin1Char('_')
           + QString::number(kind) + QLatin1Char('.') + QFileInfo(sourcePath).suffix().toLower();
}

bool sameFile(const QString& a, const QString& b) { return comparablePath(a) == comparablePath(b); }

bool regularFileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// Any failed removal raises ErrPermissionDenied, a missing file as well.
void deleteFile(const QString& path)
{
    // On this system the folder's permission decides; the file's own does not matter.
    if (!QFile::remove(path))
        runtime::raise(runtime::ErrPermissionDenied);
}

void copyFileOver(const QString& source, const QString& target)
{
    if (!regularFileExists(source))
        runtime::raise(runtime::ErrFileNotFound);
    // Copying a file onto itself would remove the source below, so an existing target that is the
    // same file ends the copy early.
    if (QFileInfo::exists(target) && comparablePath(source) == comparablePath(target))
        return;
    // Into a temporary file first: a failed copy keeps the old target.
    QTemporaryFile temp(QFileInfo(target).absolutePath() + QStringLiteral("/.quma_copy_XXXXXX"));
    QFile in(source);
    if (!temp.open() || !in.open(QIODevice::ReadOnly))
        runtime::raise(runtime::ErrPathFileAccess);
    while (!in.atEnd()) {
        // Reads in 64 KiB pieces; an empty piece with an error set means the read failed, not that
        // the file ended.
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            runtime::raise(runtime::ErrPathFileAccess);
        if (temp.write(chunk) != chunk.size())
            runtime::raise(runtime::ErrPathFileAccess);
    }
    if (!temp.flush())
        runtime::raise(runtime::ErrPathFileAccess);
    // The copy keeps the source's permissions, with owner read and write always added.
    temp.setPermissions(QFileInfo(source).permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    // The rename does not replace an existing file, so the old target is removed just before it.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        runtime::raise(runtime::ErrPermissionDenied);
    if (!temp.rename(target))
        runtime::raise(runtime::ErrPathFileAccess);
    // Once renamed, the file is the target, and the temporary file's destructor must leave it in
    // place.
    temp.setAutoRemove(false);
}

// Raises when toDatabase is empty. A missing snapshot is skipped. Kind 1 is the video and kind 2
// the doc. The result holds the new bare name of each attachment that was copied, and an empty
// name for each one that was not.
AttachmentNames copySituationFiles(const QString& fromDatabase, qint64 situation, const QString& video,
                                   const QString& doc, const QString& toDatabase, qint64 newSituation)
{
    if (toDatabase.isEmpty())
        runtime::raise(runtime::ErrPathFileAccess);
    const QString snapshot = snapshotPath(fromDatabase, situation);
    if (regularFileExists(snapshot))
        copyFileOver(snapshot, snapshotPath(toDatabase, newSituation));
    AttachmentNames names;
    // Pointers avoid copying the names; the kind numbers become part of the target names.
    const std::pair<int, const QString*> attachments[] = {{1, &video}, {2, &doc}};
    for (const auto& [kind, name] : attachments) {
        if (name->isEmpty())
            continue;
        const QString source = fileBesideDatabase(fromDatabase, *name);
        // An attachment named in the record but absent on disk is skipped, and its result name
        // stays empty.
        if (!regularFileExists(source))
            continue;
        const QString target = attachmentFileName(toDatabase, newSituation, kind, source);
        // The target also goes through fileBesideDatabase, so a link in toDatabase's folder that
        // leads out of it raises instead of being written through.
        copyFileOver(source, fileBesideDatabase(toDatabase, target));
        (kind == 1 ? names.video : names.doc) = target;
    }
    return names;
}

} // namespace situations

/*
 * Record and file helpers for the situation library. setStartPosition fills a new T_Situation row
 * with the default position. The naming functions derive snapshot and attachment names from a
 * database's folder and base name. isOwnAttachmentName decides which stored names belong to a
 * position, positionFiles lists that position's files, and deletePositionFiles removes them.
 * Writes and copies go through the runtime's atomic file helpers, and any failure is raised as a
 * runtime error.
 */
#include "core/situations/situationrecords.h"

#include "core/situations/situationgeometry.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "runtime/atomicfile.h"
#include "runtime/datetext.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace core::situations {

namespace {
// Canonical where the file exists, else absolute: how two paths are compared.
QString comparablePath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString folderOf(const QString& databasePath) { return QFileInfo(databasePath).absolutePath(); }

QString baseOf(const QString& databasePath) { return QFileInfo(databasePath).completeBaseName(); }

// In Ball order, so index 0, 1, 2 is white, yellow, red; xField and yField expect an index in that
// range.
const char* const FieldX[BallCount] = {"White_X", "Yellow_X", "Red_X"};
const char* const FieldY[BallCount] = {"White_Y", "Yellow_Y", "Red_Y"};
} // namespace

QString firstNote() { return QStringLiteral("Anfangsstellung"); }

QString xField(int ball) { return QString::fromLatin1(FieldX[ball]); }

QString yField(int ball) { return QString::fromLatin1(FieldY[ball]); }

void setStartPosition(ado::Recordset& records, int tableKind, const QDateTime& now, PictureName picture)
{
    // A default Position supplies the start coordinates.
    const Position start;
    for (int i = 0; i < BallCount; ++i) {
        records.Fields(xField(i)).SetValue(start.x[i]);
        records.Fields(yField(i)).SetValue(start.y[i]);
    }
    records.Fields(QStringLiteral("LastModified")).SetValue(now);
    records.Fields(QStringLiteral("Date")).SetValue(now);
    records.Fields(QStringLiteral("TableId")).SetValue(tableKind);
    // The count read here sets both the picture name and the note: with a count of 1, Counted
    // gives "1.bmp" and the note is firstNote().
    const int count = records.RecordCount();
    records.Fields(QStringLiteral("Picture"))
        .SetValue(picture == PictureName::Counted ? QString::number(count) + QStringLiteral(".bmp") : QString());
    records.Fields(QStringLiteral("video")).SetValue(QString());
    records.Fields(QStringLiteral("doc")).SetValue(QString());
    records.Fields(QStringLiteral("Note")).SetValue(count == 1 ? firstNote() : QString());
}

int tableKindFromSetting(const QString& text)
{
    const double kind = std::fabs(std::floor(runtime::val(text)));
    return kind > 1 ? 1 : int(kind);
}

QString recordSource(int tableKind)
{
    return QStringLiteral("SELECT T_Situation.* FROM T_Situation WHERE T_Situation.TableID=%1"
                          " ORDER BY T_Situation.LastModified DESC, T_Situation.Situation DESC")
        .arg(tableKind);
}

QString recordCaption(const QVariant& situation, const QVariant& lastModified, int recordCount)
{
    return QStringLiteral("Stellung Nr. %1, zuletzt geändert: %2 (insgesamt: %3)")
        .arg(situation.toString(), runtime::generalDate(lastModified.toDateTime()))
        .arg(recordCount);
}

bool isBareFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A backslash is a folder separator where such records may have been made.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !QDir::isAbsolutePath(name);
}

QString fileBesideDatabase(const QString& databasePath, const QString& name)
{
    // The name goes into the description so both raises report it.
    const QString description = runtime::errorDescription(runtime::ErrPathFileAccess) + QStringLiteral(": ") + name;
    if (!isBareFileName(name))
        runtime::raise(runtime::ErrPathFileAccess, description);
    const QString folder = folderOf(databasePath);
    const QString path = folder + QLatin1Char('/') + name;
    // A link that leads out of the folder counts as a folder part.
    if (QFileInfo::exists(path) && QFileInfo(comparablePath(path)).absolutePath() != comparablePath(folder))
        runtime::raise(runtime::ErrPathFileAccess, description);
    return path;
}

QString snapshotPath(const QString& databasePath, qint64 situation)
{
    // For "/data/club.mdb" and situation 12 this gives "/data/club_12.bmp".
    return folderOf(databasePath) + QLatin1Char('/') + baseOf(databasePath) + QLatin1Char('_')
           + QString::number(situation) + QStringLiteral(".bmp");
}

QString attachmentFileName(const QString& databasePath, qint64 situation, int kind, const QString& sourcePath)
{
    return baseOf(databasePath) + QLatin1Char('_') + QString::number(situation) + QLatin1Char('_')
           + QString::number(kind) + QLatin1Char('.') + QFileInfo(sourcePath).suffix().toLower();
}

QString attachmentPath(const QString& databasePath, qint64 situation, int kind, const QString& sourcePath)
{
    // The full path in the target database's folder, with the name from attachmentFileName.
    return folderOf(databasePath) + QLatin1Char('/') + attachmentFileName(databasePath, situation, kind, sourcePath);
}

bool isOwnAttachmentName(const QString& databasePath, qint64 situation, const QString& name)
{
    if (!isBareFileName(name))
        return false;
    // "<base>_<situation>_<kind>." and the extension of a source file, which has no dot.
    const QString prefix = baseOf(databasePath) + QLatin1Char('_') + QString::number(situation) + QLatin1Char('_');
    // For base "club" and situation 12: "club_12_1.mp4" passes, while "club_12_3.mp4",
    // "club_12_1.tar.gz" and "club_12_1.mdb" do not. The prefix is matched case-insensitively.
    if (!name.startsWith(prefix, Qt::CaseInsensitive) || name.size() < prefix.size() + 2)
        return false;
    const QChar kind = name.at(prefix.size());
    if ((kind != QLatin1Char('1') && kind != QLatin1Char('2')) || name.at(prefix.size() + 1) != QLatin1Char('.'))
        return false;
    const QString extension = name.mid(prefix.size() + 2);
    if (extension.contains(QLatin1Char('.')))
        return false;
    // A name ending in a database extension is never taken as an attachment, so it never reaches
    // the delete list.
    for (const char* database : {"quma", "mdb"})
        if (extension.compare(QLatin1String(database), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

QStringList positionFiles(const QString& databasePath, qint64 situation, const QString& doc, const QString& video)
{
    // The snapshot is always listed; an attachment is listed only when its name is this position's
    // own.
    QStringList files{snapshotPath(databasePath, situation)};
    for (const QString& name : {doc, video})
        if (isOwnAttachmentName(databasePath, situation, name))
            files << folderOf(databasePath) + QLatin1Char('/') + name;
    return files;
}

void deletePositionFiles(const QStringList& files)
{
    for (const QString& path : files) {
        struct stat st {};
        // lstat does not follow links, so links, folders and missing paths are skipped rather than
        // deleted.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // On this system the folder's permission decides; the file's own does not matter.
        if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
            runtime::raise(runtime::ErrPermissionDenied);
    }
}

bool sameFile(const QString& a, const QString& b) { return comparablePath(a) == comparablePath(b); }

bool regularFileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

void writeFileOver(const QString& target, const QByteArray& content)
{
    // A false return from the runtime helper becomes ErrPathFileAccess.
    if (!runtime::writeFileAtomically(target, content, nullptr, runtime::NewFile::Private, runtime::Link::Replace))
        runtime::raise(runtime::ErrPathFileAccess);
}

void copyFileOver(const QString& source, const QString& target)
{
    if (!regularFileExists(source))
        runtime::raise(runtime::ErrFileNotFound);
    // A link of the target's name is replaced, even by the file it points to.
    if (!QFileInfo(target).isSymLink() && QFileInfo::exists(target) && sameFile(source, target))
        return;
    if (!runtime::copyFileAtomically(source, target, nullptr, runtime::NewFile::Private, runtime::Link::Replace))
        runtime::raise(runtime::ErrPathFileAccess);
}

AttachmentNames copySituationFiles(const QString& fromDatabase, qint64 situation, const QString& video,
                                   const QString& doc, const QString& toDatabase, qint64 newSituation)
{
    // An empty target database raises before any file is touched.
    if (toDatabase.isEmpty())
        runtime::raise(runtime::ErrPathFileAccess);
    const QString snapshot = snapshotPath(fromDatabase, situation);
    if (regularFileExists(snapshot))
        copyFileOver(snapshot, snapshotPath(toDatabase, newSituation));
    AttachmentNames names;
    const std::pair<int, const QString*> attachments[] = {{1, &video}, {2, &doc}};
    for (const auto& [kind, name] : attachments) {
        if (name->isEmpty())
            continue;
        // Each name must pass fileBesideDatabase before its file is read.
        const QString source = fileBesideDatabase(fromDatabase, *name);
        if (!regularFileExists(source))
            continue;
        // Built as a full path in the target's folder; only its file name goes into the result.
        const QString target = attachmentPath(toDatabase, newSituation, kind, source);
        copyFileOver(source, target);
        (kind == 1 ? names.video : names.doc) = QFileInfo(target).fileName();
    }
    return names;
}

} // namespace core::situations

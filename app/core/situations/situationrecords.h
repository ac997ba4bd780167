#pragma once
// The rules of situation records and of the files beside their database.
//
// A record's files lie in the folder of the database it belongs to: the snapshot
// "<base>_<Situation>.bmp" and the attachments named by the fields video and doc. Names
// taken from records must be bare file names (no folder part, not "." or "..", not
// absolute): anything else is refused, never opened or copied, because records travel
// with databases that other people send. For the same reason a name in a record is never
// enough to delete a file: only the names the program gives a position's files are.
// Files the program writes there replace whatever had their name (a link included, never
// followed) and are their owner's alone.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ado {
class Recordset;
}

namespace core::situations {

// The start position's note, and the note of the first record of a table kind.
QString firstNote();

// The fields of a ball's coordinates: "White_X", "White_Y", "Yellow_X" ... (balls
// numbered as the geometry numbers them).
QString xField(int ball);
QString yField(int ball);

// What a new position's Picture holds: the count of the rows with ".bmp" (the third
// position of a kind gets "3.bmp"), or nothing.
enum class PictureName { Counted, None };

// Fills the new row at the cursor of records (after AddNew; nothing is stored) with the
// start position: the balls where a new position has them, LastModified and Date now,
// TableId tableKind, Picture as picture says, no attachments, and the note firstNote()
// when it is the only row of records, else none.
void setStartPosition(ado::Recordset& records, int tableKind, const QDateTime& now, PictureName picture);

// The table kind the setting "SituationStore"/"Table" names: the text's numeric value
// rounded down, made non-negative, above 1 taken as 1.
int tableKindFromSetting(const QString& text);

// The statement of the records of one table kind: newest change first, then the highest
// number, so that records stored within the same second come in a fixed order.
QString recordSource(int tableKind);

// "Stellung Nr. 5, zuletzt geändert: 12.12.2026 18:05:03 (insgesamt: 3)"; the date in
// the general date form.
QString recordCaption(const QVariant& situation, const QVariant& lastModified, int recordCount);

// Whether name is a bare file name.
bool isBareFileName(const QString& name);

// The file name in the folder of the database databasePath. Raises runtime::VbError
// (path/file access) for a name that is not bare, or whose file resolves outside that
// folder.
QString fileBesideDatabase(const QString& databasePath, const QString& name);

// The snapshot of record situation: "<folder>/<base>_<situation>.bmp", base being the
// database's file name without its extension.
QString snapshotPath(const QString& databasePath, qint64 situation);

// The name (without folder) an attachment of the given kind (1 video, 2 document) gets:
// "<base>_<situation>_<kind>.<extension of source in lower case>". The database's base
// keeps its case.
QString attachmentFileName(const QString& databasePath, qint64 situation, int kind, const QString& sourcePath);

// That name in the database's folder.
QString attachmentPath(const QString& databasePath, qint64 situation, int kind, const QString& sourcePath);

// Whether name is one that attachmentFileName gives record situation's attachments (of
// either kind), compared without regard to case. Names with the extension of a database
// file are not: such a file may be another player's database.
bool isOwnAttachmentName(const QString& databasePath, qint64 situation, const QString& name);

// The files that deleting record situation removes, in this order: its snapshot, then
// the document and the video when doc and video name its own attachments. A field that
// names anything else is passed over, whatever file it names.
QStringList positionFiles(const QString& databasePath, qint64 situation, const QString& doc, const QString& video);

// Deletes those of files that are regular files (read-only ones too). Missing files are
// skipped, and so is anything else that has the name (a link is not followed, nor
// removed; a folder stays). Raises runtime::VbError when a file cannot be deleted.
void deletePositionFiles(const QStringList& files);

// Whether two paths name the same file (canonical paths; absolute ones for missing files).
bool sameFile(const QString& a, const QString& b);

// A regular file (not a folder) exists at path.
bool regularFileExists(const QString& path);

// Writes content as the file at target beside a database, replacing what has its name.
// Raises runtime::VbError when it fails; the old file is then kept.
void writeFileOver(const QString& target, const QByteArray& content);

// Copies source to target beside a database, replacing what has its name. A target that
// is the source itself is left as it is. Raises runtime::VbError when the copy fails; the
// old target is then kept.
void copyFileOver(const QString& source, const QString& target);

// The names a record's attachments have after copySituationFiles ("" for none).
struct AttachmentNames {
    QString video;
    QString doc;
};

// Copies the files of record situation of database fromDatabase beside database
// toDatabase for its record newSituation, under that record's own names: the snapshot,
// and the attachments that video and doc name (checked as fileBesideDatabase checks
// them). Files that do not exist are skipped, and their names come back empty. Raises
// runtime::VbError when a name is refused or a copy fails; files copied before stay.
AttachmentNames copySituationFiles(const QString& fromDatabase, qint64 situation, const QString& video,
                                   const QString& doc, const QString& toDatabase, qint64 newSituation);

} // namespace core::situations

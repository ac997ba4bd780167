/*
 * Carries a position from player 1's database over to player 2's. begin sets player 2's recordset
 * and forgets any earlier position. positionAdded finds the new row in player 1's records by its
 * number and leaves an unnumbered row waiting in player 2's recordset. After that, either
 * storeForPlayer2 fills and saves that row and copies the files, or dropPlayer2Row cancels it.
 * m_added holds the number being carried, and m_rowWaiting records whether player 2's cursor is on
 * that unsaved row. Most failures are swallowed through runtime::Steps with AlwaysSkip.
 */
#include "core/situations/situationcopy.h"

#include "core/situations/situationrecords.h"

#include "ado/connectionstring.h"
#include "ado/error.h"
#include "runtime/errorpolicy.h"
#include "runtime/vberror.h"

#include <QSet>
#include <algorithm>

namespace core::situations {

namespace {
// Field names are compared with this key case-insensitively throughout.
const QString Key = QStringLiteral("Situation");

bool atRow(ado::Recordset& records)
{
    // Reading a field is only meaningful on an open recordset at a real row, neither before the
    // first nor after the last.
    return records.State() == ado::adStateOpen && !records.IsBOF() && !records.IsEOF();
}
} // namespace

bool savesForPlayer2(int saveFor) { return saveFor == 0 || saveFor == 2; }

// Player 1 keeps the position unless only player 2 was chosen and the store for player 2 worked;
// saveFor 2 with a failed store gives true.
bool savesForPlayer1(int saveFor, bool storedForPlayer2) { return saveFor != 2 || !storedForPlayer2; }

qint64 highestSituation(ado::Recordset& records)
{
    qint64 highest = 0;
    // Errors are skipped, so the result is the highest number read before any failure.
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] {
        int key = -1;
        for (int i = 0; i < records.Fields().Count() && key < 0; ++i)
            if (records.Fields(i).Name().compare(Key, Qt::CaseInsensitive) == 0)
                key = i;
        // When no field is named Situation, key stays -1, nothing is read, and the result is 0.
        for (int position = 1; key >= 0 && position <= records.RecordCount(); ++position)
            highest = std::max(highest, records.ValueAt(position, key).toLongLong());
    });
    return highest;
}

void SaveForCopy::begin(ado::Recordset* player2, const QString& player2Database)
{
    m_player2 = player2;
    m_player2Database = player2Database;
    // Clearing both forgets the previous opening's position, so toAdded fails until positionAdded
    // finds a new one.
    m_added = 0;
    m_rowWaiting = false;
}

bool SaveForCopy::active() const { return m_player2 && m_player2->State() == ado::adStateOpen; }

bool SaveForCopy::positionAdded(ado::Recordset& records, qint64 before, int tableKind, const QDateTime& now)
{
    // With before 41 and a new row numbered 42, after is 42 and becomes m_added.
    const qint64 after = highestSituation(records);
    // No number above before means nothing was added; m_added keeps its old value.
    if (after <= before)
        return false;
    m_added = after;
    if (!toAdded(records))
        return false;
    // Player 2's row waits until closing decides; closing fills it from player 1's record.
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] {
        if (!m_player2)
            ado::raiseError(ado::ErrObjectClosed);
        // m_rowWaiting is set only once AddNew has worked; if setStartPosition then fails, the row
        // still counts as waiting.
        m_player2->AddNew();
        m_rowWaiting = true;
        setStartPosition(*m_player2, tableKind, now, PictureName::None);
    });
    return true;
}

bool SaveForCopy::toAdded(ado::Recordset& records)
{
    if (m_added == 0)
        return false;
    bool found = false;
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] {
        // The cursor may already be on the added row; only otherwise is the search run from the
        // first row.
        const auto isAdded = [&] { return atRow(records) && records.Fields(Key).Value().toLongLong() == m_added; };
        if (!isAdded()) {
            records.MoveFirst();
            records.Find(QStringLiteral("Situation = %1").arg(m_added));
        }
        found = isAdded();
    });
    return found;
}

QString SaveForCopy::player2Database() const
{
    QString path;
    // A data source named in the live connection string wins over the path given to begin.
    if (m_player2 && m_player2->ActiveConnection())
        path = ado::dataSourceOf(m_player2->ActiveConnection()->ConnectionString());
    return path.isEmpty() ? m_player2Database : path;
}

void SaveForCopy::storeForPlayer2(ado::Recordset& records, const QString& database)
{
    // Raises before touching either recordset when player 2's recordset is unset or closed.
    if (!active())
        ado::raiseError(ado::ErrObjectClosed);
    // Only this opening's position goes to player 2.
    if (!toAdded(records))
        ado::raiseError(ado::ErrNoCurrentRecord);
    ado::Recordset& r2 = *m_player2;
    // Never over one of player 2's rows: only the new row waiting at the cursor is filled.
    if (!m_rowWaiting || r2.IsBOF() || r2.IsEOF() || !r2.Fields(Key).Value().isNull()) {
        r2.AddNew();
        m_rowWaiting = true;
    }
    // Lower-cased names let fields match regardless of case; fields missing from player 2's table
    // are skipped below.
    QSet<QString> names;
    for (int i = 0; i < r2.Fields().Count(); ++i)
        names.insert(r2.Fields(i).Name().toLower());
    for (int i = 0; i < records.Fields().Count(); ++i) {
        const ado::Field f = records.Fields(i);
        const QString name = f.Name();
        // Player 2's database numbers the row itself.
        if (name.compare(Key, Qt::CaseInsensitive) == 0 || !names.contains(name.toLower()))
            continue;
        r2.Fields(name).SetValue(f.Value());
    }
    // The files follow once the row has its number.
    const QString video = records.Fields(QStringLiteral("video")).Value().toString();
    const QString doc = records.Fields(QStringLiteral("doc")).Value().toString();
    // Emptied so the saved row never names player 1's files; the names are filled in only after
    // the copies exist.
    r2.Fields(QStringLiteral("video")).SetValue(QString());
    r2.Fields(QStringLiteral("doc")).SetValue(QString());
    // The first save gives the row its number, which the file names below are built from.
    r2.UpdateBatch(ado::adAffectCurrent);
    // Cleared right after saving, so a later dropPlayer2Row cannot cancel a stored row.
    m_rowWaiting = false;
    const AttachmentNames copied =
        copySituationFiles(database, m_added, video, doc, player2Database(), r2.Fields(Key).Value().toLongLong());
    // A second save only when a file was copied; if a copy raises, the row stays stored without
    // its file names.
    if (!copied.video.isEmpty() || !copied.doc.isEmpty()) {
        r2.Fields(QStringLiteral("video")).SetValue(copied.video);
        r2.Fields(QStringLiteral("doc")).SetValue(copied.doc);
        r2.UpdateBatch(ado::adAffectCurrent);
    }
}

void SaveForCopy::dropPlayer2Row()
{
    if (!m_rowWaiting)
        return;
    // Cleared before cancelling, so a failed cancel is not retried by a second call.
    m_rowWaiting = false;
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([this] {
        if (active())
            m_player2->CancelBatch(ado::adAffectCurrent);
    });
}

} // namespace core::situations

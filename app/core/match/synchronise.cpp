#include "core/match/synchronise.h"

#include "ado/connection.h"
#include "ado/recordset.h"

#include <QDateTime>
#include <QVariant>

namespace core::match {

namespace {

struct KeyedTable {
    QString table;
    QString key;
};

const KeyedTable Persons{QStringLiteral("T_Persons"), QStringLiteral("PersonalID")};
const KeyedTable Tournaments{QStringLiteral("T_Tournaments"), QStringLiteral("TournamentID")};
const QString LastModified = QStringLiteral("LastModified");

// The row with this key, or an empty recordset; updatable either way.
void openRow(ado::Recordset& rs, ado::Connection& connection, const KeyedTable& table, const QString& key)
{
    rs.Open(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table.table, table.key), &connection,
            ado::adOpenDynamic, ado::adLockOptimistic, ado::adCmdText, {key});
}

// Whether time stamp a is later than b; an empty (or unreadable) one on either side is not.
bool later(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return false;
    const QDateTime x = a.toDateTime();
    const QDateTime y = b.toDateTime();
    return x.isValid() && y.isValid() && x > y;
}

// The source field of the same name, -1 when the source has none (another schema version).
int sourceField(ado::Recordset& source, const QString& name)
{
    const int count = source.Fields().Count();
    for (int i = 0; i < count; ++i)
        if (source.Fields(i).Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Every field of the target takes the source's value where the two differ or either is
// empty, then the row is written.
void copyRow(ado::Recordset& source, ado::Recordset& target)
{
    const int count = target.Fields().Count();
    for (int i = 0; i < count; ++i) {
        const ado::Field field = target.Fields(i);
        const int from = sourceField(source, field.Name());
        if (from < 0)
            continue;
        const QVariant value = source.Fields(from).Value();
        const QVariant current = field.Value();
        if (value.isNull() || current.isNull() || value != current)
            field.SetValue(value);
    }
    target.Update();
}

SyncResult pushRow(ado::Connection& from, ado::Connection& to, const KeyedTable& table, const QString& key)
{
    ado::Recordset source;
    openRow(source, from, table, key);
    if (source.IsEOF())
        return SyncResult::NotFound;

    ado::Recordset target;
    openRow(target, to, table, key);
    if (target.IsEOF()) {
        target.AddNew();
        copyRow(source, target);
        return SyncResult::Added;
    }
    if (!later(source.Fields(LastModified).Value(), target.Fields(LastModified).Value()))
        return SyncResult::Unchanged;
    copyRow(source, target);
    return SyncResult::Updated;
}

} // namespace

bool SynchPlayers(ado::Connection& db1, ado::Connection& db2, const QString& owner1, const QString& owner2)
{
    if (pushRow(db2, db1, Persons, owner2) == SyncResult::NotFound)
        return false;
    return pushRow(db1, db2, Persons, owner1) != SyncResult::NotFound;
}

SyncResult SynchTournament(ado::Connection& db1, ado::Connection& db2, const QString& tournamentId)
{
    return pushRow(db1, db2, Tournaments, tournamentId);
}

} // namespace core::match

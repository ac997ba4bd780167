#include "core/program/database.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "core/program/settings.h"
#include "runtime/errorpolicy.h"
#include "runtime/vberror.h"
#include "ui/uiservices.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <tuple>

namespace core::program {

namespace {

constexpr int ErrWrongVersion = 1000;
constexpr int LowestRevision = 2;

const QString Provider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
const QString PasswordProperty = QStringLiteral("Jet OLEDB:Database Password");
const QString NotOpened = QStringLiteral("Datenbank wurde nicht geöffnet!");

std::unique_ptr<ado::Connection>& mainConnection()
{
    static std::unique_ptr<ado::Connection> connection;
    return connection;
}

std::unique_ptr<ado::Connection>& slot1Connection()
{
    static std::unique_ptr<ado::Connection> connection;
    return connection;
}

std::unique_ptr<ado::Connection>& slot2Connection()
{
    static std::unique_ptr<ado::Connection> connection;
    return connection;
}

ado::Connection& existing(std::unique_ptr<ado::Connection>& holder)
{
    if (!holder)
        holder = std::make_unique<ado::Connection>();
    return *holder;
}

// A new connection object in place of the old one, which is closed with everything
// opened on it.
ado::Connection& renewed(std::unique_ptr<ado::Connection>& holder)
{
    holder = std::make_unique<ado::Connection>();
    return *holder;
}

// The setting's value; its default when the settings cannot be read, since the files
// carry no password and an open must not fail over it.
QString databasePassword()
{
    QString password = QString::fromLatin1(ini::Password.def);
    runtime::Steps steps;
    steps([&] { password = iniValue(ini::Password); });
    return password;
}

// A connection-string value, quoted where the bare text would be read differently.
QString connectionStringValue(const QString& value)
{
    const bool plain =
        !value.contains(u';') && !value.startsWith(u'"') && !value.startsWith(u'\'') && value == value.trimmed();
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

void openDatabase(ado::Connection& connection, const QString& path, ado::ConnectMode mode)
{
    connection.SetProvider(Provider);
    connection.SetCursorLocation(ado::adUseClient);
    connection.SetMode(mode);
    connection.Properties(PasswordProperty).SetValue(databasePassword());
    connection.Open(path, QString(), QString());
}

// Opens are synchronous, so a connection is never "connecting" and this returns at once.
void waitWhileConnecting(const ado::Connection& connection)
{
    const QDeadlineTimer deadline(std::chrono::seconds(std::max(gDBTimeOut, 0)));
    while (connection.State() == ado::adStateConnecting && !deadline.hasExpired()) {
    }
}

// Versions compare in order: major, then minor, then revision; newer files are accepted.
bool versionRefused(int slot, qint64 major, qint64 minor, qint64 revision)
{
    const auto file = std::make_tuple(major, minor);
    const auto master = std::make_tuple(qint64(gDbVerMajor), qint64(gDbVerMinor));
    if (slot == 1)
        return file < master || revision < LowestRevision;
    return std::tuple_cat(file, std::make_tuple(revision))
           < std::tuple_cat(master, std::make_tuple(qint64(gDbVerRevision)));
}

void checkVersion(int slot, ado::Connection& connection, ado::Recordset& dbInfo)
{
    dbInfo.Open(QStringLiteral("t_dbinfo"), &connection, ado::adOpenDynamic, ado::adLockReadOnly, ado::adCmdTable);
    const qint64 major = dbInfo.Fields(QStringLiteral("dbver_major")).Value().toLongLong();
    const qint64 minor = dbInfo.Fields(QStringLiteral("dbver_minor")).Value().toLongLong();
    const qint64 revision = dbInfo.Fields(QStringLiteral("dbver_revision")).Value().toLongLong();
    if (versionRefused(slot, major, minor, revision))
        runtime::raise(ErrWrongVersion, QStringLiteral("Falsche Datenbankversion!"));
    dbInfo.Close();
}

// The owner's key in the database's T_dbInfo; raises when it cannot be read.
QString readOwnerId(ado::Connection& connection)
{
    ado::Recordset rs;
    rs.Open(QStringLiteral("T_dbInfo"), &connection, ado::adOpenDynamic, ado::adLockReadOnly, ado::adCmdTable);
    rs.MoveFirst();
    return rs.Fields(QStringLiteral("dbOwnerID")).Value().toString();
}

// The person with this key, found as the key column compares it (the value bound, so a
// quote, "%" or "_" in a key is only itself).
void openPerson(ado::Recordset& rs, ado::Connection& connection, const QString& personalId)
{
    rs.Open(QStringLiteral("SELECT PersonalID, FirstName, LastName FROM T_Persons WHERE PersonalID = ?"), &connection,
            ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, {personalId});
}

struct OwnerRow {
    QString id;
    QString firstName;
    QString lastName;
};

// The owner's row; nothing when the key is empty or names no person. Raises when the key
// cannot be read.
std::optional<OwnerRow> readOwner(ado::Connection& connection)
{
    const QString id = readOwnerId(connection);
    if (id.isEmpty())
        return std::nullopt;
    ado::Recordset rs;
    openPerson(rs, connection, id);
    if (rs.IsEOF())
        return std::nullopt;
    return OwnerRow{id, rs.Fields(QStringLiteral("FirstName")).Value().toString(),
                    rs.Fields(QStringLiteral("LastName")).Value().toString()};
}

struct LookupTable {
    const char* table;
    const char* nameColumn;
};

constexpr LookupTable LookupTables[] = {
    {"T_TournamentClasses", "ClassName"},
    {"T_KindOfGamePlay", "KindOfGamePlay"},
    {"T_KindOfTables", "KindOfTable"},
    {"T_KindsOfGames", "KindOfGame"},
};

// Rows are matched by position only: the first n master rows stand for the player
// table's n rows, and master rows beyond them are appended with their name.
void appendMissingRows(ado::Connection& player, const LookupTable& lookup)
{
    const QString table = QString::fromLatin1(lookup.table);
    const QString nameColumn = QString::fromLatin1(lookup.nameColumn);
    ado::Recordset master;
    ado::Recordset target;
    master.Open(table, &gConnMain(), ado::adOpenKeyset, ado::adLockReadOnly, ado::adCmdTable);
    target.Open(table, &player, ado::adOpenDynamic, ado::adLockOptimistic, ado::adCmdTable);
    master.MoveFirst();
    target.MoveFirst();
    while (!master.IsEOF()) {
        if (master.AbsolutePosition() <= target.AbsolutePosition()) {
            target.MoveNext();
        } else {
            target.AddNew();
            target.Fields(nameColumn).SetValue(master.Fields(nameColumn).Value());
            target.Update();
        }
        master.MoveNext();
    }
    master.Close();
    target.Close();
}

// Indexes that databases made from an older master lack. A database that cannot be
// written goes on without them: they only make the reports faster.
void addMissingIndexes(ado::Connection& player)
{
    if (player.State() != ado::adStateOpen || player.IsReadOnly())
        return;
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] {
        // The overview reads the totals and high runs of each game and player from it alone.
        player.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_T_GamePlay_GameID_PlayerID_Points "
                                      "ON T_GamePlay (GameID, PlayerID, Points)"));
    });
}

} // namespace

ado::Connection& gConnMain() { return existing(mainConnection()); }
ado::Connection& gConn1() { return existing(slot1Connection()); }
ado::Connection& gConn2() { return existing(slot2Connection()); }

QString connectionStringFor(const QString& path)
{
    return QStringLiteral("Provider=") + Provider + QStringLiteral(";Data Source=") + connectionStringValue(path) + u';'
           + PasswordProperty + u'=' + connectionStringValue(databasePassword());
}

bool OpenMainDB()
{
    ado::Connection& connection = renewed(mainConnection());
    // Read-only: the master is a shipped file and is never written.
    openDatabase(connection, resourcePath(QStringLiteral("quma.mdb")), ado::adModeRead);
    waitWhileConnecting(connection);
    return connection.State() == ado::adStateOpen;
}

bool DBConnect(int slot, const QString& path)
{
    if (path.isEmpty() || (slot != 1 && slot != 2))
        return false;

    ado::Recordset dbInfo;
    try {
        CloseDB(slot);
        ado::Connection& connection = slot == 1 ? gConn1() : renewed(slot2Connection());
        openDatabase(connection, path, ado::adModeReadWrite);
        waitWhileConnecting(connection);
        const bool connected = connection.State() != ado::adStateClosed;
        if (connected)
            checkVersion(slot, connection, dbInfo);
        if (slot == 1) {
            if (connected) {
                // The path as chosen: file names are case-sensitive here.
                gDb1Name = path;
                saveSetting(user::Db1Name, path);
                setIniValue(ini::LastUsed, path);
            } else {
                gDb1Name.clear();
            }
        }
        return connected;
    } catch (const runtime::VbError& e) {
        forms::ui().msgBox(runtime::errorText(e) + QStringLiteral("\r\n") + NotOpened, forms::vbExclamation);
        runtime::Steps steps;
        steps([&] { CloseDB(slot); });
        steps([&] { dbInfo.Close(); });
        return false;
    }
}

bool CloseDB(int slot)
{
    try {
        const bool open1 = gConn1().State() == ado::adStateOpen;
        const bool open2 = gConn2().State() == ado::adStateOpen;
        if (slot == 1 && open1)
            gConn1().Close();
        else if (slot == 2 && open2)
            gConn2().Close();
        return true;
    } catch (const runtime::VbError& e) {
        forms::ui().msgBox(runtime::errorText(e), forms::vbExclamation);
        return false;
    }
}

QString playerDatabaseFileName(const QString& lastName, const QString& firstName, const QDate& birthday,
                               const QString& addInfo)
{
    return lastName + QLatin1Char('_') + firstName + QLatin1Char('_') + birthday.toString(QStringLiteral("ddMMyyyy"))
           + QLatin1Char('_') + addInfo + QStringLiteral(".quma");
}

QString longPlayerDatabaseFileName()
{
    return playerDatabaseFileName(QStringLiteral("Müller-lüdenscheidt von überall"),
                                  QStringLiteral("Hans-joachim maximilian"), QDate(1970, 3, 5),
                                  QStringLiteral("Saison2026"));
}

QString ChooseDBFile(QWidget* parent, int slot)
{
    Q_UNUSED(slot)
    try {
        gDb1Name = getSetting(user::Db1Name);
        const qsizetype slash = gDb1Name.lastIndexOf(u'/');
        const QString folder = slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : gDb1Name.left(slash));
        QString initialDir = stateDir();
        QString initialName;
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
            initialDir = folder;
            // The whole name: the dialog accepts only a file that exists.
            const QFileInfo last(gDb1Name);
            if (last.isFile())
                initialName = last.fileName();
        }
        return forms::ui().openFile(parent, QStringLiteral("Bitte Datenbank auswählen:"),
                                    QStringLiteral("QUMA Datenbanken (*.quma)|*.quma"), initialDir, initialName, 0,
                                    longPlayerDatabaseFileName());
    } catch (const runtime::VbError&) {
        return QString();
    }
}

bool GetDBOwner(int slot)
{
    if (slot != 1 && slot != 2)
        return false;
    ado::Connection& connection = slot == 1 ? gConn1() : gConn2();
    tPlayer& owner = gPlayers[slot];
    // What the entry held belongs to another database: until this one's owner row is read,
    // nobody may pass for its owner.
    owner.OwnerID.clear();
    owner.FirstName.clear();
    owner.LastName.clear();
    if (connection.State() != ado::adStateOpen)
        return false;

    std::optional<OwnerRow> row;
    runtime::Steps steps;
    steps([&] { row = readOwner(connection); });
    if (!row) {
        // A key that cannot be read, names nobody, or a database without persons.
        forms::ui().msgBox(QStringLiteral("Datenbankbesitzer konnte nicht gefunden werden!"), forms::vbCritical);
        return false;
    }
    owner.OwnerID = row->id;
    owner.FirstName = row->firstName;
    owner.LastName = row->lastName;
    return true;
}

QString databaseOwnerId(ado::Connection& connection)
{
    QString id;
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] { id = readOwnerId(connection); });
    return id;
}

bool holdsPerson(ado::Connection& connection, const QString& personalId)
{
    bool held = false;
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] {
        if (personalId.isEmpty() || connection.State() != ado::adStateOpen)
            return;
        ado::Recordset rs;
        openPerson(rs, connection, personalId);
        held = !rs.IsEOF();
    });
    return held;
}

bool isSlotOwner(int slot)
{
    if (slot != 1 && slot != 2)
        return false;
    ado::Connection& connection = slot == 1 ? gConn1() : gConn2();
    const QString& id = gPlayers[slot].OwnerID;
    return !id.isEmpty() && id.compare(databaseOwnerId(connection), Qt::CaseInsensitive) == 0
           && holdsPerson(connection, id);
}

void UpdateLookupTables(ado::Connection& connection)
{
    addMissingIndexes(connection);
    runtime::Steps steps;
    bool masterOpen = false;
    steps([&] { masterOpen = OpenMainDB(); });
    if (steps.stopped())
        return;
    if (!masterOpen) {
        forms::ui().msgBox(QStringLiteral("Update Datenbank nicht erfolgreich!"), forms::vbExclamation);
        return;
    }
    for (const LookupTable& lookup : LookupTables)
        steps([&] { appendMissingRows(connection, lookup); });
    gConnMain().Close();
}

} // namespace core::program

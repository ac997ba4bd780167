/*
 * Turns error numbers and SQLite results into the layer's error texts and raised errors, and holds
 * a test hook that makes writes or commits fail on demand. raiseError throws a runtime::VbError
 * with the table text or a given description. sqliteErrorNumber and sqliteErrorText map an
 * extended SQLite code, its message and the statement text to a number and a text. The failure
 * plans are global and shared by every connection, and they fire through injectedWriteFailure and
 * injectedCommitFailure.
 */
#include "ado/error.h"

#include "ado/sqlite_p.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace ado {

// Numbers missing from the layer's table take the runtime's own description.
QString errorText(int number)
{
    static const QHash<int, QString> texts = {
        {ErrEngine, QStringLiteral("Die Datenbank hat den Vorgang abgelehnt.")},
        {ErrNoSuchTable, QStringLiteral("Die Tabelle oder Abfrage wurde nicht gefunden.")},
        {ErrCommandText, QStringLiteral("Die SQL-Anweisung enthält einen Fehler.")},
        {ErrConflict, QStringLiteral("Der Datensatz wurde seit dem Lesen von einem anderen Vorgang geändert oder "
                                     "gelöscht. Die Änderungen wurden nicht gespeichert.")},
        {ErrNoTransaction, QStringLiteral("Es ist keine Transaktion aktiv.")},
        {ErrInvalidArgument,
         QStringLiteral("Die Argumente sind vom falschen Typ, liegen außerhalb des gültigen Bereichs "
                        "oder sind miteinander unvereinbar.")},
        {ErrNoCurrentRecord, QStringLiteral("BOF oder EOF ist True, oder der aktuelle Datensatz wurde gelöscht. Der "
                                            "Vorgang benötigt einen aktuellen Datensatz.")},
        {ErrNotAllowed, QStringLiteral("Der Vorgang ist in diesem Zusammenhang nicht zulässig.")},
        {ErrNotUpdatable, QStringLiteral("Das Recordset ist schreibgeschützt und kann nicht geändert werden.")},
        {ErrItemNotFound, QStringLiteral("Das Element wurde in der Auflistung nicht gefunden.")},
        {ErrObjectClosed, QStringLiteral("Der Vorgang ist für ein geschlossenes Objekt nicht zulässig.")},
        {ErrObjectOpen, QStringLiteral("Der Vorgang ist für ein geöffnetes Objekt nicht zulässig.")},
        {ErrNoConnection,
         QStringLiteral("Die Verbindung ist geschlossen oder kann für diesen Vorgang nicht verwendet werden.")},
        {ErrCancelled, QStringLiteral("Der Vorgang wurde abgebrochen.")},
    };
    const auto it = texts.constFind(number);
    if (it != texts.constEnd())
        return *it;
    return runtime::errorDescription(number);
}

// Throws with the text from errorText.
void raiseError(int number) { throw runtime::VbError{number, errorText(number)}; }

// Throws with the caller's description in place of the table text.
void raiseError(int number, const QString& description) { throw runtime::VbError{number, description}; }

namespace {

// The name SQLite puts after "no such table: " and similar prefixes.
QString nameAfter(const QString& message, QLatin1StringView prefix)
{
    // "no such table: main.Kunden" gives "Kunden". A message without the prefix gives an empty
    // name, which callers treat as "not found".
    const int at = message.indexOf(prefix);
    if (at < 0)
        return QString();
    QString name = message.mid(at + prefix.size()).trimmed();
    if (name.startsWith(QLatin1StringView("main.")))
        name = name.mid(5);
    return name;
}

// A null statement gives an empty word. "  insert into" gives "INSERT", and a text that starts
// with a bracket or a comment gives an empty word.
QString firstWord(const char* sql)
{
    if (!sql)
        return QString();
    static const QRegularExpression word(QStringLiteral("^\\s*([A-Za-z]+)"));
    const auto m = word.match(QString::fromUtf8(sql));
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

// Judges only the first word, so an empty or unknown word counts as not writing.
bool writes(const char* sql)
{
    static const QStringList words = {QStringLiteral("INSERT"),  QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                      QStringLiteral("REPLACE"), QStringLiteral("BEGIN"),  QStringLiteral("COMMIT"),
                                      QStringLiteral("END"),     QStringLiteral("CREATE"), QStringLiteral("DROP"),
                                      QStringLiteral("ALTER")};
    return words.contains(firstWord(sql));
}

QString folderNotWritable()
{
    return QStringLiteral("Aktualisieren nicht möglich. Die Datenbank kann nicht geschrieben werden, da in ihrem "
                          "Ordner keine Datei angelegt werden kann.");
}

} // namespace

// The low byte of the extended code is the primary SQLite code, so SQLITE_CONSTRAINT_UNIQUE falls
// under SQLITE_CONSTRAINT and gives ErrEngine. SQLITE_NOMEM maps to 7, the same number whose
// description sqliteErrorText uses.
int sqliteErrorNumber(int extendedCode, const QString& message)
{
    const int primary = extendedCode & 0xff;
    if (primary == SQLITE_MISMATCH)
        return ErrTypeMismatch;
    if (primary == SQLITE_NOMEM)
        return 7;
    if (primary == SQLITE_ERROR) {
        if (message.contains(QLatin1StringView("no such table")))
            return ErrNoSuchTable;
        return ErrCommandText;
    }
    return ErrEngine;
}

// Extended codes that have their own text are handled first. Everything else falls through to the
// primary code.
QString sqliteErrorText(int extendedCode, const QString& message, const char* sql)
{
    const int primary = extendedCode & 0xff;
    // ON DELETE RESTRICT reports itself as a trigger constraint.
    if (primary == SQLITE_CONSTRAINT && message.contains(QLatin1StringView("FOREIGN KEY")))
        extendedCode = SQLITE_CONSTRAINT_FOREIGNKEY;
    switch (extendedCode) {
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        // Only statements that start with INSERT get the missing-related-record text. Every other
        // statement, UPDATE included, gets the related-records-exist text.
        if (firstWord(sql) == QLatin1StringView("INSERT"))
            return QStringLiteral("Der Datensatz kann nicht hinzugefügt oder geändert werden, da ein in "
                                  "Beziehung stehender Datensatz in einer anderen Tabelle fehlt.");
        return QStringLiteral("Der Datensatz kann nicht gelöscht oder geändert werden, da in Beziehung "
                              "stehende Datensätze vorhanden sind.");
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        return QStringLiteral("Die gewünschten Änderungen an der Tabelle waren nicht erfolgreich, da sie "
                              "doppelte Werte im Index, im Primärschlüssel oder in der Beziehung erstellen würden.");
    case SQLITE_CONSTRAINT_NOTNULL: {
        // "NOT NULL constraint failed: Kunden.Name" gives the field 'Kunden.Name'.
        const QString field = nameAfter(message, QLatin1StringView("constraint failed:"));
        if (!field.isEmpty())
            return QStringLiteral("Das Feld '%1' darf nicht leer sein.").arg(field);
        return QStringLiteral("Ein Pflichtfeld darf nicht leer sein.");
    }
    case SQLITE_CONSTRAINT_CHECK: return QStringLiteral("Ein Wert verletzt eine Gültigkeitsregel der Tabelle.");
    case SQLITE_READONLY_DIRECTORY: return folderNotWritable();
    default: break;
    }
    // A statement that writes opens the journal beside the database; the database itself
    // is open already.
    if (primary == SQLITE_CANTOPEN && writes(sql))
        return folderNotWritable();
    // The primary code decides when no extended code matched above.
    switch (primary) {
    case SQLITE_CONSTRAINT: return QStringLiteral("Eine Regel der Datenbank verhindert die Änderung.");
    case SQLITE_READONLY: return QStringLiteral("Aktualisieren nicht möglich. Die Datenbank ist schreibgeschützt.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Die Datenbank ist von einem anderen Vorgang gesperrt. Bitte versuchen Sie es "
                              "später noch einmal.");
    case SQLITE_NOTADB: return QStringLiteral("Die Datei ist keine Datenbank oder hat ein unbekanntes Format.");
    case SQLITE_CANTOPEN: return QStringLiteral("Die Datenbankdatei kann nicht geöffnet werden.");
    case SQLITE_CORRUPT: return QStringLiteral("Die Datenbankdatei ist beschädigt.");
    case SQLITE_FULL:
        return QStringLiteral("Der Datenträger ist voll. Die Änderungen konnten nicht gespeichert werden.");
    case SQLITE_IOERR:
        return QStringLiteral("Beim Lesen oder Schreiben der Datenbankdatei ist ein Fehler aufgetreten.");
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("Der Zugriff auf die Datenbankdatei wurde verweigert.");
    case SQLITE_MISMATCH: return runtime::errorDescription(ErrTypeMismatch);
    case SQLITE_NOMEM: return runtime::errorDescription(7);
    case SQLITE_TOOBIG: return QStringLiteral("Der Wert ist zu groß für die Datenbank.");
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT: return QStringLiteral("Der Datenbankvorgang wurde abgebrochen.");
    case SQLITE_ERROR: {
        const QString table = nameAfter(message, QLatin1StringView("no such table:"));
        if (!table.isEmpty())
            return QStringLiteral("Die Tabelle oder Abfrage '%1' wurde nicht gefunden.").arg(table);
        const QString column = nameAfter(message, QLatin1StringView("no such column:"));
        if (!column.isEmpty())
            return QStringLiteral("Das Feld '%1' ist in der Datenbank nicht vorhanden.").arg(column);
        if (message.contains(QLatin1StringView("syntax error"))
            || message.contains(QLatin1StringView("incomplete input")))
            return QStringLiteral("Syntaxfehler in der SQL-Anweisung.");
        return QStringLiteral("Die SQL-Anweisung enthält einen Fehler.");
    }
    // The unknown text carries the extended code, not the primary one.
    default: return QStringLiteral("Unbekannter Datenbankfehler (Code %1).").arg(extendedCode);
    }
}

// ---- failure injection ----

namespace {

// An armed failure. countdown is the number of matching calls up to and including the failing one,
// and path limits the plan to one database file.
struct Plan {
    int countdown = 0; // 0 = off
    int code = SQLITE_IOERR;
    QString path; // canonical; empty = every connection
};

Plan g_write;
Plan g_commit;

// Resolves links. A file that does not exist yet has no canonical path and falls back to its
// absolute path.
QString canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? info.absoluteFilePath() : c;
}

// n of 0 or less disarms the plan. An empty path applies it to every connection.
void arm(Plan& plan, int n, int code, const QString& path)
{
    plan.countdown = n > 0 ? n : 0;
    plan.code = code;
    plan.path = path.isEmpty() ? QString() : canonical(path);
}

// Armed with n = 3, the first two matching calls return SQLITE_OK and the third returns the code.
// The countdown is then 0, so the plan fires only once.
int fire(Plan& plan, sqlite3* db)
{
    if (plan.countdown <= 0)
        return SQLITE_OK;
    if (!plan.path.isEmpty()) {
        const char* file = sqlite3_db_filename(db, "main");
        // Calls on other databases do not count down.
        if (!file || canonical(QString::fromUtf8(file)) != plan.path)
            return SQLITE_OK;
    }
    if (--plan.countdown > 0)
        return SQLITE_OK;
    return plan.code;
}

} // namespace

namespace testhook {
void failWrite(int n, int sqliteCode, const QString& databasePath) { arm(g_write, n, sqliteCode, databasePath); }
void failCommit(int n, int sqliteCode, const QString& databasePath) { arm(g_commit, n, sqliteCode, databasePath); }
// Disarms both plans and restores their default code and path.
void reset()
{
    g_write = Plan();
    g_commit = Plan();
}
} // namespace testhook

namespace detail {
// SQLITE_OK unless the armed plan fires on this call.
int injectedWriteFailure(sqlite3* db) { return fire(g_write, db); }
int injectedCommitFailure(sqlite3* db) { return fire(g_commit, db); }
} // namespace detail

} // namespace ado

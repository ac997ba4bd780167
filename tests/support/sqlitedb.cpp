/*
 * Makes and reads small SQLite files with plain SQLite, without the program's functions or foreign
 * keys. createDatabase runs a whole script into a new file in a fresh folder. rows turns each
 * result row into one line joined by '|'. dump lists every table by name, each followed by its
 * rows in rowid order, so equal contents give equal dumps.
 */
#include "support/sqlitedb.h"

#include "support/testenv.h"

#include <QFile>

namespace testsupport {

QString createDatabase(const QString& sql, const QString& fileName)
{
    const QString path = freshDir(QStringLiteral("db")) + QLatin1Char('/') + fileName;
    SqliteDb db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false, Engine::Plain);
    EXPECT_TRUE(db.isOpen()) << "cannot create " << path.toStdString();
    char* error = nullptr;
    // sqlite3_exec runs every statement of the script in turn; on failure error holds a message
    // that must be freed.
    if (sqlite3_exec(db.handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        ADD_FAILURE() << "schema: " << (error ? error : "?");
        sqlite3_free(error);
    }
    // The path is returned even after a failure, which has already been recorded.
    return path;
}

QStringList rows(const QString& path, const QString& sql)
{
    SqliteDb db(path, SQLITE_OPEN_READONLY, false, Engine::Plain);
    QStringList out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "query: " << db.error().toStdString();
        return out;
    }
    // SQLite's own text of each value, so that 2.0 stays "2.0".
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            // NULL becomes "<null>", so it stays distinct from an empty text.
            cells.append(text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
        }
        out.append(cells.join(QLatin1Char('|')));
    }
    sqlite3_finalize(stmt);
    return out;
}

QStringList dump(const QString& path)
{
    QStringList out;
    const QStringList tables =
        rows(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    for (const QString& table : tables) {
        out.append(QStringLiteral("== ") + table);
        // Quoting the table name keeps names with unusual characters valid.
        out += rows(path, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    }
    return out;
}

} // namespace testsupport

#pragma once
// Small databases for the layer's tests, made with SQLite directly (the layer itself
// never creates a file).

#include "runtime/vberror.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>
#include <utility>

// Readable values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']'; }
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}

namespace adotest {

// A part of the Quma model with a few rows: T_Persons (text key), T_Games (AutoNumber,
// date-times, Yes/No), T_Players_Game (no key, umlaut columns), T_Tournaments and
// T_Tournaments_Games (relationships that refuse deletes), T_KindOfGamePlay (lookup),
// T_dbInfo (no key).
extern const char* const ModelSchema;

// A new file in a fresh folder holding the result of `sql`.
QString createDatabase(const QString& sql, const QString& fileName = QStringLiteral("test.quma"));
// createDatabase(ModelSchema).
QString modelDatabase();

// The rows of a query, read with SQLite directly, each as "a|b|c" (NULL as "<null>").
QStringList rows(const QString& path, const QString& sql);
// Every row of every table, for comparing a file before and after.
QStringList dump(const QString& path);

// The runtime error f raises; number 0 when it raises none.
template <class F>
runtime::VbError errorOf(F&& f)
{
    try {
        f();
    } catch (const runtime::VbError& e) {
        return e;
    }
    return runtime::VbError{0, QString()};
}

template <class F>
int errorNumber(F&& f)
{
    return errorOf(std::forward<F>(f)).number;
}

} // namespace adotest

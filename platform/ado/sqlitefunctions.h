#pragma once
// SQL functions and the collation that every connection needs: names sort in German order,
// and LIKE, upper() and lower() handle umlauts as the old database engine did.
//
// None of them may be stored in a database's schema (a collation of a column or index, a
// function in a check, index, view or trigger): every file must stay readable, checkable
// and repairable by any SQLite tool. Columns compare with the built-in NOCASE; the program
// names the German order in the queries that sort names: ORDER BY LastName COLLATE QUMA.

#include <QCollator>

struct sqlite3;

namespace ado {

// The order names are shown in: German, without regard to case (umlauts beside their base
// letters, "ß" beside "ss"). A new object each time: a collator must not be shared
// between threads.
QCollator nameCollator();

// Registers on one connection:
// - collation "QUMA": nameCollator()'s order, for the ORDER BY of queries;
// - like(pattern, text[, escape]): LIKE with Unicode case folding, "%" and "_" as wildcards,
//   "_" standing for one character (code point);
// - upper(text), lower(text): one character at a time, so "ß" stays "ß".
// The functions are deterministic and innocuous, so a file from someone else whose views or
// triggers call them still works while the schema is untrusted. Call it right after
// opening, before the first statement.
void registerFunctions(sqlite3* db);

} // namespace ado

#pragma once
// SQL functions and the collation that every connection needs: names sort in German order,
// and LIKE, upper() and lower() handle umlauts as the old database engine did.

struct sqlite3;

namespace ado {

// Registers on one connection:
// - collation "QUMA": German order without regard to case (umlauts beside their base
//   letters, "ß" beside "ss"); the schema declares it on name columns, so a connection
//   without it cannot compare or index them;
// - like(pattern, text[, escape]): LIKE with Unicode case folding, "%" and "_" as wildcards,
//   "_" standing for one character (code point);
// - upper(text), lower(text): one character at a time, so "ß" stays "ß".
// The functions are deterministic and innocuous, so views and triggers may use them while
// the schema is untrusted. Call it right after opening, before the first statement.
void registerFunctions(sqlite3* db);

} // namespace ado

#pragma once
// Running a recordset's source: all rows are fetched and the statement is finalised, so
// no reader keeps a lock. The columns learn their base table and column, and each base
// table a way to find its rows again (its row id, selected by the layer where needed, or
// its primary key).

#include "ado/recordset_p.h"

#include <memory>

namespace ado {
class Connection;
}

namespace ado::detail {

struct Query {
    QString table; // a table source, or
    QString sql;   // a statement (date literals not yet rewritten)
    QVariantList parameters;
};

// `updatable`: whether fields may carry adFldUpdatable. A table's rows are left to
// fetchRows (the statement is checked now, so a missing table fails here).
std::shared_ptr<Store> runQuery(Connection& connection, const Query& query, bool updatable);

// Fetches the rows of a store that has not loaded them. The rows added meanwhile stay
// where they are, after the fetched ones; those already written are not fetched twice.
// Returns the number of rows put in front.
int fetchRows(Connection& connection, Store& store);

} // namespace ado::detail

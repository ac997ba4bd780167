#pragma once
// The connection strings of the old program: "Provider=...;Data Source=<path>;
// Jet OLEDB:Database Password=<pw>". Keys match without regard to case, values may be
// quoted, a trailing ";" is allowed, and a bare path is accepted as well. Only the data
// source is used: the provider, the password and other items are accepted and dropped
// (database files carry no password). Connection strings are never logged or shown.

#include <QString>

namespace ado {

// The database path of a connection string or bare path, as given (not canonicalised);
// empty when a connection string names no data source.
QString dataSourceOf(const QString& connectionStringOrPath);

// The canonical connection string for a path: "Data Source=<path>", the path quoted
// when it needs it. Equal paths give equal strings.
QString canonicalConnectionString(const QString& path);

} // namespace ado

#pragma once
// SQL text as the old program wrote it: old date literals, table names as sources, and
// the places where the layer may add its own columns to a SELECT.

#include <QString>

namespace ado {

// Rewrites old date literals outside string literals, quoted names and comments:
// #m/d/yyyy[ h:mm[:ss][ AM|PM]]# (and #yyyy-mm-dd ...#) becomes 'yyyy-mm-dd hh:mm:ss',
// a date alone getting 00:00:00. Text between "#" that is no date is left alone.
QString rewriteDateLiterals(const QString& sql);

// A name quoted for SQL: "T_Games" (inner quotes doubled).
QString quoteIdentifier(const QString& name);

// A text literal for criteria and for SQL text that is shown or written to a file:
// 'O''Brien' (inner quotes doubled). Statements the program runs bind their values
// instead. Find("PersonalID = " + quoteText(id)) finds the row whatever the id holds;
// with LIKE, "*", "%", "?" and "_" in the text still act as wildcards.
QString quoteText(const QString& text);

// Whether a recordset source is a table name rather than a statement: one name, plain
// or in [], "" or ``, that is not a statement keyword. *name receives it unquoted.
bool isTableName(const QString& source, QString* name = nullptr);

// Where the layer may add columns to a statement: the position right after the leading
// SELECT (and ALL) of a plain single SELECT; -1 for anything else (DISTINCT, GROUP BY,
// compound selects, WITH, other statements), whose rows cannot carry a row id.
int selectListStart(const QString& sql);

} // namespace ado

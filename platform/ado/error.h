#pragma once
// Errors of the database layer. Every failure is thrown as runtime::VbError with one of
// the numbers below and a German description; callers show "<number>: <description>".
//
// Numbers (stable; callers may compare them):
//   ErrEngine          -2147467259  the database engine refused: constraint or relationship,
//                                   read-only, locked, I/O, disk full, cannot open, not a
//                                   database (the number the old provider used for all of these)
//   ErrNoSuchTable     -2147217865  a statement names a table that does not exist
//   ErrCommandText     -2147217900  syntax error or unknown column in a statement
//   ErrConflict        -2147217864  optimistic conflict: the row was changed or deleted by
//                                   someone else since it was read; nothing was written
//   ErrNoTransaction   -2147168242  CommitTrans/RollbackTrans without a transaction
//   ErrTypeMismatch    13           a value cannot be converted to the field's type
//   ErrOverflow        6            a number is outside the field's range
//   ErrInvalidArgument 3001         bad argument, criteria or position
//   ErrNoCurrentRecord 3021         BOF or EOF, or the current row was deleted
//   ErrNotAllowed      3219         not allowed in this state (Requery without a source, ...)
//   ErrNotUpdatable    3251         read-only recordset, or a change the layer cannot write back
//   ErrItemNotFound    3265         no field of that name
//   ErrObjectClosed    3704         the recordset or connection is closed
//   ErrObjectOpen      3705         the recordset or connection is already open
//   ErrNoConnection    3709         the connection is closed or missing
//   ErrCancelled       3712         a handler of a Will... event cancelled the operation

#include <QString>

#include <sqlite3.h> // the result codes the failure injection takes

#include "runtime/vberror.h"

namespace ado {

enum ErrorNumber : int {
    ErrEngine = -2147467259,
    ErrNoSuchTable = -2147217865,
    ErrCommandText = -2147217900,
    ErrConflict = -2147217864,
    ErrNoTransaction = -2147168242,
    ErrOverflow = 6,
    ErrTypeMismatch = 13,
    ErrInvalidArgument = 3001,
    ErrNoCurrentRecord = 3021,
    ErrNotAllowed = 3219,
    ErrNotUpdatable = 3251,
    ErrItemNotFound = 3265,
    ErrObjectClosed = 3704,
    ErrObjectOpen = 3705,
    ErrNoConnection = 3709,
    ErrCancelled = 3712,
};

// The standard German description of a layer error number.
QString errorText(int number);

// Throws VbError{number, errorText(number)}, or with the description given.
[[noreturn]] void raiseError(int number);
[[noreturn]] void raiseError(int number, const QString& description);

// The German description for an SQLite result. `message` is SQLite's own message (it
// names the table or column for some errors); `sql` is the failing statement, whose first
// word tells a refused insert from a refused delete. Never includes values or the text.
QString sqliteErrorText(int extendedCode, const QString& message = QString(), const char* sql = nullptr);
// The layer number for an SQLite result (ErrEngine for most, see above).
int sqliteErrorNumber(int extendedCode, const QString& message = QString());

// Failure injection for tests: makes a later write statement or COMMIT fail as if the
// engine had returned `sqliteCode`, without running it. Writes are statements that
// change the database (every INSERT, UPDATE, DELETE or DDL the layer runs); COMMITs are
// those of CommitTrans, of Execute("COMMIT") and of the layer's own transactions
// (UpdateBatch, a row written to several tables outside a transaction). `n` counts from
// the next one (1 = the next). With `databasePath`, only connections on that file count.
// A failing COMMIT is rolled back, so the database stays as before the transaction.
// Process-wide and not thread-safe, like the tests that use it.
namespace testhook {
void failWrite(int n, int sqliteCode = SQLITE_IOERR, const QString& databasePath = QString());
void failCommit(int n = 1, int sqliteCode = SQLITE_IOERR, const QString& databasePath = QString());
// Clears both.
void reset();
} // namespace testhook

} // namespace ado

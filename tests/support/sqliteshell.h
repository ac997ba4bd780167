#pragma once
// The stock sqlite3 command-line shell of the system (Debian package sqlite3) on the
// program's database files: what a user can do without the program to check, repair and
// read a file.

#include <QString>

namespace testsupport {

struct ShellRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `sqlite3 -batch -bail <file>` with `input` on its standard input, without any
// start-up file of the user. exitCode -1 and a message in err when the shell is not
// installed or did not run.
ShellRun sqliteShell(const QString& file, const QString& input);

// On a copy of `file`, with the stock shell: the integrity check says "ok", the foreign-key
// check finds nothing, a row goes into every table (each table of the model has one; a
// table without one fails), REINDEX, VACUUM and both checks again, and a .dump read into an
// empty file dumps the same again. Failures are reported as test failures.
void expectStockShellMaintains(const QString& file);

} // namespace testsupport

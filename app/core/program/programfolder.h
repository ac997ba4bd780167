#pragma once
// The program folder, split in two: shipped files are read from the resource folder,
// everything the program writes goes to the state folder.
//
// - QUMA_HOME set (and not empty): both are that folder.
// - Otherwise, when the executable's folder holds quma.mdb and is writable (build tree,
//   unpacked copy): both are the executable's folder.
// - Otherwise resources come from <prefix>/share/quma and state goes to
//   $XDG_DATA_HOME/quma, which is created on first use and gets a copy of the shipped
//   quma_ss.mdb when it has none (an existing copy is never overwritten).
//
// The folders are resolved at the first use, to absolute paths, and stay so while the
// variables above stay: a relative QUMA_HOME does not follow later changes of the
// current folder. Nothing else in the program builds these paths.

#include <QString>

namespace core::program {

// Read-only: quma.mdb, the wave files, the help file, the statistics template.
QString resourceDir();
// Writable: quma.ini, quma.log, rsCurrentGame.dat, Sql.txt, quma_ss.mdb and its files.
QString stateDir();

QString resourcePath(const QString& name);
QString statePath(const QString& name);

struct ProgramFolders {
    QString resourceDir;
    QString stateDir;
};

// The rule above for a given executable folder and install folder; resourceDir() and
// stateDir() pass the real ones. Creates the state folder and seeds it like they do.
ProgramFolders resolveProgramFolders(const QString& applicationDir, const QString& installDataDir);

} // namespace core::program

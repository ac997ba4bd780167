#pragma once
// What the program's start sets before a window opens: its settings file in the state folder
// and the database version it expects. For tests of windows, which link the program's core.

#include "core/globals.h"
#include "core/programfolder.h"
#include "support/programfolder.h"

namespace testsupport {

inline void setStartedProgramState(DbVersion version = {})
{
    shell::gIniFile = shell::statePath(QStringLiteral("quma.ini"));
    shell::gDbVerMajor = version.major;
    shell::gDbVerMinor = version.minor;
    shell::gDbVerRevision = version.revision;
}

} // namespace testsupport

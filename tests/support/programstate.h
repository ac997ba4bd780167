#pragma once
// What the program's start sets before a window opens: its settings file in the state folder
// and the database version it expects. For tests of windows, which link the program's core.

#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "support/programfolder.h"

namespace testsupport {

inline void setStartedProgramState(DbVersion version = {})
{
    core::program::gIniFile = core::program::statePath(QStringLiteral("quma.ini"));
    core::program::gDbVerMajor = version.major;
    core::program::gDbVerMinor = version.minor;
    core::program::gDbVerRevision = version.revision;
}

} // namespace testsupport

#pragma once
// What the program tells about itself: its version, the file description and support
// address of its version information (both build settings), and the help file that F1
// opens anywhere in the program.

#include <QString>

namespace core::program {

// The program's version. A master database is accepted only with the same major and
// minor number.
int appMajor();
int appMinor();
int appRevision();

// Shown on the start screen and used as the subject when the log is mailed.
QString appFileDescription();
// Where users send the log; the comments field of the old version information.
QString appSupportAddress();

// The help file; "" for none (debug mode). While one is set, F1 in any window of the
// program opens it.
QString appHelpFile();
void setAppHelpFile(const QString& path);
// Opens the help file with the desktop's viewer (through the UI services); nothing
// when none is set.
void showAppHelp();

} // namespace core::program

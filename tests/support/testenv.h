#pragma once
// Each test executable runs in its own throw-away environment: QUMA_HOME and the XDG
// folders point into a temporary folder, so no test touches a user's files.

#include <QString>

namespace testsupport {

// The temporary root of this test run (removed at exit).
QString tempRoot();
// A fresh empty folder below tempRoot().
QString freshDir(const QString& name = QString());
// Writes bytes to a file, creating its folder.
void writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);

} // namespace testsupport

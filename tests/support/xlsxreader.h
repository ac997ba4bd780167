#pragma once
// Reads the parts of a saved .xlsx (a zip file) for checks on their XML.

#include <QByteArray>
#include <QMap>
#include <QString>

namespace testsupport {

// Part name -> content; empty when the file is no readable zip.
QMap<QString, QByteArray> readZip(const QString& path);

} // namespace testsupport

#pragma once
// Reads the parts of a saved .xlsx (a zip file) for checks on their XML.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace testsupport {

// Part name -> content; empty when the file is no readable zip.
QMap<QString, QByteArray> readZip(const QString& path);

// What a chart part keeps of the cells it draws: for each reference (its text as written,
// e.g. "Spieldaten!$B$2:$B$5"), the cached values by their index in the range, as text.
// A point the chart keeps no value for has no entry.
struct ChartCache {
    QString reference;
    QMap<int, QString> points;
};
QList<ChartCache> chartCaches(const QByteArray& chartXml);

} // namespace testsupport

#pragma once
// Two distinct running-match recordsets shared by the persistence tests and the writer
// they kill: a file on disk must always hold exactly one of them.

#include "ado/persist.h"
#include "runtime/datetext.h"

#include <QDateTime>

namespace persisttest {

inline ado::RecordsetImage matchImage(int rows, int seed)
{
    using namespace ado;
    const int nullable = adFldUpdatable | adFldIsNullable | adFldMayBeNull;
    RecordsetImage image;
    image.fields = {
        {QStringLiteral("Receptions"), adInteger, 4, nullable}, {QStringLiteral("Player1"), adDouble, 8, nullable},
        {QStringLiteral("Player2"), adDouble, 8, nullable},     {QStringLiteral("DateTime1"), adDate, 8, nullable},
        {QStringLiteral("DateTime2"), adDate, 8, nullable},
    };
    const QDateTime start = runtime::naiveDateTime(QDate(2004, 3, 7), QTime(10, 0, 0));
    for (int i = 0; i < rows; ++i) {
        const QDateTime t1 = start.addSecs(qint64(seed) * 100000 + i * 95);
        image.rows.append({i + 1 + seed, double(i % 7 + seed) + 0.25, double(i % 5) - seed / 3.0, t1,
                           i + 1 == rows ? QVariant() : QVariant(t1.addSecs(41))});
    }
    return image;
}

// The writer alternates these two.
inline ado::RecordsetImage imageA() { return matchImage(60, 0); }
inline ado::RecordsetImage imageB() { return matchImage(61, 1000); }

} // namespace persisttest

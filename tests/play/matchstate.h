#pragma once
// The rows of a running match as one line of text, for the kill test and its child:
// "receptions:player1:player2:datetime1:datetime2" per row, joined by "|".

#include "ado/recordset.h"

#include <QDateTime>
#include <QStringList>

namespace testsupport {

inline QString matchCell(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("-");
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    return QString::number(v.toDouble());
}

inline QString matchState(const ado::Recordset& rs)
{
    QStringList rows;
    ado::Recordset& r = const_cast<ado::Recordset&>(rs);
    const int fields = r.Fields().Count();
    for (int row = 1; row <= r.RecordCount(); ++row) {
        QStringList values;
        for (int f = 0; f < fields; ++f)
            values << matchCell(r.ValueAt(row, f));
        rows << values.join(QLatin1Char(':'));
    }
    return rows.join(QLatin1Char('|'));
}

} // namespace testsupport

/*
 * Turns a QVariant into a compact Cell. Integers, long integers, booleans and UTC date-times go
 * into the cell's number and doubles into real. Strings go into the pool's text list, and anything
 * else goes into the pool's list of other values, referred to by index.
 */
#include "ado/cells_p.h"

namespace ado::detail {

Cell CellPool::cell(const QVariant& value)
{
    Cell c;
    switch (value.typeId()) {
    case QMetaType::UnknownType: return c;
    case QMetaType::Int:
        c.kind = Cell::Int;
        c.number = value.toInt();
        return c;
    case QMetaType::LongLong:
        c.kind = Cell::LongLong;
        c.number = value.toLongLong();
        return c;
    case QMetaType::Double:
        c.kind = Cell::Double;
        c.real = value.toDouble();
        return c;
    case QMetaType::Bool:
        c.kind = Cell::Bool;
        c.number = value.toBool() ? 1 : 0;
        return c;
    case QMetaType::QString: return text(value.toString());
    case QMetaType::QDateTime: {
        // Only the naive kind whole: another kind keeps its own.
        const QDateTime dt = value.toDateTime();
        // Only a valid UTC date-time goes into the number, because CellPool::value rebuilds it as
        // UTC; a local, offset or invalid time is kept whole among the other values.
        if (dt.isValid() && dt.timeSpec() == Qt::UTC) {
            c.kind = Cell::DateTime;
            c.number = dt.toMSecsSinceEpoch();
            return c;
        }
        break;
    }
    default: break;
    }
    c.kind = Cell::Other;
    c.index = quint32(m_others.size());
    m_others.push_back(value);
    return c;
}

} // namespace ado::detail

#pragma once
// Values kept compactly: a recordset of many rows holds 16 bytes per value instead of a
// QVariant's 32, and a text that many rows repeat (a player's ID) once.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

namespace ado::detail {

struct Cell {
    enum Kind : quint8 { Empty, Int, LongLong, Double, Bool, DateTime, Text, Other };
    union {
        qint64 number = 0; // Int, LongLong, Bool; DateTime: milliseconds since 1970 of the naive value
        double real;       // Double
    };
    quint32 index = 0; // Text, Other: the position in the pool
    Kind kind = Empty;
};

// The texts and the values of other types that a store's cells refer to. Entries are
// only added: cells may share them.
class CellPool {
public:
    Cell cell(const QVariant& value);
    QVariant value(const Cell& cell) const
    {
        switch (cell.kind) {
        case Cell::Empty: return QVariant();
        case Cell::Int: return QVariant(int(cell.number));
        case Cell::LongLong: return QVariant(qlonglong(cell.number));
        case Cell::Double: return QVariant(cell.real);
        case Cell::Bool: return QVariant(cell.number != 0);
        case Cell::DateTime: return QVariant(QDateTime::fromMSecsSinceEpoch(cell.number, Qt::UTC));
        case Cell::Text: return QVariant(m_texts[cell.index]);
        case Cell::Other: break;
        }
        return m_others[cell.index];
    }
    const QString& textOf(const Cell& cell) const { return m_texts[cell.index]; }
    const QVariant& otherOf(const Cell& cell) const { return m_others[cell.index]; }
    Cell text(const QString& text)
    {
        Cell c;
        c.kind = Cell::Text;
        c.index = quint32(m_texts.size());
        m_texts.push_back(text);
        return c;
    }

private:
    std::vector<QString> m_texts;
    std::vector<QVariant> m_others;
};

} // namespace ado::detail

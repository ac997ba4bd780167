#pragma once
// The bytes of a saved recordset (see persist.h), written value by value, so that a caller
// whose values are not QVariants (the recordset's own cells) writes them without making any.

#include "ado/types.h"

#include <QByteArray>
#include <QList>
#include <QStringView>
#include <QVariant>
#include <QtEndian>
#include <bit>
#include <cstring>
#include <limits>

namespace ado::detail {

class ImageWriter {
public:
    // Starts the file: the header, the fields and the row count. `rowCount` rows of one
    // value per field follow.
    ImageWriter(const QList<FieldDef>& fields, qsizetype rowCount);

    void putNull() { putKind(KindNull); }
    void putInt32(qint32 v) { putKindAnd(KindInt32, v); }
    void putInt64(qint64 v) { putKindAnd(KindInt64, v); }
    void putDouble(double v) { putKindAnd(KindDouble, std::bit_cast<quint64>(v)); }
    void putBool(bool v) { putKindAnd(KindBool, quint8(v ? 1 : 0)); }
    // A naive date-time as milliseconds since 1970 (the milliseconds are dropped).
    void putDateTime(qint64 msecs);
    void putText(QStringView text);
    // Any value saveImage takes; throws as it does.
    void putValue(const QVariant& v);
    // The bytes putValue writes for v, for a value that many rows repeat: encoded once,
    // then copied with putEncoded (the owners in every row of the backup, bench_scoreboard).
    static QByteArray encoded(const QVariant& v);
    void putEncoded(QByteArrayView bytes) { std::memcpy(room(bytes.size()), bytes.data(), size_t(bytes.size())); }

    // The finished file: the body length filled in and the checksum appended.
    QByteArray finish();

    enum Kind : quint8 {
        KindNull = 0,
        KindText = 1,
        KindInt32 = 2,
        KindInt64 = 3,
        KindDouble = 4,
        KindBool = 5,
        KindDateTime = 6,
        KindDate = 7
    };

private:
    ImageWriter() = default;
    void putKind(Kind k) { put<quint8>(k); }
    // The kind byte and the value with one check for room (bench_backup).
    template <typename T> void putKindAnd(Kind k, T v)
    {
        char* p = room(1 + sizeof(T));
        *p = char(k);
        qToLittleEndian(v, p + 1);
    }
    template <typename T> void put(T v) { qToLittleEndian(v, room(sizeof(T))); }
    void putCount(qsizetype n);
    void putDateFields(qint32 year, int month, int day);
    char* room(qsizetype n)
    {
        if (m_out.size() - m_used < n)
            grow(n);
        char* p = m_out.data() + m_used;
        m_used += n;
        return p;
    }
    void grow(qsizetype n);

    QByteArray m_out; // holds m_used bytes written, the rest is room
    qsizetype m_used = 0;
    // The calendar date of the last date-time written: a match's date-times share it.
    qint64 m_lastDays = std::numeric_limits<qint64>::min();
    char m_lastDate[6] = {};
};

// Replaces the file at path with a finished image; throws 75 when it cannot.
void writeImageFile(const QByteArray& bytes, const QString& path);

} // namespace ado::detail

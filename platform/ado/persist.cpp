#include "ado/persist.h"

#include "ado/persist_p.h"

#include "runtime/atomicfile.h"
#include "runtime/datetext.h"
#include "runtime/sha256.h"
#include "runtime/vberror.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace ado {

namespace {

constexpr char kMagic[8] = {'Q', 'U', 'M', 'A', '-', 'R', 'S', '\n'};
constexpr quint32 kVersion = 1;
constexpr qsizetype kHeaderSize = 8 + 4 + 8;
constexpr qsizetype kHashSize = 32;
// Far above any recordset the program keeps (100,000 rows take a few megabytes); a
// larger file is not read at all.
constexpr qint64 kMaxFileSize = qint64(256) << 20;
// The smallest encoding of one field: name length, type, size, attributes.
constexpr qsizetype kMinFieldSize = 4 + 3 * 4;

using detail::ImageWriter;

[[noreturn]] void badFile()
{
    runtime::raise(ErrBadImageFile,
                   QStringLiteral("Die Sicherungsdatei ist beschädigt oder hat ein unbekanntes Format."));
}

// Every read is checked against what is left, so a damaged length can neither read
// past the end nor make the loader allocate more than the file could hold.
class Reader {
public:
    explicit Reader(QByteArrayView in) : m_p(in.data()), m_left(in.size()) {}

    template <typename T> T get()
    {
        need(sizeof(T));
        const T v = qFromLittleEndian<T>(m_p);
        m_p += sizeof(T);
        m_left -= sizeof(T);
        return v;
    }
    // A count of items each taking at least minSize bytes.
    qsizetype getCount(qsizetype minSize)
    {
        const qsizetype n = get<quint32>();
        if (minSize > 0 && n > m_left / minSize)
            badFile();
        return n;
    }
    QString getText()
    {
        const qsizetype n = getCount(1);
        const QString s = QString::fromUtf8(m_p, n);
        m_p += n;
        m_left -= n;
        return s;
    }
    qsizetype left() const { return m_left; }

private:
    void need(qsizetype n) const
    {
        if (n > m_left)
            badFile();
    }
    const char* m_p;
    qsizetype m_left;
};

QDate getDate(Reader& r)
{
    const qint32 year = r.get<qint32>();
    const int month = r.get<quint8>();
    const int day = r.get<quint8>();
    const QDate d(year, month, day);
    if (!d.isValid())
        badFile();
    return d;
}

QVariant getValue(Reader& r)
{
    switch (r.get<quint8>()) {
    case ImageWriter::KindNull: return QVariant();
    case ImageWriter::KindText: return r.getText();
    case ImageWriter::KindInt32: return int(r.get<qint32>());
    case ImageWriter::KindInt64: return qlonglong(r.get<qint64>());
    case ImageWriter::KindDouble: return std::bit_cast<double>(r.get<quint64>());
    case ImageWriter::KindBool: {
        const quint8 b = r.get<quint8>();
        if (b > 1)
            badFile();
        return b == 1;
    }
    case ImageWriter::KindDateTime: {
        const QDate d = getDate(r);
        const int hour = r.get<quint8>();
        const int minute = r.get<quint8>();
        const int second = r.get<quint8>();
        const QTime t(hour, minute, second);
        if (!t.isValid())
            badFile();
        return runtime::naiveDateTime(d, t);
    }
    case ImageWriter::KindDate: return getDate(r);
    default: badFile();
    }
}

} // namespace

void saveImage(const RecordsetImage& image, const QString& path)
{
    const qsizetype fieldCount = image.fields.size();
    // Rows without fields could not be counted back safely, and no recordset has them.
    if (fieldCount == 0 && !image.rows.isEmpty())
        runtime::raise(runtime::ErrInvalidCall);
    ImageWriter w(image.fields, image.rows.size());
    for (const QVariantList& row : image.rows) {
        if (row.size() != fieldCount)
            runtime::raise(runtime::ErrInvalidCall);
        for (const QVariant& v : row)
            w.putValue(v);
    }
    detail::writeImageFile(w.finish(), path);
}

RecordsetImage loadImage(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        runtime::raise(runtime::ErrFileNotFound);
    if (!info.isFile())
        runtime::raise(runtime::ErrPathFileAccess);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        runtime::raise(runtime::ErrPathFileAccess);

    const qint64 size = file.size();
    if (size < kHeaderSize + kHashSize || size > kMaxFileSize)
        badFile();
    const QByteArray header = file.read(kHeaderSize);
    if (header.size() != kHeaderSize)
        badFile();
    if (std::memcmp(header.constData(), kMagic, sizeof kMagic) != 0
        || qFromLittleEndian<quint32>(header.constData() + 8) != kVersion
        || qFromLittleEndian<quint64>(header.constData() + 12) != quint64(size - kHeaderSize - kHashSize))
        badFile();

    const QByteArray data = header + file.read(size - kHeaderSize);
    if (data.size() != size || !file.atEnd())
        badFile();
    const QByteArrayView content(data.constData(), size - kHashSize);
    char hash[kHashSize];
    runtime::sha256(content, hash);
    if (std::memcmp(hash, data.constData() + size - kHashSize, kHashSize) != 0)
        badFile();

    Reader r(content.sliced(kHeaderSize));
    RecordsetImage image;
    const qsizetype fieldCount = r.getCount(kMinFieldSize);
    image.fields.reserve(fieldCount);
    for (qsizetype i = 0; i < fieldCount; ++i) {
        FieldDef f;
        f.name = r.getText();
        f.type = DataType(r.get<qint32>());
        f.definedSize = r.get<qint32>();
        f.attributes = r.get<qint32>();
        image.fields.append(f);
    }
    // Each value takes at least its kind byte.
    const qsizetype rowCount = r.getCount(fieldCount);
    if (fieldCount == 0 && rowCount != 0)
        badFile();
    image.rows.reserve(rowCount);
    for (qsizetype i = 0; i < rowCount; ++i) {
        QVariantList row;
        row.reserve(fieldCount);
        for (qsizetype j = 0; j < fieldCount; ++j)
            row.append(getValue(r));
        image.rows.append(std::move(row));
    }
    if (r.left() != 0)
        badFile();
    return image;
}

namespace detail {

ImageWriter::ImageWriter(const QList<FieldDef>& fields, qsizetype rowCount)
{
    // Room for the fields and rows of the running match without growing: the rows of five
    // numbers and date-times take under 50 bytes each.
    m_out.resize(kHeaderSize + 64 * (fields.size() + 1) + 64 * rowCount + kHashSize);
    std::memcpy(room(sizeof kMagic), kMagic, sizeof kMagic);
    put<quint32>(kVersion);
    put<quint64>(0); // body length, filled in by finish()
    putCount(fields.size());
    for (const FieldDef& f : fields) {
        const QByteArray name = f.name.toUtf8();
        putCount(name.size());
        std::memcpy(room(name.size()), name.constData(), size_t(name.size()));
        put<qint32>(qint32(f.type));
        put<qint32>(qint32(f.definedSize));
        put<qint32>(qint32(f.attributes));
    }
    putCount(rowCount);
}

void ImageWriter::grow(qsizetype n) { m_out.resize(std::max(2 * m_out.size(), m_used + n + kHashSize)); }

void ImageWriter::putCount(qsizetype n)
{
    if (n > qsizetype(std::numeric_limits<quint32>::max()))
        runtime::raise(runtime::ErrOverflow);
    put<quint32>(quint32(n));
}

void ImageWriter::putText(QStringView text)
{
    putKind(KindText);
    const QByteArray utf8 = text.toUtf8();
    putCount(utf8.size());
    std::memcpy(room(utf8.size()), utf8.constData(), size_t(utf8.size()));
}

void ImageWriter::putDateFields(qint32 year, int month, int day)
{
    char* p = room(6);
    qToLittleEndian(year, p);
    p[4] = char(month);
    p[5] = char(day);
}

void ImageWriter::putDateTime(qint64 msecs)
{
    // The calendar fields straight from the count of days (proleptic Gregorian, as QDate),
    // without a QDateTime for every value, and the date worked out once for the date-times
    // of one day: the backup writes two per inning after every scoring press (bench_scoreboard).
    const qint64 secs = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
    const qint64 days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    const int secOfDay = int(secs - days * 86400);
    if (days != m_lastDays) {
        const runtime::CivilDate date = runtime::civilFromDays(days);
        const qint64 year = date.year;
        const int month = date.month;
        const int day = date.day;
        // Years before 1 (QDate has no year 0) and after 9999 take the long way.
        if (year < 1 || year > 9999) {
            putValue(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC));
            return;
        }
        m_lastDays = days;
        qToLittleEndian(qint32(year), m_lastDate);
        m_lastDate[4] = char(month);
        m_lastDate[5] = char(day);
    }
    char* p = room(10);
    p[0] = char(KindDateTime);
    std::memcpy(p + 1, m_lastDate, sizeof m_lastDate);
    p[7] = char(secOfDay / 3600);
    p[8] = char(secOfDay / 60 % 60);
    p[9] = char(secOfDay % 60);
}

void ImageWriter::putValue(const QVariant& v)
{
    if (!v.isValid()) {
        putNull();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString: putText(*static_cast<const QString*>(v.constData())); return;
    case QMetaType::Int: putInt32(v.toInt()); return;
    case QMetaType::LongLong: putInt64(v.toLongLong()); return;
    case QMetaType::Double: putDouble(v.toDouble()); return;
    case QMetaType::Bool: putBool(v.toBool()); return;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            break;
        const QDate d = dt.date();
        const QTime t = dt.time();
        putKind(KindDateTime);
        putDateFields(qint32(d.year()), d.month(), d.day());
        char* p = room(3);
        p[0] = char(t.hour());
        p[1] = char(t.minute());
        p[2] = char(t.second());
        return;
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid())
            break;
        putKind(KindDate);
        putDateFields(qint32(d.year()), d.month(), d.day());
        return;
    }
    default: break;
    }
    runtime::raise(runtime::ErrTypeMismatch);
}

QByteArray ImageWriter::encoded(const QVariant& v)
{
    ImageWriter w;
    w.putValue(v);
    w.m_out.truncate(w.m_used);
    return std::move(w.m_out);
}

QByteArray ImageWriter::finish()
{
    qToLittleEndian<quint64>(quint64(m_used - kHeaderSize), m_out.data() + 12);
    char* hash = room(kHashSize);
    runtime::sha256(QByteArrayView(m_out.constData(), m_used - kHashSize), hash);
    m_out.truncate(m_used);
    return std::move(m_out);
}

void writeImageFile(const QByteArray& bytes, const QString& path)
{
    // Saved rows are match records and names: a new file is its owner's alone.
    if (!runtime::writeFileAtomically(path, bytes, nullptr, runtime::NewFile::Private))
        runtime::raise(runtime::ErrPathFileAccess);
}

} // namespace detail

} // namespace ado

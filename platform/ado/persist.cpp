#include "ado/persist.h"

#include "runtime/atomicfile.h"
#include "runtime/datetext.h"
#include "runtime/vberror.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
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

[[noreturn]] void badFile()
{
    runtime::raise(ErrBadImageFile,
                   QStringLiteral("Die Sicherungsdatei ist beschädigt oder hat ein unbekanntes Format."));
}

class Writer {
public:
    template <typename T> void put(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        m_out.append(b, sizeof(T));
    }
    void putText(const QString& s)
    {
        const QByteArray utf8 = s.toUtf8();
        putCount(utf8.size());
        m_out.append(utf8);
    }
    void putCount(qsizetype n)
    {
        if (n > qsizetype(std::numeric_limits<quint32>::max()))
            runtime::raise(runtime::ErrOverflow);
        put<quint32>(quint32(n));
    }
    QByteArray& bytes() { return m_out; }

private:
    QByteArray m_out;
};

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

void putValue(Writer& w, const QVariant& v)
{
    if (!v.isValid()) {
        w.put<quint8>(KindNull);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString:
        w.put<quint8>(KindText);
        w.putText(v.toString());
        return;
    case QMetaType::Int:
        w.put<quint8>(KindInt32);
        w.put<qint32>(v.toInt());
        return;
    case QMetaType::LongLong:
        w.put<quint8>(KindInt64);
        w.put<qint64>(v.toLongLong());
        return;
    case QMetaType::Double:
        w.put<quint8>(KindDouble);
        w.put<quint64>(std::bit_cast<quint64>(v.toDouble()));
        return;
    case QMetaType::Bool:
        w.put<quint8>(KindBool);
        w.put<quint8>(v.toBool() ? 1 : 0);
        return;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            break;
        const QDate d = dt.date();
        const QTime t = dt.time();
        w.put<quint8>(KindDateTime);
        w.put<qint32>(qint32(d.year()));
        w.put<quint8>(quint8(d.month()));
        w.put<quint8>(quint8(d.day()));
        w.put<quint8>(quint8(t.hour()));
        w.put<quint8>(quint8(t.minute()));
        w.put<quint8>(quint8(t.second()));
        return;
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid())
            break;
        w.put<quint8>(KindDate);
        w.put<qint32>(qint32(d.year()));
        w.put<quint8>(quint8(d.month()));
        w.put<quint8>(quint8(d.day()));
        return;
    }
    default: break;
    }
    runtime::raise(runtime::ErrTypeMismatch);
}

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
    case KindNull: return QVariant();
    case KindText: return r.getText();
    case KindInt32: return int(r.get<qint32>());
    case KindInt64: return qlonglong(r.get<qint64>());
    case KindDouble: return std::bit_cast<double>(r.get<quint64>());
    case KindBool: {
        const quint8 b = r.get<quint8>();
        if (b > 1)
            badFile();
        return b == 1;
    }
    case KindDateTime: {
        const QDate d = getDate(r);
        const int hour = r.get<quint8>();
        const int minute = r.get<quint8>();
        const int second = r.get<quint8>();
        const QTime t(hour, minute, second);
        if (!t.isValid())
            badFile();
        return runtime::naiveDateTime(d, t);
    }
    case KindDate: return getDate(r);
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

    Writer w;
    w.bytes().append(kMagic, sizeof kMagic);
    w.put<quint32>(kVersion);
    w.put<quint64>(0); // body length, filled in below

    w.putCount(fieldCount);
    for (const FieldDef& f : image.fields) {
        w.putText(f.name);
        w.put<qint32>(qint32(f.type));
        w.put<qint32>(qint32(f.definedSize));
        w.put<qint32>(qint32(f.attributes));
    }
    w.putCount(image.rows.size());
    for (const QVariantList& row : image.rows) {
        if (row.size() != fieldCount)
            runtime::raise(runtime::ErrInvalidCall);
        for (const QVariant& v : row)
            putValue(w, v);
    }

    QByteArray& out = w.bytes();
    qToLittleEndian<quint64>(quint64(out.size() - kHeaderSize), out.data() + 12);
    out.append(QCryptographicHash::hash(out, QCryptographicHash::Sha256));

    // Saved rows are match records and names: a new file is its owner's alone.
    if (!runtime::writeFileAtomically(path, out, nullptr, runtime::NewFile::Private))
        runtime::raise(runtime::ErrPathFileAccess);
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
    if (QCryptographicHash::hash(content, QCryptographicHash::Sha256) != data.sliced(size - kHashSize))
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

} // namespace ado

/*
 * Reads a zip archive through its central directory, and pulls cached chart values out of chart
 * XML. readZip finds the end record, follows each central header to its local header, and copies
 * the stored bytes or inflates them with zlib; le decodes the little-endian fields along the way.
 * chartCaches scans the XML once and pairs each cached value with the range reference read before
 * it.
 */
#include "support/xlsxreader.h"

#include <QFile>
#include <QXmlStreamReader>
#include <utility>
#include <zlib.h>

namespace testsupport {

namespace {

// Assembles the bytes from the highest down, so the bytes 0x34 0x12 read with bytes = 2 give
// 0x1234.
quint32 le(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(at + i));
    return v;
}

QByteArray inflateRaw(const QByteArray& data, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    z_stream z{};
    // Negative window bits select raw deflate without a zlib header, which is the form zip entries
    // use.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // Anything short of the stream's end gives an empty array, including output larger than the
    // size from the header.
    return rc == Z_STREAM_END ? out : QByteArray();
}

} // namespace

QMap<QString, QByteArray> readZip(const QString& path)
{
    QMap<QString, QByteArray> parts;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return parts;
    const QByteArray zip = f.readAll();
    const qsizetype end = zip.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0)
        return parts;
    const quint32 entries = le(zip, end + 10, 2);
    qsizetype at = le(zip, end + 16, 4);
    for (quint32 i = 0; i < entries; ++i) {
        // One bad central header discards every part read so far.
        if (zip.mid(at, 4) != QByteArrayLiteral("PK\x01\x02"))
            return {};
        const quint32 method = le(zip, at + 10, 2);
        const quint32 packed = le(zip, at + 20, 4), size = le(zip, at + 24, 4);
        const quint32 nameLength = le(zip, at + 28, 2), extra = le(zip, at + 30, 2), comment = le(zip, at + 32, 2);
        const quint32 local = le(zip, at + 42, 4);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        const qsizetype data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        const QByteArray raw = zip.mid(data, packed);
        // Method 0 is stored data; every other method is inflated as deflate.
        parts.insert(name, method == 0 ? raw : inflateRaw(raw, size));
        at += 46 + nameLength + extra + comment;
    }
    return parts;
}

QList<ChartCache> chartCaches(const QByteArray& chartXml)
{
    QList<ChartCache> caches;
    QXmlStreamReader xml(chartXml);
    // Holds the idx of the last pt until a v uses it; std::exchange clears it, so a v without its
    // own pt is dropped, as is a v before any f.
    int index = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("f"))
            caches.append(ChartCache{xml.readElementText(), {}});
        else if (name == QLatin1String("pt"))
            index = xml.attributes().value(QLatin1String("idx")).toInt();
        else if (name == QLatin1String("v") && index >= 0 && !caches.isEmpty())
            caches.last().points.insert(std::exchange(index, -1), xml.readElementText());
    }
    return caches;
}

} // namespace testsupport

/*
 * Exercises saveImage and loadImage, which write a RecordsetImage (field descriptions plus rows of
 * QVariants) to a file and read it back. Round trips are judged by difference(), which demands the
 * same kinds and the exact bits. Refusals are judged by refused(), which demands ErrBadImageFile
 * with its exact text. Damaged inputs start from savedBytes() output, are edited with put32 or
 * single byte writes, and get a fresh SHA-256 trailer from resealed() so the checks after the
 * checksum are reached. Further tests cover refused saves that leave the old file, file mode, time
 * zones, and a child writer killed during a save.
 */
#include "ado/persist.h"

#include "persist_images.h"
#include "runtime/datetext.h"
#include "runtime/vberror.h"
#include "support/errors.h"
#include "support/testenv.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtEndian>
#include <bit>
#include <cmath>
#include <ctime>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <random>
#include <sys/stat.h>

using namespace ado;

namespace {

// refused() compares this text character by character with the loader's description, so the two
// must change together.
const QString kBadFileText = QStringLiteral("Die Sicherungsdatei ist beschädigt oder hat ein unbekanntes Format.");

// Empty when both images hold the same fields and the same values of the same types
// (doubles compared by their bits, date-times by their clock reading); otherwise the
// first difference.
QString difference(const RecordsetImage& a, const RecordsetImage& b)
{
    // Field descriptions are compared as a whole before any row, so a differing name, type, size
    // or attribute stops here.
    if (a.fields != b.fields)
        return QStringLiteral("fields differ");
    if (a.rows.size() != b.rows.size())
        return QStringLiteral("%1 rows instead of %2").arg(b.rows.size()).arg(a.rows.size());
    for (qsizetype r = 0; r < a.rows.size(); ++r) {
        if (a.rows[r].size() != b.rows[r].size())
            return QStringLiteral("row %1 has another length").arg(r);
        for (qsizetype c = 0; c < a.rows[r].size(); ++c) {
            const QVariant& x = a.rows[r][c];
            const QVariant& y = b.rows[r][c];
            const QString where = QStringLiteral("row %1, field %2: ").arg(r).arg(c);
            // Checking validity and type id before any value means Null against an empty string,
            // or an int 7 against a qlonglong 7, counts as a difference even though QVariant
            // equality might convert one into the other.
            if (x.isValid() != y.isValid() || x.typeId() != y.typeId())
                return where + QStringLiteral("kind differs");
            // Two Nulls of the same kind are equal; there is no value to compare.
            if (!x.isValid())
                continue;
            if (x.typeId() == QMetaType::Double) {
                // Comparing bit patterns makes NaN equal to an identical NaN (== would never match
                // it), and makes 0.0 and -0.0 differ (== would treat them as equal).
                if (std::bit_cast<quint64>(x.toDouble()) != std::bit_cast<quint64>(y.toDouble()))
                    return where + QStringLiteral("double bits differ");
            } else if (x.typeId() == QMetaType::QDateTime) {
                // Naive local values: the clock reading counts, not the instant (which is
                // ambiguous in the hour repeated when summer time ends).
                const QDateTime s = x.toDateTime();
                const QDateTime t = y.toDateTime();
                // The time spec is compared too, so a naive value that came back as local time
                // counts as a difference even when the clock reading matches.
                if (s.date() != t.date() || s.time() != t.time() || s.timeSpec() != t.timeSpec())
                    return where + s.toString(Qt::ISODate) + QStringLiteral(" != ") + t.toString(Qt::ISODate);
            } else if (x != y) {
                // Every other kind uses QVariant equality, with both values printed for the
                // failure message.
                return where + x.toString() + QStringLiteral(" != ") + y.toString();
            }
        }
    }
    // An empty result means equal; callers compare it with QString() or use isEmpty().
    return QString();
}

::testing::AssertionResult refused(const QString& path)
{
    // The load must raise an error, and both its number and its description must match. Any other
    // error fails, and its number and text go into the failure message.
    const runtime::VbError error = testsupport::errorOf([&] { loadImage(path); });
    if (error.number == ErrBadImageFile && error.description == kBadFileText)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "error " << error.number << " " << error.description.toStdString();
}

QByteArray savedBytes(const RecordsetImage& image)
{
    // Saves through the real writer and returns the resulting bytes, so every crafted file starts
    // from a valid one.
    const QString path = testsupport::freshDir() + QStringLiteral("/image.dat");
    saveImage(image, path);
    return testsupport::readFile(path);
}

// Recomputes the checksum, so that a test reaches the checks behind it.
QByteArray resealed(QByteArray bytes)
{
    // The last 32 bytes are the SHA-256 digest of all the bytes before them. For the 82-byte tiny
    // file, the first 50 bytes are kept and a new digest of those 50 is appended.
    bytes.chop(32);
    return bytes + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Overwrites four bytes in little-endian order without a bounds check; offset + 4 must not exceed
// the array's size.
void put32(QByteArray& bytes, qsizetype offset, quint32 v) { qToLittleEndian(v, bytes.data() + offset); }

QDateTime naive(int y, int mo, int d, int h, int mi, int s)
{
    // Date-times built here carry Qt::UTC as their spec (see the check in
    // EveryValueKindComesBackExactly), which marks them as naive clock readings rather than
    // instants.
    return runtime::naiveDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// One field "A" (Integer) and one row holding 7: the body starts at 20 with the field
// count, the name's length is at 24, the row count at 41, the value's kind at 45.
RecordsetImage tinyImage()
{
    RecordsetImage image;
    // The integer field's entries are defined size 4 and the attribute that allows Null; the
    // crafted-file offsets below depend on the one-character name.
    image.fields = {{QStringLiteral("A"), adInteger, 4, adFldMayBeNull}};
    // A single row holding the int 7.
    image.rows = {{7}};
    return image;
}

// Eight fields, one for each supported kind, with the last, adVariant, holding a different kind in
// each row. Ten rows: row 0 is all Null, row 1 holds zeros, empty text and 1899-12-30, and the
// rest hold edge values. These include int and qlonglong extremes, -0.0, NaNs, infinities, the
// smallest denormal, years 1 to 9999, control characters, a 300-character text and a character
// outside the Basic Multilingual Plane.
RecordsetImage everyKind()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    RecordsetImage image;
    image.fields = {
        {QStringLiteral("Text"), adVarWChar, 255, adFldUpdatable | adFldMayBeNull},
        {QStringLiteral("Zahl"), adInteger, 4, adFldUpdatable | adFldIsNullable},
        {QStringLiteral("Groß"), adBigInt, 8, 0},
        {QStringLiteral("Wert"), adDouble, 8, adFldFixed},
        {QStringLiteral("JaNein"), adBoolean, 2, adFldFixed | adFldMayBeNull},
        {QStringLiteral("Zeitpunkt"), adDate, 8, adFldMayBeNull},
        {QStringLiteral("Tag"), adDate, 8, adFldMayBeNull},
        {QString(), adVariant, 0, 0},
    };
    // Row 1's empty QString values in the text and adVariant fields are valid values, not Null,
    // and must come back that way.
    image.rows = {
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {QString(), 0, qlonglong(0), 0.0, false, naive(1899, 12, 30, 0, 0, 0), QDate(1899, 12, 30), QString()},
        {QStringLiteral("Ärger über Stoßqualität: ÄÖÜäöüß €"), -1, qlonglong(-1), -0.0, true,
         naive(2004, 3, 7, 10, 0, 0), QDate(2004, 3, 7), QStringLiteral("O'Brien")},
        {QStringLiteral("Zeile\r\nzwei\t\"x\""), std::numeric_limits<int>::min(), std::numeric_limits<qlonglong>::min(),
         nan, true, naive(9999, 12, 31, 23, 59, 59), QDate(9999, 12, 31), -32768},
        {QString(300, QLatin1Char('x')), std::numeric_limits<int>::max(), std::numeric_limits<qlonglong>::max(), -nan,
         false, naive(1, 1, 1, 12, 30, 45), QDate(100, 2, 28), 1.5},
        {QStringLiteral("\u00a0"), 32767, qlonglong(1) << 40, std::bit_cast<double>(quint64(0x7ff8000000000123)), false,
         naive(2021, 10, 31, 2, 30, 0), QDate(2024, 2, 29), true},
        {QStringLiteral("🎱"), -32768, qlonglong(-5), inf, true, naive(2021, 3, 28, 12, 0, 1), QDate(1, 1, 1),
         QVariant()},
        {QStringLiteral(" "), 5, qlonglong(5), -inf, true, naive(2000, 2, 29, 23, 0, 0), QDate(2000, 1, 1),
         naive(2010, 6, 1, 8, 15, 0)},
        {QStringLiteral("a"), 1, qlonglong(1), std::numeric_limits<double>::denorm_min(), false,
         naive(1970, 1, 1, 0, 0, 0), QDate(1970, 1, 1), QDate(1970, 1, 1)},
        {QStringLiteral("b"), 2, qlonglong(2), 0.1, false, naive(2038, 1, 19, 3, 14, 8), QDate(2038, 1, 19),
         std::numeric_limits<double>::max()},
    };
    return image;
}

// Sets the time zone of the process while it lives.
class ScopedTimeZone {
public:
    // Calling tzset right after changing TZ makes the C library's local-time functions use the new
    // zone at once rather than a cached one.
    explicit ScopedTimeZone(const char* zone) : m_env("TZ", QString::fromLatin1(zone)) { ::tzset(); }

private:
    // Destroyed after m_env has restored TZ.
    struct Reload {
        ~Reload() { ::tzset(); }
    } m_reload;
    // This member must stay after m_reload: members are destroyed in reverse order of declaration,
    // so m_env restores TZ before m_reload's tzset reads it. Swapping the two would reload the
    // test zone.
    testsupport::ScopedEnv m_env;
};

} // namespace

TEST(Persist, EveryValueKindComesBackExactly)
{
    const QString path = testsupport::freshDir() + QStringLiteral("/rsCurrentGame.dat");
    const RecordsetImage image = everyKind();
    saveImage(image, path);
    const RecordsetImage loaded = loadImage(path);
    // difference() compares bit for bit, so NaN payloads, -0.0 and the Null markers must all
    // survive the round trip.
    EXPECT_EQ(difference(image, loaded), QString());
    // The cases QVariant comparison would hide.
    EXPECT_TRUE(std::signbit(loaded.rows[2][3].toDouble()));
    EXPECT_EQ(loaded.rows[1][0].toString(), QString());
    EXPECT_TRUE(loaded.rows[1][0].isValid());                      // an empty text is not Null
    EXPECT_EQ(loaded.rows[3][5].toDateTime().timeSpec(), Qt::UTC); // the naive kind
}

TEST(Persist, EmptyAndLargeRecordsets)
{
    const QString dir = testsupport::freshDir();
    // Three shapes go through the same path: the one matchImage gives for zero arguments, a
    // default image with no fields or rows, and a large image of 20000 rows. Each must load back
    // equal.
    RecordsetImage noRows = persisttest::matchImage(0, 0);
    RecordsetImage nothing;
    RecordsetImage many = persisttest::matchImage(20000, 3);
    for (const RecordsetImage* image : {&noRows, &nothing, &many}) {
        saveImage(*image, dir + QStringLiteral("/x.dat"));
        EXPECT_EQ(difference(*image, loadImage(dir + QStringLiteral("/x.dat"))), QString());
    }
    // A new save replaces a longer file completely.
    saveImage(persisttest::imageA(), dir + QStringLiteral("/x.dat"));
    EXPECT_EQ(difference(persisttest::imageA(), loadImage(dir + QStringLiteral("/x.dat"))), QString());
}

TEST(Persist, DateTimesAreWholeSecondsOfTheirWallClock)
{
    const QString path = testsupport::freshDir() + QStringLiteral("/t.dat");
    RecordsetImage image;
    image.fields = {{QStringLiteral("T"), adDate, 8, 0}};
    // 10:00:05.999 must load as 10:00:05: the milliseconds are dropped, not rounded up to
    // 10:00:06.
    const QDateTime withMs(QDate(2004, 3, 7), QTime(10, 0, 5, 999), Qt::LocalTime);
    // A +5 h offset is discarded, not converted: 10:00 at UTC+5 loads as a naive 10:00, not as the
    // instant 05:00 UTC.
    const QDateTime zoned(QDate(2004, 3, 7), QTime(10, 0, 0), Qt::OffsetFromUTC, 5 * 3600);
    image.rows = {{withMs}, {zoned}};
    saveImage(image, path);
    const RecordsetImage loaded = loadImage(path);
    EXPECT_EQ(loaded.rows[0][0].toDateTime(), naive(2004, 3, 7, 10, 0, 5));
    EXPECT_EQ(loaded.rows[1][0].toDateTime(), naive(2004, 3, 7, 10, 0, 0));
}

TEST(Persist, ATimeZoneChangeDoesNotShiftDateTimes)
{
    const QString path = testsupport::freshDir() + QStringLiteral("/tz.dat");
    RecordsetImage image;
    image.fields = {{QStringLiteral("T"), adDate, 8, 0}};
    {
        // The file is written while the process runs in Berlin time, then read in New York time
        // after this scope restores TZ.
        ScopedTimeZone berlin("Europe/Berlin");
        // 02:30 on 31 October 2021 happened twice in Berlin.
        image.rows = {{naive(2004, 3, 7, 10, 0, 0)}, {naive(2021, 10, 31, 2, 30, 0)}, {naive(2004, 7, 1, 23, 59, 59)}};
        saveImage(image, path);
    }
    // If the file stored instants, reading it six hours behind Berlin would move every clock
    // reading; the loop below requires them unchanged.
    ScopedTimeZone newYork("America/New_York");
    const RecordsetImage loaded = loadImage(path);
    ASSERT_EQ(loaded.rows.size(), 3);
    const QDateTime expected[] = {naive(2004, 3, 7, 10, 0, 0), naive(2021, 10, 31, 2, 30, 0),
                                  naive(2004, 7, 1, 23, 59, 59)};
    for (int i = 0; i < 3; ++i) {
        const QDateTime t = loaded.rows[i][0].toDateTime();
        // Only the date and the time are compared here, not the spec, since the point is the
        // unchanged clock reading.
        EXPECT_EQ(t.date(), expected[i].date()) << i;
        EXPECT_EQ(t.time(), expected[i].time()) << i;
    }
}

TEST(Persist, UnsupportedValuesAreRefusedAndTheOldFileStays)
{
    const QString path = testsupport::freshDir() + QStringLiteral("/old.dat");
    // A valid file exists first, so each refused save below can be checked for leaving its bytes
    // alone.
    saveImage(persisttest::imageA(), path);
    const QByteArray before = testsupport::readFile(path);

    const struct {
        const char* name;
        QVariant value;
    } values[] = {
        {"float", QVariant(1.5f)},
        {"unsigned", QVariant(7u)},
        {"byte array", QVariant(QByteArray("x"))},
        {"list", QVariant(QStringList{QStringLiteral("x")})},
        {"time", QVariant(QTime(10, 0))},
        {"invalid date-time", QVariant(QDateTime())},
        {"invalid date", QVariant(QDate())},
        {"nullptr", QVariant::fromValue(nullptr)},
    };
    for (const auto& c : values) {
        RecordsetImage image = persisttest::imageB();
        // imageB must have at least 31 rows and 3 fields. Each unsupported kind is placed in one
        // cell, and the whole save must fail with a type mismatch.
        image.rows[30][2] = c.value;
        EXPECT_EQ(testsupport::errorNumber([&] { saveImage(image, path); }), runtime::ErrTypeMismatch) << c.name;
    }
    RecordsetImage shortRow = persisttest::imageB();
    // A row one value shorter than the field list is an invalid call, not a type mismatch.
    shortRow.rows[5].removeLast();
    EXPECT_EQ(testsupport::errorNumber([&] { saveImage(shortRow, path); }), runtime::ErrInvalidCall);
    RecordsetImage rowsWithoutFields;
    // Two empty rows with no fields are refused even though each row's length equals the field
    // count of zero.
    rowsWithoutFields.rows = {{}, {}};
    EXPECT_EQ(testsupport::errorNumber([&] { saveImage(rowsWithoutFields, path); }), runtime::ErrInvalidCall);

    // After all ten refused saves the old file is byte for byte what imageA wrote.
    EXPECT_EQ(testsupport::readFile(path), before);
    // Hidden entries are listed too, so a temporary file left behind by a refused save would show
    // up here.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("old.dat")});
}

TEST(Persist, EveryTruncationIsRefused)
{
    // The tiny image gives 82 bytes (see the size check in the crafted-file test).
    const QByteArray bytes = savedBytes(tinyImage());
    const QString path = testsupport::freshDir() + QStringLiteral("/cut.dat");
    // Every proper prefix, from the empty file up to size minus one bytes, must be refused with
    // the bad-file error; that is 82 loads.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        testsupport::writeFile(path, bytes.first(n));
        EXPECT_TRUE(refused(path)) << "length " << n;
    }
    testsupport::writeFile(path, bytes);
    // The uncut file must still load, which shows the refusals came from the cuts alone.
    EXPECT_EQ(difference(tinyImage(), loadImage(path)), QString());
}

TEST(Persist, EverySingleBitFlipIsRefused)
{
    // A negative integer, a date-time and a Null row give the flips values, date parts and Null
    // markers to hit, besides the header and the digest.
    RecordsetImage image = tinyImage();
    image.fields.append({QStringLiteral("Zeit"), adDate, 8, 0});
    image.rows = {{-3, naive(2004, 3, 7, 10, 0, 0)}, {QVariant(), QVariant()}};
    const QByteArray bytes = savedBytes(image);
    const QString path = testsupport::freshDir() + QStringLiteral("/flip.dat");
    for (qsizetype bit = 0; bit < bytes.size() * 8; ++bit) {
        QByteArray flipped = bytes;
        // Bit index 13 selects byte 1 with mask 1 << 5, so every bit of every byte is flipped
        // exactly once, each time in a fresh copy.
        flipped[bit / 8] = char(flipped[bit / 8] ^ (1 << (bit % 8)));
        testsupport::writeFile(path, flipped);
        EXPECT_TRUE(refused(path)) << "bit " << bit;
    }
}

TEST(Persist, ForeignFilesAreRefused)
{
    const QString dir = testsupport::freshDir();
    const QByteArray good = savedBytes(tinyImage());
    QByteArray otherMagic = good;
    // Only the first byte of the file is changed; resealing it below makes the digest fit, so only
    // the magic check can refuse it.
    otherMagic[0] = 'X';
    QByteArray newerVersion = good;
    // The 32-bit value at offset 8 becomes 2, which the case list calls a newer version; resealing
    // isolates the version check.
    put32(newerVersion, 8, 2);

    // A fixed seed gives the same noise on every run, so a failure can be reproduced.
    std::mt19937 rng(20040307);
    QByteArray noise(good.size(), Qt::Uninitialized);
    for (char& c : noise)
        c = char(rng());
    // The good file's first 20 bytes (everything before the body) followed by random bytes of the
    // file's full length.
    QByteArray noiseWithMagic = good.first(20) + noise;

    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("Receptions;Player1;Player2\r\n1;2;3\r\n")},
        {"ini", QByteArray("[Database]\nLastUsed=/home/x/a.quma\n")},
        {"random", noise},
        {"random after a good header", noiseWithMagic},
        {"database", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0')},
        {"other magic", resealed(otherMagic)},
        {"newer version", resealed(newerVersion)},
    };
    // Each foreign file overwrites the same path and must be refused with the bad-file error, not
    // another error.
    for (const auto& f : files) {
        testsupport::writeFile(dir + QStringLiteral("/f.dat"), f.bytes);
        EXPECT_TRUE(refused(dir + QStringLiteral("/f.dat"))) << f.name;
    }
    // A missing file is a file-not-found error, not a bad file.
    EXPECT_EQ(testsupport::errorNumber([&] { loadImage(dir + QStringLiteral("/missing.dat")); }),
              runtime::ErrFileNotFound);
    // A directory given as the path is a path/file access error.
    EXPECT_EQ(testsupport::errorNumber([&] { loadImage(dir); }), runtime::ErrPathFileAccess);
}

// Damage behind an intact checksum (a file written by something else): every length is
// checked against the bytes that are there, so nothing is allocated for it.
TEST(Persist, DamagedContentBehindAValidChecksumIsRefused)
{
    const QByteArray good = savedBytes(tinyImage());
    // The offsets below are worked out for this exact layout. With 20 header bytes and a 32-byte
    // digest, 82 leaves a 30-byte body.
    ASSERT_EQ(good.size(), 82);
    const auto patched = [&](qsizetype offset, QByteArray with) {
        QByteArray b = good;
        // replace() with the same length overwrites in place, so the file keeps its size and only
        // the patched bytes differ.
        b.replace(offset, with.size(), with);
        return resealed(b);
    };
    const auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        put32(b, 0, v);
        return b;
    };
    QByteArray trailing = good;
    // One byte is inserted just before the digest, and the value at offset 12 is raised from 30 to
    // 31 to match. After resealing, the declared body length is correct, but a byte follows the
    // last value.
    trailing.insert(50, '\0');
    put32(trailing, 12, 31);

    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"huge field count", patched(20, le32(0xffffffffu))},
        {"two fields", patched(20, le32(2))},
        {"huge name length", patched(24, le32(0xfffffff0u))},
        {"huge row count", patched(41, le32(0xffffffffu))},
        {"no rows but values", patched(41, le32(0))},
        {"unknown kind", patched(45, QByteArray(1, '\x09'))},
        {"text longer than the rest", patched(45, QByteArray("\x01\x09\0\0\0", 5))},
        {"trailing byte", resealed(trailing)},
        {"body length off by one", patched(12, le32(31))},
    };
    const QString path = testsupport::freshDir() + QStringLiteral("/crafted.dat");
    for (const auto& f : files) {
        testsupport::writeFile(path, f.bytes);
        EXPECT_TRUE(refused(path)) << f.name;
    }

    RecordsetImage yesNo;
    yesNo.fields = {{QStringLiteral("J"), adBoolean, 2, 0}};
    yesNo.rows = {{true}};
    QByteArray two = savedBytes(yesNo);
    // The name "J" keeps the layout of the tiny image, so the kind byte is at 45 and the Yes/No
    // value byte at 46. Only 0 and 1 may appear there.
    two[46] = 2;
    testsupport::writeFile(path, resealed(two));
    EXPECT_TRUE(refused(path)) << "Yes/No of 2";

    RecordsetImage dated;
    dated.fields = {{QStringLiteral("T"), adDate, 8, 0}};
    dated.rows = {{naive(2004, 3, 7, 10, 0, 0)}};
    const QByteArray d = savedBytes(dated);
    // The kind byte is at 45, then year (4 bytes), month, day, hour, minute, second.
    for (const auto& [offset, value] : {std::pair{50, 13}, std::pair{51, 0}, std::pair{51, 32}, std::pair{52, 24},
                                        std::pair{53, 60}, std::pair{54, 60}}) {
        QByteArray b = d;
        b[offset] = char(value);
        testsupport::writeFile(path, resealed(b));
        EXPECT_TRUE(refused(path)) << "offset " << offset << " = " << value;
    }
}

TEST(Persist, AFailedSaveLeavesTheOldFile)
{
    const QString dir = testsupport::freshDir();
    // Saving into a directory that does not exist fails with an access error, and the directory is
    // not created along the way.
    EXPECT_EQ(
        testsupport::errorNumber([&] { saveImage(persisttest::imageA(), dir + QStringLiteral("/missing/x.dat")); }),
        runtime::ErrPathFileAccess);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/missing")));

    const QString path = dir + QStringLiteral("/readonly.dat");
    saveImage(persisttest::imageA(), path);
    const QByteArray before = testsupport::readFile(path);
    // With the file read-only, a save over it must fail. The old bytes, the directory listing with
    // no temporary file, and the loadable imageA must all stay as they were.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(testsupport::errorNumber([&] { saveImage(persisttest::imageB(), path); }), runtime::ErrPathFileAccess);
    EXPECT_EQ(testsupport::readFile(path), before);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("readonly.dat")});
    EXPECT_EQ(difference(persisttest::imageA(), loadImage(path)), QString());
}

TEST(Persist, ANewFileIsTheOwnersAlone)
{
    // The running match's backup holds names and scores: nobody else may read it, whatever
    // the umask. Saving again keeps the file's mode.
    const QString path = testsupport::freshDir() + QStringLiteral("/backup.dat");
    // st_mode & 07777 drops the file-type bits and keeps only the permission, set-id and sticky
    // bits, so a plain owner-only file reads 0600.
    const auto modeOf = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    };
    {
        // With the umask at 0 nothing is masked, so a 0600 result shows the writer chose the mode
        // itself. The destructor restores the previous umask when the scope ends.
        const struct Umask {
            mode_t old = ::umask(0);
            ~Umask() { ::umask(old); }
        } open;
        saveImage(persisttest::imageA(), path);
    }
    EXPECT_EQ(modeOf(), 0600u);
    // The second save runs under the process's normal umask and must still leave 0600.
    saveImage(persisttest::imageB(), path);
    EXPECT_EQ(modeOf(), 0600u);
}

// A writer killed at any moment leaves the previous or the new file, never a mix. Its
// temporary files have names of their own (".<name>.tmp-…"), which a load never reads.
TEST(Persist, AKilledWriterLeavesTheOldOrTheNewFile)
{
    const QString dir = testsupport::freshDir();
    const QString path = dir + QStringLiteral("/rsCurrentGame.dat");
    const RecordsetImage a = persisttest::imageA();
    const RecordsetImage b = persisttest::imageB();
    // A fresh seed per run; it is printed and attached to every failure, so the same kill delays
    // can be replayed.
    const unsigned seed = std::random_device{}();
    std::cout << "kill delays seeded with " << seed << std::endl;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay(0, 50);
    int seenA = 0;
    int seenB = 0;
    for (int cycle = 0; cycle < 50; ++cycle) {
        QProcess writer;
        // PERSIST_WRITER names a helper program given the target path and "A" or "B". Cycles
        // alternate, so even cycles write imageA and odd ones imageB.
        writer.start(QStringLiteral(PERSIST_WRITER), {path, cycle % 2 ? QStringLiteral("B") : QStringLiteral("A")});
        ASSERT_TRUE(writer.waitForStarted(10000));
        // The delay starts only after the writer's first output, so each kill lands at a measured
        // time after it has started.
        ASSERT_TRUE(writer.waitForReadyRead(10000)) << writer.readAllStandardError().toStdString();
        QThread::msleep(delay(rng));
        writer.kill(); // SIGKILL
        ASSERT_TRUE(writer.waitForFinished(10000));
        // A writer that had already exited normally would give NormalExit here, so every kill must
        // land while the writer is still running.
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << writer.readAllStandardError().toStdString();

        RecordsetImage loaded;
        // The file must exist and load on every cycle, even after a kill with a delay of 0 ms.
        ASSERT_EQ(testsupport::errorNumber([&] { loaded = loadImage(path); }), 0) << "cycle " << cycle;
        const bool isA = difference(a, loaded).isEmpty();
        const bool isB = difference(b, loaded).isEmpty();
        // A loaded image equal to neither A nor B would be a mix of the two.
        EXPECT_TRUE(isA || isB) << "cycle " << cycle;
        seenA += isA;
        seenB += isB;
    }
    // With A and B different, each cycle adds exactly one, so 50 means every cycle loaded a whole
    // image.
    EXPECT_EQ(seenA + seenB, 50);

    // Hidden and System are needed to list the temporary files, whose names start with a dot.
    const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : entries) {
        if (name != QLatin1String("rsCurrentGame.dat")) {
            EXPECT_TRUE(name.startsWith(QLatin1String(".rsCurrentGame.dat.tmp-"))) << name.toStdString();
        }
    }
    // Leftovers do not disturb the next save and load.
    saveImage(b, path);
    EXPECT_EQ(difference(b, loadImage(path)), QString());
}

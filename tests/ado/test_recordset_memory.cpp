// Recordsets without a connection: fields appended by code, changes in memory, and saving
// to and opening from a file.

#include "adotest.h"

#include "ado/connection.h"
#include "ado/error.h"
#include "ado/persist.h"
#include "ado/recordset.h"
#include "runtime/datetext.h"
#include "support/testenv.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QPoint>
#include <bit>
#include <cmath>
#include <gtest/gtest.h>

using namespace ado;

namespace {

using adotest::errorNumber;

// The running match as the scoreboard keeps it.
void appendGameFields(Recordset& rs)
{
    // Names are matched without regard to case, so a name that differs from one of these only in
    // case is refused when appended.
    rs.Fields().Append(QStringLiteral("Receptions"), adDouble);
    rs.Fields().Append(QStringLiteral("Player1"), adDouble);
    rs.Fields().Append(QStringLiteral("Player2"), adDouble);
    // Only the two date-time fields accept Null; addInning stores Null in DateTime2 when it is
    // given an invalid QDateTime.
    rs.Fields().Append(QStringLiteral("DateTime1"), adDate, 0, adFldIsNullable | adFldMayBeNull);
    rs.Fields().Append(QStringLiteral("DateTime2"), adDate, 0, adFldIsNullable | adFldMayBeNull);
}

// Each call adds one committed row: AddNew, five values, then Update, so no edit stays pending
// afterwards.
void addInning(Recordset& rs, int n, double p1, double p2, const QDateTime& t1, const QDateTime& t2)
{
    rs.AddNew();
    rs.Fields(QStringLiteral("Receptions")).SetValue(n);
    rs.Fields(QStringLiteral("Player1")).SetValue(p1);
    rs.Fields(QStringLiteral("Player2")).SetValue(p2);
    rs.Fields(QStringLiteral("DateTime1")).SetValue(t1);
    rs.Fields(QStringLiteral("DateTime2")).SetValue(t2.isValid() ? QVariant(t2) : QVariant());
    rs.Update();
}

TEST(RecordsetMemory, FieldsAppendedByCode)
{
    Recordset rs;
    appendGameFields(rs);
    EXPECT_EQ(rs.Fields().Count(), 5);
    EXPECT_EQ(rs.Fields(QStringLiteral("player1")).Type(), adDouble);
    EXPECT_EQ(errorNumber([&] { rs.Fields().Append(QStringLiteral("PLAYER1"), adDouble); }), ErrInvalidArgument);
    // Fields exist before Open, but reading a value needs an open recordset.
    EXPECT_EQ(errorNumber([&] { rs.Fields(0).Value(); }), ErrObjectClosed);
    // Open with no source opens an empty in-memory recordset with batch-optimistic locking; from
    // then on its field list is fixed.
    rs.Open();
    EXPECT_EQ(rs.State(), adStateOpen);
    EXPECT_EQ(rs.LockType(), adLockBatchOptimistic);
    EXPECT_TRUE(rs.IsEOF() && rs.IsBOF());
    EXPECT_EQ(errorNumber([&] { rs.Fields().Append(QStringLiteral("Mehr"), adInteger); }), ErrObjectOpen);

    const QDateTime t(QDate(2024, 3, 31), QTime(1, 59, 59));
    addInning(rs, 1, 3, 0, t, t.addSecs(60));
    // 0.1 + 0.2 is stored as the double 0.30000000000000004, which the clone's total below has to
    // tolerate.
    addInning(rs, 2, 0.1 + 0.2, 7, t.addSecs(120), QDateTime());
    rs.AddNew();
    // Text is converted to the field's type on SetValue: "3" becomes 3.0, while text that is not a
    // number is refused with ErrTypeMismatch.
    rs.Fields(QStringLiteral("Receptions")).SetValue(QStringLiteral("3")); // text from a list becomes the number
    rs.Update();
    EXPECT_EQ(rs.Fields(QStringLiteral("Receptions")).Value(), QVariant(3.0));
    EXPECT_EQ(errorNumber([&] { rs.Fields(QStringLiteral("Player1")).SetValue(QStringLiteral("drei")); }),
              ErrTypeMismatch);
    EXPECT_EQ(rs.RecordCount(), 3);
    // Deletes the third row; after MoveLast the cursor is on the second of the two rows left.
    rs.Delete(); // "Letzte Aufnahme löschen"
    rs.MoveLast();
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    EXPECT_FALSE(rs.Fields(QStringLiteral("DateTime2")).Value().isValid());
    rs.UpdateBatch(); // nothing is held
    // With no source there is nothing to requery, so Requery is refused.
    EXPECT_EQ(errorNumber([&] { rs.Requery(); }), ErrNotAllowed);

    // A clone walks the rows without moving the running recordset.
    auto clone = rs.Clone(adLockReadOnly);
    double total = 0;
    for (clone->MoveFirst(); !clone->IsEOF(); clone->MoveNext())
        total += clone->Fields(QStringLiteral("Player1")).Value().toDouble();
    clone->Close();
    // 3 + 0.30000000000000004 is not exactly 3.3, so the sum is compared with EXPECT_DOUBLE_EQ,
    // which allows a few units in the last place.
    EXPECT_DOUBLE_EQ(total, 3.3);
    // The clone has its own cursor: walking it to EOF and closing it leaves rs on row 2.
    EXPECT_EQ(rs.AbsolutePosition(), 2);
}

TEST(RecordsetMemory, SaveAndOpenGiveTheSameFieldsAndValues)
{
    const QString file = testsupport::freshDir(QStringLiteral("memory")) + QStringLiteral("/rsCurrentGame.dat");
    Recordset rs;
    appendGameFields(rs);
    rs.Open();
    const QDateTime t(QDate(2024, 3, 31), QTime(2, 30, 0)); // a time that does not exist in Germany
    // 1e-300 and, below, the double just above 1.0 check that doubles come back bit for bit, not
    // only approximately.
    addInning(rs, 1, 0.1 + 0.2, 1e-300, t, t.addSecs(3600));
    addInning(rs, 2, std::nextafter(1.0, 2.0), 0, runtime::naiveDateTime(QDate(1899, 12, 30), QTime(0, 0)),
              QDateTime());
    addInning(rs, 3, 5, 5, t, t);
    // The third row is deleted before saving, so the file holds two rows.
    rs.Delete();
    rs.MoveFirst();
    rs.Fields(QStringLiteral("Player2")).SetValue(-0.5); // a pending edit is settled before saving
    // Save commits the pending Player2 edit first, which is why EditMode is adEditNone afterwards.
    rs.Save(file);
    EXPECT_EQ(rs.EditMode(), adEditNone);

    Recordset back;
    back.Open(file);
    ASSERT_EQ(back.Fields().Count(), 5);
    // Name, type, defined size and attributes of every field must survive the file unchanged.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(back.Fields(i).Name(), rs.Fields(i).Name());
        EXPECT_EQ(back.Fields(i).Type(), rs.Fields(i).Type());
        EXPECT_EQ(back.Fields(i).DefinedSize(), rs.Fields(i).DefinedSize());
        EXPECT_EQ(back.Fields(i).Attributes(), rs.Fields(i).Attributes());
    }
    EXPECT_EQ(back.RecordCount(), 2);
    rs.MoveFirst();
    // Both recordsets are walked side by side; doubles are compared as bit patterns, so -0.0 and
    // 0.0 or values one unit apart would count as different.
    for (back.MoveFirst(); !back.IsEOF(); back.MoveNext(), rs.MoveNext()) {
        for (int i = 0; i < 5; ++i) {
            const QVariant a = rs.Fields(i).Value(), b = back.Fields(i).Value();
            if (a.typeId() == QMetaType::Double)
                EXPECT_EQ(std::bit_cast<quint64>(a.toDouble()), std::bit_cast<quint64>(b.toDouble()));
            else
                EXPECT_EQ(a, b) << i;
        }
    }
    // The reopened recordset is fully editable.
    back.MoveLast();
    back.Delete();
    // A row deleted and a row added in the loaded recordset keep the count at 2.
    addInning(back, 2, 1, 1, t, QDateTime());
    EXPECT_EQ(back.RecordCount(), 2);
    back.Close();
    // Opening a file that does not exist fails with error number 53.
    EXPECT_EQ(errorNumber([&] { back.Open(file + QStringLiteral(".fehlt")); }), 53);
    testsupport::writeFile(file, "kein Recordset");
    // A file that is not a saved recordset is refused with ErrBadImageFile, and the recordset
    // stays closed.
    EXPECT_EQ(errorNumber([&] { back.Open(file, nullptr, adOpenUnspecified, adLockUnspecified, adCmdFile); }),
              ErrBadImageFile);
    EXPECT_EQ(back.State(), adStateClosed);
}

TEST(RecordsetMemory, ADatabaseRecordsetSavesItsRowsShown)
{
    const QString path = adotest::modelDatabase();
    Connection connection;
    connection.Open(path);
    Recordset rs;
    rs.Open(QStringLiteral("SELECT GameID, BeginnerID, StartTime, Statistic FROM T_Games"), &connection);
    // The filter keeps the rows with Statistic TRUE, and Save writes only those visible rows.
    rs.SetFilter(QStringLiteral("Statistic = TRUE"));
    const QString file = testsupport::freshDir(QStringLiteral("memory")) + QStringLiteral("/games.dat");
    rs.Save(file);
    Recordset back;
    back.Open(file);
    EXPECT_EQ(back.RecordCount(), 2);
    // A recordset opened from a file has no connection.
    EXPECT_EQ(back.ActiveConnection(), nullptr);
    EXPECT_EQ(back.Fields(QStringLiteral("StartTime")).Value(),
              QVariant(runtime::naiveDateTime(QDate(2004, 3, 6), QTime(19, 0))));
    EXPECT_EQ(back.Fields(QStringLiteral("Statistic")).Value(), QVariant(true));
    // The change stays in the loaded copy: the database still counts two games with Statistic set.
    back.Fields(QStringLiteral("Statistic")).SetValue(false);
    back.Update();
    EXPECT_EQ(adotest::rows(path, QStringLiteral("SELECT count(*) FROM T_Games WHERE Statistic")),
              QStringList{QStringLiteral("2")});
}

// Columns saved after the fields (the backup's owners and turn) are written as the same
// image with their value in every row, or only in the last: byte for byte what saveImage
// writes for it. A value of a kind the file cannot hold is refused and the old file stays.
TEST(RecordsetMemory, ExtraColumnsSaveAsTheImageWithTheirValuesInTheRows)
{
    const QString dir = testsupport::freshDir(QStringLiteral("memory"));
    Recordset match;
    appendGameFields(match);
    match.Open();
    const QDateTime start = runtime::naiveDateTime(QDate(2004, 3, 7), QTime(19, 30, 0));
    for (int i = 0; i < 3; ++i)
        addInning(match, i + 1, i, 2 * i, start.addSecs(i * 83), i == 2 ? QDateTime() : start.addSecs(i * 83 + 37));
    // Each SavedColumn holds a field description, the value to write and, when its third member is
    // true, that the value goes only into the last row; the others write their value into every
    // row, Player2ID as an empty QString.
    const QList<SavedColumn> extra = {
        {{QStringLiteral("Player1ID"), adVarWChar, 255, 0}, QStringLiteral("MüllerÄnne01011990")},
        {{QStringLiteral("Player2ID"), adVarWChar, 255, 0}, QString()},
        {{QStringLiteral("PlayerAtTable"), adInteger, 0, 0}, QVariant(2), true},
        {{QStringLiteral("VirtualGame"), adBoolean, 0, 0}, QVariant(true), true},
        {{QStringLiteral("VirtualStart"), adDate, 0, 0}, QVariant(start), true},
        {{QStringLiteral("VirtualEnd"), adDate, 0, 0}, QVariant(), true},
        {{QStringLiteral("Every"), adDate, 0, 0}, QVariant(start.addDays(400))},
    };
    match.Save(dir + QStringLiteral("/match.dat"), extra);

    // Builds by hand the image Save must produce: the recordset's own fields followed by the extra
    // ones, and for each row its values followed by the extra values.
    RecordsetImage image;
    for (int f = 0; f < match.Fields().Count(); ++f)
        image.fields.append({match.Fields(f).Name(), match.Fields(f).Type(), match.Fields(f).DefinedSize(),
                             match.Fields(f).Attributes()});
    for (const SavedColumn& c : extra)
        image.fields.append(c.field);
    // ValueAt takes 1-based row numbers here, running 1..RecordCount.
    for (int row = 1; row <= match.RecordCount(); ++row) {
        QVariantList values;
        for (int f = 0; f < match.Fields().Count(); ++f)
            values.append(match.ValueAt(row, f));
        for (const SavedColumn& c : extra)
            values.append(c.lastRowOnly && row < match.RecordCount() ? QVariant() : c.value);
        image.rows.append(values);
    }
    saveImage(image, dir + QStringLiteral("/image.dat"));
    const QByteArray saved = testsupport::readFile(dir + QStringLiteral("/match.dat"));
    // Saving with extra columns must give the same bytes as saveImage on the hand-built image.
    EXPECT_EQ(saved, testsupport::readFile(dir + QStringLiteral("/image.dat")));

    const QList<SavedColumn> foreign = {{{QStringLiteral("Punkt"), adVariant, 0, 0}, QVariant(QPoint(1, 2))}};
    // A QPoint has no stored form, so Save refuses it with ErrTypeMismatch; the compare after it
    // proves the earlier file was not touched.
    EXPECT_EQ(errorNumber([&] { match.Save(dir + QStringLiteral("/match.dat"), foreign); }), ErrTypeMismatch);
    EXPECT_EQ(testsupport::readFile(dir + QStringLiteral("/match.dat")), saved);
}

// The bytes a saved recordset holds are its file format: older files must load and a file
// saved now must be what the loaders of older versions read. Pinned by their SHA-256 for a
// running match and for a recordset holding every kind of value the store keeps.
TEST(RecordsetMemory, SavedFilesKeepTheirExactBytes)
{
    const QString dir = testsupport::freshDir(QStringLiteral("memory"));
    // The digest is lower-case hex text of SHA-256 over the whole file.
    const auto digest = [](const QString& file) {
        return QCryptographicHash::hash(testsupport::readFile(file), QCryptographicHash::Sha256).toHex().toStdString();
    };

    Recordset match;
    appendGameFields(match);
    match.Open();
    const QDateTime start = runtime::naiveDateTime(QDate(2004, 3, 7), QTime(19, 30, 0));
    for (int i = 0; i < 60; ++i) {
        const QDateTime t = start.addSecs(i * 83);
        // Scores follow (i*7)%11 and (i*5)%13 so the values vary without repeating in step; the
        // sixtieth inning has no DateTime2.
        addInning(match, i + 1, (i * 7) % 11, (i * 5) % 13, t, i == 59 ? QDateTime() : t.addSecs(37));
    }
    match.Save(dir + QStringLiteral("/match.dat"));
    // The size is checked before the digest, so a failure first tells whether the length or only
    // the content changed.
    EXPECT_EQ(QFileInfo(dir + QStringLiteral("/match.dat")).size(), 2993);
    EXPECT_EQ(digest(dir + QStringLiteral("/match.dat")),
              std::string("c64593946f9baadaf28fbace7d833b637a713f03ebebb8d710dfc4a322071524"));

    // Each value kind, also date-times before 1970 and with milliseconds (dropped), a
    // date-time that is not naive and a date, which the store keeps as they are.
    Recordset rs;
    // Wert takes any kind of value; Name takes text only, so it is filled just for the string
    // values and set Null for the others.
    rs.Fields().Append(QStringLiteral("Wert"), adVariant);
    rs.Fields().Append(QStringLiteral("Name"), adVarWChar, 50, adFldIsNullable | adFldMayBeNull);
    rs.Open();
    const auto naiveAt = [](int y, int mo, int d, int h, int mi, int s, int ms) {
        return runtime::naiveDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
    };
    // Twenty values, one row each: Null, integers up to 2^40, -0.0, booleans, naive date-times at
    // the range ends and around 1970, a date-time that is not naive, a date, text beyond the basic
    // plane and an empty string.
    const QVariantList values = {
        QVariant(),
        0,
        -7,
        qlonglong(1) << 40,
        -0.0,
        0.1,
        true,
        false,
        naiveAt(2004, 3, 7, 19, 30, 0, 0),
        naiveAt(2004, 3, 7, 19, 30, 59, 999),
        naiveAt(1969, 12, 31, 23, 59, 59, 500),
        naiveAt(1970, 1, 1, 0, 0, 0, 1),
        naiveAt(1899, 12, 30, 0, 0, 0, 0),
        naiveAt(1600, 2, 29, 12, 0, 0, 0),
        naiveAt(1, 1, 1, 0, 0, 0, 0),
        naiveAt(9999, 12, 31, 23, 59, 59, 999),
        QDateTime(QDate(2024, 3, 31), QTime(3, 30, 0)),
        QDate(2024, 2, 29),
        QStringLiteral("Ärger über Stoßqualität 🎱"),
        QString(),
    };
    for (const QVariant& v : values) {
        rs.AddNew();
        rs.Fields(QStringLiteral("Wert")).SetValue(v);
        rs.Fields(QStringLiteral("Name")).SetValue(v.typeId() == QMetaType::QString ? v : QVariant());
        rs.Update();
    }
    rs.Save(dir + QStringLiteral("/kinds.dat"));
    EXPECT_EQ(QFileInfo(dir + QStringLiteral("/kinds.dat")).size(), 341);
    EXPECT_EQ(digest(dir + QStringLiteral("/kinds.dat")),
              std::string("e443973dea0c18f9a0abbbd0765cbd59cee9bd6617a79346f47260830c3be22f"));
}

} // namespace

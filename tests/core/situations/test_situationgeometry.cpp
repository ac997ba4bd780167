// Table geometry of the situation library, the snapshot picture drawn from it, and the
// rules of situation records and their files.

#include "core/situations/situationgeometry.h"
#include "core/situations/situationpicture.h"
#include "core/situations/situationrecords.h"
#include "support/testenv.h"

#include "runtime/vberror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace core::situations;

namespace {
// Tolerance for EXPECT_NEAR. The Kleinbrett figures are given to four decimals, e.g. 175.4739, so
// an error below 0.001 is all they can hold to.
constexpr double Eps = 1e-3;

// Yields an empty array when the file cannot be opened, so a missing or unreadable file fails any
// comparison with non-empty content instead of stopping the test.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper records a fatal failure and returns from the helper only; the
// calling test goes on, and its later checks then fail on the missing file.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}
} // namespace

// The area is 80 steps wide and 40 high: 5190 / 80 = 64.875 and 2595 = 40 × 64.875. A Matchbillard
// ball spans exactly two steps, 129.75. A Kleinbrett ball spans about 2.7048 steps, so its far
// edges fall between grid points.
TEST(SituationGeometry, StepAndBallSizes)
{
    EXPECT_DOUBLE_EQ(gridStep(), 64.875);
    EXPECT_FLOAT_EQ(ballSize(Matchbillard, gridStep()), 129.75f);
    EXPECT_NEAR(ballSize(Kleinbrett, gridStep()), 175.4739, Eps);
    EXPECT_EQ(areaRect(), QRectF(232.5, 240, 5190, 2595));
}

// Coordinates start at 1. From 1 to 78 (X) or 1 to 38 (Y) the edge is (value − 1) × step on both
// tables, e.g. 20 → 19 × 64.875 = 1232.625. The last coordinate lies flush with the far side
// instead: 79 → 5190 − 129.75 = 5060.25 on Matchbillard and 5190 − 175.4739 = 5014.5261 on
// Kleinbrett; likewise 39 → 2595 − ball size.
TEST(SituationGeometry, CoordinateToEdgeOnBothTables)
{
    struct Case {
        int value;
        bool horizontal;
        int kind;
        double edge;
    };
    const Case cases[] = {
        {1, true, Matchbillard, 0},         {2, true, Kleinbrett, 64.875},      {15, false, Matchbillard, 908.25},
        {20, true, Kleinbrett, 1232.625},   {38, false, Kleinbrett, 2400.375},  {38, false, Matchbillard, 2400.375},
        {60, true, Matchbillard, 3827.625}, {78, true, Matchbillard, 4995.375}, {78, true, Kleinbrett, 4995.375},
        {79, true, Matchbillard, 5060.25},  {79, true, Kleinbrett, 5014.5261},  {39, false, Matchbillard, 2465.25},
        {39, false, Kleinbrett, 2419.5261},
    };
    for (const Case& c : cases) {
        const double edge = c.horizontal ? ballLeft(c.value, c.kind) : ballTop(c.value, c.kind);
        // The streamed text names the failing case, because the loop gives gtest no case label of
        // its own.
        EXPECT_NEAR(edge, c.edge, Eps) << c.value << (c.horizontal ? " X" : " Y") << " kind " << c.kind;
    }
}

// The cases pin three things: a clamp of the edge to 0 … area − ball, a division by the step
// rounded half to even, and a shift to 1-based coordinates. Negative edges give 1. Vertically,
// 9000 clamps to 2595 − 129.75, exactly 38 steps, so 39 on Matchbillard. On Kleinbrett it clamps
// to 2419.5261, which is 37.2952 steps, so 38.
TEST(SituationGeometry, DropSnapsToTheNearestGridPointInsideTheArea)
{
    struct Case {
        double edge;
        bool horizontal;
        int kind;
        int coordinate;
    };
    const Case cases[] = {
        {-40, true, Matchbillard, 1},      {-40, false, Kleinbrett, 1},
        {162.1875, true, Matchbillard, 3}, // 2.5 steps: halves go to the even neighbour
        {227.0625, true, Kleinbrett, 5},   // 3.5 steps
        {9000, true, Matchbillard, 79},    // clamped flush: 78.0 steps
        {9000, true, Kleinbrett, 78},      // clamped: 77.2952 steps
        {9000, false, Matchbillard, 39},   {9000, false, Kleinbrett, 38},
    };
    const double step = gridStep();
    for (const Case& c : cases) {
        // The ball size depends on the table kind; the area length passed next depends on the
        // axis.
        const float ball = ballSize(c.kind, step);
        EXPECT_EQ(dropCoordinate(c.edge, c.horizontal ? AreaWidth : AreaHeight, ball, step), c.coordinate)
            << c.edge << " kind " << c.kind;
    }
    // roundTwips sends halves to the even neighbour: 12.5 goes down to 12 and 13.5 up to 14.
    // Rounding half up would fail the first check.
    EXPECT_EQ(roundTwips(12.5), 12);
    EXPECT_EQ(roundTwips(13.5), 14);
}

// Each expected centre is the ball's edge plus snapshotOffset of the ball size. For the default
// Position, White's edges on Matchbillard are 3827.625 and 908.25 (coordinates 60 and 15), so
// 3827.625 + 305 = 4132.625 and 908.25 + 305 = 1213.25. The Kleinbrett offset is 23 larger, so
// every Kleinbrett centre is 23 further along both axes.
TEST(SituationGeometry, SnapshotDiscCentres)
{
    EXPECT_EQ(snapshotOffset(ballSize(Matchbillard, gridStep())), 305);
    EXPECT_EQ(snapshotOffset(ballSize(Kleinbrett, gridStep())), 328);
    const Position start;
    struct Case {
        int kind;
        int ball;
        QPointF centre;
    };
    const Case cases[] = {
        {Matchbillard, White, {4132.625, 1213.25}}, {Matchbillard, Yellow, {4132.625, 1537.625}},
        {Matchbillard, Red, {1537.625, 1537.625}},  {Kleinbrett, White, {4155.625, 1236.25}},
        {Kleinbrett, Yellow, {4155.625, 1560.625}}, {Kleinbrett, Red, {1560.625, 1560.625}},
    };
    for (const Case& c : cases) {
        const QPointF centre = discCentre(ballLeft(start.x[c.ball], c.kind), ballTop(start.y[c.ball], c.kind),
                                          ballSize(c.kind, gridStep()));
        EXPECT_NEAR(centre.x(), c.centre.x(), Eps);
        EXPECT_NEAR(centre.y(), c.centre.y(), Eps);
    }
}

// Centres are divided by 15 to land on snapshot pixels. Red is set flush in the bottom-right
// corner at 79, 39, so the far-edge disc is checked on both table kinds.
TEST(SituationPicture, SnapshotHasTheTableSizeAndBallColoursAtTheDiscCentres)
{
    const QImage table = tablePicture();
    ASSERT_EQ(table.size(), QSize(377, 205));
    Position position;
    position.x[Red] = 79; // flush right
    position.y[Red] = 39;
    for (int kind : {Kleinbrett, Matchbillard}) {
        const QImage snapshot = snapshotPicture(table, position, kind);
        ASSERT_EQ(snapshot.size(), table.size());
        const float ball = ballSize(kind, gridStep());
        for (int i = 0; i < BallCount; ++i) {
            const QPointF c = discCentre(ballLeft(position.x[i], kind), ballTop(position.y[i], kind), ball) / 15.0;
            EXPECT_EQ(snapshot.pixelColor(int(c.x()), int(c.y())), ballColour(i)) << "kind " << kind << " ball " << i;
        }
        // The table itself stays as it was around the discs.
        EXPECT_EQ(snapshot.pixelColor(190, 190), table.pixelColor(190, 190));
    }
    // Each snapshot starts from the bare table: a ball moved away leaves no disc behind.
    Position moved;
    moved.x[White] = 10;
    // Pixel 275, 80 is where the default White centre on Matchbillard lands: 4132.625 / 15 ≈ 275.5
    // and 1213.25 / 15 ≈ 80.9, truncated. With White moved to X 10, that pixel must show the bare
    // table again.
    EXPECT_EQ(snapshotPicture(table, moved, Matchbillard).pixelColor(275, 80), table.pixelColor(275, 80));
}

// The expected kinds are only 0 and 1. "7" and "-1" give 1 like "1". "0.7" gives 0 but "-0.5"
// gives 1. Text that is not a number gives 0.
TEST(SituationRecords, TableKindFromTheSetting)
{
    const std::pair<const char*, int> cases[] = {{"0", 0},   {"1", 1},   {"7", 1},    {"-1", 1},
                                                 {"0.7", 0}, {"abc", 0}, {"-0.5", 1}, {"", 0}};
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(tableKindFromSetting(QString::fromUtf8(text)), kind) << text;
}

// The caption shows the record number, the change time as dd.MM.yyyy HH:mm:ss and the total count.
// The source selects one table's records with the newest change first; records changed at the same
// moment are ordered by Situation descending.
TEST(SituationRecords, CaptionAndSource)
{
    EXPECT_EQ(recordCaption(5, QDateTime(QDate(2026, 12, 12), QTime(18, 5, 3)), 3),
              QStringLiteral("Stellung Nr. 5, zuletzt geändert: 12.12.2026 18:05:03 (insgesamt: 3)"));
    EXPECT_EQ(recordSource(1), QStringLiteral("SELECT T_Situation.* FROM T_Situation WHERE T_Situation.TableID=1"
                                              " ORDER BY T_Situation.LastModified DESC, T_Situation.Situation DESC"));
}

// The snapshot name replaces the database's extension with _<number>.bmp. An attachment name is
// base_<number>_<slot> plus the source's extension in lower case. A source without an extension
// still gets the trailing dot.
TEST(SituationRecords, FileNamesBesideTheDatabase)
{
    const QString db = QStringLiteral("/daten/Club/mueller_hans_01021970_saison2006.quma");
    EXPECT_EQ(snapshotPath(db, 17), QStringLiteral("/daten/Club/mueller_hans_01021970_saison2006_17.bmp"));
    EXPECT_EQ(attachmentFileName(db, 17, 1, QStringLiteral("/src/Clips/Stoss.AVI")),
              QStringLiteral("mueller_hans_01021970_saison2006_17_1.avi"));
    EXPECT_EQ(attachmentFileName(db, 17, 2, QStringLiteral("/src/x.DOC")),
              QStringLiteral("mueller_hans_01021970_saison2006_17_2.doc"));
    EXPECT_EQ(attachmentFileName(db, 17, 2, QStringLiteral("/src/Notiz")),
              QStringLiteral("mueller_hans_01021970_saison2006_17_2."));
}

// Every refused name must fail isBareFileName and make fileBesideDatabase throw VbError with
// ErrPathFileAccess and a description ending in the name. This includes names that use backslashes
// as separators. ADD_FAILURE catches a name that resolves without throwing.
TEST(SituationRecords, OnlyBareNamesAreResolved)
{
    const QString folder = testsupport::freshDir(QStringLiteral("Stellungen"));
    const QString db = folder + QStringLiteral("/Spieler.quma");
    EXPECT_EQ(fileBesideDatabase(db, QStringLiteral("Spieler_3_1.avi")), folder + QStringLiteral("/Spieler_3_1.avi"));
    const char* refused[] = {"", ".", "..", "../x.avi", "sub/x.avi", "/etc/passwd", "..\\..\\x.doc", "a\\b"};
    for (const char* name : refused) {
        EXPECT_FALSE(isBareFileName(QString::fromUtf8(name))) << name;
        try {
            fileBesideDatabase(db, QString::fromUtf8(name));
            ADD_FAILURE() << "resolved " << name;
        } catch (const runtime::VbError& e) {
            EXPECT_EQ(e.number, runtime::ErrPathFileAccess);
            EXPECT_TRUE(e.description.endsWith(QString::fromUtf8(name)));
        }
    }
    // A link beside the database that leads elsewhere is refused as well.
    const QString elsewhere = testsupport::freshDir(QStringLiteral("Anderswo")) + QStringLiteral("/geheim.doc");
    writeFile(elsewhere, "x");
    // The link's own name is bare, like the name resolved above, yet the call must still throw.
    ASSERT_TRUE(QFile::link(elsewhere, folder + QStringLiteral("/link.doc")));
    EXPECT_THROW(fileBesideDatabase(db, QStringLiteral("link.doc")), runtime::VbError);
}

// Each step checks that no call ends with the data gone. Copying a file onto itself keeps it, also
// through a path containing "/./". A read-only target is replaced. A missing source throws and
// leaves the target's content as it was.
TEST(SituationRecords, FilesExistDeleteAndCopyNeverLoseData)
{
    const QString folder = testsupport::freshDir(QStringLiteral("Dateien"));
    EXPECT_FALSE(regularFileExists(folder)); // a folder is no file
    const QString a = folder + QStringLiteral("/a.avi");
    const QString b = folder + QStringLiteral("/b.avi");
    writeFile(a, "Video A");
    writeFile(b, "Video B");

    // Onto itself: the file stays.
    copyFileOver(a, a);
    EXPECT_EQ(readAll(a), QByteArray("Video A"));
    copyFileOver(folder + QStringLiteral("/./a.avi"), a);
    EXPECT_EQ(readAll(a), QByteArray("Video A"));

    // Over a read-only target.
    QFile::setPermissions(b, QFile::ReadOwner);
    copyFileOver(a, b);
    EXPECT_EQ(readAll(b), QByteArray("Video A"));

    // A missing source keeps the target.
    EXPECT_THROW(copyFileOver(folder + QStringLiteral("/fehlt.avi"), b), runtime::VbError);
    EXPECT_EQ(readAll(b), QByteArray("Video A"));

    // The copy above leaves b writable by its owner, as the last test of this file shows for
    // copied files. So b is made read-only again, and the delete is tried on a read-only file. The
    // missing name in the list must not stop the deletion.
    QFile::setPermissions(b, QFile::ReadOwner);
    deletePositionFiles({b, folder + QStringLiteral("/fehlt.avi")});
    EXPECT_FALSE(QFileInfo::exists(b));
    // QDir::Hidden widens the listing, so a hidden file left in the folder would also fail the
    // check.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.avi")});
}

// A name counts only as base_<id>_1 or base_<id>_2 with a single extension or none, compared
// ignoring case. Refused: other ids, slot 3, the snapshot, the database, any .quma or .mdb name,
// another base, unrelated files, names with a folder part, and the empty name.
TEST(SituationRecords, APositionOwnsOnlyTheNamesTheProgramGivesItsFiles)
{
    const QString folder = QStringLiteral("/daten/Club");
    const QString db = folder + QStringLiteral("/Mueller_Hans.quma");
    const std::pair<const char*, bool> names[] = {
        {"Mueller_Hans_5_1.avi", true},
        {"Mueller_Hans_5_2.doc", true},
        {"MUELLER_HANS_5_2.DOC", true}, // compared without regard to case
        {"mueller_hans_5_1.", true},    // a source without extension
        {"Mueller_Hans_5_3.doc", false},
        {"Mueller_Hans_51_1.avi", false},
        {"Mueller_Hans_5_1.tar.gz", false},
        {"Mueller_Hans_5.bmp", false}, // the snapshot is no attachment
        {"Mueller_Hans.quma", false},  // the database itself
        {"Mueller_Hans_5_1.quma", false},
        {"Mueller_Hans_5_2.MDB", false},
        {"Schmidt_Eva.quma", false},
        {"Schmidt_Eva_5_1.avi", false},
        {"quma.ini", false},
        {"rsCurrentGame.dat", false},
        {"../Club/Mueller_Hans_5_1.avi", false},
        {"/daten/Club/Mueller_Hans_5_1.avi", false},
        {"", false},
    };
    for (const auto& [name, own] : names)
        EXPECT_EQ(isOwnAttachmentName(db, 5, QString::fromUtf8(name)), own) << name;

    // The list is the snapshot first, then the two names in the order passed, each placed in the
    // database's folder.
    EXPECT_EQ(
        positionFiles(db, 5, QStringLiteral("Mueller_Hans_5_2.doc"), QStringLiteral("Mueller_Hans_5_1.avi")),
        (QStringList{folder + QStringLiteral("/Mueller_Hans_5.bmp"), folder + QStringLiteral("/Mueller_Hans_5_2.doc"),
                     folder + QStringLiteral("/Mueller_Hans_5_1.avi")}));
    // Names the position does not own are dropped rather than resolved, which leaves only the
    // snapshot.
    EXPECT_EQ(positionFiles(db, 5, QStringLiteral("Mueller_Hans.quma"), QStringLiteral("../x.avi")),
              QStringList{folder + QStringLiteral("/Mueller_Hans_5.bmp")});
    // attachmentPath is the database folder plus attachmentFileName, with the extension
    // lower-cased in the same way.
    EXPECT_EQ(attachmentPath(db, 5, 1, QStringLiteral("/src/Stoss.AVI")),
              folder + QStringLiteral("/Mueller_Hans_5_1.avi"));
}

// A directory and a symbolic link that carry a position's names are both left in place. The file
// the link points to keeps its content.
TEST(SituationRecords, OnlyRegularFilesOfAPositionsNamesAreDeleted)
{
    const QString folder = testsupport::freshDir(QStringLiteral("Loeschen"));
    const QString elsewhere = testsupport::freshDir(QStringLiteral("Woanders")) + QStringLiteral("/wichtig.avi");
    writeFile(elsewhere, "wichtig");
    const QString link = folder + QStringLiteral("/p_3_1.avi");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    const QString sub = folder + QStringLiteral("/p_3.bmp");
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("p_3.bmp")));

    deletePositionFiles({sub, link});

    EXPECT_TRUE(QFileInfo(sub).isDir());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(elsewhere), QByteArray("wichtig"));
}

// A dangling link and a link to an existing file are both replaced by regular files. Each
// resulting file has only owner read and write, even though the source also grants read to group
// and others. Nothing is created or changed in the folder the links pointed to.
TEST(SituationRecords, FilesBesideADatabaseAreTheOwnersAloneAndReplaceALink)
{
    const QString folder = testsupport::freshDir(QStringLiteral("Beiseite"));
    const QString outside = testsupport::freshDir(QStringLiteral("Draussen"));
    const QString source = testsupport::freshDir(QStringLiteral("Quelle")) + QStringLiteral("/clip.avi");
    writeFile(source, "Video");
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString written = folder + QStringLiteral("/p_1.bmp");
    const QString copied = folder + QStringLiteral("/p_1_1.avi");
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/bild.bmp"), written)); // dangling
    writeFile(outside + QStringLiteral("/clip.avi"), "draussen");
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/clip.avi"), copied));

    writeFileOver(written, "Bild");
    copyFileOver(source, copied);

    for (const QString& path : {written, copied}) {
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << path.toStdString();
        // The mask 0x0777 keeps Qt's user, group and other bits and drops the separate Owner
        // flags, so exactly owner read and write is required.
        EXPECT_EQ(QFileInfo(path).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser) << path.toStdString();
    }
    EXPECT_EQ(readAll(written), QByteArray("Bild"));
    EXPECT_EQ(readAll(copied), QByteArray("Video"));
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList{QStringLiteral("clip.avi")});
    EXPECT_EQ(readAll(outside + QStringLiteral("/clip.avi")), QByteArray("draussen"));
}

// The files are copied under the target database's base name and the new number 3, with the space
// in that name kept. An attachment that is named but missing is skipped, and its returned name is
// left empty.
TEST(SituationRecords, APositionsFilesGoBesideTheOtherDatabaseUnderItsNames)
{
    const QString from = testsupport::freshDir(QStringLiteral("Von")) + QStringLiteral("/mueller.quma");
    const QString to = testsupport::freshDir(QStringLiteral("Nach")) + QStringLiteral("/Schmidt Eva.quma");
    const QString fromFolder = QFileInfo(from).absolutePath();
    const QString toFolder = QFileInfo(to).absolutePath();
    writeFile(fromFolder + QStringLiteral("/mueller_7.bmp"), "Bild");
    writeFile(fromFolder + QStringLiteral("/mueller_7_2.doc"), "Dokument");

    // The video is named but gone: skipped, its name empty.
    const AttachmentNames names =
        copySituationFiles(from, 7, QStringLiteral("mueller_7_1.avi"), QStringLiteral("mueller_7_2.doc"), to, 3);
    EXPECT_EQ(names.video, QString());
    EXPECT_EQ(names.doc, QStringLiteral("Schmidt Eva_3_2.doc"));
    QFile doc(toFolder + QStringLiteral("/Schmidt Eva_3_2.doc"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    EXPECT_EQ(doc.readAll(), QByteArray("Dokument"));
    EXPECT_TRUE(QFileInfo(toFolder + QStringLiteral("/Schmidt Eva_3.bmp")).isFile());
    EXPECT_TRUE(QFileInfo(fromFolder + QStringLiteral("/mueller_7_2.doc")).isFile()); // a copy, not a move

    // A name with a folder part is refused, never read.
    EXPECT_THROW(copySituationFiles(from, 7, QString(), QStringLiteral("../mueller_7_2.doc"), to, 4), runtime::VbError);
    // No slot-2 document may exist under number 4 after the refusal.
    EXPECT_FALSE(QFileInfo(toFolder + QStringLiteral("/Schmidt Eva_4_2.doc")).exists());
}

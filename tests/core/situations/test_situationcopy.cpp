// Saving a position for the players of a match, without a window: the position added to
// player 1's database, the row that waits for it in player 2's recordset, and what storing
// it for player 2 writes there. Each database is a copy of the master in a folder of its
// own; player 1's records are read as the situation window reads them.

#include "core/situations/situationcopy.h"
#include "core/situations/situationrecords.h"
#include "support/programfolder.h"
#include "support/sqlitedb.h"

#include "ado/connection.h"
#include "ado/error.h"
#include "ado/recordset.h"
#include "runtime/vberror.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace core::situations;
using testsupport::Row;
using testsupport::SqliteDb;

namespace {

const QDateTime Now(QDate(2024, 3, 15), QTime(14, 30));
const QString Columns = QStringLiteral("SELECT Situation, TableID, White_X, White_Y, Yellow_X, Yellow_Y, Red_X, Red_Y,"
                                       " LastModified, Date, Picture, video, doc, Note FROM T_Situation");

class SaveForCopyTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // Player 1 has a position of the Kleinbrett changed "later" than the clock says
        // (another computer's clock), so it comes first among its kind.
        insert(db1, QStringLiteral("(0, 1, 2, 3, 4, 5, 6, '2030-01-01 00:00:00', '2023-01-01 00:00:00', '1.bmp', '',"
                                   " '', 'Vorhanden')"));
        conn1.Open(db1);
        conn2.Open(db2);
        records.SetCursorLocation(ado::adUseClient);
        records.Open(recordSource(0), &conn1, ado::adOpenDynamic, ado::adLockBatchOptimistic, ado::adCmdText);
    }
    void TearDown() override { ado::testhook::reset(); }

    static void insert(const QString& db, const QString& values)
    {
        SqliteDb(db).mustExec(QStringLiteral("INSERT INTO T_Situation (TableID, White_X, White_Y, Yellow_X, Yellow_Y,"
                                             " Red_X, Red_Y, LastModified, Date, Picture, video, doc, Note) VALUES ")
                              + values);
    }

    // Player 2's whole situation table, as the inning list opens it.
    void openPlayer2()
    {
        player2.Open(QStringLiteral("T_Situation"), &conn2, ado::adOpenDynamic, ado::adLockBatchOptimistic,
                     ado::adCmdUnspecified);
    }

    // Adds a start position to player 1's records as the situation window does, then
    // tells the copy about it.
    bool addPosition(SaveForCopy& copy)
    {
        const qint64 before = highestSituation(records);
        records.AddNew();
        setStartPosition(records, 0, Now, PictureName::Counted);
        records.UpdateBatch(ado::adAffectAllChapters);
        records.Requery();
        return copy.positionAdded(records, before, 0, Now);
    }

    static QList<Row> rows(const QString& db)
    {
        return SqliteDb(db).rows(Columns + QStringLiteral(" ORDER BY Situation"));
    }

    const QString db1 = playerDatabase(QStringLiteral("mueller_hans.quma"));
    const QString db2 = playerDatabase(QStringLiteral("schmidt_eva.quma"));
    const QString folder1 = QFileInfo(db1).absolutePath();
    const QString folder2 = QFileInfo(db2).absolutePath();
    ado::Connection conn1;
    ado::Connection conn2;
    ado::Recordset records;
    ado::Recordset player2;
};

TEST_F(SaveForCopyTest, TheButtonsChooseTheDatabasesAndAPlacedPositionIsNeverLost)
{
    struct Case {
        int saveFor;
        bool player2;
        bool player1IfStored;
        bool player1IfNotStored;
    };
    const Case cases[] = {
        {0, true, true, true},
        {1, false, true, true},
        {2, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saveFor);
        EXPECT_EQ(savesForPlayer2(c.saveFor), c.player2);
        EXPECT_EQ(savesForPlayer1(c.saveFor, true), c.player1IfStored);
        EXPECT_EQ(savesForPlayer1(c.saveFor, false), c.player1IfNotStored);
    }
}

TEST_F(SaveForCopyTest, TheAddedPositionIsTheNewNumberAndPlayer2sRowWaitsUnstored)
{
    openPlayer2();
    SaveForCopy copy;
    copy.begin(&player2, QString());
    ASSERT_TRUE(copy.active());

    ASSERT_TRUE(addPosition(copy));
    EXPECT_EQ(copy.added(), 2);
    // The position changed "later" is the first row; the cursor is on the added one.
    EXPECT_EQ(records.ValueAt(1, 0).toLongLong(), 1);
    EXPECT_EQ(records.Fields(QStringLiteral("Situation")).Value().toLongLong(), 2);

    // Player 2's row: the start position, of the match's table, without a number, the
    // first of player 2's table, nothing in the file yet.
    EXPECT_TRUE(player2.Fields(QStringLiteral("Situation")).Value().isNull());
    Row waiting;
    for (const char* name :
         {"TableID", "White_X", "White_Y", "Yellow_X", "Yellow_Y", "Red_X", "Red_Y", "Picture", "video", "doc", "Note"})
        waiting << player2.Fields(QString::fromLatin1(name)).Value();
    EXPECT_EQ(waiting, (Row{0, 60, 15, 60, 20, 20, 20, "", "", "", "Anfangsstellung"}));
    for (const char* name : {"LastModified", "Date"})
        EXPECT_EQ(player2.Fields(QString::fromLatin1(name))
                      .Value()
                      .toDateTime()
                      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                  QStringLiteral("2024-03-15 14:30:00"))
            << name;
    EXPECT_TRUE(rows(db2).isEmpty());

    copy.dropPlayer2Row();
    EXPECT_EQ(player2.RecordCount(), 0);
    player2.UpdateBatch();
    EXPECT_TRUE(rows(db2).isEmpty());

    // A row of another kind first: player 2's waiting row is not its table's first.
    insert(db2, QStringLiteral("(1, 1, 1, 1, 1, 1, 1, '2024-01-01 00:00:00', '2024-01-01 00:00:00', '', '', '', '')"));
    player2.Requery();
    copy.begin(&player2, QString());
    ASSERT_TRUE(addPosition(copy));
    EXPECT_EQ(copy.added(), 3);
    EXPECT_EQ(player2.Fields(QStringLiteral("Note")).Value().toString(), QString());
}

TEST_F(SaveForCopyTest, WithoutANewNumberNothingIsTakenForTheAddedPosition)
{
    openPlayer2();
    SaveForCopy copy;
    copy.begin(&player2, QString());
    EXPECT_FALSE(copy.positionAdded(records, highestSituation(records), 0, Now));
    EXPECT_EQ(copy.added(), 0);
    EXPECT_FALSE(copy.toAdded(records));
    EXPECT_EQ(player2.RecordCount(), 0);
    // Nothing of player 1's is copied but this opening's position.
    EXPECT_THROW(copy.storeForPlayer2(records, db1), runtime::VbError);
    EXPECT_EQ(player2.RecordCount(), 0);
}

TEST_F(SaveForCopyTest, Player2GetsEveryValueButTheKeyAndTheFilesUnderItsOwnNames)
{
    insert(db2, QStringLiteral("(0, 9, 9, 9, 9, 9, 9, '2024-01-01 00:00:00', '2024-01-01 00:00:00', '1.bmp', '', '',"
                               " 'Eigene')"));
    const QList<Row> player2Before = rows(db2);
    openPlayer2();
    SaveForCopy copy;
    copy.begin(&player2, QString());
    ASSERT_TRUE(addPosition(copy));
    ASSERT_EQ(copy.added(), 2);

    // The user places a ball, writes a note and attaches a document; the snapshot is made.
    // The video is named but gone.
    records.Fields(QStringLiteral("White_X")).SetValue(70);
    records.Fields(QStringLiteral("Note")).SetValue(QStringLiteral("Nachlaufstoß"));
    records.Fields(QStringLiteral("doc")).SetValue(QStringLiteral("mueller_hans_2_2.doc"));
    records.Fields(QStringLiteral("video")).SetValue(QStringLiteral("mueller_hans_2_1.avi"));
    testsupport::writeFile(folder1 + QStringLiteral("/mueller_hans_2_2.doc"), "Skizze");
    testsupport::writeFile(folder1 + QStringLiteral("/mueller_hans_2.bmp"), "Bild");
    // Player 2's cursor went to a row of its own: that row is never written over.
    player2.MoveFirst();

    copy.storeForPlayer2(records, db1);
    copy.dropPlayer2Row();

    const QList<Row> after = rows(db2);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after.value(0), player2Before.value(0));
    EXPECT_EQ(after.value(1), (Row{2, 0, 70, 15, 60, 20, 20, 20, "2024-03-15 14:30:00", "2024-03-15 14:30:00", "2.bmp",
                                   "", "schmidt_eva_2_2.doc", "Nachlaufstoß"}));
    for (const auto& [name, content] :
         {std::pair{"schmidt_eva_2_2.doc", "Skizze"}, std::pair{"schmidt_eva_2.bmp", "Bild"}}) {
        const QString path = folder2 + QLatin1Char('/') + QLatin1String(name);
        EXPECT_EQ(testsupport::readFile(path), QByteArray(content)) << name;
        EXPECT_EQ(QFileInfo(path).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser) << name;
    }
    // Player 1's files stay; its record is not stored by this.
    EXPECT_TRUE(QFileInfo(folder1 + QStringLiteral("/mueller_hans_2_2.doc")).isFile());
    EXPECT_EQ(SqliteDb(db1).value(QStringLiteral("SELECT White_X FROM T_Situation WHERE Situation = 2")), 60);
}

TEST_F(SaveForCopyTest, AFailingStoreRaisesAndLeavesPlayer2sDatabaseAsItWas)
{
    openPlayer2();
    SaveForCopy copy;
    copy.begin(&player2, QString());
    ASSERT_TRUE(addPosition(copy));
    ado::testhook::failCommit(1, SQLITE_READONLY, db2);
    EXPECT_THROW(copy.storeForPlayer2(records, db1), runtime::VbError);
    ado::testhook::reset();
    copy.dropPlayer2Row();
    player2.UpdateBatch();
    EXPECT_TRUE(rows(db2).isEmpty());
}

TEST_F(SaveForCopyTest, Player2sDatabaseIsTheOneItsRecordsetIsOpenOn)
{
    SaveForCopy copy;
    copy.begin(&player2, QStringLiteral("/anderswo/schmidt_eva.quma"));
    EXPECT_FALSE(copy.active()); // not open: the window is the library
    EXPECT_EQ(copy.player2Database(), QStringLiteral("/anderswo/schmidt_eva.quma"));
    openPlayer2();
    EXPECT_TRUE(copy.active());
    EXPECT_EQ(QFileInfo(copy.player2Database()).canonicalFilePath(), QFileInfo(db2).canonicalFilePath());
    copy.begin(nullptr, QString());
    EXPECT_FALSE(copy.active());
}

} // namespace

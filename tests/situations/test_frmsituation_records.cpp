// The situation window on a player database: its records, the table switch, placing the
// balls, the snapshot and the attachments. Databases are temporary copies; message
// boxes and dialogs are scripted.

#include "situations/frmsituation.h"
#include "support/programfolder.h"
#include "support/sqlitedb.h"

#include "ado/error.h"
#include "core/program/settings.h"
#include "core/situations/situationgeometry.h"
#include "core/situations/situationpicture.h"
#include "ui/scriptedui.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSlider>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using situations::frmSituation;
using testsupport::Row;
using testsupport::SqliteDb;

namespace {

// The question asked before edits are stored or dropped. Tests compare the list of shown messages
// against it.
const QString Ask = QStringLiteral("Änderungen speichern?");

// Each test gets a fresh folder with a writable copy of the situation database under a
// player-style file name. The form builds picture and attachment names from that name's base and
// the record's key.
class SituationRecords : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        folder = testsupport::freshDir(QStringLiteral("Spieler Daten"));
        db = folder + QStringLiteral("/mueller_hans_01021970_saison2006.quma");
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUMA_SITUATION_DB), db));
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override
    {
        // Releases the shared form and delivers the deferred deletes, so each test starts with a
        // new instance.
        frmSituation().release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // As the start screen opens it.
    situations::SituationForm& open()
    {
        auto& form = frmSituation();
        form.ConnString = QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + db
                          + QStringLiteral(";Jet OLEDB:Database Password=Wuo69lYbw9fEj00u");
        form.DBPath = db;
        // Setting the caption is what loads the form, so ConnString and DBPath must be in place
        // before this line.
        form.setCaption(db);
        return form;
    }

    QList<Row> rows(const QString& sql)
    {
        // Each call opens its own SQLite connection on the file, so the result shows what was
        // committed rather than what the form's recordset holds.
        SqliteDb sqlite(db);
        return sqlite.rows(sql);
    }
    int count() { return rows(QStringLiteral("SELECT COUNT(*) FROM T_Situation")).first().first().toInt(); }
    static QList<QSlider*> sliders(situations::SituationForm& form)
    {
        return {form.slidWhiteX, form.slidWhiteY, form.slidYellowX, form.slidYellowY, form.slidRedX, form.slidRedY};
    }
    QVariant current(const char* name)
    {
        // Reads the field of the form's current record, which may hold edits not yet stored.
        return frmSituation().Adodc1->Recordset()->Fields(QString::fromLatin1(name)).Value();
    }

    QString folder;
    QString db;
};

TEST_F(SituationRecords, FirstOpeningGivesEachKindItsStartPosition)
{
    auto& form = open();

    // Opening an empty database stores one start position for each table kind, 0 and 1, with keys
    // 1 and 2, both stamped with the scripted clock's time.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT Situation, TableID, White_X, White_Y, Yellow_X, Yellow_Y, Red_X, Red_Y,"
                            " Picture, video, doc, Note, Date, LastModified FROM T_Situation ORDER BY Situation")),
        (QList<Row>{{1, 0, 60, 15, 60, 20, 20, 20, "1.bmp", "", "", "Anfangsstellung", "2024-03-15 14:30:00",
                     "2024-03-15 14:30:00"},
                    {2, 1, 60, 15, 60, 20, 20, 20, "1.bmp", "", "", "Anfangsstellung", "2024-03-15 14:30:00",
                     "2024-03-15 14:30:00"}}));
    // The setting's default: the match table.
    EXPECT_EQ(form.tableKind(), 1);
    EXPECT_TRUE(form.optTable(1)->isChecked());
    // The title counts only the positions of the kind shown, so it says 1 though the table holds 2
    // rows.
    EXPECT_EQ(form.fraData->title(),
              QStringLiteral("Stellung Nr. 2, zuletzt geändert: 15.03.2024 14:30:00 (insgesamt: 1)"));
    EXPECT_EQ(form.lblWX->text(), QStringLiteral("60"));
    EXPECT_EQ(form.txtNote->text(), QStringLiteral("Anfangsstellung"));
    EXPECT_EQ(form.slidRedX->value(), 20);
    // The picture path comes from the database's base name plus the key, _2 for key 2, not from
    // the Picture field, which holds 1.bmp.
    EXPECT_EQ(form.picturePath(), folder + QStringLiteral("/mueller_hans_01021970_saison2006_2.bmp"));
    EXPECT_FALSE(form.dirty());
    EXPECT_FALSE(form.lblMail->isVisibleTo(&form));

    // Closing unchanged asks nothing and keeps the kind shown.
    EXPECT_TRUE(form.Unload());
    EXPECT_TRUE(ui->calls().isEmpty());
    // Unloading writes the kind shown back to the user setting.
    EXPECT_EQ(core::program::getSetting(core::program::user::SituationStoreTable), QStringLiteral("1"));
}

TEST_F(SituationRecords, TheStoredKindIsShownAndWrittenBack)
{
    // A stored value that is not a whole number is still read as a kind; this test pins -0.5 to
    // kind 1 and 0.7 to kind 0.
    core::program::saveSetting(core::program::user::SituationStoreTable, QStringLiteral("-0.5"));
    auto& form = open();
    EXPECT_EQ(form.tableKind(), 1);
    form.Unload();

    core::program::saveSetting(core::program::user::SituationStoreTable, QStringLiteral("0.7"));
    open();
    EXPECT_EQ(form.tableKind(), 0);
    EXPECT_TRUE(form.optTable(0)->isChecked());
    EXPECT_EQ(current("TableID").toInt(), 0);
    form.Unload();
    // After closing on kind 0, the setting is rewritten as the plain "0".
    EXPECT_EQ(core::program::getSetting(core::program::user::SituationStoreTable), QStringLiteral("0"));
    EXPECT_EQ(count(), 2); // no kind got a second start position
}

TEST_F(SituationRecords, AddingStoresAtOnceAndTheNewestComesFirst)
{
    auto& form = open();
    // Moving the scripted clock on 60 seconds gives each added position a later time than the one
    // before.
    ui->advance(60);
    form.cmdAdd_Click();
    ui->advance(60);
    form.cmdAdd_Click();

    EXPECT_EQ(
        rows(QStringLiteral("SELECT Situation, Picture, Note FROM T_Situation WHERE TableID = 1 ORDER BY Situation")),
        (QList<Row>{{2, "1.bmp", "Anfangsstellung"}, {3, "2.bmp", ""}, {4, "3.bmp", ""}}));
    // The newest position, key 4, is at position 1 of the recordset, so records run newest first
    // by modification time.
    EXPECT_EQ(current("Situation").toInt(), 4);
    EXPECT_EQ(form.Adodc1->Recordset()->AbsolutePosition(), 1);
    EXPECT_FALSE(form.dirty());
    // Adding stores at once and asks nothing.
    EXPECT_TRUE(ui->calls().isEmpty());
}

TEST_F(SituationRecords, RecordsAddedInTheSameSecondShowTheNewestFirst)
{
    auto& form = open();
    form.cmdAdd_Click(); // same clock as the start position
    // With equal times, the higher key comes first: 3 before 2.
    EXPECT_EQ(current("Situation").toInt(), 3);
    form.cmdForward_Click();
    EXPECT_EQ(current("Situation").toInt(), 2);
}

TEST_F(SituationRecords, BrowsingAsksOnlyAfterAnEdit)
{
    auto& form = open();
    ui->advance(60);
    form.cmdAdd_Click(); // 3 first, then 2

    // The ends do nothing; browsing asks nothing.
    form.cmdBack_Click();
    // The newest, 3, is first, so Back from it stays put; two Forwards end on 2, the last, where
    // the second does nothing.
    EXPECT_EQ(current("Situation").toInt(), 3);
    form.cmdForward_Click();
    form.cmdForward_Click();
    EXPECT_EQ(current("Situation").toInt(), 2);
    form.cmdBack_Click();
    EXPECT_TRUE(ui->calls().isEmpty());
    EXPECT_FALSE(form.dirty());

    // A slider writes the field and its label and marks the record.
    form.slidWhiteX->setValue(70);
    // The slider writes straight into the recordset's field; the row in the file keeps 60 until
    // the record is stored.
    EXPECT_EQ(current("White_X").toInt(), 70);
    EXPECT_EQ(form.lblWX->text(), QStringLiteral("70"));
    EXPECT_TRUE(form.dirty());

    // Cancel stays; No drops the edit; Yes stores it with a new time.
    ui->queueMsgBox(forms::vbCancel);
    form.cmdForward_Click();
    // Cancel leaves the recordset on 3 with the edit still in its field.
    EXPECT_EQ(current("Situation").toInt(), 3);
    EXPECT_EQ(form.Adodc1->Recordset()->Fields(QStringLiteral("White_X")).Value().toInt(), 70);
    ui->queueMsgBox(forms::vbNo);
    form.cmdForward_Click();
    EXPECT_EQ(current("Situation").toInt(), 2);
    // No moved on to 2 and left 3 as stored, with White_X still 60.
    EXPECT_EQ(rows(QStringLiteral("SELECT White_X FROM T_Situation WHERE Situation = 3")).first().first().toInt(), 60);

    form.txtNote->setFocus();
    form.txtNote->selectAll();
    QTest::keyClicks(form.txtNote, QStringLiteral("Nachlaufstoß"));
    EXPECT_TRUE(form.dirty());
    // The clock stood at 14:31:00 after the earlier advance of 60; five more seconds make the
    // stored time 14:31:05, as checked below.
    ui->advance(5);
    ui->queueMsgBox(forms::vbYes);
    form.cmdBack_Click();
    // Yes stored the note on record 2 with the new time.
    EXPECT_EQ(rows(QStringLiteral("SELECT Note, LastModified FROM T_Situation WHERE Situation = 2")),
              (QList<Row>{{"Nachlaufstoß", "2024-03-15 14:31:05"}}));
    EXPECT_EQ(ui->messages(), (QStringList{Ask, Ask, Ask}));
    // Pins the button style the save question is shown with.
    EXPECT_EQ(ui->calls().first().style, 547);
    EXPECT_FALSE(form.dirty());

    // A marked record asks on closing.
    form.slidRedY->setValue(39);
    ui->queueMsgBox(forms::vbYes);
    // A marked record asks on close; Yes stores it and Unload reports true.
    EXPECT_TRUE(form.Unload());
    EXPECT_EQ(rows(QStringLiteral("SELECT Red_Y FROM T_Situation WHERE Situation = 3")).first().first().toInt(), 39);
}

TEST_F(SituationRecords, AddingWithEditsStoresThemUnchangedInTimeOrDropsThem)
{
    auto& form = open();
    // Yellow_Y is edited on the start position, key 2, before adding.
    form.slidYellowY->setValue(30);
    ui->advance(60);
    ui->queueMsgBox(forms::vbYes);
    form.cmdAdd_Click();
    // Yes stores the edit on key 2 but keeps its LastModified at 14:30:00, though the clock had
    // moved on 60 seconds.
    EXPECT_EQ(rows(QStringLiteral("SELECT Yellow_Y, LastModified FROM T_Situation WHERE Situation = 2")),
              (QList<Row>{{30, "2024-03-15 14:30:00"}}));

    form.slidYellowY->setValue(10);
    ui->queueMsgBox(forms::vbNo);
    form.cmdAdd_Click();
    // No drops the edit made on key 3, so it keeps the start value 20; key 4 is added either way.
    EXPECT_EQ(rows(QStringLiteral("SELECT Yellow_Y FROM T_Situation WHERE Situation = 3")).first().first().toInt(), 20);
    // Two start positions plus two added ones.
    EXPECT_EQ(count(), 4);
}

TEST_F(SituationRecords, DeletingTakesTheFilesAndKeepsAKindFromStayingEmpty)
{
    auto& form = open();
    const QString picture = folder + QStringLiteral("/mueller_hans_01021970_saison2006_2.bmp");
    const QString video = folder + QStringLiteral("/mueller_hans_01021970_saison2006_2_1.avi");
    for (const QString& file : {picture, video}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // Read-only files check that deleting removes them too.
        QFile::setPermissions(file, QFile::ReadOwner); // read-only ones too
    }
    // The doc field names a file that does not exist, so deleting must get past a missing
    // attachment without a message.
    SqliteDb(db).mustExec(QStringLiteral("UPDATE T_Situation SET video = ?, doc = ? WHERE Situation = 2"),
                          {QFileInfo(video).fileName(), QStringLiteral("fehlt.doc")});
    // Refresh lets the form's recordset see the row changed behind it through SQLite.
    form.Adodc1->Refresh();

    // Deleting removes the picture built from the key and the video named in the record, as well
    // as the row.
    form.cmdDelete_Click();

    EXPECT_FALSE(QFileInfo::exists(picture));
    EXPECT_FALSE(QFileInfo::exists(video));
    // The only position of the kind was deleted: a new one with a new number.
    EXPECT_EQ(rows(QStringLiteral("SELECT Situation, Note FROM T_Situation WHERE TableID = 1")),
              (QList<Row>{{3, "Anfangsstellung"}}));
    // The new start position gets key 3, not the deleted 2.
    EXPECT_EQ(current("Situation").toInt(), 3);
    EXPECT_TRUE(ui->calls().isEmpty());
}

TEST_F(SituationRecords, DeletingAPositionLeavesEveryFileItsFieldsNameButItsOwn)
{
    // Databases travel: a record may name the database itself, another player's, a file
    // elsewhere, or an own name that is a link out of the folder.
    const QString other = folder + QStringLiteral("/schmidt_eva.quma");
    ASSERT_TRUE(QFile::copy(db, other));
    const QString outside = testsupport::freshDir(QStringLiteral("Anderswo")) + QStringLiteral("/wichtig.doc");
    for (const QString& file : {outside, folder + QStringLiteral("/quma.ini")}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("wichtig");
    }
    // completeBaseName drops only the last suffix, giving the base the form puts before _key in
    // its own file names.
    const QString base = QFileInfo(db).completeBaseName();
    struct Case {
        QString doc;
        QString video;
        bool ownNames; // doc a link out of the folder, video another database
    };
    // The first three cases name files that are not the record's own: the database with another
    // player's, a relative path out of the folder with an absolute one, and a neighbour file with
    // the parent folder. The last uses the own names for doc and video, but as a link and a
    // database copy.
    const Case cases[] = {
        {QFileInfo(db).fileName(), QFileInfo(other).fileName(), false},
        {QStringLiteral("../Anderswo/wichtig.doc"), outside, false},
        {QStringLiteral("quma.ini"), QStringLiteral(".."), false},
        {QStringLiteral("%1_%2_2.doc"), QStringLiteral("%1_%2_1.quma"), true},
    };
    auto& form = open();
    for (const Case& c : cases) {
        // Each case adds its own position, so the match table's start position always remains and
        // deleting never has to make a new one.
        form.cmdAdd_Click();
        const qint64 key = current("Situation").toLongLong();
        // Placeholders occur only in the last case; the other names pass through arg unchanged.
        const QString doc = c.doc.arg(base).arg(key);
        const QString video = c.video.arg(base).arg(key);
        SCOPED_TRACE((doc + QLatin1Char(' ') + video).toStdString());
        // An own name that leads out of the folder: the link is neither followed nor removed.
        const QString link = folder + QLatin1Char('/') + doc;
        const QString database = folder + QLatin1Char('/') + video;
        if (c.ownNames) {
            ASSERT_TRUE(QFile::link(outside, link));
            ASSERT_TRUE(QFile::copy(other, database));
        }
        SqliteDb(db).mustExec(QStringLiteral("UPDATE T_Situation SET doc = ?, video = ? WHERE Situation = ?"),
                              {doc, video, key});
        form.Adodc1->Refresh();
        // The newly added position must be current after the refresh, so the delete below hits
        // this key.
        ASSERT_EQ(current("Situation").toLongLong(), key);
        const int before = count();
        // Clears recorded calls so the message check below sees only what deleting shows.
        ui->clearCalls();

        form.cmdDelete_Click();

        EXPECT_TRUE(ui->messages().isEmpty());
        EXPECT_EQ(count(), before - 1);
        EXPECT_TRUE(rows(QStringLiteral("SELECT 1 FROM T_Situation WHERE Situation = %1").arg(key)).isEmpty());
        for (const QString& file : {db, other, outside, folder + QStringLiteral("/quma.ini")})
            EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
        if (c.ownNames) {
            // The link itself stays, and so does the copied database under an own-looking name.
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            EXPECT_TRUE(QFileInfo(database).isFile());
        }
    }
    // The database still works after all this.
    EXPECT_EQ(SqliteDb(db).value(QStringLiteral("SELECT COUNT(*) FROM T_Situation WHERE TableID = 1")), 1);

    // Opening such a name is refused with the name.
    for (const QString& name : {QStringLiteral("../Anderswo/wichtig.doc"), outside}) {
        ui->clearCalls();
        // Names that lead out of the folder are refused with a message ending in the name.
        form.OpenAttachment(name);
        ASSERT_EQ(ui->messages().size(), 1);
        EXPECT_TRUE(ui->messages().first().endsWith(name));
    }
}

TEST_F(SituationRecords, TheTableSwitchAsksOnceAndCancelKeepsEverything)
{
    auto& form = open();
    // Marks the record with an edit, so switching the table kind has to ask.
    form.slidWhiteX->setValue(79);
    // The ball size is kept to show that Cancel leaves the drawing on the match table's scale.
    const float matchBall = form.picGameArea->ballSize();

    ui->queueMsgBox(forms::vbCancel);
    form.optTable(0)->setChecked(true);
    // Cancel puts the radio buttons back, so the match table stays checked and the edit is kept.
    EXPECT_TRUE(form.optTable(1)->isChecked());
    EXPECT_EQ(form.tableKind(), 1);
    EXPECT_EQ(form.picGameArea->ballSize(), matchBall);
    EXPECT_TRUE(form.dirty());
    EXPECT_EQ(ui->messages(), QStringList{Ask});

    ui->queueMsgBox(forms::vbYes);
    form.optTable(0)->setChecked(true);
    EXPECT_EQ(form.tableKind(), 0);
    // Yes stores the edit and switches; the ball size follows the new table kind.
    EXPECT_NEAR(form.picGameArea->ballSize(), 175.4739, 1e-3);
    EXPECT_EQ(rows(QStringLiteral("SELECT White_X, LastModified FROM T_Situation WHERE Situation = 2")),
              (QList<Row>{{79, "2024-03-15 14:30:00"}}));
    EXPECT_FALSE(form.dirty());
}

// Another program holds the database locked while the user answers "Ja": what could not be
// stored is told, and the user stays where he was with his edits, so that nothing he did
// is lost in silence. Once the lock is gone, "Ja" stores them.
TEST_F(SituationRecords, AStoreThatFailsAfterYesIsToldAndKeepsTheEditedRow)
{
    const QString locked =
        QStringLiteral("Die Datenbank ist von einem anderen Vorgang gesperrt. Bitte versuchen Sie es später noch "
                       "einmal.");
    // Three ways off the edited row, each of which asks and then has to store: closing, switching
    // the table kind and moving on.
    enum class Leave { Close, Table, Move };
    for (Leave leave : {Leave::Close, Leave::Table, Leave::Move}) {
        SCOPED_TRACE(int(leave));
        // Each round starts on the match table; the Table case ends on kind 0, and closing would
        // leave that in the setting.
        core::program::saveSetting(core::program::user::SituationStoreTable, QStringLiteral("1"));
        auto& form = open();
        form.cmdAdd_Click(); // two positions of the match table: 3, then 2
        // With equal times, the added 3 is current and becomes the edited row.
        const qint64 edited = current("Situation").toLongLong();
        form.slidWhiteX->setValue(70);
        form.txtNote->setFocus();
        form.txtNote->selectAll();
        QTest::keyClicks(form.txtNote, QStringLiteral("Vorbande links"));
        ASSERT_TRUE(form.dirty());
        const QVariant modified = current("LastModified");
        const QString stored =
            QStringLiteral("SELECT White_X, Note, LastModified FROM T_Situation WHERE Situation = %1").arg(edited);
        const QList<Row> before = rows(stored);
        ui->clearCalls();
        // The clock moves on, so any store that got through would change LastModified, which the
        // check below rules out.
        ui->advance(60);

        auto press = [&] {
            ui->queueMsgBox(forms::vbYes);
            switch (leave) {
            case Leave::Close: return form.Unload();
            case Leave::Table: form.optTable(0)->setChecked(true); return true;
            case Leave::Move: form.cmdForward_Click(); return true;
            }
            return true;
        };
        {
            SqliteDb other(db);
            // BEGIN IMMEDIATE makes this second connection take SQLite's write lock, so the form's
            // store fails until the ROLLBACK frees it.
            other.mustExec(QStringLiteral("BEGIN IMMEDIATE"));
            press();
            other.mustExec(QStringLiteral("ROLLBACK"));
        }
        // The question is followed by the lock message alone, shown with OK only.
        EXPECT_EQ(ui->messages(), (QStringList{Ask, locked}));
        EXPECT_EQ(ui->calls().last().style, forms::vbOKOnly);
        EXPECT_TRUE(form.loaded());
        EXPECT_TRUE(form.optTable(1)->isChecked());
        EXPECT_EQ(form.tableKind(), 1);
        // The form stays on the edited row with the edits in its fields and slider and still
        // marked, while the file is unchanged.
        EXPECT_EQ(current("Situation").toLongLong(), edited);
        EXPECT_EQ(current("White_X").toInt(), 70);
        EXPECT_EQ(current("Note").toString(), QStringLiteral("Vorbande links"));
        EXPECT_EQ(current("LastModified"), modified) << "still the stored time";
        EXPECT_EQ(form.slidWhiteX->value(), 70);
        EXPECT_TRUE(form.dirty());
        EXPECT_EQ(rows(stored), before);

        ui->clearCalls();
        // With the lock gone, the same way off stores the edits; Close returns Unload's result,
        // the other ways true.
        EXPECT_TRUE(press());
        EXPECT_EQ(ui->messages(), QStringList{Ask});
        // Only White_X and Note are compared, since LastModified now holds the store time.
        EXPECT_EQ(rows(stored).first().mid(0, 2), (Row{70, "Vorbande links"}));
        if (form.loaded())
            form.Unload();
        ASSERT_FALSE(form.loaded());
        // The form and the database are reset, so the next way starts from the same copy.
        frmSituation().release();
        QFile::remove(db);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUMA_SITUATION_DB), db));
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        ui->clearCalls();
    }
}

// A database in a folder that takes no new file (no journal) cannot be written: the window
// says so, and a table kind without stored positions shows none, nor balls to move.
TEST_F(SituationRecords, ADatabaseThatCannotBeWrittenSaysSoAndShowsNoPosition)
{
    const QString cannotWrite = QStringLiteral("Aktualisieren nicht möglich. Die Datenbank kann nicht geschrieben "
                                               "werden, da in ihrem Ordner keine Datei angelegt werden kann.");
    // The Kleinbrett has a position; the match table, shown first, has none.
    SqliteDb(db).mustExec(QStringLiteral("INSERT INTO T_Situation (White_X, White_Y, Yellow_X, Yellow_Y, Red_X, Red_Y, "
                                         "LastModified, Date, TableID, Picture, Note) VALUES (10, 11, 12, 13, 14, 15, "
                                         "'2024-01-02 10:00:00', '2024-01-02 10:00:00', 0, '1.bmp', 'Kopfstoß')"));
    struct Case {
        const char* what;
        std::function<void()> block;
    };
    const Case cases[] = {
        // A folder without write permission; root writes everywhere.
        {"no write permission",
         [&] {
             // Under root, the write failure is injected through the test hook with SQLite's
             // read-only-directory code instead.
             if (geteuid() != 0)
                 QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
             else
                 ado::testhook::failWrite(1, SQLITE_READONLY_DIRECTORY, db);
         }},
        // A read-only file system or an immutable folder: the journal cannot be opened.
        {"journal cannot be opened", [&] { ado::testhook::failWrite(1, SQLITE_CANTOPEN, db); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The block holds only while the form opens; right after, the folder and the hook are
        // restored so reading and the later switch work.
        c.block();
        auto& form = open();
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ado::testhook::reset();

        // The only message is the cannot-write one, shown when storing the match table's start
        // position fails.
        EXPECT_EQ(ui->messages(), QStringList{cannotWrite});
        // The start position was not stored; the table still holds just the Kleinbrett row
        // inserted above.
        EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM T_Situation")).first().first().toInt(), 1);
        EXPECT_EQ(form.tableKind(), 1);
        // With no record, the form clears the title, label and note, hides the balls, disables the
        // sliders and marks nothing.
        EXPECT_EQ(form.Adodc1->Recordset()->RecordCount(), 0);
        EXPECT_EQ(form.fraData->title(), QString());
        EXPECT_EQ(form.lblWX->text(), QString());
        EXPECT_EQ(form.txtNote->text(), QString());
        for (int i = 0; i < core::situations::BallCount; ++i)
            EXPECT_FALSE(form.picBall(i)->isVisibleTo(&form)) << i;
        for (QSlider* s : sliders(form))
            EXPECT_FALSE(s->isEnabled()) << s->objectName().toStdString();
        EXPECT_FALSE(form.dirty());

        // The stored position of the other kind shows as one.
        form.optTable(0)->setChecked(true);
        // Kind 0 has the inserted row, key 1, so the title, sliders and balls come back.
        EXPECT_EQ(form.fraData->title().left(15), QStringLiteral("Stellung Nr. 1,"));
        EXPECT_EQ(form.slidWhiteX->value(), 10);
        for (QSlider* s : sliders(form))
            EXPECT_TRUE(s->isEnabled()) << s->objectName().toStdString();
        for (int i = 0; i < core::situations::BallCount; ++i)
            EXPECT_TRUE(form.picBall(i)->isVisibleTo(&form)) << i;
        EXPECT_TRUE(form.Unload());
        frmSituation().release();
        // The setting is reset, since closing on kind 0 stored it.
        core::program::saveSetting(core::program::user::SituationStoreTable, QStringLiteral("1"));
        ui->clearCalls();
    }
}

TEST_F(SituationRecords, BallsAreDroppedOnTheNearestGridPoint)
{
    auto& form = open(); // match table
    // Grabs the red ball at 10,10 within it; the drop point below adds the same 10 to its x.
    form.picBall_MouseDown(core::situations::Red, 10, 10);
    // dropBall stores the nearest grid point, here column 3 and row 39, and moves the ball's
    // rectangle there.
    form.dropBall(core::situations::Red, 162.1875 + 10, 9000);
    EXPECT_EQ(current("Red_X").toInt(), 3);
    EXPECT_EQ(current("Red_Y").toInt(), 39);
    EXPECT_EQ(form.picGameArea->ballRect(core::situations::Red).topLeft(), QPointF(129.75, 2465.25));
    EXPECT_TRUE(form.dirty());

    // Over a ball (its own old place too) or outside the area nothing drops.
    situations::GameArea* area = form.picGameArea;
    const QRectF white = area->ballRect(core::situations::White);
    EXPECT_FALSE(area->acceptsDrop(white.center()));
    EXPECT_FALSE(area->acceptsDrop(QPointF(-15, 100)));
    EXPECT_FALSE(area->acceptsDrop(QPointF(100, core::situations::AreaHeight + 15)));
    EXPECT_TRUE(area->acceptsDrop(QPointF(100, 100)));
}

TEST_F(SituationRecords, TheSnapshotIsMadeWhenATabShowsAndKeptUnlessConfirmed)
{
    auto& form = open();
    const QString picture = form.picturePath();
    // Showing the second tab writes the snapshot to the picture path.
    form.SSTab1->setCurrentIndex(1);

    QImage snapshot(picture);
    // The snapshot is 377 by 205 pixels, and the three pixels checked carry the white, yellow and
    // red ball colours.
    ASSERT_EQ(snapshot.size(), QSize(377, 205));
    EXPECT_EQ(snapshot.pixelColor(275, 80), QColor(255, 255, 255));
    EXPECT_EQ(snapshot.pixelColor(275, 102), QColor(255, 255, 0));
    EXPECT_EQ(snapshot.pixelColor(102, 102), QColor(255, 0, 0));
    EXPECT_FALSE(form.imgSituation->pixmap().isNull());
    // On the picture tab, adding is disabled and storing is enabled.
    EXPECT_FALSE(form.cmdAdd->isEnabled());
    EXPECT_TRUE(form.cmdUpdate->isEnabled());

    // An edited snapshot survives No.
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bearbeitet");
    }
    ui->queueMsgBox(forms::vbNo);
    // Double-clicking the image makes the snapshot again, which asks before overwriting the
    // existing file.
    form.imgSituation_DblClick();
    QFile f(picture);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("bearbeitet"));
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Vorhandene Datei überschreiben?")});
    EXPECT_EQ(ui->calls().first().style, forms::vbYesNo);
}

TEST_F(SituationRecords, TheSnapshotReplacesALinkOfItsNameAndIsTheOwnersAlone)
{
    const QString outside = testsupport::freshDir(QStringLiteral("Draussen")) + QStringLiteral("/bild.bmp");
    auto& form = open();
    const QString picture = form.picturePath();
    ASSERT_TRUE(QFile::link(outside, picture)); // dangling: no question, the name is written

    // Showing the tab writes the snapshot through the name, replacing the link with a regular
    // file; the link's target is never made.
    form.SSTab1->setCurrentIndex(1);

    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo(picture).isSymLink());
    EXPECT_EQ(QImage(picture).size(), QSize(377, 205));
    // The mask keeps Qt's user, group and other bits and drops the owner flags, so the check asks
    // for read and write by the user and nothing for group or others.
    EXPECT_EQ(QFileInfo(picture).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
    EXPECT_TRUE(ui->messages().isEmpty());

    // A read-only snapshot is replaced when the user says so.
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bearbeitet");
    }
    // A read-only snapshot still gets replaced once Yes is answered.
    QFile::setPermissions(picture, QFile::ReadOwner);
    ui->queueMsgBox(forms::vbYes);
    form.imgSituation_DblClick();
    EXPECT_EQ(QImage(picture).size(), QSize(377, 205));
}

TEST_F(SituationRecords, AnAttachmentIsCopiedBesideTheDatabase)
{
    const QString clips = testsupport::freshDir(QStringLiteral("Clips"));
    const QString source = clips + QStringLiteral("/Stoss.AVI");
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Video");
    }
    auto& form = open();
    // The third tab holds the attachments; with no video stored, the view button is off.
    form.SSTab1->setCurrentIndex(2);
    EXPECT_FALSE(form.cmdViewVideo->isEnabled());
    ui->queueOpenFile(source);
    // Slot 1 is the video: the source is copied as base_key_1 with its extension in lower case,
    // and only the name goes into the video field.
    form.AddAttachment(1);

    const QString name = QStringLiteral("mueller_hans_01021970_saison2006_2_1.avi");
    EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + name));
    EXPECT_EQ(QFileInfo(folder + QLatin1Char('/') + name).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(current("video").toString(), name);
    EXPECT_TRUE(form.cmdViewVideo->isEnabled());
    // The new name marks the record.
    EXPECT_TRUE(form.dirty());

    // The target itself as the source: no question, and the file stays.
    ui->queueOpenFile(folder + QLatin1Char('/') + name);
    form.AddAttachment(1);
    EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + name));
    EXPECT_TRUE(ui->messages().isEmpty());

    // Another source over it: the question; No keeps the file.
    const QString other = clips + QStringLiteral("/anders.avi");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Anders");
    }
    ui->queueOpenFile(other);
    ui->queueMsgBox(forms::vbNo);
    // Another source for the same target asks first, and No keeps the earlier copy's content.
    form.AddAttachment(1);
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Datei existiert bereits!\r\nÜberschreiben?")});
    QFile kept(folder + QLatin1Char('/') + name);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("Video"));

    // A stored name whose file is gone.
    ui->clearCalls();
    // A name without its file gives the not-found message with the name.
    form.OpenAttachment(QStringLiteral("weg.doc"));
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Datei nicht gefunden:\r\nweg.doc")});
}

} // namespace

namespace {

TEST_F(SituationRecords, TheEditorGetsThePictureAsItsOneArgumentAndTheWindowShowsItsWork)
{
    auto& form = open();
    // The picture is made on the second tab before the editor runs.
    form.SSTab1->setCurrentIndex(1);
    // An editor that paints the picture black; its path has a blank and a quote in it.
    const QString picture = form.picturePath();
    const QString tools = testsupport::freshDir(QStringLiteral("Editor"));
    QImage black(377, 205, QImage::Format_RGB32);
    black.fill(Qt::black);
    ASSERT_TRUE(black.save(tools + QStringLiteral("/schwarz.bmp"), "BMP"));
    const QString editor = tools + QStringLiteral("/mal \"bild\".sh");
    {
        QFile f(editor);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script fails unless it gets exactly one argument, then writes the black image over
        // it, so a split picture path or a mishandled quote in the editor path leaves the picture
        // unchanged.
        f.write(("#!/bin/sh\n[ $# -eq 1 ] || exit 1\ncat '" + tools + "/schwarz.bmp' > \"$1\"\n").toUtf8());
    }
    QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The editor is taken from the user setting.
    core::program::saveSetting(core::program::user::ExtEditorExe, editor);

    // The checks follow right after the call, so it returns only once the editor has ended.
    form.cmdEditPicture_Click();

    EXPECT_EQ(QImage(picture).pixelColor(275, 80), QColor(0, 0, 0));
    EXPECT_EQ(form.imgSituation->pixmap().toImage().pixelColor(275, 80), QColor(0, 0, 0));
    // The editing label is hidden and the window is enabled again once the editor is done.
    EXPECT_FALSE(form.lblEditPic->isVisibleTo(&form));
    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(form.cmdAdd->isEnabled()); // as the tab wants it
    EXPECT_TRUE(ui->messages().isEmpty());
}

TEST_F(SituationRecords, WithoutAnEditorNothingStarts)
{
    auto& form = open();
    form.SSTab1->setCurrentIndex(1);
    form.cmdEditPicture_Click();
    // The editor setting stays empty, and no message follows.
    EXPECT_EQ(core::program::getSetting(core::program::user::ExtEditorExe), QString());
    EXPECT_TRUE(ui->messages().isEmpty());
    EXPECT_TRUE(form.isEnabled());
}

} // namespace

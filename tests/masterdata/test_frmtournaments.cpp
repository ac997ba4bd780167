// The tournament editor on a player database named by gDb1Name. It is shown modeless so
// that a test can type into it; its pause after "&Neu" is replaced by a hook that looks at
// the window while it waits.

#include "masterdata/frmtournaments.h"
#include "setup/frmplayers.h"
#include "support/programfolder.h"
#include "support/programstate.h"
#include "support/sqlitedb.h"

#include "ado/error.h"
#include "ado/recordset.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "core/program/settings.h"
#include "forms/controls.h"
#include "runtime/datetext.h"
#include "runtime/errorpolicy.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using masterdata::frmTournaments;
using masterdata::TournamentsForm;
using testsupport::SqliteDb;

namespace {

// Every expected LastModified and key is built from this start time of the scripted clock.
const QString Now = QStringLiteral("2024-03-15 14:30:00"); // the scripted clock
const QString GamesLinked = QStringLiteral("Kann nicht gelöscht werden da Spiele dazu gespielt wurden!");
// This id is the database owner, the only person and the beginner of the one game.
const QString Owner = QStringLiteral("MustermannMax01011970");

class Tournaments : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        installMaster();
        testsupport::setStartedProgramState();
        file = playerDatabase(QStringLiteral("Daten.quma"));
        SqliteDb db = raw();
        db.mustExec("UPDATE T_dbInfo SET dbOwnerID = ?", {Owner});
        // The persons table is replaced by this single person, so every name lookup finds one
        // known person.
        db.mustExec("DELETE FROM T_Persons");
        db.mustExec("INSERT INTO T_Persons (PersonalID, FirstName, LastName) VALUES (?, 'Max', 'Mustermann')", {Owner});
        // Slot 1 is not connected here; TearDown closes slots 1 and 2 in case the form opened
        // them.
        core::program::gDb1Name = file;
        // Rnd is fixed at 0.42, and every expected new key ends in 42.
        frmTournaments().Rnd = [] { return 0.42; };
        // Each pause is recorded together with whether both buttons were disabled during it, and
        // the scripted clock is moved on by one second per pause.
        frmTournaments().Wait = [this](int ms) {
            waits << ms;
            busyWhileWaiting = !frmTournaments().cmdAdd->isEnabled() && !frmTournaments().cmdExit->isEnabled();
            ui->advance(1);
        };
    }
    void TearDown() override
    {
        // Injected failures are cleared before Unload so that Unload's own write goes through, and
        // debug mode is switched off so it does not carry over into the next test.
        ado::testhook::reset();
        runtime::setDebugMode(false);
        frmTournaments().Unload();
        frmTournaments().release();
        // The players form is released too, because the tests check whether it got loaded.
        setup::frmPlayers().release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::program::CloseDB(1);
        core::program::CloseDB(2);
        core::program::gDb1Name.clear();
        core::program::gDB1Path.clear();
        core::program::gIniFile.clear();
    }

    SqliteDb raw() const { return SqliteDb(file, SQLITE_OPEN_READWRITE, false, testsupport::Engine::Plain); }
    // Rows come back as fields joined by "|", with NULL shown as "<null>", as the expected lists
    // show.
    QStringList rows(const QString& sql) { return testsupport::rows(file, sql); }
    // Three tournaments, by start time: Frühjahr, Sommer (with a game), Herbst.
    void threeTournaments()
    {
        SqliteDb db = raw();
        // The rows are inserted out of start order (S, H, F), so the grid's order by StartTime is
        // really tested; only S is linked to a game.
        db.mustExec("INSERT INTO T_Tournaments (TournamentID, LastModified, TourName, StartTime, EndTime, ClassID, "
                    "TableID, KindOfGameID, HP, HZ) VALUES "
                    "('S', '2024-01-02 10:00:00', 'Sommer', '2024-06-01 00:00:00', '2024-06-02 00:00:00', 3, 2, 8, "
                    "15, 50), "
                    "('H', '2024-01-03 10:00:00', 'Herbst', '2024-10-01 00:00:00', '2024-10-01 00:00:00', 5, 1, 1, "
                    "100, 20), "
                    "('F', '2024-01-01 10:00:00', 'Frühjahr', '2024-04-01 00:00:00', '2024-04-03 00:00:00', 4, 2, "
                    "1, 60, 40)");
        db.mustExec("INSERT INTO T_Games (GameID, KindOfGamePlayID, KindOfGameID, TableID, BeginnerID, StartTime) "
                    "VALUES (1, 2, 8, 2, ?, '2024-06-01 19:00:00')",
                    {Owner});
        db.mustExec("INSERT INTO T_Tournaments_Games (TournamentID, GameID) VALUES ('S', 1)");
    }

    TournamentsForm& show()
    {
        TournamentsForm& f = frmTournaments();
        f.Show();
        return f;
    }
    // The box's whole text replaced by the user at once (as a paste over it).
    static void retype(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        // An empty text is produced by a Backspace over the whole selection; any other text
        // replaces the selection in one insert.
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            box->insert(text);
    }
    static void chooseRow(TournamentsForm& f, int row)
    {
        forms::DataGrid* grid = f.DataGrid1;
        // Column 2 is the first visible column; moving the current row is also what writes a row
        // that was changed.
        grid->setCurrentIndex(grid->model()->index(row, 2));
    }
    static QString field(TournamentsForm& f, const char* name)
    {
        // Reads the recordset behind the form, not the box, so it shows what would be written.
        return f.AdodcTournament->Recordset()->Fields(QLatin1String(name)).Value().toString();
    }

    QString file;
    QList<int> waits;
    bool busyWhileWaiting = false;
};

} // namespace

TEST_F(Tournaments, LoadsTheTournamentsByStartTimeIntoAGridThatOnlyChooses)
{
    threeTournaments();
    TournamentsForm& f = show();
    EXPECT_EQ(f.windowTitle(), file);
    forms::DataGrid* grid = f.DataGrid1;
    ASSERT_EQ(grid->ColumnCount(), 10);
    // Each column's width is nine tenths of the grid's width in twips divided by three; a grid
    // 6000 twips wide, for example, gives 1800.
    const int share = int(forms::geometryTwips(grid).width() * 0.9 / 3);
    for (int i = 0; i < 10; ++i) {
        // Only the three columns from 2 to 4 are shown, and they are locked, so the grid serves
        // only to choose a row.
        const bool shown = i >= 2 && i <= 4;
        EXPECT_EQ(grid->Columns(i).Visible(), shown) << i;
        if (shown) {
            EXPECT_TRUE(grid->Columns(i).Locked()) << i;
        }
        EXPECT_NEAR(grid->Columns(i).Width(), share, 15) << i;
    }
    EXPECT_EQ(grid->Columns(2).DataField(), QStringLiteral("TourName"));
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), QStringLiteral("Frühjahr"));
    EXPECT_EQ(grid->model()->index(2, 2).data().toString(), QStringLiteral("Herbst"));

    // The first row in the fields.
    EXPECT_EQ(f.txtTourName->text(), QStringLiteral("Frühjahr"));
    EXPECT_EQ(f.dtpStartDate->date(), QDate(2024, 4, 1));
    EXPECT_EQ(f.dtpEndDate->date(), QDate(2024, 4, 3));
    EXPECT_EQ(f.datcoKindOfGame->currentText(), QStringLiteral("Freie Partie"));
    EXPECT_EQ(f.datcoKindOfTable->currentText(), QStringLiteral("Matchbillard"));
    EXPECT_EQ(f.datcoClasses->currentText(), QStringLiteral("Bezirksmeisterschaft"));
    EXPECT_EQ(f.txtHP->text(), QStringLiteral("60"));
    EXPECT_EQ(f.txtHZ->text(), QStringLiteral("40"));
    EXPECT_EQ(f.txtTourName->maxLength(), 15);
    EXPECT_EQ(f.txtHZ->toolTip(), QStringLiteral("HöchstAufnahmenZahl"));
    EXPECT_EQ(f.lblHZ->toolTip(), QStringLiteral("HöchstAufnahmenZahl"));
    for (QWidget* w :
         {static_cast<QWidget*>(f.DataGrid1), static_cast<QWidget*>(f.fraData), static_cast<QWidget*>(f.cmdDelete)})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();

    // Browsing changes nothing: no stamps, no dates, no boxes rewritten.
    chooseRow(f, 1);
    // Row 1 is Sommer, so the fields change to its values as soon as it is chosen.
    EXPECT_EQ(f.txtHP->text(), QStringLiteral("15"));
    EXPECT_EQ(f.datcoKindOfGame->currentText(), QStringLiteral("Dreiband"));
    chooseRow(f, 2);
    chooseRow(f, 0);
    EXPECT_TRUE(f.Unload());
    // After closing, every stamp, date and number is still exactly as inserted.
    EXPECT_EQ(rows("SELECT TournamentID, LastModified, StartTime, EndTime, HP, HZ FROM T_Tournaments "
                   "ORDER BY StartTime"),
              (QStringList{"F|2024-01-01 10:00:00|2024-04-01 00:00:00|2024-04-03 00:00:00|60|40",
                           "S|2024-01-02 10:00:00|2024-06-01 00:00:00|2024-06-02 00:00:00|15|50",
                           "H|2024-01-03 10:00:00|2024-10-01 00:00:00|2024-10-01 00:00:00|100|20"}));
    EXPECT_TRUE(ui->messages().isEmpty()) << ui->messages().join(u'|').toStdString();
}

struct NewCase {
    const char* name;
    const char* kindOfGameSetting; // "" for none saved
    const char* kindOfTableSetting;
    const char* ids; // TableID|KindOfGameID
};

class NewTournament : public Tournaments, public ::testing::WithParamInterface<NewCase> {};

TEST_P(NewTournament, AnEmptyTableOffersOnlyNewAndTheNewRowIsStoredAtClosing)
{
    const NewCase& c = GetParam();
    // Both settings are saved only when the case has some; an empty string leaves nothing saved.
    if (*c.kindOfGameSetting) {
        core::program::saveSetting(core::program::user::lstKindOfGame, QString::fromLatin1(c.kindOfGameSetting));
        core::program::saveSetting(core::program::user::lstKindOfTable, QString::fromLatin1(c.kindOfTableSetting));
    }
    TournamentsForm& f = show();
    // With no tournaments stored, only the new and close buttons are visible.
    for (QWidget* w :
         {static_cast<QWidget*>(f.DataGrid1), static_cast<QWidget*>(f.fraData), static_cast<QWidget*>(f.cmdDelete)})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(f.cmdAdd->isVisible());
    EXPECT_TRUE(f.cmdExit->isVisible());
    EXPECT_FALSE(setup::frmPlayers().loaded());

    f.cmdAdd->click();

    // "&Neu" causes exactly one pause of 1000 ms, with both buttons disabled during it and enabled
    // again afterwards.
    EXPECT_EQ(waits, QList<int>{1000});
    EXPECT_TRUE(busyWhileWaiting);
    EXPECT_TRUE(f.cmdAdd->isEnabled());
    for (QWidget* w :
         {static_cast<QWidget*>(f.DataGrid1), static_cast<QWidget*>(f.fraData), static_cast<QWidget*>(f.cmdDelete)})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(f.txtTourName->text(), QString());
    EXPECT_EQ(f.txtHP->text(), QStringLiteral("60"));
    EXPECT_EQ(f.datcoClasses->currentText(), QStringLiteral("Vereinsturnier"));
    // The players form's saved choices were read, not the form: a hidden load would connect
    // slot 1 behind the start screen.
    EXPECT_FALSE(setup::frmPlayers().loaded());
    // The new row exists only in the form until the window closes.
    EXPECT_EQ(rows("SELECT count(*) FROM T_Tournaments"), QStringList{"0"});

    f.cmdExit->click();
    EXPECT_FALSE(f.loaded());
    // The key is Now written as day.month.year with time, followed by 42; its stamp is still Now
    // because key and stamp are taken before the one-second pause, the dates fall at midnight of
    // the clock's day, and ClassID 5 is the Vereinsturnier default.
    EXPECT_EQ(rows("SELECT TournamentID, LastModified, TourName, StartTime, EndTime, ClassID, TableID, "
                   "KindOfGameID, HP, HZ FROM T_Tournaments"),
              QStringList{QStringLiteral("15.03.2024 14:30:0042|") + Now
                          + QStringLiteral("|<null>|2024-03-15 00:00:00|2024-03-15 00:00:00|5|")
                          + QString::fromLatin1(c.ids) + QStringLiteral("|60|40")});
}

INSTANTIATE_TEST_SUITE_P(PlayersFormChoice, NewTournament,
                         ::testing::Values(NewCase{"Chosen", "2", "1", "2|3"}, NewCase{"NoneChosen", "", "", "0|0"},
                                           // A position the players form's list does not have.
                                           NewCase{"TableOutOfRange", "2", "9", "0|3"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tournaments, TwoNewTournamentsGetKeysOfDifferentSeconds)
{
    TournamentsForm& f = show();
    f.cmdAdd->click();
    retype(f.txtTourName, QStringLiteral("Erstes"));
    // The second "&Neu" stores the first row, and its pause has already moved the clock one
    // second, so the second key and stamp read 14:30:01.
    f.cmdAdd->click(); // writes the first
    retype(f.txtTourName, QStringLiteral("Zweites"));
    EXPECT_TRUE(f.Unload());
    EXPECT_EQ(rows("SELECT TournamentID, TourName, LastModified FROM T_Tournaments ORDER BY TournamentID"),
              (QStringList{QStringLiteral("15.03.2024 14:30:0042|Erstes|") + Now,
                           QStringLiteral("15.03.2024 14:30:0142|Zweites|2024-03-15 14:30:01")}));
}

struct DateCase {
    const char* name;
    // stored holds the expected start and end dates in ISO form, joined by "|".
    bool startPicker; // which picker the user sets
    QDate chosen;
    const char* stored; // StartTime|EndTime
};

class Dates : public Tournaments, public ::testing::WithParamInterface<DateCase> {};

// Frühjahr runs from 01.04.2024 to 03.04.2024.
TEST_P(Dates, TheEndNeverPrecedesTheStart)
{
    const DateCase& c = GetParam();
    threeTournaments();
    TournamentsForm& f = show();
    QDateEdit* picker = c.startPicker ? static_cast<QDateEdit*>(f.dtpStartDate) : f.dtpEndDate;
    // Calling setDate runs the same change handlers a user's choice would.
    picker->setDate(c.chosen); // as the user's choice: its change handlers run
    const QStringList stored = QString::fromLatin1(c.stored).split(u'|');
    EXPECT_EQ(f.dtpStartDate->date(), QDate::fromString(stored[0], Qt::ISODate));
    EXPECT_EQ(f.dtpEndDate->date(), QDate::fromString(stored[1], Qt::ISODate));
    chooseRow(f, 1); // written as the row is left
    EXPECT_EQ(rows("SELECT StartTime, EndTime, LastModified FROM T_Tournaments WHERE TournamentID = 'F'"),
              QStringList{stored[0] + QStringLiteral(" 00:00:00|") + stored[1] + QStringLiteral(" 00:00:00|") + Now});
}

// Going by these cases, a start after the end pulls the end forward to it, an end before the start
// is set to the start, and an earlier start keeps the end.
INSTANTIATE_TEST_SUITE_P(
    Pickers, Dates,
    ::testing::Values(DateCase{"StartAfterEnd", true, QDate(2024, 4, 5), "2024-04-05|2024-04-05"},
                      DateCase{"StartEarlier", true, QDate(2024, 3, 30), "2024-03-30|2024-04-03"},
                      DateCase{"EndBeforeStart", false, QDate(2024, 3, 20), "2024-04-01|2024-04-01"},
                      DateCase{"EndOnStart", false, QDate(2024, 4, 1), "2024-04-01|2024-04-01"},
                      DateCase{"EndAfterStart", false, QDate(2024, 4, 9), "2024-04-01|2024-04-09"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tournaments, DistanceAndInningsBoxesSettleOnAUsableNumber)
{
    threeTournaments();
    TournamentsForm& f = show();
    const struct {
        const char* typed;
        const char* hp;
        const char* hz;
    } cases[] = {{"", "60", "40"},   {"abc", "60", "40"},   {"0", "60", "40"},
                 {"-5", "60", "40"}, {"12abc", "12", "12"}, {"2.5", "2", "2"}};
    for (const auto& c : cases) {
        retype(f.txtHP, QString::fromLatin1(c.typed));
        retype(f.txtHZ, QString::fromLatin1(c.typed));
        EXPECT_EQ(f.txtHP->text(), QString::fromLatin1(c.hp)) << c.typed;
        EXPECT_EQ(f.txtHZ->text(), QString::fromLatin1(c.hz)) << c.typed;
        // The box and the recordset field agree after every entry.
        EXPECT_EQ(field(f, "HP"), QString::fromLatin1(c.hp)) << c.typed;
        EXPECT_EQ(field(f, "HZ"), QString::fromLatin1(c.hz)) << c.typed;
    }
    retype(f.txtHP, QStringLiteral("35"));
    EXPECT_TRUE(f.Unload());
    // HP was set to 35 last, while HZ keeps the 2 from the last case.
    EXPECT_EQ(rows("SELECT HP, HZ FROM T_Tournaments WHERE TournamentID = 'F'"), QStringList{"35|2"});
    EXPECT_TRUE(ui->messages().isEmpty()) << ui->messages().join(u'|').toStdString();
}

TEST_F(Tournaments, TheFirstChangeStampsTheRowWhichIsWrittenWhenLeft)
{
    threeTournaments();
    TournamentsForm& f = show();
    chooseRow(f, 2); // Herbst
    // The clock moves 60 s to 14:31 before the first edit, so the stamp shows when the row was
    // first changed.
    ui->advance(60);
    retype(f.txtTourName, QStringLiteral("Herbstturnier der Vereine"));
    EXPECT_EQ(f.txtTourName->text(), QStringLiteral("Herbstturnier d")); // 15 characters
    EXPECT_EQ(f.AdodcTournament->Recordset()->Fields(QStringLiteral("LastModified")).Value().toDateTime(),
              runtime::naiveDateTime(QDate(2024, 3, 15), QTime(14, 31)));
    // The stamp exists only in the recordset; the database still holds the old name until the row
    // is left.
    EXPECT_EQ(rows("SELECT TourName FROM T_Tournaments WHERE TournamentID = 'H'"), QStringList{"Herbst"});
    ui->advance(60); // later changes of the row keep the first stamp
    f.datcoKindOfGame->setCurrentIndex(7);
    // QComboBox emits activated only on user interaction, so the test emits it after
    // setCurrentIndex; index 7 is stored as KindOfGameID 8.
    emit f.datcoKindOfGame->activated(7);
    chooseRow(f, 0);
    EXPECT_EQ(rows("SELECT TourName, LastModified, KindOfGameID FROM T_Tournaments WHERE TournamentID = 'H'"),
              QStringList{"Herbstturnier d|2024-03-15 14:31:00|8"});
}

struct DeleteCase {
    const char* name;
    int row; // 0 Frühjahr, 1 Sommer (with a game)
    bool debug;
    int failingWrite;    // an injected failure of the DELETE (SQLite code), 0 for none
    const char* message; // "" none, "games" the games text, "description" the error's own text
    int style;
    // left lists the remaining tournament ids in start order, as the query below concatenates them
    // with no separator.
    const char* left; // the tournaments left
};

class Delete : public Tournaments, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(Delete, RefusedOnlyWithItsOwnReason)
{
    const DeleteCase& c = GetParam();
    threeTournaments();
    runtime::setDebugMode(c.debug);
    TournamentsForm& f = show();
    chooseRow(f, c.row);
    // failWrite makes the DELETE itself fail, so the message carries the error's own text.
    if (c.failingWrite)
        ado::testhook::failWrite(1, c.failingWrite);
    f.cmdDelete->click();
    const QList<forms::UiCall> boxes = ui->calls(forms::UiCall::MsgBox);
    const QString message = QString::fromLatin1(c.message);
    if (message.isEmpty()) {
        EXPECT_TRUE(boxes.isEmpty());
    } else {
        ASSERT_EQ(boxes.size(), 1);
        if (message == QLatin1String("games")) {
            EXPECT_EQ(boxes[0].text, GamesLinked);
        } else {
            EXPECT_NE(boxes[0].text, GamesLinked);
        }
        EXPECT_FALSE(boxes[0].text.isEmpty());
        EXPECT_EQ(boxes[0].style, c.style);
    }
    // For example "SH" after Frühjahr is deleted, or "FSH" when the delete is refused.
    EXPECT_EQ(rows("SELECT group_concat(TournamentID, '') FROM (SELECT TournamentID FROM T_Tournaments ORDER BY "
                   "StartTime)"),
              QStringList{QString::fromLatin1(c.left)});
    // The window stays usable, on a row of the list.
    EXPECT_TRUE(f.cmdAdd->isEnabled());
    EXPECT_TRUE(f.fraBut->isEnabled());
    EXPECT_TRUE(f.fraData->isVisible());
    // The grid's record count matches the rows left, e.g. 2 after a successful delete.
    EXPECT_EQ(f.DataGrid1->recordsetModel()->recordCount(), int(std::strlen(c.left)));
    EXPECT_FALSE(field(f, "TournamentID").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Delete,
                         ::testing::Values(DeleteCase{"WithoutGames", 0, false, 0, "", 0, "SH"},
                                           DeleteCase{"WithGames", 1, false, 0, "games", 64, "FSH"},
                                           DeleteCase{"WithGamesInDebugMode", 1, true, 0, "description", 0, "FSH"},
                                           DeleteCase{"Locked", 0, false, SQLITE_BUSY, "description", 0, "FSH"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tournaments, DeletingTheLastRowLeavesOnlyNewAndClose)
{
    // A single tournament, so deleting it leaves the table empty.
    raw().mustExec("INSERT INTO T_Tournaments (TournamentID, TourName, StartTime) VALUES ('E', 'Einzig', "
                   "'2024-05-01 00:00:00')");
    TournamentsForm& f = show();
    ASSERT_TRUE(f.fraData->isVisible());
    f.cmdDelete->click();
    EXPECT_EQ(rows("SELECT count(*) FROM T_Tournaments"), QStringList{"0"});
    EXPECT_FALSE(f.fraData->isVisible());
    EXPECT_FALSE(f.cmdDelete->isVisible());
    EXPECT_FALSE(f.DataGrid1->isVisible());
    // A new row not yet stored is only dropped.
    f.cmdAdd->click();
    // Deleting an unsaved new row only drops it: the table stays empty and no message appears.
    f.cmdDelete->click();
    EXPECT_FALSE(f.fraData->isVisible());
    EXPECT_TRUE(f.Unload());
    EXPECT_EQ(rows("SELECT count(*) FROM T_Tournaments"), QStringList{"0"});
    EXPECT_TRUE(ui->messages().isEmpty()) << ui->messages().join(u'|').toStdString();
}

TEST_F(Tournaments, AFailedWriteIsSaidAndTheEditStaysOnScreen)
{
    threeTournaments();
    TournamentsForm& f = show();
    retype(f.txtTourName, QStringLiteral("Frühling"));

    // Leaving the row through the grid: refused, said, still on the row.
    ado::testhook::failWrite(1, SQLITE_READONLY);
    chooseRow(f, 2);
    ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].style, 0);
    EXPECT_FALSE(ui->calls(forms::UiCall::MsgBox)[0].text.isEmpty());
    // The refused row change leaves the form on Frühjahr with the edited name still in the box.
    EXPECT_EQ(field(f, "TournamentID"), QStringLiteral("F"));
    EXPECT_EQ(f.txtTourName->text(), QStringLiteral("Frühling"));

    // Closing: refused and said; the window stays with the edit.
    ado::testhook::failWrite(1, SQLITE_BUSY);
    // A failed write makes Unload return false, and the form stays loaded with the edit.
    EXPECT_FALSE(f.Unload());
    EXPECT_TRUE(f.loaded());
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 2);
    EXPECT_EQ(f.txtTourName->text(), QStringLiteral("Frühling"));
    EXPECT_EQ(rows("SELECT TourName FROM T_Tournaments WHERE TournamentID = 'F'"), QStringList{"Frühjahr"});

    // A new tournament starts only once the edit is stored.
    ado::testhook::failWrite(1, SQLITE_BUSY);
    f.cmdAdd->click();
    // No pause was recorded, so "&Neu" stopped before creating a row, because the pending edit
    // could not be stored.
    EXPECT_TRUE(waits.isEmpty());
    EXPECT_EQ(field(f, "TournamentID"), QStringLiteral("F"));

    EXPECT_TRUE(f.Unload());
    // The stamp is Now, because no pause ever moved the clock in this test.
    EXPECT_EQ(rows("SELECT TourName, LastModified FROM T_Tournaments WHERE TournamentID = 'F'"),
              QStringList{QStringLiteral("Frühling|") + Now});
}

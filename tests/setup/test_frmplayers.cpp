// The players form through its controls, with scripted dialogs: the two databases, the
// control states, the tournament list, the limits, sound switch and pre-game ratings.

#include "masterdata/frmdbdata.h"
#include "masterdata/frmtournaments.h"
#include "play/frmgame.h"
#include "play/frmgameend.h"
#include "play/frmgameresult.h"
#include "setup/frmplayers.h"
#include "start/frmstart.h"
#include "support/modal.h"
#include "support/players.h"
#include "support/programfolder.h"
#include "support/programstate.h"
#include "support/sqlitedb.h"
#include "support/timers.h"
#include "support/widgetfind.h"

#include "ado/connection.h"
#include "ado/error.h"
#include "core/match/currentgame.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "core/program/settings.h"
#include "forms/controls.h"
#include "ui/scriptedui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

using setup::frmPlayers;
using testsupport::SqliteDb;
using testsupport::players::Anna;
using testsupport::players::Sean;
using testsupport::players::TourId;

namespace {

const QString SameFile = QStringLiteral("Kann nicht gleiche Datenbanken verwenden!");

SqliteDb rawDb(const QString& path) { return SqliteDb(path, SQLITE_OPEN_READWRITE, false, testsupport::Engine::Plain); }

bool isOpen(ado::Connection& c) { return c.State() == ado::adStateOpen; }

class PlayersForm : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        installMaster();
        testsupport::setStartedProgramState();
        core::program::gWavTimeWarning = path(QStringLiteral("TimeWarning.wav"));
        core::program::gWavTimeEnd = path(QStringLiteral("TimeEnd.wav"));
        testsupport::writeFile(core::program::gWavTimeWarning, "RIFF");
        testsupport::writeFile(core::program::gWavTimeEnd, "RIFF");
    }
    void TearDown() override
    {
        start::frmStart().release();
        masterdata::frmTournaments().release();
        masterdata::frmDBdata().release();
        play::frmGame().release();
        play::frmGameResult().release();
        play::frmGameEnd().release();
        core::program::rsCurrentGame.reset();
        core::program::rsConditions.reset();
        core::program::gEndGame = false;
        frmPlayers().release();
        core::program::CloseDB(1);
        core::program::CloseDB(2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::program::gDb1Name.clear();
        core::program::gDB1Path.clear();
        core::program::gDB2Path.clear();
        core::program::gIniFile.clear();
        core::program::gPlayers[1] = {};
        core::program::gPlayers[2] = {};
    }

    // A player database owned by this person, who is its only person.
    QString database(const QString& fileName, const QString& owner, const QString& first, const QString& last)
    {
        const QString file = playerDatabase(fileName);
        SqliteDb db = rawDb(file);
        db.mustExec(QStringLiteral("UPDATE T_dbInfo SET dbOwnerID = ?"), {owner});
        db.mustExec(QStringLiteral("DELETE FROM T_Persons"));
        db.mustExec(QStringLiteral("INSERT INTO T_Persons (PersonalID, LastModified, FirstName, LastName) "
                                   "VALUES (?, '2024-01-01 10:00:00', ?, ?)"),
                    {owner, first, last});
        return file;
    }
    QString annas() { return database(QStringLiteral("Müller_Anna.quma"), Anna, "Anna", "Müller"); }
    QString seans() { return database(QStringLiteral("OBrien_Sean.quma"), Sean, "Sean", "O'Brien"); }
    // The tournament TourId, "Stadtmeister", in the database at path.
    static void addCityChampionship(const QString& path)
    {
        rawDb(path).mustExec(
            QStringLiteral("INSERT INTO T_Tournaments (TournamentID, LastModified, TourName, StartTime, "
                           "ClassID, TableID, KindOfGameID) VALUES "
                           "(?, '2024-02-01 09:00:00', 'Stadtmeister', '2024-03-07 00:00:00', 3, 2, 1)"),
            {TourId});
    }

    // Loads the form with this database as the last one used.
    setup::PlayersForm& load(const QString& last = QString())
    {
        core::program::gDb1Name = last;
        frmPlayers().ensureLoaded();
        return frmPlayers();
    }

    void choose(int slot, const QString& file)
    {
        ui->queueOpenFile(file);
        frmPlayers().cmdPlayer_Click(slot);
    }

    // Both slots chosen, the first kinds of game, table and play.
    setup::PlayersForm& loadBoth(const QString& db1, const QString& db2)
    {
        setup::PlayersForm& f = load(db1);
        choose(2, db2);
        chooseKinds(0, 0, 0);
        return f;
    }

    void chooseKinds(int game, int table, int play)
    {
        frmPlayers().lstKindOfGame->setCurrentRow(game);
        frmPlayers().lstKindOfTable->setCurrentRow(table);
        frmPlayers().lstKindOfgamePlay->setCurrentRow(play);
    }

    static bool enabled(QWidget* w) { return w->isEnabled(); }
};

} // namespace

TEST_F(PlayersForm, WithoutALastDatabaseNothingCanStartAndACancelledChoiceRefusesNothing)
{
    setup::PlayersForm& f = load(path(QStringLiteral("fehlt.quma")));
    EXPECT_EQ(f.Caption(), QStringLiteral("Spieldaten:"));
    EXPECT_FALSE(isOpen(core::program::gConn1()));
    EXPECT_EQ(f.lblPlayer1->text(), QStringLiteral("nicht ausgewählt"));
    EXPECT_FALSE(f.cmdStatistic->isEnabled());
    EXPECT_FALSE(f.cmdStart->isEnabled());
    EXPECT_FALSE(f.cmdExchangePlayers->isEnabled());
    EXPECT_FALSE(f.mnuRestoreGame->isEnabled());
    EXPECT_FALSE(f.fraTournament->isVisibleTo(&f));
    // The lists come from the master, with nothing chosen.
    EXPECT_GT(f.lstKindOfGame->count(), 1);
    EXPECT_EQ(f.lstKindOfGame->currentRow(), -1);
    EXPECT_GT(f.lstKindOfgamePlay->count(), 1);

    // Two empty slots are not one database.
    for (int slot : {1, 2}) {
        ui->queueOpenFile(QString());
        f.cmdPlayer_Click(slot);
    }
    EXPECT_FALSE(ui->messages().contains(SameFile));
    EXPECT_TRUE(ui->messages().isEmpty());
    EXPECT_FALSE(isOpen(core::program::gConn1()));
}

TEST_F(PlayersForm, TheLastDatabaseOpensInSlot1AndASecondOneIsSynchronised)
{
    const QString anna = annas();
    const QString sean = seans();
    setup::PlayersForm& f = load(anna);
    ASSERT_TRUE(isOpen(core::program::gConn1()));
    EXPECT_EQ(f.lblPlayer1->text(), QStringLiteral("Anna Müller"));
    EXPECT_EQ(core::program::gDB1Path, anna);
    EXPECT_EQ(f.cmdPlayer(1)->toolTip(), anna);
    EXPECT_TRUE(f.cmdStatistic->isEnabled());
    EXPECT_FALSE(f.cmdStart->isEnabled());

    choose(2, sean);

    ASSERT_TRUE(isOpen(core::program::gConn2()));
    EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("Sean O'Brien"));
    EXPECT_EQ(core::program::gDB2Path, sean);
    EXPECT_TRUE(ui->messages().isEmpty()) << ui->messages().join(u'|').toStdString();
    // Each owner is a person of the other database now, the apostrophe notwithstanding.
    EXPECT_EQ(rawDb(anna).value(QStringLiteral("SELECT LastName FROM T_Persons WHERE PersonalID = ?"), {Sean}),
              QStringLiteral("O'Brien"));
    EXPECT_EQ(rawDb(sean).value(QStringLiteral("SELECT FirstName FROM T_Persons WHERE PersonalID = ?"), {Anna}),
              QStringLiteral("Anna"));
    EXPECT_TRUE(f.cmdExchangePlayers->isEnabled());
    EXPECT_FALSE(f.cmdStart->isEnabled()) << "no kinds chosen yet";

    chooseKinds(0, 1, 0);
    EXPECT_TRUE(f.cmdStart->isEnabled());
    EXPECT_EQ(f.kindOfTableId(), 2);

    // A cancelled choice changes no slot and is no same-file case.
    ui->queueOpenFile(QString());
    f.cmdPlayer_Click(2);
    EXPECT_TRUE(isOpen(core::program::gConn2()));
    EXPECT_EQ(core::program::gDB2Path, sean);
    EXPECT_TRUE(ui->messages().isEmpty());
}

TEST_F(PlayersForm, TheSameDatabaseInBothSlotsIsRefusedAndSlot2Closed)
{
    const QString anna = annas();
    const QString sean = seans();
    const QString folder = QFileInfo(sean).absolutePath();
    const QString link = folder + QStringLiteral("/Verweis.quma");
    ASSERT_TRUE(QFile::link(anna, link));
    const QString hardLink = folder + QStringLiteral("/Zweitname.quma");
    ASSERT_EQ(::link(QFile::encodeName(anna).constData(), QFile::encodeName(hardLink).constData()), 0);
    // A copy of Anna's database: another file with the same owner.
    const QString copy = folder + QStringLiteral("/Müller_Anna_Kopie.quma");
    ASSERT_TRUE(QFile::copy(anna, copy));
    struct Case {
        const char* what;
        int slot;
        QString file;
        QString expectedSlot1;
    };
    const Case cases[] = {
        {"slot 2 gets slot 1's file", 2, anna, anna},
        {"slot 2 gets slot 1's file by another name", 2, link, anna},
        {"slot 2 gets slot 1's file by a second name", 2, hardLink, anna},
        {"slot 2 gets a copy of slot 1's database", 2, copy, anna},
        {"slot 1 gets slot 2's file", 1, sean, sean},
    };
    for (const Case& c : cases) {
        setup::PlayersForm& f = load(anna);
        choose(2, sean);
        ASSERT_TRUE(isOpen(core::program::gConn2())) << c.what;
        ui->clearCalls();

        choose(c.slot, c.file);

        const QList<forms::UiCall> boxes = ui->calls(forms::UiCall::MsgBox);
        ASSERT_EQ(boxes.size(), 1) << c.what;
        EXPECT_EQ(boxes[0].text, SameFile);
        EXPECT_EQ(boxes[0].style, forms::vbInformation);
        EXPECT_EQ(boxes[0].title, forms::appTitle());
        EXPECT_FALSE(isOpen(core::program::gConn2())) << c.what;
        EXPECT_TRUE(core::program::gDB2Path.isEmpty()) << c.what;
        EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("Spieler 2")) << c.what;
        EXPECT_EQ(f.cmdPlayer(2)->toolTip(), QString()) << c.what;
        EXPECT_TRUE(isOpen(core::program::gConn1())) << c.what;
        EXPECT_EQ(core::program::gDB1Path, c.expectedSlot1) << c.what;
        EXPECT_FALSE(f.cmdStart->isEnabled()) << c.what;
        f.Unload();
    }
}

TEST_F(PlayersForm, ARefusedDatabaseLeavesTheLabelAndAnEmptyPath)
{
    const QString anna = annas();
    setup::PlayersForm& f = load(anna);
    choose(2, playerDatabase(QStringLiteral("Alt.quma"), {0, 9, 9}));
    EXPECT_FALSE(isOpen(core::program::gConn2()));
    EXPECT_TRUE(core::program::gDB2Path.isEmpty());
    EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("nicht ausgewählt"));
    EXPECT_FALSE(ui->messages().contains(SameFile));
}

// The hidden tournament frame leaves no empty room: the rows below it move up into its place
// and the form is shorter by it; shown, it has its room again, with the rows below it.
TEST_F(PlayersForm, TheRowsBelowTheTournamentFrameTakeItsRoomWhileItIsHidden)
{
    setup::PlayersForm& f = load(annas());
    choose(2, seans());
    f.mnuVirtualGame->trigger();
    const QList<QWidget*> below = {f.mskTimeLimit, f.chkSound, f.ListView1, f.lblInfo, f.cmdStart, f.fraVirtualGame};
    const auto places = [&] {
        QList<QRect> result;
        for (const QWidget* w : below)
            result << w->geometry();
        return result;
    };
    chooseKinds(0, 0, 0);
    ASSERT_FALSE(f.fraTournament->isVisibleTo(&f));
    const QList<QRect> closed = places();
    const int closedHeight = f.height();
    EXPECT_LT(f.mskTimeLimit->y(), f.fraTournament->geometry().bottom()) << "the limits stand in the frame's room";
    EXPECT_GT(f.mskTimeLimit->y(), f.lstKindOfGame->geometry().bottom());

    chooseKinds(0, 0, 1);
    ASSERT_TRUE(f.fraTournament->isVisibleTo(&f));
    const int room = f.mskTimeLimit->y() - closed.front().y();
    EXPECT_GT(room, f.fraTournament->height());
    EXPECT_EQ(f.height(), closedHeight + room);
    for (int i = 0; i < below.size(); ++i) {
        EXPECT_GT(below[i]->y(), f.fraTournament->geometry().bottom()) << below[i]->objectName().toStdString();
        EXPECT_EQ(below[i]->geometry(), closed[i].translated(0, room)) << below[i]->objectName().toStdString();
    }

    chooseKinds(0, 0, 0);
    EXPECT_EQ(places(), closed);
    EXPECT_EQ(f.height(), closedHeight);
}

TEST_F(PlayersForm, ExchangingSwapsTheSlotsAndKeepsTheChosenTournament)
{
    const QString anna = annas();
    const QString sean = seans();
    addCityChampionship(anna);
    setup::PlayersForm& f = load(anna);
    choose(2, sean);
    chooseKinds(0, 0, 1); // tournament play on the small table: none offered
    EXPECT_TRUE(f.fraTournament->isVisibleTo(&f));
    EXPECT_FALSE(f.cmdStart->isEnabled());
    f.lstKindOfTable->setCurrentRow(1); // the match table: one tournament
    EXPECT_TRUE(f.cmdStart->isEnabled());
    EXPECT_EQ(f.tournamentId(), TourId);
    EXPECT_EQ(f.AdodcTournament->Caption(), QStringLiteral("Stadtmeister (Landesmeisterschaft)"));

    f.cmdExchangePlayers_Click();

    EXPECT_EQ(core::program::gDB1Path, sean);
    EXPECT_EQ(core::program::gDB2Path, anna);
    EXPECT_EQ(core::program::gDb1Name, sean);
    EXPECT_EQ(core::program::getSetting(core::program::user::Db1Name), sean);
    EXPECT_EQ(f.lblPlayer1->text(), QStringLiteral("Sean O'Brien"));
    EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("Anna Müller"));
    EXPECT_EQ(core::program::gPlayers[1].OwnerID, Sean);
    // The tournament went into the other database first and is chosen again there.
    EXPECT_EQ(f.tournamentId(), TourId);
    EXPECT_EQ(rawDb(sean).value(QStringLiteral("SELECT TourName FROM T_Tournaments WHERE TournamentID = ?"), {TourId}),
              QStringLiteral("Stadtmeister"));
    EXPECT_TRUE(f.cmdStart->isEnabled());
    EXPECT_TRUE(ui->messages().isEmpty()) << ui->messages().join(u'|').toStdString();
}

// A name of three lines pushes the lists and everything below them down, and they move back
// up when a shorter name takes its place.
TEST_F(PlayersForm, ALongNameTakesTheLinesItNeedsAndGivesThemBack)
{
    setup::PlayersForm& f = load(annas());
    const int listTop = f.lstKindOfGame->y();
    const int formHeight = f.height();
    const QString longName =
        database(QStringLiteral("Wöhrmann_Jörg-Günther.quma"), QStringLiteral("Überbrück-WöhrmannJörg-Günther29021964"),
                 "Jörg-Günther", "Überbrück-Wöhrmann");

    choose(2, longName);

    QLabel* name = f.lblPlayer2;
    ASSERT_EQ(name->text(), QStringLiteral("Jörg-Günther Überbrück-Wöhrmann"));
    ASSERT_GT(name->heightForWidth(name->width()), 2 * name->fontMetrics().height()) << "a name of three lines";
    EXPECT_GE(name->height(), name->heightForWidth(name->width()));
    const int growth = f.lstKindOfGame->y() - listTop;
    EXPECT_GT(growth, 0);
    EXPECT_EQ(f.height(), formHeight + growth);
    for (QWidget* below : {static_cast<QWidget*>(f.lstKindOfgamePlay), static_cast<QWidget*>(f.cmdStart)})
        EXPECT_GT(below->y(), name->geometry().bottom());

    choose(2, seans());

    EXPECT_EQ(name->text(), QStringLiteral("Sean O'Brien"));
    EXPECT_EQ(f.lstKindOfGame->y(), listTop);
    EXPECT_EQ(f.height(), formHeight);
}

// Every opening lays the form out alike: a long name, whether it comes with the last database
// at the load or with a database chosen afterwards, moves the rows below it down from their
// places in the design, however often the form was opened before.
TEST_F(PlayersForm, EveryOpeningLaysOutALongNameAlike)
{
    const QString longName = database(QStringLiteral("Müller-Lüdenscheidt_Hans-Joachim.quma"),
                                      QStringLiteral("Müller-Lüdenscheidt von ÜberallHans-Joachim Maximilian05031970"),
                                      "Hans-Joachim Maximilian", "Müller-Lüdenscheidt von Überall");
    const QString anna = annas();
    struct Opening {
        const char* what;
        QString last;   // the last database used, connected at the load
        QString second; // chosen as player 2 afterwards, when not empty
        const QLabel* (*name)(setup::PlayersForm&);
    };
    const Opening openings[] = {
        {"the long name as player 1, from the load", longName, QString(),
         [](setup::PlayersForm& f) -> const QLabel* { return f.lblPlayer1; }},
        {"the long name as player 2, chosen", anna, longName,
         [](setup::PlayersForm& f) -> const QLabel* { return f.lblPlayer2; }},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.what);
        struct Layout {
            QRect name, lists, start;
            QList<QRect> captions;
            int height = 0;
            bool operator==(const Layout&) const = default;
        };
        std::vector<Layout> seen;
        for (int opening = 1; opening <= 3; ++opening) {
            SCOPED_TRACE(QStringLiteral("opening %1").arg(opening).toStdString());
            setup::PlayersForm& f = load(o.last);
            if (!o.second.isEmpty())
                choose(2, o.second);
            f.Show();
            QCoreApplication::sendPostedEvents();
            const QLabel* name = o.name(f);
            ASSERT_EQ(name->text(), QStringLiteral("Hans-Joachim Maximilian Müller-Lüdenscheidt von Überall"));
            ASSERT_GT(name->heightForWidth(name->width()), 2 * name->fontMetrics().height()) << "a name of three lines";
            Layout layout{name->geometry(), f.lstKindOfTable->geometry(), f.cmdStart->geometry(), {}, f.height()};
            // The lists' captions, "Tisch" and "Spiel ist:" above all, lie below the name.
            for (const QLabel* caption : f.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                if (caption->text() != QStringLiteral("Spielart") && caption->text() != QStringLiteral("Tisch")
                    && caption->text() != QStringLiteral("Spiel ist:"))
                    continue;
                layout.captions << caption->geometry();
                EXPECT_FALSE(caption->geometry().intersects(name->geometry())) << caption->text().toStdString();
                EXPECT_GT(caption->y(), name->geometry().bottom()) << caption->text().toStdString();
            }
            EXPECT_EQ(layout.captions.size(), 3);
            EXPECT_GT(f.lstKindOfTable->y(), name->geometry().bottom());
            if (!seen.empty())
                EXPECT_TRUE(layout == seen.front()) << "laid out otherwise than at the first opening";
            seen.push_back(layout);
            ASSERT_TRUE(f.Unload());
        }
    }
}

TEST_F(PlayersForm, NoSoundDeviceKeepsTheSoundSwitchOffAfterEveryBusyPhase)
{
    const QString anna = annas();
    setup::PlayersForm& f = load(anna);
    EXPECT_EQ(f.chkSound->checkState(), Qt::Unchecked);
    EXPECT_FALSE(f.chkSound->isEnabled());
    EXPECT_FALSE(f.mskTimeWarning->isEnabled());

    choose(2, seans()); // connecting makes the form busy and idle again

    EXPECT_FALSE(f.chkSound->isEnabled());
    EXPECT_FALSE(f.mskTimeWarning->isEnabled());
    EXPECT_FALSE(f.lblTimeWarning->isVisibleTo(&f));
}

TEST_F(PlayersForm, WithASoundDeviceTheWarningTimeNeedsTheSwitchAndTheEndSound)
{
    ui->setSilentSoundCheckResult(-1);
    setup::PlayersForm& f = load();
    EXPECT_EQ(f.chkSound->checkState(), Qt::Checked);
    EXPECT_TRUE(f.chkSound->isEnabled());
    EXPECT_TRUE(f.mskTimeWarning->isEnabled());
    EXPECT_TRUE(f.lblTimeWarning->isVisibleTo(&f));

    f.mskTimeWarning->setText(QStringLiteral("15"));
    f.chkSound->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(f.mskTimeWarning->isEnabled());
    EXPECT_FALSE(f.lblTimeWarning->isVisibleTo(&f));
    EXPECT_EQ(f.mskTimeWarning->text(), QStringLiteral("15")) << "kept while disabled";

    QFile::remove(core::program::gWavTimeEnd);
    f.chkSound->setCheckState(Qt::Checked);
    EXPECT_FALSE(f.mskTimeWarning->isEnabled());
    EXPECT_TRUE(f.chkSound->isEnabled());
}

TEST_F(PlayersForm, TheLimitBoxesHoldWholeNumbersWhateverIsTyped)
{
    setup::PlayersForm& f = load();
    for (QLineEdit* box : {f.mskTimeLimit.get(), f.mskTimeWarning.get(), f.mskReceptions.get()})
        EXPECT_EQ(box->text(), QStringLiteral("0"));
    // Typing a sign or a point is undone at once.
    f.mskTimeLimit->clear();
    QTest::keyClicks(f.mskTimeLimit, QStringLiteral("-4.5"));
    EXPECT_EQ(f.mskTimeLimit->text(), QStringLiteral("45"));
    f.mskTimeLimit->setText(QStringLiteral("-3.7"));
    EXPECT_EQ(f.mskTimeLimit->text(), QStringLiteral("4"));
    f.mskReceptions->setText(QStringLiteral("99999999"));
    EXPECT_EQ(f.mskReceptions->text(), QStringLiteral("9999"));
    EXPECT_EQ(f.virtualInnings(), 9999);
    f.mskTimeWarning->setText(QStringLiteral("12abc"));
    EXPECT_EQ(f.mskTimeWarning->text(), QStringLiteral("12"));
}

TEST_F(PlayersForm, UnloadingClosesBothSlotsAndTheListChoicesComeBack)
{
    setup::PlayersForm& f = load(annas());
    choose(2, seans());
    chooseKinds(2, 1, 3);
    f.Unload();
    EXPECT_FALSE(isOpen(core::program::gConn1()));
    EXPECT_FALSE(isOpen(core::program::gConn2()));
    EXPECT_EQ(core::program::getSetting(core::program::user::lstKindOfGame), QStringLiteral("2"));
    EXPECT_EQ(core::program::getSetting(core::program::user::lstKindOfgamePlay), QStringLiteral("3"));

    EXPECT_EQ(f.lstKindOfGame->currentRow(), 2);
    EXPECT_EQ(f.lstKindOfTable->currentRow(), 1);
    EXPECT_EQ(f.lstKindOfgamePlay->currentRow(), 3);
    f.Unload();

    // A position the list does not have leaves it without a selection.
    core::program::saveSetting(core::program::user::lstKindOfTable, QStringLiteral("7"));
    EXPECT_EQ(f.lstKindOfTable->currentRow(), -1);
}

TEST_F(PlayersForm, TheRestoreMenuNeedsABackupAndWhatStartNeeds)
{
    setup::PlayersForm& f = load(annas());
    testsupport::writeFile(core::program::gCurrentGameFile, "backup");
    chooseKinds(0, 0, 0);
    EXPECT_FALSE(f.mnuRestoreGame->isEnabled()) << "slot 2 closed";
    choose(2, seans());
    EXPECT_TRUE(f.mnuRestoreGame->isEnabled());
    QFile::remove(core::program::gCurrentGameFile);
    f.SetControlStates();
    EXPECT_FALSE(f.mnuRestoreGame->isEnabled());
}

TEST_F(PlayersForm, TheVirtualModeShowsItsFrameAndTheEndNeverPrecedesTheStart)
{
    setup::PlayersForm& f = load();
    const int plainHeight = f.height();
    f.mnuVirtualGame->trigger();
    EXPECT_TRUE(f.mnuVirtualGame->isChecked());
    EXPECT_TRUE(f.fraVirtualGame->isVisibleTo(&f));
    EXPECT_GT(f.height(), plainHeight);
    EXPECT_TRUE(f.virtualMatch());

    // An end before the start moves to the start; an equal one stays.
    f.dtpStartTime->setTime(QTime(10, 0, 0));
    f.dtpEndTime->setTime(QTime(9, 0, 0));
    EXPECT_EQ(f.dtpEndTime->time(), QTime(10, 0, 0));
    EXPECT_EQ(f.virtualEnd(), f.virtualStart());
    f.dtpEndTime->setTime(QTime(10, 59, 0));
    EXPECT_EQ(f.GameEndTime.time(), QTime(10, 59, 0));

    f.mnuVirtualGame->trigger();
    EXPECT_FALSE(f.fraVirtualGame->isVisibleTo(&f));
    EXPECT_EQ(f.height(), plainHeight);
}

TEST_F(PlayersForm, RatingsAreWholeNumbersFromOneToFiveEditedRowAfterRow)
{
    setup::PlayersForm& f = load();
    setup::RatingList* list = f.ListView1;
    EXPECT_EQ(list->attributes(), (QStringList{"Gegenspieler", "Material", "Umgebung", "KörpEmpfinden"}));
    EXPECT_EQ(list->values(), (QStringList{"0", "0", "0", "0"}));
    EXPECT_EQ(f.ListView2->attributes(), list->attributes());
    EXPECT_EQ(list->columnPosition(0), 1) << "the value stands right of the name";

    // Clicking a row shows its description.
    f.ListView1_ItemClick(list->topLevelItem(1));
    EXPECT_EQ(f.lblInfo->text(), rawDb(core::program::resourcePath(QStringLiteral("quma.mdb")))
                                     .value(QStringLiteral("SELECT Material FROM T_Descriptions")));

    struct Case {
        QString entry;
        QString stored; // "" when refused
    };
    const Case cases[] = {{"6", ""}, {"0", ""}, {"", ""}, {"x", ""}, {"2abc", "2"}, {"3.0", "3"}};
    for (const Case& c : cases) {
        list->setCurrentItem(list->topLevelItem(1));
        list->topLevelItem(1)->setText(0, QStringLiteral("0"));
        ui->clearCalls();
        ASSERT_TRUE(list->startLabelEdit());
        QLineEdit* editor = testsupport::shownLineEdit(list);
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, c.entry);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        testsupport::fireTimer(f.Timer1);
        const bool refused = c.stored.isEmpty();
        EXPECT_EQ(ui->messages(), refused ? QStringList{"Ungültiger Wert!"} : QStringList{}) << c.entry.toStdString();
        if (refused) {
            EXPECT_EQ(ui->calls(forms::UiCall::MsgBox).first().style, forms::vbExclamation);
        }
        EXPECT_EQ(list->topLevelItem(1)->text(0), refused ? QStringLiteral("0") : c.stored) << c.entry.toStdString();
        // The edit opens again on the same row after a refusal, on the next one after a rating.
        EXPECT_TRUE(list->isLabelEditing()) << c.entry.toStdString();
        EXPECT_EQ(list->currentItem(), list->topLevelItem(refused ? 1 : 2)) << c.entry.toStdString();
        QTest::keyClick(list->findChildren<QLineEdit*>().last(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(f.preGameRatings(1), (QList<int>{0, 3, 0, 0}));
    EXPECT_EQ(f.preGameRatings(2), (QList<int>{0, 0, 0, 0}));
}

// ---- matches run from the form ---------------------------------------------------------

namespace {

// Runs action on the form F once it is the active modal window (polling; a form that
// never shows fails the test after about 30 s).
template <class F> void whenShown(std::function<void(F&)> action, int attemptsLeft = 3000)
{
    QTimer::singleShot(10, [action, attemptsLeft] {
        if (auto* form = qobject_cast<F*>(QApplication::activeModalWidget()))
            action(*form);
        else if (attemptsLeft > 0)
            whenShown<F>(action, attemptsLeft - 1);
        else
            ADD_FAILURE() << "the window did not show";
    });
}

void press(QWidget* w, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(w, button, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseRelease(w, button, Qt::NoModifier, QPoint(2, 2));
}

// Player 1 scores n points at the scoreboard; a right press ends his inning.
void points(play::GameForm& board, int n, bool endInning)
{
    for (int i = 0; i < n; ++i)
        press(board.lblScore1);
    if (endInning)
        press(board.lblScore1, Qt::RightButton);
}

// Esc on the scoreboard; the inning list ends the match, which is to be stored. With player
// 2 at the table that is all the scoreboard asks.
void endMatch(forms::ScriptedUi& ui, play::GameForm& board)
{
    ui.queueMsgBox(forms::vbOK);  // "Spiel beenden?"
    ui.queueMsgBox(forms::vbYes); // "Spiel speichern?"
    whenShown<play::GameResultForm>([](play::GameResultForm& list) { list.cmdEnd_Click(); });
    QTest::keyClick(&board, Qt::Key_Escape);
}

// A value of every inning row, in the order of the innings, joined by ",".
QString inningValues(SqliteDb& db, const QString& expression)
{
    return db
        .value(QStringLiteral("SELECT group_concat(v, ',') FROM (SELECT ") + expression
               + QStringLiteral(" AS v FROM T_GamePlay ORDER BY Reception, rowid)"))
        .toString();
}

struct GameRow {
    QVariant kindOfGamePlay, kindOfGame, table, beginner, start, end, statistic;
};

} // namespace

// The whole road: two databases (player 2 is O'Brien), kinds and a tournament chosen,
// pre-game ratings entered, "S&tart" runs the real scoreboard, the match is ended and
// rated, and both databases hold the rows of the match.
TEST_F(PlayersForm, StartRunsAMatchThatEndsRatedAndStoredInBothDatabases)
{
    const QString anna = annas();
    const QString sean = seans();
    addCityChampionship(anna);
    core::program::saveSetting(core::program::user::ShowConditions, QStringLiteral("1"));
    setup::PlayersForm& f = load(anna);
    choose(2, sean);
    chooseKinds(0, 1, 1); // tournament play on the match table
    ASSERT_TRUE(f.cmdStart->isEnabled());
    ASSERT_EQ(f.tournamentId(), TourId);

    // Player 1 rates the opponent through the edit, the rest is set.
    setup::RatingList* list = f.ListView1;
    list->setCurrentItem(list->topLevelItem(0));
    ASSERT_TRUE(list->startLabelEdit());
    QLineEdit* editor = testsupport::shownLineEdit(list);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("4"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QTest::keyClick(list->findChildren<QLineEdit*>().last(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    f.ListView2->topLevelItem(3)->setText(0, QStringLiteral("2"));
    ASSERT_EQ(f.preGameRatings(1), (QList<int>{4, 0, 0, 0}));

    ui->clearCalls();
    QDateTime boardStart;
    whenShown<play::GameForm>([&](play::GameForm& board) {
        boardStart = frmPlayers().GameStartTime;
        points(board, 3, true); // inning 1: player 1 scores 3
        points(board, 2, true); // player 2 scores 2
        points(board, 1, true); // inning 2: player 1 scores 1; player 2 at the table
        ui->advance(25 * 60);
        endMatch(*ui, board);
    });
    whenShown<play::GameEndForm>([](play::GameEndForm& rating) {
        rating.ListView1->topLevelItem(0)->setText(0, QStringLiteral("5"));
        rating.ListView2->topLevelItem(2)->setText(0, QStringLiteral("1"));
        rating.Text1->setText(QStringLiteral("Gute Serie"));
        rating.Text2->setText(QStringLiteral("O'Brien: Tisch zu schnell"));
        rating.cmdOK->click();
    });
    f.cmdStart->click();

    EXPECT_EQ(boardStart.toString(u"yyyy-MM-dd HH:mm:ss"), QStringLiteral("2024-03-15 14:30:00"));
    EXPECT_EQ(ui->messages(), (QStringList{"Spiel beenden?", "Spiel speichern?"}));
    for (const QString& file : {anna, sean}) {
        SCOPED_TRACE(file.toStdString());
        SqliteDb db = rawDb(file);
        EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM T_Games")).toInt(), 1);
        EXPECT_EQ(db.value(QStringLiteral("SELECT KindOfGamePlayID || '|' || KindOfGameID || '|' || TableID || '|' || "
                                          "BeginnerID || '|' || StartTime || '|' || EndTime || '|' || Statistic "
                                          "FROM T_Games"))
                      .toString(),
                  QStringLiteral("2|1|2|") + Anna + QStringLiteral("|2024-03-15 14:30:00|2024-03-15 14:55:00|1"));
        EXPECT_EQ(db.value(QStringLiteral("SELECT group_concat(r, ';') FROM (SELECT PlayerID || ':' || Gegenspieler || "
                                          "KörpEmpfinden || Ausstrahlung || Ärger || Stoßqualität || ':' || "
                                          "ifnull(Note, '-') AS r FROM T_Players_Game ORDER BY PlayerID)"))
                      .toString(),
                  Anna + QStringLiteral(":40500:Gute Serie;") + Sean
                      + QStringLiteral(":02010:O'Brien: Tisch zu schnell"));
        EXPECT_EQ(db.value(QStringLiteral("SELECT group_concat(r, ';') FROM (SELECT Reception || PlayerID || '=' || "
                                          "Points AS r FROM T_GamePlay ORDER BY Reception, rowid)"))
                      .toString(),
                  QStringLiteral("1") + Anna + QStringLiteral("=3;1") + Sean + QStringLiteral("=2;2") + Anna
                      + QStringLiteral("=1;2") + Sean + QStringLiteral("=0"));
        EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM T_GamePlay WHERE GameID = (SELECT GameID FROM "
                                          "T_Games) AND DateTime IS NOT NULL"))
                      .toInt(),
                  4)
            << "every ended turn has its time";
        EXPECT_EQ(db.value(QStringLiteral("SELECT TournamentID FROM T_Tournaments_Games")).toString(), TourId);
    }
    EXPECT_FALSE(QFile::exists(core::program::gCurrentGameFile));
    EXPECT_FALSE(f.mnuRestoreGame->isEnabled());
    EXPECT_TRUE(f.cmdStart->isEnabled()) << "idle again, ready for the next match";
    EXPECT_TRUE(f.loaded());
    EXPECT_FALSE(core::program::rsCurrentGame);
    EXPECT_FALSE(core::program::rsConditions);
}

// "&wiederherstellen" runs the backup's match on; "&nachspielen" builds one from the
// entered times. Both end stored in both databases, without post-game ratings.
TEST_F(PlayersForm, RestoredAndVirtualMatchesRunFromTheForm)
{
    const QString anna = annas();
    const QString sean = seans();
    setup::PlayersForm& f = load(anna);
    choose(2, sean);
    chooseKinds(1, 0, 0); // friendly play

    // An interrupted match: one inning closed, player 1 at the table in the second.
    const QDateTime first(QDate(2024, 3, 15), QTime(13, 0));
    core::match::NewCurrentGame();
    const auto row = [](int n, double p1, double p2, const QDateTime& t1, const QVariant& t2) {
        core::program::rsCurrentGame->AddNew();
        core::program::rsCurrentGame->Fields(QStringLiteral("Receptions")).SetValue(n);
        core::program::rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(p1);
        core::program::rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(p2);
        core::program::rsCurrentGame->Fields(QStringLiteral("DateTime1")).SetValue(t1);
        core::program::rsCurrentGame->Fields(QStringLiteral("DateTime2")).SetValue(t2);
        core::program::rsCurrentGame->Update();
    };
    row(1, 2, 1, first, first.addSecs(120));
    row(2, 4, 0, first.addSecs(300), QVariant());
    core::match::SaveGameBackup();
    core::program::rsCurrentGame.reset();
    f.SetControlStates();
    ASSERT_TRUE(f.mnuRestoreGame->isEnabled());

    QDateTime boardStart;
    int restoredRows = 0;
    whenShown<play::GameForm>([&](play::GameForm& board) {
        boardStart = frmPlayers().GameStartTime;
        restoredRows = core::program::rsCurrentGame->RecordCount();
        points(board, 1, true); // the running inning: one more point, then player 2
        endMatch(*ui, board);
    });
    f.mnuRestoreGame->trigger();

    EXPECT_EQ(boardStart.toString(u"yyyy-MM-dd HH:mm:ss"), QStringLiteral("2024-03-15 13:00:00"));
    EXPECT_EQ(restoredRows, 2);
    EXPECT_FALSE(f.RestoreRequested);
    for (const QString& file : {anna, sean}) {
        SqliteDb db = rawDb(file);
        EXPECT_EQ(db.value(QStringLiteral("SELECT StartTime || '|' || KindOfGameID FROM T_Games")).toString(),
                  QStringLiteral("2024-03-15 13:00:00|2"));
        EXPECT_EQ(inningValues(db, QStringLiteral("Points")), QStringLiteral("2,1,5,0"));
        EXPECT_EQ(
            db.value(QStringLiteral("SELECT count(*) FROM T_Players_Game WHERE Ausstrahlung = 0 AND Note IS NULL"))
                .toInt(),
            2);
    }
    EXPECT_FALSE(QFile::exists(core::program::gCurrentGameFile));
    EXPECT_FALSE(f.mnuRestoreGame->isEnabled());

    // A match of 10 March, 10:00 to 10:59, with three innings pre-filled.
    f.mnuVirtualGame->trigger();
    ASSERT_TRUE(f.virtualMatch());
    f.dtpStartDate->setDate(QDate(2024, 3, 10));
    f.dtpStartTime->setTime(QTime(10, 0));
    f.dtpEndDate->setDate(QDate(2024, 3, 10));
    f.dtpEndTime->setTime(QTime(10, 59));
    f.mskReceptions->setText(QStringLiteral("3"));
    int prefilled = 0;
    whenShown<play::GameForm>([&](play::GameForm& board) {
        prefilled = core::program::rsCurrentGame->RecordCount();
        points(board, 2, true);
        endMatch(*ui, board);
    });
    f.cmdStart->click();

    EXPECT_GE(prefilled, 3);
    for (const QString& file : {anna, sean}) {
        SqliteDb db = rawDb(file);
        EXPECT_EQ(db.value(QStringLiteral("SELECT count(*) FROM T_Games")).toInt(), 2);
        EXPECT_EQ(db.value(QStringLiteral("SELECT StartTime || '|' || EndTime FROM T_Games ORDER BY GameID DESC "
                                          "LIMIT 1"))
                      .toString(),
                  QStringLiteral("2024-03-10 10:00:00|2024-03-10 11:00:00"));
        EXPECT_EQ(db.value(QStringLiteral("SELECT min(DateTime) || '|' || max(DateTime) FROM T_GamePlay WHERE GameID = "
                                          "(SELECT max(GameID) FROM T_Games)"))
                      .toString()
                      .left(20),
                  QStringLiteral("2024-03-10 10:00:00|"));
        EXPECT_LE(db.value(QStringLiteral("SELECT max(DateTime) FROM T_GamePlay WHERE GameID = (SELECT max(GameID) "
                                          "FROM T_Games)"))
                      .toString(),
                  QStringLiteral("2024-03-10 11:00:00"));
        EXPECT_GE(db.value(QStringLiteral("SELECT count(*) FROM T_GamePlay WHERE GameID = (SELECT max(GameID) FROM "
                                          "T_Games)"))
                      .toInt(),
                  6);
    }
}

// A store that fails in database 2 reports it, unloads the form (closing both slots) and
// keeps the backup; database 1 keeps the match.
TEST_F(PlayersForm, AFailedStoreUnloadsTheFormAndKeepsTheBackup)
{
    const QString anna = annas();
    const QString sean = seans();
    setup::PlayersForm& f = loadBoth(anna, sean);
    ui->clearCalls();
    ado::testhook::failWrite(1, SQLITE_FULL, sean);
    whenShown<play::GameForm>([&](play::GameForm& board) {
        points(board, 2, true);
        endMatch(*ui, board);
    });
    f.cmdStart->click();
    ado::testhook::reset();

    ASSERT_EQ(ui->messages().size(), 3);
    // The title, database 2's path, is not shown by every desktop: a line says what happened.
    EXPECT_TRUE(ui->messages().last().endsWith(
        QStringLiteral("\r\n\r\nSpiel wurde NICHT gespeichert!\r\nDas Spiel ist in Datenbank 1 gespeichert; "
                       "\"Spiel > wiederherstellen\" ergänzt Datenbank 2.")))
        << ui->messages().last().toStdString();
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox).last().title, sean);
    EXPECT_FALSE(f.loaded());
    EXPECT_FALSE(isOpen(core::program::gConn1()));
    EXPECT_FALSE(isOpen(core::program::gConn2()));
    EXPECT_TRUE(QFile::exists(core::program::gCurrentGameFile));
    EXPECT_EQ(rawDb(anna).value(QStringLiteral("SELECT count(*) FROM T_Games")).toInt(), 1);
    EXPECT_EQ(rawDb(sean).value(QStringLiteral("SELECT count(*) FROM T_Games")).toInt(), 0);
}

// A virtual match whose store failed in database 1 is restored from the form (the virtual
// mode off by then) and stored with the times entered for it, not with the restore's.
TEST_F(PlayersForm, ARestoredVirtualMatchIsStoredWithItsEnteredEnd)
{
    const QString anna = annas();
    const QString sean = seans();
    setup::PlayersForm& f = loadBoth(anna, sean);
    f.mnuVirtualGame->trigger();
    f.dtpStartDate->setDate(QDate(2024, 3, 12));
    f.dtpStartTime->setTime(QTime(10, 0));
    f.dtpEndDate->setDate(QDate(2024, 3, 12));
    f.dtpEndTime->setTime(QTime(11, 0));
    f.mskReceptions->setText(QStringLiteral("3"));
    ado::testhook::failWrite(1, SQLITE_FULL, anna);
    whenShown<play::GameForm>([&](play::GameForm& board) {
        points(board, 2, true); // the third inning: player 1 scores 2
        endMatch(*ui, board);
    });
    f.cmdStart->click();
    ado::testhook::reset();
    ASSERT_FALSE(f.loaded());
    ASSERT_TRUE(QFile::exists(core::program::gCurrentGameFile));
    EXPECT_EQ(rawDb(anna).value(QStringLiteral("SELECT count(*) FROM T_Games")).toInt(), 0);

    setup::PlayersForm& again = load(anna);
    choose(2, sean);
    ASSERT_FALSE(again.virtualMatch());
    ASSERT_TRUE(again.mnuRestoreGame->isEnabled());
    ui->advance(3600);
    QDateTime boardStart;
    whenShown<play::GameForm>([&](play::GameForm& board) {
        boardStart = frmPlayers().GameStartTime;
        endMatch(*ui, board);
    });
    again.mnuRestoreGame->trigger();

    EXPECT_EQ(boardStart.toString(u"yyyy-MM-dd HH:mm:ss"), QStringLiteral("2024-03-12 10:00:00"));
    for (const QString& file : {anna, sean}) {
        SCOPED_TRACE(file.toStdString());
        SqliteDb db = rawDb(file);
        EXPECT_EQ(db.value(QStringLiteral("SELECT StartTime || '|' || EndTime FROM T_Games")).toString(),
                  QStringLiteral("2024-03-12 10:00:00|2024-03-12 11:01:00"));
        // 3660 s over 2 points and one: 1220 s a point.
        EXPECT_EQ(inningValues(db, QStringLiteral("substr(DateTime, 12)")),
                  QStringLiteral("10:00:00,10:00:00,10:00:00,10:00:00,10:00:00,10:40:40"));
    }
    EXPECT_FALSE(QFile::exists(core::program::gCurrentGameFile));
}

// A match played as Cadre 35/2 on a small table in a league game and left unstored is
// restored after the lists were changed: the form shows its kinds again and both
// databases store it with them.
TEST_F(PlayersForm, ARestoredMatchIsShownAndStoredWithTheKindsItWasBegunAs)
{
    const QString anna = annas();
    const QString sean = seans();
    setup::PlayersForm& f = loadBoth(anna, sean);
    chooseKinds(1, 0, 3); // Cadre 35/2, Kleinbrett, Ligaspiel
    whenShown<play::GameForm>([&](play::GameForm& board) {
        points(board, 2, true);
        ui->queueMsgBox(forms::vbOK); // "Spiel beenden?"
        ui->queueMsgBox(forms::vbNo); // "Spiel speichern?"
        whenShown<play::GameResultForm>([](play::GameResultForm& list) { list.cmdEnd_Click(); });
        QTest::keyClick(&board, Qt::Key_Escape);
    });
    f.cmdStart->click();
    ASSERT_TRUE(QFile::exists(core::program::gCurrentGameFile));
    ASSERT_EQ(rawDb(anna).value(QStringLiteral("SELECT count(*) FROM T_Games")).toInt(), 0);

    chooseKinds(0, 1, 0); // Freie Partie, Matchbillard, Training
    QList<int> shown;
    whenShown<play::GameForm>([&](play::GameForm& board) {
        shown = {f.lstKindOfGame->currentRow(), f.lstKindOfTable->currentRow(), f.lstKindOfgamePlay->currentRow()};
        endMatch(*ui, board);
    });
    f.mnuRestoreGame->trigger();

    EXPECT_EQ(shown, (QList<int>{1, 0, 3}));
    for (const QString& file : {anna, sean}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(rawDb(file)
                      .value(QStringLiteral("SELECT group_concat(KindOfGamePlayID || '|' || KindOfGameID || '|' || "
                                            "TableID, ';') FROM T_Games"))
                      .toString(),
                  QStringLiteral("4|2|1"));
    }
    EXPECT_FALSE(QFile::exists(core::program::gCurrentGameFile));
}

// ---- owners that are not known -----------------------------------------------------------

namespace {

// Runs action (a start); a scoreboard it shows is played to its end at once, so that a start
// that should have been refused ends too. Whether one was shown.
bool scoreboardShownBy(forms::ScriptedUi& ui, const std::function<void()>& action)
{
    bool shown = false;
    QTimer guard;
    guard.setInterval(10);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        auto* board = qobject_cast<play::GameForm*>(QApplication::activeModalWidget());
        if (!board || shown)
            return;
        shown = true;
        points(*board, 1, true);
        endMatch(ui, *board);
    });
    guard.start();
    action();
    guard.stop();
    return shown;
}

int gamesIn(const QString& file) { return rawDb(file).value(QStringLiteral("SELECT count(*) FROM T_Games")).toInt(); }

} // namespace

// Sean's database as player 2, then one whose owner cannot be known: the label says so, not
// "Sean O'Brien", and "S&tart" plays no match that a database would store against Sean.
TEST_F(PlayersForm, ADatabaseWhoseOwnerIsNotKnownCannotStartAMatch)
{
    struct Case {
        const char* what;
        const char* change;
    };
    const Case cases[] = {
        {"no key column", "ALTER TABLE T_dbInfo DROP COLUMN dbOwnerID"},
        {"a key naming nobody", "UPDATE T_dbInfo SET dbOwnerID = 'NiemandNie01011900'"},
        {"no persons", "DELETE FROM T_Persons"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString anna = annas();
        const QString sean = seans();
        const QString other = database(QStringLiteral("Unbekannt%1.quma").arg(++n),
                                       Anna.left(6) + QStringLiteral("Bert01011980"), "Bert", "Müller");
        rawDb(other).mustExec(QString::fromUtf8(c.change));
        setup::PlayersForm& f = loadBoth(anna, sean);
        ASSERT_EQ(f.lblPlayer2->text(), QStringLiteral("Sean O'Brien"));
        ui->clearCalls();

        choose(2, other);

        ASSERT_TRUE(isOpen(core::program::gConn2()));
        EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("Besitzer nicht bekannt"));
        EXPECT_TRUE(core::program::gPlayers[2].OwnerID.isEmpty());
        EXPECT_TRUE(core::program::gPlayers[2].LastName.isEmpty());
        EXPECT_EQ(ui->messages(), QStringList{"Datenbankbesitzer konnte nicht gefunden werden!"});
        ui->clearCalls();

        EXPECT_FALSE(scoreboardShownBy(*ui, [&] { f.cmdStart->click(); }));

        EXPECT_EQ(ui->messages(), QStringList{"Der Besitzer der Datenbank von Spieler 2 ist nicht bekannt!\r\n"
                                              "Bitte die Datenbank erneut auswählen."});
        for (const QString& file : {anna, sean, other})
            EXPECT_EQ(gamesIn(file), 0) << file.toStdString();
        EXPECT_FALSE(QFile::exists(core::program::gCurrentGameFile));
        EXPECT_TRUE(f.loaded());
        f.Unload();
    }
}

// "<=>" reopens both databases the other way round. One that does not open again (moved
// away meanwhile) leaves its slot empty: no path, no owner, no name, no start.
TEST_F(PlayersForm, AnExchangeWhoseDatabaseDoesNotOpenAgainLeavesThatSlotEmpty)
{
    const QString anna = annas();
    const QString sean = seans();
    setup::PlayersForm& f = loadBoth(anna, sean);
    ASSERT_TRUE(f.cmdStart->isEnabled());
    ASSERT_TRUE(QFile::rename(anna, anna + QStringLiteral(".weg")));
    ui->clearCalls();

    f.cmdExchangePlayers_Click();

    ASSERT_EQ(ui->messages().size(), 1);
    EXPECT_TRUE(ui->messages().first().endsWith(QStringLiteral("\r\nDatenbank wurde nicht geöffnet!")))
        << ui->messages().first().toStdString();
    EXPECT_TRUE(isOpen(core::program::gConn1()));
    EXPECT_FALSE(isOpen(core::program::gConn2()));
    EXPECT_EQ(core::program::gDB1Path, sean);
    EXPECT_EQ(core::program::gDB2Path, QString());
    EXPECT_EQ(f.cmdPlayer(2)->toolTip(), QString());
    EXPECT_EQ(f.lblPlayer1->text(), QStringLiteral("Sean O'Brien"));
    EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("nicht ausgewählt"));
    EXPECT_EQ(core::program::gPlayers[1].OwnerID, Sean);
    EXPECT_TRUE(core::program::gPlayers[2].OwnerID.isEmpty());
    EXPECT_FALSE(f.cmdStart->isEnabled());
    EXPECT_FALSE(f.cmdExchangePlayers->isEnabled());
}

// Sean's database refuses Anna's person row: the synchronisation says so when he is chosen,
// and no match starts that his database could not store.
TEST_F(PlayersForm, APlayerThatCannotBeCopiedIntoTheOtherDatabaseStopsTheStart)
{
    const QString anna = annas();
    const QString sean = seans();
    rawDb(sean).mustExec(QStringLiteral("CREATE TRIGGER NoNewPersons BEFORE INSERT ON T_Persons "
                                        "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    setup::PlayersForm& f = load(anna);
    choose(2, sean);
    chooseKinds(0, 0, 0);

    ASSERT_EQ(ui->messages().size(), 1);
    EXPECT_TRUE(ui->messages().first().endsWith(
        QStringLiteral("\r\nDie Spieler konnten nicht in beide Datenbanken übernommen werden!")))
        << ui->messages().first().toStdString();
    EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("Sean O'Brien"));
    EXPECT_EQ(rawDb(sean).value(QStringLiteral("SELECT count(*) FROM T_Persons WHERE PersonalID = ?"), {Anna}).toInt(),
              0);
    ui->clearCalls();

    EXPECT_FALSE(scoreboardShownBy(*ui, [&] { f.cmdStart->click(); }));

    EXPECT_EQ(ui->messages(), QStringList{"Spieler 1 fehlt in der Datenbank von Spieler 2!\r\n"
                                          "Bitte die Datenbanken erneut auswählen."});
    EXPECT_EQ(gamesIn(anna), 0);
    EXPECT_EQ(gamesIn(sean), 0);
}

// The two rows of "Spielende" are taken whole or not at all: a failure on the way reports
// that the match is not stored, and neither database gets it, with or without ratings; the
// backup stays for a restore.
TEST_F(PlayersForm, RatingsThatCannotBeTakenStopTheStore)
{
    const QString anna = annas();
    const QString sean = seans();
    core::program::saveSetting(core::program::user::ShowConditions, QStringLiteral("1"));
    setup::PlayersForm& f = loadBoth(anna, sean);
    ui->clearCalls();
    whenShown<play::GameForm>([&](play::GameForm& board) {
        points(board, 2, true);
        endMatch(*ui, board);
    });
    whenShown<play::GameEndForm>([](play::GameEndForm& rating) {
        rating.ListView1->topLevelItem(0)->setText(0, QStringLiteral("5"));
        // Player 2's list names a rating the match has no place for.
        rating.ListView2->topLevelItem(4)->setText(1, QStringLiteral("Glück"));
        rating.cmdOK->click();
    });
    f.cmdStart->click();

    ASSERT_EQ(ui->messages().size(), 3);
    EXPECT_EQ(ui->messages().mid(0, 2), (QStringList{"Spiel beenden?", "Spiel speichern?"}));
    EXPECT_TRUE(ui->messages().last().endsWith(QStringLiteral("\r\n\r\nSpiel wurde NICHT gespeichert!")))
        << ui->messages().last().toStdString();
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox).last().style, forms::vbCritical);
    for (const QString& file : {anna, sean}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(gamesIn(file), 0);
        EXPECT_EQ(rawDb(file).value(QStringLiteral("SELECT count(*) FROM T_Players_Game")).toInt(), 0);
    }
    EXPECT_FALSE(core::program::rsConditions);
    EXPECT_TRUE(QFile::exists(core::program::gCurrentGameFile));
    EXPECT_TRUE(f.mnuRestoreGame->isEnabled());
    EXPECT_TRUE(f.loaded());
}

// ---- a players form loaded by another window -------------------------------------------

namespace {

// The players of each stored game, beginner first: "beginner|opponent", read from T_GamePlay.
QStringList gamesPlayed(const QString& file)
{
    return testsupport::rows(file, QStringLiteral("SELECT g.BeginnerID, (SELECT group_concat(DISTINCT p.PlayerID) "
                                                  "FROM T_GamePlay p WHERE p.GameID = g.GameID AND p.PlayerID <> "
                                                  "g.BeginnerID) FROM T_Games g ORDER BY g.GameID"));
}

} // namespace

// A players form that another window loaded hidden holds what slot 1 held then; "Spiel
// starten" shows one that holds what slot 1 holds now.
TEST_F(PlayersForm, StartingShowsWhatSlot1HoldsNotWhatAnEarlierHiddenLoadFound)
{
    const QString anna = annas();
    const QString sean = seans();
    load(anna);
    ASSERT_FALSE(frmPlayers().isVisible());
    // The data menu leaves the database it opened in slot 1.
    ASSERT_TRUE(core::program::DBConnect(1, sean));

    QString name, owner, slot1Path;
    whenShown<setup::PlayersForm>([&](setup::PlayersForm& f) {
        name = f.lblPlayer1->text();
        owner = core::program::gPlayers[1].OwnerID;
        slot1Path = core::program::gDB1Path;
        f.cmdCancel_Click();
    });
    start::frmStart().lblButtons_Click(1);

    EXPECT_EQ(name, QStringLiteral("Sean O'Brien"));
    EXPECT_EQ(owner, Sean);
    EXPECT_EQ(slot1Path, sean);
}

// Datenverwaltung with Anna's database, a new tournament, both windows closed; Datenverwaltung
// with Sean's; "Spiel starten". The form shows Sean as player 1, refuses his database as
// player 2, and matches with Anna as player 2, also after two exchanges, are stored once in
// both databases.
TEST_F(PlayersForm, AfterTheDataMenuTheFormIsSlot1sAndItsMatchesAreStored)
{
    const QString anna = annas();
    const QString sean = seans();
    masterdata::frmTournaments().Rnd = [] { return 0.5; };
    masterdata::frmTournaments().Wait = [](int) {};
    const auto dataMenu = [&](const QString& file, bool newTournament) {
        ui->queueOpenFile(file);
        whenShown<masterdata::DBdataForm>([&, newTournament](masterdata::DBdataForm& menu) {
            if (newTournament) {
                whenShown<masterdata::TournamentsForm>([](masterdata::TournamentsForm& editor) {
                    editor.cmdAdd->click();
                    editor.cmdExit->click();
                });
                menu.cmdTours->click();
            }
            menu.Unload();
        });
        start::frmStart().lblButtons_Click(4);
    };
    dataMenu(anna, true);
    ASSERT_EQ(testsupport::rows(anna, QStringLiteral("SELECT count(*) FROM T_Tournaments")), QStringList{"1"});
    dataMenu(sean, false);

    QString name1, owner1;
    const auto playMatch = [&](setup::PlayersForm& f) {
        whenShown<play::GameForm>([&](play::GameForm& board) {
            points(board, 2, true);
            endMatch(*ui, board);
        });
        f.cmdStart->click();
    };
    whenShown<setup::PlayersForm>([&](setup::PlayersForm& f) {
        name1 = f.lblPlayer1->text();
        owner1 = core::program::gPlayers[1].OwnerID;
        choose(2, sean);
        EXPECT_FALSE(isOpen(core::program::gConn2()));
        choose(2, anna);
        EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("Anna Müller"));
        chooseKinds(0, 0, 0);
        playMatch(f);

        f.cmdExchangePlayers_Click();
        f.cmdExchangePlayers_Click();
        EXPECT_EQ(f.lblPlayer1->text(), QStringLiteral("Sean O'Brien"));
        EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("Anna Müller"));
        EXPECT_EQ(core::program::gPlayers[1].OwnerID, Sean);
        EXPECT_EQ(core::program::gPlayers[2].OwnerID, Anna);
        playMatch(f);
        f.cmdCancel_Click();
    });
    start::frmStart().lblButtons_Click(1);

    EXPECT_EQ(name1, QStringLiteral("Sean O'Brien"));
    EXPECT_EQ(owner1, Sean);
    EXPECT_EQ(ui->messages(),
              (QStringList{SameFile, "Spiel beenden?", "Spiel speichern?", "Spiel beenden?", "Spiel speichern?"}));
    const QString game = Sean + u'|' + Anna;
    for (const QString& file : {anna, sean})
        EXPECT_EQ(gamesPlayed(file), (QStringList{game, game})) << file.toStdString();
}

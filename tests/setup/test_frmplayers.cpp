// The players form through its controls, with scripted dialogs: the two databases, the
// control states, the tournament list, the limits, sound switch and pre-game ratings.

#include "setup/frmplayers.h"
#include "support/programfolder.h"
#include "support/sqlitedb.h"
#include "support/timers.h"

#include "ado/connection.h"
#include "core/database.h"
#include "core/globals.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "forms/controls.h"
#include "forms/scriptedui.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using setup::frmPlayers;
using testsupport::SqliteDb;

namespace {

const QString Anna = QStringLiteral("MüllerAnna01011990");
const QString Sean = QStringLiteral("O'BrienSean17031985");
const QString TourId = QStringLiteral("07.03.2004 10:00:0042");
const QString SameFile = QStringLiteral("Kann nicht gleiche Datenbanken verwenden!");

SqliteDb rawDb(const QString& path) { return SqliteDb(path, SQLITE_OPEN_READWRITE, false, testsupport::Engine::Plain); }

bool isOpen(ado::Connection& c) { return c.State() == ado::adStateOpen; }

class PlayersForm : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        installMaster();
        shell::gIniFile = shell::statePath(QStringLiteral("quma.ini"));
        shell::gDbVerMajor = 1;
        shell::gDbVerMinor = 0;
        shell::gDbVerRevision = 2;
        shell::gWavTimeWarning = path(QStringLiteral("TimeWarning.wav"));
        shell::gWavTimeEnd = path(QStringLiteral("TimeEnd.wav"));
        testsupport::writeFile(shell::gWavTimeWarning, "RIFF");
        testsupport::writeFile(shell::gWavTimeEnd, "RIFF");
    }
    void TearDown() override
    {
        frmPlayers().release();
        shell::CloseDB(1);
        shell::CloseDB(2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::gDb1Name.clear();
        shell::gDB1Path.clear();
        shell::gDB2Path.clear();
        shell::gIniFile.clear();
        shell::gPlayers[1] = {};
        shell::gPlayers[2] = {};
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

    // Loads the form with this database as the last one used.
    setup::PlayersForm& load(const QString& last = QString())
    {
        shell::gDb1Name = last;
        frmPlayers().ensureLoaded();
        return frmPlayers();
    }

    void choose(int slot, const QString& file)
    {
        ui->queueOpenFile(file);
        frmPlayers().cmdPlayer_Click(slot);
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
    EXPECT_FALSE(isOpen(shell::gConn1()));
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
    EXPECT_FALSE(isOpen(shell::gConn1()));
}

TEST_F(PlayersForm, TheLastDatabaseOpensInSlot1AndASecondOneIsSynchronised)
{
    const QString anna = annas();
    const QString sean = seans();
    setup::PlayersForm& f = load(anna);
    ASSERT_TRUE(isOpen(shell::gConn1()));
    EXPECT_EQ(f.lblPlayer1->text(), QStringLiteral("Anna Müller"));
    EXPECT_EQ(shell::gDB1Path, anna);
    EXPECT_EQ(f.cmdPlayer(1)->toolTip(), anna);
    EXPECT_TRUE(f.cmdStatistic->isEnabled());
    EXPECT_FALSE(f.cmdStart->isEnabled());

    choose(2, sean);

    ASSERT_TRUE(isOpen(shell::gConn2()));
    EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("Sean O'Brien"));
    EXPECT_EQ(shell::gDB2Path, sean);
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
    EXPECT_TRUE(isOpen(shell::gConn2()));
    EXPECT_EQ(shell::gDB2Path, sean);
    EXPECT_TRUE(ui->messages().isEmpty());
}

TEST_F(PlayersForm, TheSameDatabaseInBothSlotsIsRefusedAndSlot2Closed)
{
    const QString anna = annas();
    const QString sean = seans();
    const QString link = QFileInfo(sean).absolutePath() + QStringLiteral("/Verweis.quma");
    ASSERT_TRUE(QFile::link(anna, link));
    struct Case {
        const char* what;
        int slot;
        QString file;
        QString expectedSlot1;
    };
    const Case cases[] = {
        {"slot 2 gets slot 1's file", 2, anna, anna},
        {"slot 2 gets slot 1's file by another name", 2, link, anna},
        {"slot 1 gets slot 2's file", 1, sean, sean},
    };
    for (const Case& c : cases) {
        setup::PlayersForm& f = load(anna);
        choose(2, sean);
        ASSERT_TRUE(isOpen(shell::gConn2())) << c.what;
        ui->clearCalls();

        choose(c.slot, c.file);

        const QList<forms::UiCall> boxes = ui->calls(forms::UiCall::MsgBox);
        ASSERT_EQ(boxes.size(), 1) << c.what;
        EXPECT_EQ(boxes[0].text, SameFile);
        EXPECT_EQ(boxes[0].style, forms::vbInformation);
        EXPECT_EQ(boxes[0].title, forms::appTitle());
        EXPECT_FALSE(isOpen(shell::gConn2())) << c.what;
        EXPECT_TRUE(shell::gDB2Path.isEmpty()) << c.what;
        EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("Spieler 2")) << c.what;
        EXPECT_EQ(f.cmdPlayer(2)->toolTip(), QString()) << c.what;
        EXPECT_TRUE(isOpen(shell::gConn1())) << c.what;
        EXPECT_EQ(shell::gDB1Path, c.expectedSlot1) << c.what;
        EXPECT_FALSE(f.cmdStart->isEnabled()) << c.what;
        f.Unload();
    }
}

TEST_F(PlayersForm, ARefusedDatabaseLeavesTheLabelAndAnEmptyPath)
{
    const QString anna = annas();
    setup::PlayersForm& f = load(anna);
    choose(2, playerDatabase(QStringLiteral("Alt.quma"), {0, 9, 9}));
    EXPECT_FALSE(isOpen(shell::gConn2()));
    EXPECT_TRUE(shell::gDB2Path.isEmpty());
    EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("nicht ausgewählt"));
    EXPECT_FALSE(ui->messages().contains(SameFile));
}

TEST_F(PlayersForm, ExchangingSwapsTheSlotsAndKeepsTheChosenTournament)
{
    const QString anna = annas();
    const QString sean = seans();
    rawDb(anna).mustExec(QStringLiteral("INSERT INTO T_Tournaments (TournamentID, LastModified, TourName, StartTime, "
                                        "ClassID, TableID, KindOfGameID) VALUES "
                                        "(?, '2024-02-01 09:00:00', 'Stadtmeister', '2024-03-07 00:00:00', 3, 2, 1)"),
                         {TourId});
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

    EXPECT_EQ(shell::gDB1Path, sean);
    EXPECT_EQ(shell::gDB2Path, anna);
    EXPECT_EQ(shell::gDb1Name, sean);
    EXPECT_EQ(shell::getSetting(shell::user::Db1Name), sean);
    EXPECT_EQ(f.lblPlayer1->text(), QStringLiteral("Sean O'Brien"));
    EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("Anna Müller"));
    EXPECT_EQ(shell::gPlayers[1].OwnerID, Sean);
    // The tournament went into the other database first and is chosen again there.
    EXPECT_EQ(f.tournamentId(), TourId);
    EXPECT_EQ(rawDb(sean).value(QStringLiteral("SELECT TourName FROM T_Tournaments WHERE TournamentID = ?"), {TourId}),
              QStringLiteral("Stadtmeister"));
    EXPECT_TRUE(f.cmdStart->isEnabled());
    EXPECT_TRUE(ui->messages().isEmpty()) << ui->messages().join(u'|').toStdString();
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

    QFile::remove(shell::gWavTimeEnd);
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
    EXPECT_FALSE(isOpen(shell::gConn1()));
    EXPECT_FALSE(isOpen(shell::gConn2()));
    EXPECT_EQ(shell::getSetting(shell::user::lstKindOfGame), QStringLiteral("2"));
    EXPECT_EQ(shell::getSetting(shell::user::lstKindOfgamePlay), QStringLiteral("3"));

    EXPECT_EQ(f.lstKindOfGame->currentRow(), 2);
    EXPECT_EQ(f.lstKindOfTable->currentRow(), 1);
    EXPECT_EQ(f.lstKindOfgamePlay->currentRow(), 3);
    f.Unload();

    // A position the list does not have leaves it without a selection.
    shell::saveSetting(shell::user::lstKindOfTable, QStringLiteral("7"));
    EXPECT_EQ(f.lstKindOfTable->currentRow(), -1);
}

TEST_F(PlayersForm, TheRestoreMenuNeedsABackupAndWhatStartNeeds)
{
    setup::PlayersForm& f = load(annas());
    testsupport::writeFile(shell::gCurrentGameFile, "backup");
    chooseKinds(0, 0, 0);
    EXPECT_FALSE(f.mnuRestoreGame->isEnabled()) << "slot 2 closed";
    choose(2, seans());
    EXPECT_TRUE(f.mnuRestoreGame->isEnabled());
    QFile::remove(shell::gCurrentGameFile);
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
    EXPECT_EQ(f.lblInfo->text(), rawDb(shell::resourcePath(QStringLiteral("quma.mdb")))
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
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : list->findChildren<QLineEdit*>()) {
            if (e->isVisibleTo(list))
                editor = e;
        }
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

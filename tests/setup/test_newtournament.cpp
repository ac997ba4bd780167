// The players form's tournament button: the editor opens over it, and afterwards the list
// is read again and the tournament chosen before is chosen again (the last one when it is
// gone, the new one when there was none).

#include "masterdata/frmtournaments.h"
#include "setup/frmplayers.h"
#include "support/modal.h"
#include "support/players.h"
#include "support/programfolder.h"
#include "support/programstate.h"
#include "support/sqlitedb.h"

#include "ado/recordset.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "forms/controls.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

using masterdata::frmTournaments;
using setup::frmPlayers;
using testsupport::SqliteDb;
using testsupport::players::Anna;
using testsupport::players::Bert;

namespace {

// Id that every test expects the editor to give a tournament added through it. The tests depend on
// SetUp pinning the editor's Rnd and Wait.
const QString Added = QStringLiteral("15.03.2024 14:30:007");

class NewTournamentButton : public testsupport::ProgramFolderTest {
protected:
    // Each test starts from the installed master data with the program marked as started. Anna's
    // and Bert's player databases each hold only their owner.
    void SetUp() override
    {
        installMaster();
        testsupport::setStartedProgramState();
        anna = owned(QStringLiteral("Anna.quma"), Anna, "Anna", "Müller");
        bert = owned(QStringLiteral("Bert.quma"), Bert, "Bert", "Bauer");
        // Rnd always returns 0.07 and Wait returns at once, so the editor behaves the same on
        // every run and never pauses.
        frmTournaments().Rnd = [] { return 0.07; };
        frmTournaments().Wait = [](int) {};
    }
    // The editor is unloaded before it is released. Deferred deletes are flushed before the
    // databases close and the globals are cleared, so the next test finds no open database and no
    // leftover form.
    void TearDown() override
    {
        frmTournaments().Unload();
        frmTournaments().release();
        frmPlayers().release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::program::CloseDB(1);
        core::program::CloseDB(2);
        core::program::gDb1Name.clear();
        core::program::gDB1Path.clear();
        core::program::gDB2Path.clear();
        core::program::gIniFile.clear();
    }

    // Rewrites a fresh copy of a player database so that its owner id is the given person and
    // T_Persons holds exactly that one person. Returns the file path.
    QString owned(const QString& name, const QString& owner, const char* first, const char* last)
    {
        const QString file = playerDatabase(name);
        SqliteDb db(file, SQLITE_OPEN_READWRITE, false, testsupport::Engine::Plain);
        db.mustExec("UPDATE T_dbInfo SET dbOwnerID = ?", {owner});
        // Emptying the table first leaves the inserted owner as the only person row.
        db.mustExec("DELETE FROM T_Persons");
        db.mustExec("INSERT INTO T_Persons (PersonalID, LastModified, FirstName, LastName) VALUES (?, "
                    "'2024-01-01 10:00:00', ?, ?)",
                    {owner, QString::fromUtf8(first), QString::fromUtf8(last)});
        return file;
    }
    // Tournaments of Anna's database on the match table, Dreiband, by start time.
    void tournaments(const QStringList& ids)
    {
        // Each id also serves as its name. The month counter gives the first id month 01, the next
        // 02, and so on, so ordering by start time keeps the order of the list.
        SqliteDb db(anna, SQLITE_OPEN_READWRITE, false, testsupport::Engine::Plain);
        int month = 1;
        for (const QString& id : ids)
            db.mustExec("INSERT INTO T_Tournaments (TournamentID, TourName, StartTime, EndTime, TableID, "
                        "KindOfGameID) VALUES (?, ?, ?, ?, 2, 8)",
                        {id, id, QStringLiteral("2024-%1-01 00:00:00").arg(month, 2, 10, QLatin1Char('0')),
                         QStringLiteral("2024-%1-01 00:00:00").arg(month++, 2, 10, QLatin1Char('0'))});
    }
    // Both databases open, tournament play on the match table, Dreiband.
    setup::PlayersForm& players()
    {
        // Anna's file becomes database 1. Bert's file is queued before cmdPlayer_Click(2) so that
        // the file prompt it raises opens Bert as database 2.
        core::program::gDb1Name = anna;
        setup::PlayersForm& f = frmPlayers();
        f.ensureLoaded();
        ui->queueOpenFile(bert);
        f.cmdPlayer_Click(2);
        // The game, table and play rows are chosen only after both databases are open.
        f.lstKindOfGame->setCurrentRow(7);
        f.lstKindOfTable->setCurrentRow(1);
        f.lstKindOfgamePlay->setCurrentRow(1);
        return f;
    }
    // Runs the button; the editor does what the action says and is closed.
    void editTournaments(setup::PlayersForm& f, std::function<void(masterdata::TournamentsForm&)> action)
    {
        // The modal callback notes whether the modal window is the editor, runs the action and
        // then clicks Exit. Exit ends the modal loop, so cmdNewTournament_Click goes on to read
        // the list again before this returns.
        bool shown = false;
        testsupport::whenModal([&](QWidget* w) {
            shown = w == &frmTournaments();
            action(frmTournaments());
            frmTournaments().cmdExit->click();
        });
        f.cmdNewTournament_Click();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(frmTournaments().loaded());
    }
    static void addNamed(masterdata::TournamentsForm& t, const QString& name)
    {
        // cmdAdd starts a new record. The name field gets focus before real key events are typed
        // into it.
        t.cmdAdd->click();
        t.txtTourName->setFocus();
        QTest::keyClicks(t.txtTourName, name);
    }
    static QStringList listed(setup::PlayersForm& f)
    {
        QStringList ids;
        // Walks a clone with the same filter, so reading the list leaves the form's current record
        // untouched; tournamentId() depends on that record.
        std::unique_ptr<ado::Recordset> rows = f.AdodcTournament->Recordset()->Clone();
        rows->SetFilter(f.AdodcTournament->Recordset()->Filter());
        for (; !rows->IsEOF(); rows->MoveNext())
            ids << rows->Fields(QStringLiteral("TournamentID")).Value().toString();
        return ids;
    }

    QString anna, bert;
};

} // namespace

// With no tournament yet, Start stays disabled. Once the only tournament is added, it is chosen,
// its name shows in the caption and Start becomes possible without any message.
TEST_F(NewTournamentButton, TheFirstTournamentAddedIsChosenAndStartBecomesPossible)
{
    setup::PlayersForm& f = players();
    ASSERT_TRUE(f.fraTournament->isVisibleTo(&f));
    EXPECT_FALSE(f.cmdStart->isEnabled());
    EXPECT_EQ(f.tournamentId(), QString());

    editTournaments(f, [](masterdata::TournamentsForm& t) { addNamed(t, QStringLiteral("Pokal")); });

    EXPECT_EQ(listed(f), QStringList{Added});
    EXPECT_EQ(f.tournamentId(), Added);
    EXPECT_EQ(f.AdodcTournament->Caption(), QStringLiteral("Pokal (Vereinsturnier)"));
    EXPECT_TRUE(f.cmdStart->isEnabled());
    EXPECT_TRUE(ui->messages().isEmpty()) << ui->messages().join(u'|').toStdString();
}

// A is chosen before the editor opens. Adding a third tournament must not move the choice to the
// new one.
TEST_F(NewTournamentButton, TheTournamentChosenBeforeStaysChosen)
{
    tournaments({QStringLiteral("A"), QStringLiteral("B")});
    setup::PlayersForm& f = players();
    f.AdodcTournament->Recordset()->MoveFirst();
    ASSERT_EQ(f.tournamentId(), QStringLiteral("A"));

    editTournaments(f, [](masterdata::TournamentsForm& t) { addNamed(t, QStringLiteral("Neu")); });

    EXPECT_EQ(listed(f).size(), 3);
    EXPECT_TRUE(listed(f).contains(Added));
    EXPECT_EQ(f.tournamentId(), QStringLiteral("A"));
}

// The action moves the editor to the first tournament, A, and deletes it. Because the chosen
// tournament is gone, the form falls back to the last one listed, C.
TEST_F(NewTournamentButton, WhenTheChosenOneIsDeletedTheLastIsChosen)
{
    tournaments({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    setup::PlayersForm& f = players();
    f.AdodcTournament->Recordset()->MoveFirst();
    ASSERT_EQ(f.tournamentId(), QStringLiteral("A"));

    editTournaments(f, [](masterdata::TournamentsForm& t) {
        t.AdodcTournament->Recordset()->MoveFirst();
        t.cmdDelete->click();
    });

    EXPECT_EQ(listed(f), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(f.tournamentId(), QStringLiteral("C"));
}

// Storing a finished match in both player databases: the rows each database gets, and
// what every failure on the way leaves behind: each database holds the match once or
// not at all, the message tells which database failed, the backup stays until both hold
// the match, and storing the restored backup again completes only what is missing.

#include "core/match/storematch.h"
#include "support/players.h"
#include "support/programfolder.h"
#include "support/sqlitedb.h"

#include "ado/connection.h"
#include "ado/error.h"
#include "ado/recordset.h"
#include "core/match/currentgame.h"
#include "core/match/matchdriver.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/writelog.h"
#include "runtime/datetext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <random>

using namespace core::match;
using namespace core::program;
using testsupport::Row;
using testsupport::SqliteDb;
using testsupport::players::Anna;
using testsupport::players::Sean;
using testsupport::players::TourId;

namespace {

const QString NotStored = QStringLiteral("Spiel wurde NICHT gespeichert!");

struct Inning {
    double player1;
    double player2;
};

QDateTime at(int hour, int minute, int second = 0)
{
    return runtime::naiveDateTime(QDate(2024, 3, 15), QTime(hour, minute, second));
}

// What one database holds: games, player rows, inning rows, tournament links.
struct Counts {
    qlonglong games = 0, players = 0, plays = 0, links = 0;
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Counts& c)
{
    return os << "{games " << c.games << ", players " << c.players << ", plays " << c.plays << ", links " << c.links
              << "}";
}

class StoreMatch : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        gCurrentGameFile = path(QStringLiteral("rsCurrentGame.dat"));
        WriteLog(QString()); // opens the log
        freshDatabases();
    }

    void TearDown() override
    {
        ado::testhook::reset();
        core::match::testhook::failBackupDelete(false);
        rsCurrentGame.reset();
        rsConditions.reset();
        rsPlayersGame.reset();
        gConn1().Close();
        gConn2().Close();
        WriteLog(QString()); // closes it
        gCurrentGameFile.clear();
    }

    static SqliteDb raw(const QString& file) { return SqliteDb(file, SQLITE_OPEN_READWRITE, true); }

    // Two new player databases that know both players, open in both slots.
    void freshDatabases()
    {
        gConn1().Close();
        gConn2().Close();
        path1 = playerDatabase(QStringLiteral("Müller_Anna.quma"));
        path2 = playerDatabase(QStringLiteral("O'Brien_Sean.quma"));
        for (const QString& file : {path1, path2}) {
            SqliteDb db = raw(file);
            for (const QString& id : {Anna, Sean})
                db.mustExec(QStringLiteral("INSERT INTO T_Persons (PersonalID, LastModified, FirstName, LastName) "
                                           "VALUES (?, '2024-01-01 00:00:00', ?, ?)"),
                            {id, id.left(4), id.mid(4, 4)});
        }
        raw(path1).mustExec(QStringLiteral("INSERT INTO T_Tournaments (TournamentID, LastModified, TourName) "
                                           "VALUES (?, '2024-03-01 00:00:00', 'Vereinsmeisterschaft')"),
                            {TourId});
        raw(path1).mustExec(QStringLiteral("UPDATE T_dbInfo SET dbOwnerID = ?"), {Anna});
        raw(path2).mustExec(QStringLiteral("UPDATE T_dbInfo SET dbOwnerID = ?"), {Sean});
        gDB1Path = path1;
        gDB2Path = path2;
        gConn1().Open(path1);
        gConn2().Open(path2);
        gPlayers[1].OwnerID = Anna;
        gPlayers[2].OwnerID = Sean;
    }

    // A running match as the scoreboard leaves it: each inning's player-1 turn begins
    // a minute after the last, player 2's turn 20 seconds into it; the last inning's
    // DateTime2 is empty (player 1 still at the table). Saved as the backup.
    void startMatch(const QList<Inning>& innings, const QDateTime& first = at(19, 0))
    {
        NewCurrentGame();
        for (int i = 0; i < innings.size(); ++i) {
            rsCurrentGame->AddNew();
            rsCurrentGame->Fields(QStringLiteral("receptions")).SetValue(i + 1);
            rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(innings[i].player1);
            rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(innings[i].player2);
            rsCurrentGame->Fields(QStringLiteral("DateTime1")).SetValue(first.addSecs(60 * i));
            if (i + 1 < innings.size())
                rsCurrentGame->Fields(QStringLiteral("DateTime2")).SetValue(first.addSecs(60 * i + 20));
        }
        rsCurrentGame->Update();
        rsCurrentGame->Save(gCurrentGameFile);
        innings_ = int(innings.size());
        setup.gameStartTime = first;
        setup.gameEndTime = first.addSecs(3600);
    }

    // The backup opened again, as restoring the match does.
    void restoreMatch() { ASSERT_TRUE(LoadCurrentGame(setup.gameStartTime)); }

    void tournamentPlay() { setup.tournamentId = TourId; }

    Counts counts(const QString& file)
    {
        SqliteDb db = raw(file);
        return {db.value(QStringLiteral("SELECT count(*) FROM T_Games")).toLongLong(),
                db.value(QStringLiteral("SELECT count(*) FROM T_Players_Game")).toLongLong(),
                db.value(QStringLiteral("SELECT count(*) FROM T_GamePlay")).toLongLong(),
                db.value(QStringLiteral("SELECT count(*) FROM T_Tournaments_Games")).toLongLong()};
    }

    // The match once, complete.
    Counts once() const { return {1, 2, 2 * innings_, setup.tournamentId.isEmpty() ? 0 : 1}; }

    QStringList logLines() const
    {
        QFile file(path(QStringLiteral("quma.log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    void killStoresAtRandom(const QString& firstRun);

    QString path1, path2;
    MatchSetup setup{2,
                     1,
                     3,
                     QString(),
                     {{QStringLiteral("Gegenspieler"), QStringLiteral("3")},
                      {QStringLiteral("Material"), QStringLiteral("2abc")},
                      {QStringLiteral("Umgebung"), QStringLiteral("")},
                      {QStringLiteral("KörpEmpfinden"), QStringLiteral("5")}},
                     {{QStringLiteral("Gegenspieler"), QStringLiteral("1")},
                      {QStringLiteral("Material"), QStringLiteral("4")},
                      {QStringLiteral("Umgebung"), QStringLiteral("0")},
                      {QStringLiteral("KörpEmpfinden"), QStringLiteral("2")}},
                     QDateTime(),
                     QDateTime()};
    int innings_ = 0;
};

QList<Inning> twelveInnings()
{
    QList<Inning> innings;
    for (int i = 0; i < 12; ++i)
        innings.append({double(i % 4), double((i * 5) % 7)});
    innings[5] = {0, 0}; // an inning without points still gives two rows
    return innings;
}

} // namespace

// ---- what each database gets --------------------------------------------------------------

TEST_F(StoreMatch, EachDatabaseGetsTheGameThePlayersAndTwoRowsPerInning)
{
    startMatch(twelveInnings());

    const StoreResult result = storeMatch(setup);

    EXPECT_EQ(result.outcome, StoreOutcome::Stored);
    EXPECT_FALSE(result.backupPresent);
    EXPECT_FALSE(backupPresent());
    EXPECT_EQ(rsCurrentGame->State(), ado::adStateClosed);
    EXPECT_TRUE(ui->messages().isEmpty());

    for (const QString& file : {path1, path2}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(counts(file), (Counts{1, 2, 24, 0}));
        SqliteDb db = raw(file);
        EXPECT_EQ(db.rows(QStringLiteral("SELECT KindOfGamePlayID, KindOfGameID, TableID, BeginnerID, StartTime, "
                                         "EndTime, Statistic FROM T_Games")),
                  (QList<Row>{{2LL, 1LL, 3LL, Anna, QStringLiteral("2024-03-15 19:00:00"),
                               QStringLiteral("2024-03-15 20:00:00"), 1LL}}));
        // Pre-game ratings as numbers (no number is 0); no ratings dialog: the rest default.
        EXPECT_EQ(db.rows(QStringLiteral("SELECT PlayerID, Gegenspieler, Material, Umgebung, KörpEmpfinden, "
                                         "Ausstrahlung, Stoßqualität, Note FROM T_Players_Game ORDER BY rowid")),
                  (QList<Row>{{Anna, 3LL, 2LL, 0LL, 5LL, 0LL, 0LL, QVariant()},
                              {Sean, 1LL, 4LL, 0LL, 2LL, 0LL, 0LL, QVariant()}}));
        const QList<Row> plays = db.rows(QStringLiteral(
            "SELECT p.PlayerID, p.Reception, p.Points, p.DateTime FROM T_GamePlay p JOIN T_Games g USING (GameID) "
            "ORDER BY p.rowid"));
        ASSERT_EQ(plays.size(), 24);
        const QList<Inning> innings = twelveInnings();
        for (int i = 0; i < 12; ++i) {
            const QDateTime begin = at(19, 0).addSecs(60 * i);
            EXPECT_EQ(plays[2 * i], (Row{Anna, qlonglong(i + 1), qlonglong(innings[i].player1),
                                         begin.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}));
            // The open last inning has no DateTime2 yet: stored empty.
            const QVariant second =
                i == 11 ? QVariant() : QVariant(begin.addSecs(20).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            EXPECT_EQ(plays[2 * i + 1], (Row{Sean, qlonglong(i + 1), qlonglong(innings[i].player2), second}));
        }
    }
}

TEST_F(StoreMatch, TheEndOfMatchRatingsGoIntoBothPlayerRows)
{
    startMatch({{1, 2}});
    rsConditions = std::make_unique<ado::Recordset>();
    const QStringList names = {QStringLiteral("Ausstrahlung"), QStringLiteral("Ärger"), QStringLiteral("Stoßqualität")};
    for (const QString& name : names)
        rsConditions->Fields().Append(name, ado::adChar, 1);
    rsConditions->Fields().Append(QStringLiteral("Note"), ado::adChar, 255);
    rsConditions->Open();
    const QList<QStringList> rows = {{"4", "1", "5", "Gut gespielt, O'Brien war stärker"}, {"2", "0", "3", ""}};
    for (const QStringList& row : rows) {
        rsConditions->AddNew();
        for (int i = 0; i < row.size(); ++i)
            rsConditions->Fields(i).SetValue(row[i]);
    }
    rsConditions->Update();

    EXPECT_EQ(storeMatch(setup).outcome, StoreOutcome::Stored);

    EXPECT_EQ(rsConditions->State(), ado::adStateClosed);
    for (const QString& file : {path1, path2})
        EXPECT_EQ(raw(file).rows(QStringLiteral("SELECT PlayerID, Gegenspieler, Ausstrahlung, Ärger, Stoßqualität, "
                                                "Note FROM T_Players_Game ORDER BY rowid")),
                  (QList<Row>{{Anna, 3LL, 4LL, 1LL, 5LL, QStringLiteral("Gut gespielt, O'Brien war stärker")},
                              {Sean, 1LL, 2LL, 0LL, 3LL, QString()}}))
            << file.toStdString();
}

TEST_F(StoreMatch, OnlyTournamentPlayLinksTheGameAndDatabase2LearnsTheTournament)
{
    struct Case {
        const char* name;
        QString tournamentId;
        qlonglong links;
    };
    for (const Case& c : {Case{"friendly play", QString(), 0}, Case{"tournament play", TourId, 1}}) {
        SCOPED_TRACE(c.name);
        freshDatabases();
        setup.tournamentId = c.tournamentId;
        startMatch({{3, 0}, {1, 4}});
        EXPECT_EQ(storeMatch(setup).outcome, StoreOutcome::Stored);
        for (const QString& file : {path1, path2}) {
            EXPECT_EQ(counts(file).links, c.links);
            EXPECT_EQ(raw(file).rows(QStringLiteral("SELECT l.TournamentID FROM T_Tournaments_Games l "
                                                    "JOIN T_Games g USING (GameID)")),
                      c.links ? QList<Row>{{TourId}} : QList<Row>{});
        }
        EXPECT_EQ(
            raw(path2).value(QStringLiteral("SELECT count(*) FROM T_Tournaments WHERE TournamentID = ?"), {TourId}),
            QVariant(c.links));
    }
}

TEST_F(StoreMatch, AReadOnlyBackupIsDeletedToo)
{
    startMatch({{2, 2}});
    QFile::setPermissions(gCurrentGameFile, QFile::ReadOwner);
    EXPECT_EQ(storeMatch(setup).outcome, StoreOutcome::Stored);
    EXPECT_FALSE(backupPresent());
}

// ---- failures --------------------------------------------------------------------------

// Every write of either database fails in turn (the game, each player row, each inning
// row, the tournament copy and the link), then its COMMIT: the failing database keeps
// nothing, the one before keeps the match, the box names the failing database, and the
// backup stays. Storing the restored backup afterwards completes the missing database only.
TEST_F(StoreMatch, EveryFailurePointLeavesEachDatabaseWithTheMatchOnceOrNotAtAll)
{
    struct Point {
        int slot;
        bool commit;
        int n;
    };
    QList<Point> points;
    // 1 game + 2 player rows + 2 x 3 inning rows + the link, and the tournament copy in 2.
    for (int slot = 1; slot <= 2; ++slot) {
        for (int n = 1; n <= (slot == 1 ? 10 : 11); ++n)
            points.append({slot, false, n});
        points.append({slot, true, 1});
    }

    for (const Point& point : points) {
        SCOPED_TRACE(testing::Message() << "database " << point.slot << (point.commit ? " COMMIT" : " write ")
                                        << (point.commit ? 0 : point.n));
        freshDatabases();
        tournamentPlay();
        startMatch({{1, 0}, {4, 2}, {0, 3}});
        ui->clearCalls();
        const QString failing = point.slot == 1 ? path1 : path2;
        if (point.commit)
            ado::testhook::failCommit(1, SQLITE_IOERR, failing);
        else
            ado::testhook::failWrite(point.n, SQLITE_FULL, failing);

        const StoreResult result = storeMatch(setup);

        EXPECT_EQ(result.outcome, point.slot == 1 ? StoreOutcome::FailedDB1 : StoreOutcome::FailedDB2);
        EXPECT_EQ(counts(path1), point.slot == 1 ? Counts{} : once());
        EXPECT_EQ(counts(path2), Counts{});
        ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
        const forms::UiCall box = ui->calls(forms::UiCall::MsgBox).first();
        EXPECT_EQ(box.style, forms::vbCritical);
        EXPECT_EQ(box.title, failing);
        // Database 1 holds the match when database 2 fails, and the box says so.
        const QString ending = QStringLiteral("\r\n\r\n") + NotStored
                               + (point.slot == 2 ? QStringLiteral("\r\nDas Spiel ist in Datenbank 1 gespeichert; "
                                                                   "\"Spiel > wiederherstellen\" ergänzt Datenbank 2.")
                                                  : QString());
        EXPECT_TRUE(box.text.endsWith(ending)) << box.text.toStdString();
        EXPECT_TRUE(box.text.startsWith(QString::number(ado::ErrEngine) + QStringLiteral(": ")))
            << box.text.toStdString();
        const QString tag = point.slot == 1 ? QStringLiteral(";errUpdateDB1;") : QStringLiteral(";errUpdateDB2;");
        ASSERT_FALSE(logLines().isEmpty());
        EXPECT_TRUE(logLines().last().contains(tag + QString::number(ado::ErrEngine) + u';'))
            << logLines().last().toStdString();
        EXPECT_TRUE(result.backupPresent);
        EXPECT_TRUE(backupPresent());
        // The database that failed is still usable.
        EXPECT_EQ((point.slot == 1 ? gConn1() : gConn2()).TransactionLevel(), 0);

        ado::testhook::reset();
        ui->clearCalls();
        restoreMatch();
        const StoreResult again = storeMatch(setup);

        EXPECT_EQ(again.outcome, StoreOutcome::Stored);
        EXPECT_EQ(counts(path1), once());
        EXPECT_EQ(counts(path2), once());
        // Completing database 2 is said; a match stored anew in both is not.
        EXPECT_EQ(ui->messages(),
                  point.slot == 2 ? QStringList{QStringLiteral("Spiel wurde in Datenbank 2 ergänzt.")} : QStringList{});
        EXPECT_FALSE(again.backupPresent);
        EXPECT_FALSE(backupPresent());
    }
}

TEST_F(StoreMatch, TheCountOfWritePointsAboveIsComplete)
{
    // One write more than the failure table covers reaches no statement of the store.
    tournamentPlay();
    startMatch({{1, 0}, {4, 2}, {0, 3}});
    ado::testhook::failWrite(11, SQLITE_FULL, path1);
    EXPECT_EQ(storeMatch(setup).outcome, StoreOutcome::Stored);
    freshDatabases();
    startMatch({{1, 0}, {4, 2}, {0, 3}});
    ado::testhook::failWrite(12, SQLITE_FULL, path2);
    EXPECT_EQ(storeMatch(setup).outcome, StoreOutcome::Stored);
}

TEST_F(StoreMatch, ADatabaseHoldingTheMatchIsSkippedOnEveryLaterStore)
{
    startMatch({{2, 1}, {0, 5}});
    ado::testhook::failCommit(1, SQLITE_IOERR, path2);
    ASSERT_EQ(storeMatch(setup).outcome, StoreOutcome::FailedDB2);

    // Database 2 fails once more; database 1 is not written a second time.
    ado::testhook::failWrite(1, SQLITE_FULL, path2);
    restoreMatch();
    EXPECT_EQ(storeMatch(setup).outcome, StoreOutcome::FailedDB2);
    EXPECT_EQ(counts(path1), once());
    EXPECT_EQ(counts(path2), Counts{});

    ado::testhook::reset();
    restoreMatch();
    EXPECT_EQ(storeMatch(setup).outcome, StoreOutcome::Stored);
    EXPECT_EQ(counts(path1), once());
    EXPECT_EQ(counts(path2), once());
}

// The database that missed the store gets the game the other one holds, as it is stored
// there: its times, kinds, ratings, innings and tournament, whatever the players form says
// now.
TEST_F(StoreMatch, TheDatabaseThatMissedTheStoreGetsTheGameTheOtherHolds)
{
    tournamentPlay();
    startMatch({{2, 1}, {0, 0}});
    rsConditions = std::make_unique<ado::Recordset>();
    rsConditions->Fields().Append(QStringLiteral("Ausstrahlung"), ado::adChar, 1);
    rsConditions->Fields().Append(QStringLiteral("Note"), ado::adChar, 255);
    rsConditions->Open();
    for (const QStringList& row : {QStringList{"4", "gut"}, QStringList{"2", ""}}) {
        rsConditions->AddNew();
        rsConditions->Fields(0).SetValue(row[0]);
        rsConditions->Fields(1).SetValue(row[1]);
    }
    rsConditions->Update();
    ado::testhook::failWrite(1, SQLITE_FULL, path2);
    ASSERT_EQ(storeMatch(setup).outcome, StoreOutcome::FailedDB2);
    ado::testhook::reset();
    rsConditions.reset();

    restoreMatch();
    // What the restore knows differs: the end is now, the kinds and ratings as the form
    // holds them today.
    setup.gameEndTime = at(23, 0);
    setup.kindOfGameId = 3;
    setup.ratings1 = {{QStringLiteral("Gegenspieler"), QStringLiteral("1")}};
    EXPECT_EQ(storeMatch(setup).outcome, StoreOutcome::Stored);

    EXPECT_EQ(counts(path1), once());
    EXPECT_EQ(counts(path2), once());
    const QString game = QStringLiteral("SELECT KindOfGamePlayID, KindOfGameID, TableID, BeginnerID, StartTime, "
                                        "EndTime, Statistic FROM T_Games");
    const QString players = QStringLiteral("SELECT PlayerID, Gegenspieler, Material, Umgebung, KörpEmpfinden, "
                                           "Ausstrahlung, Note FROM T_Players_Game ORDER BY rowid");
    const QString plays = QStringLiteral("SELECT PlayerID, Reception, Points, DateTime FROM T_GamePlay ORDER BY rowid");
    const QString links = QStringLiteral("SELECT TournamentID FROM T_Tournaments_Games");
    for (const QString& query : {game, players, plays, links})
        EXPECT_EQ(raw(path2).rows(query), raw(path1).rows(query)) << query.toStdString();
    EXPECT_EQ(raw(path2).rows(game).value(0).value(5), QVariant(QStringLiteral("2024-03-15 20:00:00")));
    EXPECT_EQ(raw(path2).rows(players).value(0).value(5), QVariant(4LL));
}

namespace {

// The players form around the match driver: a restore runs the scoreboard (noted) and
// stores with the test's setup.
class RestoreHost : public core::match::MatchDriverHost {
public:
    explicit RestoreHost(MatchSetup& setup) : m_setup(setup) {}
    std::optional<core::match::VirtualMatchInput> virtualMatch() override { return std::nullopt; }
    void setFormBusy(bool) override {}
    core::match::MatchKinds matchKinds() override { return m_setup; }
    void showKinds(const core::match::MatchKinds&) override {}
    void showScoreboard() override { ++scoreboards; }
    void showGameEnd() override {}
    bool storeMatch() override
    {
        ++stores;
        return core::match::storeMatch(m_setup).outcome == StoreOutcome::Stored;
    }
    void setControlStates() override {}
    int scoreboards = 0;
    int stores = 0;

private:
    MatchSetup& m_setup;
};

} // namespace

// The backup knows its two players: chosen the other way round, or other players, the
// restore is refused with a message and stores nothing, so no second game with the
// points exchanged ever reaches a database. A backup written before it named its players
// is refused when a database holds it with the players exchanged.
TEST_F(StoreMatch, ARestoreWithTheDatabasesExchangedOrOtherPlayersIsRefused)
{
    struct Case {
        const char* name;
        bool namesPlayers; // a backup that names its two players
        bool otherPlayer;  // slot 2 holds a third player instead
        const char* message;
    };
    const Case cases[] = {
        {"exchanged", true, false, "Das gesicherte Spiel hat Anna Müller begonnen!"},
        {"exchanged, older backup", false, false, "Das gesicherte Spiel hat Anna Müller begonnen!"},
        {"another player", true, true, "Das gesicherte Spiel gehört zu anderen Spielern!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshDatabases();
        gPlayers[1].FirstName = QStringLiteral("Anna");
        gPlayers[1].LastName = QStringLiteral("Müller");
        gPlayers[2].FirstName = QStringLiteral("Sean");
        gPlayers[2].LastName = QStringLiteral("O'Brien");
        startMatch({{3, 0}, {1, 4}});
        if (c.namesPlayers)
            SaveGameBackup(1);
        ado::testhook::failWrite(1, SQLITE_FULL, path2);
        ASSERT_EQ(storeMatch(setup).outcome, StoreOutcome::FailedDB2);
        ado::testhook::reset();
        ui->clearCalls();

        // Chosen the other way round: Sean's database in slot 1.
        gConn1().Close();
        gConn2().Close();
        gConn1().Open(path2);
        gConn2().Open(path1);
        std::swap(gPlayers[1], gPlayers[2]);
        if (c.otherPlayer) {
            // Hans Meier's database in slot 1, which knows Anna as Anna's knows him.
            const QString meier = QStringLiteral("MeierHans02021970");
            for (ado::Connection* db : {&gConn1(), &gConn2()})
                db->Execute(QStringLiteral("INSERT INTO T_Persons (PersonalID, FirstName, LastName) VALUES (?, ?, ?)"),
                            {meier, QStringLiteral("Hans"), QStringLiteral("Meier")});
            gConn1().Execute(QStringLiteral("UPDATE T_dbInfo SET dbOwnerID = ?"), {meier});
            gPlayers[1].OwnerID = meier;
        }
        RestoreHost host(setup);
        core::match::MatchDriver driver(host);
        driver.restore();

        EXPECT_EQ(host.scoreboards, 0);
        EXPECT_EQ(host.stores, 0);
        ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
        EXPECT_TRUE(ui->messages().first().startsWith(QString::fromUtf8(c.message)))
            << ui->messages().first().toStdString();
        EXPECT_EQ(ui->calls(forms::UiCall::MsgBox).first().style, forms::vbExclamation);
        EXPECT_EQ(counts(path1), once());
        EXPECT_EQ(counts(path2), Counts{});
        EXPECT_TRUE(backupPresent());
        std::swap(gPlayers[1], gPlayers[2]);
        gPlayers[2].OwnerID = Sean;
        gPlayers[1].OwnerID = Anna;
    }
}

// A restored match that database 1 holds has ended there: the restore stores it at once,
// without the scoreboard, and database 2 gets that game; a match no database holds is
// played on.
TEST_F(StoreMatch, ARestoredMatchThatADatabaseHoldsIsNotPlayedOn)
{
    startMatch({{2, 1}, {0, 0}});
    SaveGameBackup(1);
    {
        RestoreHost host(setup);
        core::match::MatchDriver driver(host);
        driver.restore();
        EXPECT_EQ(host.scoreboards, 1); // in no database yet: the match goes on
    }
    freshDatabases();
    startMatch({{2, 1}, {0, 0}});
    SaveGameBackup(1);
    ado::testhook::failWrite(1, SQLITE_FULL, path2);
    ASSERT_EQ(storeMatch(setup).outcome, StoreOutcome::FailedDB2);
    ado::testhook::reset();
    ui->clearCalls();

    RestoreHost host(setup);
    core::match::MatchDriver driver(host);
    driver.restore();
    EXPECT_EQ(host.scoreboards, 0);
    EXPECT_EQ(host.stores, 1);
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Spiel wurde in Datenbank 2 ergänzt.")});
    EXPECT_EQ(counts(path1), once());
    EXPECT_EQ(counts(path2), once());
    EXPECT_FALSE(backupPresent());
}

// Two past matches entered with the same start: every inning of each begins at that
// moment until the match has ended. The second, killed or failed in database 1, is its own
// match on the restore: played on and stored as a second game, its backup kept until then.
TEST_F(StoreMatch, ASecondMatchWithTheSameFirstMomentIsNotTakenForTheFirst)
{
    const auto sameStart = [&](const QList<Inning>& innings) {
        startMatch(innings, at(10, 0));
        for (rsCurrentGame->MoveFirst(); !rsCurrentGame->IsEOF(); rsCurrentGame->MoveNext()) {
            rsCurrentGame->Fields(QStringLiteral("DateTime1")).SetValue(at(10, 0));
            rsCurrentGame->Fields(QStringLiteral("DateTime2")).SetValue(at(10, 0));
        }
        rsCurrentGame->Update();
        SaveGameBackup(1);
    };
    struct Case {
        const char* name;
        bool storeFailsInDB1; // else killed before its store
    };
    for (const Case& c : {Case{"killed", false}, Case{"store failed in database 1", true}}) {
        SCOPED_TRACE(c.name);
        freshDatabases();
        sameStart({{3, 2}, {4, 0}, {0, 1}});
        ASSERT_EQ(storeMatch(setup).outcome, StoreOutcome::Stored);

        sameStart({{1, 0}, {0, 2}, {5, 0}});
        if (c.storeFailsInDB1) {
            ado::testhook::failWrite(1, SQLITE_FULL, path1);
            ASSERT_EQ(storeMatch(setup).outcome, StoreOutcome::FailedDB1);
            ado::testhook::reset();
        }
        rsCurrentGame.reset();
        ui->clearCalls();

        RestoreHost host(setup);
        core::match::MatchDriver driver(host);
        driver.restore();

        EXPECT_EQ(host.scoreboards, 1);
        EXPECT_EQ(host.stores, 1);
        EXPECT_TRUE(ui->messages().isEmpty());
        for (const QString& file : {path1, path2}) {
            EXPECT_EQ(counts(file), (Counts{2, 4, 12, 0})) << file.toStdString();
            EXPECT_EQ(raw(file).rows(QStringLiteral("SELECT Points FROM T_GamePlay WHERE GameID = "
                                                    "(SELECT max(GameID) FROM T_Games) ORDER BY rowid")),
                      (QList<Row>{{1LL}, {0LL}, {0LL}, {2LL}, {5LL}, {0LL}}));
        }
        EXPECT_FALSE(backupPresent());
    }
}

// A restore of a match that a database holds says what it did: which database it
// completed, or that both held it already. The backup goes once both hold the match.
TEST_F(StoreMatch, ARestoreOfAStoredMatchSaysWhatItDid)
{
    struct Case {
        const char* name;
        int missing; // the database without the match: 1, 2, or 0 for none
        const char* message;
    };
    const Case cases[] = {
        {"database 2 failed", 2, "Spiel wurde in Datenbank 2 ergänzt."},
        {"database 1 lost it", 1, "Spiel wurde in Datenbank 1 ergänzt."},
        {"both hold it", 0, "Spiel ist bereits in beiden Datenbanken gespeichert."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshDatabases();
        startMatch({{2, 1}, {0, 3}});
        SaveGameBackup(1);
        if (c.missing == 2)
            ado::testhook::failWrite(1, SQLITE_FULL, path2);
        else
            core::match::testhook::failBackupDelete(true);
        storeMatch(setup);
        ado::testhook::reset();
        core::match::testhook::failBackupDelete(false);
        if (c.missing == 1) {
            SqliteDb db1 = raw(path1);
            for (const char* table : {"T_GamePlay", "T_Players_Game", "T_Games"})
                db1.mustExec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        }
        ASSERT_TRUE(backupPresent());
        rsCurrentGame.reset();
        ui->clearCalls();

        RestoreHost host(setup);
        core::match::MatchDriver driver(host);
        driver.restore();

        EXPECT_EQ(host.scoreboards, 0);
        ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
        const forms::UiCall box = ui->calls(forms::UiCall::MsgBox).first();
        EXPECT_EQ(box.text, QString::fromUtf8(c.message));
        EXPECT_EQ(box.style, forms::vbInformation);
        EXPECT_EQ(counts(path1), once());
        EXPECT_EQ(counts(path2), once());
        EXPECT_FALSE(backupPresent());
    }
}

// Database 2 locked by another program while a restored match is stored: the failure is
// database 2's, in the box and the log, whether database 1 held the match before or not;
// nothing is written before database 2 has answered.
TEST_F(StoreMatch, ALockedDatabase2IsNamedAsTheDatabaseThatFailed)
{
    struct Case {
        const char* name;
        bool inDB1;
    };
    for (const Case& c : {Case{"database 1 holds the match", true}, Case{"no database holds it", false}}) {
        SCOPED_TRACE(c.name);
        freshDatabases();
        startMatch({{2, 1}, {0, 3}});
        SaveGameBackup(1);
        if (c.inDB1) {
            ado::testhook::failWrite(1, SQLITE_FULL, path2);
            ASSERT_EQ(storeMatch(setup).outcome, StoreOutcome::FailedDB2);
            ado::testhook::reset();
        }
        restoreMatch();
        ui->clearCalls();
        StoreResult result;
        {
            SqliteDb other = raw(path2);
            other.mustExec(QStringLiteral("BEGIN EXCLUSIVE"));
            result = storeMatch(setup);
        }

        EXPECT_EQ(result.outcome, StoreOutcome::FailedDB2);
        ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
        const forms::UiCall box = ui->calls(forms::UiCall::MsgBox).first();
        EXPECT_EQ(box.title, path2);
        EXPECT_EQ(box.style, forms::vbCritical);
        const QString inDB1 = QStringLiteral("\r\nDas Spiel ist in Datenbank 1 gespeichert; "
                                             "\"Spiel > wiederherstellen\" ergänzt Datenbank 2.");
        EXPECT_TRUE(box.text.endsWith(NotStored + (c.inDB1 ? inDB1 : QString()))) << box.text.toStdString();
        ASSERT_FALSE(logLines().isEmpty());
        EXPECT_TRUE(logLines().last().contains(QStringLiteral(";errUpdateDB2;"))) << logLines().last().toStdString();
        EXPECT_EQ(counts(path1), c.inDB1 ? once() : Counts{});
        EXPECT_EQ(counts(path2), Counts{});
        EXPECT_TRUE(backupPresent());

        restoreMatch();
        EXPECT_EQ(storeMatch(setup).outcome, StoreOutcome::Stored);
        EXPECT_EQ(counts(path1), once());
        EXPECT_EQ(counts(path2), once());
    }
}

TEST_F(StoreMatch, AGameDeletedSinceTheFailedStoreIsStoredAgain)
{
    // The database decides, not what the program remembers.
    startMatch({{2, 1}});
    ado::testhook::failWrite(1, SQLITE_FULL, path2);
    ASSERT_EQ(storeMatch(setup).outcome, StoreOutcome::FailedDB2);
    SqliteDb db1 = raw(path1);
    db1.mustExec(QStringLiteral("DELETE FROM T_GamePlay"));
    db1.mustExec(QStringLiteral("DELETE FROM T_Players_Game"));
    db1.mustExec(QStringLiteral("DELETE FROM T_Games"));

    ado::testhook::reset();
    restoreMatch();
    EXPECT_EQ(storeMatch(setup).outcome, StoreOutcome::Stored);
    EXPECT_EQ(counts(path1), once());
    EXPECT_EQ(counts(path2), once());
}

TEST_F(StoreMatch, AMatchBegunOnThePlayersFormIsNeverSkipped)
{
    // Match A stays half stored; then match B (begun later) overwrites the backup.
    startMatch({{2, 1}});
    ado::testhook::failWrite(1, SQLITE_FULL, path2);
    ASSERT_EQ(storeMatch(setup).outcome, StoreOutcome::FailedDB2);
    ado::testhook::reset();

    startMatch({{7, 0}, {1, 1}}, at(21, 30));
    EXPECT_EQ(storeMatch(setup).outcome, StoreOutcome::Stored);

    EXPECT_EQ(counts(path1), (Counts{2, 4, 6, 0}));
    EXPECT_EQ(counts(path2), (Counts{1, 2, 4, 0}));
}

TEST_F(StoreMatch, ABackupThatCannotBeDeletedIsLoggedNotReportedAndLaterOnlyDeleted)
{
    startMatch({{3, 3}});
    core::match::testhook::failBackupDelete(true);

    const StoreResult result = storeMatch(setup);

    EXPECT_EQ(result.outcome, StoreOutcome::Stored);
    EXPECT_TRUE(result.backupPresent);
    EXPECT_TRUE(ui->messages().isEmpty());
    ASSERT_FALSE(logLines().isEmpty());
    EXPECT_TRUE(logLines().last().contains(QStringLiteral(";errUpdateDB2;70;"))) << logLines().last().toStdString();

    core::match::testhook::failBackupDelete(false);
    restoreMatch();
    EXPECT_EQ(storeMatch(setup).outcome, StoreOutcome::Stored);
    EXPECT_EQ(counts(path1), once());
    EXPECT_EQ(counts(path2), once());
    EXPECT_FALSE(backupPresent());
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Spiel ist bereits in beiden Datenbanken gespeichert.")});
}

// ---- a store killed at random moments ------------------------------------------------------

// A process running the match driver is killed (SIGKILL) at a random moment of its store,
// 30 times: each database holds the match once or not at all, and a second process
// restoring and storing the backup leaves both holding it exactly once. The kill moment
// only decides which of these states is reached; the checks hold for every moment.
// firstRun is the killed process's mode: "restore" stores the backup's match, "play" plays
// it on a scripted scoreboard (saving the backup after every inning) and then stores it.
void StoreMatch::killStoresAtRandom(const QString& firstRun)
{
    QList<Inning> innings;
    for (int i = 0; i < 60; ++i)
        innings.append({double(i % 5), double(i % 3)});
    const auto child = [&](QProcess& process, const QString& mode) {
        process.start(QStringLiteral(STORE_CHILD), {mode, gCurrentGameFile, path1, path2, Anna, Sean});
        EXPECT_TRUE(process.waitForStarted(30000));
    };
    const auto prepare = [&] {
        freshDatabases();
        startMatch(innings); // the match the child restores, or plays alike
        if (firstRun == QLatin1String("play"))
            QFile::remove(gCurrentGameFile);
        gConn1().Close();
        gConn2().Close();
    };

    // One store run whole, for a range of kill moments that covers it.
    prepare();
    QElapsedTimer clock;
    {
        QProcess process;
        child(process, firstRun);
        ASSERT_TRUE(process.waitForReadyRead(30000));
        clock.start();
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    ASSERT_EQ(counts(path1), once());
    ASSERT_EQ(counts(path2), once());
    const int span = std::max<int>(2000, int(clock.nsecsElapsed() / 1000) * 5 / 4); // microseconds

    const unsigned seed = std::random_device{}();
    std::cout << "kill moments seeded with " << seed << std::endl;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay(0, span);
    int held[3] = {0, 0, 0}; // kills after which 0, 1 or 2 databases held the match
    for (int cycle = 0; cycle < 30; ++cycle) {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        prepare();
        {
            QProcess process;
            child(process, firstRun);
            ASSERT_TRUE(process.waitForReadyRead(30000)) << process.readAllStandardError().toStdString();
            // Picks the kill moment only: whatever state it leaves is checked below.
            QThread::usleep(unsigned(delay(rng)));
            process.kill();
            ASSERT_TRUE(process.waitForFinished(30000));
        }
        const Counts c1 = counts(path1), c2 = counts(path2);
        EXPECT_TRUE(c1 == Counts{} || c1 == once()) << c1;
        EXPECT_TRUE(c2 == Counts{} || c2 == once()) << c2;
        // The backup goes only once both hold the match.
        if (!(c1 == once() && c2 == once())) {
            EXPECT_TRUE(backupPresent());
        }
        ++held[(c1 == once()) + (c2 == once())];

        QProcess restart;
        child(restart, QStringLiteral("restore"));
        ASSERT_TRUE(restart.waitForFinished(30000));
        EXPECT_EQ(restart.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(restart.exitCode() == 0 || restart.exitCode() == 3)
            << restart.exitCode() << restart.readAllStandardError().toStdString();
        EXPECT_EQ(counts(path1), once());
        EXPECT_EQ(counts(path2), once());
        EXPECT_FALSE(backupPresent());
    }
    std::cout << "kills left the match in no database " << held[0] << "x, in one " << held[1] << "x, in both "
              << held[2] << "x" << std::endl;
}

TEST_F(StoreMatch, AStoreKilledAtAnyMomentIsCompletedWithoutDuplicatesByTheNext)
{
    killStoresAtRandom(QStringLiteral("restore"));
}

TEST_F(StoreMatch, AMatchDriverKilledWhileStoringIsCompletedWithoutDuplicatesByTheNext)
{
    killStoresAtRandom(QStringLiteral("play"));
}

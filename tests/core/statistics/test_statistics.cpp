// The statistics' queries and the report run, on a small player database: which
// opponents and games a selection finds, the query file, and the run's messages, questions
// and mode switch with a spreadsheet application that only records what it was asked.

#include "core/statistics/reportrun.h"
#include "core/statistics/statisticqueries.h"
#include "fakereporthost.h"
#include "support/programfolder.h"
#include "support/statisticsdb.h"
#include "support/testenv.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/writelog.h"
#include "runtime/datetext.h"
#include "runtime/errorpolicy.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>

using namespace core::statistics;
namespace db = testsupport::statsdb;

namespace {

// Collects one field's value as text from each row, starting at the first; the rewind happens only
// when RecordCount reports rows, and the loop ends at IsEOF.
QStringList column(ado::Recordset& rs, const QString& field)
{
    QStringList out;
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
    while (!rs.IsEOF()) {
        out.append(rs.Fields(field).Value().toString());
        rs.MoveNext();
    }
    return out;
}

// Each test gets its own player database file "meier.quma" in the program folder, filled with the
// statistics data, and conn opened on it.
class StatisticsDb : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        dbPath = playerDatabase(QStringLiteral("meier.quma"));
        // The file is filled before conn opens it, so the connection sees the finished data.
        testsupport::fillStatisticsDb(dbPath);
        conn.Open(dbPath);
    }

    // Opens the query with its parameters bound, using a client-side, static, read-only cursor,
    // and returns one field as a list in the query's row order. The cursor settings matter because
    // column reads RecordCount.
    QStringList rows(const BoundQuery& q, const QString& field)
    {
        ado::Recordset rs;
        rs.SetCursorLocation(ado::adUseClient);
        rs.Open(q.sql, &conn, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, q.parameters);
        return column(rs, field);
    }

    // Selects the owner's games from 7 to 21 March 2004 for all three kinds set to 1. The cases
    // below show what each mode returns: mode 0 and mode 1 list the games newest first, and mode 2
    // lists them oldest first.
    GamesSelection march(int mode = 1)
    {
        GamesSelection s;
        s.ownerId = db::Owner;
        s.from = QDate(2004, 3, 7);
        s.until = QDate(2004, 3, 21);
        s.kinds = {1, 1, 1};
        s.mode = mode;
        return s;
    }

    QString dbPath;
    ado::Connection conn;
};

} // namespace

TEST_F(StatisticsDb, PersonsOfADateIntervalAreTheOpponentsOfItsGamesByLastName)
{
    // Each case gives an owner, a date interval, the kinds, and the expected opponents in order.
    struct Case {
        const char* what;
        QString owner;
        QDate from, until;
        Kinds kinds;
        QStringList expected;
    } cases[] = {
        {"7 to 21 March", db::Owner, {2004, 3, 7}, {2004, 3, 21}, {1, 1, 1}, {db::Mueller, db::OBrien, db::Zander}},
        {"0 days: up to 23:59:59", db::Owner, {2004, 3, 21}, {2004, 3, 21}, {1, 1, 1}, {db::Zander}},
        {"0 days: from 00:00:00", db::Owner, {2004, 3, 22}, {2004, 3, 22}, {1, 1, 1}, {db::Mueller}},
        {"another table", db::Owner, {2004, 3, 1}, {2004, 3, 31}, {1, 2, 1}, {db::OBrien}},
        {"tournament play", db::Owner, {2004, 3, 1}, {2004, 3, 31}, {1, 1, 2}, {db::Mueller, db::OBrien}},
        {"no games", db::Owner, {2004, 5, 1}, {2004, 5, 31}, {1, 1, 1}, {}},
        // An owner whose key holds a quote is left out like any other.
        {"owner O'Brien", db::OBrien, {2004, 3, 1}, {2004, 3, 31}, {1, 2, 1}, {QStringLiteral("MeierHans01021970")}},
    };
    // The owner is never among the persons returned. The two "0 days" cases show the bounds: an
    // interval that starts and ends on the same day runs from 00:00:00 to 23:59:59 of that day, so
    // a game at 21 March late evening and one on 22 March early morning each fall into their own
    // day.
    for (const Case& c : cases)
        EXPECT_EQ(rows(personsByDateQuery(c.owner, c.from, c.until, c.kinds), QStringLiteral("PersonalID")), c.expected)
            << c.what;
}

TEST_F(StatisticsDb, TournamentsAndTheirPersons)
{
    // Kinds {1, 1, 2} find the one stored tournament. Changing the middle kind to 2 finds none.
    EXPECT_EQ(rows(tournamentsQuery({1, 1, 2}), QStringLiteral("TournamentID")), QStringList{db::TournamentID});
    EXPECT_TRUE(rows(tournamentsQuery({1, 2, 2}), QStringLiteral("TournamentID")).isEmpty());
    // The grid shows columns 2 to 4 by position: name, start and end.
    ado::Recordset rs;
    // The tournaments query is opened directly, because the grid reads fields by index and not by
    // name.
    const BoundQuery q = tournamentsQuery({1, 1, 2});
    rs.Open(q.sql, &conn, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, q.parameters);
    EXPECT_EQ(rs.Fields(2).Name(), QStringLiteral("TourName"));
    EXPECT_EQ(rs.Fields(4).Name(), QStringLiteral("EndTime"));
    // Field 10 is pinned as well, as the last checked position.
    EXPECT_EQ(rs.Fields(10).Name(), QStringLiteral("ClassName"));

    // The persons of a tournament are its other players, ordered as the date query orders them.
    EXPECT_EQ(rows(tournamentPersonsQuery(db::Owner, db::TournamentID), QStringLiteral("PersonalID")),
              (QStringList{db::Mueller, db::OBrien}));
    // An empty tournament id matches no tournament, so the result is empty rather than every
    // person.
    EXPECT_TRUE(rows(tournamentPersonsQuery(db::Owner, QString()), QStringLiteral("PersonalID")).isEmpty());
}

TEST_F(StatisticsDb, GamesQueryFollowsModeIntervalTournamentAndOpponent)
{
    struct Case {
        const char* what;
        GamesSelection s;
        QStringList games;
    };
    // The mode decides the order: overview (2) sorts oldest first, while modes 0 and 1 sort newest
    // first.
    GamesSelection overview = march(2);
    GamesSelection newest = march(0);
    GamesSelection obrien = march(1);
    // The opponent's key contains a quote, which has to survive parameter binding.
    obrien.opponentId = db::OBrien;
    GamesSelection tour = march(1);
    tour.tournamentMode = true;
    tour.tournamentId = db::TournamentID;
    // The date comment covers the next line too. With tournamentMode set, only the tournament id
    // selects the games, which here are 8 and 7, all outside March.
    tour.kinds = {7, 7, 7}; // ignored with the dates
    tour.from = tour.until = QDate(2010, 1, 1);
    GamesSelection noTour = tour;
    // Tournament mode with an empty id selects nothing. It does not fall back to the date
    // interval.
    noTour.tournamentId.clear();
    GamesSelection april = march(1);
    april.from = QDate(2004, 4, 1);
    // In April only game 6 is found in mode 1. It is a game that does not count, and the overview
    // below leaves it out.
    april.until = QDate(2004, 4, 30);
    GamesSelection aprilOverview = april;
    aprilOverview.mode = 2;
    const Case cases[] = {
        {"every game, newest first", march(1), {"3", "2", "1"}},
        {"newest game first", newest, {"3", "2", "1"}},
        {"overview, oldest first", overview, {"1", "2", "3"}},
        {"one opponent with a quote", obrien, {"2"}},
        {"tournament: no kinds, no dates", tour, {"8", "7"}},
        {"no tournament", noTour, {}},
        {"a game that does not count", april, {"6"}},
        {"is left out of the overview", aprilOverview, {}},
    };
    // Each case compares the GameID column in order, so a change in sorting fails as well as a
    // change in the set.
    for (const Case& c : cases)
        EXPECT_EQ(rows(gamesQuery(c.s), QStringLiteral("GameID")), c.games) << c.what;

    // The reports read the fields by these names.
    ado::Recordset rs;
    // Opened without a client cursor; only field names and the first row are needed.
    const BoundQuery q = gamesQuery(march(1));
    rs.Open(q.sql, &conn, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, q.parameters);
    for (const char* name : {"GameID", "StartTime", "EndTime", "PersonalID", "FirstName", "LastName"})
        EXPECT_NO_THROW(rs.Fields(QString::fromLatin1(name))) << name;
    // The first row in mode 1 is game 3, the newest. Its start, 21 March 23:59:59, also shows that
    // the upper bound includes the last second of the until day.
    EXPECT_EQ(rs.Fields(QStringLiteral("StartTime")).Value().toDateTime(),
              runtime::naiveDateTime(QDate(2004, 3, 21), QTime(23, 59, 59)));
}

TEST_F(StatisticsDb, TheExpandedQueryQuotesItsValuesAndFindsTheSameGames)
{
    GamesSelection s = march(1);
    s.opponentId = db::OBrien;
    const BoundQuery q = gamesQuery(s);
    // expandQuery writes each parameter into the SQL text as a literal. The interval becomes
    // 00:00:00 of the first day to 23:59:59 of the last, a number stays unquoted, and a quote
    // inside a string is doubled.
    const QString text = expandQuery(q);
    EXPECT_TRUE(text.contains(QStringLiteral("BETWEEN '2004-03-07 00:00:00' AND '2004-03-21 23:59:59'")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("T_Games.TableID = 1 AND")));
    EXPECT_TRUE(text.contains(QStringLiteral("PlayerID = 'O''BrienSean17031980'")));
    // No placeholder may remain, otherwise the text could not run on its own.
    EXPECT_FALSE(text.contains(QLatin1Char('?')));
    // The expanded text runs with no parameters and must find the same single game as the bound
    // query.
    EXPECT_EQ(rows({text, {}}, QStringLiteral("GameID")), QStringList{QStringLiteral("2")});

    // A "?" inside a literal or a quoted name is no placeholder.
    EXPECT_EQ(expandQuery({QStringLiteral("SELECT '?', \"a?\", [b?] WHERE x = ? AND y = ?"),
                           {QStringLiteral("x'; DROP TABLE T_Games; --"), QVariant()}}),
              QStringLiteral("SELECT '?', \"a?\", [b?] WHERE x = 'x''; DROP TABLE T_Games; --' AND y = NULL"));
}

TEST_F(StatisticsDb, ALoadedQueryRunsOnlyAsOneReadOnlySelect)
{
    // A connection that is never opened here; openLoadedQuery opens it on dbPath, and it is reused
    // across all cases.
    ado::Connection readOnly;
    struct Case {
        const char* what;
        QString sql;
        bool runs;
    } cases[] = {
        {"a select", QStringLiteral("SELECT GameID, StartTime, EndTime FROM T_Games WHERE GameID < 3"), true},
        {"a select with old date literals",
         QStringLiteral("SELECT GameID FROM T_Games WHERE StartTime BETWEEN #3/7/2004# AND #3/8/2004#"), true},
        {"a delete", QStringLiteral("DELETE FROM T_Games"), false},
        {"a select and a delete", QStringLiteral("SELECT 1; DELETE FROM T_Games"), false},
        {"an update in a select's clothing", QStringLiteral("UPDATE T_Games SET Statistic = 0 RETURNING GameID"),
         false},
        {"attach", QStringLiteral("ATTACH 'x.db' AS x"), false},
        {"no query at all", QStringLiteral("Hallo Welt"), false},
    };
    // An accepted query must return rows and leave the connection read-only. A refused one must
    // throw a VbError that carries a description, which covers statements that only look like a
    // select and also multi-statement text.
    for (const Case& c : cases) {
        ado::Recordset rs;
        if (c.runs) {
            EXPECT_NO_THROW(openLoadedQuery(rs, readOnly, dbPath, c.sql)) << c.what;
            EXPECT_GT(rs.RecordCount(), 0) << c.what;
            EXPECT_TRUE(readOnly.IsReadOnly()) << c.what;
        } else {
            try {
                openLoadedQuery(rs, readOnly, dbPath, c.sql);
                ADD_FAILURE() << c.what << " ran";
            } catch (const runtime::VbError& e) {
                EXPECT_FALSE(e.description.isEmpty()) << c.what;
            }
        }
    }
    // Seven games still count afterwards. If any refused case had run, the delete would have
    // removed games or the update would have zeroed Statistic.
    ado::Recordset count;
    count.Open(QStringLiteral("SELECT COUNT(*) AS n FROM T_Games WHERE Statistic <> 0"), &conn);
    EXPECT_EQ(count.Fields(0).Value().toInt(), 7);
}

TEST(StatisticsText, TournamentCaption)
{
    // With no tournament row, the caption is a fixed message.
    EXPECT_EQ(tournamentCaption(std::nullopt), QStringLiteral("Keine Turnier für diese Auswahlkriterien gespeichert!"));
    TournamentRow row{QStringLiteral("Frühjahrspokal"),
                      runtime::naiveDateTime(QDate(2004, 3, 12)),
                      runtime::naiveDateTime(QDate(2004, 3, 13)),
                      QStringLiteral("Landesmeisterschaft"),
                      200,
                      25};
    // The caption joins name, start-end as dd.MM.yy, class, DIST and HAZ with " / ", for example
    // 12 and 13 March 2004 become 12.03.04-13.03.04.
    EXPECT_EQ(tournamentCaption(row),
              QStringLiteral("Frühjahrspokal / 12.03.04-13.03.04 / Landesmeisterschaft / DIST:200 / HAZ:25"));
    // The first number is reports made, the second is reports still to make, with CRLF line breaks
    // between the three parts.
    EXPECT_EQ(continueQuestion(10, 15),
              QStringLiteral("10 Berichte erstellt!\r\nNoch weitere 15 Berichte zu erstellen!\r\nFortfahren?"));
}

TEST_F(StatisticsDb, OverviewHeaderAndTheKindsOfAGame)
{
    const QStringList header = overviewHeader(conn);
    // Only the first ten, the eleventh and the last column are fixed. Any columns between them
    // come from the database, which is why the size is only a lower bound.
    ASSERT_GE(header.size(), 12);
    EXPECT_EQ(header.mid(0, 10),
              (QStringList{"Spieldatum", "DS", "GD", "Auf", "Ges", "HS", "Name Gegenspieler", "DS", "Ges", "HS"}));
    EXPECT_EQ(header.at(10), QStringLiteral("Gegenspieler"));
    EXPECT_EQ(header.last(), QStringLiteral("Note"));
    // No header may contain "id" in any case, so key columns never appear in the overview.
    for (const QString& name : header)
        EXPECT_FALSE(name.contains(QStringLiteral("id"), Qt::CaseInsensitive)) << name.toStdString();

    // Game 5's table, game and play kinds are resolved to their names.
    const GameKinds kinds = gameKinds(conn, 5);
    EXPECT_EQ(kinds.kindOfTable, QStringLiteral("Matchbillard"));
    EXPECT_EQ(kinds.kindOfGame, QStringLiteral("Freie Partie"));
    EXPECT_EQ(kinds.kindOfGamePlay, QStringLiteral("Training"));
}

// ---- the report run ---------------------------------------------------------------------

namespace {

// What the application was asked; it outlives the application, which a run releases.
struct Asked {
    // GameIDs are taken from the run at each ShowGame call, in the order the run reports them.
    QList<int> games; // GameIDs reported, in order
    int overviews = 0;
    // Row count of the run's games recordset at the moment the overview was asked for.
    int overviewRows = 0;
    bool visible = false;
    // Set by the constructor and cleared by the destructor, so after a run it tells whether the
    // run released the application.
    bool alive = false;
    QStringList steps; // "save" and "hand over", in order
    // When set, Save throws this error after recording the step.
    std::optional<runtime::VbError> saveFailure;
};

struct FakeApplication : ReportApplication {
    FakeApplication(Asked* asked, QString version) : asked(asked), version(std::move(version)) { asked->alive = true; }
    ~FakeApplication() override { asked->alive = false; }
    QString Version() override { return version; }
    void SetVisible(bool v) override { asked->visible = v; }
    // The int argument is ignored; only the run's current GameID is recorded.
    void ShowGame(ReportRun& run, int&) override { asked->games.append(run.mGameID); }
    void Overview(ReportRun& run) override
    {
        ++asked->overviews;
        asked->overviewRows = run.mRsGames->RecordCount();
    }
    void Save() override
    {
        asked->steps.append(QStringLiteral("save"));
        // The step is appended before the throw, so a failed save still shows up in steps.
        if (asked->saveFailure)
            throw *asked->saveFailure;
    }
    void HandOver() override { asked->steps.append(QStringLiteral("hand over")); }
    Asked* asked;
    QString version;
};

using FakeHost = testsupport::FakeReportHost;

class Reports : public StatisticsDb {
protected:
    void SetUp() override
    {
        // Base set-up first, so the file is filled before the program's global connection and name
        // point at it.
        StatisticsDb::SetUp();
        core::program::gConn1().Open(dbPath);
        core::program::gDb1Name = dbPath;
        // An empty command line keeps the query-file prompt of the /SQL tests switched off.
        core::program::gCommandLine.clear();
        core::program::gLogStream.reset();
        core::program::WriteLog(QString()); // opens the log
        host.s = march(1);
        // Read at each start: the factory resets fake, counts the start, and uses the version in
        // force at that moment, so a test can change version before it runs.
        run.factory = [this] {
            fake = Asked();
            ++started;
            return std::make_unique<FakeApplication>(&fake, version);
        };
    }
    void TearDown() override
    {
        // The application a run may keep is released before the global connection closes. The
        // globals and debug mode are reset so the next test starts clean.
        run.mExcel.reset();
        core::program::gConn1().Close();
        core::program::gDb1Name.clear();
        core::program::gCommandLine.clear();
        core::program::gLogStream.reset();
        runtime::setDebugMode(false);
    }

    // Extra games 100.. of the owner against Müller in May 2004, one a day.
    void addMayGames(int count)
    {
        // Games 100 + i start and end at 19:00 on 1 + i May, for example i = 0 gives '2004-05-01
        // 19:00:00'. They count (Statistic 1) and are played by the owner against Müller.
        for (int i = 0; i < count; ++i) {
            const QString start = QStringLiteral("2004-05-%1 19:00:00").arg(i + 1, 2, 10, QLatin1Char('0'));
            conn.Execute(QStringLiteral("INSERT INTO T_Games (GameID, KindOfGamePlayID, KindOfGameID, TableID, "
                                        "BeginnerID, StartTime, EndTime, Statistic) VALUES (?, 1, 1, 1, ?, ?, ?, 1)"),
                         {100 + i, db::Owner, start, start});
            for (const QString& p : {db::Owner, db::Mueller})
                conn.Execute(QStringLiteral("INSERT INTO T_Players_Game (GameID, PlayerID) VALUES (?, ?)"),
                             {100 + i, p});
        }
        // The run's selection is widened to May so it finds exactly these games.
        host.s.from = QDate(2004, 5, 1);
        host.s.until = QDate(2004, 5, 31);
    }

    // Reads the log the program writes into the program folder.
    QString log() const { return QString::fromUtf8(testsupport::readFile(path(QStringLiteral("quma.log")))); }

    ReportRun run;
    FakeHost host;
    Asked fake;
    QString version = QStringLiteral("11.0");
    // Number of factory calls, that is, of application starts.
    int started = 0;
};

const QString NoData = QStringLiteral("Keine Daten vorhanden!");

} // namespace

TEST_F(Reports, EveryGameNewestFirstAndTheApplicationReleasedAfterTheRun)
{
    int mode = 1;
    // Mode is passed by reference because a run may change it, as the one-game overview test
    // shows.
    run.ShowGames(mode, host);

    EXPECT_EQ(started, 1);
    EXPECT_FALSE(fake.alive); // version above 9: released at the end
    EXPECT_EQ(run.mExcel, nullptr);
    EXPECT_TRUE(ui->messages().isEmpty()) << ui->messages().join(QLatin1Char('|')).toStdString();
    // The host is marked busy once for the run and cleared once at its end.
    EXPECT_EQ(host.busy, (QList<bool>{true, false}));
    EXPECT_EQ(host.statuses.first(), QStringLiteral("Berichte werden erstellt! Bitte warten... "));
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Für Hilfe F1 drücken!"));
    // One report for each of games 3, 2 and 1.
    EXPECT_EQ(run.mReportCount, 3);
    EXPECT_EQ(fake.steps, (QStringList{QStringLiteral("save"), QStringLiteral("hand over")}));
    EXPECT_TRUE(log().contains(QStringLiteral(";Excel version;11.0"))) << log().toStdString();
}

TEST_F(Reports, AReportThatCannotBeSavedSaysSoInEveryMode)
{
    // The failure must reach the user in both debug and normal mode.
    for (bool debug : {false, true}) {
        runtime::setDebugMode(debug);
        ui->clearCalls();
        run.factory = [this] {
            fake = Asked();
            fake.saveFailure =
                runtime::VbError{1004, QStringLiteral("Der Ordner /x/Berichte kann nicht angelegt werden.")};
            return std::make_unique<FakeApplication>(&fake, version);
        };
        // A fresh host, so statuses and busy hold only this run's calls.
        host = FakeHost();
        host.s = march(1);
        int mode = 1;
        run.ShowGames(mode, host);
        // The message shows the error number and description joined by ": ".
        EXPECT_EQ(ui->messages(),
                  QStringList{QStringLiteral("1004: Der Ordner /x/Berichte kann nicht angelegt werden.")})
            << debug;
        ASSERT_FALSE(ui->calls().isEmpty());
        EXPECT_EQ(ui->calls().last().style, 48);
        // What was saved before the failure still goes to the user.
        EXPECT_EQ(fake.steps, (QStringList{QStringLiteral("save"), QStringLiteral("hand over")}));
        EXPECT_EQ(host.statuses.last(), QStringLiteral("Für Hilfe F1 drücken!"));
        EXPECT_EQ(host.busy.last(), false);
    }
    // One log line for each of the two runs, so the failure is logged in normal mode too.
    EXPECT_EQ(log().count(QStringLiteral(";errShowGames;1004;Der Ordner /x/Berichte kann nicht angelegt werden.")), 2)
        << log().toStdString();
}

TEST_F(Reports, ModeZeroReportsTheNewestGameOnly)
{
    int mode = 0;
    // With version 9.0 the run keeps the application instead of releasing it, and a later run
    // reuses it.
    version = QStringLiteral("9.0"); // kept for the next run
    run.ShowGames(mode, host);
    EXPECT_TRUE(fake.alive);
    EXPECT_EQ(fake.games, QList<int>{3});
    EXPECT_TRUE(fake.visible);
    // The second run reuses the kept application without calling the factory, so fake keeps the
    // first run's record and gains a second 3.
    run.ShowGames(mode, host);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(fake.games, (QList<int>{3, 3}));
}

TEST_F(Reports, NothingToReportSaysSoWithoutAWorkbook)
{
    struct Case {
        const char* what;
        bool offered;
        GamesSelection s;
        int mode;
    };
    GamesSelection noTour = march(1);
    noTour.tournamentMode = true;
    GamesSelection april = march(2);
    april.from = QDate(2004, 4, 1);
    april.until = QDate(2004, 4, 30);
    GamesSelection zander = march(1);
    // The percent sign is matched literally, so no opponent is found.
    zander.opponentId = QStringLiteral("Zander%");
    const Case cases[] = {
        {"no opponent offered", false, march(1), 1},
        {"tournament mode without a tournament", true, noTour, 1},
        {"overview of games that do not count", true, april, 2},
        {"an opponent id is no pattern", true, zander, 1},
    };
    // Every case resets calls, host and start count. The application is started once even though
    // nothing is reported, and it is never asked to save.
    for (const Case& c : cases) {
        ui->clearCalls();
        host = FakeHost();
        host.offered = c.offered;
        host.s = c.s;
        started = 0;
        int mode = c.mode;
        run.ShowGames(mode, host);
        EXPECT_EQ(ui->messages(), QStringList{NoData}) << c.what;
        EXPECT_EQ(ui->calls().first().style, 64) << c.what;
        EXPECT_EQ(started, 1) << c.what;
        EXPECT_TRUE(fake.games.isEmpty()) << c.what;
        EXPECT_EQ(fake.overviews, 0) << c.what;
        EXPECT_TRUE(fake.steps.isEmpty()) << c.what << ": nothing to save";
        EXPECT_EQ(host.busy.last(), false) << c.what;
        EXPECT_EQ(host.statuses.last(), QStringLiteral("Für Hilfe F1 drücken!")) << c.what;
    }
}

TEST_F(Reports, ASpreadsheetThatCannotStartEndsTheRunAtOnce)
{
    // A factory that yields no application.
    run.factory = [] { return std::unique_ptr<ReportApplication>(); };
    int mode = 1;
    run.ShowGames(mode, host);
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Excel konnte nicht gestartet werden!")});
    EXPECT_EQ(ui->calls().first().style, 48);
    // The run ends before it marks the host busy or sets any status.
    EXPECT_TRUE(host.busy.isEmpty());
    EXPECT_TRUE(host.statuses.isEmpty());
}

TEST_F(Reports, AnOverviewOfOneGameBecomesItsGameReport)
{
    // With only game 2 selected, the overview is replaced by a single game report, and mode is set
    // to 0 through the reference.
    host.s.opponentId = db::OBrien; // game 2 only
    int mode = 2;
    run.ShowGames(mode, host);
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral(
                                  "Nur ein Spiel für gewählten Zeitraum vorhanden!\r\n\r\nModus wurde gewechselt!")});
    EXPECT_EQ(fake.games, QList<int>{2});
    EXPECT_EQ(fake.overviews, 0);

    // Three games: one overview, the kinds taken from the oldest game.
    host.s.opponentId.clear();
    mode = 2;
    ui->clearCalls();
    run.ShowGames(mode, host);
    EXPECT_EQ(mode, 2);
    EXPECT_TRUE(ui->messages().isEmpty());
    EXPECT_EQ(fake.overviews, 1);
    EXPECT_EQ(fake.overviewRows, 3);
    // The overview takes its game id and kinds from the oldest of the three games, which is game
    // 1.
    EXPECT_EQ(run.mGameID, 1);
    EXPECT_EQ(run.mKindOfTable, QStringLiteral("Kleinbrett"));
}

TEST_F(Reports, AfterEveryTenthReportTheRunAsksWhetherToGoOn)
{
    // Answer 6 lets the run continue and 7 stops it, as the case with {7} shows: 25 games give
    // only 10 reports.
    struct Case {
        int games;
        QList<int> answers;
        int reports;
        QStringList questions;
    } cases[] = {
        {25, {6, 6}, 25, {continueQuestion(10, 15), continueQuestion(20, 5)}},
        {25, {7}, 10, {continueQuestion(10, 15)}},
        {10, {6}, 10, {continueQuestion(10, 0)}},
    };
    int first = 100;
    for (const Case& c : cases) {
        // The May games of the previous case are removed first, so each case starts with exactly
        // its own count.
        conn.Execute(QStringLiteral("DELETE FROM T_Players_Game WHERE GameID >= 100"));
        conn.Execute(QStringLiteral("DELETE FROM T_Games WHERE GameID >= 100"));
        addMayGames(c.games);
        ui->clearCalls();
        for (int answer : c.answers)
            ui->queueMsgBox(answer);
        int mode = 1;
        run.ShowGames(mode, host);
        EXPECT_EQ(fake.games.size(), c.reports) << c.games;
        // Newest first, so the first report is the highest id, for example 100 + 25 - 1 = 124.
        EXPECT_EQ(fake.games.first(), first + c.games - 1) << "newest first";
        EXPECT_EQ(ui->messages(), c.questions) << c.games;
        // Every UI call in these runs is the continue question.
        for (const forms::UiCall& call : ui->calls()) {
            EXPECT_EQ(call.style, 36);
            EXPECT_EQ(call.title, QStringLiteral("Berichte erstellen:"));
        }
        EXPECT_TRUE(fake.visible);
    }
}

TEST_F(Reports, TheQueryFileShowsTheQueryAndRunsOnlyAReadOnlySelect)
{
    // The /SQL switch makes the run write its query to Sql.txt and ask "SQL laden?".
    core::program::gCommandLine = QStringLiteral("QUMA.EXE /SQL");
    const QString file = path(QStringLiteral("Sql.txt"));
    // The expected file content is the selection's query with its values written in.
    const QString built = expandQuery(gamesQuery(march(1)));

    struct Case {
        const char* what;
        int answer;
        QString replacement; // written before the answer; "-" keeps the file
        QList<int> games;
        bool noData;
    } cases[] = {
        {"no: the built query", 7, QStringLiteral("-"), {3, 2, 1}, false},
        {"yes: the line read back",
         6,
         QStringLiteral("SELECT GameID, StartTime, EndTime FROM T_Games WHERE GameID IN (4, 5) ORDER BY GameID"),
         {4, 5},
         false},
        {"yes to an empty file: the built query", 6, QString(), {3, 2, 1}, false},
        {"yes to no query", 6, QStringLiteral("SELECT * FROM Nirgendwo"), {}, true},
        {"yes to a delete", 6, QStringLiteral("DELETE FROM T_Games"), {}, true},
    };
    for (const Case& c : cases) {
        ui->clearCalls();
        ui->queueMsgBox(c.answer);
        // Runs while the question is shown, before the queued answer is returned. It checks that
        // the file holds the built query plus a newline and replaces the file when the case asks
        // for it.
        ui->setObserver([&](const forms::UiCall& call) {
            if (call.text != QStringLiteral("SQL laden?"))
                return;
            EXPECT_EQ(QString::fromUtf8(testsupport::readFile(file)), built + QLatin1Char('\n')) << c.what;
            // "-" leaves the file as the run wrote it.
            if (c.replacement != QStringLiteral("-"))
                testsupport::writeFile(file, c.replacement.toUtf8());
        });
        int mode = 1;
        run.ShowGames(mode, host);
        ui->setObserver({});
        ASSERT_GE(ui->calls().size(), 1);
        EXPECT_EQ(ui->calls().first().text, QStringLiteral("SQL laden?"));
        EXPECT_EQ(ui->calls().first().style, 4);
        // An empty file falls back to the built query. A query on a missing table and a delete
        // both end in NoData.
        EXPECT_EQ(fake.games, c.games) << c.what;
        EXPECT_EQ(ui->messages().contains(NoData), c.noData) << c.what;
    }
    // Refused queries are logged also outside debug mode; the data is untouched.
    EXPECT_EQ(log().count(QStringLiteral(";errShowGames;")), 2) << log().toStdString();
    ado::Recordset count;
    count.Open(QStringLiteral("SELECT COUNT(*) FROM T_Games"), &conn);
    // All eight games are still there, so the delete never ran.
    EXPECT_EQ(count.Fields(0).Value().toInt(), 8);
}

// A loaded query that never ends passes the read-only check; the run stops it at its row
// or time limit, shows that there is no data and logs why.
TEST_F(Reports, ALoadedQueryThatNeverEndsIsStoppedAtItsLimits)
{
    core::program::gCommandLine = QStringLiteral("QUMA.EXE /SQL");
    // The recursive query never ends on its own and returns the fields the run reads.
    const QString endless = QStringLiteral(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
        "SELECT x AS GameID, '2004-03-07 19:30:00' AS StartTime, '2004-03-07 21:00:00' AS EndTime FROM c");
    struct Case {
        const char* what;
        ado::Connection::QueryLimits limits;
        QString sql;
        QString why;
    } cases[] = {
        {"rows, by the program's limits", LoadedQueryLimits, endless, QStringLiteral("liefert mehr als 100000 Zeilen")},
        {"time", {100000, 200}, endless + QStringLiteral(" WHERE x < 0"), QStringLiteral("lief länger als 200 ms")},
    };
    for (const Case& c : cases) {
        ui->clearCalls();
        ui->queueMsgBox(6);
        ui->setObserver([&](const forms::UiCall& call) {
            if (call.text == QStringLiteral("SQL laden?"))
                testsupport::writeFile(path(QStringLiteral("Sql.txt")), c.sql.toUtf8());
        });
        // The limits apply to the next run's loaded query.
        run.loadedQueryLimits = c.limits;
        int mode = 1;
        run.ShowGames(mode, host);
        ui->setObserver({});
        // The query-file question comes first and NoData follows; no report is made.
        EXPECT_EQ(ui->messages(), (QStringList{QStringLiteral("SQL laden?"), NoData})) << c.what;
        EXPECT_TRUE(fake.games.isEmpty()) << c.what;
        // The log line carries the error code and says which limit stopped the query.
        EXPECT_TRUE(log().contains(QStringLiteral(";errShowGames;-2147467259;Die Abfrage ") + c.why))
            << c.what << log().toStdString();
        EXPECT_EQ(host.busy.last(), false) << c.what;
    }
}

TEST_F(Reports, DebugModeTracesTheRun)
{
    // In debug mode the run writes trace steps to the log, among them the SQL and opponent-id
    // steps.
    runtime::setDebugMode(true);
    int mode = 1;
    run.ShowGames(mode, host);
    EXPECT_TRUE(log().contains(QStringLiteral(";SQL passed!")));
    EXPECT_TRUE(log().contains(QStringLiteral(";vsPlayerID passed!")));
}

#pragma once
// A report run of the statistics form: the games query of the selection, the optional
// query file ("/SQL"), and either one game report per game or one overview of all games.
// The workbooks themselves are made by a ReportApplication, which the spreadsheet reports
// implement; the run holds it as the form holds its spreadsheet application.

#include "core/statistics/statisticqueries.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>

namespace ado {
class Connection;
class Recordset;
} // namespace ado

namespace core::statistics {

class ReportRun;

// The spreadsheet application of the reports.
class ReportApplication {
public:
    virtual ~ReportApplication() = default;
    // Its version as text; a numeric value above 9 makes each run release it.
    virtual QString Version() = 0;
    virtual void SetVisible(bool visible) = 0;
    // The report workbook of the game run.mRsGames stands on (run.mGameID, mStartTime,
    // mEndTime; run.mReportCount already counts it).
    virtual void ShowGame(ReportRun& run, int& mode) = 0;
    // The overview workbook of every game of run.mRsGames, oldest first; the kinds of the
    // oldest game are in run.mKindOfGame, mKindOfGamePlay and mKindOfTable.
    virtual void Overview(ReportRun& run) = 0;
    // Saves the workbooks made since the last save. Raises (runtime::VbError) when one
    // cannot be saved, after saving the others.
    virtual void Save() = 0;
    // Hands the saved workbooks to the user.
    virtual void HandOver() = 0;
};

// Starts a spreadsheet application; null when none can be started.
using ReportApplicationFactory = std::function<std::unique_ptr<ReportApplication>()>;

// The form's side of a run.
class ReportHost {
public:
    virtual ~ReportHost() = default;
    // The form busy (controls disabled, hourglass) or usable again.
    virtual void setBusy(bool busy) = 0;
    // The first panel of the status bar.
    virtual void setStatus(const QString& text) = 0;
    // Whether the persons list has a current row (an opponent to report on).
    virtual bool opponentsOffered() = 0;
    // The selection for this mode; read after opponentsOffered().
    virtual GamesSelection selection(int mode) = 0;
};

// The status text for reports saved where nothing opened them: the path of one, the
// folder of several.
QString savedReportsText(const QStringList& paths);

class ReportRun {
public:
    ReportRun();
    ~ReportRun();

    // Where the application comes from; by default none can be started.
    ReportApplicationFactory factory;
    // What a query loaded from the query file ("/SQL") may take.
    ado::Connection::QueryLimits loadedQueryLimits = LoadedQueryLimits;

    // The run: mode 0 the newest game, 1 every game, 2 the overview. An overview of a
    // single game turns into mode 0, and the caller's mode with it. Raises nothing.
    void ShowGames(int& mode, ReportHost& host);

    // ---- the state the reports share ----
    std::unique_ptr<ReportApplication> mExcel;    // held between runs only for versions up to 9
    std::unique_ptr<ado::Recordset> mRsGames;     // the games; open during a run only
    std::unique_ptr<ado::Connection> mLoadedConn; // the read-only connection of a loaded query
    GamesSelection mSelection;                    // what the run reports on (tournament mode, owner, ...)
    ReportHost* mHost = nullptr;                  // the form, during a run
    int mReportCount = 0;
    int mGameID = 0;
    QDateTime mStartTime, mEndTime;
    QString mKindOfGame, mKindOfGamePlay, mKindOfTable;

private:
    // Runs one statement of the run: a failure is skipped, and in debug mode beeps and is
    // logged as "errShowGames;<number>;<description>". True when it did not fail.
    template <class F> bool step(F&& f);
    // Opens the games; false when the query cannot be opened (logged in any mode).
    bool openGames(const BoundQuery& built);
    // Saves the reports made; a failure is shown ("<number>: <description>") and logged.
    void saveReports();
    void gameReports(int& mode);
    void overview();
};

// The text and the kinds of the game, read from the lookup tables.
struct GameKinds {
    QString kindOfGame, kindOfGamePlay, kindOfTable;
    QString beginnerId;
};
GameKinds gameKinds(ado::Connection& connection, int gameId);

// The header row of the overview sheet: ten fixed columns, then the fields of
// T_Players_Game in table order whose names do not contain "ID" in any case.
QStringList overviewHeader(ado::Connection& connection);

// The question after every tenth report: "<made> Berichte erstellt!", "Noch weitere <left>
// Berichte zu erstellen!", "Fortfahren?" on three lines.
QString continueQuestion(int made, int left);

} // namespace core::statistics

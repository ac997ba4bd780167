/*
 * Runs a statistics report from start to end: starts or reuses the spreadsheet application, opens
 * the games query of the host's selection, then passes the games to ShowGame one at a time or to
 * Overview once. ShowGames does its checks inside an immediately invoked lambda, so any early
 * return still reaches the shared closing part, and only a run that got as far as making reports
 * closes the games, saves, shows and hands over. Most statements go through step, which logs a
 * failure and lets the run go on. The public members carry the current game and its kinds to the
 * ReportApplication while a run lasts.
 */
#include "core/statistics/reportrun.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/settings.h"
#include "core/program/writelog.h"
#include "runtime/errorpolicy.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"
#include "sheet/handover.h"
#include "ui/uiservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <new>

namespace core::statistics {

namespace {

const QString NoData = QStringLiteral("Keine Daten vorhanden!");
const QString HelpText = QStringLiteral("Für Hilfe F1 drücken!");

void logError(const runtime::VbError& e)
{
    core::program::WriteLog(QStringLiteral("errShowGames;%1;%2").arg(e.number).arg(e.description));
}

} // namespace

ReportRun::ReportRun() = default;
ReportRun::~ReportRun() = default;

// One path is shown in full; several give the folder of the first, so two reports in one folder
// yield "Berichte gespeichert in: " plus that folder. ShowGames calls it only with a non-empty
// list.
QString savedReportsText(const QStringList& paths)
{
    if (paths.size() == 1)
        return QStringLiteral("Bericht gespeichert: ") + QDir::toNativeSeparators(paths.front());
    return QStringLiteral("Berichte gespeichert in: ")
           + QDir::toNativeSeparators(QFileInfo(paths.front()).absolutePath());
}

template <class F> bool ReportRun::step(F&& f)
{
    // Every failure beeps and goes to logError; the result tells whether f ran to its end.
    runtime::Steps steps([](const runtime::VbError& e) {
        forms::ui().beep();
        logError(e);
    });
    return steps(std::forward<F>(f));
}

void ReportRun::ShowGames(int& mode, ReportHost& host)
{
    // An application kept from an earlier run is reused; otherwise factory makes one, and with no
    // factory or a null result the run ends before the host is touched.
    if (!mExcel) {
        if (factory)
            mExcel = factory();
        if (!mExcel) {
            forms::ui().msgBox(QStringLiteral("Excel konnte nicht gestartet werden!"), forms::vbExclamation);
            return;
        }
    }

    mHost = &host;
    // A report saved where nothing opens it is logged, and the status bar says where it is.
    QStringList unopened;
    // The handler collects paths during this run only and is cleared before the status is set.
    sheet::setUnopenedHandler([&unopened](const QString& path) {
        core::program::WriteLog(QStringLiteral("Bericht nicht geöffnet;") + path);
        unopened << path;
    });
    step([&] { host.setBusy(true); });
    step([&] { core::program::WriteLog(QStringLiteral("Excel version;") + mExcel->Version()); });

    bool reported = false; // the closing part runs (reports were made, or tried)
    // An early return inside leaves reported false, so the closing part skips saving and hand-over
    // but still restores the form.
    [&] {
        if (!host.opponentsOffered()) {
            forms::ui().msgBox(NoData, forms::vbInformation);
            return;
        }
        // Client-side cursor, so RecordCount below gives the number of rows.
        mRsGames = std::make_unique<ado::Recordset>();
        mRsGames->SetCursorLocation(ado::adUseClient);
        mReportCount = 0;
        step([&] { host.setStatus(QStringLiteral("Berichte werden erstellt! Bitte warten... ")); });

        GamesSelection selection;
        step([&] { selection = host.selection(mode); });
        // The mode is written into the selection after it is read, so mSelection.mode is the mode
        // asked for.
        selection.mode = mode;
        mSelection = selection;
        const QString opponentId = selection.opponentId;
        if (!openGames(gamesQuery(selection)))
            return;

        int count = 0;
        step([&] { count = mRsGames->RecordCount(); });
        if (count == 0) {
            forms::ui().msgBox(NoData, forms::vbInformation);
            return;
        }
        // An overview needs two games: with one, mode drops to 0 through the reference, so the
        // caller sees the switch as well.
        if (count < 2 && mode == 2) {
            mode = 0;
            forms::ui().msgBox(QStringLiteral("Nur ein Spiel für gewählten Zeitraum vorhanden!\r\n\r\n"
                                              "Modus wurde gewechselt!"),
                               forms::vbInformation);
        }

        step([&] { mRsGames->MoveFirst(); });
        // A chosen opponent with no game in the result ends the run as no data; the cursor is
        // rewound afterwards, so reports still start at the first row.
        if (!opponentId.isEmpty()) {
            // The chosen opponent's first game; compared exactly, the ID is no pattern.
            step([&] {
                while (!mRsGames->IsEOF()
                       && mRsGames->Fields(QStringLiteral("PersonalID")).Value().toString() != opponentId)
                    mRsGames->MoveNext();
            });
            if (mRsGames->IsEOF() || mRsGames->IsBOF()) {
                forms::ui().msgBox(NoData, forms::vbInformation);
                return;
            }
        }
        if (core::program::gDebug)
            core::program::WriteLog(QStringLiteral("vsPlayerID passed!"));
        step([&] { mRsGames->MoveFirst(); });

        reported = true;
        if (mode == 0 || mode == 1)
            gameReports(mode);
        else if (mode == 2)
            overview();
    }();

    if (reported) {
        // Closing order: games closed, reports saved, application shown, then handed over.
        step([&] { mRsGames->Close(); });
        saveReports();
        step([&] { mExcel->SetVisible(true); });
        step([&] { mExcel->HandOver(); });
    }
    step([&] {
        // A version text such as "10.0" is above 9, so the application is released; one of "9.0"
        // stays in mExcel for the next run.
        if (mExcel && runtime::val(mExcel->Version()) > 9)
            mExcel.reset();
    });
    sheet::setUnopenedHandler({});
    step([&] { host.setStatus(unopened.isEmpty() ? HelpText : savedReportsText(unopened)); });
    mRsGames.reset();
    // The loaded query's connection is closed but kept for a later run.
    if (mLoadedConn)
        mLoadedConn->Close();
    step([&] { host.setBusy(false); });
    mHost = nullptr;
}

void ReportRun::saveReports()
{
    try {
        // A failed save is shown to the user and logged, and the run still goes on to show and
        // hand over.
        mExcel->Save();
    } catch (const runtime::VbError& e) {
        // The saved file is what the user gets: a report that cannot be saved says so in
        // any mode.
        if (core::program::gDebug)
            forms::ui().beep();
        logError(e);
        forms::ui().msgBox(runtime::errorText(e), forms::vbExclamation);
    }
}

bool ReportRun::openGames(const BoundQuery& built)
{
    try {
        QString loaded;
        // With the "/SQL" switch the expanded query is written to the query file and the user may
        // run the file's text instead; an empty or unreadable file falls back to the built query.
        if (core::program::gCommandLine.contains(QLatin1StringView(core::program::cmdline::Sql))) {
            writeSqlFile(expandQuery(built));
            if (forms::ui().msgBox(QStringLiteral("SQL laden?"), forms::vbYesNo) == forms::vbYes)
                loaded = readSqlFile().value_or(QString());
        }
        if (loaded.isEmpty()) {
            // The built query runs with its bound parameters on gConn1.
            mRsGames->Open(built.sql, &core::program::gConn1(), ado::adOpenDynamic, ado::adLockReadOnly, ado::adCmdText,
                           built.parameters);
        } else {
            // A loaded query runs on a connection of its own, created once and kept, against
            // gDb1Name within loadedQueryLimits.
            if (!mLoadedConn)
                mLoadedConn = std::make_unique<ado::Connection>();
            openLoadedQuery(*mRsGames, *mLoadedConn, core::program::gDb1Name, loaded, loadedQueryLimits);
        }
    } catch (const runtime::VbError& e) {
        // Reported to the user as no data, so the log must say why, in any mode.
        if (core::program::gDebug)
            forms::ui().beep();
        logError(e);
        forms::ui().msgBox(NoData, forms::vbInformation);
        return false;
    } catch (const std::bad_alloc&) {
        // A result too big for memory is no data either.
        if (core::program::gDebug)
            forms::ui().beep();
        // Running out of memory is logged as error number 7 with its runtime description.
        logError(runtime::VbError{7, runtime::errorDescription(7)});
        forms::ui().msgBox(NoData, forms::vbInformation);
        return false;
    }
    if (core::program::gDebug)
        core::program::WriteLog(QStringLiteral("SQL passed!"));
    return true;
}

void ReportRun::gameReports(int& mode)
{
    // more turns false when MoveNext fails, ending the loop.
    bool more = true;
    while (more && !mRsGames->IsEOF()) {
        step([&] {
            mGameID = mRsGames->Fields(QStringLiteral("GameID")).Value().toInt();
            mStartTime = mRsGames->Fields(QStringLiteral("StartTime")).Value().toDateTime();
            mEndTime = mRsGames->Fields(QStringLiteral("EndTime")).Value().toDateTime();
        });
        // Counted before ShowGame, which reads mReportCount.
        ++mReportCount;
        step([&] { mExcel->ShowGame(*this, mode); });
        // Every tenth report asks whether to go on: with 25 games, after the tenth it tells 10
        // made and 15 left, and No stops making reports.
        if (mReportCount % 10 == 0) {
            const int answer =
                forms::ui().msgBox(continueQuestion(mReportCount, mRsGames->RecordCount() - mReportCount),
                                   forms::vbYesNo | forms::vbQuestion, QStringLiteral("Berichte erstellen:"));
            if (answer == forms::vbNo)
                break;
        }
        // Mode 0 makes a single report, from the first row.
        if (mode == 0)
            break;
        // A row that cannot be left ends the loop rather than repeating its report.
        more = step([&] { mRsGames->MoveNext(); });
        // Lets pending events run between reports.
        QCoreApplication::processEvents();
    }
}

void ReportRun::overview()
{
    // The first row's game supplies the kinds used in the overview chart's title.
    step([&] {
        mRsGames->MoveFirst();
        mGameID = mRsGames->Fields(QStringLiteral("GameID")).Value().toInt();
    });
    step([&] {
        const GameKinds kinds = gameKinds(core::program::gConn1(), mGameID);
        mKindOfGame = kinds.kindOfGame;
        mKindOfGamePlay = kinds.kindOfGamePlay;
        mKindOfTable = kinds.kindOfTable;
    });
    step([&] { mExcel->Overview(*this); });
}

GameKinds gameKinds(ado::Connection& connection, int gameId)
{
    ado::Recordset rs;
    rs.SetCursorLocation(ado::adUseClient);
    // The ? binds gameId; the inner joins drop a game whose kind IDs have no lookup row.
    rs.Open(QStringLiteral(
                "SELECT T_Games.GameID AS GameID, T_Games.BeginnerID AS BeginnerID, "
                "T_KindOfGamePlay.KindOfGamePlay AS KindOfGamePlay, T_KindOfTables.KindOfTable AS KindOfTable, "
                "T_KindsOfGames.KindOfGame AS KindOfGame FROM T_KindOfTables INNER JOIN (T_KindsOfGames INNER JOIN "
                "(T_KindOfGamePlay INNER JOIN T_Games ON T_KindOfGamePlay.KindOfGamePlayID = T_Games.KindOfGamePlayID) "
                "ON T_KindsOfGames.KindOfGameID = T_Games.KindOfGameID) ON T_KindOfTables.TableID = T_Games.TableID "
                "WHERE T_Games.GameID = ?"),
            &connection, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText, {gameId});
    rs.MoveFirst();
    GameKinds kinds;
    kinds.kindOfGame = rs.Fields(QStringLiteral("KindOfGame")).Value().toString();
    kinds.kindOfGamePlay = rs.Fields(QStringLiteral("KindOfGamePlay")).Value().toString();
    kinds.kindOfTable = rs.Fields(QStringLiteral("KindOfTable")).Value().toString();
    kinds.beginnerId = rs.Fields(QStringLiteral("BeginnerID")).Value().toString();
    return kinds;
}

QStringList overviewHeader(ado::Connection& connection)
{
    QStringList header = {QStringLiteral("Spieldatum"),
                          QStringLiteral("DS"),
                          QStringLiteral("GD"),
                          QStringLiteral("Auf"),
                          QStringLiteral("Ges"),
                          QStringLiteral("HS"),
                          QStringLiteral("Name Gegenspieler"),
                          QStringLiteral("DS"),
                          QStringLiteral("Ges"),
                          QStringLiteral("HS")};
    ado::Recordset rs;
    rs.SetCursorLocation(ado::adUseClient);
    // Only the field list is wanted.
    rs.Open(QStringLiteral("SELECT T_Players_Game.* FROM T_Players_Game WHERE 0"), &connection, ado::adOpenStatic,
            ado::adLockReadOnly, ado::adCmdText);
    const ado::Fields fields = rs.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        const QString name = fields.Item(i).Name();
        // Matched in any case, so "PlayerID" is left out, and so is a name like "Width".
        if (!name.contains(QLatin1StringView("ID"), Qt::CaseInsensitive))
            header.append(name);
    }
    return header;
}

QString continueQuestion(int made, int left)
{
    return QStringLiteral("%1 Berichte erstellt!\r\nNoch weitere %2 Berichte zu erstellen!\r\nFortfahren?")
        .arg(made)
        .arg(left);
}

} // namespace core::statistics

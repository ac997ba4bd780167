// The data grid against the recordset it shows: a data control with a grid bound to it
// opens 10,000 T_GamePlay rows (Refresh) and the grid's model is read from the top row to
// the bottom, every visible cell as the text the view paints (model->data, DisplayRole);
// the baseline opens the same table as a recordset and walks it with MoveNext, reading every
// field's value. Both on a copy of the generated master, in one run, by CPU time.

#include "benchsupport.h"

#include "forms/datacontrol.h"
#include "forms/datagrid.h"

#include "ado/connection.h"
#include "ado/recordset.h"

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr double kTarget = 2.0;
// Five runs of each, alternating in random order with the other's, so that a change of load
// on a shared machine falls on both alike; the ratio is of their means.
constexpr int kRepetitions = 5;
constexpr int kRows = 10000;

// Two players and 10,000 innings (120 per match, a match a day, 40 seconds apart).
void fill(const QString& path)
{
    ado::Connection connection;
    connection.Open(path);
    connection.BeginTrans();
    connection.Execute(
        QStringLiteral(
            "INSERT INTO T_Persons (PersonalID, FirstName, LastName) VALUES "
            "('MüllerAnna01011990', 'Anna', 'Müller'), ('SchmidtBernd02021980', 'Bernd', 'Schmidt');"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < (%1 - 1) / 120) "
            "INSERT INTO T_Games (GameID, KindOfGamePlayID, KindOfGameID, TableID, BeginnerID, StartTime, Statistic) "
            "SELECT i + 1, 1, 1, 2, 'MüllerAnna01011990', "
            "strftime('%Y-%m-%d 19:00:00', '2004-01-01', '+' || i || ' days'), 1 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
            "INSERT INTO T_GamePlay (GameID, PlayerID, Reception, Points, DateTime) "
            "SELECT i / 120 + 1, CASE WHEN i % 2 THEN 'SchmidtBernd02021980' ELSE 'MüllerAnna01011990' END, "
            "(i % 120) / 2 + 1, (i * 7) % 11, "
            "strftime('%Y-%m-%d %H:%M:%S', '2004-01-01 19:00:00', '+' || (i / 120) || ' days', "
            "'+' || ((i % 120) * 40) || ' seconds') FROM n;")
            .arg(kRows));
    connection.CommitTrans();
}

void walkRecordset(ado::Connection& connection, benchmark::State& state)
{
    benchsupport::timePasses(state, kRows, [&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("T_GamePlay"), &connection, ado::adOpenKeyset, ado::adLockReadOnly, ado::adCmdTable);
        const int fields = rs.Fields().Count();
        qint64 sum = 0;
        while (!rs.IsEOF()) {
            for (int f = 0; f < fields; ++f)
                sum += rs.Fields(f).Value().isValid();
            rs.MoveNext();
        }
        if (sum != qint64(kRows) * fields) // DateTime and every other field are set in every row
            state.SkipWithError("the walk missed values");
        return sum;
    });
}

void walkGrid(forms::DataControl& control, forms::DataGrid& grid, benchmark::State& state)
{
    benchsupport::timePasses(state, kRows, [&] {
        control.Refresh();
        const QAbstractItemModel* model = grid.model();
        const int rows = model->rowCount();
        QList<int> visible;
        for (int c = 0; c < model->columnCount(); ++c)
            if (!grid.isColumnHidden(c))
                visible << c;
        qint64 sum = 0;
        for (int r = 0; r < rows; ++r)
            for (const int c : std::as_const(visible))
                sum += model->data(model->index(r, c), Qt::DisplayRole).toString().size();
        if (rows != kRows)
            state.SkipWithError("the grid does not show every row");
        return sum;
    });
}

} // namespace

int main(int argc, char** argv)
{
    benchsupport::WidgetApplication app(argv[0]);
    if (!benchsupport::initialize(&argc, argv, true))
        return 1;
    const auto folder = benchsupport::temporaryFolder(QStringLiteral("bench-grid"));
    if (!folder)
        return 1;
    const QString path = benchsupport::copyMaster(folder->path(), QStringLiteral("grid.quma"));
    fill(path);

    ado::Connection connection;
    connection.Open(path);
    forms::DataControl control;
    control.SetConnectionString(path);
    control.SetRecordSource(QStringLiteral("T_GamePlay"));
    control.SetCommandType(ado::adCmdTable);
    control.SetLockType(ado::adLockReadOnly);
    forms::DataGrid grid;
    grid.SetDataSource(&control);

    benchmark::RegisterBenchmark("walkRecordset", [&](benchmark::State& s) { walkRecordset(connection, s); })
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("walkGrid", [&](benchmark::State& s) { walkGrid(control, grid, s); })
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);

    benchsupport::RatioReporter reporter([](const std::string&) { return true; });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nGrid / recordset, CPU time. The grid: a data control's Refresh opening 10,000 T_GamePlay\n"
                "rows and the text of every visible cell read through the grid's model; the recordset: the\n"
                "same table opened and walked with MoveNext, every field's value read.\n");
    benchsupport::printRatio("open and walk 10,000 rows through the grid:", reporter.time("walkGrid"),
                             reporter.time("walkRecordset"), kTarget);
    return 0;
}

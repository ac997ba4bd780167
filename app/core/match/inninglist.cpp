/*
 * Helpers for the inning list window. They parse a typed inning score, decide when an edit passes
 * the turn to player 2, and take the totals and averages from scoreboardTexts. They also copy the
 * innings into a two-column chart recordset and turn one chart column into a point series with its
 * mean. Cells are read by row number and column index through ValueAt. A missing column or a Null
 * cell counts as 0.
 */
#include "core/match/inninglist.h"

#include "core/match/scores.h"

#include "ado/connection.h"
#include "ado/recordset.h"

#include <cmath>

using namespace core::program;

namespace core::match {

namespace {

int fieldIndex(ado::Recordset& rs, const QString& name)
{
    for (int i = 0; i < rs.Fields().Count(); ++i)
        if (rs.Fields(i).Name().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Null counts as 0 points, so an inning not yet played adds nothing to a sum.
double pointsOf(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

} // namespace

std::optional<int> inningPoints(const QString& entry, const QLocale& locale)
{
    const QString text = entry.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Text the locale cannot read is retried in C format, so "7.0", and under a German locale
    // "7,0", both give 7.
    double v = locale.toDouble(text, &ok);
    if (!ok)
        v = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    // Only whole numbers from 0 to 999 pass: 3.5, -1 and 1000 all give nothing.
    if (v < 0 || v > 999 || v != std::round(v))
        return std::nullopt;
    return int(v);
}

// Only an edit in the Player2 column of the last row counts; with no rows, no cell does.
bool handsTableToPlayer2(int column, int row, int rows) { return column == 2 && rows > 0 && row == rows; }

InningListTotals inningListTotals(ado::Recordset& rs, PlayerArray& players, int playerAtTable, const QLocale& locale)
{
    // The scoreboard's texts hold the same totals and corrected averages.
    const ScoreboardTexts shown = scoreboardTexts(rs, players, playerAtTable, locale);
    InningListTotals t;
    t.total[1] = shown.score1;
    t.total[2] = shown.score2;
    t.average[1] = shown.average1;
    t.average[2] = shown.average2;
    // The high series is shown as a plain number, without the locale used for the averages.
    for (int p = 1; p <= 2; ++p)
        t.highSeries[p] = QString::number(players[p].HighSeries);
    return t;
}

std::unique_ptr<ado::Recordset> chartRecordset(ado::Recordset& rs)
{
    auto chart = std::make_unique<ado::Recordset>();
    chart->Fields().Append(QStringLiteral("Player1"), ado::adDouble, 0);
    chart->Fields().Append(QStringLiteral("Player2"), ado::adDouble, 0);
    chart->Open();
    // A closed source yields an empty but open chart.
    if (rs.State() != ado::adStateOpen)
        return chart;
    // A column the source lacks gives 0 for that player in every row.
    const int column[2] = {fieldIndex(rs, QStringLiteral("Player1")), fieldIndex(rs, QStringLiteral("Player2"))};
    const int rows = rs.RecordCount();
    // Rows are counted from 1 here, as ValueAt takes them.
    for (int r = 1; r <= rows; ++r) {
        chart->AddNew();
        for (int p = 0; p < 2; ++p)
            chart->Fields(p).SetValue(column[p] < 0 ? 0.0 : pointsOf(rs.ValueAt(r, column[p])));
        chart->Update();
    }
    return chart;
}

ChartLine chartLine(ado::Recordset& chart, const QString& field)
{
    ChartLine line;
    if (chart.State() != ado::adStateOpen)
        return line;
    const int column = fieldIndex(chart, field);
    if (column < 0)
        return line;
    const int rows = chart.RecordCount();
    double sum = 0;
    for (int r = 1; r <= rows; ++r) {
        const double v = pointsOf(chart.ValueAt(r, column));
        line.points.append(v);
        sum += v;
    }
    // On an empty chart the mean keeps its default instead of dividing by zero.
    if (rows > 0)
        line.mean = sum / rows;
    return line;
}

} // namespace core::match

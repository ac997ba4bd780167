#pragma once
// The inning list's arithmetic: which cell entries it takes, the totals, high series and
// averages it shows, and the chart's data, all read from the running match's rows.

#include "core/program/globals.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <memory>
#include <optional>

namespace ado {
class Recordset;
}

namespace core::match {

// The points a cell of the list takes: a number from 0 to 999 without a fraction
// ("999", " 7 ", "1e2"); nothing for any other entry ("x", "", "-1", "1000", "2.5").
// The text is read as the grid stores it: in the locale's notation, else in C notation,
// so what is accepted is exactly what is stored (German "1.000" is 1000, refused).
std::optional<int> inningPoints(const QString& entry, const QLocale& locale = QLocale());

// Whether writing a cell hands the table to player 2: his column (2) in the last row.
// row counts from 1, as the recordset's position does.
bool handsTableToPlayer2(int column, int row, int rows);

// What the list shows of both players, as texts. Index 1 and 2 are the players.
struct InningListTotals {
    QString total[3];
    QString highSeries[3];
    QString average[3];
};
// CalcScores on rs into players, player 2's average corrected while player 1 is at the
// table, then the texts: whole numbers, averages "0.000" in the locale. The recordset's
// position is not moved.
InningListTotals inningListTotals(ado::Recordset& rs, core::program::PlayerArray& players, int playerAtTable,
                                  const QLocale& locale = QLocale());

// The chart's recordset: a new, open recordset with the fields Player1 and Player2 and a
// row for each inning of rs (Null points read as 0). rs does not move.
std::unique_ptr<ado::Recordset> chartRecordset(ado::Recordset& rs);

// One line of the chart: the points of each inning in order, and their mean (0 for none).
struct ChartLine {
    QList<double> points;
    double mean = 0;
};
// The line of a field of the chart's recordset ("Player1" or "Player2"). Empty when the
// recordset is closed or has no such field.
ChartLine chartLine(ado::Recordset& chart, const QString& field);

} // namespace core::match

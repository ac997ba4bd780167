#pragma once
// A chart sheet: its axes, series and trendlines.

#include "sheet/worksheet.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace sheet {

class Chart;

struct LineFormat {
    int colorIndex = xlAutomatic;
    int weight = xlThin;
    int lineStyle = xlContinuous;
};

struct TickLabels {
    QString numberFormat;
    int alignment = xlCenter;
    int offset = 100;
    int readingOrder = xlContext;
    int orientation = 0; // degrees, upward positive
};

class Axis {
public:
    explicit Axis(Chart* chart, int type) : m_chart(chart), m_type(type) {}
    int type() const { return m_type; }
    void select();

    bool hasTitle = false;
    QString title; // AxisTitle.Characters.Text
    bool hasMajorGridlines = false;
    bool hasMinorGridlines = false;
    LineFormat majorGridlines;
    TickLabels tickLabels;
    std::optional<double> minimumScale;

private:
    Chart* m_chart;
    int m_type;
};

struct Trendline {
    int type = xlLinear;
    QString name;
    LineFormat border;
};

class Series {
public:
    // The name set, else the text of the header cell, else "Datenreihe<n>".
    QString name() const;
    void setName(const QString& name);
    // A name set by setName rather than read from the header cell.
    bool hasOwnName() const { return m_name.has_value(); }
    // "=Sheet!R2C1:R11C1"; empty while the categories are the inning numbers.
    QString xValues() const;
    // Takes the same form; 1004 for anything else.
    void setXValues(const QString& reference);

    Trendline& addTrendline(int type = xlLinear);
    // 1-based; 9 when there is none.
    Trendline& trendline(int index);
    const std::vector<Trendline>& trendlines() const { return m_trendlines; }

    int markerBackgroundColorIndex = xlAutomatic;
    int markerForegroundColorIndex = xlAutomatic;
    int markerStyle = xlMarkerStyleAutomatic;
    int markerSize = 5;
    bool smooth = false;
    bool shadow = false;
    LineFormat border;

    // Where the data comes from.
    std::weak_ptr<Worksheet> sheet;
    Area values;
    std::optional<std::pair<int, int>> nameCell;
    std::weak_ptr<Worksheet> categorySheet;
    std::optional<Area> categories;

private:
    friend class Chart;
    int m_index = 0;
    std::optional<QString> m_name;
    std::vector<Trendline> m_trendlines;
};

class Chart : public SheetBase {
public:
    Chart(const std::shared_ptr<Workbook>& workbook, const QString& name);

    int chartType = xlLineMarkers;
    // One series per column (or row) of the source; a whole-column source is cut to the rows
    // in use. A first row of texts names the series, a first column of texts gives the
    // categories.
    void setSourceData(const Range& source, int plotBy = xlColumns);
    // The chart is a chart sheet already.
    void location(int where) {}

    bool hasTitle = false;
    QString title; // ChartTitle.Characters.Text
    bool hasLegend = true;
    int legendPosition = xlLegendPositionRight;
    bool hasDataTable = false;
    int plotAreaColorIndex = xlAutomatic; // PlotArea.Interior.ColorIndex

    // xlCategory or xlValue of the primary group; 9 for anything else.
    Axis& axes(int type, int group = xlPrimary);
    int seriesCount() const { return int(m_series.size()); }
    // 1-based; 9 when there is none.
    Series& seriesCollection(int index);
    // ChartArea.Select: activates the chart and selects its area.
    void selectChartArea();

private:
    std::array<Axis, 2> m_axes;
    std::vector<std::unique_ptr<Series>> m_series;
};

} // namespace sheet

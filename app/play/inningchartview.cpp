// The inning chart module: a Qt Charts view with a line and a mean per player.

#include "play/inningchart.h"

#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPointer>
#include <QValueAxis>

namespace play::inningchart {

namespace {

class ChartView final : public View {
public:
    explicit ChartView(QWidget* parent) : m_view(new QChartView(parent))
    {
        // The view's own chart: a chart set in its place would leave this one to nobody.
        QChart* chart = m_view->chart();
        chart->setBackgroundRoundness(0);
        chart->setPlotAreaBackgroundBrush(Qt::white);
        chart->setPlotAreaBackgroundVisible(true);
        chart->legend()->setAlignment(Qt::AlignBottom);
        // A name the legend shortens shows whole under the pointer.
        chart->legend()->setShowToolTips(true);
        m_view->setRenderHint(QPainter::Antialiasing);
    }

    ~ChartView() override = default;

    QWidget* widget() override { return m_view; }

    void clear() override
    {
        if (!m_view)
            return;
        QChart* chart = m_view->chart();
        chart->removeAllSeries();
        for (QAbstractAxis* axis : chart->axes()) {
            chart->removeAxis(axis);
            delete axis;
        }
    }

    void show(const Data& data) override
    {
        clear();
        if (!m_view)
            return;
        QChart* chart = m_view->chart();
        QValueAxis* x = axis(data.x);
        QValueAxis* y = axis(data.y);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        for (const Line& line : data.lines) {
            auto* series = new QLineSeries;
            series->setObjectName(line.name);
            series->setName(line.caption);
            series->setPen(QPen(line.color, 2));
            series->setPointsVisible(true);
            series->append(line.points);

            auto* mean = new QLineSeries;
            mean->setObjectName(line.meanName);
            mean->setPen(QPen(line.color, 1, Qt::DashLine));
            mean->append(line.mean);

            for (QLineSeries* s : {series, mean}) {
                chart->addSeries(s);
                s->attachAxis(x);
                s->attachAxis(y);
            }
            for (QLegendMarker* marker : chart->legend()->markers(mean))
                marker->setVisible(false);
        }
        // After the lines: attaching a line to an axis without a range fits it to the line.
        setRange(x, data.x);
        setRange(y, data.y);
    }

private:
    static QValueAxis* axis(const Axis& a)
    {
        auto* axis = new QValueAxis;
        axis->setLabelFormat(QStringLiteral("%d"));
        axis->setTitleText(a.title);
        axis->setGridLinePen(QPen(QColor(210, 210, 210), 1));
        return axis;
    }

    static void setRange(QValueAxis* axis, const Axis& a)
    {
        axis->setRange(a.min, a.max);
        if (a.tickInterval > 0) {
            axis->setTickType(QValueAxis::TicksDynamic);
            axis->setTickAnchor(a.tickAnchor);
            axis->setTickInterval(a.tickInterval);
        }
        if (a.niceNumbers)
            axis->applyNiceNumbers();
    }

    // The widget belongs to its parent, which may go first.
    QPointer<QChartView> m_view;
};

} // namespace

} // namespace play::inningchart

extern "C" __attribute__((visibility("default"))) play::inningchart::View* qumaCreateInningChart(QWidget* parent)
{
    return new play::inningchart::ChartView(parent);
}

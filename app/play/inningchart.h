#pragma once
// The inning list's chart, in a module of its own (libquma_inningchart.so beside the
// program) that is loaded when the list first shows its chart: Qt Charts pulls in OpenGL
// and more, which would cost every start for a window that comes late if at all. The
// interface is plain C++ and plain data so that it crosses the module boundary without
// Qt's meta-objects; the list computes what to draw.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

class QWidget;

namespace runtime {
class Module;
}

namespace play::inningchart {

// One player's innings and their mean, drawn as a dashed line without a legend entry.
struct Line {
    QString name;    // the line's object name
    QString caption; // in the legend
    QColor color;
    QList<QPointF> points;
    QString meanName;
    QList<QPointF> mean; // empty: no mean line
};

struct Axis {
    QString title;
    double min = 0;
    double max = 1;
    // Ticks from tickAnchor every tickInterval; 0: the chart's own ticks.
    double tickAnchor = 0;
    double tickInterval = 0;
    // The range widened to round numbers.
    bool niceNumbers = false;
};

struct Data {
    QList<Line> lines;
    Axis x;
    Axis y;
};

class View {
public:
    virtual ~View() = default;

    // The chart's widget, a child of the parent given to the factory.
    virtual QWidget* widget() = 0;
    // Replaces what the chart shows.
    virtual void show(const Data& data) = 0;
    // Removes the lines and axes.
    virtual void clear() = 0;
};

// The module's one export: makes a view whose widget is a child of parent (the caller
// owns the view, the parent its widget; the view outlives its widget harmlessly).
using CreateViewFunction = View* (*)(QWidget* parent);
inline constexpr char CreateViewSymbol[] = "qumaCreateInningChart";
inline constexpr char ModuleName[] = "libquma_inningchart.so";

// The view from the module, loaded on first use; null when the module is missing or
// cannot be loaded (the list then goes without its chart).
View* createView(QWidget* parent);
// The factory the module exports; null when it did not load or exports none.
CreateViewFunction loadFactory(runtime::Module module);

} // namespace play::inningchart

/*
 * Converts ball coordinates into edges in twips and back, using one grid step and a ball size per
 * table kind. Products are rounded to four decimals half to even, and ball sizes and edges are
 * held as floats.
 */
#include "core/situations/situationgeometry.h"

#include "runtime/numeric.h"

#include <algorithm>
#include <cmath>

namespace core::situations {

namespace {
// The small table's balls are this many times the match table's two steps.
constexpr double SmallTableFactor = 1.3524;

// A product as the old fixed-point type computed it: four decimals.
double fixed4(double value) { return runtime::roundHalfEven(value * 10000.0) / 10000.0; }
} // namespace

// For the design width, 5190 / 80 gives 64.875, which needs no rounding.
double gridStep(double areaWidth) { return fixed4(areaWidth / 80.0); }

float ballSize(int tableKind, double step)
{
    // On the match table 2 × 64.875 = 129.75; on the small table 129.75 × 1.3524 ≈ 175.47.
    return tableKind == Matchbillard ? float(2.0 * step) : float(2.0 * step * SmallTableFactor);
}

float ballEdge(int value, int flushValue, double step, double areaSize, float ball)
{
    // On the match table x 79 puts the edge at 5190 − 129.75 = 5060.25, while x 78 gives 77 ×
    // 64.875 = 4995.375.
    if (value == flushValue)
        return float(areaSize) - ball;
    return float(fixed4((value - 1) * step));
}

float ballLeft(int x, int tableKind)
{
    const double step = gridStep();
    return ballEdge(x, MaxX, step, AreaWidth, ballSize(tableKind, step));
}

float ballTop(int y, int tableKind)
{
    const double step = gridStep();
    return ballEdge(y, MaxY, step, AreaHeight, ballSize(tableKind, step));
}

int dropCoordinate(double edge, double areaSize, float ball, double step)
{
    float clamped = float(edge);
    if (clamped < 0)
        clamped = 0;
    if (clamped + ball > float(areaSize))
        clamped = float(areaSize) - ball;
    // An edge of 1000 with step 64.875 gives 15.41, rounded to 15, which makes coordinate 16.
    return int(runtime::roundHalfEven(double(clamped) / step)) + 1;
}

int roundTwips(double twips) { return int(runtime::roundHalfEven(twips)); }

QRectF areaRect()
{
    return QRectF((TableWidth - AreaWidth) / 2, (TableHeight - AreaHeight) / 2, AreaWidth, AreaHeight);
}

int snapshotOffset(float ball)
{
    // The vertical margin is (3075 − 2595) / 2 = 240; with a match ball's radius of 64.875 this
    // gives 304.875, which rounds to 305.
    return int(runtime::roundHalfEven((TableHeight - AreaHeight) / 2 + double(ball) / 2));
}

QPointF discCentre(float left, float top, float ball)
{
    const int d = snapshotOffset(ball);
    return QPointF(double(left) + d, double(top) + d);
}

} // namespace core::situations

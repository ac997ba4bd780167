#pragma once
// Where the balls of a situation lie on the table, in twips (15 per pixel, fixed, so that
// pictures look the same on every screen).
//
// A coordinate v (X 1..79, Y 1..39) puts the ball's left or top edge at (v - 1) steps into
// the playing area; the last value of each range puts the ball flush with the right or
// bottom edge instead, so that it never leaves the area. A step is the area's width / 80,
// kept to four decimals. Ball edges and sizes are kept in single precision, as the
// window's controls hold them.

#include <QPointF>
#include <QRectF>

namespace core::situations {

// The one conversion between twips and pixels for the table and its pictures.
inline constexpr double TwipsPerPixel = 15.0;

// The design sizes: the table picture, and the playing area centred in it.
inline constexpr double TableWidth = 5655.0;
inline constexpr double TableHeight = 3075.0;
inline constexpr double AreaWidth = 5190.0;
inline constexpr double AreaHeight = 2595.0;

inline constexpr int MinCoordinate = 1;
inline constexpr int MaxX = 79;
inline constexpr int MaxY = 39;

// T_Situation.TableID: the kinds of table.
enum TableKind : int { Kleinbrett = 0, Matchbillard = 1 };

// The balls in their fixed order.
enum Ball : int { White = 0, Yellow = 1, Red = 2 };
inline constexpr int BallCount = 3;

// The grid step: width / 80, rounded to four decimals (64.875 for the design width).
double gridStep(double areaWidth = AreaWidth);

// Width (= height) of every ball on a table kind: 2 steps on the match table; on the
// small table 1.3524 times that.
float ballSize(int tableKind, double step);

// The ball's left (top) edge for coordinate value: flushValue is MaxX (MaxY), areaSize the
// area's width (height).
float ballEdge(int value, int flushValue, double step, double areaSize, float ball);
float ballLeft(int x, int tableKind);
float ballTop(int y, int tableKind);

// A dropped ball's coordinate: its edge clamped into the area, divided by the step,
// rounded half to even, plus 1.
int dropCoordinate(double edge, double areaSize, float ball, double step);

// Whole twips, halves to the even neighbour (where inside a ball the mouse grabbed it).
int roundTwips(double twips);

// The playing area inside the table picture.
QRectF areaRect();

// The snapshot draws each ball as a disc centred d twips right of and below the ball's
// edges in the table picture: the vertical margin of the area plus the ball's radius,
// rounded half to even; the same d serves both axes.
int snapshotOffset(float ball);
QPointF discCentre(float left, float top, float ball);

// A position: the six coordinates.
struct Position {
    int x[BallCount] = {60, 60, 20};
    int y[BallCount] = {15, 20, 20};
};

} // namespace core::situations

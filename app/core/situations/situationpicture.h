#pragma once
// The pictures of the situation library, drawn by code at the design sizes (15 twips per
// pixel): the table with its cushions and diamonds, the three balls, and the snapshot of
// a position. The window shows the same table picture the snapshot is drawn on, so a
// saved snapshot looks like the table on screen.

#include "core/situations/situationgeometry.h"

#include <QColor>
#include <QImage>

namespace core::situations {

// The table picture, 377 x 205 pixels: wooden frame with diamonds, cushions, and the
// cloth of the playing area.
QImage tablePicture();

// The colour of a ball's disc in a snapshot: white, yellow, red.
QColor ballColour(int ball);

// A ball as the window shows it, sizePx wide and high, with a little shine.
QImage ballPicture(int ball, int sizePx);

// The snapshot: a fresh copy of table with each ball drawn as a disc of its colour
// (white, then yellow, then red) at its place for the table kind.
QImage snapshotPicture(const QImage& table, const Position& position, int tableKind);

} // namespace core::situations

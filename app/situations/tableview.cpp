/*
 * Turns the twips geometry of the situation table into widgets, and turns mouse drags on a ball
 * back into twips. GameArea owns the twips rectangle of each ball and places one BallImage child
 * per ball from it. A BallImage passes its press, move and release to its area, which keeps the
 * grab offset and the dragged outline it paints; on release it tests the point with acceptsDrop
 * before emitting ballDropped. TablePicture draws the table image at its own size and holds the
 * GameArea at the offset of areaRect().
 */
#include "situations/tableview.h"

#include "core/situations/situationgeometry.h"
#include "core/situations/situationpicture.h"
#include "runtime/numeric.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

using namespace core::situations;

namespace situations {

namespace {
// Floors, so a fraction of a pixel is dropped: at 15 twips per pixel, 100 twips give 6 pixels.
int toPixels(double twips) { return int(std::floor(twips / TwipsPerPixel)); }
QPointF toTwips(QPointF pixels) { return pixels * TwipsPerPixel; }
} // namespace

// ---- BallImage ----

BallImage::BallImage(int index, GameArea* area) : QWidget(area), m_index(index), m_area(area)
{
    // The ball picture is round, and its transparent corners let the playing area show through.
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::OpenHandCursor);
}

void BallImage::paintEvent(QPaintEvent*)
{
    // The picture is built again only when the widget's width has changed, as after setBallSize.
    if (m_picture.width() != width())
        m_picture = ballPicture(m_index, width());
    QPainter(this).drawImage(0, 0, m_picture);
}

void BallImage::mousePressEvent(QMouseEvent* event)
{
    // The grab is kept in pixels for the outline and reported in twips. The outline is drawn at
    // once, so with the mouse unmoved it covers the ball exactly.
    m_area->m_grab = event->position();
    emit m_area->ballPressed(m_index, toTwips(event->position()));
    m_area->dragTo(m_index, mapToParent(event->position()));
}

void BallImage::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton)
        m_area->dragTo(m_index, mapToParent(event->position()));
}

// Releasing one of two held buttons leaves the drag going; only the release of the last one ends
// it.
void BallImage::mouseReleaseEvent(QMouseEvent* event)
{
    // The ball holds the mouse from the press on: the release comes here wherever it is.
    if (event->buttons() == Qt::NoButton)
        m_area->release(m_index, mapToParent(event->position()));
}

// ---- GameArea ----

GameArea::GameArea(QWidget* parent) : QWidget(parent)
{
    setFixedSize(toPixels(AreaWidth), toPixels(AreaHeight));
    for (int i = 0; i < BallCount; ++i)
        m_images[i] = new BallImage(i, this);
}

void GameArea::setBallSize(float twips)
{
    m_ballSize = twips;
    for (int i = 0; i < BallCount; ++i) {
        m_balls[i].setSize(QSizeF(twips, twips));
        place(i);
    }
}

void GameArea::setBallPosition(int index, float left, float top)
{
    m_balls[index].moveTo(left, top);
    place(index);
}

QRectF GameArea::ballRect(int index) const { return m_balls[index]; }

// Edges count as inside, and where balls overlap the lowest index wins.
int GameArea::ballAt(QPointF twips) const
{
    for (int i = 0; i < BallCount; ++i)
        if (m_balls[i].contains(twips))
            return i;
    return -1;
}

bool GameArea::acceptsDrop(QPointF twips) const
{
    return QRectF(0, 0, AreaWidth, AreaHeight).contains(twips) && ballAt(twips) < 0;
}

void GameArea::place(int index)
{
    const QRectF& r = m_balls[index];
    // Rounds half to even and never goes below one pixel: 337.5 twips at 15 per pixel are 22.5 and
    // become 22, and a ball of size 0 still gets a 1-pixel widget.
    const int size = std::max(1, int(runtime::roundHalfEven(r.width() / TwipsPerPixel)));
    m_images[index]->setGeometry(int(runtime::roundHalfEven(r.left() / TwipsPerPixel)),
                                 int(runtime::roundHalfEven(r.top() / TwipsPerPixel)), size, size);
    update();
}

void GameArea::dragTo(int index, QPointF areaPixels)
{
    // The outline's corner is the mouse point less the grab: a grab of (5, 7) with the mouse at
    // (100, 60) puts it at (95, 53).
    m_drag = QRectF(areaPixels - m_grab, m_images[index]->size());
    update();
}

void GameArea::release(int index, QPointF areaPixels)
{
    // The outline goes on any release, dropped or not. The point sent is the mouse point, not the
    // ball's new corner.
    m_drag.reset();
    update();
    const QPointF point = toTwips(areaPixels);
    if (acceptsDrop(point))
        emit ballDropped(index, point);
}

void GameArea::paintEvent(QPaintEvent*)
{
    if (!m_drag)
        return;
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // The right and bottom edges are pulled in by one so that the 1-pixel line stays within the
    // ball's size.
    p.drawRect(m_drag->adjusted(0, 0, -1, -1));
}

// ---- TablePicture ----

TablePicture::TablePicture(QWidget* parent) : QWidget(parent), m_picture(tablePicture())
{
    setFixedSize(m_picture.size());
    m_area = new GameArea(this);
    const QRectF area = areaRect();
    // Floored like the area's own size, so the area keeps to whole pixels inside the picture.
    m_area->move(toPixels(area.left()), toPixels(area.top()));
}

void TablePicture::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, m_picture); }

} // namespace situations

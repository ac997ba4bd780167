/*
 * Draws the situation pictures with QPainter, working in twips by scaling each painter down 15
 * times. tablePicture paints the wooden frame, the cushions, the cloth and the diamonds around
 * areaRect. ballPicture shades one ball for the window. snapshotPicture copies a table image and
 * paints each ball as a flat disc, placed by the geometry functions.
 */
#include "core/situations/situationpicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace core::situations {

namespace {
const QColor Wood(104, 58, 30);
const QColor WoodEdge(62, 33, 16);
const QColor Cushion(0, 92, 58);
const QColor Cloth(0, 122, 74);
const QColor Diamond(236, 230, 212);

constexpr double CushionWidth = 112.5; // twips of cushion outside the playing area
constexpr double DiamondRadius = 36.0;

void drawDiamond(QPainter& p, QPointF centre)
{
    QPainterPath path;
    path.moveTo(centre.x(), centre.y() - DiamondRadius);
    path.lineTo(centre.x() + DiamondRadius, centre.y());
    path.lineTo(centre.x(), centre.y() + DiamondRadius);
    path.lineTo(centre.x() - DiamondRadius, centre.y());
    path.closeSubpath();
    p.fillPath(path, Diamond);
}
} // namespace

QImage tablePicture()
{
    // 5655 / 15 = 377 and 3075 / 15 = 205 pixels.
    QImage image(int(TableWidth / TwipsPerPixel), int(TableHeight / TwipsPerPixel), QImage::Format_RGB32);
    image.fill(Wood);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on, every coordinate is given in twips.
    p.scale(1 / TwipsPerPixel, 1 / TwipsPerPixel);

    p.setPen(QPen(WoodEdge, 30));
    p.setBrush(Qt::NoBrush);
    // A 30-twip pen centred on a rectangle inset by 15 draws the frame edge flush with the image
    // border.
    p.drawRect(QRectF(15, 15, TableWidth - 30, TableHeight - 30));

    const QRectF area = areaRect();
    p.setPen(Qt::NoPen);
    p.setBrush(Cushion);
    // The cushion is a band 112.5 twips wide around the area; the cloth painted next covers its
    // inside.
    p.drawRect(area.adjusted(-CushionWidth, -CushionWidth, CushionWidth, CushionWidth));
    p.setBrush(Cloth);
    p.drawRect(area);

    // Diamonds on the rails: the long sides in eighths, the short sides in quarters.
    const double railTop = (area.top() - CushionWidth) / 2;
    // railTop is (240 − 112.5) / 2 = 63.75, the middle of the wood between the image edge and the
    // cushion; the other rails mirror it.
    const double railBottom = TableHeight - railTop;
    const double railLeft = (area.left() - CushionWidth) / 2;
    const double railRight = TableWidth - railLeft;
    // i from 1 to 7 puts seven diamonds on each long rail, and i from 1 to 3 puts three on each
    // short rail; none sit at the corners.
    for (int i = 1; i < 8; ++i) {
        const double x = area.left() + area.width() * i / 8;
        drawDiamond(p, QPointF(x, railTop));
        drawDiamond(p, QPointF(x, railBottom));
    }
    for (int i = 1; i < 4; ++i) {
        const double y = area.top() + area.height() * i / 4;
        drawDiamond(p, QPointF(railLeft, y));
        drawDiamond(p, QPointF(railRight, y));
    }
    return image;
}

QColor ballColour(int ball)
{
    switch (ball) {
    case White: return QColor(255, 255, 255);
    case Yellow: return QColor(255, 255, 0);
    // Any index other than 0 or 1 is drawn red.
    default: return QColor(255, 0, 0);
    }
}

QImage ballPicture(int ball, int sizePx)
{
    // A size below 1 still yields a one-pixel image.
    const int size = std::max(sizePx, 1);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor base = ballColour(ball);
    QRadialGradient shine(QPointF(size * 0.35, size * 0.35), size * 0.65);
    // When lightening does not change the colour, as for white, the highlight is pure white.
    shine.setColorAt(0, base.lighter(150).rgb() == base.rgb() ? QColor(255, 255, 255) : base.lighter(150));
    shine.setColorAt(0.45, base);
    shine.setColorAt(1, base.darker(150));
    p.setPen(QPen(base.darker(200), 0.5));
    p.setBrush(shine);
    // Inset by a quarter pixel so the half-pixel outline stays inside the image.
    p.drawEllipse(QRectF(0.25, 0.25, size - 0.5, size - 0.5));
    return image;
}

QImage snapshotPicture(const QImage& table, const Position& position, int tableKind)
{
    // Drawn on a copy, so the table image passed in is left as it was.
    QImage image = table.copy();
    QPainter p(&image);
    p.scale(1 / TwipsPerPixel, 1 / TwipsPerPixel);
    const float ball = ballSize(tableKind, gridStep());
    const double radius = double(ball) / 2;
    for (int i = 0; i < BallCount; ++i) {
        const QColor colour = ballColour(i);
        // A width-0 pen is cosmetic, one device pixel wide, despite the twip scaling.
        p.setPen(QPen(colour, 0));
        p.setBrush(colour);
        const QPointF centre = discCentre(ballLeft(position.x[i], tableKind), ballTop(position.y[i], tableKind), ball);
        p.drawEllipse(centre, radius, radius);
    }
    return image;
}

} // namespace core::situations

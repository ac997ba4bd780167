#include "play/glyphimages.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace play {

namespace {

// Below this the raster engine keeps glyphs itself.
constexpr qreal MinPixelSize = 64;
// The images of a few font sizes and colours; past it they are drawn afresh.
constexpr qsizetype MaxBytes = 64 * 1024 * 1024;
constexpr int Steps = 8; // positions per pixel

// floor(v) and the eighth of a pixel nearest to the rest.
std::pair<int, int> split(qreal v)
{
    int whole = int(std::floor(v));
    int sub = int(std::lround((v - whole) * Steps));
    if (sub == Steps) {
        ++whole;
        sub = 0;
    }
    return {whole, sub};
}

} // namespace

bool GlyphImages::drawText(QPainter& painter, const QRectF& rect, int flags, const QFont& font, const QColor& colour,
                           const QString& text)
{
    QPaintDevice* device = painter.device();
    const QTransform toDevice = painter.deviceTransform();
    if (!device || device->devicePixelRatioF() != 1.0 || toDevice.type() > QTransform::TxTranslate)
        return false;
    if (flags & ~int(Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask | Qt::TextForceLeftToRight))
        return false;
    if (font.underline() || font.overline() || font.strikeOut() || text.isRightToLeft())
        return false;
    // The images are antialiased as a default painter draws.
    if (!painter.testRenderHint(QPainter::TextAntialiasing) || (font.styleStrategy() & QFont::NoAntialias))
        return false;
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    if (text.isEmpty())
        return true;

    // Laid out as drawText lays out one line that does not wrap.
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(qreal(0x01000000));
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs) {
        if (run.rawFont().pixelSize() < MinPixelSize)
            return false;
    }
    // Where drawText puts the line in rect.
    const QPointF offset = QFontMetricsF(font, device).boundingRect(rect, flags, text).topLeft();

    for (const QGlyphRun& run : runs) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            const QPointF pen = toDevice.map(offset + positions[i]);
            const auto [x, subX] = split(pen.x());
            const auto [y, subY] = split(pen.y());
            const Glyph& g = glyph({run.rawFont(), indexes[i], colour.rgba(), subX, subY});
            if (g.image.isNull())
                continue;
            // Whole device pixels: the image is copied, never resampled.
            const QPointF at = QPointF(x - g.origin.x(), y - g.origin.y()) - QPointF(toDevice.dx(), toDevice.dy());
            painter.drawImage(at, g.image);
        }
    }
    return true;
}

QSizeF GlyphImages::textSize(const QFont& font, QPaintDevice* device, const QString& text)
{
    return QFontMetricsF(font, device).boundingRect(QRectF(), int(Qt::AlignLeft | Qt::AlignTop), text).size();
}

const GlyphImages::Glyph& GlyphImages::glyph(const Key& key)
{
    auto it = m_glyphs.constFind(key);
    if (it != m_glyphs.constEnd())
        return *it;
    if (m_bytes > MaxBytes) {
        m_glyphs.clear();
        m_bytes = 0;
    }
    Glyph g;
    const QRectF box = key.font.boundingRect(key.glyph);
    if (!box.isEmpty()) {
        // A margin for antialiasing, hinting and the shift within a pixel.
        constexpr int margin = 3;
        g.origin = QPoint(margin - int(std::floor(box.left())), margin - int(std::floor(box.top())));
        g.image = QImage(int(std::ceil(box.width())) + 2 * margin + 1, int(std::ceil(box.height())) + 2 * margin + 1,
                         QImage::Format_ARGB32_Premultiplied);
        g.image.fill(Qt::transparent);
        QGlyphRun one;
        one.setRawFont(key.font);
        one.setGlyphIndexes({key.glyph});
        one.setPositions({QPointF(0, 0)});
        QPainter p(&g.image);
        p.setPen(QColor::fromRgba(key.colour));
        p.drawGlyphRun(QPointF(g.origin) + QPointF(qreal(key.subX) / Steps, qreal(key.subY) / Steps), one);
        p.end();
        m_bytes += g.image.sizeInBytes();
    }
    return *m_glyphs.insert(key, g);
}

} // namespace play

#pragma once
// Big texts drawn from kept glyph images. The raster engine keeps no glyphs of 64 pixels
// and more: it fills every glyph of the scoreboard's big fonts from its outline at each
// paint. Here a glyph is drawn once per font, colour and eighth of a pixel of position into an
// image, and a text becomes a few image blits at the positions Qt's own layout gives it,
// so a changed number costs about as little as an unchanged one. bench/bench_scoreboard
// measures it against plain labels.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRawFont>
#include <QSizeF>

class QFont;
class QPaintDevice;
class QPainter;
class QRectF;
class QString;

namespace play {

class GlyphImages {
public:
    // Draws text as QPainter::drawText(rect, flags, text) draws it in font and colour.
    // False, with nothing drawn, where this cannot stand in for it: flags beyond the
    // alignment, several lines, right-to-left text, decorated or small fonts, a painter
    // that scales or a device with a pixel ratio other than 1.
    bool drawText(QPainter& painter, const QRectF& rect, int flags, const QFont& font, const QColor& colour,
                  const QString& text);
    // The room drawText needs for text on one line: the width of its advance, the height of
    // its line; measured as drawText places it, so a rect of this size cuts nothing.
    static QSizeF textSize(const QFont& font, QPaintDevice* device, const QString& text);

private:
    struct Key {
        QRawFont font;
        quint32 glyph = 0;
        QRgb colour = 0;
        int subX = 0; // eighths of a pixel
        int subY = 0;
        bool operator==(const Key& o) const
        {
            return glyph == o.glyph && colour == o.colour && subX == o.subX && subY == o.subY && font == o.font;
        }
    };
    friend size_t qHash(const Key& k, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, k.font, k.glyph, k.colour, k.subX, k.subY);
    }
    struct Glyph {
        QImage image;  // null for a glyph with no ink
        QPoint origin; // the pen's position in the image
    };
    const Glyph& glyph(const Key& key);

    QHash<Key, Glyph> m_glyphs;
    qsizetype m_bytes = 0;
};

} // namespace play

// Texts drawn from kept glyph images against the same texts drawn by QPainter::drawText.

#include "play/glyphimages.h"
#include "support/images.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using testsupport::inkedPixels;
using testsupport::largestDifference;

namespace {

// One text to draw: its font size in points, weight, alignment, ARGB colour, and a fractional
// shift of the target rectangle that puts edges between pixels.
struct Case {
    const char* text;
    double points;
    bool bold;
    int alignment;
    QRgb colour;
    QPointF shift; // of the rectangle, in pixels
};

} // namespace

// Positions kept to an eighth of a pixel leave edges at most a sixteenth apart.
constexpr int Tolerance = 48;

TEST(GlyphImages, DrawWhatDrawTextDraws)
{
    const Case cases[] = {
        {"1234", 160, true, Qt::AlignLeft, 0xff000000, {0, 0}},
        {"987", 160, true, Qt::AlignRight, 0xffffff00, {0.3, 0.6}},
        {"3,333", 72, false, Qt::AlignLeft, 0xff00ff00, {0.5, 0}},
        {"1000", 72, true, Qt::AlignHCenter, 0xffc00000, {0.125, 0.9}},
        {"Eva Müller", 60, false, Qt::AlignRight, 0xff0000ff, {0.7, 0.2}},
        {"AVAT Wo", 96, false, Qt::AlignHCenter, 0x80204060, {0, 0.5}},
    };
    // A single instance serves every case, so whatever it holds carries over from one case to the
    // next.
    play::GlyphImages glyphs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(c.points);
        font.setBold(c.bold);
        const QString text = QString::fromUtf8(c.text);
        // The largest shift is 0.7 wide and 0.9 high, so the rectangle reaches at most
        // 10+1100+0.7=1110.7 across and 5+320+0.9=325.9 down, inside the 1130×340 image.
        const QRectF rect = QRectF(10, 5, 1100, 320).translated(c.shift);
        const int flags = c.alignment | Qt::AlignVCenter;
        QImage plain(1130, 340, QImage::Format_ARGB32_Premultiplied);
        plain.fill(Qt::transparent);
        // Copying the filled image makes both start with identical transparent pixels.
        QImage kept = plain;
        {
            QPainter p(&plain);
            p.setFont(font);
            p.setPen(QColor::fromRgba(c.colour));
            // Ending the painter's scope here finishes its drawing before plain is compared.
            p.drawText(rect, flags, text);
        }
        // Twice: drawn into the images, then from them.
        for (int round = 0; round < 2; ++round) {
            // The refill keeps the second round's output from landing on top of the first, so only
            // the drawing made from the images is compared.
            kept.fill(Qt::transparent);
            QPainter p(&kept);
            ASSERT_TRUE(glyphs.drawText(p, rect, flags, font, QColor::fromRgba(c.colour), text));
        }
        // Without this check, two blank images would pass the comparison.
        EXPECT_GT(inkedPixels(plain), 1000);
        EXPECT_LE(largestDifference(plain, kept), Tolerance);
    }
}

// For each input, drawText must return false and put no ink on the image.
TEST(GlyphImages, LeaveToDrawTextWhatTheyCannotStandInFor)
{
    QFont big(QStringLiteral("Arial"));
    big.setPointSizeF(160);
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(12);
    QFont underlined = big;
    underlined.setUnderline(true);
    struct Refusal {
        const char* what;
        QFont font;
        int flags;
        QString text;
        QTransform transform;
    };
    // Each entry changes one thing from the big font, left alignment, text "12" and identity
    // transform.
    const Refusal refusals[] = {
        {"small font: Qt keeps its glyphs", small, Qt::AlignLeft, QStringLiteral("12"), {}},
        {"decoration", underlined, Qt::AlignLeft, QStringLiteral("12"), {}},
        {"two lines", big, Qt::AlignLeft, QStringLiteral("1\n2"), {}},
        {"tab", big, Qt::AlignLeft, QStringLiteral("1\t2"), {}},
        {"word wrap", big, Qt::AlignLeft | Qt::TextWordWrap, QStringLiteral("12"), {}},
        {"mnemonic", big, Qt::AlignLeft | Qt::TextShowMnemonic, QStringLiteral("&12"), {}},
        {"right to left", big, Qt::AlignLeft, QStringLiteral("\u05e9\u05dc\u05d5\u05dd"), {}},
        {"scaled painter", big, Qt::AlignLeft, QStringLiteral("12"), QTransform::fromScale(2, 2)},
    };
    play::GlyphImages glyphs;
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        // A default QTransform is the identity, so only the last entry scales the painter.
        p.setTransform(r.transform);
        EXPECT_FALSE(glyphs.drawText(p, QRectF(0, 0, 400, 400), r.flags, r.font, Qt::black, r.text));
        // The painter is ended before its image is read.
        p.end();
        EXPECT_EQ(inkedPixels(image), 0);
    }
}

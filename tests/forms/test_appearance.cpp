// Placing labels: a label with a size keeps it; an autosize label is as large as its
// text, measured at once when it is shown and otherwise when it is first shown; a link that
// turns bold under the pointer is as large as its bold text.

#include "forms/appearance.h"
#include "forms/controls.h"
#include "runtime/twips.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using forms::geometryTwips;
using forms::placeHoverLink;
using forms::placeLabel;

// Where and how large an autosize label with this text and font ends up.
QRect fitted(const QString& text, const QFont& font, int left, int top)
{
    QLabel reference;
    reference.setFont(font);
    reference.setText(text);
    reference.adjustSize();
    // The place in whole pixels, as any geometry in twips.
    const auto whole = [](int twips, Qt::Orientation o) {
        return runtime::pixelsToTwips(runtime::twipsToPixels(twips, o), o);
    };
    return QRect(whole(left, Qt::Horizontal), whole(top, Qt::Vertical),
                 runtime::pixelsToTwips(reference.width(), Qt::Horizontal),
                 runtime::pixelsToTwips(reference.height(), Qt::Vertical));
}

QFont bigBold(bool bold = true)
{
    QFont font;
    font.setPointSizeF(14);
    font.setBold(bold);
    return font;
}

TEST(PlaceLabel, SizeGivenOrFromTheText)
{
    struct Case {
        const char* name;
        int width, height; // 0: from the text
    };
    const Case cases[] = {
        {"both given", 1500, 600}, {"width given", 1500, 0}, {"height given", 0, 600}, {"autosize", 0, 0}};
    for (const Case& c : cases) {
        QWidget window;
        window.resize(600, 400);
        auto* label = new QLabel(QStringLiteral("Datenverwaltung"), &window);
        label->setFont(bigBold());
        placeLabel(label, 240, 360, c.width, c.height);
        // The place is set at once, shown or not.
        EXPECT_EQ(geometryTwips(label).topLeft(), QPoint(240, 360)) << c.name;

        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << c.name;
        const QRect text = fitted(label->text(), label->font(), 240, 360);
        const QRect expected(240, 360, c.width > 0 ? c.width : text.width(), c.height > 0 ? c.height : text.height());
        EXPECT_EQ(geometryTwips(label), expected) << c.name;
    }
}

TEST(PlaceLabel, AShownLabelIsMeasuredAtOnce)
{
    QWidget window;
    window.resize(600, 400);
    auto* label = new QLabel(QStringLiteral("Beenden"), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    label->setFont(bigBold());
    placeLabel(label, 100, 200);
    EXPECT_EQ(geometryTwips(label), fitted(QStringLiteral("Beenden"), bigBold(), 100, 200));
}

TEST(PlaceLabel, AHiddenLabelFitsTheTextItHasWhenFirstShown)
{
    QWidget window;
    window.resize(600, 400);
    auto* label = new QLabel(&window);
    label->hide();
    placeLabel(label, 100, 200);
    // Placed again before it shows: the last place counts.
    placeLabel(label, 300, 400);
    label->setText(QStringLiteral("Neue Datenbank"));
    label->setFont(bigBold());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    label->show();
    EXPECT_EQ(geometryTwips(label), fitted(QStringLiteral("Neue Datenbank"), bigBold(), 300, 400));
    // Once fitted, it keeps its size like any placed label.
    label->setText(QStringLiteral("x"));
    label->hide();
    label->show();
    EXPECT_EQ(geometryTwips(label), fitted(QStringLiteral("Neue Datenbank"), bigBold(), 300, 400));
}

// A link that turns bold under the pointer has room for its bold text from the start, shown
// bold or not, and keeps its size when its font changes.
TEST(PlaceHoverLink, AsWideAsItsTextInBoldWhicheverWayItIsFirstShown)
{
    for (bool bold : {false, true}) {
        QWidget window;
        window.resize(600, 400);
        auto* label = new QLabel(QStringLiteral("Datenverwaltung"), &window);
        label->setFont(bigBold(bold));
        label->hide();
        placeHoverLink(label, 240, 3360);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        label->show();
        const QRect whole = fitted(label->text(), bigBold(), 240, 3360);
        EXPECT_EQ(geometryTwips(label), whole) << "shown bold: " << bold;
        forms::setFontBold(label, !bold);
        EXPECT_EQ(geometryTwips(label), whole) << "shown bold: " << bold;
    }
}

} // namespace

/*
 * Applies colours, fonts and twip positions to form widgets: colour setters write the palette
 * roles each widget kind draws with, font setters change one attribute on a copy of the current
 * font, and place sizes any dimension not given from the label's text. For a label not yet shown,
 * that sizing waits in a FitOnShow child until its first Show event, and a later place cancels it.
 */
#include "forms/appearance.h"

#include "forms/controls.h"
#include "runtime/colors.h"
#include "runtime/twips.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

namespace forms {

namespace {
void setActiveAndInactive(QPalette& palette, QPalette::ColorRole role, const QColor& color)
{
    palette.setColor(QPalette::Active, role, color);
    // Only Active and Inactive are set; the Disabled group keeps its colours.
    palette.setColor(QPalette::Inactive, role, color);
}

template <class Change> void changeFont(QWidget* widget, Change change)
{
    QFont font = widget->font();
    change(font);
    widget->setFont(font);
}
} // namespace

void setForeColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    // Labels draw WindowText, buttons ButtonText, edits and lists Text.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        setActiveAndInactive(palette, role, color);
    widget->setPalette(palette);
}

void setForeColor(QWidget* widget, int32_t oleColor) { setForeColor(widget, runtime::oleColorToQColor(oleColor)); }

void setBackColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without auto fill the Window colour is not painted, so the background would not change.
    widget->setAutoFillBackground(true);
}

void setBackColor(QWidget* widget, int32_t oleColor) { setBackColor(widget, runtime::oleColorToQColor(oleColor)); }

void setFontSize(QWidget* widget, double points)
{
    changeFont(widget, [&](QFont& font) { font.setPointSizeF(points); });
}

void setFontBold(QWidget* widget, bool bold)
{
    changeFont(widget, [&](QFont& font) { font.setBold(bold); });
}

void setFontUnderline(QWidget* widget, bool underline)
{
    changeFont(widget, [&](QFont& font) { font.setUnderline(underline); });
}

void setFontStyle(QWidget* widget, double points, bool bold, bool underline)
{
    changeFont(widget, [&](QFont& font) {
        font.setPointSizeF(points);
        font.setBold(bold);
        font.setUnderline(underline);
    });
}

namespace {
// Sizes a label to its text when it is first shown, then goes.
class FitOnShow : public QObject {
public:
    // Replaces a fit an earlier placing left pending.
    static void install(QLabel* label, std::function<void()> fit)
    {
        cancel(label);
        new FitOnShow(label, std::move(fit));
    }
    // The pending fit is found by object name among direct children; deleting it also drops its
    // event filter, and with none pending nothing is deleted.
    static void cancel(QLabel* label) { delete label->findChild<QObject*>(Name, Qt::FindDirectChildrenOnly); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // The filter goes before fit runs, and deletion waits because the object is still
            // inside event dispatch; returning false lets the label handle Show as usual.
            watched->removeEventFilter(this);
            m_fit();
            deleteLater();
        }
        return false;
    }

private:
    static inline const QString Name = QStringLiteral("fitOnShow");

    FitOnShow(QLabel* label, std::function<void()> fit) : QObject(label), m_fit(std::move(fit))
    {
        setObjectName(Name);
        label->installEventFilter(this);
    }

    std::function<void()> m_fit;
};

// Pixels the label's text takes in bold beyond what it takes now.
int boldExtra(const QLabel* label)
{
    QFont bold = label->font();
    bold.setBold(true);
    const auto width = [&](const QFont& font) {
        return QFontMetrics(font, label)
            .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::AlignLeft | Qt::AlignTop, label->text())
            .width();
    };
    // Clamped at zero, so an already bold label gives 0; with 80 pixels plain and 86 bold it gives
    // 6.
    return std::max(0, width(bold) - width(label->font()));
}

QLabel* place(QLabel* label, int left, int top, int width, int height, bool roomForBold)
{
    FitOnShow::cancel(label);
    // Both sizes given: nothing is measured, and the cancel above dropped any fit still pending.
    if (width > 0 && height > 0) {
        setGeometryTwips(label, left, top, width, height);
        return label;
    }
    const auto fit = [label, left, top, width, height, roomForBold] {
        label->adjustSize();
        if (roomForBold)
            label->resize(label->width() + boldExtra(label), label->height());
        // Only a dimension not given is measured: width 1200 with height 0 keeps 1200 twips and
        // converts the adjusted pixel height.
        const int w = width > 0 ? width : runtime::pixelsToTwips(label->width(), Qt::Horizontal);
        const int h = height > 0 ? height : runtime::pixelsToTwips(label->height(), Qt::Vertical);
        setGeometryTwips(label, left, top, w, h);
    };
    if (label->isVisible()) {
        fit();
        return label;
    }
    // Measuring text loads the font configuration, which takes longer than everything else
    // a window needs before it shows; a label that is not shown yet has time.
    const QSize now = label->size();
    // Until it shows, the label takes its position at its current pixel size.
    setGeometryTwips(label, left, top, width > 0 ? width : runtime::pixelsToTwips(now.width(), Qt::Horizontal),
                     height > 0 ? height : runtime::pixelsToTwips(now.height(), Qt::Vertical));
    FitOnShow::install(label, fit);
    return label;
}
} // namespace

QLabel* placeLabel(QLabel* label, int left, int top, int width, int height)
{
    return place(label, left, top, width, height, false);
}

// Both sizes come from the text, widened by boldExtra so the text still fits when drawn bold.
QLabel* placeHoverLink(QLabel* label, int left, int top) { return place(label, left, top, 0, 0, true); }

QLabel* addLabeledRow(QGridLayout* grid, QLabel* label, QWidget* field, const QString& text)
{
    // Adds the pair on a new row numbered rowCount; the buddy lets the label's shortcut move focus
    // to the field.
    const int row = grid->rowCount();
    label->setText(text);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    return label;
}

} // namespace forms

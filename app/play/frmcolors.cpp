/*
 * Builds a fixed-size miniature scoreboard of nine labels and lets the user recolour it by
 * clicking. createControls places each label from a table of twip positions. A click on a label or
 * on the background opens the colour dialog preset with the current colour; a chosen colour is
 * applied at once and saved as a setting. A click is a left press and release on the same widget.
 * The event filter detects it for the labels and the mouse overrides detect it for the background,
 * and both share m_pressed. Form_Load applies the stored colours through shell::LoadColors.
 */
#include "play/frmcolors.h"

#include "core/program/settings.h"
#include "forms/appearance.h"
#include "forms/controls.h"
#include "runtime/colors.h"
#include "runtime/errorpolicy.h"
#include "runtime/twips.h"
#include "shell/formroutines.h"
#include "ui/uiservices.h"

#include <QMouseEvent>

namespace play {

namespace {

// One label's look: its initial text, its offset from the form's edge, and its font size, weight
// and alignment.
struct Design {
    const char* text;
    int left, top; // twips; a negative left counts from the right edge
    double points;
    bool bold;
    Qt::Alignment align;
};

// The form's fixed size. It is converted to pixels once, and the right-aligned and centred labels
// are placed against the converted width.
constexpr int WidthTwips = 7200;
constexpr int HeightTwips = 4320;

// Colours are read from the active palette group and passed on as old colour numbers, the form the
// colour dialog and the stored settings take.
int32_t colorOf(const QWidget* w, QPalette::ColorRole role)
{
    return runtime::qColorToOleColor(w->palette().color(QPalette::Active, role));
}

} // namespace

ColorsForm::ColorsForm() : Form(QStringLiteral("frmColors")) {}

// Lets eventFilter act only on these nine labels.
QList<QLabel*> ColorsForm::labels()
{
    return {lblPlayer1,  lblPlayer2,  lblScore1,   lblScore2,   lblCounter1,
            lblCounter2, lblAverage1, lblAverage2, lblReception};
}

void ColorsForm::createControls()
{
    setCaption(QStringLiteral("Farbeneinstellung"));
    const int w = runtime::twipsToPixels(WidthTwips, Qt::Horizontal);
    const int h = runtime::twipsToPixels(HeightTwips, Qt::Vertical);
    setFixedSize(w, h);
    // The scoreboard in small: names on top, totals below them, the inning at the bottom
    // between the counters and averages.
    const std::pair<forms::Control<QLabel>*, Design> design[] = {
        {&lblPlayer1, {"Spieler 1", 120, 120, 12, false, Qt::AlignLeft}},
        {&lblPlayer2, {"Spieler 2", -120, 120, 12, false, Qt::AlignRight}},
        {&lblScore1, {"000", 120, 600, 40, true, Qt::AlignLeft}},
        {&lblScore2, {"000", -120, 600, 40, true, Qt::AlignRight}},
        {&lblCounter1, {"000", 120, 2700, 14, false, Qt::AlignLeft}},
        {&lblCounter2, {"000", -120, 2700, 14, false, Qt::AlignRight}},
        {&lblAverage1, {"0.000", 120, 3300, 14, false, Qt::AlignLeft}},
        {&lblAverage2, {"0.000", -120, 3300, 14, false, Qt::AlignRight}},
        {&lblReception, {"000", 0, 2700, 40, true, Qt::AlignHCenter}},
    };
    for (const auto& [control, d] : design) {
        QLabel* l = control->create();
        l->setText(QString::fromLatin1(d.text));
        l->setAlignment(d.align | Qt::AlignVCenter);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(d.points);
        font.setBold(d.bold);
        l->setFont(font);
        // The label is sized to its text before it is placed, so its width is known for right and
        // centred placement.
        l->adjustSize();
        const int top = runtime::twipsToPixels(d.top, Qt::Vertical);
        // Worked example: left -120 gives a margin of 120 twips in pixels, and the right-aligned
        // label then ends that far from the right edge. The centred label ignores left altogether.
        const int margin = runtime::twipsToPixels(std::abs(d.left), Qt::Horizontal);
        int left = margin;
        if (d.align == Qt::AlignHCenter)
            left = (w - l->width()) / 2;
        else if (d.left < 0)
            left = w - l->width() - margin;
        l->move(left, top);
        // Label presses are claimed in eventFilter, so they never reach the form's own mouse
        // handlers.
        l->installEventFilter(this);
    }
}

void ColorsForm::Form_Load() { shell::LoadColors(*this); }

void ColorsForm::PickLabelColor(QLabel* label)
{
    runtime::Steps steps;
    steps([&] {
        // Preset with the label's text colour. If the dialog is cancelled, the lambda returns
        // before anything is applied or stored.
        int32_t color = colorOf(label, label->foregroundRole());
        if (!forms::ui().chooseColor(this, &color))
            return;
        forms::setForeColor(label, color);
        // The setting key is the label's control name followed by the colour suffix.
        core::program::saveSetting(QString::fromLatin1(core::program::user::ColorSection),
                                   forms::controlName(label) + QString::fromLatin1(core::program::user::ColorSuffix),
                                   QString::number(color));
    });
}

void ColorsForm::Form_Click()
{
    runtime::Steps steps;
    steps([&] {
        int32_t color = colorOf(this, QPalette::Window);
        if (!forms::ui().chooseColor(this, &color))
            return;
        forms::setBackColor(this, color);
        core::program::saveSetting(QString::fromLatin1(core::program::user::BackColor.section),
                                   QString::fromLatin1(core::program::user::BackColor.key), QString::number(color));
    });
}

bool ColorsForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    // Events of any other object keep their normal handling.
    if (!label || !labels().contains(label))
        return Form::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A double click counts as a press, so its second click can pick as well. Returning true
        // stops the press from also reaching the form, which would mark the background as pressed.
        m_pressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton ? label : nullptr;
        return true;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A drag that ends outside the label, or a press on a different label, is not a click.
        const bool click = m_pressed == label && mouse->button() == Qt::LeftButton
                           && label->rect().contains(mouse->position().toPoint());
        // Cleared on every release, so a later release without a press never counts.
        m_pressed = nullptr;
        if (click)
            PickLabelColor(label);
        return true;
    }
    default: return Form::eventFilter(watched, event);
    }
}

void ColorsForm::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? this : nullptr;
    event->accept();
}

void ColorsForm::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click =
        m_pressed == this && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = nullptr;
    event->accept();
    // m_pressed is cleared before the dialog opens, so the release that opened it cannot count
    // again.
    if (click)
        Form_Click();
}

ColorsForm& frmColors() { return forms::defaultInstance<ColorsForm>(); }

} // namespace play

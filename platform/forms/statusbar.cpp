/*
 * Keeps a row of framed labels whose whole texts are stored apart from what they show, so a text
 * can be shortened or wrapped and still read whole. Panels are added at the right end, and every
 * text change and every resize of the bar runs fitTexts. fitTexts measures the room the other
 * panels leave the first spring panel, then hides the others, elides the text, or wraps it and
 * grows the bar. The bar watches its parent through an event filter and re-docks to the parent's
 * bottom edge on resize, reparenting and font change, unless the parent's layout holds it. A
 * single timer refreshes every time and date panel.
 */
#include "forms/statusbar.h"

#include "forms/mousecodes.h"
#include "runtime/twips.h"
#include "runtime/vberror.h"
#include "ui/uiservices.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace forms {

namespace {
// Shared by the panels and by the probe label in updateHeight, so the measured line height matches
// a real panel.
constexpr int PanelFrame = QFrame::StyledPanel | QFrame::Sunken;
// Pixels between panels and above the row; fitTexts adds it to a wrapped height so the top margin
// stays.
constexpr int PanelSpacing = 2;

// A layout (or one nested in it) that holds the widget places it; then the bar must not.
bool placedByLayout(const QLayout* layout, const QWidget* widget)
{
    // The search descends into nested layouts; a spacer item has neither a widget nor a layout and
    // is passed over.
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget || placedByLayout(item->layout(), widget))
            return true;
    }
    return false;
}
} // namespace

StatusPanel::StatusPanel(int index, const QString& key, Style style, bool spring, QWidget* parent)
    : QLabel(parent), m_index(index), m_key(key), m_style(style), m_spring(spring)
{
    // Names follow the index from 1, so the third panel added is "Panel3".
    setObjectName(QStringLiteral("Panel%1").arg(index));
    setFrameStyle(PanelFrame);
}

int StatusPanel::widthTwips() const { return runtime::pixelsToTwips(width(), Qt::Horizontal); }

// Keeps the whole text before showing it and clears a tooltip left from earlier elision. The bar
// then refits, and showIn may replace what is shown. A panel whose parent is not a StatusBar only
// shows the text.
void StatusPanel::setText(const QString& text)
{
    m_text = text;
    QLabel::setText(text);
    setToolTip(QString());
    if (auto* bar = qobject_cast<StatusBar*>(parentWidget()))
        bar->fitTexts();
}

int StatusPanel::neededWidth() const
{
    // As the label lays out its text: frame, margins and, for a framed label, the indent.
    const QFontMetrics fm(font());
    int indent = this->indent();
    // A negative indent lets the label choose; a framed label then uses half an 'x' less the
    // margin. With an 'x' 8 pixels wide and margin 0, that is 4.
    if (indent < 0 && frameWidth() > 0)
        indent = fm.horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    const QMargins m = contentsMargins();
    return fm.horizontalAdvance(m_text) + m.left() + m.right() + 2 * margin() + std::max(indent, 0);
}

void StatusPanel::showIn(int width)
{
    // A wrapping label breaks the text across lines, so it is shown whole.
    if (wordWrap() || neededWidth() <= width) {
        QLabel::setText(m_text);
        setToolTip(QString());
        return;
    }
    // Removes the overhead from the width. With a width of 100, a needed width of 130 and a text
    // of 120, the overhead is 10, so the text is elided into 90 pixels.
    const int room = width - (neededWidth() - QFontMetrics(font()).horizontalAdvance(m_text));
    QLabel::setText(QFontMetrics(font()).elidedText(m_text, Qt::ElideMiddle, std::max(room, 0)));
    setToolTip(m_text);
}

StatusBar::StatusBar(QWidget* parent) : QFrame(parent), m_layout(new QHBoxLayout(this)), m_clock(new QTimer(this))
{
    m_layout->setContentsMargins(0, PanelSpacing, 0, 0);
    m_layout->setSpacing(PanelSpacing);
    m_clock->setObjectName(QStringLiteral("timClock"));
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &StatusBar::refreshClock);
    // updateHeight sets the height that dock reads, and watchParent comes first so later parent
    // resizes keep the bar docked. The clock timer stays stopped until a clock panel is added.
    updateHeight();
    watchParent();
    dock();
}

QString StatusBar::helpText() { return QStringLiteral("Für Hilfe F1 drücken!"); }

StatusPanel* StatusBar::addPanel(const QString& text, const QString& key, StatusPanel::Style style, int widthTwips,
                                 bool spring)
{
    // Keys are compared without regard to case, and empty keys never clash, so any number of
    // panels may have none.
    if (!key.isEmpty()) {
        for (const StatusPanel* p : m_panels)
            if (p->key().compare(key, Qt::CaseInsensitive) == 0)
                runtime::raise(35602, QStringLiteral("Schlüssel ist in dieser Auflistung nicht eindeutig"));
    }
    // Numbered by count, so panels are 1, 2, 3 in the order they are added.
    auto* p = new StatusPanel(int(m_panels.size()) + 1, key, style, spring, this);
    const int width = widthTwips > 0 ? runtime::twipsToPixels(widthTwips, Qt::Horizontal) : 0;
    // A spring panel ignores its text's width hint so a long text cannot widen the bar. A given
    // width fixes the panel, and with no width the panel keeps its text's size hint.
    if (spring) {
        p->setMinimumWidth(width);
        p->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    } else if (width > 0) {
        p->setFixedWidth(width);
    } else {
        p->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    // Only the spring panel stretches into left-over room.
    m_layout->addWidget(p, spring ? 1 : 0);
    m_panels.append(p);
    // The text is set after the panel is in m_panels and the layout, so the fitTexts it triggers
    // counts the new panel.
    p->setText(text);
    // The clock panel gets its text at once rather than after a second; the first clock panel
    // starts the timer.
    if (style == StatusPanel::sbrTime || style == StatusPanel::sbrDate) {
        refreshClock();
        if (!m_clock->isActive())
            m_clock->start();
    }
    return p;
}

void StatusBar::addCommonPanels()
{
    addPanel(helpText(), QString(), StatusPanel::sbrText, 0, true);
    addPanel(QString(), QString(), StatusPanel::sbrTime);
    addPanel(QString(), QString(), StatusPanel::sbrDate);
}

StatusPanel* StatusBar::panel(int index) const
{
    // Valid indexes run from 1 to the count; 0 and count+1 raise 35600.
    if (index < 1 || index > m_panels.size())
        runtime::raise(35600, QStringLiteral("Index außerhalb des gültigen Bereichs"));
    return m_panels.at(index - 1);
}

StatusPanel* StatusBar::panel(const QString& key) const
{
    for (StatusPanel* p : m_panels)
        if (!p->key().isEmpty() && p->key().compare(key, Qt::CaseInsensitive) == 0)
            return p;
    runtime::raise(35601, QStringLiteral("Element nicht gefunden"));
}

int StatusBar::heightTwips() const { return runtime::pixelsToTwips(height(), Qt::Vertical); }

void StatusBar::refreshClock()
{
    const QDateTime now = ui().now();
    const QLocale locale;
    // The locale's short date with the full year (14.03.2026), as the old desktop showed it.
    QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year is widened: "dd.MM.yy" becomes "dd.MM.yyyy". A format that already has
    // "yyyy" is left alone.
    if (!dateFormat.contains(QStringLiteral("yyyy")))
        dateFormat.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    for (StatusPanel* p : m_panels) {
        // Each refresh goes through setText, so every tick also refits the bar.
        if (p->style() == StatusPanel::sbrTime)
            p->setText(locale.toString(now.time(), QLocale::ShortFormat));
        else if (p->style() == StatusPanel::sbrDate)
            p->setText(locale.toString(now.date(), dateFormat));
    }
}

void StatusBar::fitTexts()
{
    const auto spring =
        std::find_if(m_panels.begin(), m_panels.end(), [](const StatusPanel* p) { return p->spring(); });
    // Only the first spring panel is fitted; with none, nothing changes.
    if (spring == m_panels.end())
        return;
    const QMargins m = m_layout->contentsMargins();
    const int whole = width() - m.left() - m.right();
    // The room the other panels leave it.
    int others = 0;
    // A fixed panel counts its fixed width and any other panel its size hint, each plus spacing.
    // With a whole of 500, a fixed time panel of 80, a date hint of 90 and spacing 2, others is
    // 174 and the spring panel gets 326.
    for (const StatusPanel* p : m_panels) {
        if (p != *spring)
            others += (p->minimumWidth() == p->maximumWidth() ? p->minimumWidth() : p->sizeHint().width())
                      + m_layout->spacing();
    }
    const bool fits = (*spring)->neededWidth() <= whole - others;
    if (m_grows) {
        StatusPanel* p = *spring;
        p->setWordWrap(!fits);
        p->showIn(whole - others);
        // The height is at least one line, plus spacing for the top margin. The bar re-docks only
        // when the height changes, because its top edge moves with it.
        const int lines =
            fits ? m_lineHeight : std::max(m_lineHeight, p->heightForWidth(whole - others) + PanelSpacing);
        if (lines != height()) {
            setFixedHeight(lines);
            dock();
        }
        return;
    }
    // While the spring text does not fit, the other panels hide and the spring panel gets the
    // whole width.
    for (StatusPanel* p : m_panels)
        if (p != *spring)
            p->setVisible(fits);
    (*spring)->showIn(fits ? whole - others : whole);
}

void StatusBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    fitTexts();
}

bool StatusBar::event(QEvent* event)
{
    // The base class handles the event first, so the new parent or font is already in place here.
    const bool result = QFrame::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
        watchParent();
        dock();
        break;
    case QEvent::FontChange:
        updateHeight();
        dock();
        break;
    default: break;
    }
    return result;
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // Only resizes of the parent being watched re-dock the bar; the event still goes on to the
    // base filter.
    if (watched == m_watched && event->type() == QEvent::Resize)
        dock();
    return QFrame::eventFilter(watched, event);
}

void StatusBar::mousePressEvent(QMouseEvent* event)
{
    // Accepted here, so a form that handles its own presses does not see this one twice.
    event->accept();
    const QPoint pos = event->position().toPoint();
    emit MouseDown(mouseButtonCode(event->button()), shiftCode(event->modifiers()),
                   runtime::pixelsToTwips(pos.x(), Qt::Horizontal), runtime::pixelsToTwips(pos.y(), Qt::Vertical));
}

void StatusBar::updateHeight()
{
    // A throwaway label with the bar's font and panel frame gives the height of one line.
    QLabel probe(QStringLiteral("Ag"));
    probe.setFont(font());
    probe.setFrameStyle(PanelFrame);
    m_lineHeight = probe.sizeHint().height() + PanelSpacing;
    setFixedHeight(m_lineHeight);
    fitTexts();
}

void StatusBar::watchParent()
{
    // The filter moves from the old parent to the new one; the QPointer is cleared if the old
    // parent is destroyed, so no filter is removed from a deleted widget.
    if (m_watched == parentWidget())
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = parentWidget();
    if (m_watched)
        m_watched->installEventFilter(this);
}

void StatusBar::dock()
{
    QWidget* parent = parentWidget();
    if (!parent || isWindow() || placedByLayout(parent->layout(), this))
        return;
    // The bar spans the parent's width at its bottom: a 640×480 parent and a 24-pixel bar give (0,
    // 456, 640, 24).
    setGeometry(0, parent->height() - height(), parent->width(), height());
}

} // namespace forms

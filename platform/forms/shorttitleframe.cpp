#include "forms/shorttitleframe.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace forms {

ShortTitleFrame::ShortTitleFrame(QWidget* parent) : QGroupBox(parent) {}

void ShortTitleFrame::setFullTitle(const QString& title)
{
    m_fullTitle = title;
    showTitle();
}

QSize ShortTitleFrame::minimumSizeHint() const
{
    // What the contents need; the group box would add the whole title's width.
    return QWidget::minimumSizeHint();
}

void ShortTitleFrame::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    showTitle();
}

void ShortTitleFrame::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        showTitle();
}

void ShortTitleFrame::showTitle()
{
    // The title's place in the frame's top line: as far from the right edge as from the left.
    QStyleOptionGroupBox opt;
    initStyleOption(&opt);
    opt.text = m_fullTitle;
    const QRect label = style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, this);
    const int room = std::max(0, width() - 2 * std::max(0, label.left()));
    const QString shown = fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, room);
    if (shown != title())
        setTitle(shown);
    setToolTip(shown == m_fullTitle ? QString() : m_fullTitle);
}

} // namespace forms

/*
 * Steps a whole number with two auto-repeating arrow buttons stacked in the widget. Each click
 * goes through SetValue, so the range check and the Change signal apply alike to clicks and to
 * code.
 */
#include "forms/updown.h"

#include <QToolButton>

namespace forms {

UpDown::UpDown(QWidget* parent) : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    // A held button keeps clicking, one step each.
    for (QToolButton* button : {m_up, m_down})
        button->setAutoRepeat(true);
    connect(m_up, &QToolButton::clicked, this, [this] { SetValue(m_value + 1); });
    connect(m_down, &QToolButton::clicked, this, [this] { SetValue(m_value - 1); });
}

void UpDown::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The lower button gets the odd pixel: a height of 21 gives 10 and 11.
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

bool UpDown::SetValue(int value)
{
    // At either end of the range, a click is refused and the value stays.
    if (value < m_min || value > m_max)
        return false;
    if (value != m_value) {
        m_value = value;
        emit Change();
    }
    return true;
}

void UpDown::SetRange(int min, int max)
{
    m_min = min;
    m_max = max;
}

} // namespace forms

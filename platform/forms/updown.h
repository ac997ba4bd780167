#pragma once
// The up-down control: two arrow buttons, one over the other, that step a whole number
// within a range. Change fires whenever the value changes, by a click or by code.

#include <QWidget>

class QToolButton;

namespace forms {

class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);
    int Value() const { return m_value; }
    // A value outside the range is refused (false) and changes nothing.
    bool SetValue(int value);
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    void SetRange(int min, int max);

signals:
    void Change();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
    int m_value = 0;
    int m_min = 0;
    int m_max = 999;
};

} // namespace forms

#pragma once
// The status bar of a form: a row of panels, addressed from 1 (the old Panels(1)) or by
// key ("starttime"). A panel shows its text, or the clock of forms::ui() as the current
// time or date in the current locale's short format; the timer timClock refreshes the
// clock every second. The bar docks to the bottom edge of its parent and follows the
// parent's width, unless a layout of the parent places it.
//
//     StatusBar1.create()->addCommonPanels();
//     StatusBar1->panel(1)->setText(QStringLiteral("Daten werden aktualisiert..."));
//     StatusBar1->panel(QStringLiteral("playtime"))->setText(...);

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>

class QHBoxLayout;
class QTimer;

namespace forms {

class StatusPanel : public QLabel {
    Q_OBJECT
public:
    enum Style : int { sbrText = 0, sbrTime = 5, sbrDate = 6 };

    // Its place in the bar, from 1.
    int index() const { return m_index; }
    const QString& key() const { return m_key; }
    Style style() const { return m_style; }
    // Takes the room the other panels leave.
    bool spring() const { return m_spring; }
    // The width the panel has now, in twips.
    int widthTwips() const;

private:
    friend class StatusBar;
    StatusPanel(int index, const QString& key, Style style, bool spring, QWidget* parent);

    int m_index;
    QString m_key;
    Style m_style;
    bool m_spring;
};

class StatusBar : public QFrame {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // The text of the first of the common panels.
    static QString helpText();

    // A panel at the right end. widthTwips 0 sizes it to its text; a spring panel is at
    // least widthTwips wide and takes the room the others leave. A key must not be in use
    // (compared without regard to case): error 35602. A clock panel shows the clock at once,
    // and each refresh replaces its text.
    StatusPanel* addPanel(const QString& text = QString(), const QString& key = QString(),
                          StatusPanel::Style style = StatusPanel::sbrText, int widthTwips = 0, bool spring = false);
    // The panels windows with a status bar show: helpText() (spring), the time, the date.
    void addCommonPanels();

    int panelCount() const { return int(m_panels.size()); }
    // The panel at index (from 1); error 35600 when there is none.
    StatusPanel* panel(int index) const;
    // The panel with this key, without regard to case; error 35601 when there is none.
    StatusPanel* panel(const QString& key) const;

    int heightTwips() const;

    // Shows forms::ui().now() in the time and date panels.
    void refreshClock();
    // timClock: runs while the bar has a clock panel.
    QTimer* clockTimer() const { return m_clock; }

signals:
    // A mouse button went down on the bar: button and shift as mousecodes.h gives them,
    // x and y in twips from the bar's top left corner. The press does not reach the parent.
    void MouseDown(int button, int shift, int x, int y);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updateHeight();
    void watchParent();
    void dock();

    QHBoxLayout* m_layout;
    QList<StatusPanel*> m_panels;
    QTimer* m_clock;
    QPointer<QWidget> m_watched;
};

} // namespace forms

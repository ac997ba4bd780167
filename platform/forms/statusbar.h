#pragma once
// The status bar of a form: a row of panels, addressed from 1 (the old Panels(1)) or by
// key ("starttime"). A panel shows its text, or the clock of forms::ui() as the current
// time or date in the current locale's short format; the timer timClock refreshes the
// clock every second. The bar docks to the bottom edge of its parent and follows the
// parent's width, unless a layout of the parent places it. No text is cut without a way to
// read it: see StatusPanel::setText.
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

    // The panel's text, whole. A spring panel whose text is wider than the room the other
    // panels leave takes the whole bar while it shows that text; one wider than the bar
    // shows it shortened in the middle (its start and end stay) and whole as its tooltip.
    void setText(const QString& text);
    QString text() const { return m_text; }
    // The width the text takes with the panel's frame and indent, in pixels.
    int neededWidth() const;

private:
    friend class StatusBar;
    StatusPanel(int index, const QString& key, Style style, bool spring, QWidget* parent);

    // Shows m_text in width pixels, shortened when it does not fit.
    void showIn(int width);

    int m_index;
    QString m_text;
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

    // A spring panel whose text does not fit wraps it onto more lines and the bar grows to
    // them, instead of taking the whole bar: for a window that lays itself out around the
    // bar and must keep every panel in view.
    void setGrowsForText(bool grows) { m_grows = grows; }
    // Which panels show, what the spring panel's text gets and the bar's height: run after
    // every text change and resize; a window that places the bar itself calls it after
    // giving the bar its width, then reads the height.
    void fitTexts();

signals:
    // A mouse button went down on the bar: button and shift as mousecodes.h gives them,
    // x and y in twips from the bar's top left corner. The press does not reach the parent.
    void MouseDown(int button, int shift, int x, int y);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateHeight();
    void watchParent();
    void dock();

    QHBoxLayout* m_layout;
    QList<StatusPanel*> m_panels;
    QTimer* m_clock;
    QPointer<QWidget> m_watched;
    int m_lineHeight = 0; // the bar's height for one line
    bool m_grows = false;
};

} // namespace forms

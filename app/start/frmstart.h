#pragma once
// frmStart: the program's main window and main menu. Every other window is opened from
// here, directly or indirectly, and closing it ends the program. On a user's first start
// it plays a short intro: a ball rolls into place, then the caption, the info text and
// the menu entries appear one after another.

#include "forms/form.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace start {

// A ball picture that can be placed to a fraction of a twip: the intro moves the ball by
// half its height (157.5 twips) per step and must end exactly where it started.
class BallPicture : public QWidget {
public:
    explicit BallPicture(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }

    // Position in the parent and size, in twips.
    double Left() const { return m_left; }
    double Top() const { return m_top; }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    void setLeft(double left);
    void setTop(double top);
    void setGeometryTwips(double left, double top, double width, double height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    QColor m_color = Qt::white;
};

class StartForm : public forms::Form {
    Q_OBJECT
public:
    StartForm();

    forms::ControlArray<BallPicture> picBall{this, "picBall"};
    forms::Control<QPushButton> cmdCenter{this, "cmdCenter"};
    forms::Control<QLabel> lblCaption{this, "lblCaption"};
    forms::Control<QLabel> lblInfo{this, "lblInfo"};
    forms::Control<QLabel> lblContact{this, "lblContact"};
    forms::Control<QLabel> lblEmail{this, "lblEmail"};
    forms::ControlArray<QLabel> lblButtons{this, "lblButtons"};
    forms::Control<QTimer> timBall{this, "timBall"};
    forms::Control<QTimer> timCaption{this, "timCaption"};
    forms::Control<QTimer> timInfo{this, "timInfo"};
    forms::Control<QTimer> timEmail{this, "timEmail"};
    forms::Control<QTimer> timButtons{this, "timButtons"};

    // Makes every control without a Tag visible and shows the mouse pointer.
    void ShowAllControls();

    // The event handlers. The window's events call them; they are public so that tests
    // can raise an event, or a timer tick, directly.
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Click();
    void Form_DblClick();
    void Form_KeyDown(int keyCode, int shift);
    void Form_MouseMove();
    void lblButtons_MouseMove(int index);
    void lblButtons_Click(int index);
    void picBall_Click(int index);
    void lblCaption_Click();
    void lblEmail_Click();
    void lblEmail_MouseMove();
    void timBall_Timer();
    void timCaption_Timer();
    void timInfo_Timer();
    void timEmail_Timer();
    void timButtons_Timer();

protected:
    void createControls() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The end of the menu reveal, the last step of the intro.
    void endIntro();

    QPointer<BallPicture> mBall; // the ball that moves: picBall(0)
    int32_t mBallStep = 0;       // steps of the ball, 0 to 10
    int32_t mButtonStep = 0;     // the next menu entry to reveal
    // The release that ends a double click is no click of its own.
    bool m_swallowRelease = false;
};

// The default instance.
StartForm& frmStart();

} // namespace start

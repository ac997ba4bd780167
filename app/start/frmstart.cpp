/*
 * Runs the program's start window: a fixed green window with three balls, a caption, an info text,
 * a contact address and a six-entry menu of labels that opens the program's other windows. As long
 * as the Animation setting is empty, Form_Load hides everything but the balls and Form_Activate
 * plays an intro. Form_DblClick sends ball 0 off its rest, and timBall brings it back in ten
 * ticks. A chain of self-stopping timers then shows the caption, the info text and, one per
 * second, the menu entries, until endIntro shows the rest and stores the setting. Mouse events on
 * labels and balls pass through eventFilter, which rebuilds click, double-click and hover from raw
 * events.
 */
#include "start/frmstart.h"

#include "core/program/appinfo.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "core/program/sendemail.h"
#include "core/program/settings.h"
#include "core/program/tools.h"
#include "core/program/writelog.h"
#include "forms/appearance.h"
#include "forms/controls.h"
#include "masterdata/frmdbdata.h"
#include "runtime/colors.h"
#include "runtime/errorpolicy.h"
#include "runtime/numeric.h"
#include "runtime/twips.h"
#include "runtime/vberror.h"
#include "setup/frmplayers.h"
#include "shell/formroutines.h"
#include "shell/frmnewdb.h"
#include "situations/frmsituation.h"
#include "statistics/showstatistic.h"
#include "ui/uiservices.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>
#include <cmath>
#include <utility>

using namespace core::program;

namespace start {

namespace {

// Colours of the old form (0x00BBGGRR).
constexpr int32_t FormGreen = 0x8000;
constexpr int32_t Yellow = 0xFFFF;
constexpr int32_t Red = 0xFF;
constexpr int32_t White = 0xFFFFFF;
constexpr int32_t Blue = 0xFF0000;

// The key code Form_KeyDown compares against; keyPressEvent maps Qt's Escape to it.
constexpr int KeyEscape = 27;

// Client area in twips.
constexpr int FormWidth = 8205;
constexpr int FormHeight = 4620;

constexpr int MenuLeft = 240;
struct MenuEntry {
    const char* caption;
    int top;
};
// Tops in twips, 480 apart; "Beenden" sits lower, apart from the others.
constexpr MenuEntry Menu[] = {
    {"Neue Datenbank", 1440}, {"Spiel starten", 1920},   {"Statistik", 2400},
    {"Stellungen", 2880},     {"Datenverwaltung", 3360}, {"Beenden", 4170},
};

// The resting place of the intro ball.
constexpr double BallLeft = 600;
constexpr double BallTop = 360;

QString infoText() { return QStringLiteral("Elektronische Erfassung und statistische\nAuswertung von Spieldaten"); }

// What hovering a menu entry explains; entry 5 ("Beenden") explains nothing.
QString hoverText(int index)
{
    switch (index) {
    case 0: return QStringLiteral("Um mit QUMA arbeiten zu können müssen Sie zuerst eine Datenbank anlegen");
    case 1:
        return QStringLiteral(
            "Um ein Spiel starten zu können, müssen zwei Spieler bzw. deren Datenbanken ausgewählt werden");
    case 2:
        return QStringLiteral(
            "Für die statistische Auswertung der gespeicherten Spiele muss Excel 97 oder höher installiert sein");
    case 3:
        return QStringLiteral("Hier können Stellungen abgespeichert werden und Dokumente (Video, Bild) für die "
                              "Lösung hinzugefügt werden");
    case 4: return QStringLiteral("Daten (Personen, Spielstatistik, Turniere, etc.) einer Datenbank ändern");
    default: return QString();
    }
}

} // namespace

// ---- BallPicture --------------------------------------------------------------------------

BallPicture::BallPicture(QWidget* parent) : QWidget(parent) {}

void BallPicture::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void BallPicture::setLeft(double left)
{
    m_left = left;
    place();
}

void BallPicture::setTop(double top)
{
    m_top = top;
    place();
}

void BallPicture::setGeometryTwips(double left, double top, double width, double height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    place();
}

void BallPicture::place()
{
    // Each value is converted on its own, with the twips-per-pixel of its own direction, so the
    // width rounds apart from the left edge.
    const auto px = [](double twips, Qt::Orientation o) { return runtime::toLong(twips / runtime::twipsPerPixel(o)); };
    setGeometry(px(m_left, Qt::Horizontal), px(m_top, Qt::Vertical), px(m_width, Qt::Horizontal),
                px(m_height, Qt::Vertical));
}

void BallPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in from each side, so the antialiased outline stays inside the widget.
    const QRectF ball = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Lit from the upper left, with a soft shadow towards the lower right.
    QRadialGradient shade(ball.left() + ball.width() * 0.35, ball.top() + ball.height() * 0.3, ball.width() * 0.75);
    // Lightest at the focal point, at 35% across and 30% down, and darkest at the rim, three
    // quarters of the width away.
    shade.setColorAt(0.0, m_color.lighter(170));
    shade.setColorAt(0.15, m_color.lighter(115));
    shade.setColorAt(0.7, m_color);
    shade.setColorAt(1.0, m_color.darker(190));
    painter.setPen(QPen(m_color.darker(250), 0.6));
    painter.setBrush(shade);
    painter.drawEllipse(ball);
}

// ---- StartForm ------------------------------------------------------------------------

StartForm::StartForm() : Form(QStringLiteral("frmStart"))
{
    // No maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

StartForm& frmStart() { return forms::defaultInstance<StartForm>(); }

void StartForm::createControls()
{
    const int width = runtime::twipsToPixels(FormWidth, Qt::Horizontal);
    const int height = runtime::twipsToPixels(FormHeight, Qt::Vertical);
    setFixedSize(width, height);
    forms::setBackColor(this, FormGreen);
    // Tracking lets moves with no button held reach Form_MouseMove, which undoes the hover
    // highlights.
    setMouseTracking(true);
    // Without a primary screen the window stays where it was put.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width / 2, height / 2));

    struct Ball {
        double left, top, width, height;
        QColor color;
    };
    // Ball 0 starts at the intro's resting place; its colours in order match the menu colours
    // picBall_Click sets.
    const Ball balls[] = {
        {BallLeft, BallTop, 330, 315, QColor(0xF2, 0xD0, 0x1C)},
        {240, 240, 315, 315, QColor(0xD0, 0x18, 0x18)},
        {240, 600, 315, 330, QColor(0xF6, 0xF6, 0xF0)},
    };
    for (int i = 0; i < 3; ++i) {
        BallPicture* ball = picBall.create(i);
        ball->setGeometryTwips(balls[i].left, balls[i].top, balls[i].width, balls[i].height);
        ball->setColor(balls[i].color);
        ball->setCursor(Qt::PointingHandCursor);
    }

    // Only the point the pointer is centred on when the intro starts; its Tag keeps it
    // hidden when everything else is shown.
    QPushButton* center = cmdCenter.create();
    forms::setGeometryTwips(center, 6360, 600, 255, 255);
    forms::setTag(center, QStringLiteral("center"));
    center->setFocusPolicy(Qt::NoFocus);
    center->hide();

    QLabel* caption = lblCaption.create();
    forms::setFontStyle(caption, 13.5);
    // The help cursor hints that clicking the caption opens help.
    caption->setCursor(Qt::WhatsThisCursor);
    forms::placeLabel(caption, 1200, 300, 6700, 420);

    QLabel* info = lblInfo.create();
    forms::setFontStyle(info, 12);
    forms::setForeColor(info, White);
    info->setWordWrap(true);
    info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    forms::placeLabel(info, 2760, 1440, 5200, 2400);

    QLabel* contact = lblContact.create();
    contact->setText(QStringLiteral("email:"));
    forms::setFontStyle(contact, 9.75);
    forms::setForeColor(contact, White);
    forms::placeLabel(contact, 4440, 4200);

    QLabel* email = lblEmail.create();
    email->setText(appSupportAddress());
    forms::setFontStyle(email, 9.75, false, true);
    forms::setForeColor(email, Blue);
    email->setCursor(Qt::PointingHandCursor);
    forms::placeLabel(email, 5160, 4200);

    for (int i = 0; i < int(std::size(Menu)); ++i) {
        QLabel* entry = lblButtons.create(i);
        entry->setText(QString::fromUtf8(Menu[i].caption));
        forms::setFontStyle(entry, 12, true, true);
        forms::setForeColor(entry, Yellow);
        entry->setCursor(Qt::PointingHandCursor);
        forms::placeHoverLink(entry, MenuLeft, Menu[i].top);
    }

    // Labels and balls take their own mouse events, as controls of the old form did:
    // a move or click over them is none of the form's.
    for (QObject* control : controls()) {
        if (qobject_cast<QLabel*>(control) || picBall.indexOf(control) >= 0) {
            auto* widget = static_cast<QWidget*>(control);
            widget->setMouseTracking(true);
            widget->installEventFilter(this);
        }
    }

    struct Timer {
        forms::Control<QTimer>& timer;
        int interval;
        void (StartForm::*tick)();
    };
    // Created stopped; each tick handler starts the next timer, so only Form_DblClick starts the
    // chain.
    const Timer timers[] = {
        {timBall, 55, &StartForm::timBall_Timer},         {timCaption, 1000, &StartForm::timCaption_Timer},
        {timInfo, 2000, &StartForm::timInfo_Timer},       {timEmail, 2000, &StartForm::timEmail_Timer},
        {timButtons, 1000, &StartForm::timButtons_Timer},
    };
    for (const Timer& t : timers) {
        QTimer* timer = t.timer.create();
        timer->setInterval(t.interval);
        connect(timer, &QTimer::timeout, this, t.tick);
    }

    mBallStep = 0;
    mButtonStep = 0;
}

void StartForm::Form_Load()
{
    runtime::Steps steps;
    steps([&] {
        QString caption = forms::appTitle() + QStringLiteral(" v") + QString::number(appMajor()) + QLatin1Char('.')
                          + QString::number(appMinor()) + QLatin1Char('.') + QString::number(appRevision());
        // With major 2, minor 0 and revision 5 the caption ends in " v2.0.5", followed by "
        // /debug" in debug mode.
        if (gDebug)
            caption += QStringLiteral(" /debug");
        setCaption(caption);
    });
    steps([&] { lblCaption->setText(appFileDescription()); });
    steps([&] { lblInfo->setText(infoText()); });
    // The intro hides everything but the balls as soon as the window is active. Hidden from
    // the start, the texts are not laid out for a window that does not show them.
    steps([&] {
        // A non-empty Animation setting means the intro has already been played once, and
        // everything stays visible.
        if (!getSetting(user::Animation).isEmpty())
            return;
        for (QObject* control : controls())
            if (picBall.indexOf(control) < 0)
                forms::setControlVisible(control, false);
    });
}

void StartForm::ShowAllControls()
{
    runtime::Steps ignoringErrors(runtime::ErrorPolicy::AlwaysSkip);
    ignoringErrors([&] {
        // Only controls with an empty Tag are shown, so cmdCenter stays hidden.
        for (QObject* control : controls())
            if (forms::tag(control).isEmpty())
                forms::setControlVisible(control, true);
    });
    // Brings back the pointer that the intro hid.
    ignoringErrors([] { forms::ui().mouseCursor(true); });
}

void StartForm::Form_Activate()
{
    runtime::Steps steps;
    steps([&] {
        // Each time this runs while the setting is still empty, the intro starts again from the
        // beginning, and the menu is set to ball 0's colour.
        if (getSetting(user::Animation).isEmpty()) {
            Form_DblClick();
            picBall_Click(0);
        } else {
            ShowAllControls();
        }
    });
}

// A click on the window skips to the full view; the timers that are still running carry on.
void StartForm::Form_Click() { ShowAllControls(); }

void StartForm::Form_DblClick()
{
    runtime::Steps ignoringErrors(runtime::ErrorPolicy::AlwaysSkip);
    // The counters start again with the intro, so that a double click in the middle of
    // it still brings the ball to rest in its place.
    mBallStep = 0;
    mButtonStep = 0;
    ignoringErrors([&] { mBall = picBall(0); });
    ignoringErrors([] { forms::ui().mouseCursor(false); });
    ignoringErrors([&] { forms::ui().mouseCenter(cmdCenter); });
    // Every control is hidden, and those whose name starts with "tim" in any case are also
    // disabled.
    ignoringErrors([&] {
        for (QObject* control : controls()) {
            forms::setControlVisible(control, false);
            if (forms::controlName(control).left(3).toUpper() == QStringLiteral("TIM"))
                forms::setControlEnabled(control, false);
        }
    });
    // Without ball 0 there is nothing to move, and the controls stay hidden.
    if (!mBall)
        return;
    ignoringErrors([&] {
        mBall->setTop(BallTop);
        mBall->setLeft(BallLeft);
        for (int i : picBall.indexes())
            picBall(i)->setVisible(true);
        timBall->start();
    });
    // Five of its sizes right and below its resting place.
    ignoringErrors([&] {
        // Width times 10 / 2 is five widths: a width of 330 twips moves the ball 1650 twips, and
        // ten ticks of 165 bring it back to 600.
        mBall->setLeft(mBall->Left() + mBall->Width() * 10 / 2);
        mBall->setTop(mBall->Top() + mBall->Height() * 10 / 2);
    });
}

void StartForm::Form_KeyDown(int keyCode, int shift)
{
    if (keyCode == KeyEscape)
        ShowAllControls();
}

void StartForm::Form_MouseMove()
{
    runtime::Steps steps;
    steps([&] {
        // Moving onto the window itself takes back whatever hovering a label or the address set.
        for (int i : lblButtons.indexes())
            forms::setFontBold(lblButtons(i), false);
    });
    steps([&] { forms::setFontBold(lblEmail, false); });
    steps([&] { forms::setFontSize(lblEmail, 9.75); });
    steps([&] { unsetCursor(); });
    // Brings back the default info text that hovering a menu entry replaced.
    steps([&] { lblInfo->setText(infoText()); });
}

void StartForm::lblButtons_MouseMove(int index)
{
    runtime::Steps steps;
    // Other entries stay bold until the mouse moves over the window itself.
    steps([&] { forms::setFontBold(lblButtons(index), true); });
    // "Beenden" has no hover text, so the info text keeps whatever it showed.
    if (index != 5)
        steps([&] { lblInfo->setText(hoverText(index)); });
}

void StartForm::lblButtons_Click(int index)
{
    runtime::Steps steps;
    switch (index) {
    case 0: steps([] { shell::frmNewDB().Show(forms::vbModal); }); return;
    case 1: steps([] { setup::showPlayersForm(); }); return;
    case 2:
    case 3: {
        QString path;
        bool connected = false;
        // Slot 1 serves statistics and positions alike; it is closed again after either one.
        steps([&] { path = ChooseDBFile(this, 1); });
        steps([&] { connected = DBConnect(1, path); });
        // Nothing was connected, so there is nothing to close.
        if (!connected)
            return;
        if (index == 2) {
            steps([&] { statistics::ShowStatistic(this); });
        } else {
            // The window reads these members when it loads, so they must be set before Show.
            steps([] { situations::frmSituation().ConnString = connectionStringFor(gDb1Name); });
            steps([] { situations::frmSituation().DBPath = gDb1Name; });
            steps([] { situations::frmSituation().setCaption(gDb1Name); });
            steps([] { situations::frmSituation().Show(forms::vbModal); });
            // Runs once the modal window has returned.
            steps([] { situations::frmSituation().release(); });
        }
        steps([] { CloseDB(1); });
        return;
    }
    case 4:
        // The data menu leaves its database open in slot 1.
        steps([] { masterdata::frmDBdata().Show(forms::vbModal); });
        return;
    default:
        // Index 5, "Beenden": the window turns busy and then unloads, which ends the program.
        steps([&] { shell::SetFormBusy(*this, true); });
        steps([&] { Unload(); });
        return;
    }
}

void StartForm::picBall_Click(int index)
{
    runtime::Steps ignoringErrors(runtime::ErrorPolicy::AlwaysSkip);
    ignoringErrors([&] {
        // Ball 0 gives yellow, ball 1 red and ball 2 white: the colour of the ball clicked.
        int32_t color = Yellow;
        if (index == 1)
            color = Red;
        else if (index == 2)
            color = White;
        for (int i : lblButtons.indexes())
            forms::setForeColor(lblButtons(i), color);
    });
}

void StartForm::lblCaption_Click()
{
    // What F1 does: the help file, none in debug mode.
    showAppHelp();
}

void StartForm::lblEmail_Click()
{
    try {
        // A VbError from SendEmail becomes a message that no mail connection could be made; other
        // exceptions pass on.
        SendEmail(appSupportAddress(), appFileDescription(), QString(), statePath(QStringLiteral("quma.log")));
    } catch (const runtime::VbError&) {
        forms::ui().msgBox(QStringLiteral("Es konnte keine Mailverbindung aufgebaut werden!"), forms::vbInformation);
    }
}

// Does nothing; the filter still swallows the move, so the window's reset does not run while the
// pointer is over the address.
void StartForm::lblEmail_MouseMove() {}

void StartForm::timBall_Timer()
{
    runtime::Steps ignoringErrors(runtime::ErrorPolicy::AlwaysSkip);
    if (!mBall)
        return;
    ignoringErrors([&] {
        // Diagonally up and to the left by half its size.
        mBall->setLeft(mBall->Left() - mBall->Width() / 2);
        mBall->setTop(mBall->Top() - mBall->Height() / 2);
    });
    ignoringErrors([&] {
        ++mBallStep;
        // Slower with every step: 92, 106, 114, ... 136 ms.
        timBall->setInterval(runtime::toLong(std::log(mBallStep * 100.0) * 20));
    });
    // The tenth tick leaves the ball at rest; the counter goes back to 0 for the next intro.
    if (mBallStep == 10) {
        ignoringErrors([&] { timBall->stop(); });
        ignoringErrors([&] { timCaption->start(); });
        mBallStep = 0;
    }
}

// Each of these timers stops itself and so fires only once; together they make a pause of 1 s
// before the caption, 2 s before the info text and 2 s more before the menu.
void StartForm::timCaption_Timer()
{
    runtime::Steps ignoringErrors(runtime::ErrorPolicy::AlwaysSkip);
    ignoringErrors([&] { timCaption->stop(); });
    ignoringErrors([&] { lblCaption->setVisible(true); });
    ignoringErrors([&] { timInfo->start(); });
}

void StartForm::timInfo_Timer()
{
    runtime::Steps ignoringErrors(runtime::ErrorPolicy::AlwaysSkip);
    ignoringErrors([&] { timInfo->stop(); });
    ignoringErrors([&] { lblInfo->setVisible(true); });
    ignoringErrors([&] { timEmail->start(); });
}

void StartForm::timEmail_Timer()
{
    runtime::Steps ignoringErrors(runtime::ErrorPolicy::AlwaysSkip);
    ignoringErrors([&] { timEmail->stop(); });
    ignoringErrors([&] { timButtons->start(); });
}

void StartForm::timButtons_Timer()
{
    try {
        // The tick after the last entry finds none and ends the intro.
        lblButtons(mButtonStep)->setVisible(true);
        // The counter moves on only after the entry has been shown, so the index that fails is the
        // one after the last entry.
        ++mButtonStep;
    } catch (const runtime::VbError&) {
        endIntro();
    }
}

void StartForm::endIntro()
{
    runtime::Steps ignoringErrors(runtime::ErrorPolicy::AlwaysSkip);
    ignoringErrors([&] { timButtons->stop(); });
    ignoringErrors([&] { lblEmail->setVisible(true); });
    ignoringErrors([&] { lblContact->setVisible(true); });
    // Reset here as well, so that a replayed intro starts at the first entry.
    mButtonStep = 0;
    ignoringErrors([] { forms::ui().mouseCursor(true); });
    // Until the next mouse move over the form.
    ignoringErrors([&] { setCursor(Qt::WhatsThisCursor); });
    ShowAllControls();
    // From now on the menu shows at once; only a double click plays the intro again.
    ignoringErrors([] {
        // Set only once; from the next start on, Form_Load and Form_Activate show the menu at
        // once.
        if (getSetting(user::Animation).isEmpty())
            saveSetting(user::Animation, QStringLiteral("1"));
    });
}

void StartForm::Form_QueryUnload(int& cancel, int unloadMode)
{
    runtime::Steps steps;
    // A copy is taken, so unloading forms does not change the list being walked.
    const QList<forms::Form*> forms = forms::loadedForms();
    for (forms::Form* form : forms) {
        // Every form but this one, found by object name.
        if (form->objectName() != objectName())
            steps([form] { form->Unload(); });
    }
}

void StartForm::Form_Unload(int& cancel)
{
    runtime::Steps steps;
    steps([] { WriteLog(QString()); });
    steps([] { forms::ui().mouseCursor(true); });
    // Closing the main window ends the program, even while hidden forms stay loaded: once
    // this window has gone, so that no window is left to refuse. Outside the program's
    // event loop (a test driving the form) this does nothing.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

// ---- Events -------------------------------------------------------------------------------

bool StartForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        // Moves over labels and balls are swallowed, so the window's own reset in Form_MouseMove
        // runs only over the bare window.
        const int index = lblButtons.indexOf(watched);
        if (index >= 0)
            lblButtons_MouseMove(index);
        else if (watched == lblEmail.peek())
            lblEmail_MouseMove();
        return true;
    }
    // A press arms the click; a double click disarms it, so the release that follows the second
    // press is not a second click.
    case QEvent::MouseButtonPress: m_swallowRelease = false; return true;
    case QEvent::MouseButtonDblClick: m_swallowRelease = true; return true;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* widget = static_cast<QWidget*>(watched);
        // A click needs the left button to be released inside the control; dragging off the
        // control before the release cancels it.
        if (std::exchange(m_swallowRelease, false) || mouse->button() != Qt::LeftButton
            || !widget->rect().contains(mouse->position().toPoint()))
            return true;
        if (const int index = lblButtons.indexOf(watched); index >= 0)
            lblButtons_Click(index);
        else if (const int ball = picBall.indexOf(watched); ball >= 0)
            picBall_Click(ball);
        else if (watched == lblCaption.peek())
            lblCaption_Click();
        else if (watched == lblEmail.peek())
            lblEmail_Click();
        return true;
    }
    // Events of other kinds go through the usual handling.
    default: return Form::eventFilter(watched, event);
    }
}

void StartForm::mousePressEvent(QMouseEvent*) { m_swallowRelease = false; }

void StartForm::mouseReleaseEvent(QMouseEvent* event)
{
    if (std::exchange(m_swallowRelease, false) || event->button() != Qt::LeftButton)
        return;
    if (rect().contains(event->position().toPoint()))
        Form_Click();
}

void StartForm::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The release after a double click is swallowed; as a click it would call ShowAllControls and
    // cut short the intro just started.
    m_swallowRelease = true;
    Form_DblClick();
}

// Reached only over the window itself; moves over labels and balls are swallowed in eventFilter.
void StartForm::mouseMoveEvent(QMouseEvent*) { Form_MouseMove(); }

void StartForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Form_KeyDown(KeyEscape, 0);
        return;
    }
    // Keys other than Escape keep the usual handling.
    Form::keyPressEvent(event);
}

} // namespace start

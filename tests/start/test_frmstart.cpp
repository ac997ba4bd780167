// The start screen: its texts, the hover texts, the intro and its skipping, the ball
// colours, the menu actions, the end of the program and the e-mail label.

#include "start/frmstart.h"

#include "mail/fakemailcommand.h"
#include "support/modal.h"
#include "support/programfolder.h"

#include "ado/connection.h"
#include "core/program/appinfo.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "core/program/settings.h"
#include "core/program/tools.h"
#include "core/program/writelog.h"
#include "forms/controls.h"
#include "runtime/twips.h"
#include "setup/frmplayers.h"
#include "situations/frmsituation.h"
#include "ui/scriptedui.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Tests for the start form, covering its design texts and layout, hover and click handling, the
// timer-driven intro, the ball colours, the menu entries that open other forms and databases,
// quitting, help and e-mail. The fixture clears the Animation setting and the debug flag before
// each test, so every test starts as a first start unless it saves "1" itself. Teardown releases
// each default form and closes database slot 1, so the next test loads fresh instances. The intro
// tests call the timer handlers directly to step the chain one tick at a time, with no waiting on
// real timers. This PrintTo overload lets gtest print QString values, quoted, in failure messages.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using forms::UiCall;
using start::frmStart;
using start::StartForm;
using testsupport::FakeMailCommand;
using testsupport::freshDir;
using testsupport::ScopedEnv;
using testsupport::whenModal;

// The default info label text, shown after the intro and restored by a mouse move over bare form
// area.
const QString InfoText = QStringLiteral("Elektronische Erfassung und statistische\nAuswertung von Spieldaten");

// Indexed by menu entry 0 to 4; entry 5 has no hover text, so hovering it leaves whatever text was
// last shown.
const char* const HoverTexts[] = {
    "Um mit QUMA arbeiten zu können müssen Sie zuerst eine Datenbank anlegen",
    "Um ein Spiel starten zu können, müssen zwei Spieler bzw. deren Datenbanken ausgewählt werden",
    "Für die statistische Auswertung der gespeicherten Spiele muss Excel 97 oder höher installiert sein",
    "Hier können Stellungen abgespeichert werden und Dokumente (Video, Bild) für die Lösung hinzugefügt werden",
    "Daten (Personen, Spielstatistik, Turniere, etc.) einer Datenbank ändern",
};

// Visible as the old runtime meant it: shown unless hidden, whether or not the form is.
bool shown(const QWidget* widget) { return !widget->isHidden(); }

// Labels draw their text in the WindowText role, so this reads the colour the balls give to the
// menu entries.
QColor foreColor(const QWidget* widget) { return widget->palette().color(QPalette::WindowText); }

// An empty value means the intro has not been played yet; it becomes "1" only once the intro has
// run to its end.
QString animation() { return core::program::getSetting(core::program::user::Animation); }

// Delivers only pending deleteLater events, so released forms are really destroyed before the next
// default instance is made.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A form that is loaded while the start screen closes; it notes what it saw when it was
// unloaded.
class OtherForm : public forms::Form {
public:
    // Counts Form_Unload calls, so the quitting tests can check that this form was unloaded
    // exactly once.
    OtherForm() : Form(QStringLiteral("frmOther")) {}
    int unloads = 0;
    // True when the log stream was still open at unload, which shows the other forms are unloaded
    // before the log is closed.
    bool logOpenAtUnload = false;

protected:
    void Form_Unload(int&) override
    {
        ++unloads;
        logOpenAtUnload = core::program::gLogStream != nullptr;
    }
};

// The default instance is the same object on every call until it is released.
OtherForm& frmOther() { return forms::defaultInstance<OtherForm>(); }

class StartScreen : public testsupport::ProgramFolderTest {
protected:
    // With Animation cleared, loading the start form counts as a first start and plays the intro.
    void SetUp() override
    {
        installMaster();
        core::program::gDebug = false;
        core::program::saveSetting(core::program::user::Animation, QString());
    }

    // Releasing every default form used here means each test sees freshly loaded instances.
    // Closing slot 1 covers menu actions that leave it open.
    void TearDown() override
    {
        frmStart().release();
        frmOther().release();
        situations::frmSituation().release();
        setup::frmPlayers().release();
        core::program::CloseDB(1);
        core::program::gDebug = false;
        core::program::setAppHelpFile(QString());
        // Also the end of the program an unload asked for, which is nothing outside the
        // event loop and must not end the next test's.
        QCoreApplication::sendPostedEvents();
        flushDeletes();
    }

    // A player database with a fixed file name, containing a non-ASCII character, that the menu
    // tests offer through the queued file dialog answer.
    QString playerDatabase() { return ProgramFolderTest::playerDatabase(QStringLiteral("Müller_Hans_05031970_.quma")); }

    // Used to check when a menu action opens database slot 1 and when it closes it again.
    static bool slot1Open() { return core::program::gConn1().State() == ado::adStateOpen; }
};

// ---- Look and texts ---------------------------------------------------------------------

TEST_F(StartScreen, CaptionTextsAndDesign)
{
    StartForm& form = frmStart();
    // The caption is built from the version macro; debug mode appends a suffix, as the next test
    // shows.
    EXPECT_EQ(form.Caption(), QStringLiteral("QUMA v" QUMA_PROJECT_VERSION));
    EXPECT_EQ(form.lblCaption->text(), QStringLiteral(QUMA_FILE_DESCRIPTION));
    EXPECT_EQ(form.lblInfo->text(), InfoText);
    EXPECT_EQ(form.lblContact->text(), QStringLiteral("email:"));
    EXPECT_EQ(form.lblEmail->text(), QStringLiteral(QUMA_SUPPORT_ADDRESS));

    // Expected text and top, in twips, for each entry. The first five are 480 apart (1440, 1920,
    // ... 3360), and Beenden sits 810 below the fifth.
    const std::pair<const char*, int> entries[] = {
        {"Neue Datenbank", 1440}, {"Spiel starten", 1920},   {"Statistik", 2400},
        {"Stellungen", 2880},     {"Datenverwaltung", 3360}, {"Beenden", 4170},
    };
    // The loop below depends on the control array holding exactly indexes 0 to 5.
    ASSERT_EQ(form.lblButtons.indexes(), QList<int>({0, 1, 2, 3, 4, 5}));
    for (int i = 0; i < 6; ++i) {
        QLabel* entry = form.lblButtons(i);
        EXPECT_EQ(entry->text(), QString::fromUtf8(entries[i].first));
        // Geometry is compared in twips, the units the design values are given in.
        EXPECT_EQ(forms::geometryTwips(entry).top(), entries[i].second) << i;
        EXPECT_EQ(forms::geometryTwips(entry).left(), 240) << i;
        EXPECT_EQ(foreColor(entry), QColor(255, 255, 0)) << i;
        EXPECT_TRUE(entry->font().bold() && entry->font().underline()) << i;
    }

    // Green, 8205 x 4620 twips, no maximise button.
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0, 128, 0));
    const QRect client = forms::geometryTwips(&form);
    EXPECT_EQ(client.width(), 8205);
    EXPECT_EQ(client.height(), 4620);
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // Three balls; ball 0 rests at 600,360 twips, the place the intro rolls it back to.
    EXPECT_EQ(form.picBall.indexes(), QList<int>({0, 1, 2}));
    EXPECT_EQ(form.picBall(0)->Left(), 600);
    EXPECT_EQ(form.picBall(0)->Top(), 360);

    // The five intro timers with their intervals in milliseconds. None may run before the form is
    // activated.
    const std::pair<QTimer*, int> timers[] = {
        {form.timBall, 55},    {form.timCaption, 1000}, {form.timInfo, 2000},
        {form.timEmail, 2000}, {form.timButtons, 1000},
    };
    for (const auto& [timer, interval] : timers) {
        EXPECT_EQ(timer->interval(), interval) << timer->objectName().toStdString();
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
    }
}

TEST_F(StartScreen, DebugModeShowsInTheCaption)
{
    // The flag is set before the form is first loaded, so the caption is built with it.
    core::program::gDebug = true;
    EXPECT_EQ(frmStart().Caption(), QStringLiteral("QUMA v" QUMA_PROJECT_VERSION " /debug"));
}

// ---- Hover texts --------------------------------------------------------------------------

TEST_F(StartScreen, HoveringAnEntryExplainsItAndAMoveOverTheFormRestores)
{
    StartForm& form = frmStart();
    // Each of the first five entries shows its own text and turns bold.
    for (int i = 0; i < 5; ++i) {
        form.lblButtons_MouseMove(i);
        EXPECT_EQ(form.lblInfo->text(), QString::fromUtf8(HoverTexts[i])) << i;
        EXPECT_TRUE(form.lblButtons(i)->font().bold()) << i;
    }
    // "Beenden" becomes bold but leaves the text as it was.
    form.lblButtons_MouseMove(5);
    EXPECT_EQ(form.lblInfo->text(), QString::fromUtf8(HoverTexts[4]));
    EXPECT_TRUE(form.lblButtons(5)->font().bold());

    // Set a non-default cursor so the check below shows that a move over the form resets it to the
    // arrow.
    form.setCursor(Qt::WhatsThisCursor);
    // A move over the form restores the info text, removes all bold and resets the e-mail label's
    // font size.
    form.Form_MouseMove();
    EXPECT_EQ(form.lblInfo->text(), InfoText);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(form.lblButtons(i)->font().bold()) << i;
    EXPECT_FALSE(form.lblEmail->font().bold());
    EXPECT_EQ(form.lblEmail->font().pointSizeF(), 9.75);
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(StartScreen, MouseEventsReachTheRightHandlers)
{
    // Marking the intro as played skips it, so the labels are visible and can receive real mouse
    // events.
    core::program::saveSetting(core::program::user::Animation, QStringLiteral("1"));
    StartForm& form = frmStart();
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    QLabel* entry = form.lblButtons(3);
    // Real events go through the event loop, so the result is awaited instead of read at once.
    QTest::mouseMove(entry, entry->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.lblInfo->text() == QString::fromUtf8(HoverTexts[3]); }));
    // A move over a label that is no menu entry is not a move over the form.
    QTest::mouseMove(form.lblCaption, form.lblCaption->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(form.lblInfo->text(), QString::fromUtf8(HoverTexts[3]));
    // A point near the right edge at mid height, used as bare form area with no label under it.
    QTest::mouseMove(&form, QPoint(form.width() - 5, form.height() / 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.lblInfo->text() == InfoText; }));

    // A click on a ball is the ball's; a double click on it is no double click on the form.
    QTest::mouseClick(form.picBall(2), Qt::LeftButton);
    // Ball 2 gives the entries white text.
    EXPECT_EQ(foreColor(form.lblButtons(0)), QColor(255, 255, 255));
    QTest::mouseDClick(form.picBall(2), Qt::LeftButton);
    EXPECT_FALSE(form.timBall->isActive());
    // A double click on the form is.
    QTest::mouseDClick(&form, Qt::LeftButton, {}, QPoint(form.width() - 5, 5));
    EXPECT_TRUE(form.timBall->isActive());
    EXPECT_TRUE(form.lblButtons(0)->isHidden());
    // A click on the form shows everything.
    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(form.width() - 5, 5));
    EXPECT_TRUE(shown(form.lblButtons(0)));
}

// ---- Intro ----------------------------------------------------------------------------------

// Runs the ball phase: ten ticks, with the interval after each step.
QList<int> rollBall(StartForm& form)
{
    QList<int> intervals;
    for (int step = 1; step <= 10; ++step) {
        form.timBall_Timer();
        if (step < 10)
            intervals << form.timBall->interval();
    }
    return intervals;
}

TEST_F(StartScreen, TheFirstStartPlaysTheIntroAndRemembersIt)
{
    StartForm& form = frmStart();
    form.lblButtons_MouseMove(2);
    // With Animation empty, activation starts the intro instead of showing the menu.
    form.Form_Activate();

    // Everything hidden but the balls; the ball waits five sizes right of and below its place.
    for (QObject* control : form.controls()) {
        if (!control->isWidgetType())
            continue;
        const bool ball = form.picBall.indexOf(control) >= 0;
        EXPECT_EQ(shown(static_cast<QWidget*>(control)), ball) << control->objectName().toStdString();
    }
    // The ball starts 330 × 5 = 1650 twips right of and 315 × 5 = 1575 twips below its place, that
    // is at 2250,1935.
    EXPECT_EQ(form.picBall(0)->Left(), 600 + 330 * 5);
    EXPECT_EQ(form.picBall(0)->Top(), 360 + 315 * 5);
    EXPECT_EQ(form.picBall(1)->Left(), 240);
    EXPECT_TRUE(form.timBall->isActive());
    for (QTimer* timer : {form.timCaption.get(), form.timInfo.get(), form.timEmail.get(), form.timButtons.get()})
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
    // The mouse pointer stays hidden while the intro plays.
    EXPECT_FALSE(ui->pointerVisible());
    // The pointer waits in the middle of the hidden centre button.
    ASSERT_EQ(ui->calls(forms::UiCall::MouseCenter).size(), 1);
    EXPECT_EQ(ui->calls(forms::UiCall::MouseCenter)[0].parent, form.cmdCenter.get());
    // The colour choice of the yellow ball.
    EXPECT_EQ(foreColor(form.lblButtons(2)), QColor(255, 255, 0));

    // The ball slows down and comes to rest in its place.
    EXPECT_EQ(rollBall(form), QList<int>({92, 106, 114, 120, 124, 128, 131, 134, 136}));
    EXPECT_EQ(form.picBall(0)->Left(), 600);
    EXPECT_EQ(form.picBall(0)->Top(), 360);
    EXPECT_FALSE(form.timBall->isActive());
    EXPECT_TRUE(form.timCaption->isActive());
    EXPECT_TRUE(form.lblCaption->isHidden());

    // Each handler stops its own timer and starts the next one: caption, then info, then e-mail,
    // then buttons.
    form.timCaption_Timer();
    EXPECT_TRUE(shown(form.lblCaption));
    EXPECT_TRUE(form.lblInfo->isHidden());
    EXPECT_FALSE(form.timCaption->isActive());
    EXPECT_TRUE(form.timInfo->isActive());

    form.timInfo_Timer();
    EXPECT_TRUE(shown(form.lblInfo));
    EXPECT_FALSE(form.timInfo->isActive());
    EXPECT_TRUE(form.timEmail->isActive());

    form.timEmail_Timer();
    EXPECT_FALSE(form.timEmail->isActive());
    EXPECT_TRUE(form.timButtons->isActive());
    EXPECT_TRUE(form.lblButtons(0)->isHidden());

    // One entry per tick.
    for (int i = 0; i < 6; ++i) {
        form.timButtons_Timer();
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(shown(form.lblButtons(j)), j <= i) << "tick " << i << ", entry " << j;
        EXPECT_TRUE(form.lblEmail->isHidden());
        EXPECT_EQ(animation(), QString());
    }

    // The seventh tick ends the intro.
    form.timButtons_Timer();
    EXPECT_FALSE(form.timButtons->isActive());
    EXPECT_TRUE(shown(form.lblEmail));
    EXPECT_TRUE(shown(form.lblContact));
    EXPECT_EQ(animation(), QStringLiteral("1"));
    EXPECT_TRUE(ui->pointerVisible());
    EXPECT_EQ(form.cursor().shape(), Qt::WhatsThisCursor);
    // Controls with a non-empty Tag stay hidden even when everything else is shown.
    EXPECT_TRUE(form.cmdCenter->isHidden()) << "its Tag keeps it hidden";

    // From now on an activation shows the menu at once.
    for (int i = 0; i < 6; ++i)
        form.lblButtons(i)->hide();
    form.lblInfo->hide();
    form.Form_Activate();
    EXPECT_FALSE(form.timBall->isActive());
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(shown(form.lblButtons(i))) << i;
    EXPECT_TRUE(shown(form.lblInfo));
}

// A first start hides the texts for the intro from the load on, not only once the window
// is active; a later start shows them. Either way they fit their texts once shown.
TEST_F(StartScreen, TheTextsWaitHiddenForTheIntro)
{
    // First pass is a first start and second pass a later start. Each pass releases the form and
    // flushes deletes, so the next frmStart() loads anew and reads the setting again.
    for (const QString& played : {QString(), QStringLiteral("1")}) {
        core::program::saveSetting(core::program::user::Animation, played);
        StartForm& form = frmStart();
        for (QObject* control : form.controls()) {
            if (!control->isWidgetType())
                continue;
            // Balls are always visible; any other control is visible only after a played intro,
            // and only when its Tag is empty.
            const bool visible =
                form.picBall.indexOf(control) >= 0 || (!played.isEmpty() && forms::tag(control).isEmpty());
            EXPECT_EQ(shown(static_cast<QWidget*>(control)), visible)
                << control->objectName().toStdString() << ", intro played: " << played.toStdString();
        }

        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // Esc reveals everything. The checks then show that the revealed labels take the size
        // their text needs.
        QTest::keyClick(&form, Qt::Key_Escape);
        for (QLabel* label : {form.lblButtons(0), form.lblButtons(4), form.lblEmail.get(), form.lblContact.get()}) {
            EXPECT_EQ(label->size(), label->sizeHint())
                << label->objectName().toStdString() << ", intro played: " << played.toStdString();
        }
        form.release();
        flushDeletes();
    }
}

TEST_F(StartScreen, EscShowsEverythingAndTheIntroStillEnds)
{
    StartForm& form = frmStart();
    // Three ticks leave the ball part-way through its roll when Esc is pressed.
    form.Form_Activate();
    for (int i = 0; i < 3; ++i)
        form.timBall_Timer();

    QTest::keyClick(&form, Qt::Key_Escape);
    for (QObject* control : form.controls()) {
        if (control->isWidgetType() && forms::tag(control).isEmpty()) {
            EXPECT_TRUE(shown(static_cast<QWidget*>(control))) << control->objectName().toStdString();
        }
    }
    EXPECT_TRUE(ui->pointerVisible());
    EXPECT_TRUE(form.loaded()) << "Esc does not close the start screen";

    // The chain runs on to its end and still remembers the intro.
    EXPECT_TRUE(form.timBall->isActive());
    // Finishes the ten ball ticks; skipping with Esc did not stop the chain.
    for (int i = 3; i < 10; ++i)
        form.timBall_Timer();
    EXPECT_EQ(form.picBall(0)->Left(), 600);
    form.timCaption_Timer();
    form.timInfo_Timer();
    form.timEmail_Timer();
    for (int i = 0; i < 6; ++i)
        form.timButtons_Timer();
    // Even after Esc, the setting is written only on the seventh buttons tick.
    EXPECT_EQ(animation(), QString());
    form.timButtons_Timer();
    EXPECT_FALSE(form.timButtons->isActive());
    EXPECT_EQ(animation(), QStringLiteral("1"));
}

TEST_F(StartScreen, ADoubleClickInTheMiddleStillBringsTheBallToRest)
{
    StartForm& form = frmStart();
    // The second double click, after four ticks, restarts the roll. rollBall then yields the same
    // nine intervals as a fresh start, so a restart resets the step count and the ball still ends
    // at its place.
    form.Form_DblClick();
    for (int i = 0; i < 4; ++i)
        form.timBall_Timer();
    form.Form_DblClick();
    EXPECT_EQ(rollBall(form), QList<int>({92, 106, 114, 120, 124, 128, 131, 134, 136}));
    EXPECT_EQ(form.picBall(0)->Left(), 600);
    EXPECT_EQ(form.picBall(0)->Top(), 360);
    EXPECT_TRUE(form.timCaption->isActive());
}

// ---- Ball colours ---------------------------------------------------------------------------

TEST_F(StartScreen, ABallColoursTheMenu)
{
    // Which colour each ball gives to all six entries.
    const std::pair<int, QColor> cases[] = {
        {1, QColor(255, 0, 0)},
        {2, QColor(255, 255, 255)},
        {0, QColor(255, 255, 0)},
    };
    StartForm& form = frmStart();
    for (const auto& [ball, color] : cases) {
        QTest::mouseClick(form.picBall(ball), Qt::LeftButton);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(foreColor(form.lblButtons(i)), color) << "ball " << ball << ", entry " << i;
    }

    // The choice is not kept.
    QTest::mouseClick(form.picBall(1), Qt::LeftButton);
    form.Unload();
    // After the unload, entry 0 is back to its design colour yellow, not the red chosen just
    // before.
    EXPECT_EQ(foreColor(form.lblButtons(0)), QColor(255, 255, 0));
}

// ---- Menu actions ---------------------------------------------------------------------------

TEST_F(StartScreen, StatisticsWithTheChoiceCancelledDoesNothing)
{
    // An empty answer from the file dialog stands for a cancelled choice.
    ui->queueOpenFile(QString());
    // The form is loaded first so the last check can require it to be the only loaded form.
    frmStart().ensureLoaded();
    frmStart().lblButtons_Click(2);
    EXPECT_EQ(ui->calls(UiCall::OpenFile).size(), 1);
    EXPECT_TRUE(ui->messages().isEmpty());
    EXPECT_FALSE(slot1Open());
    // No other form was opened by the cancelled action.
    EXPECT_EQ(forms::loadedForms(), QList<forms::Form*>({&frmStart()}));
}

TEST_F(StartScreen, StatisticsRunOnTheChosenDatabaseWhichIsClosedAfterwards)
{
    const QString path = playerDatabase();
    ui->queueOpenFile(path);
    bool openWhileRunning = false;
    // No spreadsheet program is associated here, so the statistics say so and return.
    ui->setObserver([&](const UiCall& call) {
        if (call.kind == UiCall::MsgBox)
            openWhileRunning = slot1Open() && core::program::gDb1Name == path;
    });
    frmStart().lblButtons_Click(2);
    ASSERT_EQ(ui->messages().size(), 1);
    // Only the start of the message is checked.
    EXPECT_TRUE(ui->messages().at(0).startsWith(QStringLiteral("Es muß Excel 97 oder höher")));
    EXPECT_TRUE(openWhileRunning);
    EXPECT_FALSE(slot1Open());
}

TEST_F(StartScreen, SituationsGetTheChosenDatabase)
{
    const QString path = playerDatabase();
    ui->queueOpenFile(path);
    QString connString, dbPath, caption;
    bool modal = false, openWhileShown = false;
    // The callback runs when a modal window is shown. It captures the situation form's state while
    // it is shown, then unloads it so the modal call returns.
    whenModal([&](QWidget* w) {
        auto& situation = situations::frmSituation();
        modal = w == &situation;
        connString = situation.ConnString;
        dbPath = situation.DBPath; // the window keeps the folder of what it was given
        caption = situation.Caption();
        openWhileShown = slot1Open();
        situation.Unload();
    });
    frmStart().lblButtons_Click(3);

    EXPECT_TRUE(modal);
    // The chosen path must appear as the Data Source, ended by a semicolon.
    EXPECT_TRUE(connString.contains(QStringLiteral("Data Source=") + path + QLatin1Char(';')))
        << connString.toStdString();
    EXPECT_EQ(dbPath, QFileInfo(path).absolutePath());
    EXPECT_EQ(caption, path);
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(slot1Open());
    // The reference was let go: the next use is a fresh form.
    EXPECT_EQ(situations::frmSituation().ConnString, QString());
    EXPECT_TRUE(ui->messages().isEmpty());
}

TEST_F(StartScreen, TheOtherEntriesOpenTheirWindows)
{
    // "Neue Datenbank": the new-database dialog, modally.
    QString shownName;
    // Closing the dialog lets the modal call in the click handler return.
    whenModal([&](QWidget* w) {
        shownName = w->objectName();
        w->close();
    });
    frmStart().lblButtons_Click(0);
    EXPECT_EQ(shownName, QStringLiteral("frmNewDB"));

    // "Datenverwaltung": the data menu, which keeps its database open in slot 1.
    const QString path = playerDatabase();
    ui->queueOpenFile(path);
    shownName.clear();
    QString caption;
    whenModal([&](QWidget* w) {
        shownName = w->objectName();
        caption = w->windowTitle();
        w->close();
    });
    frmStart().lblButtons_Click(4);
    EXPECT_EQ(shownName, QStringLiteral("frmDBdata"));
    EXPECT_EQ(caption, path);
    // The data menu leaves slot 1 open after its window closes, and the next step relies on that.
    EXPECT_TRUE(slot1Open());

    EXPECT_TRUE(ui->messages().isEmpty());

    // "Spiel starten": the players form, modally, with the last database in slot 1; closing
    // it closes the slot.
    shownName.clear();
    // The players form works on the database the previous step left in slot 1, so this part must
    // stay after the data menu step.
    bool slot1InForm = false;
    whenModal([&](QWidget* w) {
        shownName = w->objectName();
        slot1InForm = slot1Open();
        w->close();
    });
    frmStart().lblButtons_Click(1);
    EXPECT_EQ(shownName, QStringLiteral("frmPlayers"));
    EXPECT_TRUE(slot1InForm);
    EXPECT_FALSE(slot1Open());
}

TEST_F(StartScreen, QuittingUnloadsTheOtherFormsThenClosesTheLogAndEndsTheEventLoop)
{
    core::program::saveSetting(core::program::user::Animation, QStringLiteral("1"));
    StartForm& form = frmStart();
    form.Show();
    // A loaded but hidden form checks that quitting unloads forms that are not visible too.
    frmOther().ensureLoaded(); // loaded and hidden
    // Writing a log line opens the log stream that quitting must close.
    core::program::WriteLog(QStringLiteral("Started"));
    ASSERT_NE(core::program::gLogStream, nullptr);
    // Hiding the pointer lets the test check that quitting shows it again.
    forms::ui().mouseCursor(false);
    ASSERT_FALSE(ui->pointerVisible());

    // The click is deferred with a zero timer so it runs inside exec(), because ending the program
    // only has an effect while the event loop runs.
    QTimer click;
    click.setSingleShot(true);
    QObject::connect(&click, &QTimer::timeout, [&] { form.lblButtons_Click(5); });
    click.start(0);
    QTimer guard; // a program that does not end fails instead of hanging
    guard.setSingleShot(true);
    // Exit code 99 tells a hang apart from the normal exit code 0 checked below.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);

    EXPECT_EQ(frmOther().unloads, 1);
    EXPECT_FALSE(frmOther().loaded());
    // The log was still open when the other form unloaded, which proves the order: forms first,
    // log last.
    EXPECT_TRUE(frmOther().logOpenAtUnload);
    EXPECT_EQ(core::program::gLogStream, nullptr);
    EXPECT_TRUE(ui->pointerVisible());
    EXPECT_FALSE(form.loaded());
    EXPECT_TRUE(forms::loadedForms().isEmpty());
}

TEST_F(StartScreen, ClosingTheWindowUnloadsTheOtherForms)
{
    core::program::saveSetting(core::program::user::Animation, QStringLiteral("1"));
    StartForm& form = frmStart();
    form.Show();
    frmOther().Show();
    core::program::WriteLog(QStringLiteral("Started"));
    // Closing the window goes through the same unload path without needing the event loop.
    form.close();
    EXPECT_FALSE(form.loaded());
    EXPECT_EQ(frmOther().unloads, 1);
    EXPECT_TRUE(frmOther().logOpenAtUnload);
    EXPECT_EQ(core::program::gLogStream, nullptr);
}

// ---- Help -----------------------------------------------------------------------------------

TEST_F(StartScreen, TheCaptionLabelOpensTheHelpFile)
{
    // The help file path is set as the application's help file, which the click must pass on to
    // ShowHelp.
    const QString help = core::program::resourcePath(QStringLiteral("quma_ger.chm"));
    core::program::setAppHelpFile(help);
    QTest::mouseClick(frmStart().lblCaption, Qt::LeftButton);
    const QList<UiCall> calls = ui->calls(UiCall::ShowHelp);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.at(0).text, help);

    // Debug mode sets none.
    core::program::setAppHelpFile(QString());
    frmStart().lblCaption_Click();
    EXPECT_EQ(ui->calls(UiCall::ShowHelp).size(), 1);
}

// ---- E-mail -----------------------------------------------------------------------------------

TEST_F(StartScreen, TheEmailLabelSendsTheLog)
{
    // The fake command records the arguments of each call. The environment variable makes the
    // program run it instead of a real mail program.
    FakeMailCommand fake;
    ScopedEnv command("QUMA_MAIL_COMMAND", fake.path());
    // A log file with one line is written where the program keeps its state, so there is a file to
    // attach.
    const QString log = core::program::statePath(QStringLiteral("quma.log"));
    testsupport::writeFile(log, "01.01.2024 10:00:00;x\n");

    QTest::mouseClick(frmStart().lblEmail, Qt::LeftButton);
    ASSERT_EQ(fake.calls().size(), 1);
    // The exact argument list: encoding flag, subject from the description macro, a body of a
    // newline and two spaces, the log as attachment, and the support address last.
    EXPECT_EQ(fake.calls().at(0), QStringList({"--utf8", "--subject", QStringLiteral(QUMA_FILE_DESCRIPTION), "--body",
                                               "\n  ", "--attach", log, QStringLiteral(QUMA_SUPPORT_ADDRESS)}));
    EXPECT_TRUE(ui->messages().isEmpty());
}

TEST_F(StartScreen, WithoutAMailProgramTheUserIsTold)
{
    // A path inside a fresh empty folder, so the command cannot be started.
    ScopedEnv command("QUMA_MAIL_COMMAND", freshDir() + QStringLiteral("/no-such-mailer"));
    frmStart().lblEmail_Click();
    const QList<UiCall> boxes = ui->calls(UiCall::MsgBox);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).text, QStringLiteral("Es konnte keine Mailverbindung aufgebaut werden!"));
    EXPECT_EQ(boxes.at(0).style, 64);
    EXPECT_EQ(boxes.at(0).title, QStringLiteral("QUMA"));
}

} // namespace

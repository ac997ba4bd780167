// The form base: default instances, load on first reference, unload keeping members,
// release, the Forms list, the handlers, controls by name, timers under a modal form.

#include "forms/form.h"
#include "runtime/twips.h"
#include "runtime/vberror.h"
#include "support/modal.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace forms;
using testsupport::whenModal;

// A form with one control of each kind and counters for its handlers.
class TestForm : public Form {
public:
    TestForm() : Form(QStringLiteral("frmTest")) {}

    // public members of the old form
    QString ConnString;
    int loads = 0;
    int activations = 0;
    int queryUnloads = 0;
    int unloads = 0;
    int lastMode = -1;
    int cancelInQuery = 0;
    int cancelInUnload = 0;

    Control<QLabel> lblInfo{this, "lblInfo"};
    ControlArray<QLabel> lblButtons{this, "lblButtons"};
    Control<QFrame> fraBox{this, "fraBox"};
    Control<QPushButton> cmdClose{this, "cmdClose"};
    Control<QTimer> timBall{this, "timBall"};
    Control<QAction> mnuColors{this, "mnuColors"};

protected:
    void createControls() override
    {
        setWindowTitle(QStringLiteral("Test"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(lblInfo.create());
        for (int i = 0; i < 6; ++i)
            layout->addWidget(lblButtons.create(i));
        layout->addWidget(fraBox.create());
        // inside the frame, as controls in a frame were
        cmdClose.create(fraBox.peek());
        QObject::connect(cmdClose.peek(), &QPushButton::clicked, this, [this] { Unload(); });
        timBall.create()->setInterval(10);
        addAction(mnuColors.create());
    }
    void Form_Load() override
    {
        ++loads;
        lblInfo->setText(QStringLiteral("geladen"));
    }
    void Form_Activate() override { ++activations; }
    void Form_QueryUnload(int& cancel, int unloadMode) override
    {
        ++queryUnloads;
        lastMode = unloadMode;
        cancel = cancelInQuery;
    }
    void Form_Unload(int& cancel) override
    {
        ++unloads;
        cancel = cancelInUnload;
    }
};

// A second form, shown over the first.
class OtherForm : public Form {
public:
    OtherForm() : Form(QStringLiteral("frmOther")) {}
    int activations = 0;
    Control<QLabel> lblText{this, "lblText"};

protected:
    void createControls() override { lblText.create(); }
    void Form_Activate() override { ++activations; }
};

TestForm& frmTest() { return defaultInstance<TestForm>(); }
OtherForm& frmOther() { return defaultInstance<OtherForm>(); }

void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

QStringList names(const QList<QObject*>& objects)
{
    QStringList result;
    for (const QObject* o : objects)
        result << o->objectName();
    return result;
}

// Each test starts without default instances.
class FormBase : public ::testing::Test {
protected:
    void TearDown() override
    {
        frmTest().release();
        frmOther().release();
        flushDeletes();
        settle();
        EXPECT_TRUE(loadedForms().isEmpty());
    }
};

} // namespace

TEST_F(FormBase, FirstControlReferenceLoadsHiddenOnce)
{
    TestForm& f = frmTest();
    EXPECT_EQ(f.objectName(), QStringLiteral("frmTest"));

    // setting a public member is no reference to the window
    f.ConnString = QStringLiteral("Data Source=x");
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(f.lblInfo.peek(), nullptr);
    EXPECT_EQ(f.loads, 0);

    EXPECT_EQ(f.lblInfo->text(), QStringLiteral("geladen"));
    EXPECT_TRUE(f.loaded());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.loads, 1);

    f.lblButtons(3)->setText(QStringLiteral("x"));
    f.timBall->interval();
    EXPECT_EQ(f.Caption(), QStringLiteral("Test"));
    EXPECT_EQ(f.loads, 1);
    EXPECT_EQ(&frmTest(), &f);
}

TEST_F(FormBase, BuiltInPropertyLoads)
{
    EXPECT_EQ(frmTest().Caption(), QStringLiteral("Test"));
    EXPECT_TRUE(frmTest().loaded());
    EXPECT_EQ(frmTest().loads, 1);

    frmOther().setCaption(QStringLiteral("Neu"));
    EXPECT_TRUE(frmOther().loaded());
    EXPECT_FALSE(frmOther().isVisible());
}

TEST_F(FormBase, UnloadDestroysControlsAndKeepsMembers)
{
    TestForm& f = frmTest();
    f.ConnString = QStringLiteral("kept");
    f.Show();
    QPointer<QLabel> oldLabel = f.lblInfo.get();
    QPointer<QPushButton> oldButton = f.cmdClose.get();
    f.lblInfo->setText(QStringLiteral("changed"));
    f.setCaption(QStringLiteral("changed"));
    f.setEnabled(false);

    EXPECT_TRUE(f.Unload());
    EXPECT_FALSE(f.loaded());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.queryUnloads, 1);
    EXPECT_EQ(f.lastMode, vbFormCode);
    EXPECT_EQ(f.unloads, 1);
    // the controls have left the form at once and are gone after the event loop
    EXPECT_TRUE(f.children().isEmpty());
    EXPECT_EQ(f.lblInfo.peek(), nullptr);
    EXPECT_EQ(f.layout(), nullptr);
    flushDeletes();
    EXPECT_TRUE(oldLabel.isNull());
    EXPECT_TRUE(oldButton.isNull());
    EXPECT_EQ(f.ConnString, QStringLiteral("kept"));

    // the next reference loads the design again
    EXPECT_EQ(f.lblInfo->text(), QStringLiteral("geladen"));
    EXPECT_EQ(f.loads, 2);
    EXPECT_EQ(f.Caption(), QStringLiteral("Test"));
    EXPECT_TRUE(f.isEnabled());
    EXPECT_EQ(f.lblButtons.count(), 6);
    EXPECT_EQ(f.controls().size(), 11);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.ConnString, QStringLiteral("kept"));
}

TEST_F(FormBase, UnloadOfAnUnloadedFormDoesNothing)
{
    EXPECT_FALSE(frmTest().Unload());
    EXPECT_EQ(frmTest().queryUnloads, 0);
    EXPECT_EQ(frmTest().unloads, 0);
    EXPECT_FALSE(frmTest().loaded());
}

TEST_F(FormBase, OldTimerDoesNotTickAfterUnload)
{
    TestForm& f = frmTest();
    QPointer<QTimer> timer = f.timBall.get();
    QSignalSpy ticks(timer.data(), &QTimer::timeout);
    timer->start();
    ASSERT_TRUE(ticks.wait(10000));
    f.Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The old timer is gone, or at least stopped: it can never tick again.
    EXPECT_TRUE(!timer || !timer->isActive());
    EXPECT_FALSE(f.loaded()); // and nothing loaded the form again
}

TEST_F(FormBase, ReleaseStartsFresh)
{
    TestForm* first = &frmTest();
    first->ConnString = QStringLiteral("x");
    first->Show();
    QPointer<TestForm> old = first;

    first->release();
    EXPECT_FALSE(old->isVisible());
    EXPECT_TRUE(loadedForms().isEmpty());
    EXPECT_EQ(old->unloads, 0); // no events

    TestForm& second = frmTest();
    EXPECT_NE(&second, first);
    EXPECT_TRUE(second.ConnString.isEmpty());
    EXPECT_FALSE(second.loaded());
    EXPECT_EQ(second.loads, 0);
    flushDeletes();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(&frmTest(), &second);
}

TEST_F(FormBase, CancelInQueryUnloadOrUnloadKeepsTheForm)
{
    for (const bool inQuery : {true, false}) {
        TestForm& f = frmTest();
        f.cancelInQuery = inQuery;
        f.cancelInUnload = !inQuery;
        f.Show();
        QPointer<QLabel> label = f.lblInfo.get();

        EXPECT_FALSE(f.Unload()) << inQuery;
        EXPECT_TRUE(f.loaded());
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.unloads, inQuery ? 0 : 1);
        flushDeletes();
        EXPECT_EQ(f.lblInfo.peek(), label.data());
        EXPECT_FALSE(label.isNull());
        EXPECT_EQ(f.loads, 1);
        f.release();
        flushDeletes();
    }
}

TEST_F(FormBase, CloseByTheFrameAsksWithMode0)
{
    TestForm& f = frmTest();
    f.Show();
    f.cancelInQuery = 1;
    EXPECT_FALSE(f.close());
    EXPECT_EQ(f.lastMode, vbFormControlMenu);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.loaded());

    f.cancelInQuery = 0;
    EXPECT_TRUE(f.close());
    EXPECT_EQ(f.lastMode, vbFormControlMenu);
    EXPECT_EQ(f.unloads, 1);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.loaded());
}

TEST_F(FormBase, EscapeClosesNothing)
{
    TestForm& f = frmTest();
    f.Show();
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.queryUnloads, 0);
}

TEST_F(FormBase, FormsListsTheLoadedForms)
{
    EXPECT_TRUE(loadedForms().isEmpty());
    frmTest().lblInfo->text();
    frmOther().Show();
    EXPECT_EQ(loadedForms(), (QList<Form*>{&frmTest(), &frmOther()}));

    frmTest().Unload();
    EXPECT_EQ(loadedForms(), QList<Form*>{&frmOther()});

    // as the start screen does when it closes: every other form
    frmTest().Caption();
    for (Form* form : loadedForms())
        if (form->objectName() != QStringLiteral("frmOther"))
            form->Unload();
    EXPECT_EQ(loadedForms(), QList<Form*>{&frmOther()});
}

TEST_F(FormBase, ControlsByNameWithArraysMenusAndTimers)
{
    TestForm& f = frmTest();
    const QStringList expected = {
        "lblInfo",       "lblButtons(0)", "lblButtons(1)", "lblButtons(2)", "lblButtons(3)", "lblButtons(4)",
        "lblButtons(5)", "fraBox",        "cmdClose",      "timBall",       "mnuColors",
    };
    EXPECT_EQ(names(f.controls()), expected);
    EXPECT_TRUE(f.loaded());

    EXPECT_EQ(f.controlByName(QStringLiteral("LBLBUTTONS(3)")), f.lblButtons(3));
    EXPECT_EQ(f.control<QTimer>(QStringLiteral("timBall")), f.timBall.get());
    EXPECT_EQ(f.control<QAction>(QStringLiteral("mnuColors")), f.mnuColors.get());
    EXPECT_EQ(f.control<QPushButton>(QStringLiteral("cmdClose")), f.cmdClose.get());
    EXPECT_EQ(f.cmdClose->parent(), f.fraBox.get());
    EXPECT_EQ(f.control<QTimer>(QStringLiteral("lblInfo")), nullptr);
    EXPECT_EQ(f.controlByName(QStringLiteral("lblButtons")), nullptr);
    EXPECT_EQ(f.controlByName(QStringLiteral("nix")), nullptr);

    // names, indexes and tags
    EXPECT_EQ(controlName(f.lblButtons(3)), QStringLiteral("lblButtons"));
    EXPECT_EQ(controlIndex(f.lblButtons(3)), 3);
    EXPECT_EQ(controlName(f.timBall), QStringLiteral("timBall"));
    EXPECT_EQ(controlIndex(f.timBall), -1);
    for (QObject* c : f.controls())
        EXPECT_EQ(tag(c), QString()) << c->objectName().toStdString();
    setTag(f.mnuColors, QStringLiteral("x"));
    EXPECT_EQ(tag(f.control<QAction>(QStringLiteral("mnuColors"))), QStringLiteral("x"));

    // the array
    EXPECT_EQ(f.lblButtons.indexes(), (QList<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(f.lblButtons.contains(5));
    EXPECT_FALSE(f.lblButtons.contains(6));
    EXPECT_EQ(f.lblButtons.indexOf(f.lblButtons(4)), 4);
    EXPECT_EQ(f.lblButtons.indexOf(f.lblInfo), -1);
    try {
        f.lblButtons(6);
        ADD_FAILURE() << "no error for a missing member";
    } catch (const runtime::VbError& e) {
        EXPECT_EQ(e.number, 340);
    }
    // a member added at run time
    f.lblButtons.create(6)->setText(QStringLiteral("neu"));
    EXPECT_EQ(f.controlByName(QStringLiteral("lblButtons(6)")), f.lblButtons(6));
}

TEST_F(FormBase, EnabledAndVisibleOfAnyControl)
{
    TestForm& f = frmTest();
    f.timBall->setInterval(0);
    EXPECT_TRUE(setControlEnabled(f.timBall, true));
    EXPECT_FALSE(f.timBall->isActive()); // no interval, no ticks
    f.timBall->setInterval(10);
    setControlEnabled(f.timBall, true);
    EXPECT_TRUE(f.timBall->isActive());
    setControlEnabled(f.timBall, false);
    EXPECT_FALSE(f.timBall->isActive());
    EXPECT_FALSE(setControlVisible(f.timBall, false));

    EXPECT_TRUE(setControlEnabled(f.mnuColors, false));
    EXPECT_FALSE(f.mnuColors->isEnabled());
    EXPECT_TRUE(setControlVisible(f.mnuColors, false));
    EXPECT_FALSE(f.mnuColors->isVisible());

    EXPECT_TRUE(setControlEnabled(f.lblInfo, false));
    EXPECT_FALSE(f.lblInfo->isEnabled());
    f.Show();
    EXPECT_TRUE(setControlVisible(f.lblInfo, false));
    EXPECT_FALSE(f.lblInfo->isVisible());

    QObject plain;
    EXPECT_FALSE(setControlEnabled(&plain, true));
    EXPECT_FALSE(setControlVisible(&plain, true));
}

TEST_F(FormBase, ActivateOncePerActivation)
{
    TestForm& f = frmTest();
    f.Show();
    settle();
    EXPECT_EQ(f.activations, 1);
    settle();
    f.activateWindow();
    settle();
    EXPECT_EQ(f.activations, 1);

    f.Hide();
    settle();
    f.Show();
    settle();
    EXPECT_EQ(f.activations, 2);

    // a modal form over it: its own activation, then this one's again when it goes
    int activationsWhileModal = -1;
    QTimer::singleShot(100, [&] {
        activationsWhileModal = frmOther().activations;
        frmOther().Unload();
    });
    frmOther().Show(vbModal);
    settle();
    EXPECT_EQ(activationsWhileModal, 1);
    EXPECT_EQ(f.activations, 3);

    // an unloaded form is not activated by a show that never happened
    EXPECT_EQ(frmOther().activations, 1);
}

namespace {
// Counts the changes of a window's place in the stack of windows (a raise).
struct StackWatch : QObject {
    int raised = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        raised += event->type() == QEvent::ZOrderChange;
        return false;
    }
};
} // namespace

TEST_F(FormBase, AFormShownAgainComesToTheTopAndIsActive)
{
    // Without a window manager a window shown again stays where it was in the stack,
    // behind the windows shown since.
    TestForm& f = frmTest();
    StackWatch watch;
    f.installEventFilter(&watch);
    f.Show();
    settle();
    frmOther().Show();
    settle();
    f.Hide();
    settle();
    watch.raised = 0;
    f.Show();
    settle();
    EXPECT_GE(watch.raised, 1);
    EXPECT_EQ(QApplication::activeWindow(), &f);

    // A modal show too.
    f.Hide();
    settle();
    watch.raised = 0;
    int raisedWhileModal = -1;
    QTimer::singleShot(100, [&] {
        raisedWhileModal = watch.raised;
        f.Unload();
    });
    f.Show(vbModal);
    EXPECT_GE(raisedWhileModal, 1);
}

TEST_F(FormBase, ModalShowEndsWhenAControlUnloadsTheForm)
{
    TestForm& f = frmTest();
    whenModal([&](QWidget* w) {
        EXPECT_EQ(w, &f);
        QTest::mouseClick(f.cmdClose, Qt::LeftButton);
    });
    f.Show(vbModal);
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(f.unloads, 1);
    flushDeletes();
}

TEST_F(FormBase, TimersKeepFiringUnderAModalForm)
{
    TestForm& f = frmTest();
    f.Show();
    int ticks = 0;
    QObject::connect(f.timBall.get(), &QTimer::timeout, [&] { ++ticks; });
    f.timBall->start();
    QTimer::singleShot(200, [] { frmOther().Unload(); });
    frmOther().Show(vbModal);
    EXPECT_GE(ticks, 5);
}

TEST(FormControls, GeometryInTwips)
{
    ASSERT_EQ(runtime::twipsPerPixel(), 15);
    QWidget parent;
    QLabel label(&parent);
    setGeometryTwips(&label, 600, 360, 330, 315);
    EXPECT_EQ(label.geometry(), QRect(40, 24, 22, 21));
    EXPECT_EQ(geometryTwips(&label), QRect(600, 360, 330, 315));
    resizeTwips(&parent, 8205, 4620);
    EXPECT_EQ(parent.size(), QSize(547, 308));
}

// A window never runs off its screen: one larger than the available area is made as large
// as it when it shows or grows later, and one placed partly outside is moved inside.
TEST_F(FormBase, AFormStaysInsideTheScreensAvailableArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        QSize size; // fixed at the show, or set while shown when grown is set
        QPoint place;
        bool grown;
    };
    const Case cases[] = {
        {"wider than the screen", QSize(area.width() + 3, 300), QPoint(0, 0), false},
        {"taller than the screen", QSize(300, area.height() + 40), QPoint(0, 0), false},
        {"placed partly off the screen", QSize(400, 300), QPoint(area.right() - 100, area.bottom() - 50), false},
        {"grown wider while shown", QSize(area.width() + 3, 300), QPoint(0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestForm form;
        form.ensureLoaded();
        form.move(c.place);
        if (!c.grown)
            form.setFixedSize(c.size);
        form.Show();
        if (c.grown)
            form.setFixedSize(c.size);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(area.contains(form.frameGeometry())) << form.frameGeometry().x() << "," << form.frameGeometry().y()
                                                         << " " << form.width() << "x" << form.height();
        form.hide();
    }
}

namespace {

// A form of buttons, one below the other, taller than the screen when asked: placed by hand
// at a fixed size, or by a layout that needs that height.
class TallForm : public Form {
public:
    TallForm() : Form(QStringLiteral("frmTall")) {}
    bool laidOut = false;
    int buttons = 30;
    static constexpr int Step = 40;
    ControlArray<QPushButton> cmdRow{this, "cmdRow"};

    // The height the design asks for.
    int designHeight() const { return buttons * Step; }

protected:
    void createControls() override
    {
        QVBoxLayout* layout = laidOut ? new QVBoxLayout(this) : nullptr;
        for (int i = 0; i < buttons; ++i) {
            QPushButton* button = cmdRow.create(i);
            button->setText(QStringLiteral("Zeile %1").arg(i));
            if (layout) {
                button->setMinimumHeight(Step - layout->spacing());
                layout->addWidget(button);
            } else {
                button->setGeometry(10, i * Step, 200, Step - 5);
            }
        }
        if (!layout)
            setFixedSize(300, designHeight());
    }
};

QScrollArea* scrollArea(Form& form) { return form.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly); }

// Every button can be scrolled into view, whole.
::testing::AssertionResult everyRowReachable(TallForm& form)
{
    QScrollArea* scroll = scrollArea(form);
    if (!scroll)
        return ::testing::AssertionFailure() << "no scroll area";
    for (int i : form.cmdRow.indexes()) {
        QPushButton* button = form.cmdRow(i);
        scroll->ensureWidgetVisible(button, 0, 0);
        const QRect view(scroll->viewport()->mapTo(&form, QPoint(0, 0)), scroll->viewport()->size());
        const QRect place(button->mapTo(&form, QPoint(0, 0)), button->size());
        if (!view.contains(place) || !form.rect().contains(view))
            return ::testing::AssertionFailure() << "row " << i << " at " << place.y() << " out of view";
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// A form taller than the screen keeps the size its design or its layout needs and scrolls
// its content inside a window that fits; its controls keep their places.
TEST(FormScreenLimit, AFormTallerThanTheScreenScrollsInsteadOfShrinking)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (bool laidOut : {false, true}) {
        SCOPED_TRACE(laidOut ? "laid out" : "placed by hand");
        TallForm form;
        form.laidOut = laidOut;
        form.buttons = area.height() / TallForm::Step + 5;
        form.Show();
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(area.contains(form.frameGeometry()));
        QScrollArea* scroll = scrollArea(form);
        ASSERT_TRUE(scroll);
        QWidget* content = scroll->widget();
        EXPECT_GE(content->height(), form.designHeight());
        EXPECT_GE(content->height(), content->minimumSizeHint().height());
        EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
        EXPECT_TRUE(everyRowReachable(form));
        if (!laidOut)
            for (int i : form.cmdRow.indexes())
                EXPECT_EQ(form.cmdRow(i)->geometry(), QRect(10, i * TallForm::Step, 200, TallForm::Step - 5)) << i;
        form.hide();
    }
}

// A form placed by hand that changes its size while it scrolls (the players form showing
// its past-match rows) scrolls its new design, and fits without scrolling once it is small.
TEST(FormScreenLimit, AScrolledFormFollowsTheSizeItsDesignAsks)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TallForm form;
    form.buttons = area.height() / TallForm::Step + 5;
    form.Show();
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(scrollArea(form));

    form.setFixedSize(300, form.designHeight() + 200);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(scrollArea(form)->widget()->height(), form.designHeight() + 200);
    EXPECT_TRUE(area.contains(form.frameGeometry()));
    EXPECT_TRUE(everyRowReachable(form));

    form.setFixedSize(300, 200);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(form.size(), QSize(300, 200));
    EXPECT_FALSE(scrollArea(form)->verticalScrollBar()->isVisible());
    form.hide();
}

// Unloaded while its content scrolled, a laid-out form loads again with its own layout and
// the size it asks for.
TEST(FormScreenLimit, AFormThatScrolledLoadsAgainByItsOwnLayout)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    TallForm form;
    form.laidOut = true;
    form.buttons = area.height() / TallForm::Step + 5;
    form.Show();
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(scrollArea(form));
    ASSERT_TRUE(form.Unload());
    flushDeletes();

    form.buttons = 3;
    form.Show();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(scrollArea(form));
    EXPECT_GE(form.height(), form.layout()->minimumSize().height());
    EXPECT_LT(form.height(), area.height());
    for (int i : form.cmdRow.indexes())
        EXPECT_TRUE(form.rect().contains(form.cmdRow(i)->geometry())) << i;
    form.hide();
}

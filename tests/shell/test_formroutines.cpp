// The routines forms share: busy state, colours, placing on the screen, the last list
// column, file names and the associated program.

#include "core/program/settings.h"
#include "shell/formroutines.h"
#include "support/association.h"
#include "support/testenv.h"

#include "forms/form.h"
#include "runtime/twips.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace core::program;
using namespace shell;
using forms::Control;
using forms::ControlArray;
using testsupport::freshDir;
using testsupport::ScopedEnv;

// gtest finds this by argument-dependent lookup on QString, so failed comparisons show the strings
// quoted.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// --- MakeValidFileName ---------------------------------------------------------------

struct FileNameCase {
    const char* name;
    const char* replacement;
    const char* expected;
};

TEST(MakeValidFileName, ReplacesTheNineCharacters)
{
    // An empty replacement deletes the nine characters. A replacement that is itself one of them,
    // such as ? or ", becomes an underscore, and a longer one such as __ is used whole. Umlauts,
    // commas, apostrophes, spaces and underscores stay, and an empty name stays empty.
    const FileNameCase cases[] = {
        {"a:b*c", "", "abc"},
        {"a:b", "?", "a_b"},
        {"x\\/:*?<>|\"y", "-", "x---------y"},
        {"x\\/:*?<>|\"y", "", "xy"},
        {"a/b", "\"", "a_b"},
        {"a/b", "__", "a__b"},
        {"Müller, Hans_O'Brien 2", "", "Müller, Hans_O'Brien 2"},
        {"", "-", ""},
    };
    for (const FileNameCase& c : cases)
        EXPECT_EQ(MakeValidFileName(QString::fromUtf8(c.name), QString::fromUtf8(c.replacement)),
                  QString::fromUtf8(c.expected))
            << c.name << " / " << c.replacement;
}

// --- SetFormBusy ---------------------------------------------------------------------

class BusyForm : public forms::Form {
public:
    BusyForm() : Form(QStringLiteral("frmBusy")) {}
    Control<QPushButton> cmdTaggedOff{this, "cmdTaggedOff"};
    Control<QPushButton> cmdTaggedOn{this, "cmdTaggedOn"};
    Control<QPushButton> cmdOffAtDesign{this, "cmdOffAtDesign"};
    ControlArray<QLabel> lblButtons{this, "lblButtons"};
    Control<QTimer> timBall{this, "timBall"};
    Control<QTimer> TIMClock{this, "TIMClock"};
    Control<QAction> mnuColors{this, "mnuColors"};

protected:
    void createControls() override
    {
        // Both tagged buttons get the same tag but start in different states, so the restore must
        // bring back each one's own earlier state. The untagged cmdOffAtDesign starts disabled.
        forms::setTag(cmdTaggedOff.create(), QStringLiteral("x"));
        cmdTaggedOff.peek()->setEnabled(false);
        forms::setTag(cmdTaggedOn.create(), QStringLiteral("x"));
        cmdOffAtDesign.create()->setEnabled(false);
        lblButtons.create(0);
        lblButtons.create(1);
        // Both timers would tick every 5 ms, but only timBall is started by the test, so TIMClock
        // shows that a stopped timer stays stopped.
        timBall.create()->setInterval(5);
        TIMClock.create()->setInterval(5);
        addAction(mnuColors.create());
    }
};

TEST(SetFormBusy, DisablesUntaggedControlsAndLeavesTimersAlone)
{
    BusyForm f;
    f.Show();
    // The spy counts timBall's timeouts from the moment it is started on the next line.
    QSignalSpy ticks(f.timBall.get(), &QTimer::timeout);
    f.timBall->start();

    SetFormBusy(f, true);
    EXPECT_EQ(f.cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(f.isEnabled());
    EXPECT_FALSE(f.mnuColors->isEnabled());
    EXPECT_FALSE(f.lblButtons(1)->isEnabled());
    EXPECT_FALSE(f.cmdOffAtDesign->isEnabled());
    EXPECT_TRUE(f.timBall->isActive());
    // Clearing drops the ticks counted before, so the wait needs a tick that arrives after the
    // form went busy.
    ticks.clear();
    // The wait allows up to 10 seconds for one 5 ms tick.
    EXPECT_TRUE(ticks.wait(10000)) << "the timer stopped while busy";
    EXPECT_FALSE(f.TIMClock->isActive());

    SetFormBusy(f, false);
    EXPECT_EQ(f.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(f.mnuColors->isEnabled());
    EXPECT_TRUE(f.lblButtons(0)->isEnabled());
    EXPECT_TRUE(f.cmdOffAtDesign->isEnabled()); // untagged: enabled whatever it was
    EXPECT_FALSE(f.cmdTaggedOff->isEnabled());  // tagged: as it was
    EXPECT_TRUE(f.cmdTaggedOn->isEnabled());
    EXPECT_TRUE(f.timBall->isActive());
    EXPECT_FALSE(f.TIMClock->isActive()); // a stopped timer is not started
    f.Unload();
}

// --- LoadColors ----------------------------------------------------------------------

class ScoreForm : public forms::Form {
public:
    // These are the controls LoadColors colours by name: two score labels, an average label, a
    // two-member name array, a button, a progress bar and a timer.
    ScoreForm() : Form(QStringLiteral("frmScore")) {}
    Control<QLabel> lblScore1{this, "lblScore1"};
    Control<QLabel> lblScore2{this, "lblScore2"};
    Control<QLabel> lblAverage1{this, "lblAverage1"};
    ControlArray<QLabel> lblName{this, "lblName"};
    Control<QPushButton> cmdOK{this, "cmdOK"};
    Control<QProgressBar> prgTime{this, "prgTime"};
    Control<QTimer> timClock{this, "timClock"};

protected:
    void createControls() override
    {
        lblScore1.create();
        lblScore2.create();
        lblAverage1.create();
        lblName.create(0);
        lblName.create(1);
        cmdOK.create();
        prgTime.create();
        timClock.create();
    }
};

// Reads the active WindowText colour, which labels draw their text in.
QColor textColor(const QWidget* w) { return w->palette().color(QPalette::Active, QPalette::WindowText); }

class Colors : public ::testing::Test {
protected:
    // config is declared before f, so XDG_CONFIG_HOME already points at an empty folder when the
    // form is built and the settings store starts empty.
    ScopedEnv config{"XDG_CONFIG_HOME", freshDir(QStringLiteral("config"))};
    ScoreForm f;
};

TEST_F(Colors, FirstRunGivesRedScoresAndSystemColours)
{
    // With nothing stored, the score labels turn red in WindowText, Text and ButtonText. The other
    // texts take the application's ButtonText colour, and the form's background takes the
    // application's Button colour.
    LoadColors(f);
    const QPalette app = QApplication::palette();
    const QColor red(255, 0, 0);
    EXPECT_EQ(textColor(f.lblScore1), red);
    EXPECT_EQ(textColor(f.lblScore2), red);
    EXPECT_EQ(f.lblScore1->palette().color(QPalette::Active, QPalette::Text), red);
    EXPECT_EQ(f.lblScore1->palette().color(QPalette::Inactive, QPalette::ButtonText), red);
    EXPECT_EQ(textColor(f.lblAverage1), app.color(QPalette::ButtonText));
    EXPECT_EQ(textColor(f.lblName(1)), app.color(QPalette::ButtonText));
    EXPECT_EQ(f.cmdOK->palette().color(QPalette::ButtonText), app.color(QPalette::ButtonText));
    EXPECT_EQ(f.palette().color(QPalette::Window), app.color(QPalette::Button));
    EXPECT_TRUE(f.autoFillBackground());
    // no text colour: left alone
    EXPECT_FALSE(f.prgTime->testAttribute(Qt::WA_SetPalette));
    // disabled text stays grey
    EXPECT_EQ(f.lblScore1->palette().color(QPalette::Disabled, QPalette::WindowText),
              app.color(QPalette::Disabled, QPalette::WindowText));
}

struct ColorCase {
    const char* section;
    const char* key;
    const char* value;
    const char* control;
    QColor expected; // invalid: the control keeps the colour it had
};

TEST_F(Colors, StoredColoursByControlName)
{
    // Red sits in the low byte of these numbers: 65280 is 0x00FF00, which is green; &HFF0000 and
    // 16711680 are 0xFF0000, which is blue; 32768 is 0x008000, a dark green. Text that is no
    // number gives 0, which is black. 16777216 is 0x1000000, one past the largest 24-bit value,
    // and like 99999999999 it leaves the control untouched.
    const ColorCase cases[] = {
        {"Settings", "lblAverage1_Color", "65280", "lblAverage1", QColor(0, 255, 0)},
        // the store does not care about case
        {"settings", "LBLAVERAGE1_COLOR", "65280", "lblAverage1", QColor(0, 255, 0)},
        {"Settings", "lblAverage1_Color", "&HFF0000", "lblAverage1", QColor(0, 0, 255)},
        {"Settings", "lblScore1_Color", "32768", "lblScore1", QColor(0, 128, 0)},
        // the members of an array share their name's setting
        {"Settings", "lblName_Color", "16711680", "lblName(1)", QColor(0, 0, 255)},
        {"Settings", "lblScore2_Color", "abc", "lblScore2", QColor(0, 0, 0)},
        // no colour numbers
        {"Settings", "lblScore2_Color", "99999999999", "lblScore2", QColor()},
        {"Settings", "lblScore2_Color", "16777216", "lblScore2", QColor()},
    };
    for (const ColorCase& c : cases) {
        // Each case gets its own empty store, so only its one setting is present.
        ScopedEnv store{"XDG_CONFIG_HOME", freshDir(QStringLiteral("config"))};
        saveSetting(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        // Unloading first lets LoadColors start from controls without a palette of their own,
        // which the checks on untouched controls rely on.
        f.Unload();
        LoadColors(f);
        auto* w = f.control<QWidget>(QString::fromLatin1(c.control));
        ASSERT_NE(w, nullptr);
        // An invalid expected colour means WA_SetPalette must stay unset, that is, the control was
        // given no palette of its own.
        if (c.expected.isValid()) {
            EXPECT_EQ(textColor(w), c.expected) << c.key << "=" << c.value;
        } else {
            EXPECT_FALSE(w->testAttribute(Qt::WA_SetPalette)) << c.key << "=" << c.value;
        }
    }
}

TEST_F(Colors, StoredBackground)
{
    // 32768 is 0x008000, a dark green.
    saveSetting(QStringLiteral("Settings"), QStringLiteral("BackColor"), QStringLiteral("32768"));
    LoadColors(f);
    EXPECT_EQ(f.palette().color(QPalette::Window), QColor(0, 128, 0));
    EXPECT_TRUE(f.autoFillBackground());
}

// --- FitFormToScreen -----------------------------------------------------------------

struct FitCase {
    const char* what;
    // A sizable form is resized; a form that is not sizable gets a fixed size.
    bool sizable;
    QRect geometry;
    QPoint expectedPos;
    bool maximised;
};

TEST(FitFormToScreen, MaximisesOrCentres)
{
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    // A form wider or higher than the area is maximised if it is sizable and left in place
    // otherwise. A form lying partly outside is centred along that axis only: a 300-wide form 100
    // pixels left of the area moves to a.left() + (a.width() - 300) / 2 and keeps its y.
    const FitCase cases[] = {
        {"too wide, fixed", false, QRect(a.left() + 10, a.top() + 20, a.width() + 200, 300),
         QPoint(a.left() + 10, a.top() + 20), false},
        {"too wide, sizable", true, QRect(a.left() + 10, a.top() + 20, a.width() + 200, 300),
         QPoint(a.left() + 10, a.top() + 20), true},
        {"too high, sizable", true, QRect(a.left(), a.top(), 300, a.height() + 1), a.topLeft(), true},
        {"left of the screen", true, QRect(a.left() - 100, a.top() + 50, 300, 200),
         QPoint(a.left() + (a.width() - 300) / 2, a.top() + 50), false},
        {"right of the screen", false, QRect(a.right() - 100, a.top() + 50, 300, 200),
         QPoint(a.left() + (a.width() - 300) / 2, a.top() + 50), false},
        {"below the screen", true, QRect(a.left() + 30, a.bottom() - 50, 300, 200),
         QPoint(a.left() + 30, a.top() + (a.height() - 200) / 2), false},
        {"exactly the screen", false, a, a.topLeft(), false},
    };
    for (const FitCase& c : cases) {
        forms::Form f(QStringLiteral("frmStatistic"));
        if (c.sizable)
            f.resize(c.geometry.size());
        else
            f.setFixedSize(c.geometry.size());
        f.move(c.geometry.topLeft());
        FitFormToScreen(f);
        EXPECT_EQ(f.pos(), c.expectedPos) << c.what;
        // The size never changes, because the form is never shown here and maximising only sets
        // its window state.
        EXPECT_EQ(f.size(), c.geometry.size()) << c.what;
        EXPECT_EQ(f.windowState().testFlag(Qt::WindowMaximized), c.maximised) << c.what;
    }
}

TEST(FitFormToScreen, AFormThatFitsIsNotPinned)
{
    forms::Form f(QStringLiteral("frmStatistic"));
    f.resize(300, 200);
    FitFormToScreen(f);
    // a dialog that was never moved is centred by Qt when it shows
    EXPECT_FALSE(f.testAttribute(Qt::WA_Moved));
}

// --- AdjustRightColumn ---------------------------------------------------------------

struct ColumnCase {
    int firstColumns; // width of the columns before the last, together
    int lastWidth;
    double minTwips;
    int expected;
};

// A view whose client area is exactly 400 pixels wide, with three columns.
template <class View> void checkColumns(View& view, QHeaderView* header, const ColumnCase* cases, size_t count)
{
    // With stretching off and a minimum of 1 pixel, the sections take exactly the widths the cases
    // set.
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(1);
    view.show();
    // Adds the difference between the frame and the viewport, so the viewport becomes 400 wide
    // whatever the frame takes.
    view.resize(view.width() + 400 - view.viewport()->width(), 300);
    QCoreApplication::processEvents();
    ASSERT_EQ(view.viewport()->width(), 400);
    for (size_t i = 0; i < count; ++i) {
        const ColumnCase& c = cases[i];
        // The first two columns share the width, with the second taking any odd pixel, so column 2
        // starts exactly at firstColumns.
        header->resizeSection(0, c.firstColumns / 2);
        header->resizeSection(1, c.firstColumns - c.firstColumns / 2);
        header->resizeSection(2, c.lastWidth);
        ASSERT_EQ(header->sectionPosition(2), c.firstColumns);
        AdjustRightColumn(&view, c.minTwips);
        EXPECT_EQ(header->sectionSize(2), c.expected) << c.firstColumns << " " << c.lastWidth << " " << c.minTwips;
    }
}

TEST(AdjustRightColumn, FillsTheRestButNotBelowTheMinimum)
{
    // The pixel results below assume 15 twips per pixel.
    ASSERT_EQ(runtime::twipsPerPixel(), 15);
    // The last column becomes 400 - firstColumns, or minTwips / 15 if that is larger; 1000 / 15 =
    // 66.7 gives 67. When the first columns already fill 400 or more, the width is kept but still
    // raised to the minimum, so 450 with 30 gives 67.
    const ColumnCase cases[] = {
        {300, 50, 0, 100},   {300, 200, 0, 100}, // narrowed to the client area
        {350, 50, 1000, 67},                     // 1000 twips are about 67 pixels
        {450, 80, 0, 80},                        // already beyond the client area: kept
        {450, 30, 1000, 67},                     // but not below the minimum
        {400, 30, 0, 30},
    };
    QTreeWidget tree;
    tree.setColumnCount(3);
    // The tree and the table run the same cases through their own kind of header.
    checkColumns(tree, tree.header(), cases, std::size(cases));

    QTableWidget table(2, 3);
    checkColumns(table, table.horizontalHeader(), cases, std::size(cases));
}

TEST(AdjustRightColumn, ViewsWithoutColumnsAreLeftAlone)
{
    QTreeWidget tree;
    tree.setColumnCount(0);
    AdjustRightColumn(&tree, 1000);
    // A null view must be accepted as well.
    AdjustRightColumn(nullptr, 1000);
    EXPECT_EQ(tree.header()->count(), 0);
}

// --- FindApp -------------------------------------------------------------------------

class FindAppTest : public ::testing::Test {
protected:
    // The desktop's association library reads the XDG folders once per process: the
    // fixture goes into the folders of the test run, before the first lookup.
    static void SetUpTestSuite()
    {
        // Installs an association for the fixture viewer and returns that viewer, which the
        // lookups below must find.
        s_viewer = testsupport::installFixtureAssociation();
        ASSERT_FALSE(s_viewer.isEmpty());
        s_folder = freshDir(QStringLiteral("Vorlagen"));
        // The folder holds an .xlt file that has a viewer, a file with an extension nothing
        // handles, and a file with no extension.
        for (const char* name : {"Statistik.xlt", "Notiz.zzqqunknown", "OhneEndung"})
            testsupport::writeFile(s_folder + QLatin1Char('/') + QLatin1String(name), "x");
    }

    static QString s_viewer;
    static QString s_folder;
};

QString FindAppTest::s_viewer;
QString FindAppTest::s_folder;

TEST_F(FindAppTest, TheAssociatedProgramAsFound)
{
    // The file may be given by name with its folder, or as a full path with an empty folder.
    EXPECT_EQ(FindApp(QStringLiteral("Statistik.xlt"), s_folder), s_viewer);
    EXPECT_EQ(FindApp(s_folder + QStringLiteral("/Statistik.xlt"), QString()), s_viewer);
}

TEST_F(FindAppTest, EmptyWhenThereIsNone)
{
    // The cases cover an extension no program is associated with, no extension, a missing file, a
    // name in the wrong case, an empty name and a folder.
    const QString cases[][2] = {
        {QStringLiteral("Notiz.zzqqunknown"), s_folder}, // no association
        {QStringLiteral("OhneEndung"), s_folder},
        {QStringLiteral("Fehlt.xlt"), s_folder},     // no such file
        {QStringLiteral("statistik.xlt"), s_folder}, // names keep their case
        {QString(), s_folder},
        {QStringLiteral("."), s_folder}, // a folder
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindApp(c[0], c[1]), QString()) << c[0].toStdString();
}

} // namespace

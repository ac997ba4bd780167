// Every window of the program, opened on realistic long data (German names with umlauts,
// names typed in wide capitals (W, M, Ö), a tournament name as long as the editor takes,
// four-digit scores), shows its texts whole.
// The test runs once per screen size (see CMakeLists.txt). The first tests show that the
// check finds a text made not to fit.

#include "support/programfolder.h"
#include "support/programstate.h"
#include "support/textfit.h"
#include "support/timers.h"
#include "support/typing.h"
#include "support/widgetfind.h"

#include "ado/connection.h"
#include "core/match/currentgame.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/settings.h"
#include "core/statistics/reportrun.h"
#include "forms/form.h"
#include "forms/statusbar.h"
#include "forms/windowframe.h"
#include "masterdata/frmassnew.h"
#include "masterdata/frmdbdata.h"
#include "masterdata/frmgames.h"
#include "masterdata/frmtournaments.h"
#include "masterdata/grideditor.h"
#include "play/frmcolors.h"
#include "play/frmgame.h"
#include "play/frmgameend.h"
#include "play/frmgameresult.h"
#include "runtime/datetext.h"
#include "setup/frmplayers.h"
#include "shell/formroutines.h"
#include "shell/frmnewdb.h"
#include "situations/frmsituation.h"
#include "start/frmstart.h"
#include "statistics/frmstatistic.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// ---- the check itself -----------------------------------------------------------------

const QString Long = QStringLiteral("Müller-Lüdenscheidt Württemberg Ölbergstraße");

// One case of the self-check: what names the widget kind in the failure trace, and build creates
// that widget inside the given window. The test calls build twice per case, once with fits true
// and once with fits false, each time into a fresh 800x600 window.
struct FitCase {
    const char* what;
    // Builds a widget into the window; fits says whether its text should fit.
    std::function<void(QWidget* window, bool fits)> build;
};

// For each kind of text the check must measure, the fitting variant has to pass and the squeezed
// variant has to fail. A check that passed everything or flagged everything would fail here.
TEST(TextFitTest, FindsEveryKindOfTextMadeNotToFit)
{
    // adjustSize gives the widget its size hint, which holds the whole text. For the squeezed
    // variant only the width is halved, so the text can no longer be laid out in one line. For
    // example, a 320 px wide button shrinks to 160 px and keeps its height.
    const auto place = [](QWidget* w, bool fits) {
        w->adjustSize();
        if (!fits)
            w->resize(w->width() / 2, w->height());
    };
    // The cases cover labels of one line, of several lines and word-wrapped, buttons with a
    // mnemonic, check and radio boxes, header sections with and without a sort indicator, grid
    // cells, self-painted labels, frame titles, columns that cannot be scrolled to, and list
    // items.
    const FitCase cases[] = {
        {"label", [&](QWidget* window, bool fits) { place(new QLabel(Long, window), fits); }},
        {"label of two lines",
         [&](QWidget* window, bool fits) {
             // The two copies of Long are joined by a newline, so adjustSize makes the label two
             // font lines high. Halving only the height leaves room for one line, which cuts the
             // second line while the width still fits.
             auto* label = new QLabel(Long + QLatin1Char('\n') + Long, window);
             label->adjustSize();
             if (!fits)
                 label->resize(label->width(), label->height() / 2);
         }},
        {"word-wrapped label",
         [&](QWidget* window, bool fits) {
             // With word wrap on, 150 px is narrower than Long, so the text breaks into several
             // lines. A height of 200 px holds them all, while one font line height
             // (fontMetrics().height()) shows only the first line.
             auto* label = new QLabel(Long, window);
             label->setWordWrap(true);
             label->resize(150, fits ? 200 : label->fontMetrics().height());
         }},
        {"button",
         [&](QWidget* window, bool fits) { place(new QPushButton(QStringLiteral("&") + Long, window), fits); }},
        {"check box", [&](QWidget* window, bool fits) { place(new QCheckBox(Long, window), fits); }},
        {"radio button", [&](QWidget* window, bool fits) { place(new QRadioButton(Long, window), fits); }},
        {"list header",
         [&](QWidget* window, bool fits) {
             // sectionSizeHint(0) is the width the header computes for the section with its
             // caption. Setting exactly that width must pass, and 30 px, well below it, must fail.
             auto* list = new QTreeWidget(window);
             list->setHeaderLabels({QStringLiteral("Startzeit"), QStringLiteral("Gegenspieler")});
             list->resize(600, 200);
             list->setColumnWidth(0, fits ? list->header()->sectionSizeHint(0) : 30);
         }},
        {"list header with a sort indicator",
         [&](QWidget* window, bool fits) {
             // The indicator is set on column 0, so that section's size hint is computed with the
             // indicator shown. The check must count the indicator's room as well as the
             // caption's, and 60 px leaves too little for both.
             auto* list = new QTreeWidget(window);
             list->setHeaderLabels({QStringLiteral("Gegenspieler"), QStringLiteral("Startzeit")});
             list->header()->setSortIndicatorShown(true);
             list->header()->setSortIndicator(0, Qt::AscendingOrder);
             list->resize(600, 200);
             list->setColumnWidth(0, fits ? list->header()->sectionSizeHint(0) : 60);
         }},
        {"grid cell",
         [&](QWidget* window, bool fits) {
             // The model is parented to the window so it lives exactly as long as the window does.
             // setWordWrap(false) keeps the cell text on one line, so a 60 px column shortens it
             // instead of wrapping it.
             auto* model = new QStandardItemModel(1, 1, window);
             model->setItem(0, 0, new QStandardItem(Long));
             auto* grid = new QTableView(window);
             grid->setModel(model);
             grid->setWordWrap(false);
             grid->resize(600, 200);
             // sizeHintForColumn is public in QAbstractItemView, so the call goes through a base
             // pointer and still dispatches virtually to the table's own width for the column.
             grid->setColumnWidth(0, fits ? static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(0) : 60);
         }},
        {"label that paints its own text",
         [&](QWidget* window, bool fits) {
             // The object name "painted" is how the loop below finds this label and hands it to
             // allTextsFit as one whose text is painted by the label itself. The 200 px font makes
             // the four digits far wider than the label's default width, so halving the width cuts
             // them.
             auto* label = new QLabel(QStringLiteral("1234"), window);
             label->setObjectName(QStringLiteral("painted"));
             QFont big(QStringLiteral("Arial"));
             big.setPixelSize(200);
             label->setFont(big);
             place(label, fits);
         }},
        {"frame title",
         [&](QWidget* window, bool fits) {
             // The group box's minimum size hint includes its title, so the full minimum width
             // passes. Half of that width, at the same height, leaves the title cut.
             auto* frame = new QGroupBox(Long, window);
             const QSize least = frame->minimumSizeHint(); // with the whole title
             frame->resize(fits ? least.width() : least.width() / 2, least.height());
         }},
        {"grid column beside a grid that cannot scroll sideways",
         [&](QWidget* window, bool fits) {
             // The grid is 300 px wide and its horizontal scroll bar is always off. Columns of 100
             // + 100 px lie inside the view, while 100 + 400 px puts column 1 past the view edge
             // where nothing can scroll to it. Compare the next test, which keeps the scroll bar.
             auto* model = new QStandardItemModel(1, 2, window);
             model->setItem(0, 0, new QStandardItem(QStringLiteral("12")));
             model->setItem(0, 1, new QStandardItem(QStringLiteral("999")));
             auto* grid = new QTableView(window);
             grid->setModel(model);
             grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             grid->resize(300, 200);
             grid->setColumnWidth(0, 100);
             grid->setColumnWidth(1, fits ? 100 : 400);
         }},
        {"list narrower than its items",
         [&](QWidget* window, bool fits) {
             // A 100 px list is narrower than Long, so the item is cut. At 600 px the item shows
             // whole.
             auto* list = new QListWidget(window);
             list->addItem(Long);
             list->resize(fits ? 600 : 100, 200);
         }},
    };
    // Every case runs both variants in the order true, then false. The trace names the case and
    // the variant so a failure says which one misbehaved.
    for (const FitCase& c : cases) {
        for (bool fits : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (fits ? " that fits" : " made not to fit"));
            // Each variant gets its own stack window, so the widgets of the earlier build are
            // destroyed with it and cannot be measured again.
            QWidget window;
            window.setObjectName(QStringLiteral("window"));
            window.resize(800, 600);
            c.build(&window, fits);
            // The window is shown before measuring, because the check looks only at what is shown
            // (see LooksOnlyAtWhatIsShown).
            window.show();
            QList<const QLabel*> painted;
            // findChildren returns non-const label pointers, so they are copied into a list of
            // const pointers to match the second argument of allTextsFit.
            for (const QLabel* label : window.findChildren<QLabel*>(QStringLiteral("painted")))
                painted << label;
            if (fits)
                EXPECT_TRUE(testsupport::allTextsFit(&window, painted));
            else
                EXPECT_FALSE(testsupport::allTextsFit(&window, painted));
        }
    }
}

// A grid with a horizontal scroll bar scrolls to the columns beyond its view.
TEST(TextFitTest, AGridThatScrollsSidewaysMayHaveColumnsBeyondItsView)
{
    // This is the same 300 px grid with columns of 100 + 400 px as in the failing case above, but
    // with the default scroll bar policy. Because column 1 can be scrolled to, the check must
    // accept it.
    QWidget window;
    window.resize(400, 300);
    auto* model = new QStandardItemModel(1, 2, &window);
    model->setItem(0, 0, new QStandardItem(QStringLiteral("12")));
    model->setItem(0, 1, new QStandardItem(QStringLiteral("999")));
    auto* grid = new QTableView(&window);
    grid->setModel(model);
    grid->resize(300, 200);
    grid->setColumnWidth(0, 100);
    grid->setColumnWidth(1, 400);
    window.show();
    EXPECT_TRUE(testsupport::allTextsFit(&window));
}

TEST(TextFitTest, LooksOnlyAtWhatIsShown)
{
    // At 20x20 px this label would cut Long if it were measured. It is hidden before the window
    // shows, so the check has to skip it and report the window as fitting.
    QWidget window;
    window.resize(400, 300);
    auto* hidden = new QLabel(Long, &window);
    hidden->resize(20, 20);
    hidden->hide();
    window.show();
    EXPECT_TRUE(testsupport::allTextsFit(&window));
}

// ---- every window ---------------------------------------------------------------------

namespace db {
// This is the database owner's PersonalID. fillLongData stores it in T_dbInfo and T_Persons and
// makes it one of the two players of every game.
const QString Owner = QStringLiteral("Müller-LüdenscheidtHans-Jürgen05031970");
// The three opponents are picked by game % 3 in fillLongData, so over six games each of them plays
// twice.
const QString Opponents[] = {QStringLiteral("Schäfer-GroßkopfKarl-Heinz17111958"),
                             QStringLiteral("Überbrück-WöhrmannJörg-Günther29021964"),
                             QStringLiteral("Bößenrödt-ÄlbrechtsMarie-Luise01011990")};
// As long as the tournament editor takes a name, in wide capitals.
const QString TourName = QStringLiteral("MÖNCHENGLADBACH");
// This is the TournamentID that fillLongData gives its tournament and links games 5 and 6 to.
const QString TourID = QStringLiteral("12.12.2026 09:00:0099");
} // namespace db

// Combined with 20:15 in SetUp, this is the program's fixed clock for the whole walk, so texts
// built from the time have the same length on every run.
const QDate Today(2026, 12, 13);

// Rewrites a player database that already exists in place. It sets the owner and replaces the
// persons with four long-named ones. Then it adds one venue, one club that refers to that venue,
// one tournament and six games, each with notes and three four-digit innings per player.
void fillLongData(const QString& path)
{
    ado::Connection c;
    c.Open(path);
    c.Execute(QStringLiteral("UPDATE T_dbInfo SET dbOwnerID = ?"), {db::Owner});
    // The persons table is emptied first, so only the four rows below exist and the owner's ID can
    // be inserted again without a duplicate.
    c.Execute(QStringLiteral("DELETE FROM T_Persons"));
    const QString person = QStringLiteral("INSERT INTO T_Persons (PersonalID, LastModified, FirstName, LastName, "
                                          "Birthday, Email, PhoneHome, Address) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    const QString stamp = QStringLiteral("2026-12-01 18:45:12");
    struct Person {
        QString id;
        const char *first, *last, *birthday;
    };
    // Each entry holds the ID, first name, last name and birthday as text. The names are passed
    // through fromUtf8 below to keep their umlauts and ß, and the birthday through fromLatin1.
    const Person persons[] = {{db::Owner, "Hans-Jürgen", "Müller-Lüdenscheidt", "1970-03-05 00:00:00"},
                              {db::Opponents[0], "Karl-Heinz", "Schäfer-Großkopf", "1958-11-17 00:00:00"},
                              {db::Opponents[1], "Jörg-Günther", "Überbrück-Wöhrmann", "1964-02-29 00:00:00"},
                              {db::Opponents[2], "Marie-Luise", "Bößenrödt-Älbrechts", "1990-01-01 00:00:00"}};
    // All four persons get the same long email, phone number and address, so those columns are as
    // wide as the longest realistic values.
    for (const Person& p : persons)
        c.Execute(person,
                  {p.id, stamp, QString::fromUtf8(p.first), QString::fromUtf8(p.last), QString::fromLatin1(p.birthday),
                   QStringLiteral("hans-juergen.mueller@beispiel-verein.de"), QStringLiteral("+49 7031 1234567"),
                   QStringLiteral("Große Ölbergstraße 128, 71034 Böblingen")});
    // The venue gets LocationID 1 explicitly, because the club row below refers to it by that
    // number.
    c.Execute(QStringLiteral("INSERT INTO T_Locations (LocationID, LastModified, Name, ShortName, Contact, Phone, "
                             "Address) VALUES (1, ?, ?, ?, ?, ?, ?)"),
              {stamp, QStringLiteral("Billardsportzentrum Süd-Württemberg"), QStringLiteral("BSZ MÖWENWEG"),
               QStringLiteral("Jörg-Günther Überbrück"), QStringLiteral("+49 7031 7654321"),
               QStringLiteral("Hölderlinstraße 1, 72074 Tübingen")});
    c.Execute(
        QStringLiteral("INSERT INTO T_Associations (Name, ShortName, LocationID, LastModified) "
                       "VALUES (?, ?, 1, ?)"),
        {QStringLiteral("Billard-Sportgemeinschaft Überlingen 1925 e.V."), QStringLiteral("BSG WÖRMLITZ"), stamp});
    // The tournament is inserted with HP 1000 and HZ 100 and with the wide-capital name, which the
    // tournament editor and the statistics show.
    c.Execute(QStringLiteral("INSERT INTO T_Tournaments (TournamentID, LastModified, TourName, StartTime, EndTime, "
                             "ClassID, TableID, KindOfGameID, HP, HZ) VALUES (?, ?, ?, ?, ?, 1, 1, 1, 1000, 100)"),
              {db::TourID, stamp, db::TourName, QStringLiteral("2026-12-12 00:00:00"),
               QStringLiteral("2026-12-13 00:00:00")});
    // The loop runs for games 1 to 6. The opponent is Opponents[game % 3], giving 1, 2, 0, 1, 2,
    // 0. The start day is 7 + game, padded to two digits. KindOfGameID and TableID alternate 2, 1,
    // 2, … The owner begins the odd games and the opponent the even ones. The end time replaces
    // the two hour characters at index 11, "19", with "23".
    for (int game = 1; game <= 6; ++game) {
        const QString opponent = db::Opponents[game % 3];
        const QString start = QStringLiteral("2026-12-%1 19:30:00").arg(7 + game, 2, 10, QLatin1Char('0'));
        // Games 5 and 6 get KindOfGamePlayID 2, and only those games are linked to the tournament
        // further down.
        const int play = game >= 5 ? 2 : 1;
        c.Execute(QStringLiteral("INSERT INTO T_Games (GameID, KindOfGamePlayID, KindOfGameID, TableID, BeginnerID, "
                                 "StartTime, EndTime, Statistic) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
                  {game, play, 1 + game % 2, 1 + game % 2, game % 2 ? db::Owner : opponent, start,
                   QString(start).replace(11, 2, QStringLiteral("23"))});
        // Each game's two players get the same long note and three innings of 1111, 1222 and 1333
        // points, all four digits.
        for (const QString& player : {db::Owner, opponent}) {
            c.Execute(QStringLiteral("INSERT INTO T_Players_Game (GameID, PlayerID, Note) VALUES (?, ?, ?)"),
                      {game, player, QStringLiteral("Stoßqualität überragend, Konzentration lässt nach")});
            for (int inning = 1; inning <= 3; ++inning)
                c.Execute(QStringLiteral("INSERT INTO T_GamePlay (GameID, PlayerID, Reception, Points, DateTime) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {game, player, inning, 1000 + 111 * inning, start});
        }
        if (play == 2)
            c.Execute(QStringLiteral("INSERT INTO T_Tournaments_Games (TournamentID, GameID) VALUES (?, ?)"),
                      {db::TourID, game});
    }
    // The connection is closed before SetUp connects slot 1 to the same file.
    c.Close();
}

// settle is declared here because show below calls it before its definition further down.
void settle(const QWidget& window);

// Each test starts from a program folder with the master data installed, a long-data player
// database open in slot 1, a writable copy of the situation database and a fixed clock. TearDown
// returns the forms and the program globals to nothing loaded, so the next test starts clean.
class WindowWalk : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        installMaster();
        testsupport::setStartedProgramState();
        file = playerDatabase(QStringLiteral("Müller-Lüdenscheidt_Hans-Jürgen_05031970_.quma"));
        fillLongData(file);
        // The situation database is copied into the program folder under the name the program
        // opens. The copy is then given owner read and write permissions, so the program can write
        // to it even if the source file is read-only.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUMA_SITUATION_DB), path(QStringLiteral("quma_ss.mdb"))));
        QFile::setPermissions(path(QStringLiteral("quma_ss.mdb")), QFile::ReadOwner | QFile::WriteOwner);
        // The program's clock is fixed, so dates and times the windows show do not depend on when
        // the test runs.
        ui->setNow(runtime::naiveDateTime(Today, QTime(20, 15)));
        // If connecting fails, the assertion prints the messages the program sent to ui.
        ASSERT_TRUE(core::program::DBConnect(1, file)) << ui->messages().join(QLatin1Char('\n')).toStdString();
    }
    // The order is hide every form, reset the three grid editors' mDirty, unload, release, and
    // then deliver deferred deletes. This way the released forms are gone before the databases
    // close and the globals are cleared. The globals cover both database slots, the current match
    // and its file, both players, the database name and the ini file.
    void TearDown() override
    {
        for (forms::Form* form : forms::loadedForms())
            form->hide();
        for (masterdata::GridEditor* editor :
             {&masterdata::frmAssociations(), &masterdata::frmPersons(), &masterdata::frmLocations()})
            editor->mDirty = false;
        for (forms::Form* form : forms::loadedForms())
            form->Unload();
        for (forms::Form* form : forms::loadedForms())
            form->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::program::CloseDB(1);
        core::program::CloseDB(2);
        core::program::gDB1Path.clear();
        core::program::gDB2Path.clear();
        core::program::rsCurrentGame.reset();
        core::program::gCurrentGameFile.clear();
        core::program::gPlayers[1] = {};
        core::program::gPlayers[2] = {};
        core::program::gDb1Name.clear();
        core::program::gIniFile.clear();
    }

    // Shows the form without waiting for it, as the user sees it after its activation.
    static void show(forms::Form& form)
    {
        // Showing is followed by delivering posted events and processing events, so layouts and
        // first paints have happened before settle waits for the window manager.
        form.Show(forms::vbModeless);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        settle(form);
    }

    // This is the path of the walk's player database. Cases that switch slot 1 to another database
    // reconnect it afterwards, because later windows read it.
    QString file;
};

// A case of the walk. open brings its window into the state to look at, returning the form (which
// it may have shown already). alsoShows adds that window's own expectations after the common
// checks. painted lists its self-painting labels and is empty for most windows.
struct WindowCase {
    const char* name;
    // Opens the window in the state to look at.
    std::function<forms::Form&()> open;
    // What else must show.
    std::function<void()> alsoShows = [] {};
    // The labels that paint their own text.
    QList<const QLabel*> painted = {};
};

// Run by underwm.sh: on the xcb platform under a window manager that frames the windows.
bool underWindowManager() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// Frameless windows get no title bar from the window manager, so settle and insideTheScreen treat
// them apart.
bool frameless(const QWidget& window) { return window.windowFlags().testFlag(Qt::FramelessWindowHint); }

// The window with its frame: under a window manager as the X server has it.
QRect outer(const QWidget& window)
{
    // Under a window manager, the client area's position on the X server plus the frame margins
    // the window manager announced give the framed rectangle. If the position is not known yet, a
    // null QRect is returned, which QRect::contains rejects, so insideTheScreen fails and settle
    // keeps waiting.
    if (underWindowManager()) {
        const std::optional<QPoint> client = forms::clientPositionOnServer(&window);
        if (!client)
            return {};
        return QRect(*client, window.size()).marginsAdded(forms::announcedFrame(&window).value_or(QMargins()));
    }
    // Without a window manager, Qt's frame geometry is taken as it is.
    return window.frameGeometry();
}

// The window lies inside the screen's available area, its title bar included; the frameless
// scoreboard covers the whole screen.
::testing::AssertionResult insideTheScreen(const QWidget& window)
{
    // A frameless window is measured against the whole screen, any other window against the
    // available area, which leaves out the parts the desktop reserves.
    const QRect area = frameless(window) ? window.screen()->geometry() : window.screen()->availableGeometry();
    const QRect w = outer(window);
    if (area.contains(w))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << window.objectName().toStdString() << " at " << w.x() << "," << w.y() << " "
                                         << w.width() << "x" << w.height() << " runs off " << area.width() << "x"
                                         << area.height();
}

QList<const QLabel*> scoreboardLabels();

// Under a window manager: waits until the window is framed and has placed itself by its
// frame inside the screen (the checks after this say whether it did).
::testing::AssertionResult notSqueezed(const QWidget& form);

// Returns at once without a window manager. Otherwise it polls for up to 10 s until the window is
// visible and then either exposed, when frameless, or framed, inside the screen and not squeezed.
// A framed window is one whose outer size differs from its client size. The wait's result is
// ignored: if time runs out, the checks that follow report the state.
void settle(const QWidget& window)
{
    if (!underWindowManager())
        return;
    QTest::qWaitFor(
        [&] {
            if (!window.isVisible())
                return false;
            if (frameless(window))
                return window.windowHandle() && window.windowHandle()->isExposed();
            return outer(window).size() != window.size() && bool(insideTheScreen(window)) && bool(notSqueezed(window));
        },
        10000);
}

// The form, or the content it scrolls, has the room its layout needs.
::testing::AssertionResult notSqueezed(const QWidget& form)
{
    // Only a scroll area that is a direct child counts as the form's own. When it is there, its
    // content widget is the one laid out, and that widget must be at least its minimumSizeHint.
    // Otherwise the form itself must be at least its layout's minimum size. A widget without a
    // layout always passes.
    auto* scroll = form.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    const QWidget* laidOut = scroll ? scroll->widget() : &form;
    if (!laidOut->layout())
        return ::testing::AssertionSuccess();
    const QSize least = scroll ? laidOut->minimumSizeHint() : laidOut->layout()->minimumSize();
    if (laidOut->width() >= least.width() && laidOut->height() >= least.height())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << form.objectName().toStdString() << (scroll ? ", scrolled," : "") << " is "
                                         << laidOut->width() << "x" << laidOut->height() << ", its layout needs "
                                         << least.width() << "x" << least.height();
}

// Every control of the window shows whole, or shows whole once the scroll area that holds
// it is scrolled to it; where the form's content scrolls, it has the room its layout needs.
::testing::AssertionResult everyControlCanBeReached(forms::Form& form)
{
    // Returns early with the notSqueezed failure when the room check fails. Otherwise each visible
    // control is checked in turn. Controls that the form's scroll area holds are first scrolled
    // into view, and their visible part is taken inside that viewport clipped to the form. At the
    // end, both scroll bars are reset to 0 so later checks see the form scrolled to its top left.
    auto* scroll = form.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    if (::testing::AssertionResult room = notSqueezed(form); !room)
        return room;
    for (QObject* object : form.controls()) {
        auto* control = qobject_cast<QWidget*>(object);
        if (!control || !control->isVisibleTo(&form))
            continue;
        // Controls inside lists and grids, and the balls on the table, are placed by them.
        bool placedByParent = false;
        // The loop walks up from the control to the form. When some ancestor is the viewport of a
        // scroll area other than the form's own, the control lives in a list, grid or table that
        // places it, and the walk skips it.
        for (QWidget* up = control->parentWidget(); up && up != &form; up = up->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(up->parentWidget()))
                if (area->viewport() == up && area != scroll)
                    placedByParent = true;
        if (placedByParent)
            continue;
        QRect view = form.rect();
        if (scroll && scroll->widget()->isAncestorOf(control)) {
            scroll->ensureWidgetVisible(control, 0, 0);
            view = QRect(scroll->viewport()->mapTo(&form, QPoint(0, 0)), scroll->viewport()->size()) & form.rect();
        }
        const QRect place(control->mapTo(&form, QPoint(0, 0)), control->size());
        const QRect seen = place & view;
        // A control counts as reached when its visible part is as large as the smaller of the
        // control and the view on each axis. For example, a control 300 px wide in a 200 px view
        // needs 200 px seen, while a 120 px one needs all 120.
        if (seen.width() < std::min(place.width(), view.width())
            || seen.height() < std::min(place.height(), view.height()))
            return ::testing::AssertionFailure()
                   << control->objectName().toStdString() << " of " << form.objectName().toStdString() << " at "
                   << place.x() << "," << place.y() << " " << place.width() << "x" << place.height()
                   << " cannot be reached in " << view.width() << "x" << view.height();
    }
    if (scroll) {
        scroll->horizontalScrollBar()->setValue(0);
        scroll->verticalScrollBar()->setValue(0);
    }
    return ::testing::AssertionSuccess();
}

// Closed and opened again, a window shows what it showed the first time: nothing that its
// first opening moved or grew is moved or grown again.
template <class Case> void walkAgain(const Case& c, forms::Form& first)
{
    SCOPED_TRACE("opened a second time");
    // Closing the players form closes the databases, which the windows after it read.
    const bool slot1 = core::program::gConn1().State() == ado::adStateOpen;
    const QString database = core::program::gDb1Name;
    // Closing may write settings that the windows after it read (the players form, which
    // the start screen closes with it, its list choices): they stay as the first walk had them.
    using namespace core::program;
    // The three list-choice keys are read from the "Settings" group before Unload and written back
    // after it. Otherwise the values that unloading saves would change what the windows after this
    // one start with.
    const SettingKey* choices[] = {&user::lstKindOfGame, &user::lstKindOfTable, &user::lstKindOfgamePlay};
    QStringList kept;
    for (const SettingKey* key : choices)
        kept << getSetting(QStringLiteral("Settings"), QString::fromLatin1(key->key), QString());
    first.Unload();
    for (int i = 0; i < 3; ++i)
        saveSetting(*choices[i], kept[i]);
    // Deferred deletes are delivered before reopening, so no object scheduled for deletion from
    // the first opening is still around when the case opens again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Slot 1 is reconnected only if it was open before and unloading closed it. The same database
    // name is used as before.
    if (slot1 && core::program::gConn1().State() != ado::adStateOpen)
        EXPECT_TRUE(core::program::DBConnect(1, database));
    // open may already show the form, as some cases do. It is shown here only when it is not
    // visible.
    forms::Form& form = c.open();
    if (!form.isVisible()) {
        form.Show(forms::vbModeless);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    settle(form);
    EXPECT_TRUE(form.isVisible());
    // The painted labels are those of the new load.
    EXPECT_TRUE(testsupport::allTextsFit(&form, c.painted.isEmpty() ? QList<const QLabel*>() : scoreboardLabels()));
    EXPECT_TRUE(insideTheScreen(form));
    EXPECT_TRUE(everyControlCanBeReached(form));
    c.alsoShows();
    form.hide();
}

// ---- the longest names, on the inning list and the ratings ----

const char* const LongFirst[] = {"", "Maximilian-Alexander", "Hans-Joachim Maximilian"};
// Index 0 is left empty, so player numbers 1 and 2 index these arrays directly.
const char* const LongLast[] = {"", "Schwarzenberger-Hohenlohe", "Müller-Lüdenscheidt von Überall"};

// Joins the first and last name with one space. This is the form in which the inning list's frame
// titles and the ratings' labels are compared.
QString longName(int player)
{
    return QString::fromUtf8(LongFirst[player]) + QLatin1Char(' ') + QString::fromUtf8(LongLast[player]);
}

// The player database of fillLongData with tournaments against the two longest names as
// well: 15-character tournament names, four-digit distances, limits and points. The first
// tournament (the one the statistics show first) has both as opponents.
void fillLongTournaments(const QString& path)
{
    // fillLongData runs first, so this database holds everything the walk's database does, plus
    // two long-named opponents and three tournaments.
    fillLongData(path);
    ado::Connection c;
    c.Open(path);
    const QString stamp = QStringLiteral("2026-12-01 18:45:12");
    QStringList opponents;
    // Each long-named player becomes a person whose ID is built from their last name, first name
    // and digits derived from p. This keeps the IDs apart from the ones fillLongData inserts.
    for (int p = 1; p <= 2; ++p) {
        opponents << QString::fromUtf8(LongLast[p]) + QString::fromUtf8(LongFirst[p])
                         + QStringLiteral("0%11119%2").arg(p).arg(p + 6);
        c.Execute(QStringLiteral("INSERT INTO T_Persons (PersonalID, LastModified, FirstName, LastName, Birthday) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  {opponents.last(), stamp, QString::fromUtf8(LongFirst[p]), QString::fromUtf8(LongLast[p]),
                   QStringLiteral("19%1-11-0%2 00:00:00").arg(p + 6).arg(p)});
    }
    // Each of the three names has 15 characters, one mixed-case and two in wide capitals. The
    // first is what the statistics must show first.
    const QString names[] = {QStringLiteral("Schwarzwald-Cup"), QStringLiteral("WÜRMTAL-MEISTER"),
                             QStringLiteral("MÖNCHENGLADBACH")};
    // Game IDs start above 100, so they never collide with the games 1 to 6 that fillLongData
    // inserted. The two opponents over three tournaments make games 101 to 106.
    int game = 100;
    for (int t = 0; t < 3; ++t) {
        // The tournaments start seven days apart, and each ID gets its own suffix 10 + t, so the
        // three TournamentIDs differ.
        const QString start = QStringLiteral("2026-11-%1").arg(10 + 7 * t);
        const QString id = QStringLiteral("%1.11.2026 09:00:00%2").arg(10 + 7 * t).arg(10 + t);
        // These tournaments use ClassID 2 and the four-digit HP 2500 and HZ 1000.
        c.Execute(QStringLiteral("INSERT INTO T_Tournaments (TournamentID, LastModified, TourName, StartTime, "
                                 "EndTime, ClassID, TableID, KindOfGameID, HP, HZ) VALUES (?, ?, ?, ?, ?, 2, 1, 1, "
                                 "2500, 1000)"),
                  {id, stamp, names[t], start + QStringLiteral(" 00:00:00"), start + QStringLiteral(" 00:00:00")});
        for (const QString& opponent : opponents) {
            ++game;
            const QString time = start + QStringLiteral(" 19:30:00");
            c.Execute(QStringLiteral("INSERT INTO T_Games (GameID, KindOfGamePlayID, KindOfGameID, TableID, "
                                     "BeginnerID, StartTime, EndTime, Statistic) VALUES (?, 2, 1, 1, ?, ?, ?, 1)"),
                      {game, db::Owner, time, start + QStringLiteral(" 23:30:00")});
            c.Execute(QStringLiteral("INSERT INTO T_Tournaments_Games (TournamentID, GameID) VALUES (?, ?)"),
                      {id, game});
            for (const QString& player : {db::Owner, opponent}) {
                c.Execute(QStringLiteral("INSERT INTO T_Players_Game (GameID, PlayerID) VALUES (?, ?)"),
                          {game, player});
                // Each player has a single inning: the owner scores 2500, the long-named opponent
                // 1999.
                c.Execute(QStringLiteral("INSERT INTO T_GamePlay (GameID, PlayerID, Reception, Points, DateTime) "
                                         "VALUES (?, ?, 1, ?, ?)"),
                          {game, player, player == db::Owner ? 2500 : 1999, time});
            }
        }
    }
    c.Close();
}

// A running match of the two longest names with four-digit points, backed up to
// backupFile; a form that showed another match is loaded anew for it.
void longNamesMatch(const QString& backupFile, forms::Form& form)
{
    form.Unload();
    core::program::gCurrentGameFile = backupFile;
    for (int p = 1; p <= 2; ++p) {
        core::program::gPlayers[p].FirstName = QString::fromUtf8(LongFirst[p]);
        core::program::gPlayers[p].LastName = QString::fromUtf8(LongLast[p]);
    }
    core::program::rsCurrentGame.reset();
    core::match::NewCurrentGame();
    for (int r = 1; r <= 12; ++r) {
        core::program::rsCurrentGame->AddNew();
        core::program::rsCurrentGame->Fields(QStringLiteral("Receptions")).SetValue(r);
        core::program::rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(1000 + 111 * (r % 9));
        core::program::rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(999 * (r % 2));
        core::program::rsCurrentGame->Update();
    }
    core::program::rsCurrentGame->MoveFirst();
    core::match::SaveGameBackup();
}

// "Aufnahmen" and both players' columns, their headers and their points lie inside the grid.
void inningListShowsEveryColumn()
{
    // Column 0 holds the innings and columns 1 and 2 hold the players. Column 1's caption must be
    // player 1's long last name followed by "(1)".
    play::GameResultForm& f = play::frmGameResult();
    forms::DataGrid* grid = f.DataGrid1;
    const QHeaderView* header = grid->horizontalHeader();
    EXPECT_EQ(grid->Columns(1).Caption(), QString::fromUtf8(LongLast[1]) + QStringLiteral("(1)"));
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        // A section that starts at or after 0 and ends inside the viewport's width lies whole in
        // the grid. If it were scrolled or pushed past the edge, a column would be cut.
        const int left = header->sectionViewportPosition(column);
        EXPECT_GE(left, 0);
        EXPECT_LE(left + header->sectionSize(column), grid->viewport()->width());
        // A caption the header shortens shows whole as its tooltip.
        const QString caption = grid->Columns(column).Caption();
        // The header shows the model's display text. Only when that differs from the column's
        // caption must the tooltip carry the full caption.
        if (grid->model()->headerData(column, Qt::Horizontal).toString() != caption)
            EXPECT_EQ(grid->model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(), caption);
        const QModelIndex points = grid->model()->index(0, column);
        EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(points)))
            << points.data().toString().toStdString();
    }
    for (int p = 1; p <= 2; ++p) {
        // Each player's frame keeps the whole name in fullTitle, whatever its shown title is.
        const forms::ShortTitleFrame* frame = p == 1 ? f.fraPlayer1.get() : f.fraPlayer2.get();
        EXPECT_EQ(frame->fullTitle(), longName(p));
    }
}

// Both names show whole, and nothing of the ratings lies on them.
void ratingsShowBothNames()
{
    // Each name label must hold the long name of its own player. No other visible direct child of
    // the form may overlap the label's rectangle.
    play::GameEndForm& f = play::frmGameEnd();
    for (const QLabel* name : {f.lblPlayer1.get(), f.lblPlayer2.get()}) {
        EXPECT_EQ(name->text(), longName(name == f.lblPlayer1.get() ? 1 : 2));
        for (const QWidget* other : f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != name && other->isVisible())
                EXPECT_FALSE(name->geometry().intersects(other->geometry()))
                    << name->objectName().toStdString() << " overlaps " << other->objectName().toStdString();
    }
}

// The scoreboard's big texts are painted from glyph images.
QList<const QLabel*> scoreboardLabels()
{
    // ensureLoaded comes first, so the nine labels exist before their pointers are taken. The list
    // holds names, scores, counters, averages and the innings count.
    play::GameForm& f = play::frmGame();
    f.ensureLoaded();
    return {f.lblPlayer1,  f.lblPlayer2,  f.lblScore1,   f.lblScore2,   f.lblCounter1,
            f.lblCounter2, f.lblAverage1, f.lblAverage2, f.lblReception};
}

// Opens each window in turn in the state a case gives it and checks its texts, its place on the
// screen and that every control can be reached. It then closes and reopens the window and checks
// it again. The cases share program state in their order: the first match() sets the current
// match, and cases that switch slot 1 put the walk's database back.
TEST_F(WindowWalk, EveryWindowShowsItsTextsWhole)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    using statistics::frmStatistic;
    // The window is loaded before its options are set. Firing timGetData runs the data query right
    // away, so the form is shown with its grids filled.
    const auto statistic = [&](bool allPersons, bool tournament) -> forms::Form& {
        statistics::StatisticForm& f = frmStatistic();
        f.ensureLoaded();
        f.chkAllPersons->setChecked(allPersons);
        if (tournament)
            f.optTour->setChecked(true);
        testsupport::fireTimer(f.timGetData.get());
        show(f);
        return f;
    };
    // The opponent grid must show no horizontal scroll bar, so every column fits beside the
    // others.
    const auto opponentsSideBySide = [] {
        EXPECT_FALSE(frmStatistic().datgPersons->horizontalScrollBar()->isVisible());
    };
    // Returns at once when a match is already running, so the match end and the inning list see
    // the match an earlier case created. A new match gets a backup file, two long names and three
    // innings of 1111 to 1333 against 999 to 2997 points.
    const auto match = [&] {
        if (core::program::rsCurrentGame)
            return;
        core::program::gCurrentGameFile = path(QStringLiteral("rsCurrentGame.dat"));
        core::program::gPlayers[1].FirstName = QStringLiteral("Hans-Jürgen");
        core::program::gPlayers[1].LastName = QStringLiteral("Müller-Lüdenscheidt");
        core::program::gPlayers[2].FirstName = QStringLiteral("Jörg-Günther");
        core::program::gPlayers[2].LastName = QStringLiteral("Überbrück-Wöhrmann");
        core::match::NewCurrentGame();
        for (int r = 1; r <= 3; ++r) {
            core::program::rsCurrentGame->AddNew();
            core::program::rsCurrentGame->Fields(QStringLiteral("Receptions")).SetValue(r);
            core::program::rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(1000 + 111 * r);
            core::program::rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(999 * r);
            core::program::rsCurrentGame->Update();
        }
        core::program::rsCurrentGame->MoveFirst();
        core::match::SaveGameBackup();
    };
    const QString savedReport = core::statistics::savedReportsText(
        {path(QStringLiteral("Berichte/Müller-Lüdenscheidt_Hans-Jürgen_Überbrück-Wöhrmann_2026-12-13_201500.xlsx"))});
    // A match far into its innings, as the scoreboard shows it while it runs: 1234 against
    // 12 after 123 innings, player 2 at the table.
    const auto scoreboard = [&]() -> forms::Form& {
        // The match is reset before match(), so match() always sets up the backup file and the
        // players. It is reset again after, so the 123 innings below start an empty match.
        core::program::rsCurrentGame.reset();
        match();
        core::program::rsCurrentGame.reset();
        core::match::NewCurrentGame();
        // Player 1 scores 1234 in inning 1 and player 2 scores 12 in inning 2; every other inning
        // is 0. The scoreboard therefore shows the four-digit score and the three-digit innings
        // count together.
        for (int r = 1; r <= 123; ++r) {
            core::program::rsCurrentGame->AddNew();
            core::program::rsCurrentGame->Fields(QStringLiteral("Receptions")).SetValue(r);
            core::program::rsCurrentGame->Fields(QStringLiteral("Player1")).SetValue(r == 1 ? 1234 : 0);
            core::program::rsCurrentGame->Fields(QStringLiteral("Player2")).SetValue(r == 2 ? 12 : 0);
            core::program::rsCurrentGame->Update();
        }
        // The players form is loaded and given the fixed clock as GameStartTime before the game
        // form loads.
        setup::frmPlayers().ensureLoaded();
        setup::frmPlayers().GameStartTime = ui->now();
        play::GameForm& f = play::frmGame();
        f.ensureLoaded();
        // Player 2 is set at the table before DisplayScores. Timer1 is fired after the form is
        // shown, so its update lands on the visible window.
        f.mPlayerAtTable = 2;
        f.DisplayScores();
        show(f);
        testsupport::fireTimer(f.Timer1);
        return f;
    };
    const WindowCase cases[] = {
        {"start screen",
         []() -> forms::Form& {
             // As on every start after the first: the intro, which hides the texts, has played.
             core::program::saveSetting(core::program::user::Animation, QStringLiteral("1"));
             // Because Animation is saved as "1" before the window opens, the start screen opens
             // without the intro.
             return start::frmStart();
         },
         [] {
             // The texts the check measured were shown, not hidden by the intro.
             start::StartForm& f = start::frmStart();
             for (const QLabel* text : {f.lblCaption.get(), f.lblInfo.get(), f.lblContact.get(), f.lblEmail.get()})
                 EXPECT_TRUE(text->isVisible()) << text->objectName().toStdString();
             for (int i : f.lblButtons.indexes())
                 EXPECT_TRUE(f.lblButtons(i)->isVisible()) << i;
         }},
        {"data menu",
         [&]() -> forms::Form& {
             // The walk's database is queued on ui before the data menu form is returned.
             ui->queueOpenFile(file);
             return masterdata::frmDBdata();
         }},
        {"stored games", []() -> forms::Form& { return masterdata::frmGames(); }},
        {"tournaments", []() -> forms::Form& { return masterdata::frmTournaments(); }},
        {"clubs", []() -> forms::Form& { return masterdata::frmAssociations(); }},
        {"persons", []() -> forms::Form& { return masterdata::frmPersons(); }},
        {"venues", []() -> forms::Form& { return masterdata::frmLocations(); }},
        {"new club", []() -> forms::Form& { return masterdata::frmAssNew(); }},
        {"statistics, all opponents", [&]() -> forms::Form& { return statistic(true, false); }},
        {"statistics, all opponents, criteria changed",
         [&]() -> forms::Form& {
             // SynchDays, called after the first query, leaves the status bar showing that the
             // criteria changed. alsoShows then checks that text and fires the timer.
             statistic(true, false);
             frmStatistic().SynchDays();
             return frmStatistic();
         },
         [] {
             forms::StatusPanel* status = frmStatistic().StatusBar1->panel(1);
             EXPECT_EQ(status->QLabel::text(), QStringLiteral("Auswahlkriterien wurden geändert! Bitte warten..."));
             // The requery is due: the help text and the clock come back.
             testsupport::fireTimer(frmStatistic().timGetData.get());
             // After the requery, panel 1 shows the status bar's help text again and panel 2 is
             // visible.
             EXPECT_EQ(status->QLabel::text(), forms::StatusBar::helpText());
             EXPECT_TRUE(frmStatistic().StatusBar1->panel(2)->isVisible());
         }},
        {"statistics, all opponents, report saved",
         [&]() -> forms::Form& {
             // Panel 1 gets the full saved-report text. alsoShows then checks that the panel shows
             // a shortened form of it and keeps the whole text as its tooltip.
             statistic(true, false);
             // As a report run leaves it when nothing could open the report.
             frmStatistic().StatusBar1->panel(1)->setText(savedReport);
             return frmStatistic();
         },
         [&] {
             // The start and the file name show; the whole path is the tooltip.
             forms::StatusPanel* status = frmStatistic().StatusBar1->panel(1);
             EXPECT_EQ(status->toolTip(), savedReport);
             EXPECT_TRUE(status->QLabel::text().startsWith(QStringLiteral("Bericht gespeichert: ")));
             // The shown text must keep both its start and the file name's end, so the middle of
             // the path is what gets left out.
             EXPECT_TRUE(status->QLabel::text().endsWith(QStringLiteral("_201500.xlsx")));
         }},
        {"statistics, one opponent", [&]() -> forms::Form& { return statistic(false, false); }, opponentsSideBySide},
        {"statistics, tournament", [&]() -> forms::Form& { return statistic(false, true); },
         [&] {
             opponentsSideBySide();
             // The tournament navigator's caption starts with the wide-capital name followed by "
             // / ".
             EXPECT_TRUE(frmStatistic().AdodcTournament->Caption().startsWith(db::TourName + QStringLiteral(" / ")));
         }},
        {"statistics, tournament, longest names",
         [&]() -> forms::Form& {
             // The form reads the database of slot 1 when it loads.
             frmStatistic().Unload();
             // A second database with the long tournaments is filled and connected to slot 1,
             // after the statistics form was unloaded. The next load then reads it.
             const QString longer = playerDatabase(QStringLiteral("Turniere_Hans-Jürgen_05031970_.quma"));
             fillLongTournaments(longer);
             EXPECT_TRUE(core::program::DBConnect(1, longer));
             return statistic(false, true);
         },
         [&] {
             statistics::StatisticForm& f = frmStatistic();
             // Schwarzwald-Cup is the first tournament in the data, and the caption must start
             // with it.
             EXPECT_TRUE(f.AdodcTournament->Caption().startsWith(QStringLiteral("Schwarzwald-Cup / ")))
                 << f.AdodcTournament->Caption().toStdString();
             QStringList shown;
             for (int row = 0; row < f.datgPersons->model()->rowCount(); ++row)
                 shown << f.datgPersons->model()->index(row, 1).data().toString();
             // The two opponents are expected with the longer last name first, as the grid lists
             // them.
             EXPECT_EQ(shown, QStringList({QString::fromUtf8(LongLast[2]), QString::fromUtf8(LongLast[1])}));
             // The windows after this one read the walk's database.
             EXPECT_TRUE(core::program::DBConnect(1, file));
         }},
        {"situations", []() -> forms::Form& { return situations::frmSituation(); },
         [] {
             // The sliders lie beside the table, not across it.
             situations::SituationForm& f = situations::frmSituation();
             // The table's rectangle is mapped to form coordinates, so each slider's rectangle can
             // be compared with it in the same coordinates.
             const QRect table(f.picTable->mapTo(&f, QPoint(0, 0)), f.picTable->size());
             for (QSlider* slider : {f.slidWhiteX.get(), f.slidYellowX.get(), f.slidRedX.get(), f.slidWhiteY.get(),
                                     f.slidYellowY.get(), f.slidRedY.get()})
                 EXPECT_FALSE(QRect(slider->mapTo(&f, QPoint(0, 0)), slider->size()).intersects(table))
                     << slider->objectName().toStdString();
         }},
        {"players",
         [&]() -> forms::Form& {
             // Player 1 is the last database used; player 2 has the longest name of all.
             const QString second = playerDatabase(QStringLiteral("Wöhrmann_Jörg-Günther_29021964_.quma"));
             // The second database starts with the same long data, and then its owner becomes the
             // second opponent. When it is picked for player 2 by clicking that player's button,
             // it shows a different name from player 1.
             fillLongData(second);
             ado::Connection c;
             c.Open(second);
             c.Execute(QStringLiteral("UPDATE T_dbInfo SET dbOwnerID = ?"), {db::Opponents[1]});
             c.Close();
             setup::PlayersForm& f = setup::frmPlayers();
             f.ensureLoaded();
             ui->queueOpenFile(second);
             f.cmdPlayer_Click(2);
             return f;
         },
         [] {
             // Both names show, and a name of several lines leaves the controls below it free.
             setup::PlayersForm& f = setup::frmPlayers();
             // Player 1 shows the walk's owner, taken from the last database used. Player 2 shows
             // the owner of the database picked for them.
             EXPECT_EQ(f.lblPlayer1->text(), QStringLiteral("Hans-Jürgen Müller-Lüdenscheidt"));
             EXPECT_EQ(f.lblPlayer2->text(), QStringLiteral("Jörg-Günther Überbrück-Wöhrmann"));
             for (const QLabel* name : {f.lblPlayer1.get(), f.lblPlayer2.get()})
                 for (const QWidget* other : name->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                     if (other != name && other->isVisible())
                         EXPECT_FALSE(name->geometry().intersects(other->geometry()))
                             << name->objectName().toStdString() << " overlaps " << other->objectName().toStdString()
                             << " " << other->metaObject()->className();
         }},
        {"players, past match",
         []() -> forms::Form& {
             setup::PlayersForm& f = setup::frmPlayers();
             // trigger toggles the checked state, so it is called only when the item is unchecked.
             // This way the case opens into past-match mode even when the form kept the mode from
             // an earlier opening.
             if (!f.mnuVirtualGame->isChecked())
                 f.mnuVirtualGame->trigger();
             return f;
         },
         [] {
             // The rows of the match's start and end show, with "Start" below them or above.
             setup::PlayersForm& f = setup::frmPlayers();
             EXPECT_TRUE(f.mnuVirtualGame->isChecked());
             // The two date pickers, the two time pickers and the start button must all be visible
             // within the form in past-match mode.
             for (const QWidget* w :
                  {static_cast<QWidget*>(f.dtpStartDate.get()), static_cast<QWidget*>(f.dtpStartTime.get()),
                   static_cast<QWidget*>(f.dtpEndDate.get()), static_cast<QWidget*>(f.dtpEndTime.get()),
                   static_cast<QWidget*>(f.cmdStart.get())})
                 EXPECT_TRUE(w->isVisibleTo(&f)) << w->objectName().toStdString();
         }},
        {"new database", []() -> forms::Form& { return shell::frmNewDB(); }},
        {"colours", []() -> forms::Form& { return play::frmColors(); }},
        {"match end",
         [&]() -> forms::Form& {
             // match() creates the match only on first use, so the match end and the inning list
             // show the same match.
             match();
             return play::frmGameEnd();
         }},
        {"inning list",
         [&]() -> forms::Form& {
             match();
             return play::frmGameResult();
         }},
        {"inning list, longest names",
         [&]() -> forms::Form& {
             // longNamesMatch unloads the inning list first, so the form returned here is a new
             // load showing the long names.
             longNamesMatch(path(QStringLiteral("rsCurrentGame.dat")), play::frmGameResult());
             return play::frmGameResult();
         },
         inningListShowsEveryColumn},
        {"match end, longest names",
         [&]() -> forms::Form& {
             longNamesMatch(path(QStringLiteral("rsCurrentGame.dat")), play::frmGameEnd());
             return play::frmGameEnd();
         },
         ratingsShowBothNames},
        {"scoreboard", [&]() -> forms::Form& { return scoreboard(); },
         [] {
             // The walk measured the numbers at their longest, with the clocks in view.
             play::GameForm& f = play::frmGame();
             // The scoreboard shows the four-digit score and the three-digit innings count, the
             // play-time panel is visible, and the score label ends at or above the status bar's
             // top.
             EXPECT_EQ(f.lblScore1->text(), QStringLiteral("1234"));
             EXPECT_EQ(f.lblReception->text(), QStringLiteral("123"));
             EXPECT_TRUE(f.StatusBar1->panel(QStringLiteral("playtime"))->isVisible());
             EXPECT_LE(f.lblScore1->geometry().bottom(), f.StatusBar1->y());
         },
         scoreboardLabels()},
    };
    // QUMA_WALK_ONLY: the windows to walk, by the start of their case's name (all when unset).
    const QStringList only = qEnvironmentVariable("QUMA_WALK_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const WindowCase& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        if (!only.isEmpty()
            && std::none_of(only.begin(), only.end(), [&](const QString& o) { return name.startsWith(o); }))
            continue;
        SCOPED_TRACE(QStringLiteral("%1 on a %2x%3 screen")
                         .arg(QString::fromUtf8(c.name))
                         .arg(screen.width())
                         .arg(screen.height())
                         .toStdString());
        // After the common checks and the case's own, the window is hidden and walkAgain closes
        // and reopens it.
        forms::Form& form = c.open();
        if (!form.isVisible())
            show(form);
        settle(form);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(testsupport::allTextsFit(&form, c.painted));
        EXPECT_TRUE(insideTheScreen(form));
        EXPECT_TRUE(everyControlCanBeReached(form));
        c.alsoShows();
        form.hide();
        walkAgain(c, form);
    }
}

} // namespace

namespace {

// The walk finds a window's text made not to fit, and says which one.
TEST_F(WindowWalk, AWindowWithATextMadeNotToFitFails)
{
    // The statistics window is first loaded, filled and shown, and must fit whole at that point.
    // Only then is lblLast given a longer text. The one cut text found afterwards can therefore
    // only be that label.
    statistics::StatisticForm& f = statistics::frmStatistic();
    f.ensureLoaded();
    testsupport::fireTimer(f.timGetData.get());
    show(f);
    ASSERT_TRUE(testsupport::allTextsFit(&f));
    f.lblLast->setText(QStringLiteral("letzten vierzehn Kalendertage"));
    const std::vector<testsupport::CutText> cut = testsupport::cutTexts(&f);
    ASSERT_EQ(cut.size(), 1u);
    // where is a path that ends in the cut widget's object name. needed must be larger than room
    // for a text that is reported as cut.
    EXPECT_TRUE(cut[0].where.endsWith(QStringLiteral("/lblLast"))) << cut[0].where.toStdString();
    EXPECT_GT(cut[0].needed, cut[0].room);
}

} // namespace

namespace {

// A label as high as its text is not cut, however the text's height rounds when centred.
TEST(TextFitTest, ALabelAsHighAsItsCentredTextFits)
{
    // Font sizes from 12 px to 20 px cover both odd and even text heights. adjustSize makes the
    // label exactly as high as its text, so a check that rounds the centred text's position the
    // wrong way would report a cut at some of these sizes.
    for (int pixels = 12; pixels <= 20; ++pixels) {
        QWidget window;
        window.resize(800, 600);
        auto* label = new QLabel(Long, &window);
        QFont font = label->font();
        font.setPixelSize(pixels);
        label->setFont(font);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->adjustSize();
        window.show();
        EXPECT_TRUE(testsupport::allTextsFit(&window)) << pixels << " px, text " << label->height() << " px high";
    }
}

// The start screen's links turn bold under the pointer. On a first start the pointer moves
// over the window while the intro still hides them, so they are first shown in their normal
// font; on a later start they are shown bold.
TEST_F(WindowWalk, TheStartScreensLinksShowWholeUnderThePointer)
{
    // The loop runs a first start with Animation empty and a later start with it set to "1". Each
    // start moves the pointer to the middle of the right edge, waits until the first link is not
    // bold, and sends Escape. It then hovers every link, waits for it to turn bold and checks that
    // all texts still fit with the bold font.
    for (const QString& played : {QString(), QStringLiteral("1")}) {
        SCOPED_TRACE(played.isEmpty() ? "first start" : "later start");
        core::program::saveSetting(core::program::user::Animation, played);
        start::StartForm& form = start::frmStart();
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::mouseMove(&form, QPoint(form.width() - 5, form.height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.lblButtons(0)->font().bold(); }));
        QTest::keyClick(&form, Qt::Key_Escape);
        for (int i : form.lblButtons.indexes()) {
            QLabel* link = form.lblButtons(i);
            QTest::mouseMove(link, link->rect().center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return link->font().bold(); })) << i;
            EXPECT_TRUE(testsupport::allTextsFit(&form)) << link->text().toStdString();
        }
        form.hide();
        // The form is released and deleted through deferred deletes, so the next start gets a new
        // window.
        form.release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

namespace {

// A value typed longer than its column shows whole once entered, and still after
// "&Aktualisieren", in each grid editor; with the value gone again, after the edit and
// after "&Aktualisieren", every column is as wide as at the first show.
TEST_F(WindowWalk, TheGridEditorsSizeTheirColumnsByTheTextsTheyHold)
{
    // Each grid editor is checked in turn: typing the long value must keep every text whole, both
    // after entering it and after "&Aktualisieren". Typing the old value back must restore the
    // column widths recorded at the first show.
    const QString typed = QStringLiteral("Billardsportzentrum Hohenlohe-Schwarzenberger");
    for (masterdata::GridEditor* editor :
         {&masterdata::frmLocations(), &masterdata::frmAssociations(), &masterdata::frmPersons()}) {
        SCOPED_TRACE(editor->objectName().toStdString());
        show(*editor);
        forms::DataGrid* grid = editor->DataGrid1;
        int column = 0;
        // The column typed into is the first that is neither hidden nor locked. The assertion
        // stops the test when an editor has no such column.
        while (column < grid->ColumnCount() && (grid->isColumnHidden(column) || grid->Columns(column).Locked()))
            ++column;
        ASSERT_LT(column, grid->ColumnCount());
        // A hidden column counts as width 0, so the list compares the same positions even when
        // columns are hidden.
        const auto widths = [grid] {
            QList<int> shown;
            for (int c = 0; c < grid->ColumnCount(); ++c)
                shown << (grid->isColumnHidden(c) ? 0 : grid->columnWidth(c));
            return shown;
        };
        const QList<int> first = widths();
        const QString stored = grid->model()->index(0, column).data().toString();
        // The lambda makes row 0 of the chosen column current, opens its editor and finds the line
        // edit shown in the viewport. selectAll means the typed text replaces the old value. The
        // edit is then committed, and the model must hold exactly the typed text.
        const auto type = [&](const QString& text) {
            const QModelIndex cell = grid->model()->index(0, column);
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            QLineEdit* box = testsupport::shownLineEdit(grid->viewport());
            ASSERT_TRUE(box);
            box->selectAll();
            testsupport::typeText(box, text);
            ASSERT_TRUE(grid->commitPendingEdit());
            ASSERT_EQ(grid->model()->index(0, column).data().toString(), text);
        };

        type(typed);
        EXPECT_TRUE(testsupport::allTextsFit(editor)) << "entered";
        QTest::mouseClick(editor->cmdUpdate.get(), Qt::LeftButton);
        EXPECT_EQ(grid->model()->index(0, column).data().toString(), typed);
        EXPECT_TRUE(testsupport::allTextsFit(editor)) << "after Aktualisieren";

        type(stored);
        EXPECT_EQ(widths(), first) << "edited back";
        QTest::mouseClick(editor->cmdUpdate.get(), Qt::LeftButton);
        EXPECT_EQ(grid->model()->index(0, column).data().toString(), stored);
        EXPECT_EQ(widths(), first) << "after Aktualisieren";
        EXPECT_TRUE(testsupport::allTextsFit(editor));
        editor->hide();
    }
}

// Each shown column of a grid is as wide as its caption and its texts need and lies inside
// the grid, which shows no horizontal scroll bar.
::testing::AssertionResult columnsShowWhole(forms::DataGrid* grid)
{
    // Pending layout requests are delivered first, so the header and viewport sizes are up to date
    // before they are measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    // ok records whether result is already a failure. The first bad column turns it into one, and
    // every later bad column is appended to the same message, so one call reports all the cut
    // columns.
    bool ok = true;
    if (grid->horizontalScrollBar()->isVisible()) {
        ok = false;
        result = ::testing::AssertionFailure() << "a horizontal scroll bar;";
    }
    const QHeaderView* header = grid->horizontalHeader();
    for (int column = 0; column < grid->ColumnCount(); ++column) {
        if (grid->isColumnHidden(column))
            continue;
        const int width = grid->columnWidth(column);
        const int left = header->sectionViewportPosition(column);
        const int texts = static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(column);
        // A shown column fails when it is narrower than its caption or its widest text, or when it
        // starts left of the view or ends past the viewport's width.
        if (width < grid->captionWidth(column) || width < texts || left < 0
            || left + width > grid->viewport()->width()) {
            if (ok)
                result = ::testing::AssertionFailure();
            ok = false;
            result << " column " << column << " (" << grid->Columns(column).Caption().toStdString() << ") at " << left
                   << " is " << width << " px for a caption of " << grid->captionWidth(column) << " and texts of "
                   << texts << " in a view of " << grid->viewport()->width() << ";";
        }
    }
    return result;
}

// The tournament editor's grid is as wide as its three columns need with the widest name it
// holds, also while one is typed; the statistics' tournament grid shows whole rows.
TEST_F(WindowWalk, TournamentGridsShowTheirColumnsAndRowsWhole)
{
    masterdata::TournamentsForm& tours = masterdata::frmTournaments();
    show(tours);
    forms::DataGrid* grid = tours.DataGrid1;
    // Row 0, column 2 of the tournament editor holds the wide-capital name, so the first check
    // sees the widest name the editor can hold.
    ASSERT_EQ(grid->model()->index(0, 2).data().toString(), db::TourName);
    EXPECT_TRUE(columnsShowWhole(grid));
    EXPECT_TRUE(testsupport::allTextsFit(&tours));

    // A new tournament named key by key, in the widest capitals.
    tours.Wait = [](int) {};
    tours.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tours));
    QTest::mouseClick(tours.cmdAdd.get(), Qt::LeftButton);
    QLineEdit* name = tours.txtTourName;
    name->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }));
    // The 15 letters are typed one at a time, and the columns are checked after each one. The grid
    // has to grow with the name while it is typed, not only once it is entered.
    for (const QChar letter : QStringLiteral("WÖMMWWÖMMWWÖMMW")) {
        testsupport::typeText(name, letter);
        SCOPED_TRACE(name->text().toStdString());
        EXPECT_TRUE(columnsShowWhole(grid));
    }
    // All 15 characters must have arrived in the name box.
    EXPECT_EQ(name->text().size(), 15);
    EXPECT_TRUE(testsupport::allTextsFit(&tours));
    EXPECT_TRUE(insideTheScreen(tours));
    tours.hide();

    statistics::StatisticForm& f = statistics::frmStatistic();
    f.ensureLoaded();
    f.optTour->setChecked(true);
    testsupport::fireTimer(f.timGetData.get());
    show(f);
    forms::DataGrid* list = f.datgTours;
    ASSERT_TRUE(list->isVisible());
    // The viewport height divided by the row height gives the number of rows in view, and at least
    // one must show. A remainder of 0 means no row is shown cut. For example, a viewport of 150 px
    // with rows of 30 px shows five rows whole, while 160 px would cut one by 10 px.
    const int rows = list->viewport()->height() / list->verticalHeader()->defaultSectionSize();
    EXPECT_GE(rows, 1);
    EXPECT_EQ(list->viewport()->height() % list->verticalHeader()->defaultSectionSize(), 0)
        << "a row shows cut: " << list->viewport()->height() << " px for rows of "
        << list->verticalHeader()->defaultSectionSize() << " grid " << list->height() << " header "
        << list->horizontalHeader()->height() << " hint " << list->horizontalHeader()->sizeHint().height() << " sb "
        << list->horizontalScrollBar()->isVisible();
}

// The widest name is measured also where it lies below the rows in view, and the vertical
// scroll bar of a long list takes no room from the columns.
TEST_F(WindowWalk, TheTournamentGridIsMeasuredWithNamesBelowItsView)
{
    {
        // Thirty short tournaments are added to the walk's database. Each has its own day, a name
        // "Cup 1" to "Cup 30" and a TournamentID suffix other than the walk's.
        ado::Connection c;
        c.Open(file);
        for (int day = 1; day <= 30; ++day)
            c.Execute(QStringLiteral("INSERT INTO T_Tournaments (TournamentID, LastModified, TourName, StartTime, "
                                     "EndTime, ClassID, TableID, KindOfGameID, HP, HZ) VALUES (?, ?, ?, ?, ?, 1, 1, "
                                     "1, 60, 40)"),
                      {QStringLiteral("%1.11.2026 09:00:0001").arg(day, 2, 10, QLatin1Char('0')),
                       QStringLiteral("2026-12-01 18:45:12"), QStringLiteral("Cup %1").arg(day),
                       QStringLiteral("2026-11-%1 00:00:00").arg(day, 2, 10, QLatin1Char('0')),
                       QStringLiteral("2026-11-%1 00:00:00").arg(day, 2, 10, QLatin1Char('0'))});
        c.Close();
    }
    masterdata::TournamentsForm& tours = masterdata::frmTournaments();
    show(tours);
    forms::DataGrid* grid = tours.DataGrid1;
    // The 30 added rows plus fillLongData's tournament make 31. The wide-capital name must sit in
    // the last row.
    ASSERT_EQ(grid->model()->rowCount(), 31);
    ASSERT_EQ(grid->model()->index(30, 2).data().toString(), db::TourName);
    // Because the last row starts below the viewport's height, its name can only fit if the width
    // is measured over every row, not only the rows in view.
    ASSERT_GT(grid->rowViewportPosition(30), grid->viewport()->height()) << "the widest name must lie below the view";
    EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
    EXPECT_TRUE(columnsShowWhole(grid));
    // The columns are checked again after scrolling to the bottom. The widths must hold with the
    // widest name in view, and the vertical scroll bar must still leave room for every column.
    grid->scrollToBottom();
    EXPECT_TRUE(columnsShowWhole(grid));
    EXPECT_TRUE(testsupport::allTextsFit(&tours));
    tours.hide();
}

} // namespace

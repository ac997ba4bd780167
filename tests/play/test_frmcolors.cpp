// The scoreboard colours dialog: picking, cancelling, storing, and what the next
// scoreboard shows.

#include "play/frmcolors.h"
#include "play/frmgame.h"
#include "setup/frmplayers.h"
#include "support/programfolder.h"

#include "core/match/currentgame.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "core/program/settings.h"
#include "runtime/colors.h"
#include "ui/scriptedui.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "support/printers.h"

using play::frmColors;

namespace {

// Colours as the integers that the settings store and runtime::oleColorToQColor takes. Red is what
// a first run shows on both scores, and Blue is the other choice used below.
constexpr int32_t Red = 255;
constexpr int32_t Blue = 16711680;
// ButtonText and ButtonFace go through the same conversion. A first run shows the first on every
// label except the scores, and the second as the dialog's background.
constexpr int32_t ButtonText = int32_t(0x80000012);
constexpr int32_t ButtonFace = int32_t(0x8000000F);

// Every test works on the dialog singletons. TearDown releases them and the scoreboard and players
// forms, so the next test gets newly loaded ones.
class Colors : public testsupport::ProgramFolderTest {
protected:
    void TearDown() override
    {
        frmColors().release();
        play::frmGame().release();
        setup::frmPlayers().release();
        // Processes pending deferred deletions, so no widget released above outlives this test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::program::rsCurrentGame.reset();
    }

    static QColor fore(const QWidget* w) { return w->palette().color(QPalette::Active, QPalette::WindowText); }
    static QColor back(const QWidget* w) { return w->palette().color(QPalette::Active, QPalette::Window); }
    static QColor ole(int32_t c) { return runtime::oleColorToQColor(c); }
    // The third argument is what comes back when the key was never written, so "missing" tells an
    // untouched key from a stored value.
    static QString stored(const QString& key)
    {
        return core::program::getSetting(QStringLiteral("settings"), key, "missing");
    }
    // A left click at (2, 2) by default lands inside even a small label. A click on the form's
    // background has to pass its own point.
    static void click(QWidget* w, QPoint at = QPoint(2, 2))
    {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    }
};

} // namespace

TEST_F(Colors, AFirstRunShowsRedScoresAndSystemColoursElsewhere)
{
    play::ColorsForm& f = frmColors();
    EXPECT_EQ(f.Caption(), QStringLiteral("Farbeneinstellung"));
    EXPECT_EQ(f.lblPlayer1->text(), QStringLiteral("Spieler 1"));
    EXPECT_EQ(f.lblAverage2->text(), QStringLiteral("0.000"));
    for (QLabel* l : {f.lblScore1.peek(), f.lblScore2.peek()})
        EXPECT_EQ(fore(l), ole(Red)) << l->objectName().toStdString();
    for (QLabel* l : {f.lblPlayer1.peek(), f.lblPlayer2.peek(), f.lblCounter1.peek(), f.lblCounter2.peek(),
                      f.lblAverage1.peek(), f.lblAverage2.peek(), f.lblReception.peek()})
        EXPECT_EQ(fore(l), ole(ButtonText)) << l->objectName().toStdString();
    EXPECT_EQ(back(&f), ole(ButtonFace));
}

TEST_F(Colors, AChoiceShowsAtOnceIsStoredAsTheOldNumberAndCancelChangesNothing)
{
    struct Case {
        const char* target; // a label, or "form" for the background
        std::optional<int32_t> choice;
        const char* key;
        const char* storedAfter; // "missing": no setting written
    };
    // The cases run in order on one dialog and build on each other. The cancel on lblScore1 keeps
    // the Blue chosen in the case before it, so the stored value is still 16711680.
    const Case cases[] = {
        {"lblScore1", Red, "lblScore1_Color", "255"},
        {"lblScore1", Blue, "lblScore1_Color", "16711680"},
        {"lblScore1", std::nullopt, "lblScore1_Color", "16711680"},
        {"lblReception", std::nullopt, "lblReception_Color", "missing"},
        {"lblPlayer2", 0x00FF00, "lblPlayer2_Color", "65280"},
        {"form", std::nullopt, "BackColor", "missing"},
        {"form", 0x000000, "BackColor", "0"},
    };
    play::ColorsForm& f = frmColors();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + (c.choice ? std::to_string(*c.choice) : "cancel"));
        const bool form = std::string(c.target) == "form";
        QWidget* w = form ? static_cast<QWidget*>(&f) : f.control<QWidget>(QString::fromLatin1(c.target));
        ASSERT_NE(w, nullptr);
        const QColor before = form ? back(w) : fore(w);
        // Clears the recorded calls, so the single ChooseColor call counted below belongs to this
        // click.
        ui->clearCalls();
        // The scripted dialog's answer is queued before the click that opens it. A queued cancel
        // means no colour is chosen.
        c.choice ? ui->queueColor(*c.choice) : ui->queueColorCancel();
        // The background: a point away from every label.
        click(w, form ? QPoint(f.width() / 2, f.height() / 2 - 10) : QPoint(2, 2));
        const QList<forms::UiCall> asked = ui->calls(forms::UiCall::ChooseColor);
        ASSERT_EQ(asked.size(), 1);
        // The dialog starts at the present colour.
        EXPECT_EQ(asked[0].args.value(0), QString::number(runtime::qColorToOleColor(before)));
        const QColor now = form ? back(w) : fore(w);
        // A chosen colour shows at once. A cancel leaves the colour that was read before the
        // click.
        EXPECT_EQ(now, c.choice ? ole(*c.choice) : before);
        EXPECT_EQ(stored(QString::fromLatin1(c.key)), QString::fromLatin1(c.storedAfter));
    }
    // The store's section matches without regard to case: the scoreboard reads "Settings".
    EXPECT_EQ(core::program::getSetting(QStringLiteral("Settings"), QStringLiteral("lblScore1_Color")),
              QStringLiteral("16711680"));
}

TEST_F(Colors, PressesThatAreNoClickAskNothing)
{
    play::ColorsForm& f = frmColors();
    // Neither a right click nor a left press released over another label may open the colour
    // dialog.
    QTest::mouseClick(f.lblScore1, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    // Pressed on one label, released on another.
    QTest::mousePress(f.lblScore1, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTest::mouseRelease(f.lblScore2, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(ui->calls(forms::UiCall::ChooseColor).isEmpty());
}

TEST_F(Colors, StoredColoursShowWhenTheDialogOpensAgainAndOnTheNextScoreboard)
{
    ui->queueColor(Blue);
    click(frmColors().lblScore1);
    ui->queueColor(0x00FFFF);
    click(frmColors().lblAverage2);
    ui->queueColor(0x202020);
    // Form_Click is the background's handler, called directly. It picks the form colour without a
    // positioned click.
    frmColors().Form_Click();
    // The dialog is released and deleted, so the next frmColors() loads a new one, whose colours
    // can only come from the stored settings.
    frmColors().release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    play::ColorsForm& again = frmColors();
    EXPECT_EQ(fore(again.lblScore1), ole(Blue));
    EXPECT_EQ(fore(again.lblScore2), ole(Red));
    EXPECT_EQ(fore(again.lblAverage2), ole(0x00FFFF));
    EXPECT_EQ(back(&again), ole(0x202020));

    // The scoreboard is loaded against the same settings store. It must show the three stored
    // colours and keep Red on the score that was left untouched.
    installMaster();
    core::program::gIniFile = core::program::statePath(QStringLiteral("quma.ini"));
    setup::frmPlayers().ensureLoaded();
    core::match::NewCurrentGame();
    play::GameForm& game = play::frmGame();
    game.ensureLoaded();
    EXPECT_EQ(fore(game.lblScore1), ole(Blue));
    EXPECT_EQ(fore(game.lblScore2), ole(Red));
    EXPECT_EQ(fore(game.lblAverage2), ole(0x00FFFF));
    EXPECT_EQ(back(&game), ole(0x202020));
}

// The stored games and their statistic flags.

#include "masterdata/frmgames.h"
#include "support/programfolder.h"
#include "support/programstate.h"
#include "support/sqlitedb.h"

#include "ado/error.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QTimer>
#include <gtest/gtest.h>

using masterdata::frmGames;

namespace {

// Each test connects a fresh player database in slot 1, and the games form reads its list from
// that slot.
class StoredGames : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        testsupport::setStartedProgramState();
        file = playerDatabase(QStringLiteral("Spiele.quma"));
        ASSERT_TRUE(core::program::DBConnect(1, file));
    }
    void TearDown() override
    {
        // Injected failures are cleared before Unload, because Unload may write flags and would
        // otherwise hit a failure the test left unused.
        ado::testhook::reset();
        frmGames().Unload();
        frmGames().release();
        // Delivering deferred deletions now destroys the released form before the database is
        // closed and the globals are cleared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::program::CloseDB(1);
        core::program::gDb1Name.clear();
        core::program::gIniFile.clear();
    }
    // Games 1 to 10, all counted; game 11's beginner is nobody.
    void addGames()
    {
        testsupport::SqliteDb db(file, SQLITE_OPEN_READWRITE, false);
        // KindOfGameID cycles through 2, 3, 1 via id % 3 + 1 and TableID alternates through 2, 1;
        // game 3, for instance, starts at 2024-03-03 19:00:00 thanks to the zero-padded day.
        for (int id = 1; id <= 11; ++id)
            db.mustExec("INSERT INTO T_Games (GameID, KindOfGamePlayID, KindOfGameID, TableID, BeginnerID, "
                        "StartTime, Statistic) VALUES (?, 1, ?, ?, ?, ?, 1)",
                        {id, id % 3 + 1, id % 2 + 1,
                         id == 11 ? QStringLiteral("Niemand") : QStringLiteral("MustermannMax01011970"),
                         QStringLiteral("2024-03-%1 19:00:00").arg(id, 2, 10, QLatin1Char('0'))});
    }
    // Reads one column of every top-level row in display order, so after a sort it shows the new
    // order.
    QStringList column(int c)
    {
        QStringList out;
        forms::ListView* list = frmGames().ListView1;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }
    // Finds a row by the id text in column 1, or returns null if there is none; game 11 is never
    // listed.
    QTreeWidgetItem* game(int id)
    {
        forms::ListView* list = frmGames().ListView1;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1) == QString::number(id))
                return list->topLevelItem(i);
        return nullptr;
    }
    void clickCheck(int id)
    {
        QTreeWidgetItem* item = game(id);
        // The check state is flipped and ItemCheck is emitted by hand, so the form receives the
        // change the way a user's click reports it.
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        emit frmGames().ListView1->ItemCheck(item);
    }
    QString file;
};

TEST_F(StoredGames, ListAndSortAsText)
{
    addGames();
    frmGames().ensureLoaded();
    EXPECT_EQ(frmGames().windowTitle(), file);
    EXPECT_EQ(frmGames().ListView1->headerItem()->text(6), QStringLiteral("Gegenspieler"));
    // Ids are sorted as text, so "10" falls between "1" and "2"; game 11 is missing because its
    // beginner is nobody.
    EXPECT_EQ(column(1), (QStringList{"1", "10", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(game(3)->text(2), QStringLiteral("03.03.2024 19:00:00"));
    EXPECT_EQ(game(3)->text(6), QStringLiteral("Max Mustermann"));
    EXPECT_EQ(game(3)->checkState(0), Qt::Checked);
    emit frmGames().ListView1->ColumnClick(1);
    // A second click on the same column reverses the order.
    EXPECT_EQ(column(1), (QStringList{"9", "8", "7", "6", "5", "4", "3", "2", "10", "1"}));
    emit frmGames().ListView1->ColumnClick(4); // "Tisch", now ascending
    const QStringList tables = column(4);
    EXPECT_TRUE(std::is_sorted(tables.begin(), tables.end()));
    // The first and last values differ, so both table ids appear and the sortedness check is not
    // true trivially.
    EXPECT_NE(tables.first(), tables.last());
}

// click says whether game 7 is toggled before closing, answer is the queued message box reply,
// asked says whether a question is expected, and game7 is the id expected to end with Statistic 0,
// or empty for none.
struct CloseCase {
    const char* name;
    bool click;
    int answer;
    bool asked;
    const char* game7;
};

class GamesClose : public StoredGames, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(GamesClose, WritesTheFlagsOnlyWhenConfirmed)
{
    const CloseCase& c = GetParam();
    addGames();
    frmGames().ensureLoaded();
    if (c.click) {
        clickCheck(7);
        emit frmGames().ListView1->ColumnClick(2); // sorted otherwise: pairs go by number
    }
    ui->queueMsgBox(c.answer);
    // Unload succeeds in every case: answering No discards the change but does not cancel the
    // close.
    EXPECT_TRUE(frmGames().Unload());
    if (c.asked) {
        ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
        EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].text, QStringLiteral("Änderungen übernehmen?"));
        EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].style, 4 + 32 + 256);
    } else {
        EXPECT_TRUE(ui->calls(forms::UiCall::MsgBox).isEmpty());
    }
    EXPECT_EQ(testsupport::rows(file, QStringLiteral("SELECT GameID FROM T_Games WHERE Statistic = 0")),
              c.game7[0] ? QStringList{QString::fromUtf8(c.game7)} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, GamesClose,
                         ::testing::Values(CloseCase{"Yes", true, forms::vbYes, true, "7"},
                                           CloseCase{"No", true, forms::vbNo, true, ""},
                                           CloseCase{"NoClick", false, forms::vbYes, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredGames, CheckedAndUncheckedAgainStillAsks)
{
    addGames();
    frmGames().ensureLoaded();
    clickCheck(4);
    clickCheck(4);
    ui->queueMsgBox(forms::vbYes);
    // Checking and unchecking game 4 leaves it as it was, yet the question is still asked;
    // comparing the whole file dump shows that answering Yes changed nothing.
    const QStringList before = testsupport::dump(file);
    frmGames().Unload();
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Änderungen übernehmen?")});
    EXPECT_EQ(testsupport::dump(file), before);
}

TEST_F(StoredGames, AFailedWriteIsReportedAndTheWindowCloses)
{
    addGames();
    frmGames().ensureLoaded();
    clickCheck(2);
    ui->queueMsgBox(forms::vbYes);
    // The first commit fails; the error appears as a second message box after the question, the
    // window still closes and no flag reaches the file.
    ado::testhook::failCommit(1, SQLITE_READONLY);
    EXPECT_TRUE(frmGames().Unload());
    ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 2);
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[1].style, 0);
    EXPECT_FALSE(ui->calls(forms::UiCall::MsgBox)[1].text.isEmpty());
    EXPECT_TRUE(testsupport::rows(file, QStringLiteral("SELECT GameID FROM T_Games WHERE Statistic = 0")).isEmpty());
}

TEST_F(StoredGames, WithoutGamesItSaysSoAndCloses)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "the games list stayed open";
        frmGames().hide();
    });
    guard.start(10000);
    // With an empty T_Games table the modal Show returns without any callback, because the form
    // reports the empty list and unloads itself.
    frmGames().Show(forms::vbModal);
    ASSERT_EQ(ui->calls(forms::UiCall::MsgBox).size(), 1);
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].text, QStringLiteral("keine Spiele vorhanden"));
    EXPECT_EQ(ui->calls(forms::UiCall::MsgBox)[0].style, 0);
    EXPECT_FALSE(frmGames().loaded());
}

} // namespace

TEST_F(StoredGames, TheLastColumnFillsTheListOnceShown)
{
    addGames();
    // The form is shown modeless, and the last column is fitted only after events have run.
    frmGames().Show();
    forms::ListView* list = frmGames().ListView1;
    QHeaderView* header = list->header();
    const int last = header->count() - 1;
    const auto rightEdge = [&] { return header->sectionViewportPosition(last) + header->sectionSize(last); };
    // The activation runs from the event loop after the show.
    QDeadlineTimer deadline(10000);
    // Events are processed in steps of up to 50 ms until the last section's right edge reaches the
    // viewport width, for at most 10 s.
    while (rightEdge() != list->viewport()->width() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(rightEdge(), list->viewport()->width());
    // 1000 / 15 is 66 in integer division, so the last column must end up wider than 66.
    EXPECT_GT(header->sectionSize(last), 1000 / 15);
}

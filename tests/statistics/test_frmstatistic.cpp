// The statistics form on a small player database: what it shows after loading, the
// selection criteria, the delayed requery (its timer fired by hand), the tournament list,
// the settings it keeps, and the report buttons.

#include "statistics/frmstatistic.h"
#include "support/programfolder.h"
#include "support/statisticsdb.h"
#include "support/testenv.h"
#include "support/timers.h"

#include "ado/connection.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/settings.h"
#include "forms/controls.h"
#include "profile/inifile.h"
#include "runtime/datetext.h"
#include "runtime/twips.h"
#include "shell/formroutines.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using statistics::frmStatistic;
using statistics::StatisticForm;
namespace db = testsupport::statsdb;

namespace {

// Status text while a requery is pending; Help replaces it once the data is current.
const QString Stale = QStringLiteral("Auswahlkriterien wurden geändert! Bitte warten...");
const QString Help = QStringLiteral("Für Hilfe F1 drücken!");
// The fixed day the scripted clock returns, so dates and day counts are checked against known
// values.
const QDate Today(2004, 3, 21);

class StatisticFormTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The ini path and a filled, opened player database are set before any form loads, because
        // loading reads them.
        core::program::gIniFile = path(QStringLiteral("quma.ini"));
        dbPath = playerDatabase(QStringLiteral("meier.quma"));
        testsupport::fillStatisticsDb(dbPath);
        core::program::gConn1().Open(dbPath);
        core::program::gDb1Name = dbPath;
        ui->setNow(runtime::naiveDateTime(Today, QTime(18, 0)));
    }
    void TearDown() override
    {
        // Unload only when loaded, then release, then flush deferred deletes, so the widgets are
        // gone before the connection closes.
        if (frmStatistic().loaded())
            frmStatistic().Unload();
        frmStatistic().release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        core::program::gConn1().Close();
        core::program::gDb1Name.clear();
        core::program::gIniFile.clear();
        // The form writes the chosen opponent's ID into this slot; clearing it keeps tests
        // independent.
        core::program::gPlayers[2].OwnerID.clear();
    }

    // Loaded, with the requery of the load done.
    StatisticForm& form()
    {
        StatisticForm& f = frmStatistic();
        f.ensureLoaded();
        // Firing the timer by hand stands in for the wait after loading, so callers start with one
        // completed requery.
        requery();
        return f;
    }
    // Runs the timer's timeout at once instead of waiting for it.
    void requery() { testsupport::fireTimer(frmStatistic().timGetData.get()); }

    QStringList persons()
    {
        // Reads column 0 of each record by a 1-based index; a closed or empty recordset gives an
        // empty list.
        ado::Recordset* rs = frmStatistic().AdodcPersons->Recordset();
        QStringList out;
        if (rs->State() != ado::adStateOpen || rs->RecordCount() == 0)
            return out;
        for (int i = 1; i <= rs->RecordCount(); ++i)
            out.append(rs->ValueAt(i, 0).toString());
        return out;
    }
    bool buttonsEnabled()
    {
        StatisticForm& f = frmStatistic();
        const bool on = f.cmdLastGame->isEnabled();
        // The three report buttons are always switched together, and each call checks that as a
        // side effect.
        EXPECT_EQ(f.cmdShowGames->isEnabled(), on);
        EXPECT_EQ(f.cmdOverview->isEnabled(), on);
        return on;
    }
    QString status() { return frmStatistic().StatusBar1->panel(1)->text(); }

    QString dbPath;
};

} // namespace

TEST_F(StatisticFormTest, AfterLoadingTheFormOffersTheOpponentsOfTheLastFortnight)
{
    StatisticForm& f = frmStatistic();
    f.ensureLoaded();
    EXPECT_EQ(f.Caption(), dbPath);
    // The buttons stay off until the first requery has filled the persons list.
    EXPECT_FALSE(buttonsEnabled());
    EXPECT_TRUE(f.chkAllPersons->isChecked());
    EXPECT_TRUE(f.optDate->isChecked());
    EXPECT_EQ(f.dtpUntil->date(), Today);
    EXPECT_EQ(f.txtDays->text(), QStringLiteral("14"));
    // From is until minus the days in the box: 21 March minus 14 days is 7 March.
    EXPECT_EQ(f.dtpFrom->date(), Today.addDays(-14));
    for (QDateEdit* picker : {f.dtpFrom.get(), f.dtpUntil.get()}) {
        // Both pickers cover the last 999 days, up to today.
        EXPECT_EQ(picker->minimumDate(), Today.addDays(-999));
        EXPECT_EQ(picker->maximumDate(), Today);
    }
    for (QListWidget* list : {f.lstKindOfGame.get(), f.lstKindOfTable.get(), f.lstKindOfgamePlay.get()})
        EXPECT_EQ(list->currentRow(), 0) << list->objectName().toStdString();
    // Loading puts the database owner into gPlayers[1].
    EXPECT_EQ(core::program::gPlayers[1].OwnerID, db::Owner);
    // The first requery follows the load after 100 ms.
    EXPECT_TRUE(f.timGetData->isActive());
    EXPECT_EQ(f.timGetData->interval(), 100);
    EXPECT_EQ(status(), Stale);
    // No requery has run yet; the count goes up by one for each completed requery.
    EXPECT_EQ(f.getDataCount(), 0);

    requery();
    EXPECT_EQ(f.getDataCount(), 1);
    EXPECT_EQ(persons(), (QStringList{db::Mueller, db::OBrien, db::Zander}));
    EXPECT_TRUE(buttonsEnabled());
    // After the requery, the first person in the list becomes the opponent in gPlayers[2].
    EXPECT_EQ(core::program::gPlayers[2].OwnerID, db::Mueller);
    EXPECT_EQ(status(), Help);
    EXPECT_FALSE(f.timGetData->isActive());
    // After the first run, the interval switches to the configured delay. Its default of 1000 is
    // written to the ini file.
    EXPECT_EQ(f.timGetData->interval(), 1000);
    EXPECT_EQ(profile::IniFile(core::program::gIniFile)
                  .value(QStringLiteral("Settings"), QStringLiteral("DelayTimeSelectData")),
              QStringLiteral("1000"));
    // The tournament grid lies over the date frame, the navigation bar below it.
    const QRect frame = forms::geometryTwips(f.fraDateInterval);
    const QRect grid = forms::geometryTwips(f.datgTours);
    EXPECT_EQ(grid.topLeft(), frame.topLeft());
    EXPECT_EQ(grid.width(), frame.width());
    // At most as high as the frame leaves above the bar, and ending below a whole row.
    EXPECT_LE(grid.height(), frame.height() - forms::geometryTwips(f.AdodcTournament).height() - 5 + 15);
    // The height counts as whole rows only if the helper returns it unchanged.
    EXPECT_EQ(f.datgTours->height(), forms::heightForWholeRows(f.datgTours, f.datgTours->height()));
}

TEST_F(StatisticFormTest, ChangesInABurstRequeryOnceAfterTheConfiguredDelay)
{
    StatisticForm& f = form();
    ASSERT_EQ(f.getDataCount(), 1);
    // Five changes in a row each restart the timer and end on the starting selection, yet the
    // requery below runs only once.
    f.lstKindOfTable->setCurrentRow(1);
    f.lstKindOfGame->setCurrentRow(1);
    f.lstKindOfGame->setCurrentRow(0);
    f.txtDays->setText(QStringLiteral("20"));
    f.lstKindOfTable->setCurrentRow(0);
    EXPECT_EQ(status(), Stale);
    EXPECT_FALSE(buttonsEnabled());
    EXPECT_TRUE(f.timGetData->isActive());
    // A move of the persons list while the requery is pending takes no opponent.
    core::program::gPlayers[2].OwnerID = QStringLiteral("unverändert");
    f.AdodcPersons->Recordset()->MoveLast();
    EXPECT_EQ(core::program::gPlayers[2].OwnerID, QStringLiteral("unverändert"));
    EXPECT_FALSE(buttonsEnabled());

    requery();
    EXPECT_EQ(f.getDataCount(), 2);
    EXPECT_EQ(status(), Help);
    EXPECT_TRUE(buttonsEnabled());

    struct Case {
        const char* value;
        int interval;
    } cases[] = {{"50", 1000}, {"100", 100}, {"2000", 2000}, {"2001", 1000}, {"abc", 1000}};
    for (const Case& c : cases) {
        profile::IniFile(core::program::gIniFile)
            .write(QStringLiteral("Settings"), QStringLiteral("DelayTimeSelectData"), QString::fromLatin1(c.value));
        f.lstKindOfTable->setCurrentRow(1);
        requery();
        EXPECT_EQ(f.timGetData->interval(), c.interval) << c.value;
        f.lstKindOfTable->setCurrentRow(0);
    }
}

TEST_F(StatisticFormTest, TheDayCountAndTheDatePickersKeepTheIntervalInOrder)
{
    StatisticForm& f = form();
    // Typing a count moves the start date and the up-down control, and starts the requery timer.
    f.txtDays->setText(QStringLiteral("7"));
    EXPECT_EQ(f.dtpFrom->date(), Today.addDays(-7));
    EXPECT_EQ(f.UpDownDays->Value(), 7);
    EXPECT_TRUE(f.timGetData->isActive());

    struct Case {
        const char* typed;
        const char* shown;
        int days;
    } cases[] = {
        {"12abc", "12", 12}, {"abc", "0", 0}, {"", "0", 0}, {"1e3", "1e3", 0}, {"1000", "1000", 0}, {"5", "5", 5},
    };
    for (const Case& c : cases) {
        f.txtDays->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(f.txtDays->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(f.UpDownDays->Value(), c.days) << c.typed;
        EXPECT_EQ(f.dtpFrom->date(), Today.addDays(-c.days)) << c.typed;
    }

    // Moving the end keeps the count; moving either picker past the other brings it along.
    f.dtpUntil->setDate(Today.addDays(-3));
    EXPECT_EQ(f.dtpFrom->date(), Today.addDays(-8));
    EXPECT_EQ(f.UpDownDays->Value(), 5);
    // Setting from to today minus 1, past the end at today minus 3, pushes the end to today minus
    // 1.
    f.dtpFrom->setDate(Today.addDays(-1));
    EXPECT_EQ(f.dtpUntil->date(), Today.addDays(-1));
    EXPECT_LE(f.dtpFrom->date(), f.dtpUntil->date());
    EXPECT_EQ(f.UpDownDays->Value(), int(f.dtpFrom->date().daysTo(f.dtpUntil->date())));
    // An end before from reorders the pickers; only the order and the count are pinned here, not
    // the dates.
    f.dtpUntil->setDate(Today.addDays(-30));
    EXPECT_LE(f.dtpFrom->date(), f.dtpUntil->date());
    EXPECT_EQ(f.UpDownDays->Value(), int(f.dtpFrom->date().daysTo(f.dtpUntil->date())));
}

TEST_F(StatisticFormTest, TournamentModeOffersTheTournamentsOfTheKindsAndTheirPlayers)
{
    StatisticForm& f = form();
    // The tournament option stays off and tagged "X" until a kind of game play with tournaments is
    // chosen. Row 1 enables it and clears the tag.
    EXPECT_FALSE(f.optTour->isEnabled());
    EXPECT_EQ(forms::tag(f.optTour), QStringLiteral("X"));
    f.lstKindOfgamePlay->setCurrentRow(1);
    EXPECT_TRUE(f.optTour->isEnabled());
    EXPECT_TRUE(forms::tag(f.optTour).isEmpty());
    f.optTour->setChecked(true);
    // Tournament mode swaps the date frame for the tournament grid in the same place.
    EXPECT_FALSE(f.fraDateInterval->isVisibleTo(&f));
    EXPECT_TRUE(f.datgTours->isVisibleTo(&f));
    requery();
    EXPECT_EQ(f.mTournamentID, db::TournamentID);
    EXPECT_EQ(f.AdodcTournament->Caption(),
              QStringLiteral("Frühjahrspokal / 12.03.04-13.03.04 / Landesmeisterschaft / DIST:200 / HAZ:25"));
    EXPECT_EQ(persons(), (QStringList{db::Mueller, db::OBrien}));
    EXPECT_TRUE(buttonsEnabled());
    for (int i = 0; i < f.datgTours->ColumnCount(); ++i)
        EXPECT_EQ(f.datgTours->Columns(i).Visible(), i >= 2 && i <= 4) << i;

    // No tournament on the other table.
    f.lstKindOfTable->setCurrentRow(1);
    requery();
    // With no tournament, the caption says so, the ID is empty, no persons are listed and the
    // opponent is cleared.
    EXPECT_EQ(f.AdodcTournament->Caption(), QStringLiteral("Keine Turnier für diese Auswahlkriterien gespeichert!"));
    EXPECT_TRUE(f.mTournamentID.isEmpty());
    EXPECT_TRUE(persons().isEmpty());
    EXPECT_FALSE(buttonsEnabled());
    EXPECT_TRUE(core::program::gPlayers[2].OwnerID.isEmpty());

    // Another kind of game play returns to date mode, and "&Turnier" stays off while busy ends.
    f.lstKindOfgamePlay->setCurrentRow(0);
    EXPECT_TRUE(f.optDate->isChecked());
    EXPECT_FALSE(f.optTour->isEnabled());
    // A busy cycle turns controls on again, but the tournament option must stay off while date
    // mode holds.
    shell::SetFormBusy(f, true);
    shell::SetFormBusy(f, false);
    EXPECT_FALSE(f.optTour->isEnabled());
}

TEST_F(StatisticFormTest, AllOpponentsOnlyChangesTheWidth)
{
    StatisticForm& f = form();
    const int narrow = f.width();
    // Moving to the last record makes Zander the opponent, which the unchecking below must not
    // change.
    f.AdodcPersons->Recordset()->MoveLast();
    ASSERT_EQ(core::program::gPlayers[2].OwnerID, db::Zander);
    // Unchecking shows the persons grid and widens the form, without a requery.
    f.chkAllPersons->setChecked(false);
    EXPECT_FALSE(f.timGetData->isActive());
    EXPECT_EQ(f.getDataCount(), 1);
    EXPECT_TRUE(f.datgPersons->isVisibleTo(&f));
    EXPECT_GE(f.width(), narrow + runtime::twipsToPixels(forms::geometryTwips(f.datgPersons).width()));
    EXPECT_EQ(core::program::gPlayers[2].OwnerID, db::Zander);
    f.chkAllPersons->setChecked(true);
    // Checking again restores exactly the former width.
    EXPECT_EQ(f.width(), narrow);
    EXPECT_FALSE(f.datgPersons->isVisibleTo(&f));
}

// A saved count comes back as saved, in the box and in the interval; 0 (the control's own
// start) too.
TEST_F(StatisticFormTest, TheSavedDayCountIsRestoredAsSaved)
{
    // Each round loads a fresh form, then unloads and releases it. "0" checks that a saved zero is
    // not replaced by a default.
    for (const QString& days : {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("999")}) {
        core::program::saveSetting(core::program::user::LastDays, days);
        StatisticForm& f = form();
        EXPECT_EQ(f.txtDays->text(), days);
        EXPECT_EQ(f.UpDownDays->Value(), days.toInt());
        EXPECT_EQ(f.dtpFrom->date(), f.dtpUntil->date().addDays(-days.toInt()));
        ASSERT_TRUE(f.Unload());
        EXPECT_EQ(core::program::getSetting(core::program::user::LastDays), days);
        frmStatistic().release();
    }
}

TEST_F(StatisticFormTest, StoredSettingsAndWhatClosingWrites)
{
    core::program::saveSetting(core::program::user::lstKindOfGame, QStringLiteral("70"));
    core::program::saveSetting(core::program::user::lstKindOfTable, QStringLiteral("1"));
    core::program::saveSetting(core::program::user::LastDays, QStringLiteral("30"));
    StatisticForm& f = form();
    // The saved row 70 is out of range, so no row is selected rather than a clamped one.
    EXPECT_EQ(f.lstKindOfGame->currentRow(), -1);
    EXPECT_EQ(f.lstKindOfTable->currentRow(), 1);
    EXPECT_EQ(f.UpDownDays->Value(), 30);

    f.lstKindOfTable->setCurrentRow(0);
    f.txtDays->setText(QStringLiteral("9"));
    // An XlaDelete entry that closing the form clears.
    core::program::saveSetting(core::program::user::XlaDelete, QStringLiteral("/irgendwo/qmua.xla"));
    ASSERT_TRUE(f.Unload());
    EXPECT_EQ(core::program::getSetting(core::program::user::LastDays), QStringLiteral("9"));
    EXPECT_EQ(core::program::getSetting(core::program::user::XlaDelete), QString());
    // The list positions are the players form's to save.
    EXPECT_EQ(core::program::getSetting(core::program::user::lstKindOfTable), QStringLiteral("1"));
    EXPECT_EQ(core::program::getSetting(core::program::user::lstKindOfGame), QStringLiteral("70"));
}

namespace {

// A report application that only records calls: ShowGame adds mode times 1000 plus the game ID,
// and Overview adds -2.
struct CountingApplication : core::statistics::ReportApplication {
    explicit CountingApplication(QList<int>* modes) : modes(modes) {}
    QString Version() override { return QStringLiteral("12.0"); }
    void SetVisible(bool) override {}
    void ShowGame(core::statistics::ReportRun& run, int& mode) override { modes->append(mode * 1000 + run.mGameID); }
    void Overview(core::statistics::ReportRun&) override { modes->append(-2); }
    void Save() override {}
    void HandOver() override {}
    QList<int>* modes;
};

} // namespace

TEST_F(StatisticFormTest, TheReportButtonsRunTheirOwnModeOnTheSelection)
{
    StatisticForm& f = form();
    QList<int> asked;
    // The form's run uses this factory for each report, so each click records into asked.
    f.mRun.factory = [&] { return std::make_unique<CountingApplication>(&asked); };

    f.cmdLastGame->click();
    // Last game: mode 0 on game 3 gives 0 × 1000 + 3 = 3.
    EXPECT_EQ(asked, QList<int>{3}); // the newest game, 21 March 23:59:59
    asked.clear();
    f.chkAllPersons->setChecked(false);
    f.AdodcPersons->Recordset()->MoveFirst(); // Müller
    f.cmdShowGames->click();
    // Showing Müller's games gives mode 1 on game 1, so 1001.
    EXPECT_EQ(asked, (QList<int>{1000 + 1}));
    asked.clear();
    // One game that counts: the overview turns into a game report, and the next click
    // starts an overview again.
    for (int i = 0; i < 2; ++i) {
        ui->clearCalls();
        f.cmdOverview->click();
        EXPECT_EQ(ui->messages().size(), 1);
        EXPECT_EQ(asked, QList<int>{1});
        asked.clear();
    }
    f.chkAllPersons->setChecked(true);
    // With all persons selected, a true overview runs and records -2.
    f.cmdOverview->click();
    EXPECT_EQ(asked, QList<int>{-2});
    // After the reports, the form and its buttons are enabled again and the status is back to
    // Help.
    EXPECT_TRUE(f.isEnabled());
    EXPECT_TRUE(buttonsEnabled());
    EXPECT_EQ(status(), Help);
}

// The players form's rules that need no window.

#include "core/match/playerchoice.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/printers.h"

namespace {

using core::match::ControlInputs;
using core::match::ControlStates;

// Both slots open, every kind chosen, friendly play, a backup on disk.
ControlInputs ready()
{
    ControlInputs in;
    in.slot1Open = in.slot2Open = true;
    in.kindOfGame = 0;
    in.kindOfTable = 1;
    in.kindOfGamePlay = 0;
    in.backupExists = true;
    return in;
}

struct StateCase {
    const char* name;
    ControlInputs in;
    ControlStates expected;
};

ControlInputs with(ControlInputs in, void (*change)(ControlInputs&))
{
    change(in);
    return in;
}

class ControlStateRules : public ::testing::TestWithParam<StateCase> {};

TEST_P(ControlStateRules, GiveTheButtonsAndMenus)
{
    const StateCase& c = GetParam();
    const ControlStates s = core::match::controlStates(c.in);
    EXPECT_EQ(s.statistic, c.expected.statistic) << c.name;
    EXPECT_EQ(s.start, c.expected.start) << c.name;
    EXPECT_EQ(s.exchange, c.expected.exchange) << c.name;
    EXPECT_EQ(s.restore, c.expected.restore) << c.name;
    EXPECT_EQ(s.tournamentVisible, c.expected.tournamentVisible) << c.name;
}

// statistic, start, exchange, restore, tournament frame
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlStateRules,
    ::testing::Values(StateCase{"nothing open",
                                with(ready(), [](ControlInputs& i) { i.slot1Open = i.slot2Open = false; }),
                                {false, false, false, false, false}},
                      StateCase{"slot 1 only",
                                with(ready(), [](ControlInputs& i) { i.slot2Open = false; }),
                                {true, false, false, false, false}},
                      StateCase{"slot 2 only",
                                with(ready(), [](ControlInputs& i) { i.slot1Open = false; }),
                                {false, false, false, false, false}},
                      StateCase{"ready", ready(), {true, true, true, true, false}},
                      StateCase{"a kind missing",
                                with(ready(), [](ControlInputs& i) { i.kindOfTable = -1; }),
                                {true, false, true, false, false}},
                      StateCase{"no backup",
                                with(ready(), [](ControlInputs& i) { i.backupExists = false; }),
                                {true, true, true, false, false}},
                      // The restore menu took start's state before the tournament rule turned start off.
                      StateCase{"tournament play without tournaments",
                                with(ready(), [](ControlInputs& i) { i.kindOfGamePlay = 1; }),
                                {true, false, true, true, true}},
                      StateCase{"tournament play with one",
                                with(ready(),
                                     [](ControlInputs& i) {
                                         i.kindOfGamePlay = 1;
                                         i.tournamentRows = true;
                                     }),
                                {true, true, true, true, true}},
                      // The frame shows with slot 1 alone; start is off anyway.
                      StateCase{"tournament play, slot 1 only",
                                with(ready(),
                                     [](ControlInputs& i) {
                                         i.kindOfGamePlay = 1;
                                         i.slot2Open = false;
                                     }),
                                {true, false, false, false, true}},
                      // Virtual mode: the restore menu stays off, whatever enabled it (a busy
                      // phase enables every control), so that a restore never mixes with the
                      // pre-filled innings.
                      StateCase{"virtual, start on",
                                with(ready(), [](ControlInputs& i) { i.virtualMatch = true; }),
                                {true, true, true, false, false}},
                      StateCase{"virtual, start off",
                                with(ready(),
                                     [](ControlInputs& i) {
                                         i.virtualMatch = true;
                                         i.kindOfGame = -1;
                                     }),
                                {true, false, true, false, false}},
                      StateCase{"virtual, no backup",
                                with(ready(),
                                     [](ControlInputs& i) {
                                         i.virtualMatch = true;
                                         i.backupExists = false;
                                     }),
                                {true, true, true, false, false}}));

TEST(SameDatabaseFile, ComparesCanonicalPathsAndKeepsCase)
{
    const QString dir = testsupport::canonicalPath(testsupport::freshDir(QStringLiteral("Gleich")));
    const QString file = dir + QStringLiteral("/Meier_Hans.quma");
    const QString upper = dir + QStringLiteral("/MEIER_HANS.quma");
    for (const QString& p : {file, upper}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString link = dir + QStringLiteral("/link.quma");
    ASSERT_TRUE(QFile::link(file, link));
    // A second name of the same file, which no path comparison sees.
    const QString hardLink = dir + QStringLiteral("/Zweitname.quma");
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(hardLink).constData()), 0);

    EXPECT_TRUE(core::match::sameDatabaseFile(file, file));
    EXPECT_TRUE(core::match::sameDatabaseFile(hardLink, file));
    EXPECT_TRUE(core::match::sameDatabaseFile(link, hardLink));
    EXPECT_TRUE(core::match::sameDatabaseFile(file, dir + QStringLiteral("/./Meier_Hans.quma")));
    EXPECT_TRUE(core::match::sameDatabaseFile(file, link));
    // Two files whose names differ in case only are two databases here.
    EXPECT_FALSE(core::match::sameDatabaseFile(file, upper));
    // A cancelled choice (no path) is never the same as anything, not even another one.
    EXPECT_FALSE(core::match::sameDatabaseFile(QString(), QString()));
    EXPECT_FALSE(core::match::sameDatabaseFile(file, QString()));
}

struct RatingCase {
    QString entry;
    std::optional<int> value;
};

class RatingEntry : public ::testing::TestWithParam<RatingCase> {};

TEST_P(RatingEntry, IsAWholeNumberFromOneToFive)
{
    EXPECT_EQ(core::match::ratingValue(GetParam().entry), GetParam().value) << GetParam().entry.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, RatingEntry,
                         ::testing::Values(RatingCase{"1", 1}, RatingCase{"5", 5}, RatingCase{"2abc", 2},
                                           RatingCase{"3.0", 3}, RatingCase{" 4", 4}, RatingCase{"6", std::nullopt},
                                           RatingCase{"0", std::nullopt}, RatingCase{"", std::nullopt},
                                           RatingCase{"x", std::nullopt}, RatingCase{"2.5", std::nullopt},
                                           RatingCase{"-1", std::nullopt}));

TEST(TournamentCriterion, MatchesTheIdLiterally)
{
    EXPECT_EQ(core::match::tournamentCriterion(QStringLiteral("15.03.2024 14:30:0017")),
              QStringLiteral("TournamentID = '15.03.2024 14:30:0017'"));
    EXPECT_EQ(core::match::tournamentCriterion(QStringLiteral("O'Cup%")), QStringLiteral("TournamentID = 'O''Cup%'"));
}

} // namespace

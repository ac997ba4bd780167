// The players form's rules that need no window.

#include "core/match/playerchoice.h"
#include "support/programfolder.h"
#include "support/sqlitedb.h"
#include "support/testenv.h"

#include "ado/connection.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// One row of the table below: the five expected values follow the order of the comment above the
// instantiation, and the name is printed with each failed expectation so the case can be found.
struct StateCase {
    const char* name;
    ControlInputs in;
    ControlStates expected;
};

// Takes the inputs by value, so each case changes its own copy of ready()'s result. The case
// lambdas capture nothing, which lets them convert to this plain function pointer.
ControlInputs with(ControlInputs in, void (*change)(ControlInputs&))
{
    // Each case changes only one or two fields, so its expectations differ from "ready" only
    // through the rule being tested.
    change(in);
    return in;
}

class ControlStateRules : public ::testing::TestWithParam<StateCase> {};

TEST_P(ControlStateRules, GiveTheButtonsAndMenus)
{
    // Each control is compared on its own, so a failure shows which button or menu is wrong rather
    // than only that the states differ.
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
                                         // With a tournament row present, start comes back on;
                                         // against the case before, this is the only difference.
                                         i.tournamentRows = true;
                                     }),
                                {true, true, true, true, true}},
                      // The frame shows with slot 1 alone; start is off anyway.
                      StateCase{"tournament play, slot 1 only",
                                with(ready(),
                                     [](ControlInputs& i) {
                                         i.kindOfGamePlay = 1;
                                         // Closing slot 2 turns exchange and restore off while the
                                         // tournament frame stays visible.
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
                                         // A kind of -1 counts as no choice made, as in "a kind
                                         // missing", so start goes off; restore is off either way
                                         // in virtual mode.
                                         i.kindOfGame = -1;
                                     }),
                                {true, false, true, false, false}},
                      StateCase{"virtual, no backup",
                                with(ready(),
                                     [](ControlInputs& i) {
                                         i.virtualMatch = true;
                                         // Gives the same states as "virtual, start on", so in
                                         // virtual mode the backup no longer decides the restore
                                         // menu.
                                         i.backupExists = false;
                                     }),
                                {true, true, true, false, false}}));

// ---- one database in both slots ---------------------------------------------------------

class SameDatabase : public testsupport::ProgramFolderTest {
protected:
    // Each test gets the master database that owned() copies for every file after the first.
    void SetUp() override { installMaster(); }
    void TearDown() override
    {
        // Both slots are global connections, so they are closed here; otherwise the next test
        // would find a database still open.
        core::program::gConn1().Close();
        core::program::gConn2().Close();
        core::program::gIniFile.clear();
    }
    // A database of this owner, in the folder of the first one made.
    QString owned(const QString& name, const QString& owner)
    {
        // The first call creates the database through playerDatabase and records its folder. Later
        // calls copy the master into that folder, so the links and path spellings below can be
        // built from dir.
        const QString file = dir.isEmpty() ? playerDatabase(name) : dir + u'/' + name;
        if (dir.isEmpty())
            dir = QFileInfo(file).absolutePath();
        else
            testsupport::copyMaster(file);
        // Writes the owner key that sameDatabase compares; with it, two separate files can count
        // as one player's database.
        testsupport::SqliteDb(file).mustExec(QStringLiteral("UPDATE T_dbInfo SET dbOwnerID = ?"), {owner});
        return file;
    }
    // Empty until the first call to owned().
    QString dir;
};

// Slot 1 holds Hans Meier's database; slot 2 is given another name of that file, a copy
// of it, or another player's database.
TEST_F(SameDatabase, IsOneFileByAnyNameOrTwoFilesOfOneOwner)
{
    const QString meier = QStringLiteral("MeierHans05031970");
    const QString file = owned(QStringLiteral("Meier_Hans.quma"), meier);
    const QString link = dir + QStringLiteral("/Verweis.quma");
    // ASSERT stops the test if the link cannot be made, so no case runs against a path that does
    // not exist.
    ASSERT_TRUE(QFile::link(file, link));
    const QString hardLink = dir + QStringLiteral("/Zweitname.quma");
    // QFile::link makes symbolic links, so the hard link comes from POSIX link(), which returns 0
    // on success. encodeName turns the paths into the local file-name encoding.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(hardLink).constData()), 0);
    struct Case {
        const char* what;
        QString slot2;
        bool same;
    };
    // The owned() calls inside this list create their files before slot 1 is opened. The two
    // copies with Meier's key, one of them in upper case, show that the owner comparison ignores
    // letter case. "MEIER_HANS.quma" is a second file whose owner differs, so it is not the same
    // database.
    const Case cases[] = {
        {"the same path", file, true},
        {"another spelling of the path", dir + QStringLiteral("/./Meier_Hans.quma"), true},
        {"a symbolic link", link, true},
        {"a hard link", hardLink, true},
        {"a copy", owned(QStringLiteral("Meier_Kopie.quma"), meier), true},
        {"a copy, the owner's key in other letter case", owned(QStringLiteral("Kopie2.quma"), meier.toUpper()), true},
        {"a name differing in letter case, another owner",
         owned(QStringLiteral("MEIER_HANS.quma"), QStringLiteral("MeierHanna01011999")), false},
        {"another player's database", owned(QStringLiteral("Bauer_Bert.quma"), QStringLiteral("BauerBert02021980")),
         false},
    };
    ado::Connection& slot1 = core::program::gConn1();
    ado::Connection& slot2 = core::program::gConn2();
    slot1.Open(file);
    // Each case opens slot 2 afresh and closes it again at the end, so no earlier case is still
    // open when the next one is checked.
    for (const Case& c : cases) {
        slot2.Open(c.slot2);
        EXPECT_EQ(core::match::sameDatabase(slot1, slot2), c.same) << c.what;
        // The arguments are swapped as well, so the answer must not depend on which slot is asked
        // about first.
        EXPECT_EQ(core::match::sameDatabase(slot2, slot1), c.same) << c.what;
        slot2.Close();
    }
    // A slot that holds nothing is no database to refuse.
    EXPECT_FALSE(core::match::sameDatabase(slot1, slot2));
    // With both slots closed the answer must be false too, not only with slot 2 empty.
    slot1.Close();
    EXPECT_FALSE(core::match::sameDatabase(slot1, slot2));
}

// Two databases whose owners were never recorded are not taken for one.
TEST_F(SameDatabase, NeedsAnOwnerToCallTwoFilesOne)
{
    // Both files get the same blank owner, yet they are not called one database, so matching
    // owners count only when an owner is recorded.
    const QString first = owned(QStringLiteral("Erste.quma"), QString());
    const QString second = owned(QStringLiteral("Zweite.quma"), QString());
    core::program::gConn1().Open(first);
    core::program::gConn2().Open(second);
    EXPECT_FALSE(core::match::sameDatabase(core::program::gConn1(), core::program::gConn2()));
}

// ---- the kind lists' saved choices -------------------------------------------------------

TEST(SavedListChoice, IsTheSavedPositionWhenTheListHasIt)
{
    // Any saved list setting would do; this key only supplies a place to store the value.
    const core::program::SettingKey& key = core::program::user::lstKindOfTable;
    struct Case {
        const char* saved; // nullptr: nothing saved
        int current, count, expected;
    };
    // Traces: nothing saved keeps the current position (2 and -1). "5" of 5 is out of range
    // because positions run from 0 to 4, giving -1. "2.6" rounds to 3. "1abc" takes its leading
    // number. "" gives 0. An empty list (count 0) gives -1 whatever is saved.
    const Case cases[] = {
        {nullptr, 2, 5, 2}, {nullptr, -1, 5, -1}, {"3", 0, 5, 3},    {"4", 0, 5, 4}, {"5", 0, 5, -1},
        {"-1", 2, 5, -1},   {"2.6", 0, 5, 3},     {"1abc", 0, 5, 1}, {"", 3, 5, 0},  {"2", 0, 0, -1},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh settings folder through XDG_CONFIG_HOME, so a value saved for one
        // case cannot be read by the next, above all by the cases that save nothing.
        testsupport::ScopedEnv env("XDG_CONFIG_HOME", testsupport::freshDir(QStringLiteral("Einstellungen")));
        if (c.saved)
            core::program::saveSetting(key, QString::fromLatin1(c.saved));
        EXPECT_EQ(core::match::savedListChoice(key, c.current, c.count), c.expected)
            << (c.saved ? c.saved : "(none)") << " of " << c.count;
    }
}

struct RatingCase {
    QString entry;
    // std::nullopt marks an entry that is refused.
    std::optional<int> value;
};

class RatingEntry : public ::testing::TestWithParam<RatingCase> {};

TEST_P(RatingEntry, IsAWholeNumberFromOneToFive)
{
    EXPECT_EQ(core::match::ratingValue(GetParam().entry), GetParam().value) << GetParam().entry.toStdString();
}

// The leading number counts ("2abc" is 2, " 4" is 4) and must be whole ("3.0" gives 3, "2.5" is
// refused), and it must lie from 1 to 5, so 0, 6 and -1 are refused.
INSTANTIATE_TEST_SUITE_P(Cases, RatingEntry,
                         ::testing::Values(RatingCase{"1", 1}, RatingCase{"5", 5}, RatingCase{"2abc", 2},
                                           RatingCase{"3.0", 3}, RatingCase{" 4", 4}, RatingCase{"6", std::nullopt},
                                           RatingCase{"0", std::nullopt}, RatingCase{"", std::nullopt},
                                           RatingCase{"x", std::nullopt}, RatingCase{"2.5", std::nullopt},
                                           RatingCase{"-1", std::nullopt}));

TEST(TournamentCriterion, MatchesTheIdLiterally)
{
    // The id is quoted as it stands, with its date, time and digits unchanged.
    EXPECT_EQ(core::match::tournamentCriterion(QStringLiteral("15.03.2024 14:30:0017")),
              QStringLiteral("TournamentID = '15.03.2024 14:30:0017'"));
    // The single quote is doubled and the % stays as it is: the criterion is a plain equality, not
    // a pattern.
    EXPECT_EQ(core::match::tournamentCriterion(QStringLiteral("O'Cup%")), QStringLiteral("TournamentID = 'O''Cup%'"));
}

} // namespace

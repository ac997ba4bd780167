// The settings table, its readers, and the globals they use.

#include "core/program/globals.h"
#include "core/program/settings.h"
#include "support/testenv.h"

#include "profile/inifile.h"
#include "runtime/errorpolicy.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

using namespace core::program;
using testsupport::freshDir;
using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::writeFile;

namespace {

// A quma.ini of its own and an empty per-user store.
class Settings : public ::testing::Test {
protected:
    // Each test gets its own quma.ini path in a fresh folder. No file is written here, so the
    // readers find no file unless a test writes one.
    void SetUp() override { gIniFile = freshDir(QStringLiteral("state")) + QStringLiteral("/quma.ini"); }
    // gIniFile is a global, so clearing it keeps one test's path out of the next.
    void TearDown() override { gIniFile.clear(); }

    // The raw value in quma.ini, nullopt when the key is missing.
    std::optional<QString> inFile(const SettingKey& k) const
    {
        // This reads the file directly, not through the code under test, so it shows what the
        // readers wrote back. The table's section and key are Latin-1 C strings.
        return profile::IniFile(gIniFile).value(QString::fromLatin1(k.section), QString::fromLatin1(k.key));
    }

    // Pointing XDG_CONFIG_HOME at a fresh folder gives saveSetting and getSetting an empty
    // per-user store for each test.
    ScopedEnv config{"XDG_CONFIG_HOME", freshDir(QStringLiteral("config"))};
};

struct NumberCase {
    const char* content; // nullptr: key missing
    // This is the number the reader returns for content.
    int32_t expected;
    // This is the raw text quma.ini holds after the read: the content unchanged, or the
    // written-back default when the key was missing or empty.
    const char* fileAfter;
};

class TimeOut : public Settings, public ::testing::WithParamInterface<NumberCase> {};
class Delay : public Settings, public ::testing::WithParamInterface<NumberCase> {};

} // namespace

TEST_P(TimeOut, IsRoundedAndCappedAt60)
{
    const NumberCase c = GetParam();
    if (c.content)
        writeFile(gIniFile, QByteArray("[Database]\nTimeOut=") + c.content + "\n");
    // A present value is never rewritten, even one the reader corrected, as fileAfter shows for 99
    // and abc.
    EXPECT_EQ(readTimeOut(), c.expected);
    EXPECT_EQ(inFile(ini::TimeOut), QString::fromLatin1(c.fileAfter));
}

// Halves round to even: 2.5 gives 2 and 3.5 gives 4. Anything above 60, even 1e12, gives 60,
// negatives pass through and text gives 0. Only an empty or missing key gives 5 and writes it.
INSTANTIATE_TEST_SUITE_P(Settings, TimeOut,
                         ::testing::Values(NumberCase{"0", 0, "0"}, NumberCase{"99", 60, "99"},
                                           NumberCase{"abc", 0, "abc"}, NumberCase{"2.5", 2, "2.5"},
                                           NumberCase{"3.5", 4, "3.5"}, NumberCase{"120", 60, "120"},
                                           NumberCase{"60", 60, "60"}, NumberCase{"-3", -3, "-3"},
                                           NumberCase{"1e12", 60, "1e12"}, NumberCase{"", 5, "5"},
                                           NumberCase{nullptr, 5, "5"}));

TEST_P(Delay, OutsideHundredToTwoThousandIsThousand)
{
    const NumberCase c = GetParam();
    if (c.content)
        writeFile(gIniFile, QByteArray("[Settings]\nDelayTimeSelectData=") + c.content + "\n");
    EXPECT_EQ(delayTimeSelectData(), c.expected);
    EXPECT_EQ(inFile(ini::DelayTimeSelectData), QString::fromLatin1(c.fileAfter));
}

// Below 100 or above 2000 gives 1000, as does text with no leading number. A leading number before
// text counts, so 250ms gives 250, while 99.6 gives 1000.
INSTANTIATE_TEST_SUITE_P(Settings, Delay,
                         ::testing::Values(NumberCase{"50", 1000, "50"}, NumberCase{"100", 100, "100"},
                                           NumberCase{"99.6", 1000, "99.6"}, NumberCase{"2000", 2000, "2000"},
                                           NumberCase{"2001", 1000, "2001"}, NumberCase{"abc", 1000, "abc"},
                                           NumberCase{"250ms", 250, "250ms"}, NumberCase{nullptr, 1000, "1000"}));

TEST_F(Settings, TheTwoSpellingsOfTheDatabaseSectionAreOneSection)
{
    // readTimeOut writes TimeOut=5 under its own spelling of the section. setIniValue must then
    // add to that same section rather than create a second header that differs only in case.
    readTimeOut();
    setIniValue(ini::LastUsed, QStringLiteral("/home/Anna/Billard/MüllerAnna01011990.quma"));
    const QString text = QString::fromUtf8(readFile(gIniFile));
    EXPECT_EQ(
        text.count(QRegularExpression(QStringLiteral("^\\[database\\]"),
                                      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption)),
        1)
        << qPrintable(text);
    EXPECT_EQ(inFile(ini::LastUsed), QStringLiteral("/home/Anna/Billard/MüllerAnna01011990.quma"));
    EXPECT_EQ(inFile(ini::TimeOut), QStringLiteral("5"));
}

TEST_F(Settings, IniReadsWithTheTablesDefault)
{
    // Reading a key whose table entry has a default also writes that default into the file.
    EXPECT_EQ(iniValue(ini::StatisticTemplate), QStringLiteral("quma.xlt"));
    EXPECT_EQ(inFile(ini::StatisticTemplate), QStringLiteral("quma.xlt"));
    // A key without a default reads "" and writes nothing.
    EXPECT_EQ(iniValue(ini::LastUsed), QString());
    EXPECT_EQ(inFile(ini::LastUsed), std::nullopt);
    // Section and key match without regard to case, so the differently cased names read back what
    // the table's key wrote.
    setIniValue(ini::Browse4Folder, QStringLiteral("0"));
    EXPECT_EQ(iniValue(QStringLiteral("SETTINGS"), QStringLiteral("browse4folder")), QStringLiteral("0"));
}

TEST_F(Settings, ThePerUserStoreIgnoresCaseAndDefaultsOnlyWhenMissing)
{
    // The stored value wins over the given default, and section and key match in any case.
    saveSetting(QStringLiteral("settings"), QStringLiteral("lblScore1_Color"), QStringLiteral("65280"));
    EXPECT_EQ(getSetting(QStringLiteral("Settings"), QStringLiteral("lblscore1_color"), QStringLiteral("255")),
              QStringLiteral("65280"));

    // A key missing from the store reads the table's default.
    EXPECT_EQ(getSetting(user::LastDays), QStringLiteral("14"));
    // An empty stored value counts as present, so the default x is not used.
    saveSetting(user::Animation, QString());
    EXPECT_EQ(getSetting(QStringLiteral("Options"), QStringLiteral("Animation"), QStringLiteral("x")), QString());
    saveSetting(user::Db1Name, QStringLiteral("/home/Anna/Daten/Anna.quma"));
    EXPECT_EQ(getSetting(QStringLiteral("DATABASE"), QStringLiteral("DB1NAME")),
              QStringLiteral("/home/Anna/Daten/Anna.quma"));
}

TEST(Globals, DebugIsTheErrorPolicysFlag)
{
    // gDebug and the error policy's debug mode are one flag: a change to either one shows in the
    // other.
    gDebug = true;
    EXPECT_TRUE(runtime::debugMode());
    runtime::setDebugMode(false);
    EXPECT_FALSE(gDebug);
}

TEST(Globals, PlayersAreIndexedOneAndTwo)
{
    gPlayers[1].LastName = QStringLiteral("Müller");
    gPlayers[2].TotalPoints = 42;
    EXPECT_EQ(gPlayers[1].LastName, QStringLiteral("Müller"));
    EXPECT_EQ(gPlayers[2].TotalPoints, 42);
    // Writing player 2 leaves player 1's TotalPoints at 0, so the two entries are separate
    // records.
    EXPECT_EQ(gPlayers[1].TotalPoints, 0);
    // Any index outside 1 to 2 throws VbError number 9.
    for (int bad : {0, 3, -1}) {
        try {
            gPlayers[bad];
            ADD_FAILURE() << bad;
        } catch (const runtime::VbError& e) {
            EXPECT_EQ(e.number, 9);
        }
    }
    // The globals outlive the test, so both players are reset to default records for the tests
    // that follow.
    gPlayers[1] = tPlayer();
    gPlayers[2] = tPlayer();
}

/*
 * Tests for profile::UserSettings, a per-user store kept in one settings.ini under the XDG config
 * folder, in a subfolder named after the application in lower case. The checks cover the path it
 * resolves, then save, get, remove and all against that file, reading it back through a second
 * object or through IniFile to show what was stored. Names match without regard to case, and
 * values come back exactly as saved, unlike IniFile's read. Failures stay silent, and new folders
 * and files are private. Every test runs under a fixture that points XDG_CONFIG_HOME at a fresh
 * folder, and most use an application name of their own.
 */
#include "profile/usersettings.h"

#include "profile/inifile.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/stat.h>

using profile::UserSettings;
using Pairs = QList<QPair<QString, QString>>;

namespace {

// Each test has a settings folder of its own, also in a repeated run, and an application
// name of its own.
class UserSettingsTest : public ::testing::Test {
protected:
    // XDG_CONFIG_HOME points at a fresh folder while the fixture lives, so UserSettings resolves
    // its path there.
    testsupport::ScopedEnv configHome{"XDG_CONFIG_HOME", testsupport::freshDir(QStringLiteral("config"))};
};

// Gives each test its own subfolder under the config home, e.g. "QumaTestRoundTrip".
QString appName(const char* test) { return QStringLiteral("QumaTest") + QString::fromLatin1(test); }

TEST_F(UserSettingsTest, OneFileUnderTheConfigFolderInLowerCase)
{
    // The path is the config home, then the application name in lower case, then settings.ini.
    // QUMA, quma and the default constructor all give the same path.
    const UserSettings upper(QStringLiteral("QUMA"));
    const UserSettings lower(QStringLiteral("quma"));
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    EXPECT_EQ(upper.filePath(), config + QStringLiteral("/quma/settings.ini"));
    EXPECT_EQ(lower.filePath(), upper.filePath());
    EXPECT_EQ(UserSettings().filePath(), upper.filePath());
}

TEST_F(UserSettingsTest, RoundTripCreatesTheFolder)
{
    UserSettings s(appName("RoundTrip"));
    // Before the first save even the folder is missing, so save has to create it.
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(s.filePath()).absolutePath()));
    s.save(QStringLiteral("Settings"), QStringLiteral("lblScore1_Color"), QStringLiteral("16711680"));
    EXPECT_TRUE(QFileInfo::exists(s.filePath()));
    EXPECT_EQ(s.get(QStringLiteral("Settings"), QStringLiteral("lblScore1_Color"), QStringLiteral("255")),
              QStringLiteral("16711680"));
    s.save(QStringLiteral("Settings"), QStringLiteral("lblScore1_Color"), QStringLiteral("255"));
    EXPECT_EQ(s.get(QStringLiteral("Settings"), QStringLiteral("lblScore1_Color")), QStringLiteral("255"));
}

TEST_F(UserSettingsTest, NamesMatchWithoutRegardToCase)
{
    UserSettings upper(appName("Case").toUpper());
    const UserSettings lower(appName("Case").toLower());
    // Saved through the upper-case name and read through the lower-case one: both resolve to one
    // file.
    upper.save(QStringLiteral("database"), QStringLiteral("db1name"), QStringLiteral("/home/x/Spieler.quma"));
    upper.save(QStringLiteral("Settings"), QStringLiteral("BackColor"), QStringLiteral("1"));
    // Overwrites BackColor without adding a key. The first spellings of section and key stay in
    // the file.
    upper.save(QStringLiteral("settings"), QStringLiteral("backcolor"), QStringLiteral("2"));
    EXPECT_EQ(lower.get(QStringLiteral("DATABASE"), QStringLiteral("DB1Name")), QStringLiteral("/home/x/Spieler.quma"));
    EXPECT_EQ(lower.all(QStringLiteral("SETTINGS")), (Pairs{{QStringLiteral("BackColor"), QStringLiteral("2")}}));
    // IniFile reads the file directly and reports each section in the spelling of its first save.
    EXPECT_EQ(profile::IniFile(lower.filePath()).sections(),
              (QStringList{QStringLiteral("database"), QStringLiteral("Settings")}));
}

TEST_F(UserSettingsTest, DefaultOnlyWhenMissing)
{
    UserSettings s(appName("Default"));
    // get returns the default only when the key is absent.
    EXPECT_EQ(s.get(QStringLiteral("Options"), QStringLiteral("Animation"), QStringLiteral("d")), QStringLiteral("d"));
    s.save(QStringLiteral("Options"), QStringLiteral("Animation"), QString());
    // A saved empty string counts as present and comes back empty, not as the default.
    EXPECT_EQ(s.get(QStringLiteral("Options"), QStringLiteral("Animation"), QStringLiteral("d")), QString());
    s.save(QStringLiteral("Options"), QStringLiteral("Blanks"), QStringLiteral("   "));
    // Blanks are kept, although IniFile's read would trim them.
    EXPECT_EQ(s.get(QStringLiteral("Options"), QStringLiteral("Blanks"), QStringLiteral("d")), QStringLiteral("   "));
}

TEST_F(UserSettingsTest, ValuesComeBackExactlyAsSaved)
{
    UserSettings s(appName("Exact"));
    // Values that IniFile's read would trim, unquote or cut at 511 characters, or that look like
    // comments or headers.
    const QString values[] = {
        QStringLiteral("  leading and trailing  "),
        QStringLiteral("\"quoted\""),
        QStringLiteral("'single'"),
        QStringLiteral("\""),
        QStringLiteral("\"\""),
        QStringLiteral("a\"b\""),
        QStringLiteral("x=y;z"),
        QStringLiteral("[Section]"),
        QStringLiteral("Jürgen Weiß"),
        QString(600, u'v'),
        QStringLiteral("\tTab"),
    };
    int n = 0;
    for (const QString& v : values)
        s.save(QStringLiteral("S"), QStringLiteral("k%1").arg(n++), v);
    n = 0;
    for (const QString& v : values)
        EXPECT_EQ(s.get(QStringLiteral("S"), QStringLiteral("k%1").arg(n++)), v) << v.toStdString();
}

TEST_F(UserSettingsTest, RemoveKeyAndSection)
{
    UserSettings s(appName("Remove"));
    // Keys a1 and a2 go in section A, b1 in section B.
    s.save(QStringLiteral("A"), QStringLiteral("a1"), QStringLiteral("1"));
    s.save(QStringLiteral("A"), QStringLiteral("a2"), QStringLiteral("2"));
    s.save(QStringLiteral("B"), QStringLiteral("b1"), QStringLiteral("3"));
    // With a key, remove drops that key alone. Without one (below), it drops the whole section.
    s.remove(QStringLiteral("a"), QStringLiteral("A1"));
    EXPECT_EQ(s.get(QStringLiteral("A"), QStringLiteral("a1"), QStringLiteral("gone")), QStringLiteral("gone"));
    EXPECT_EQ(s.get(QStringLiteral("A"), QStringLiteral("a2")), QStringLiteral("2"));
    s.remove(QStringLiteral("b"));
    EXPECT_EQ(s.get(QStringLiteral("B"), QStringLiteral("b1"), QStringLiteral("gone")), QStringLiteral("gone"));
    EXPECT_TRUE(s.all(QStringLiteral("B")).isEmpty());
    s.remove(QStringLiteral("Missing"), QStringLiteral("x")); // nothing to remove: no error
    s.remove(QStringLiteral("Missing"));
    EXPECT_EQ(s.all(QStringLiteral("A")), (Pairs{{QStringLiteral("a2"), QStringLiteral("2")}}));
}

// all returns the section's pairs in file order, with values exactly as saved, " 30 " included.
TEST_F(UserSettingsTest, AllInFileOrder)
{
    UserSettings s(appName("All"));
    EXPECT_TRUE(s.all(QStringLiteral("Settings")).isEmpty());
    s.save(QStringLiteral("Settings"), QStringLiteral("lstKindOfGame"), QStringLiteral("2"));
    s.save(QStringLiteral("Settings"), QStringLiteral("lstKindOfTable"), QStringLiteral("0"));
    s.save(QStringLiteral("Other"), QStringLiteral("x"), QStringLiteral("y"));
    s.save(QStringLiteral("Settings"), QStringLiteral("LastDays"), QStringLiteral(" 30 "));
    EXPECT_EQ(s.all(QStringLiteral("settings")), (Pairs{{QStringLiteral("lstKindOfGame"), QStringLiteral("2")},
                                                        {QStringLiteral("lstKindOfTable"), QStringLiteral("0")},
                                                        {QStringLiteral("LastDays"), QStringLiteral(" 30 ")}}));
}

TEST_F(UserSettingsTest, UnwritableStoreFailsSilently)
{
    // A file where the store's folder should be: saving cannot succeed, and must not throw.
    UserSettings s(appName("Blocked"));
    // A regular file sits where the store's folder belongs, so the folder cannot be created.
    testsupport::writeFile(QFileInfo(s.filePath()).absolutePath(), "not a folder");
    s.save(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    // Nothing was stored, so the default comes back.
    EXPECT_EQ(s.get(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
}

// The store names the user's last database: its folder and file are the user's alone; what
// exists keeps its mode.
TEST_F(UserSettingsTest, AFolderAndFileMadeArePrivate)
{
    // Under umask 022 a new folder would get 0755 and a new file 0644, so 0700 and 0600 show that
    // save sets the modes itself.
    const testsupport::ScopedUmask mask(022);
    UserSettings made(appName("Private"));
    made.save(QStringLiteral("database"), QStringLiteral("db1name"), QStringLiteral("/home/x/Spieler.quma"));
    EXPECT_EQ(testsupport::fileMode(QFileInfo(made.filePath()).absolutePath()), 0700);
    EXPECT_EQ(testsupport::fileMode(made.filePath()), 0600);

    UserSettings existing(appName("Existing"));
    const QString folder = QFileInfo(existing.filePath()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    testsupport::writeFile(existing.filePath(), "[Settings]\n");
    // The folder and file exist with the usual modes, and after a save both must keep them.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(existing.filePath()).constData(), 0644), 0);
    existing.save(QStringLiteral("Settings"), QStringLiteral("LastDays"), QStringLiteral("7"));
    EXPECT_EQ(testsupport::fileMode(folder), 0755);
    EXPECT_EQ(testsupport::fileMode(existing.filePath()), 0644);
}

} // namespace

// Where the program reads its shipped files and writes its state.

#include "core/program/programfolder.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using core::program::resolveProgramFolders;
using testsupport::freshDir;
using testsupport::readFile;
using testsupport::ScopedEnv;
using testsupport::writeFile;

namespace {

// An executable folder, an install folder and a data home of their own, QUMA_HOME unset.
class ProgramFolder : public ::testing::Test {
protected:
    // Each test puts in these fresh folders only the files it needs, and the expectations below
    // rely on every other file being absent.
    const QString appDir = freshDir(QStringLiteral("bin"));
    const QString installDir = freshDir(QStringLiteral("share"));
    const QString dataHome = freshDir(QStringLiteral("data"));
    // This is the state folder an install is expected to use: the quma folder below XDG_DATA_HOME.
    // The tests check whether it exists and what mode it has.
    const QString xdgState = dataHome + QStringLiteral("/quma");
    // QUMA_HOME is set empty rather than left as the caller's. The expectations below show that an
    // empty value counts as unset, so the executable and install rules decide unless a test sets
    // it again.
    ScopedEnv noHome{"QUMA_HOME", QString()};
    // Pointing XDG_DATA_HOME at the test's own folder keeps the resolver from making state in the
    // real user's data home.
    ScopedEnv data{"XDG_DATA_HOME", dataHome};
};

} // namespace

TEST_F(ProgramFolder, QumaHomeIsBothFolders)
{
    // The master beside the program would make appDir both folders on its own. QUMA_HOME must
    // still win over it.
    writeFile(appDir + QStringLiteral("/quma.mdb"), "master");
    const QString home = freshDir(QStringLiteral("home"));
    ScopedEnv env("QUMA_HOME", home);
    const auto folders = resolveProgramFolders(appDir, installDir);
    EXPECT_EQ(folders.resourceDir, home);
    EXPECT_EQ(folders.stateDir, home);
    // With QUMA_HOME set, the XDG state folder is not even created.
    EXPECT_FALSE(QFileInfo::exists(xdgState));
}

TEST_F(ProgramFolder, AWritableExecutableFolderWithTheMasterIsBothFolders)
{
    // A writable executable folder that holds the master keeps the shipped files and the state
    // both beside the program.
    writeFile(appDir + QStringLiteral("/quma.mdb"), "master");
    const auto folders = resolveProgramFolders(appDir, installDir);
    EXPECT_EQ(folders.resourceDir, appDir);
    EXPECT_EQ(folders.stateDir, appDir);
}

TEST_F(ProgramFolder, WithoutTheMasterBesideTheProgramItIsAnInstall)
{
    // With no quma.mdb in appDir, resources come from the install folder and state goes to
    // XDG_DATA_HOME/quma, which the resolver creates.
    const auto folders = resolveProgramFolders(appDir, installDir);
    EXPECT_EQ(folders.resourceDir, installDir);
    EXPECT_EQ(folders.stateDir, xdgState);
    EXPECT_TRUE(QFileInfo(xdgState).isDir());
}

TEST_F(ProgramFolder, AReadOnlyExecutableFolderIsAnInstall)
{
    // Root can write into a folder that has no write bit, so the read-only case cannot be produced
    // there.
    if (geteuid() == 0)
        GTEST_SKIP() << "every folder is writable for root";
    writeFile(appDir + QStringLiteral("/quma.mdb"), "master");
    // Taking away the owner's write bit makes the folder read-only even though the master is
    // present. The resolver must then fall back to the install layout.
    QFile::setPermissions(appDir, QFile::ReadOwner | QFile::ExeOwner);
    const auto folders = resolveProgramFolders(appDir, installDir);
    // Write permission is given back right after the call, so the folder is writable again
    // whatever the expectations find.
    QFile::setPermissions(appDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(folders.resourceDir, installDir);
    EXPECT_EQ(folders.stateDir, xdgState);
}

TEST_F(ProgramFolder, TheFallbackSituationLibraryIsCopiedOnceAndTheUsersAlone)
{
    const QString shipped = installDir + QStringLiteral("/quma_ss.mdb");
    writeFile(shipped, "shipped");
    // The shipped file is read-only for everyone. A copy with mode 0600 therefore shows that the
    // resolver sets the mode itself and does not carry over the source's.
    QFile::setPermissions(shipped, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    // The first resolution of an install copies quma_ss.mdb from the install folder into the state
    // folder.
    resolveProgramFolders(appDir, installDir);
    const QString copy = xdgState + QStringLiteral("/quma_ss.mdb");
    EXPECT_EQ(readFile(copy), "shipped");
    // Writable, and private: it comes to hold the user's notes.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
    // Masking with 07777 drops the file-type bits of st_mode. Exactly 0600 then means read and
    // write for the owner and nothing else.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    // The program's rows are never replaced by the shipped file.
    writeFile(copy, "with rows of the user");
    // A second resolution finds the copy already there and must leave its content as it is.
    resolveProgramFolders(appDir, installDir);
    EXPECT_EQ(readFile(copy), "with rows of the user");
}

TEST_F(ProgramFolder, AMissingShippedLibraryIsNoError)
{
    // Without quma_ss.mdb in the install folder, the resolver returns normally and leaves no copy
    // behind.
    const auto folders = resolveProgramFolders(appDir, installDir);
    EXPECT_FALSE(QFileInfo::exists(folders.stateDir + QStringLiteral("/quma_ss.mdb")));
}

// There is no fixture here, so only QUMA_HOME is set. The module accessors must give the home for
// both folders and join file names to it with a slash.
TEST(ProgramFolderPaths, FilesLieInTheFoldersOfTheRunningProgram)
{
    const QString home = freshDir(QStringLiteral("home"));
    ScopedEnv env("QUMA_HOME", home);
    EXPECT_EQ(core::program::resourceDir(), home);
    EXPECT_EQ(core::program::stateDir(), home);
    EXPECT_EQ(core::program::statePath(QStringLiteral("quma.log")), home + QStringLiteral("/quma.log"));
    EXPECT_EQ(core::program::resourcePath(QStringLiteral("TimeEnd.wav")), home + QStringLiteral("/TimeEnd.wav"));
}

// The new-database dialog changes the current folder; a relative QUMA_HOME must not follow it.
TEST(ProgramFolderPaths, ARelativeHomeIsTheFolderItNamedAtTheFirstUse)
{
    const QString before = QDir::currentPath();
    // The current folder is shared by the whole process. The guard restores it even when an ASSERT
    // returns early, so later tests do not run from a test folder.
    const auto back = qScopeGuard([&] { QDir::setCurrent(before); });
    const QString start = freshDir(QStringLiteral("start"));
    const QString elsewhere = freshDir(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir::setCurrent(start));
    // A name of this run's own: the folders are resolved again only when the variable changes.
    const QString name = QStringLiteral("Programm-") + QFileInfo(start).fileName();
    ScopedEnv env("QUMA_HOME", name);
    // The expected home is the relative name taken against the current folder at the time of the
    // first use.
    const QString home = QDir::current().absoluteFilePath(name);
    EXPECT_EQ(core::program::stateDir(), home);

    // After the current folder moves, the accessors must still return the home resolved earlier,
    // not a folder relative to the new current folder.
    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    EXPECT_EQ(core::program::stateDir(), home);
    EXPECT_EQ(core::program::resourceDir(), home);
    EXPECT_EQ(core::program::statePath(QStringLiteral("quma.log")), home + QStringLiteral("/quma.log"));
    EXPECT_EQ(core::program::resourcePath(QStringLiteral("quma.mdb")), home + QStringLiteral("/quma.mdb"));
    // No folder of that name may have been made relative to the new current folder.
    EXPECT_FALSE(QFileInfo::exists(elsewhere + QLatin1Char('/') + name));
}

// The state folder holds the settings and the log: one the program makes is the user's
// alone, with the folders above it that it makes; one that exists keeps its mode.
TEST_F(ProgramFolder, StateFoldersMadeArePrivate)
{
    // A umask of 022 would leave new folders at 0755, so the 0700 results prove that the resolver
    // chooses the mode itself.
    const testsupport::ScopedUmask mask(022);
    // The home lies two levels below a fresh folder, so the resolver has to create both neu and
    // quma.
    const QString home = freshDir(QStringLiteral("home")) + QStringLiteral("/neu/quma");
    {
        ScopedEnv env("QUMA_HOME", home);
        resolveProgramFolders(appDir, installDir);
    }
    EXPECT_EQ(testsupport::fileMode(home), 0700);
    EXPECT_EQ(testsupport::fileMode(QFileInfo(home).absolutePath()), 0700);

    // The data home already exists and is set to 0755. Finding that mode unchanged afterwards
    // proves that only the folders the resolver creates are made private.
    ASSERT_EQ(::chmod(QFile::encodeName(dataHome).constData(), 0755), 0);
    // The inner scope has ended and QUMA_HOME is empty again, so this call takes the install path
    // and creates the XDG state folder.
    resolveProgramFolders(appDir, installDir);
    EXPECT_EQ(testsupport::fileMode(xdgState), 0700);
    EXPECT_EQ(testsupport::fileMode(dataHome), 0755);

    const QString existing = freshDir(QStringLiteral("vorhanden"));
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0750), 0);
    ScopedEnv env("QUMA_HOME", existing);
    resolveProgramFolders(appDir, installDir);
    // An existing home keeps its 0750. The resolver does not tighten a folder it did not create.
    EXPECT_EQ(testsupport::fileMode(existing), 0750);
}

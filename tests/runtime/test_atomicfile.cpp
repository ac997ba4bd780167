#include "runtime/atomicfile.h"

#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace runtime;
using testsupport::freshDir;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

TEST(AtomicFile, CreatesAndReplaces)
{
    const QString dir = freshDir(QStringLiteral("atomic"));
    const QString path = dir + QStringLiteral("/a.ini");
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "first\n", &error)) << error.toStdString();
    EXPECT_EQ(readFile(path), QByteArray("first\n"));
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("second\0with nul", 15)));
    EXPECT_EQ(readFile(path), QByteArray("second\0with nul", 15));
    ASSERT_TRUE(writeFileAtomically(path, QByteArray()));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("a.ini")}); // no temporary file left
}

TEST(AtomicFile, KeepsPermissions)
{
    const QString dir = freshDir(QStringLiteral("atomic"));
    const QString path = dir + QStringLiteral("/p.ini");
    writeFile(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(writeFileAtomically(path, "new"));
    EXPECT_EQ(modeOf(path), mode_t(0640));
    EXPECT_EQ(readFile(path), QByteArray("new"));
}

TEST(AtomicFile, NewFileFollowsTheUmask)
{
    const QString dir = freshDir(QStringLiteral("atomic"));
    const mode_t old = ::umask(022);
    const bool ok = writeFileAtomically(dir + QStringLiteral("/u.ini"), "x");
    ::umask(old);
    ASSERT_TRUE(ok);
    EXPECT_EQ(modeOf(dir + QStringLiteral("/u.ini")), mode_t(0644));
}

TEST(AtomicFile, RefusesReadOnlyFileAndLeavesItUnchanged)
{
    // Works as root too: the file's own write bit decides.
    const QString dir = freshDir(QStringLiteral("atomic"));
    const QString path = dir + QStringLiteral("/ro.ini");
    writeFile(path, "keep me\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, "changed", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(path), QByteArray("keep me\r\n"));
    EXPECT_EQ(modeOf(path), mode_t(0444));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("ro.ini")});
}

TEST(AtomicFile, MissingFolderFails)
{
    const QString dir = freshDir(QStringLiteral("atomic"));
    const QString path = dir + QStringLiteral("/no/such/folder/x.ini");
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/no")));
}

TEST(AtomicFile, DirectoryInTheWayFailsWithoutLeftovers)
{
    const QString dir = freshDir(QStringLiteral("atomic"));
    QDir(dir).mkdir(QStringLiteral("sub"));
    EXPECT_FALSE(writeFileAtomically(dir + QStringLiteral("/sub"), "x"));
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("sub")});
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/sub")).isDir());
}

TEST(AtomicFile, SymbolicLinkStaysALink)
{
    const QString dir = freshDir(QStringLiteral("atomic"));
    const QString target = dir + QStringLiteral("/real.ini");
    const QString link = dir + QStringLiteral("/link.ini");
    writeFile(target, "old");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(writeFileAtomically(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(target), QByteArray("new"));
}

TEST(AtomicFile, PrivateNewFileIsTheOwnersAlone)
{
    const QString dir = freshDir(QStringLiteral("atomic"));
    const QString fresh = dir + QStringLiteral("/new.bak");
    const QString kept = dir + QStringLiteral("/kept.bak");
    writeFile(kept, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
    for (const mode_t mask : {mode_t(0), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        QFile::remove(fresh);
        const mode_t old = ::umask(mask);
        const bool ok = writeFileAtomically(fresh, "rows", nullptr, NewFile::Private)
                        && writeFileAtomically(kept, "rows", nullptr, NewFile::Private);
        ::umask(old);
        ASSERT_TRUE(ok);
        EXPECT_EQ(modeOf(fresh), mode_t(0600));
        // A file that exists keeps the mode its owner gave it.
        EXPECT_EQ(modeOf(kept), mode_t(0640));
    }
}

} // namespace

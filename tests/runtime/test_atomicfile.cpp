/*
 * Exercises the atomic file helpers. writeFileAtomically and copyFileAtomically put new content at
 * a path by filling a hidden temporary file beside it and then putting it in place under the name;
 * readWholeFile reads a regular file whole and tells a missing path apart from an unreadable one.
 * The tests check contents, modes, symbolic links, the German error texts and the refusal of
 * anything that is not a regular file, including that named pipes without a writer never block.
 * They also check that no temporary file is left, even after writers are killed midway. Local
 * helpers make special nodes and child processes for these cases.
 */
#include "runtime/atomicfile.h"

#include "support/printers.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace runtime;
using testsupport::freshDir;
using testsupport::readFile;
using testsupport::systemText;
using testsupport::writeFile;

namespace {

// Hidden and system entries are included, so leftover dot-named temporaries and pipes are counted.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Returns 0 if stat fails, because st starts zeroed.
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
    // An embedded NUL must not end the content early: all 15 bytes arrive.
    ASSERT_TRUE(writeFileAtomically(path, QByteArray("second\0with nul", 15)));
    EXPECT_EQ(readFile(path), QByteArray("second\0with nul", 15));
    // Empty content still leaves a file of size 0 instead of removing it.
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
    // The existing file's 0640 must be carried over to the file that replaces it.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    ASSERT_TRUE(writeFileAtomically(path, "new"));
    EXPECT_EQ(modeOf(path), mode_t(0640));
    EXPECT_EQ(readFile(path), QByteArray("new"));
}

TEST(AtomicFile, NewFileFollowsTheUmask)
{
    const QString dir = freshDir(QStringLiteral("atomic"));
    // Under umask 022, a file created with the usual 0666 ends up 0644, the mode checked below.
    // The old umask is restored before asserting, so a failure cannot leak the mask into other
    // tests.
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
    // A failed write always fills the error text given to it.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(path), QByteArray("keep me\r\n"));
    // The mode is untouched too, so no replacement file took the name.
    EXPECT_EQ(modeOf(path), mode_t(0444));
    // No temporary file remains beside the refused file.
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("ro.ini")});
}

TEST(AtomicFile, MissingFolderFails)
{
    const QString dir = freshDir(QStringLiteral("atomic"));
    const QString path = dir + QStringLiteral("/no/such/folder/x.ini");
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, "x", &error));
    EXPECT_FALSE(error.isEmpty());
    // Missing folders are not created along the way.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/no")));
}

// What could not be done is said in German, whatever the system's language; the system's
// own text for the cause follows in brackets.
TEST(AtomicFile, AFailureIsToldInGermanWithTheSystemsTextInBrackets)
{
    const QString dir = freshDir(QStringLiteral("atomic"));
    const QString readOnly = dir + QStringLiteral("/ro.ini");
    writeFile(readOnly, "keep");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    QDir(dir).mkdir(QStringLiteral("sub"));
    const QString pipe = dir + QStringLiteral("/pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString missing = dir + QStringLiteral("/no/such");
    const QString target = dir + QStringLiteral("/target.ini");

    struct Case {
        const char* what;
        std::function<bool(QString*)> write;
        QString error;
    };
    // Each failure gives a fixed German phrase with the path. Where a system call failed, the
    // system's text for that errno follows; for things that are not regular files, no system text
    // is added.
    const Case cases[] = {
        {"missing folder", [&](QString* e) { return writeFileAtomically(missing + QStringLiteral("/x.ini"), "x", e); },
         QStringLiteral("Temporäre Datei in %1 kann nicht angelegt werden").arg(missing) + systemText(ENOENT)},
        {"read-only file", [&](QString* e) { return writeFileAtomically(readOnly, "x", e); },
         QStringLiteral("%1 kann nicht geschrieben werden").arg(readOnly) + systemText(EACCES)},
        {"folder in the way", [&](QString* e) { return writeFileAtomically(dir + QStringLiteral("/sub"), "x", e); },
         QStringLiteral("%1/sub ist keine gewöhnliche Datei").arg(dir)},
        {"missing source", [&](QString* e) { return copyFileAtomically(dir + QStringLiteral("/none.avi"), target, e); },
         QStringLiteral("%1/none.avi kann nicht gelesen werden").arg(dir) + systemText(ENOENT)},
        {"pipe as source", [&](QString* e) { return copyFileAtomically(pipe, target, e); },
         QStringLiteral("%1 ist keine gewöhnliche Datei").arg(pipe)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(c.write(&error));
        EXPECT_EQ(error, c.error);
    }
}

// A folder at the target name makes the write fail.
TEST(AtomicFile, DirectoryInTheWayFailsWithoutLeftovers)
{
    const QString dir = freshDir(QStringLiteral("atomic"));
    QDir(dir).mkdir(QStringLiteral("sub"));
    EXPECT_FALSE(writeFileAtomically(dir + QStringLiteral("/sub"), "x"));
    // The folder is not replaced and no temporary file is left beside it.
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
    // Writing through the link name changes the file it points to.
    ASSERT_TRUE(writeFileAtomically(link, "new"));
    // The name is still a link, so the new content went to the target rather than replacing the
    // link.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(target), QByteArray("new"));
}

TEST(AtomicFile, ReplacingTheNameNeverFollowsALink)
{
    // Written and copied alike: what stood at the name is replaced by a new private file.
    const std::function<bool(const QString&, const QString&)> writers[] = {
        [](const QString& path, const QString&) {
            // Link::Replace puts a new file at the name itself, even where a link or a read-only
            // file stands.
            return writeFileAtomically(path, "new", nullptr, NewFile::Private, Link::Replace);
        },
        [](const QString& path, const QString& source) {
            return copyFileAtomically(source, path, nullptr, NewFile::Private, Link::Replace);
        },
    };
    for (const auto& write : writers) {
        const QString dir = freshDir(QStringLiteral("beside"));
        const QString elsewhere = freshDir(QStringLiteral("elsewhere"));
        const QString source = freshDir(QStringLiteral("source")) + QStringLiteral("/new.bmp");
        writeFile(source, "new");
        writeFile(elsewhere + QStringLiteral("/kept.bmp"), "kept");
        // This link points at a real file in another folder, which must stay unchanged.
        ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/kept.bmp"), dir + QStringLiteral("/link.bmp")));
        // The dangling link points at a file that does not exist; following it would create
        // made.bmp elsewhere.
        ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/made.bmp"), dir + QStringLiteral("/dangling.bmp")));
        // Mode 0444 would make a default write fail; with these options the file is replaced
        // anyway.
        writeFile(dir + QStringLiteral("/readonly.bmp"), "old");
        ASSERT_EQ(::chmod(QFile::encodeName(dir + QStringLiteral("/readonly.bmp")).constData(), 0444), 0);
        for (const char* name : {"link.bmp", "dangling.bmp", "readonly.bmp", "fresh.bmp"}) {
            SCOPED_TRACE(name);
            const QString path = dir + QLatin1Char('/') + QLatin1String(name);
            ASSERT_TRUE(write(path, source));
            EXPECT_FALSE(QFileInfo(path).isSymLink());
            EXPECT_EQ(readFile(path), QByteArray("new"));
            // Every name ends up a new regular file with mode 0600, whatever stood there before.
            EXPECT_EQ(modeOf(path), mode_t(0600));
        }
        EXPECT_EQ(readFile(elsewhere + QStringLiteral("/kept.bmp")), QByteArray("kept"));
        // Nothing was created through the dangling link.
        EXPECT_EQ(entries(elsewhere), QStringList{QStringLiteral("kept.bmp")});
        // A folder of the name stays one.
        ASSERT_EQ(::mkdir(QFile::encodeName(dir + QStringLiteral("/sub.bmp")).constData(), 0700), 0);
        EXPECT_FALSE(write(dir + QStringLiteral("/sub.bmp"), source));
        EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/sub.bmp")).isDir());
        // The 5 entries are link.bmp, dangling.bmp, readonly.bmp, fresh.bmp and sub.bmp.
        EXPECT_EQ(entries(dir).size(), 5); // no temporary file left
    }
}

TEST(AtomicFile, ACopyReadsOnlyARegularSourceAndKeepsTheTargetOtherwise)
{
    const QString dir = freshDir(QStringLiteral("copy"));
    const QString target = dir + QStringLiteral("/target.avi");
    writeFile(target, "old");
    // More than 300 KiB, ending in a NUL and a marker, so a copy that stops early or at a NUL is
    // caught.
    const QByteArray big = QByteArray(300 * 1024, 'v') + QByteArray("\0end", 4);
    writeFile(dir + QStringLiteral("/big.avi"), big);
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + QStringLiteral("/pipe")).constData(), 0600), 0);

    QString error;
    // A pipe without a writer would block an open or a read: this must return.
    for (const char* source : {"missing.avi", "pipe", "."}) {
        SCOPED_TRACE(source);
        EXPECT_FALSE(copyFileAtomically(dir + QLatin1Char('/') + QLatin1String(source), target, &error));
        EXPECT_FALSE(error.isEmpty());
        // Each failed copy leaves the old target as it was.
        EXPECT_EQ(readFile(target), QByteArray("old"));
    }
    ASSERT_TRUE(copyFileAtomically(dir + QStringLiteral("/big.avi"), target, &error)) << error.toStdString();
    EXPECT_EQ(readFile(target), big);
}

TEST(AtomicFile, PrivateNewFileIsTheOwnersAlone)
{
    const QString dir = freshDir(QStringLiteral("atomic"));
    const QString fresh = dir + QStringLiteral("/new.bak");
    const QString kept = dir + QStringLiteral("/kept.bak");
    writeFile(kept, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
    // Mask 0 would give a new file 0666 and mask 0277 would give 0400, so a result of 0600 under
    // both shows the mode is set explicitly.
    for (const mode_t mask : {mode_t(0), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        QFile::remove(fresh);
        const mode_t old = ::umask(mask);
        // Both files are written with Private, so only the new one may take 0600.
        const bool ok = writeFileAtomically(fresh, "rows", nullptr, NewFile::Private)
                        && writeFileAtomically(kept, "rows", nullptr, NewFile::Private);
        ::umask(old);
        ASSERT_TRUE(ok);
        EXPECT_EQ(modeOf(fresh), mode_t(0600));
        // A file that exists keeps the mode its owner gave it.
        EXPECT_EQ(modeOf(kept), mode_t(0640));
    }
}

// What a test puts in place of a file; false when this system does not allow it here.
enum class Kind { Fifo, LinkToFifo, CharDevice, LinkToCharDevice, Folder };

bool makeNode(Kind kind, const QString& path)
{
    // The two link kinds create the real node at path + ".node" and a symbolic link at path.
    const QByteArray p = QFile::encodeName(path);
    const QByteArray other = QFile::encodeName(path + QStringLiteral(".node"));
    switch (kind) {
    case Kind::Fifo: return ::mkfifo(p.constData(), 0644) == 0;
    case Kind::LinkToFifo:
        return ::mkfifo(other.constData(), 0644) == 0 && ::symlink(other.constData(), p.constData()) == 0;
    // Only this kind and the link to a device may fail here, because the test allows only them to
    // fail.
    case Kind::CharDevice: // the numbers of the null device, made privately: needs the right to make nodes
        return ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case Kind::LinkToCharDevice:
        return ::mknod(other.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0
               && ::symlink(other.constData(), p.constData()) == 0;
    case Kind::Folder: return ::mkdir(p.constData(), 0755) == 0;
    }
    // Reached only for a value outside the enum.
    return false;
}

// The type of what a path names, links followed.
mode_t typeOf(const QString& path)
{
    // A failed stat, as for a dangling link, gives type 0.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & S_IFMT;
}

TEST(AtomicFile, WhatIsNoRegularFileIsNeitherReadNorReplaced)
{
    struct Case {
        const char* what;
        Kind kind;
        mode_t type;
    };
    const Case cases[] = {
        {"named pipe", Kind::Fifo, S_IFIFO},
        {"link to a named pipe", Kind::LinkToFifo, S_IFIFO},
        {"character device", Kind::CharDevice, S_IFCHR},
        {"link to a character device", Kind::LinkToCharDevice, S_IFCHR},
        {"folder", Kind::Folder, S_IFDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = freshDir(QStringLiteral("atomic"));
        const QString path = dir + QStringLiteral("/quma.ini");
        // Only device nodes may be impossible to make; any other failure stops the test.
        if (!makeNode(c.kind, path)) {
            ASSERT_TRUE(c.kind == Kind::CharDevice || c.kind == Kind::LinkToCharDevice) << "cannot make the node";
            continue; // no right to make device nodes here
        }
        const QStringList before = entries(dir);
        QByteArray content = "untouched";
        // A pipe without a writer would block an open for reading: this must return.
        EXPECT_EQ(readWholeFile(path, &content), ReadResult::Unreadable);
        // A failed read leaves the output buffer untouched.
        EXPECT_EQ(content, QByteArray("untouched"));
        QString error;
        EXPECT_FALSE(writeFileAtomically(path, "[S]\nk=v\n", &error));
        EXPECT_FALSE(error.isEmpty());
        // The node keeps its type, so it was not replaced by a regular file.
        EXPECT_EQ(typeOf(path), c.type);
        // The entry list is compared with the one taken before, so no temporary file remains.
        EXPECT_EQ(entries(dir), before); // no temporary file left
    }
}

TEST(AtomicFile, ReadsWholeRegularFilesAndTellsMissingFromUnreadable)
{
    const QString dir = freshDir(QStringLiteral("atomic"));
    // The content is more than 300 KiB and ends in a NUL, so it must be read whole, not up to the
    // first NUL.
    const QByteArray big = QByteArray(300 * 1024, 'x') + QByteArray("\0end", 4);
    writeFile(dir + QStringLiteral("/big"), big);
    writeFile(dir + QStringLiteral("/writeonly"), "secret");
    ASSERT_EQ(::chmod(QFile::encodeName(dir + QStringLiteral("/writeonly")).constData(), 0200), 0);
    // The link to the big file is followed and reads the same bytes.
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/big"), dir + QStringLiteral("/link")));
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/nowhere"), dir + QStringLiteral("/dangling")));
    writeFile(dir + QStringLiteral("/file"), "x");
    struct Case {
        const char* name;
        ReadResult result;
        QByteArray content;
    };
    const Case cases[] = {
        {"big", ReadResult::Read, big},
        {"link", ReadResult::Read, big},
        {"missing", ReadResult::Missing, {}},
        {"dangling", ReadResult::Missing, {}},
        {"file/below", ReadResult::Missing, {}},
        // the owner's read bit decides, also for a user who could read the file anyway
        {"writeonly", ReadResult::Unreadable, {}},
    };
    for (const Case& c : cases) {
        QByteArray content;
        EXPECT_EQ(readWholeFile(dir + QLatin1Char('/') + QLatin1String(c.name), &content), c.result) << c.name;
        // Any result other than Read leaves the content empty here.
        EXPECT_EQ(content, c.content) << c.name;
    }
}

// Starts a process that runs f and then ends at once; the process id.
template <class F> pid_t runChild(F&& f)
{
    // The child runs f and ends with _exit. It skips the process's exit handlers and never returns
    // into the test.
    const pid_t pid = ::fork();
    if (pid == 0) {
        f();
        ::_exit(0);
    }
    // The parent gets the child's process id, or -1 if fork failed.
    return pid;
}

void reap(pid_t pid)
{
    // Waits until the child has ended and been reaped; its exit status is ignored.
    int status = 0;
    ::waitpid(pid, &status, 0);
}

TEST(AtomicFile, TemporaryFilesOfWritersThatAreGoneAreRemovedAtTheNextWrite)
{
    const QString dir = freshDir(QStringLiteral("atomic"));
    const QString path = dir + QStringLiteral("/a.ini");
    writeFile(path, "old");
    // A process that has ended, and one that still runs (it waits for its pipe to close).
    const pid_t gone = runChild([] {});
    reap(gone);
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    // The child closes its copy of the write end and then reads until every write end is closed,
    // so it keeps running until the parent closes gate[1].
    const pid_t running = runChild([&] {
        ::close(gate[1]);
        char c;
        while (::read(gate[0], &c, 1) > 0) {
        }
    });
    ::close(gate[0]);
    // The name follows the writer's pattern: a dot, the file name, ".tmp-", the writer's process
    // id and a suffix.
    const QString deadTemp = QStringLiteral(".a.ini.tmp-%1-k3x9").arg(gone);
    const QStringList kept = {
        QStringLiteral(".a.ini.tmp-%1-q7").arg(running), // its writer may still rename it
        QStringLiteral(".a.ini.tmp-notapid"),            // not named the way this writer names
        QStringLiteral(".b.ini.tmp-%1-k3x9").arg(gone),  // another file's, removed when that is written
        QStringLiteral("a.ini.tmp-%1-k3x9").arg(gone),   // not hidden: not ours
    };
    for (const QString& name : kept + QStringList{deadTemp})
        writeFile(dir + QLatin1Char('/') + name, "half");
    // This write sweeps up temporary files of writers that are gone.
    ASSERT_TRUE(writeFileAtomically(path, "new"));
    ::close(gate[1]);
    reap(running);
    // Only the temporary file of this name, from a writer that is gone, is removed.
    EXPECT_FALSE(QFileInfo::exists(dir + QLatin1Char('/') + deadTemp));
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(dir + QLatin1Char('/') + name)) << name.toStdString();
    EXPECT_EQ(readFile(path), QByteArray("new"));
}

TEST(AtomicFile, WritersKilledMidwayLeaveNothingAfterTheNextWrite)
{
    const QString dir = freshDir(QStringLiteral("atomic"));
    const QString path = dir + QStringLiteral("/a.ini");
    // At 4 MiB each write takes long enough that the kill is likely to land while a temporary file
    // is still open.
    const QByteArray content(4 * 1024 * 1024, 'k');
    for (int round = 0; round < 10; ++round) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t writer = runChild([&] {
            ::close(started[0]);
            // The child reports once, after its first complete write, and then keeps writing until
            // it is killed.
            for (bool told = false;; told = true) {
                writeFileAtomically(path, content);
                if (!told)
                    (void)!::write(started[1], "s", 1);
            }
        });
        ::close(started[1]);
        char c;
        // The kill comes only after at least one full write, so the file exists and the next write
        // is under way.
        ASSERT_EQ(::read(started[0], &c, 1), 1); // it has written once and goes on writing
        ::close(started[0]);
        ::kill(writer, SIGKILL);
        // Reaping frees the process id, so the writer's temporary file counts as left by a writer
        // that is gone.
        reap(writer);
    }
    ASSERT_TRUE(writeFileAtomically(path, "last"));
    // After ten killed writers, this one write leaves only the target file.
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("a.ini")});
    EXPECT_EQ(readFile(path), QByteArray("last"));
}

} // namespace

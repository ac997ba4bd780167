// Copies that hold personal data: created for their owner alone, never over another file.

#include "runtime/privatefile.h"

#include "support/printers.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using runtime::copyToPrivateFile;
using testsupport::freshDir;
using testsupport::readFile;
using testsupport::systemText;
using testsupport::writeFile;

namespace {

// Lists every name in dir, hidden and system ones included, without "." and "..", sorted by name,
// so a leftover temporary or partial file would show up in the comparisons below.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t modeOf(const QString& path) { return mode_t(testsupport::fileMode(path)); }

// More than one buffer of the copy, with bytes of every value.
QByteArray content()
{
    QByteArray bytes;
    // Since 7 is odd, each run of 256 consecutive i yields all 256 byte values, zero included; the
    // 200000 bytes also let the file-size test cut the copy in half.
    for (int i = 0; i < 200000; ++i)
        bytes.append(char(i * 7 % 256));
    return bytes;
}

using testsupport::ScopedUmask;

TEST(PrivateFile, CopyIsTheOwnersAloneWhateverTheSourceAndUmask)
{
    const QByteArray bytes = content();
    struct Case {
        mode_t source;
        mode_t umask;
    };
    // Neither the source mode nor the umask may shape the target: 0444 is read-only, 0 masks
    // nothing, and under umask 0277 a file created as 0600 would get only 0400, yet 0600 is
    // expected in every case.
    for (const Case& c : {Case{0444, 022}, Case{0644, 022}, Case{0666, 0}, Case{0600, 0}, Case{0644, 0277}}) {
        SCOPED_TRACE(QStringLiteral("source %1, umask %2").arg(c.source, 0, 8).arg(c.umask, 0, 8).toStdString());
        const QString dir = freshDir(QStringLiteral("private"));
        const QString source = dir + QStringLiteral("/template.mdb");
        writeFile(source, bytes);
        ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), c.source), 0);
        // The non-ASCII name also checks the file-name encoding, since the listing compared below
        // must show it unchanged.
        const QString target = dir + QStringLiteral("/Müller_Hans.quma");
        QString error;
        bool ok = false;
        {
            // The umask is process-wide, so it is set only around the call and is back before the
            // checks and the next case.
            const ScopedUmask mask(c.umask);
            ok = copyToPrivateFile(source, target, &error);
        }
        ASSERT_TRUE(ok) << error.toStdString();
        EXPECT_EQ(modeOf(target), mode_t(0600));
        EXPECT_EQ(readFile(target), bytes);
        EXPECT_EQ(modeOf(source), c.source);
        // Exactly these two names: nothing temporary is left beside the copy.
        EXPECT_EQ(entries(dir), (QStringList{QStringLiteral("Müller_Hans.quma"), QStringLiteral("template.mdb")}));
    }
}

TEST(PrivateFile, NeverWritesOverOrThroughWhatIsThere)
{
    const QString dir = freshDir(QStringLiteral("private"));
    const QString source = dir + QStringLiteral("/template.mdb");
    writeFile(source, "template");

    // An existing database stays as it was, with its own mode.
    const QString existing = dir + QStringLiteral("/existing.quma");
    writeFile(existing, "the user's rows");
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0640), 0);
    QString error;
    EXPECT_FALSE(copyToPrivateFile(source, existing, &error));
    EXPECT_FALSE(error.isEmpty());
    // Contents and mode are untouched, so the refusal happens before anything is truncated or
    // changed.
    EXPECT_EQ(readFile(existing), "the user's rows");
    EXPECT_EQ(modeOf(existing), mode_t(0640));

    // A link in place of the name is not followed, not even to a file that does not exist yet.
    const QString elsewhere = freshDir(QStringLiteral("elsewhere")) + QStringLiteral("/planted.quma");
    const QString link = dir + QStringLiteral("/link.quma");
    // The link dangles: creating through it without demanding a new name would make planted.quma
    // in the other folder, so its absence shows the name itself is refused.
    ASSERT_TRUE(QFile::link(elsewhere, link));
    // The call without the error argument must work too.
    EXPECT_FALSE(copyToPrivateFile(source, link));
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    EXPECT_EQ(entries(dir), (QStringList{QStringLiteral("existing.quma"), QStringLiteral("link.quma"),
                                         QStringLiteral("template.mdb")}));
}

TEST(PrivateFile, FailsWithoutLeavingATarget)
{
    const QString dir = freshDir(QStringLiteral("private"));
    const QString source = dir + QStringLiteral("/template.mdb");
    writeFile(source, "template");
    const QString folder = freshDir(QStringLiteral("folder"));
    struct Case {
        const char* what;
        QString source;
        QString target;
        QString error; // said in German, the system's text in brackets
    };
    // A folder as target is expected to fail with EEXIST, not EISDIR, because the name exists
    // already; each message is the path, the German text, then the system's text.
    const Case cases[] = {
        {"missing source", dir + QStringLiteral("/none.mdb"), dir + QStringLiteral("/a.quma"),
         dir + QStringLiteral("/none.mdb kann nicht gelesen werden") + systemText(ENOENT)},
        {"source is a folder", folder, dir + QStringLiteral("/b.quma"),
         folder + QStringLiteral(" kann nicht gelesen werden") + systemText(EISDIR)},
        {"missing target folder", source, dir + QStringLiteral("/no/such/c.quma"),
         dir + QStringLiteral("/no/such/c.quma kann nicht angelegt werden") + systemText(ENOENT)},
        {"target is a folder", source, folder,
         folder + QStringLiteral(" kann nicht angelegt werden") + systemText(EEXIST)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(copyToPrivateFile(c.source, c.target, &error));
        EXPECT_EQ(error, c.error);
    }
    // The failed calls leave no target in either folder.
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("template.mdb")});
    EXPECT_EQ(entries(folder), QStringList());
}

TEST(PrivateFile, RemovesACopyCutShort)
{
    // The file-size limit makes a write fail half-way, as a full disk does.
    const QString dir = freshDir(QStringLiteral("private"));
    const QString source = dir + QStringLiteral("/template.mdb");
    writeFile(source, content());
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limit = old;
    // 100000 bytes is half of content()'s 200000, so the limit is hit in the middle of the copy.
    limit.rlim_cur = 100000;
    // Exceeding RLIMIT_FSIZE sends SIGXFSZ, whose default action ends the process; ignored, the
    // write fails with EFBIG instead, and it is ignored before the limit is set so no write in
    // between can end the test.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    QString error;
    // Limit and handler are put back right after this call, before any assertion could leave the
    // test early.
    const bool ok = copyToPrivateFile(source, dir + QStringLiteral("/cut.quma"), &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    // The partial cut.quma has been removed.
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("template.mdb")});
}

} // namespace

// ---- files and folders that the program makes for itself ----

TEST(PrivateFile, AppendingCreatesAPrivateFileAndLeavesAnExistingOneAsItIs)
{
    // Under umask 022 a plain creation would give 0644, so 0600 below shows the new file's mode
    // does not come from the umask.
    const ScopedUmask mask(022);
    const QString dir = freshDir();
    const QString made = dir + QStringLiteral("/neu.log");
    int fd = runtime::openPrivateForAppend(made);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "a\n", 2), 2);
    ::close(fd);
    EXPECT_EQ(modeOf(made), mode_t(0600));

    const QString existing = dir + QStringLiteral("/alt.log");
    writeFile(existing, "alt\n");
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0644), 0);
    fd = runtime::openPrivateForAppend(existing);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "neu\n", 4), 4);
    ::close(fd);
    // An existing log is appended to without its mode being tightened to 0600.
    EXPECT_EQ(modeOf(existing), mode_t(0644));
    EXPECT_EQ(readFile(existing), QByteArray("alt\nneu\n"));

    // A pipe is never waited for.
    const QString pipe = dir + QStringLiteral("/pipe.log");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader appears unless done non-blocking; -1,
    // returned at once, means the pipe is refused.
    EXPECT_EQ(runtime::openPrivateForAppend(pipe), -1);
}

TEST(PrivateFile, FoldersMadeAreTheOwnersAloneAndExistingOnesKeepTheirMode)
{
    const ScopedUmask mask(022);
    const QString dir = freshDir();
    // Set to 0755 so it can be seen below that the existing top folder is left as it was.
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0755), 0);
    const QString deep = dir + QStringLiteral("/a/b/c/");
    ASSERT_TRUE(runtime::makePrivatePath(deep));
    EXPECT_EQ(modeOf(dir), mode_t(0755));
    for (const char* made : {"/a", "/a/b", "/a/b/c"})
        EXPECT_EQ(modeOf(dir + QLatin1String(made)), mode_t(0700)) << made;

    // An existing middle folder at 0750 keeps its mode while only the new d gets 0700.
    ASSERT_EQ(::chmod(QFile::encodeName(dir + QStringLiteral("/a/b")).constData(), 0750), 0);
    ASSERT_TRUE(runtime::makePrivatePath(dir + QStringLiteral("/a/b/d")));
    EXPECT_EQ(modeOf(dir + QStringLiteral("/a/b")), mode_t(0750));
    EXPECT_EQ(modeOf(dir + QStringLiteral("/a/b/d")), mode_t(0700));

    // A file in the way is no folder.
    writeFile(dir + QStringLiteral("/datei"), "x");
    // A regular file where a folder is needed makes the call fail.
    EXPECT_FALSE(runtime::makePrivatePath(dir + QStringLiteral("/datei/unter")));
}

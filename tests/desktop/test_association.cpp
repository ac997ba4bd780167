// The program the desktop associates with an extension, against a fixture association in
// the test's own XDG folders.

#include "desktop/association.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

// Readable failure messages.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

class Association : public ::testing::Test {
protected:
    // GIO reads the XDG folders once per process, so the whole fixture is in place before
    // the first lookup; nothing else in this executable asks GIO.
    static void SetUpTestSuite()
    {
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
        ASSERT_FALSE(dataHome.isEmpty());
        ASSERT_FALSE(configHome.isEmpty());
        // No system-wide association may interfere; the system's MIME database stays visible.
        const QString mimeCache = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                         QStringLiteral("mime/mime.cache"));
        ASSERT_FALSE(mimeCache.isEmpty());
        const QString dataDirs = testsupport::freshDir(QStringLiteral("data-dirs"));
        ASSERT_TRUE(QFile::link(QFileInfo(mimeCache).absolutePath(), dataDirs + QStringLiteral("/mime")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(dataDirs));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(testsupport::freshDir(QStringLiteral("config-dirs"))));

        // A viewer whose path has capitals and a blank: it must come back as it is.
        s_viewer = testsupport::freshDir(QStringLiteral("Sheet Tools")) + QStringLiteral("/SheetViewer");
        testsupport::writeFile(s_viewer, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(s_viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        testsupport::writeFile(dataHome + QStringLiteral("/applications/quma-sheetviewer.desktop"),
                               "[Desktop Entry]\nType=Application\nName=Sheet viewer\n"
                               "Exec=\"" + QFile::encodeName(s_viewer) + "\" %f\n"
                               "MimeType=application/vnd.ms-excel;\n");
        // A program named without its folder is found on PATH.
        testsupport::writeFile(dataHome + QStringLiteral("/applications/quma-csv.desktop"),
                               "[Desktop Entry]\nType=Application\nName=Csv\nExec=true %f\n"
                               "MimeType=text/csv;\n");
        testsupport::writeFile(configHome + QStringLiteral("/mimeapps.list"),
                               "[Default Applications]\n"
                               "application/vnd.ms-excel=quma-sheetviewer.desktop\n"
                               "text/csv=quma-csv.desktop\n");
    }

    static QString s_viewer;
};

QString Association::s_viewer;

TEST_F(Association, FoundWithAndWithoutLeadingDot)
{
    EXPECT_EQ(desktop::associatedProgramForExtension(QStringLiteral(".xlt")), s_viewer);
    EXPECT_EQ(desktop::associatedProgramForExtension(QStringLiteral("xlt")), s_viewer);
}

TEST_F(Association, BareProgramNameIsResolvedOnPath)
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("true"));
    ASSERT_FALSE(onPath.isEmpty());
    EXPECT_EQ(desktop::associatedProgramForExtension(QStringLiteral(".csv")), onPath);
}

TEST_F(Association, EmptyWhenThereIsNone)
{
    for (const char* extension : {"", ".", ".zzqqunknown", ".png"})
        EXPECT_EQ(desktop::associatedProgramForExtension(QString::fromLatin1(extension)), QString()) << extension;
}

} // namespace

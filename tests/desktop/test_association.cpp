// The program the desktop associates with an extension, against a fixture association in
// the test's own XDG folders.

#include "desktop/association.h"
#include "support/association.h"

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
        s_viewer = testsupport::installFixtureAssociation();
        ASSERT_FALSE(s_viewer.isEmpty());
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

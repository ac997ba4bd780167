// File names as text: every byte string comes back unchanged; what is not UTF-8 shows a
// stand-in character.

#include "runtime/filenames.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace runtime;

namespace {

// bytes is the raw name; text is what fileNameToText must give, and shown is what
// fileNameForDisplay must give.
struct NameCase {
    const char* bytes;
    const char16_t* text;
    const char16_t* shown;
};

class FileNameText : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameText, RoundTripsAndShowsAStandIn)
{
    const NameCase& c = GetParam();
    const QByteArray bytes(c.bytes);
    // Each case is checked three ways: decoding, encoding back to the same bytes, and the display
    // form.
    const QString text = fileNameToText(bytes);
    EXPECT_EQ(text, QStringView(c.text).toString()) << bytes.toHex().constData();
    EXPECT_EQ(fileNameFromText(text), bytes) << bytes.toHex().constData();
    EXPECT_EQ(fileNameForDisplay(text), QStringView(c.shown).toString()) << bytes.toHex().constData();
}

// A byte outside valid UTF-8 becomes U+DC00 plus the byte, so 0xE9 becomes U+DCE9. Encoding turns
// such a unit back into its byte, and display shows U+FFFD for it. Overlong forms, encoded
// surrogates and code points above U+10FFFF are rejected byte by byte, while a real four-byte
// sequence and a BOM decode normally.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileNameText,
    ::testing::Values(NameCase{"plain.txt", u"plain.txt", u"plain.txt"}, NameCase{"", u"", u""},
                      NameCase{"caf\xC3\xA9", u"café", u"café"},
                      NameCase{"caf\xE9"
                               "dir",
                               u"caf\xDCE9"
                               "dir",
                               u"caf\uFFFD"
                               "dir"},
                      NameCase{"a\xFF"
                               "b\xC3\xA4",
                               u"a\xDCFF"
                               "bä",
                               u"a\uFFFD"
                               "bä"},
                      NameCase{"end\xC3", u"end\xDCC3", u"end\uFFFD"},                        // cut short
                      NameCase{"\xC0\xAF", u"\xDCC0\xDCAF", u"\uFFFD\uFFFD"},                 // overlong "/"
                      NameCase{"\xED\xB2\x80", u"\xDCED\xDCB2\xDC80", u"\uFFFD\uFFFD\uFFFD"}, // a surrogate
                      NameCase{"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      NameCase{"\xF0\x9F\x92\x80", u"\U0001F480", u"\U0001F480"}, // low half in the kept range
                      NameCase{"\xEF\xBB\xBFx", u"\uFEFFx", u"\uFEFFx"}));        // a leading BOM stays

TEST(FileNameText, OrdinaryTextIsEncodedAsUtf8)
{
    // Text without U+DCxx units encodes exactly as toUtf8 does, the empty string included.
    for (const QString& text : {QStringLiteral("Straße/ö"), QStringLiteral("/tmp/a b"), QString()})
        EXPECT_EQ(fileNameFromText(text), text.toUtf8());
}

TEST(FileNameText, APathWithAForeignByteOpens)
{
    const QString dir = testsupport::freshDir(QStringLiteral("bytes"));
    // The name is built as bytes, not through QString, so the 0xE4 byte reaches the file system as
    // a lone byte that is invalid UTF-8.
    const QByteArray raw = QFile::encodeName(dir) + "/l\xE4tin1.txt";
    testsupport::RawNames names;
    ASSERT_TRUE(names.makeFile(raw));

    const QString text = fileNameToText(raw);
    struct stat st {};
    // stat finds the file only if the U+DCE4 unit has turned back into the original 0xE4.
    EXPECT_EQ(::stat(fileNameFromText(text).constData(), &st), 0);
    EXPECT_TRUE(fileNameForDisplay(text).endsWith(QStringLiteral("/l\uFFFDtin1.txt")));
}

TEST(FileNameText, LowerCaseKeepsTheForeignBytes)
{
    // fileNameToLower lowers ordinary letters but leaves U+DCE4 as it is, so the name still
    // encodes to the same byte; the surrogate pair in the last case is kept too.
    const QString upper = QStringLiteral("\u00C4B/L") + QChar(0xDCE4) + QStringLiteral("TIN1.TXT");
    const QString lower = QStringLiteral("\u00E4b/l") + QChar(0xDCE4) + QStringLiteral("tin1.txt");
    EXPECT_EQ(fileNameToLower(upper), lower);
    EXPECT_EQ(fileNameToLower(lower), lower);
    EXPECT_EQ(fileNameToLower(QStringLiteral("\U0001F480AB")), QStringLiteral("\U0001F480ab"));
}

TEST(FileNameText, AbsolutePathsAreCleaned)
{
    const QString cwd = currentFolderText();
    EXPECT_EQ(cwd, QDir::currentPath());
    // A relative path is joined to the current folder, "." and empty segments are dropped, and the
    // trailing slash goes. ".." is resolved against its parent, the root stays "/", and empty
    // input stays empty.
    EXPECT_EQ(absoluteFileNameText(QStringLiteral("a/./b//c/")), cwd + QStringLiteral("/a/b/c"));
    EXPECT_EQ(absoluteFileNameText(QStringLiteral("/x/../y/")), QStringLiteral("/y"));
    EXPECT_EQ(absoluteFileNameText(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(absoluteFileNameText(QString()), QString());
}

} // namespace

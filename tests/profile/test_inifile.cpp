/*
 * Tests for profile::IniFile, run against real files in temporary folders. Most tests build their
 * file with iniWith, open an IniFile on it and then check what read, value, contains, keys and
 * sections return. The read checks cover trimming, unquoting, lookups that ignore case where the
 * first spelling wins, and a 511-character cap on read results. The write checks cover edits made
 * in place that keep line endings, spelling, comments and unrelated bytes, along with refused
 * input, untouched read-only files, pipes, folders, two writer processes and file modes. Any
 * chmod, pipe or link is set up before the IniFile call it is meant to affect.
 */
#include "profile/inifile.h"

#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using profile::IniFile;
using testsupport::freshDir;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// A fresh quma.ini holding content (no file at all when content is null).
QString iniWith(const QByteArray& content)
{
    // The folder comes from freshDir, and the dirEntries checks below expect it to hold nothing
    // but this file.
    const QString path = freshDir(QStringLiteral("ini")) + QStringLiteral("/quma.ini");
    // Only a null array skips the file. An empty but non-null array such as "" still writes an
    // empty file, and the empty-file row of the line-ending table relies on that.
    if (!content.isNull())
        writeFile(path, content);
    return path;
}

// Lists everything next to the file, hidden entries included, so a lock or temporary file left
// behind by a write makes the list longer than the one expected name.
QStringList dirEntries(const QString& file)
{
    return QFileInfo(file).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(IniRead, MissingFileOrKeyGivesDefault)
{
    // The file does not exist: every lookup must fall back without an error.
    const IniFile missing(iniWith(QByteArray()));
    EXPECT_EQ(missing.read(QStringLiteral("Database"), QStringLiteral("TimeOut"), QStringLiteral("5")),
              QStringLiteral("5"));
    // With no default given, the result is an empty QString.
    EXPECT_EQ(missing.read(QStringLiteral("Database"), QStringLiteral("TimeOut")), QString());
    EXPECT_FALSE(missing.contains(QStringLiteral("Database"), QStringLiteral("TimeOut")));
    EXPECT_FALSE(QFileInfo::exists(missing.path())); // reading never creates the file

    const IniFile ini(iniWith("[Database]\nTimeOut=7\n"));
    // The default is trimmed like a stored value, so "  x  " comes back as "x".
    EXPECT_EQ(ini.read(QStringLiteral("Database"), QStringLiteral("Other"), QStringLiteral("  x  ")),
              QStringLiteral("x"));
    // TimeOut exists only under Database, so asking Settings for it gives the default: keys are
    // looked up per section.
    EXPECT_EQ(ini.read(QStringLiteral("Settings"), QStringLiteral("TimeOut"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(ini.read(QStringLiteral("Database"), QStringLiteral("TimeOut"), QStringLiteral("d")),
              QStringLiteral("7"));
}

// One table row: the raw key line placed under [S], and what read must return for key k.
struct ValueCase {
    const char* line; // the key line as it stands in the file
    // Kept as UTF-16 and converted with fromUtf16, while line stays raw bytes written into the
    // file as they stand.
    const char16_t* expected;
};

class IniValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(IniValueTest, TrimmedAndUnquoted)
{
    // The file is "[S]\n" + line + "\n". Passing "default" means a row whose key failed to parse
    // would show "default" instead of an empty match.
    const IniFile ini(iniWith(QByteArray("[S]\n") + GetParam().line + "\n"));
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("default")),
              QString::fromUtf16(GetParam().expected))
        << GetParam().line;
}

// Rules traced by the rows: key and value lose surrounding blanks and tabs; one matching pair of "
// or ' around the trimmed value is removed and its inside kept, blanks included; a lone or
// mismatched quote stays; only the first = splits; a ; after = belongs to the value. Example:
// k="""" is trimmed to four quotes, the outer pair goes, and "" remains.
INSTANTIATE_TEST_SUITE_P(Table, IniValueTest,
                         ::testing::Values(ValueCase{"k=value", u"value"}, ValueCase{"  k  =  value  ", u"value"},
                                           ValueCase{"k=\tinner  blanks\t", u"inner  blanks"}, ValueCase{"k=   ", u""},
                                           ValueCase{"k=", u""}, ValueCase{"k=\"quoted\"", u"quoted"},
                                           ValueCase{"k='single'", u"single"},
                                           ValueCase{"k=  \" blanks kept inside \"  ", u" blanks kept inside "},
                                           ValueCase{"k=\"\"", u""}, ValueCase{"k=\"\"\"\"", u"\"\""},
                                           ValueCase{"k=\"open", u"\"open"}, ValueCase{"k=\"mixed'", u"\"mixed'"},
                                           ValueCase{"k=\"", u"\""}, ValueCase{"k=a=b", u"a=b"},
                                           ValueCase{"k=C:\\Daten\\Über.quma", u"C:\\Daten\\Über.quma"},
                                           ValueCase{"k=; not a comment", u"; not a comment"}));

TEST(IniRead, CommentsAndOddLinesAreNotKeys)
{
    // k=global comes before any header and belongs to no section. ";k=commented" and "  ; k=also"
    // are comments even when indented, "noequals" has no =, and "=novalue" has an empty key, so
    // only k=real counts under S.
    const IniFile ini(iniWith("k=global\n[S]\n;k=commented\n  ; k=also\nnoequals\n=novalue\nk=real\n"));
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("real"));
    // The key shows up once, even though the comment lines also mention k.
    EXPECT_EQ(ini.keys(QStringLiteral("S")), QStringList{QStringLiteral("k")});
    EXPECT_FALSE(ini.contains(QStringLiteral("S"), QStringLiteral("noequals")));
    // A comment line is not read as a key named ";k".
    EXPECT_FALSE(ini.contains(QStringLiteral("S"), QStringLiteral(";k")));
}

TEST(IniRead, CaseInsensitiveFirstMatchWins)
{
    // Database and DATABASE name one section, and TimeOut and timeout name one key. In each case
    // only the first occurrence is used.
    const IniFile ini(iniWith("[Database]\nTimeOut=5\ntimeout=6\n[DATABASE]\nTimeOut=7\nOnlyHere=1\n"));
    EXPECT_EQ(ini.read(QStringLiteral("database"), QStringLiteral("TIMEOUT")), QStringLiteral("5"));
    // Names passed in are trimmed before they are compared.
    EXPECT_EQ(ini.read(QStringLiteral(" Database "), QStringLiteral(" TimeOut ")), QStringLiteral("5"));
    // only the first section of a name counts
    EXPECT_FALSE(ini.contains(QStringLiteral("database"), QStringLiteral("OnlyHere")));
    // Each section appears once, in the spelling of its first header.
    EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("Database")});
    // The duplicate timeout line does not add a second entry, and OnlyHere sits in the later
    // header, which is ignored.
    EXPECT_EQ(ini.keys(QStringLiteral("DATABASE")), QStringList{QStringLiteral("TimeOut")});
}

// read returns at most 511 UTF-16 units, while value returns the stored text in full.
TEST(IniRead, LongValuesAreCutAt511)
{
    const QByteArray longValue(600, 'x');
    // k holds 600 x's bare. q holds the same run in quotes, 602 characters in all.
    const IniFile ini(iniWith("[S]\nk=" + longValue + "\nq=\"" + longValue + "\"\n"));
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("k")), QString(511, u'x'));
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("q")), QString(511, u'x')); // quotes go first
    // The default is capped the same way: 600 d's come back as 511.
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("missing"), QString(600, u'd')), QString(511, u'd'));
    // value is not cut, so the cap belongs to read alone.
    EXPECT_EQ(ini.value(QStringLiteral("S"), QStringLiteral("k")), QString(600, u'x'));
    // a character outside the BMP is never split in half
    const QString pairs = QString(510, u'a') + QString::fromUtf16(u"\U0001F3B1\U0001F3B1");
    // 510 a's followed by two characters that each take a surrogate pair make 514 units. A cut at
    // 511 would keep only the high half of the first pair, so read drops that whole character and
    // returns the 510 a's.
    const IniFile emoji(iniWith("[S]\nk=" + pairs.toUtf8() + "\n"));
    EXPECT_EQ(emoji.read(QStringLiteral("S"), QStringLiteral("k")), QString(510, u'a'));
}

TEST(IniRead, Utf8AndByteOrderMark)
{
    // A UTF-8 byte order mark opens the file. It is skipped, so the first header is still
    // recognised, and the non-ASCII value is decoded as UTF-8.
    const IniFile ini(iniWith("\xEF\xBB\xBF[Spieler]\nName=Jürgen Weiß\n"));
    EXPECT_EQ(ini.read(QStringLiteral("spieler"), QStringLiteral("name")), QStringLiteral("Jürgen Weiß"));
    // The section name comes back without the byte order mark.
    EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("Spieler")});
}

TEST(IniWrite, RoundTripCreatesTheFile)
{
    // A null array, so no file exists yet: the first write has to create it.
    const QString path = iniWith(QByteArray());
    IniFile ini(path);
    ASSERT_TRUE(ini.write(QStringLiteral("Database"), QStringLiteral("TimeOut"), QStringLiteral("5")));
    ASSERT_TRUE(ini.write(QStringLiteral("Settings"), QStringLiteral("Browse4Folder"), QStringLiteral("0")));
    // With no line ending in the file to follow, new lines end in \n, and sections are appended in
    // the order they are first written.
    EXPECT_EQ(readFile(path), QByteArray("[Database]\nTimeOut=5\n[Settings]\nBrowse4Folder=0\n"));
    EXPECT_EQ(ini.read(QStringLiteral("Database"), QStringLiteral("TimeOut")), QStringLiteral("5"));
    // Writing a key that exists changes its line alone, and the Settings lines stay as they were.
    ASSERT_TRUE(ini.write(QStringLiteral("Database"), QStringLiteral("TimeOut"), QStringLiteral("30")));
    EXPECT_EQ(ini.read(QStringLiteral("Database"), QStringLiteral("TimeOut")), QStringLiteral("30"));
    EXPECT_EQ(readFile(path), QByteArray("[Database]\nTimeOut=30\n[Settings]\nBrowse4Folder=0\n"));
}

TEST(IniWrite, TwoSpellingsStayOneSection)
{
    // A CRLF file: the key added below must land in the existing section and end in \r\n.
    const QString path = iniWith("[Database]\r\nTimeOut=5\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.write(QStringLiteral("database"), QStringLiteral("LastUsed"), QStringLiteral("/data/a.quma")));
    EXPECT_EQ(readFile(path), QByteArray("[Database]\r\nTimeOut=5\r\nLastUsed=/data/a.quma\r\n"));
    EXPECT_EQ(ini.read(QStringLiteral("DATABASE"), QStringLiteral("lastused")), QStringLiteral("/data/a.quma"));
    // A write through another spelling does not add a second header.
    EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("Database")});
}

TEST(IniWrite, ReplacesTheKeyLineInPlaceKeepingSpellingCommentsAndLayout)
{
    // The key line "  TimeOut = 5   " has blanks around the key, around = and after the value. The
    // comments, the blank line and [Settings] around it must come through the write unchanged.
    const QByteArray before = "; Quma settings\r\n"
                              "[Database]\r\n"
                              "  TimeOut = 5   \r\n"
                              "; the last database\r\n"
                              "LastUsed=old\r\n"
                              "\r\n"
                              "[Settings]\r\n"
                              "Browse4Folder=0\r\n";
    const QString path = iniWith(before);
    IniFile ini(path);
    ASSERT_TRUE(ini.write(QStringLiteral("DATABASE"), QStringLiteral("timeout"), QStringLiteral("10")));
    ASSERT_TRUE(ini.write(QStringLiteral("database"), QStringLiteral("LASTUSED"), QStringLiteral("new")));
    // A replaced line is rewritten as Key=value with no blanks, in the spelling the file used
    // (TimeOut, LastUsed), whatever case the caller gave.
    EXPECT_EQ(readFile(path), QByteArray("; Quma settings\r\n"
                                         "[Database]\r\n"
                                         "TimeOut=10\r\n"
                                         "; the last database\r\n"
                                         "LastUsed=new\r\n"
                                         "\r\n"
                                         "[Settings]\r\n"
                                         "Browse4Folder=0\r\n"));
}

TEST(IniWrite, NewKeyGoesAfterTheLastKeyOfItsSection)
{
    // Section A ends with a blank line and a comment that belong before [B]. [Empty] holds only a
    // comment.
    const QString path = iniWith("[A]\n"
                                 "a1=1\n"
                                 "; comment inside A\n"
                                 "a2=2\n"
                                 "\n"
                                 "; comment before B\n"
                                 "[B]\n"
                                 "b1=1\n"
                                 "[Empty]\n"
                                 "; nothing here\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.write(QStringLiteral("a"), QStringLiteral("a3"), QStringLiteral("3")));
    ASSERT_TRUE(ini.write(QStringLiteral("empty"), QStringLiteral("e1"), QStringLiteral("x")));
    ASSERT_TRUE(ini.write(QStringLiteral("New"), QStringLiteral("n1"), QStringLiteral("y")));
    // a3 goes straight after a2, ahead of the blank line and comment. e1 goes right after the
    // [Empty] header, since that section has no keys. The unknown section New is appended at the
    // end of the file.
    EXPECT_EQ(readFile(path), QByteArray("[A]\n"
                                         "a1=1\n"
                                         "; comment inside A\n"
                                         "a2=2\n"
                                         "a3=3\n"
                                         "\n"
                                         "; comment before B\n"
                                         "[B]\n"
                                         "b1=1\n"
                                         "[Empty]\n"
                                         "e1=x\n"
                                         "; nothing here\n"
                                         "[New]\n"
                                         "n1=y\n"));
}

TEST(IniWrite, FollowsTheFilesLineEndings)
{
    struct Case {
        QByteArray before;
        QByteArray after;
    };
    // New lines take the file's line ending. A last line without one gets one before anything is
    // added, and a file with no line ending at all ("[A]" or empty) gets \n.
    const Case cases[] = {
        {"[A]\r\nx=1\r\n", "[A]\r\nx=1\r\nk=v\r\n[B]\r\nk=v\r\n"},
        {"[A]\nx=1\n", "[A]\nx=1\nk=v\n[B]\nk=v\n"},
        {"[A]\r\nx=1", "[A]\r\nx=1\r\nk=v\r\n[B]\r\nk=v\r\n"}, // no ending on the last line
        {"[A]", "[A]\nk=v\n[B]\nk=v\n"},
        {"", "[A]\nk=v\n[B]\nk=v\n"},
    };
    for (const Case& c : cases) {
        const QString path = iniWith(c.before);
        IniFile ini(path);
        ASSERT_TRUE(ini.write(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
        ASSERT_TRUE(ini.write(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("v")));
        EXPECT_EQ(readFile(path), c.after) << c.before.toStdString();
    }
}

TEST(IniWrite, UnchangedFileIsNotRewritten)
{
    // The TimeOut line keeps blanks around = and the Path value keeps its quotes, layouts that a
    // rewrite of either line would change.
    const QByteArray content = "[Database]\r\nTimeOut = 5\r\nPath=\"/x y\"\r\n";
    const QString path = iniWith(content);
    const QString dir = QFileInfo(path).absolutePath();
    // Make the file read-only: a write that changes nothing must not even try to replace it.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    IniFile ini(path);
    // The key already holds "5", and a different case in the names still finds it.
    EXPECT_TRUE(ini.write(QStringLiteral("database"), QStringLiteral("timeout"), QStringLiteral("5")));
    // The stored text includes the quotes, so writing it back with its quotes changes nothing.
    EXPECT_TRUE(ini.write(QStringLiteral("Database"), QStringLiteral("Path"), QStringLiteral("\"/x y\"")));
    // Removing a key or section that is absent leaves nothing to change and counts as success.
    EXPECT_TRUE(ini.removeKey(QStringLiteral("Database"), QStringLiteral("Missing")));
    EXPECT_TRUE(ini.removeSection(QStringLiteral("Missing")));
    EXPECT_EQ(readFile(path), content);
    // No lock or temporary file is left beside the file.
    EXPECT_EQ(dirEntries(path), QStringList{QStringLiteral("quma.ini")});
}

TEST(IniWrite, ReadOnlyFileFailsAndStaysUnchanged)
{
    const QByteArray content = "[Database]\nTimeOut=5\n";
    const QString path = iniWith(content);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    IniFile ini(path);
    // Each change fails on the read-only file, whether it replaces a key, adds one or removes one.
    EXPECT_FALSE(ini.write(QStringLiteral("Database"), QStringLiteral("TimeOut"), QStringLiteral("6")));
    EXPECT_FALSE(ini.write(QStringLiteral("Database"), QStringLiteral("New"), QStringLiteral("1")));
    EXPECT_FALSE(ini.removeKey(QStringLiteral("Database"), QStringLiteral("TimeOut")));
    EXPECT_EQ(readFile(path), content);
    // A failed write also leaves no temporary file behind.
    EXPECT_EQ(dirEntries(path), QStringList{QStringLiteral("quma.ini")});
}

TEST(IniWrite, MissingFolderFails)
{
    const QString dir = freshDir(QStringLiteral("ini"));
    // The parent folder gone does not exist.
    IniFile ini(dir + QStringLiteral("/gone/quma.ini"));
    EXPECT_FALSE(ini.write(QStringLiteral("Database"), QStringLiteral("TimeOut"), QStringLiteral("5")));
    // write does not create the missing folders.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/gone")));
    EXPECT_EQ(ini.read(QStringLiteral("Database"), QStringLiteral("TimeOut"), QStringLiteral("d")),
              QStringLiteral("d"));
}

// A carriage return or line feed in the section, key or value is refused, and so is an empty key,
// so the file keeps the same lines. Without that check, the first call would add a second
// [Database] header and a Password key.
TEST(IniWrite, LineBreaksCannotAddLines)
{
    const QByteArray content = "[Database]\nTimeOut=5\n";
    const QString path = iniWith(content);
    IniFile ini(path);
    EXPECT_FALSE(ini.write(QStringLiteral("Database"), QStringLiteral("LastUsed"),
                           QStringLiteral("x\n[Database]\nPassword=injected")));
    EXPECT_FALSE(ini.write(QStringLiteral("Database"), QStringLiteral("Last\rUsed"), QStringLiteral("x")));
    EXPECT_FALSE(ini.write(QStringLiteral("Data\nbase"), QStringLiteral("k"), QStringLiteral("x")));
    EXPECT_FALSE(ini.write(QStringLiteral("Database"), QString(), QStringLiteral("x")));
    EXPECT_EQ(readFile(path), content);
}

TEST(IniWrite, RemoveKeyAndSection)
{
    // The last line, c1=1, has no line ending. "; about B" sits after A's keys and before B's
    // header.
    const QString path = iniWith("[A]\r\na1=1\r\na2=2\r\n; about B\r\n[B]\r\nb1=1\r\n[C]\r\nc1=1");
    IniFile ini(path);
    ASSERT_TRUE(ini.removeKey(QStringLiteral("a"), QStringLiteral("A1")));
    ASSERT_TRUE(ini.removeSection(QStringLiteral("b")));
    // removeKey drops one line. removeSection drops B's header and key, but the comment above [B]
    // stays, because it lies among A's lines.
    EXPECT_EQ(readFile(path), QByteArray("[A]\r\na2=2\r\n; about B\r\n[C]\r\nc1=1"));
    ASSERT_TRUE(ini.removeKey(QStringLiteral("C"), QStringLiteral("c1")));
    // Removing the last line leaves [C] with its own line ending, and no line ending is added to
    // the end of the file.
    EXPECT_EQ(readFile(path), QByteArray("[A]\r\na2=2\r\n; about B\r\n[C]\r\n"));
    // C is kept although it now has no keys: removing keys never removes a section.
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
}

TEST(IniWrite, UntouchedLinesKeepTheirBytes)
{
    // Invalid UTF-8 elsewhere in the file survives a write byte for byte.
    const QByteArray garbage("\xFF\xFE\x80 junk \xC3\x28\x00\x01", 12);
    const QString path = iniWith("[A]\n" + garbage + "\nk=1\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.write(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2")));
    // Only k's line changes, and the invalid bytes are written back as they were.
    EXPECT_EQ(readFile(path), "[A]\n" + garbage + "\nk=2\n");
}

TEST(IniMalformed, ReadsWhatItCan)
{
    struct Case {
        const char* what;
        QByteArray content;
    };
    QByteArray noise;
    // A fixed run of byte values, the same in every run, so a failure can be reproduced.
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 7919 + 13) % 256);
    // Each case still holds one well-formed TimeOut=5 line under [Database], amid the noise, NUL
    // bytes, a header without its closing bracket, or 100 kB lines.
    const Case cases[] = {
        {"binary garbage", noise + "\n[Database]\nTimeOut=5\n" + noise},
        {"NUL bytes", QByteArray("\0\0\0[x\0]\n\0=\0\n", 12) + "[Database]\nTimeOut=5\n" + QByteArray(100, '\0')},
        {"missing bracket", "[Settings\nBrowse4Folder=0\n[Database]\nTimeOut=5\n"},
        {"100 kB line", QByteArray(100 * 1024, 'z') + "\n[Database]\nTimeOut=5\nBig=" + QByteArray(100 * 1024, 'b')
                            + "\n[" + QByteArray(100 * 1024, 's') + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = iniWith(c.content);
        IniFile ini(path);
        EXPECT_EQ(ini.read(QStringLiteral("Database"), QStringLiteral("TimeOut")), QStringLiteral("5"));
        // These results are not checked: on such input the calls only have to return.
        ini.sections();
        ini.keys(QStringLiteral("Database"));
        // and a write still lands where it belongs, the rest kept as it was
        ASSERT_TRUE(ini.write(QStringLiteral("Database"), QStringLiteral("TimeOut"), QStringLiteral("6")));
        EXPECT_EQ(ini.read(QStringLiteral("Database"), QStringLiteral("TimeOut")), QStringLiteral("6"));
        // The expected bytes are the input with TimeOut=5 replaced, so every other byte, garbage
        // included, must survive the write.
        QByteArray expected = c.content;
        expected.replace("TimeOut=5", "TimeOut=6");
        EXPECT_EQ(readFile(path), expected);
    }
    // the header without its bracket still names its section
    const IniFile bracket(iniWith("[Settings\nBrowse4Folder=0\n"));
    EXPECT_EQ(bracket.read(QStringLiteral("Settings"), QStringLiteral("Browse4Folder")), QStringLiteral("0"));
    // A 100 kB value is read in full and then capped at 511 like any other.
    const IniFile big(iniWith("[Database]\nBig=" + QByteArray(100 * 1024, 'b') + "\n"));
    EXPECT_EQ(big.read(QStringLiteral("Database"), QStringLiteral("Big")), QString(511, u'b'));
}

// A lone \r, \r\n and \n each end a line, for reading and for writing.
TEST(IniRead, EveryLineEndingEndsALine)
{
    struct Case {
        const char* what;
        QByteArray content;
        QByteArray written;
    };
    // New=1 ends with the ending of the file's first line. In the mixed case that is \r, although
    // the TimeOut line it follows ends in \r\n. A last line without an ending first gets one.
    const Case cases[] = {
        {"carriage returns only", "; old\r[Database]\rTimeOut=9\rPath=/x\r",
         "; old\r[Database]\rTimeOut=7\rPath=/x\rNew=1\r"},
        {"carriage return, no ending at the end", "[Database]\rTimeOut=9", "[Database]\rTimeOut=7\rNew=1\r"},
        {"mixed", "[Database]\rTimeOut=9\r\n[Other]\nk=v\n", "[Database]\rTimeOut=7\r\nNew=1\r[Other]\nk=v\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = iniWith(c.content);
        IniFile ini(path);
        EXPECT_EQ(ini.read(QStringLiteral("Database"), QStringLiteral("TimeOut")), QStringLiteral("9"));
        EXPECT_EQ(ini.keys(QStringLiteral("Database")).value(0), QStringLiteral("TimeOut"));
        ASSERT_TRUE(ini.write(QStringLiteral("Database"), QStringLiteral("TimeOut"), QStringLiteral("7")));
        ASSERT_TRUE(ini.write(QStringLiteral("Database"), QStringLiteral("New"), QStringLiteral("1")));
        EXPECT_EQ(readFile(path), c.written);
    }
}

// A file path that resolves to a FIFO gives defaults, fails every write or removal, and is never
// swapped for a regular file.
TEST(IniMalformed, PipesAndDevicesAreNeitherReadNorReplaced)
{
    // A link to a pipe, too: the link is followed and what it points to is refused.
    struct Case {
        const char* what;
        bool viaLink;
    };
    for (const Case c : {Case{"pipe", false}, Case{"link to a pipe", true}}) {
        SCOPED_TRACE(c.what);
        const QString dir = freshDir(QStringLiteral("ini"));
        const QString path = dir + QStringLiteral("/quma.ini");
        // Either the FIFO itself sits at the ini path, or it sits beside it and the ini path is a
        // symbolic link to it.
        const QString fifo = c.viaLink ? dir + QStringLiteral("/pipe") : path;
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        if (c.viaLink) {
            ASSERT_TRUE(QFile::link(fifo, path));
        }
        IniFile ini(path);
        // Reading a pipe nobody writes to would never return.
        EXPECT_EQ(ini.read(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
        // No sections are read from the pipe.
        EXPECT_TRUE(ini.sections().isEmpty());
        EXPECT_FALSE(ini.write(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
        EXPECT_FALSE(ini.removeSection(QStringLiteral("A")));
        // The FIFO is still not a regular file, so no write replaced it.
        EXPECT_EQ(QFileInfo(fifo).isFile(), false);
        EXPECT_TRUE(QFileInfo(path).exists());
        // The link stays a link: the write neither replaced it nor turned it into a regular file.
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.viaLink);
    }
}

// Two processes each add 200 different keys to the same file at the same time, and all 400 must
// survive. A write that read the file and then replaced it without excluding the other process
// could drop the other's keys.
TEST(IniWrite, TwoProcessesWritingAtOnceLoseNothing)
{
    const QString path = iniWith("[Keys]\n");
    constexpr int perProcess = 200;
    // A start gate: each child blocks in read until every write end is closed, which happens only
    // once the parent has forked both children and closed its copies.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        if (writers[w] == 0) {
            ::close(gate[1]);
            char c;
            // read returns 0, end of file, once no process holds gate[1] open.
            while (::read(gate[0], &c, 1) > 0) {
            } // both start when the gate closes
            IniFile ini(path);
            // ok records any failed write. The child ends with _exit and its code reports the
            // result to the parent.
            bool ok = true;
            for (int i = 0; i < perProcess; ++i)
                ok =
                    ini.write(QStringLiteral("Keys"), QStringLiteral("w%1k%2").arg(w).arg(i), QString::number(i)) && ok;
            ::_exit(ok ? 0 : 1);
        }
        // fork returns -1 on failure. A child never reaches this line.
        ASSERT_GT(writers[w], 0);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t pid : writers) {
        int status = -1;
        // Collects each child's exit code, which must be 0.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const IniFile ini(path);
    // Every key from both processes is present: 2 × 200 = 400.
    EXPECT_EQ(ini.keys(QStringLiteral("Keys")).size(), 2 * perProcess);
    // Values are spot-checked at every 37th index: 0, 37, …, 185 for each writer.
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < perProcess; i += 37)
            EXPECT_EQ(ini.read(QStringLiteral("Keys"), QStringLiteral("w%1k%2").arg(w).arg(i)), QString::number(i));
    EXPECT_EQ(dirEntries(path), QStringList{QStringLiteral("quma.ini")}); // no lock or temporary file left
}

TEST(IniMalformed, FolderInsteadOfFile)
{
    const QString dir = freshDir(QStringLiteral("ini"));
    // The path names a folder, not a file.
    IniFile ini(dir);
    // The folder cannot be read as a file, so the default comes back.
    EXPECT_EQ(ini.read(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(ini.write(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
    // The failed write left the folder in place.
    EXPECT_TRUE(QFileInfo(dir).isDir());
}

} // namespace

// Settings name the user's files: a file made by a write is the user's alone, one that
// exists keeps its mode.
TEST(IniWrite, ANewFileIsPrivateAnExistingOneKeepsItsMode)
{
    // Under umask 022 a file created the usual way would get 0644, so 0600 shows that the write
    // sets the mode itself.
    const testsupport::ScopedUmask mask(022);
    const QString made = iniWith(QByteArray());
    ASSERT_TRUE(IniFile(made).write(QStringLiteral("Settings"), QStringLiteral("Browse4Folder"), QStringLiteral("0")));
    EXPECT_EQ(testsupport::fileMode(made), 0600);

    // The file exists before the write, and its mode is set to 0644 below.
    const QString existing = iniWith("[Settings]\n");
    ASSERT_TRUE(
        QFile::setPermissions(existing, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(IniFile(existing).write(QStringLiteral("Settings"), QStringLiteral("LastDays"), QStringLiteral("7")));
    // The replaced file carries the existing 0644 mode over rather than the 0600 given to new
    // files.
    EXPECT_EQ(testsupport::fileMode(existing), 0644);
}

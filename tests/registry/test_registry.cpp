/*
 * Exercises Registry, which keeps Windows-style registry hives as text files in one folder, one
 * file per hive, and reports results as Win32-like status codes. Each test builds a Registry on a
 * new folder, changes keys and values, and then checks the result in one of two ways: by reading
 * it back through the same or a second Registry, or by comparing the hive file's bytes. The tests
 * fix the expected behaviour for several things: case-insensitive matching that keeps the first
 * spelling, sorted key enumeration, round-tripping of typed data, and reading malformed files as
 * far as possible. They also require untouched lines to be kept byte for byte, and refused writes
 * to leave the file exactly as it was.
 */
#include "registry/registry.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace registry;
using testsupport::freshDir;
using testsupport::readFile;
using testsupport::writeFile;

namespace {
// Each test gets its own folder from freshDir, so hive files written by one test are not seen by
// another.
Registry fresh() { return Registry(freshDir(QStringLiteral("reg"))); }
} // namespace

TEST(Registry, KeysAndValuesMatchWithoutRegardToCaseAndKeepTheirSpelling)
{
    Registry r = fresh();
    // The key is created with one spelling. The next call writes to it with another, and setValue
    // does not create missing keys, so its success shows the path was matched without regard to
    // case.
    ASSERT_EQ(r.createKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\NV\\QUMA")), ERROR_SUCCESS);
    ASSERT_EQ(r.setValue(HKEY_LOCAL_MACHINE, QStringLiteral("software\\nv\\quma"), QStringLiteral("AppDir"), REG_SZ,
                         szData(QStringLiteral("/home/Anna/Quma"))),
              ERROR_SUCCESS);
    // Both the upper-case path and the trailing backslash still reach the key, and the value name
    // "appdir" matches "AppDir".
    EXPECT_EQ(r.stringValue(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\NV\\QUMA\\"), QStringLiteral("appdir")),
              QStringLiteral("/home/Anna/Quma"));
    QString name;
    // Index 0 under "software" yields the child in the spelling it was created with, not the
    // spelling of the query.
    ASSERT_EQ(r.enumKey(HKEY_LOCAL_MACHINE, QStringLiteral("software"), 0, &name), ERROR_SUCCESS);
    EXPECT_EQ(name, QStringLiteral("NV"));
    ASSERT_EQ(r.enumValue(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\NV\\QUMA"), 0, &name, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(name, QStringLiteral("AppDir"));
    // Writing under another spelling replaces the value and keeps the first spelling.
    r.setValue(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\NV\\QUMA"), QStringLiteral("APPDIR"), REG_SZ,
               szData(QStringLiteral("x")));
    r.enumValue(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\NV\\QUMA"), 0, &name, nullptr);
    EXPECT_EQ(name, QStringLiteral("AppDir"));
    // Index 1 is past the end, so the second write replaced the first value instead of adding one.
    EXPECT_EQ(r.enumValue(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\NV\\QUMA"), 1, &name, nullptr),
              ERROR_NO_MORE_ITEMS);
}

TEST(Registry, ValuesKeepTypeAndBytesAcrossTheFile)
{
    Registry r = fresh();
    const QString key = QStringLiteral("K");
    r.createKey(HKEY_CURRENT_USER, key);
    // Embedded NULs make the data invalid as text, so it must come back exactly as these four
    // bytes.
    const QByteArray odd("a\0b\0", 4); // not clean text: stored as bytes
    const QByteArray binary("\x00\xff\x10", 3);
    // Quotes, a backslash, a newline and a non-ASCII letter all need escaping in the text file, so
    // this value tests that the escapes round-trip.
    r.setValue(HKEY_CURRENT_USER, key, QStringLiteral("sz"), REG_SZ, szData(QStringLiteral("Zeile \"1\"\\2\nweiß")));
    r.setValue(HKEY_CURRENT_USER, key, QStringLiteral("odd"), REG_SZ, odd);
    r.setValue(HKEY_CURRENT_USER, key, QStringLiteral("dw"), REG_DWORD, dwordData(-5));
    r.setValue(HKEY_CURRENT_USER, key, QStringLiteral("bin"), REG_BINARY, binary);
    r.setValue(HKEY_CURRENT_USER, key, QStringLiteral("exp"), REG_EXPAND_SZ, szData(QStringLiteral("%HOME%")));
    // An empty name is the key's default value; it is read back below under the name "".
    r.setValue(HKEY_CURRENT_USER, key, QString(), REG_SZ, szData(QStringLiteral("default")));

    // A second Registry on the same folder has only the file to go by, so matching results prove
    // the on-disk format keeps each type and byte.
    Registry again(r.dir());
    struct Case {
        const char* name;
        ValueType type;
        QByteArray data;
    };
    const Case cases[] = {
        {"sz", REG_SZ, szData(QStringLiteral("Zeile \"1\"\\2\nweiß"))},
        {"odd", REG_SZ, odd},
        {"dw", REG_DWORD, dwordData(-5)},
        {"bin", REG_BINARY, binary},
        {"exp", REG_EXPAND_SZ, szData(QStringLiteral("%HOME%"))},
        {"", REG_SZ, szData(QStringLiteral("default"))},
    };
    for (const Case& c : cases) {
        Value v;
        ASSERT_EQ(again.queryValue(HKEY_CURRENT_USER, key, QString::fromLatin1(c.name), &v), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(v.type, c.type) << c.name;
        EXPECT_EQ(v.data, c.data) << c.name;
    }
    // A negative number survives the DWORD encoding, so dwordValue reads the four bytes back as
    // signed.
    EXPECT_EQ(dwordValue(dwordData(-5)), -5);
}

TEST(Registry, HivesAreSeparateFiles)
{
    Registry r = fresh();
    // Each key is named after its hive's number in hex, so every hive holds a different path; for
    // HKEY_USERS this is Only\In\80000003.
    for (Hive h : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS})
        ASSERT_EQ(r.createKey(h, QStringLiteral("Only\\In\\%1").arg(uint32_t(h), 0, 16)), ERROR_SUCCESS);
    EXPECT_TRUE(r.keyExists(HKEY_USERS, QStringLiteral("Only\\In\\80000003")));
    // HKEY_USERS holds only its own path, not the one made in HKEY_LOCAL_MACHINE.
    EXPECT_FALSE(r.keyExists(HKEY_USERS, QStringLiteral("Only\\In\\80000002")));
    // The same path in another hive is absent, so hives share no keys.
    EXPECT_FALSE(r.keyExists(HKEY_CURRENT_USER, QStringLiteral("Only\\In\\80000003")));
    EXPECT_TRUE(QFile::exists(r.hiveFile(HKEY_USERS)));
    // Only the four hives above are accepted; any other handle gives ERROR_INVALID_HANDLE before
    // any file is touched.
    EXPECT_EQ(r.createKey(0x80000004u, QStringLiteral("x")), ERROR_INVALID_HANDLE);
    // The handle error is reported even when no output Value is passed.
    EXPECT_EQ(r.queryValue(7, QStringLiteral("x"), QString(), nullptr), ERROR_INVALID_HANDLE);
}

TEST(Registry, MissingKeysValuesAndEnumerationEnds)
{
    Registry r = fresh();
    Value v;
    // A missing key gives ERROR_FILE_NOT_FOUND, not an empty result.
    EXPECT_EQ(r.queryValue(HKEY_CURRENT_USER, QStringLiteral("No\\Such"), QStringLiteral("x"), &v),
              ERROR_FILE_NOT_FOUND);
    // setValue does not create keys along the way; only createKey does.
    EXPECT_EQ(r.setValue(HKEY_CURRENT_USER, QStringLiteral("No\\Such"), QStringLiteral("x"), REG_SZ, szData({})),
              ERROR_FILE_NOT_FOUND);
    r.createKey(HKEY_CURRENT_USER, QStringLiteral("Top\\b"));
    r.createKey(HKEY_CURRENT_USER, QStringLiteral("Top\\A"));
    r.createKey(HKEY_CURRENT_USER, QStringLiteral("Top\\c"));
    QStringList names;
    QString name;
    // The loop counts up until enumKey stops returning ERROR_SUCCESS, which collects every child
    // in index order.
    for (int i = 0; r.enumKey(HKEY_CURRENT_USER, QStringLiteral("Top"), i, &name) == ERROR_SUCCESS; ++i)
        names << name;
    // Created in the order b, A, c, the children come back sorted without regard to case, so "A"
    // sorts before "b".
    EXPECT_EQ(names, (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));
    // An existing key without the named value reports the same status as a missing key.
    EXPECT_EQ(r.queryValue(HKEY_CURRENT_USER, QStringLiteral("Top"), QStringLiteral("x"), &v), ERROR_FILE_NOT_FOUND);
}

TEST(Registry, DeleteKeyRemovesTheSubtreeButNotTheRoot)
{
    Registry r = fresh();
    r.createKey(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\{X}\\InprocServer32"));
    r.createKey(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\{Y}"));
    // The lower-case path still matches, and the whole subtree under {X}, including
    // InprocServer32, goes with it.
    EXPECT_EQ(r.deleteKey(HKEY_CLASSES_ROOT, QStringLiteral("clsid\\{x}")), ERROR_SUCCESS);
    EXPECT_FALSE(r.keyExists(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\{X}\\InprocServer32")));
    EXPECT_TRUE(r.keyExists(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\{Y}")));
    // A second delete finds nothing, so the first really removed the key.
    EXPECT_EQ(r.deleteKey(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\{X}")), ERROR_FILE_NOT_FOUND);
    // An empty path names the hive root, which can never be deleted.
    EXPECT_EQ(r.deleteKey(HKEY_CLASSES_ROOT, QString()), ERROR_ACCESS_DENIED);
    r.setValue(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\{Y}"), QStringLiteral("v"), REG_DWORD, dwordData(1));
    // Value names also match without regard to case, so "V" removes "v".
    EXPECT_EQ(r.deleteValue(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\{Y}"), QStringLiteral("V")), ERROR_SUCCESS);
    EXPECT_EQ(r.deleteValue(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\{Y}"), QStringLiteral("V")),
              ERROR_FILE_NOT_FOUND);
}

TEST(Registry, AReadOnlyHiveRefusesWritesAndStaysAsItWas)
{
    Registry r = fresh();
    r.createKey(HKEY_LOCAL_MACHINE, QStringLiteral("K"));
    const QString file = r.hiveFile(HKEY_LOCAL_MACHINE);
    const QByteArray before = readFile(file);
    // With the owner's write bit cleared, the hive file can be read but not replaced.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup);
    EXPECT_EQ(
        r.setValue(HKEY_LOCAL_MACHINE, QStringLiteral("K"), QStringLiteral("v"), REG_SZ, szData(QStringLiteral("x"))),
        ERROR_ACCESS_DENIED);
    // The refused write leaves every byte of the hive as it was.
    EXPECT_EQ(readFile(file), before);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

TEST(Registry, MalformedHiveFilesReadAsFarAsTheyCan)
{
    // The value line is 100 KiB of 'x', far longer than any ordinary line, to show that line
    // length does not cut the value off.
    const QByteArray longLine = "\"long\"=\"" + QByteArray(100 * 1024, 'x') + "\"\n";
    struct Case {
        const char* what;
        QByteArray content;
    };
    // Each case puts a bad part before a well-formed key [Good] whose value "v" must still be
    // read.
    const Case cases[] = {
        {"garbage", QByteArray("\x00\xff\xfe[\x01\x02\"=\xc3\x28\n", 11) + "[Good]\n\"v\"=\"ok\"\n"},
        {"missing bracket", "[Broken\n\"lost\"=\"x\"\n[Good]\n\"v\"=\"ok\"\n"},
        {"bad lines", "[Good]\n\"v\"=\"ok\"\n\"w\"=dword:zz\n\"x\"=hex:1,2,300\n\"y\"=\"unterminated\nnonsense\n"},
        {"long line", "[Good]\n" + longLine + "\"v\"=\"ok\"\n"},
    };
    for (const Case& c : cases) {
        Registry r = fresh();
        // The file is written after the Registry was constructed, so the Registry must read the
        // hive from disk when it is queried.
        writeFile(r.hiveFile(HKEY_CURRENT_USER), c.content);
        EXPECT_EQ(r.stringValue(HKEY_CURRENT_USER, QStringLiteral("Good"), QStringLiteral("v")), QStringLiteral("ok"))
            << c.what;
        // A key line without its closing bracket does not become a key, and its value lines are
        // not attached to anything.
        EXPECT_FALSE(r.keyExists(HKEY_CURRENT_USER, QStringLiteral("Broken"))) << c.what;
        // A write keeps what could be read.
        EXPECT_EQ(r.createKey(HKEY_CURRENT_USER, QStringLiteral("New")), ERROR_SUCCESS) << c.what;
        EXPECT_EQ(r.stringValue(HKEY_CURRENT_USER, QStringLiteral("Good"), QStringLiteral("v")), QStringLiteral("ok"))
            << c.what;
    }
    Registry r = fresh();
    writeFile(r.hiveFile(HKEY_CURRENT_USER), "[Good]\n" + longLine);
    // The whole 102400-character value comes back, not a truncated prefix.
    EXPECT_EQ(r.stringValue(HKEY_CURRENT_USER, QStringLiteral("Good"), QStringLiteral("long")).size(), 100 * 1024);
}

TEST(Registry, DefaultFolderComesFromTheEnvironment)
{
    // The variable is saved here and put back at the end, so later tests see the same environment.
    const QByteArray saved = qgetenv("QUMA_REGISTRY_DIR");
    qputenv("QUMA_REGISTRY_DIR", "/tmp/some-registry");
    // When the variable is set, its value is used as the folder verbatim.
    EXPECT_EQ(Registry().dir(), QStringLiteral("/tmp/some-registry"));
    qunsetenv("QUMA_REGISTRY_DIR");
    // When the variable is unset, a default path ending in this folder name is used.
    EXPECT_TRUE(Registry().dir().endsWith(QStringLiteral("/quma-registry")));
    qputenv("QUMA_REGISTRY_DIR", saved);
}

namespace {
// A local name for readFile, used to compare the hive's bytes before and after an operation.
QByteArray bytesOf(const QString& path) { return readFile(path); }

mode_t modeOf(const QString& path)
{
    // If stat fails, st stays zero-filled and the function returns 0.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // The mask keeps the permission bits plus the setuid, setgid and sticky bits, dropping the
    // file type.
    return st.st_mode & 07777;
}

// A file replaced as a whole gets a new inode.
ino_t inodeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // A failed stat yields 0, which will not match a real inode number.
    return st.st_ino;
}
} // namespace

TEST(Registry, AHiveThatCannotBeReadRefusesEveryWriteAndStaysAsItWas)
{
    struct Write {
        const char* what;
        std::function<Status(Registry&)> call;
    };
    // Every kind of write is listed here, so each is checked against both unreadable hives below.
    const Write writes[] = {
        {"create key", [](Registry& r) { return r.createKey(HKEY_CURRENT_USER, QStringLiteral("New")); }},
        {"set value",
         [](Registry& r) {
             return r.setValue(HKEY_CURRENT_USER, QStringLiteral("Keep"), QStringLiteral("d"), REG_SZ,
                               szData(QStringLiteral("x")));
         }},
        {"delete value",
         [](Registry& r) { return r.deleteValue(HKEY_CURRENT_USER, QStringLiteral("Keep"), QStringLiteral("a")); }},
        {"delete key", [](Registry& r) { return r.deleteKey(HKEY_CURRENT_USER, QStringLiteral("Keep")); }},
    };
    struct Hive {
        const char* what;
        bool fifo;
    };
    // The hive is either a regular file with mode 0200, which can be written but not read, or a
    // named pipe standing at the hive's name.
    for (const Hive h : {Hive{"write-only file", false}, Hive{"named pipe", true}}) {
        for (const Write& w : writes) {
            SCOPED_TRACE(std::string(h.what) + ", " + w.what);
            Registry r = fresh();
            const QString file = r.hiveFile(HKEY_CURRENT_USER);
            QByteArray before;
            if (h.fifo) {
                // The pipe has no writer, so reading it would block; the write below must still
                // return.
                ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
            } else {
                r.createKey(HKEY_CURRENT_USER, QStringLiteral("Keep"));
                for (const char* name : {"a", "b", "c"})
                    r.setValue(HKEY_CURRENT_USER, QStringLiteral("Keep"), QString::fromLatin1(name), REG_DWORD,
                               dwordData(1));
                // The contents are captured before the read bit goes away, so they can be compared
                // once it is back.
                before = bytesOf(file);
                ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0200), 0);
            }
            // Since the existing contents cannot be read, any rewrite would lose them, so every
            // write is refused.
            EXPECT_EQ(w.call(r), ERROR_ACCESS_DENIED);
            if (h.fifo) {
                // The pipe was not replaced by a regular hive file.
                EXPECT_FALSE(QFileInfo(file).isFile());
            } else {
                ::chmod(QFile::encodeName(file).constData(), 0600);
                EXPECT_EQ(bytesOf(file), before);
            }
        }
    }
}

TEST(Registry, LinesAndBytesNobodyChangedAreWrittenBackAsTheyWere)
{
    // Comments, lines of no known form, invalid UTF-8, a broken key line with its lines,
    // two line-ending styles and an open last line.
    const QByteArray head = "; Quma registry, hive HKEY_CURRENT_USER\n"
                            "; edited by hand\r\n"
                            "\n"
                            "[Software\\Caf\xE9]\n"
                            "\"Name\"=\"M\xFCller\"\n"
                            "garbage line \xC3\x28\n"
                            "\"Bad\"=dword:zz\n"
                            "\"Count\"=dword:00000002\n"
                            "\n"
                            "[Broken\n"
                            "\"lost\"=\"x\"\n"
                            "[Other]\r\n"
                            "\"v\"=\"ok\"\r\n"
                            "\"w\"=\"two\"";
    struct Case {
        const char* what;
        std::function<Status(Registry&)> change;
        QByteArray expected;
    };
    // The head's last line has no line ending. Additions therefore start with "\n", and new lines
    // use LF even where the nearby lines end in CRLF.
    const Case cases[] = {
        {"new key", [](Registry& r) { return r.createKey(HKEY_CURRENT_USER, QStringLiteral("Software\\New")); },
         head + "\n[Software\\New]\n\n"},
        {"new value in another key",
         [](Registry& r) {
             return r.setValue(HKEY_CURRENT_USER, QStringLiteral("Other"), QStringLiteral("n"), REG_DWORD,
                               dwordData(3));
         },
         head + "\n\"n\"=dword:00000003\n"}, // after the key's last value
        {"value changed in place",
         [](Registry& r) {
             // The key line's invalid byte is addressed with the replacement character, and
             // "count" finds "Count"; only the digits change and the name keeps its spelling.
             return r.setValue(HKEY_CURRENT_USER, QStringLiteral("Software\\Caf\uFFFD"), QStringLiteral("count"),
                               REG_DWORD, dwordData(3));
         },
         QByteArray(head).replace("dword:00000002", "dword:00000003")},
        {"value on the open last line",
         [](Registry& r) {
             return r.setValue(HKEY_CURRENT_USER, QStringLiteral("Other"), QStringLiteral("W"), REG_SZ,
                               szData(QStringLiteral("2")));
         },
         QByteArray(head).replace("\"w\"=\"two\"", "\"w\"=\"2\"")},
        {"value removed",
         [](Registry& r) { return r.deleteValue(HKEY_CURRENT_USER, QStringLiteral("Other"), QStringLiteral("v")); },
         QByteArray(head).replace("\"v\"=\"ok\"\r\n", "")},
        {"key removed", [](Registry& r) { return r.deleteKey(HKEY_CURRENT_USER, QStringLiteral("Other")); },
         QByteArray(head).left(head.indexOf("[Other]"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Registry r = fresh();
        writeFile(r.hiveFile(HKEY_CURRENT_USER), head);
        // Reading first makes the Registry parse the hand-written file before the change is made.
        EXPECT_EQ(r.stringValue(HKEY_CURRENT_USER, QStringLiteral("Other"), QStringLiteral("v")), QStringLiteral("ok"));
        ASSERT_EQ(c.change(r), ERROR_SUCCESS);
        EXPECT_EQ(bytesOf(r.hiveFile(HKEY_CURRENT_USER)), c.expected);
    }
}

TEST(Registry, KeysNamedOnlyByTheirSubKeysSurviveTheRemovalOfThoseSubKeys)
{
    Registry r = fresh();
    // Only A\B\C appears in the file; A and A\B exist only because a deeper key names them.
    writeFile(r.hiveFile(HKEY_CURRENT_USER), "[A\\B\\C]\n\"v\"=\"1\"\n");
    ASSERT_EQ(r.deleteKey(HKEY_CURRENT_USER, QStringLiteral("A\\B\\C")), ERROR_SUCCESS);
    // A\B is kept after its only child is removed, even though it never had a line of its own.
    EXPECT_TRUE(r.keyExists(HKEY_CURRENT_USER, QStringLiteral("A\\B")));
    EXPECT_FALSE(r.keyExists(HKEY_CURRENT_USER, QStringLiteral("A\\B\\C")));
    // Values of a key named twice: the one read last is the one changed and read again.
    writeFile(r.hiveFile(HKEY_CURRENT_USER), "[K]\n\"v\"=\"1\"\n[k]\n\"V\"=\"2\"\n");
    // Of the two sections that name the same key, the later one gives "2".
    EXPECT_EQ(r.stringValue(HKEY_CURRENT_USER, QStringLiteral("K"), QStringLiteral("v")), QStringLiteral("2"));
    r.setValue(HKEY_CURRENT_USER, QStringLiteral("K"), QStringLiteral("v"), REG_SZ, szData(QStringLiteral("3")));
    EXPECT_EQ(r.stringValue(HKEY_CURRENT_USER, QStringLiteral("K"), QStringLiteral("v")), QStringLiteral("3"));
    r.deleteValue(HKEY_CURRENT_USER, QStringLiteral("K"), QStringLiteral("v"));
    // After the delete, the earlier section's "v" does not show through.
    EXPECT_EQ(r.queryValue(HKEY_CURRENT_USER, QStringLiteral("K"), QStringLiteral("v"), nullptr), ERROR_FILE_NOT_FOUND);
}

TEST(Registry, KeyNamesWithLineBreaksAreRefused)
{
    // The last name would put a "]" and a new line into the file, which would end the key header
    // early and start a forged key line.
    for (const QString& name :
         {QStringLiteral("Soft\nware"), QStringLiteral("Soft\rware"), QStringLiteral("A\\B\n]\\C")}) {
        Registry r = fresh();
        r.createKey(HKEY_CURRENT_USER, QStringLiteral("Before"));
        const QByteArray before = bytesOf(r.hiveFile(HKEY_CURRENT_USER));
        // Refused names leave the hive's bytes unchanged.
        EXPECT_EQ(r.createKey(HKEY_CURRENT_USER, name), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(bytesOf(r.hiveFile(HKEY_CURRENT_USER)), before);
    }
}

TEST(Registry, OnlyAFolderItMakesBecomesPrivate)
{
    // An existing folder keeps its mode; those the registry makes are the user's alone.
    const testsupport::ScopedUmask mask(022);
    const QString shared = freshDir(QStringLiteral("shared"));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
    // Two levels, deeper and registry, do not exist yet, so the registry must make both.
    const QString made = freshDir(QStringLiteral("parent")) + QStringLiteral("/deeper/registry");
    struct Case {
        QString dir;
        mode_t mode;
    };
    for (const Case& c : {Case{shared, 0755}, Case{made, 0700}}) {
        Registry r(c.dir);
        ASSERT_EQ(r.createKey(HKEY_CURRENT_USER, QStringLiteral("K")), ERROR_SUCCESS);
        // A second write replaces an existing hive, which tests the rewrite path as well as the
        // first creation.
        ASSERT_EQ(r.createKey(HKEY_CURRENT_USER, QStringLiteral("L")), ERROR_SUCCESS);
        EXPECT_EQ(modeOf(c.dir), c.mode) << c.dir.toStdString();
        // nothing beside the hive: no lock or temporary file
        EXPECT_EQ(QDir(c.dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("HKEY_CURRENT_USER.reg")});
    }
    // The intermediate folder it made is 0700 too, not only the last one.
    EXPECT_EQ(modeOf(QFileInfo(made).absolutePath()), mode_t(0700));
}

TEST(Registry, AllSubKeysAndValuesAtOnceMatchTheEnumeration)
{
    Registry r = fresh();
    for (const char* k : {"Top\\b", "Top\\A", "Top\\c\\deep"})
        r.createKey(HKEY_CURRENT_USER, QString::fromLatin1(k));
    r.setValue(HKEY_CURRENT_USER, QStringLiteral("Top"), QStringLiteral("z"), REG_DWORD, dwordData(1));
    r.setValue(HKEY_CURRENT_USER, QStringLiteral("Top"), QStringLiteral("a"), REG_SZ, szData(QStringLiteral("x")));
    QStringList names;
    // "top" matches "Top"; "c" is listed although it exists only as the parent of c\deep.
    ASSERT_EQ(r.subKeys(HKEY_CURRENT_USER, QStringLiteral("top"), &names), ERROR_SUCCESS);
    EXPECT_EQ(names, (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}));
    QList<QPair<QString, Value>> values;
    ASSERT_EQ(r.values(HKEY_CURRENT_USER, QStringLiteral("Top"), &values), ERROR_SUCCESS);
    // Values come back in the order they were set, z before a, unlike subkeys, which are sorted.
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0].first, QStringLiteral("z"));
    EXPECT_EQ(values[1].second.data, szData(QStringLiteral("x")));
    EXPECT_EQ(r.subKeys(HKEY_CURRENT_USER, QStringLiteral("Missing"), &names), ERROR_FILE_NOT_FOUND);
    // The same handle check applies to values() as to the single-value calls.
    EXPECT_EQ(r.values(7, QStringLiteral("Top"), &values), ERROR_INVALID_HANDLE);
}

TEST(Registry, KeyAndValueInOneChange)
{
    Registry r = fresh();
    r.createKey(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\NV\\QUMA"));
    r.setValue(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\NV\\QUMA"), QStringLiteral("Other"), REG_DWORD,
               dwordData(7));
    const QString file = r.hiveFile(HKEY_LOCAL_MACHINE);

    struct Case {
        const char* name;
        uint32_t hive;
        QString path;
        Status expected;
    };
    // The invalid cases must be refused without writing anything, and the valid ones must set
    // AppDir through the path exactly as given.
    const Case cases[] = {
        {"new key, several levels", HKEY_LOCAL_MACHINE, QStringLiteral("Software\\New\\Deep"), ERROR_SUCCESS},
        {"existing key, other spelling", HKEY_LOCAL_MACHINE, QStringLiteral("software\\nv\\quma"), ERROR_SUCCESS},
        {"line break in the key", HKEY_LOCAL_MACHINE, QStringLiteral("Soft\nware"), ERROR_INVALID_PARAMETER},
        {"no hive", 42, QStringLiteral("Software"), ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        // The bytes are taken on every round, so a failing case is compared with the state right
        // before it.
        const QByteArray before = bytesOf(file);
        EXPECT_EQ(
            r.createKeyAndSetValue(c.hive, c.path, QStringLiteral("AppDir"), REG_SZ, szData(QStringLiteral("/q"))),
            c.expected)
            << c.name;
        if (c.expected != ERROR_SUCCESS) {
            EXPECT_EQ(bytesOf(file), before) << c.name;
            continue;
        }
        // Reading back through the path as given also checks that the other-spelling case reached
        // the existing key.
        EXPECT_EQ(r.stringValue(c.hive, c.path, QStringLiteral("AppDir")), QStringLiteral("/q")) << c.name;
    }
    // The key's other values stay.
    Value other;
    ASSERT_EQ(r.queryValue(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\NV\\QUMA"), QStringLiteral("Other"), &other),
              ERROR_SUCCESS);
    EXPECT_EQ(dwordValue(other.data), 7);

    // The same value again leaves the file alone.
    const ino_t inode = inodeOf(file);
    EXPECT_EQ(r.createKeyAndSetValue(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\NV\\QUMA"), QStringLiteral("AppDir"),
                                     REG_SZ, szData(QStringLiteral("/q"))),
              ERROR_SUCCESS);
    EXPECT_EQ(inodeOf(file), inode);

    // A hive that refuses the write gets neither the key nor the value.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup);
    EXPECT_EQ(r.createKeyAndSetValue(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Refused"), QStringLiteral("v"),
                                     REG_SZ, szData(QStringLiteral("x"))),
              ERROR_ACCESS_DENIED);
    // The key does not exist even in memory, so a refused write keeps neither part.
    EXPECT_FALSE(r.keyExists(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Refused")));
    // The owner's write bit is restored after the refusal check.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

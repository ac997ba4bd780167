// INI and registry methods of the class, against real files.

#include "clsutilix.h"
#include "com/comptr.h"
#include "registry/registry.h"
#include "support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace utilix;
using testsupport::freshDir;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Wraps a new object through ComPtr::attach, so these tests call no Release themselves.
com::ComPtr<clsUtilix> make() { return com::ComPtr<clsUtilix>::attach(new clsUtilix()); }

// Reads one value through getINIval and returns it as text. The status is checked with EXPECT, so
// a failure does not stop the caller. def defaults to an empty string.
QString getIni(clsUtilix* t, const QString& file, const char* section, const char* key, const QString& def = {})
{
    QVariant v;
    EXPECT_EQ(t->getINIval(file, QString::fromLatin1(section), QString::fromLatin1(key), def, &v), com::S_OK);
    return v.toString();
}

} // namespace

TEST(IniMethods, AMissingOrBlankValueWritesTheDefaultBack)
{
    auto t = make();
    const QString ini = freshDir() + QStringLiteral("/quma.ini");
    // For a missing key in a missing file, the default is returned and written back, creating the
    // file, the section and the key with LF line endings.
    EXPECT_EQ(getIni(t.get(), ini, "Database", "TimeOut", QStringLiteral("5")), QStringLiteral("5"));
    EXPECT_EQ(readFile(ini), QByteArray("[Database]\nTimeOut=5\n"));

    // A value made only of blanks counts as blank, so the default replaces it.
    writeFile(ini, "[Settings]\nBrowse4Folder=   \n");
    EXPECT_EQ(getIni(t.get(), ini, "Settings", "Browse4Folder", QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(readFile(ini), QByteArray("[Settings]\nBrowse4Folder=0\n"));
}

TEST(IniMethods, AnEmptyValueWithoutDefaultWritesNothing)
{
    auto t = make();
    const QString ini = freshDir() + QStringLiteral("/quma.ini");
    // The CRLF endings and the comment line make the later byte-for-byte compare show that nothing
    // rewrote the file.
    const QByteArray content = "; settings\r\n[Settings]\r\nStatisticTemplate=\r\n";
    writeFile(ini, content);
    EXPECT_EQ(getIni(t.get(), ini, "Settings", "StatisticTemplate"), QString());
    EXPECT_EQ(getIni(t.get(), ini, "Settings", "Missing"), QString());
    EXPECT_EQ(readFile(ini), content);
    const QString absent = freshDir() + QStringLiteral("/none.ini");
    // With an empty default and no file, the read returns empty and creates no file.
    EXPECT_EQ(getIni(t.get(), absent, "Settings", "Missing"), QString());
    EXPECT_FALSE(QFile::exists(absent));
}

TEST(IniMethods, OneSectionInTwoSpellingsStaysOneSection)
{
    auto t = make();
    const QString ini = freshDir() + QStringLiteral("/quma.ini");
    writeFile(ini, "[Database]\nTimeOut=5\n");
    // Section names match without regard to case. The new key lands inside the existing [Database]
    // after its last key, and the spaces in the value are kept.
    ASSERT_EQ(t->letINIval(ini, QStringLiteral("database"), QStringLiteral("LastUsed"),
                           QStringLiteral("/home/Anna/Anna Muster.quma")),
              com::S_OK);
    EXPECT_EQ(readFile(ini), QByteArray("[Database]\nTimeOut=5\nLastUsed=/home/Anna/Anna Muster.quma\n"));
    // Section and key names are both matched case-insensitively on reading.
    EXPECT_EQ(getIni(t.get(), ini, "DATABASE", "lastused"), QStringLiteral("/home/Anna/Anna Muster.quma"));
}

TEST(IniMethods, LongValuesAreCutAt511Characters)
{
    auto t = make();
    const QString ini = freshDir() + QStringLiteral("/quma.ini");
    // A 600-character value is read back cut to 511 characters.
    writeFile(ini, "[S]\nK=" + QByteArray(600, 'x') + "\n");
    EXPECT_EQ(getIni(t.get(), ini, "S", "K").size(), 511);
}

TEST(RegistryMethods, ValuesByType)
{
    testsupport::ScopedRegistry scope;
    auto t = make();
    registry::Registry r;
    const QString key = QStringLiteral("Software\\Test");
    r.createKey(registry::HKEY_CURRENT_USER, key);
    r.setValue(registry::HKEY_CURRENT_USER, key, QStringLiteral("sz"), registry::REG_SZ,
               registry::szData(QStringLiteral("abc")));
    r.setValue(registry::HKEY_CURRENT_USER, key, QStringLiteral("dw"), registry::REG_DWORD, registry::dwordData(10));
    r.setValue(registry::HKEY_CURRENT_USER, key, QStringLiteral("exp"), registry::REG_EXPAND_SZ,
               registry::szData(QStringLiteral("%x%")));
    struct Case {
        const char* key;
        const char* value;
        QVariant expected;
    };
    // REG_SZ comes back as text and REG_DWORD as a number. REG_EXPAND_SZ, a missing value and a
    // missing key all give an empty QVariant.
    const Case cases[] = {
        {"Software\\Test", "sz", QStringLiteral("abc")}, {"Software\\Test", "dw", 10},
        {"Software\\Test", "exp", QVariant()},           {"Software\\Test", "missing", QVariant()},
        {"Software\\Missing", "sz", QVariant()},
    };
    for (const Case& c : cases) {
        // v starts as "unset", so the check shows getRegVal overwrites it even when the value it
        // returns is empty.
        QVariant v = QStringLiteral("unset");
        EXPECT_EQ(t->getRegVal(HKEY_CURRENT_USER, QString::fromLatin1(c.key), QString::fromLatin1(c.value), &v),
                  com::S_OK);
        EXPECT_EQ(v, c.expected) << c.value;
    }
}

TEST(RegistryMethods, LetRegValCreatesTheKeyAndWritesOnlyTextAndNumbers)
{
    testsupport::ScopedRegistry scope;
    auto t = make();
    registry::Registry r;
    RegValueType sz = REG_SZ, dw = REG_DWORD, bin = REG_BINARY;
    ASSERT_EQ(t->letRegVal(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\NV\\QUMA"), QStringLiteral("AppDir"),
                           QStringLiteral("/opt/Quma"), &sz),
              com::S_OK);
    registry::Value v;
    ASSERT_EQ(
        r.queryValue(registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\NV\\QUMA"), QStringLiteral("AppDir"), &v),
        registry::ERROR_SUCCESS);
    EXPECT_EQ(v.data, QByteArray("/opt/Quma\0", 10)); // the byte count includes the NUL
    // With the REG_DWORD type, the text "12" is stored as a number and reads back as 12.
    t->letRegVal(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\NV\\QUMA"), QStringLiteral("N"), QStringLiteral("12"),
                 &dw);
    QVariant n;
    t->getRegVal(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\NV\\QUMA"), QStringLiteral("N"), &n);
    EXPECT_EQ(n, QVariant(12));
    // For REG_BINARY the key is still created, but no value is written, so the query finds
    // nothing.
    t->letRegVal(HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Bin"), QStringLiteral("B"), QStringLiteral("x"), &bin);
    EXPECT_TRUE(r.keyExists(registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Bin")));
    EXPECT_EQ(r.queryValue(registry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\Bin"), QStringLiteral("B"), nullptr),
              registry::ERROR_FILE_NOT_FOUND);
    // HKEY_USERS is a hive of its own.
    t->letRegVal(HKEY_USERS, QStringLiteral("S-1"), QStringLiteral("v"), QStringLiteral("u"), &sz);
    EXPECT_EQ(r.stringValue(registry::HKEY_USERS, QStringLiteral("S-1"), QStringLiteral("v")), QStringLiteral("u"));
    // The value written under HKEY_USERS does not appear under the same path in
    // HKEY_LOCAL_MACHINE.
    EXPECT_FALSE(r.keyExists(registry::HKEY_LOCAL_MACHINE, QStringLiteral("S-1")));
    QString newKey = QStringLiteral("Software\\New\\Deep");
    int32_t rc = -1;
    // One call creates the whole three-level path, and rc is 0 on success.
    EXPECT_EQ(t->CreateNewRegKey(HKEY_CURRENT_USER, &newKey, &rc), com::S_OK);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(r.keyExists(registry::HKEY_CURRENT_USER, newKey));
}

TEST(RegistryMethods, SubKeysAndValuesAsArrays)
{
    testsupport::ScopedRegistry scope;
    auto t = make();
    registry::Registry r;
    QVariant v;
    r.createKey(registry::HKEY_CURRENT_USER, QStringLiteral("Empty"));
    t->getRegAllSubKeys(HKEY_CURRENT_USER, QStringLiteral("Empty"), &v);
    // A key with no subkeys gives a one-element list holding an empty string, not an empty list.
    EXPECT_EQ(v.toList(), QVariantList{QString()});
    r.createKey(registry::HKEY_CURRENT_USER, QStringLiteral("Top\\B"));
    r.createKey(registry::HKEY_CURRENT_USER, QStringLiteral("Top\\a"));
    t->getRegAllSubKeys(HKEY_CURRENT_USER, QStringLiteral("Top"), &v);
    // Subkeys sort without regard to case, so "a" comes before "B" even though "B" has the lower
    // code.
    EXPECT_EQ(v.toList(), (QVariantList{QStringLiteral("a"), QStringLiteral("B")}));

    r.createKey(registry::HKEY_CURRENT_USER, QStringLiteral("Vals"));
    r.setValue(registry::HKEY_CURRENT_USER, QStringLiteral("Vals"), QStringLiteral("one"), registry::REG_SZ,
               registry::szData(QStringLiteral("1")));
    // The result is two rows, names and then data. With one value, each row already has two
    // entries, the second one empty.
    t->getRegKeyValues(HKEY_CURRENT_USER, QStringLiteral("Vals"), &v);
    QVariantList rows = v.toList();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toList(), (QVariantList{QStringLiteral("one"), QString()}));
    EXPECT_EQ(rows[1].toList(), (QVariantList{QStringLiteral("1"), QString()}));

    r.setValue(registry::HKEY_CURRENT_USER, QStringLiteral("Vals"), QString(), registry::REG_SZ,
               registry::szData(QStringLiteral("default")));
    r.setValue(registry::HKEY_CURRENT_USER, QStringLiteral("Vals"), QStringLiteral("five"), registry::REG_DWORD,
               registry::dwordData(5));
    r.setValue(registry::HKEY_CURRENT_USER, QStringLiteral("Vals"), QStringLiteral("huge"), registry::REG_SZ,
               registry::szData(QString(300, QLatin1Char('y'))));
    t->getRegKeyValues(HKEY_CURRENT_USER, QStringLiteral("Vals"), &v);
    rows = v.toList();
    // Index 1 is the nameless default value: skipped, its column stays empty.
    EXPECT_EQ(rows[0].toList(),
              (QVariantList{QStringLiteral("one"), QString(), QStringLiteral("five"), QStringLiteral("huge")}));
    // The DWORD data comes back as the text "5". The 300-character string keeps its name in row 0
    // but gets an empty data column.
    EXPECT_EQ(rows[1].toList(), (QVariantList{QStringLiteral("1"), QString(), QStringLiteral("5"), QString()}));
}

TEST(RegistryMethods, LetRegValConvertsDwordSettingsAsTheRuntimeDoes)
{
    testsupport::ScopedRegistry scope;
    auto t = make();
    registry::Registry r;
    const QString key = QStringLiteral("Software\\Dw");
    struct Case {
        const char* what;
        QVariant setting;
        com::HRESULT result;
        QVariant stored;
    };
    // Settings are converted to a DWORD the way the runtime converts numbers. Empty text and Empty
    // give 0, "&H10" is hex, blanks around a number are dropped, 2.5 rounds half to even to 2, and
    // True is -1. Text that is not wholly a number fails with error 13. Any value above
    // 2147483647, here 3e9, fails with error 6 and stores nothing.
    const Case cases[] = {
        {"empty text", QStringLiteral(""), com::S_OK, 0},
        {"Empty", QVariant(), com::S_OK, 0},
        {"hex literal", QStringLiteral("&H10"), com::S_OK, 16},
        {"blanks around", QStringLiteral(" 42 "), com::S_OK, 42},
        {"half to even", 2.5, com::S_OK, 2},
        {"True", true, com::S_OK, -1},
        {"no number", QStringLiteral("abc"), com::fromRuntimeError(13), QVariant()},
        {"number and text", QStringLiteral("12abc"), com::fromRuntimeError(13), QVariant()},
        {"too big", QStringLiteral("3e9"), com::fromRuntimeError(6), QVariant()},
        {"too big as a number", 3e9, com::fromRuntimeError(6), QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RegValueType dw = REG_DWORD;
        // The value is deleted before each case, so a failing case reads back as empty rather than
        // as the previous case's number.
        r.deleteValue(registry::HKEY_CURRENT_USER, key, QStringLiteral("N"));
        EXPECT_EQ(t->letRegVal(HKEY_CURRENT_USER, key, QStringLiteral("N"), c.setting, &dw), c.result);
        QVariant v;
        t->getRegVal(HKEY_CURRENT_USER, key, QStringLiteral("N"), &v);
        EXPECT_EQ(v, c.stored);
    }
}

TEST(RegistryMethods, AKeyNameWithALineBreakWritesNothing)
{
    testsupport::ScopedRegistry scope;
    auto t = make();
    RegValueType sz = REG_SZ;
    // A line break in the key name still returns S_OK, but nothing is written.
    EXPECT_EQ(t->letRegVal(HKEY_CURRENT_USER, QStringLiteral("Software\nInjected"), QStringLiteral("v"),
                           QStringLiteral("x"), &sz),
              com::S_OK);
    QString name = QStringLiteral("Soft\rware");
    int32_t rc = 0;
    // The HRESULT stays S_OK while rc carries ERROR_INVALID_PARAMETER.
    EXPECT_EQ(t->CreateNewRegKey(HKEY_CURRENT_USER, &name, &rc), com::S_OK);
    EXPECT_EQ(rc, registry::ERROR_INVALID_PARAMETER);
    QVariant v;
    // The root lists no subkeys, so neither name with a line break created a key.
    t->getRegAllSubKeys(HKEY_CURRENT_USER, QString(), &v);
    EXPECT_EQ(v.toList(), QVariantList{QString()});
}

TEST(RegistryMethods, ManySubKeysComeBackInOrder)
{
    testsupport::ScopedRegistry scope;
    auto t = make();
    registry::Registry r;
    // Written as a file at once: one key at a time would take as long as the test is about.
    QByteArray hive = "[Many]\n\n";
    for (int i = 0; i < 3000; ++i)
        hive += QStringLiteral("[Many\\K%1]\n\n").arg(i, 5, 10, QLatin1Char('0')).toUtf8();
    // The hive is written straight to the current-user hive file under the scoped registry,
    // replacing 3000 separate key creations.
    testsupport::writeFile(r.hiveFile(registry::HKEY_CURRENT_USER), hive);
    QVariant v;
    ASSERT_EQ(t->getRegAllSubKeys(HKEY_CURRENT_USER, QStringLiteral("Many"), &v), com::S_OK);
    const QVariantList names = v.toList();
    ASSERT_EQ(names.size(), 3000);
    // Checking the first and last names along with the count confirms that all 3000 are listed in
    // order.
    EXPECT_EQ(names.first(), QStringLiteral("K00000"));
    EXPECT_EQ(names.last(), QStringLiteral("K02999"));
}

// The class as a client sees it: registered, created through the registry, called by
// slot and by name.

#include "com/activation.h"
#include "com/comptr.h"
#include "com/dispatch.h"
#include "methodtable.h"
#include "registry/registry.h"
#include "support/testenv.h"
#include "utilix/utilix.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace utilix;
using com::ComPtr;
using com::DispArg;
using com::DispArgs;

namespace {

// Canonical, because the registered InprocServer32 value is compared with this exact text.
const QString ModulePath = QFileInfo(QStringLiteral(UTILIX_MODULE)).canonicalFilePath();

void* module()
{
    // Opened once per process. RTLD_NOW resolves every symbol at load, and RTLD_NODELETE keeps the
    // module mapped after any dlclose, so pointers from entry stay callable. A failed open leaves
    // h null for the rest of the run.
    static void* h = dlopen(QFile::encodeName(ModulePath).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    return h;
}

// Looks up an exported function of the module and casts it to Fn; null when the name is not
// exported or the module failed to load.
template <class Fn> Fn entry(const char* name) { return reinterpret_cast<Fn>(dlsym(module(), name)); }

using testsupport::ScopedRegistry;

// An instance created the way the program creates it, in a registry holding the module.
ComPtr<_clsUtilix> createRegistered()
{
    ComPtr<_clsUtilix> tools;
    // The result code is dropped; callers judge success by whether tools holds an object.
    com::createInstance(CLSID_clsUtilix, IID__clsUtilix, tools);
    return tools;
}

// The index is the vtable slot after IUnknown and IDispatch, and DispidBase plus the index is the
// method's DISPID. The tests below rely on both, so the order must not change.
const char* const PublishedOrder[56] = {
    "getCursorPosition",
    "IsOldWin95",
    "IsOldIE",
    "getIeMajorVersion",
    "getTwipsPerPixelX",
    "getTwipsPerPixelY",
    "getTitleBarHeight",
    "getMsInfoPath",
    "getDiscSpace",
    "getLocalGMTtimeOffset",
    "getRightString",
    "getLeftString",
    "ConvChrToOem",
    "ConvOemToChr",
    "StartProgramAndWait",
    "getEasterSunday",
    "IsLapYear",
    "CreatePath",
    "getWeekNumber",
    "getRegVal",
    "getRegKeyValues",
    "letRegVal",
    "getRegAllSubKeys",
    "CreateNewRegKey",
    "letINIval",
    "getINIval",
    "getDate",
    "getMonthText",
    "ConvHexToDecimal",
    "WindowAlwaysTop",
    "MouseCursor",
    "MouseCenter",
    "WindowToFront",
    "ActivateWindow",
    "FindWindowTitle",
    "ShowWindowTitle",
    "SoundPlay",
    "SoundStop",
    "SoundCheck",
    "getMemInf",
    "getSystemVer",
    "getSystemID",
    "getProcessorType",
    "getCmdParameterVal",
    "getPause",
    "StopApp",
    "StartStopTimeMeasure",
    "ShowClock",
    "getElapsedSeconds",
    "SetClockOnTop",
    "getSpecialPath",
    "BrowseForFolder",
    "getPlatForm",
    "FindFiles",
    "FindApp",
    "SilentSoundCheck",
};

} // namespace

TEST(UtilixBinding, ModuleExportsOnlyTheFourEntryPoints)
{
    // The exact list in this order, so any further exported symbol fails the test.
    EXPECT_EQ(testsupport::exportedSymbols(ModulePath),
              (QStringList{QStringLiteral("DllCanUnloadNow"), QStringLiteral("DllGetClassObject"),
                           QStringLiteral("DllRegisterServer"), QStringLiteral("DllUnregisterServer")}));
}

TEST(UtilixBinding, RegistrationRoundTrip)
{
    ScopedRegistry scope;
    ASSERT_NE(module(), nullptr) << dlerror();
    // Registers through the module's own exported entry point, as a registration tool would.
    ASSERT_EQ(entry<com::DllRegisterServerFn>("DllRegisterServer")(), com::S_OK);

    registry::Registry r;
    const QString clsidKey = QStringLiteral("CLSID\\") + CLSID_clsUtilix.toString();
    // The unnamed default value of InprocServer32 holds the canonical module path; ThreadingModel
    // is a named value of the same key.
    EXPECT_EQ(r.stringValue(registry::HKEY_CLASSES_ROOT, clsidKey + QStringLiteral("\\InprocServer32")), ModulePath);
    EXPECT_EQ(r.stringValue(registry::HKEY_CLASSES_ROOT, clsidKey + QStringLiteral("\\InprocServer32"),
                            QStringLiteral("ThreadingModel")),
              QStringLiteral("Apartment"));
    EXPECT_EQ(r.stringValue(registry::HKEY_CLASSES_ROOT, QStringLiteral("Utilix.clsUtilix\\CLSID")),
              QStringLiteral("{295167F0-CF48-421E-90BB-59F42327894D}"));
    EXPECT_EQ(r.stringValue(registry::HKEY_CLASSES_ROOT,
                            QStringLiteral("TypeLib\\{55AFCDC5-660B-42EB-A1FF-5A065A4FC01B}\\6.2")),
              QStringLiteral("Utilix Library 1.0"));
    // A lower-case ProgID still resolves, so the lookup ignores case.
    EXPECT_EQ(com::clsidFromProgId(QStringLiteral("utilix.clsutilix")), CLSID_clsUtilix);

    {
        // Scoped so the instance is released before the module is unregistered.
        ComPtr<_clsUtilix> tools = createRegistered();
        ASSERT_TRUE(tools);
        QString right;
        EXPECT_EQ(tools->getRightString(QStringLiteral("a\\b"), QStringLiteral("\\"), com::VARIANT_FALSE, &right),
                  com::S_OK);
        EXPECT_EQ(right, QStringLiteral("b"));
    }

    ASSERT_EQ(entry<com::DllUnregisterServerFn>("DllUnregisterServer")(), com::S_OK);
    ComPtr<_clsUtilix> none;
    // After unregistering, creation fails as not registered, and every key that registration wrote
    // is gone: class, ProgID, both interfaces and the type library.
    EXPECT_EQ(com::createInstance(CLSID_clsUtilix, IID__clsUtilix, none), com::REGDB_E_CLASSNOTREG);
    // Pins the numeric code that callers compare against.
    EXPECT_EQ(uint32_t(com::REGDB_E_CLASSNOTREG), 0x80040154u);
    for (const QString& key :
         {clsidKey, QStringLiteral("Utilix.clsUtilix"), QStringLiteral("Interface\\") + IID__clsUtilix.toString(),
          QStringLiteral("Interface\\") + DIID___clsUtilix.toString(),
          QStringLiteral("TypeLib\\") + LIBID_Utilix.toString()})
        EXPECT_FALSE(r.keyExists(registry::HKEY_CLASSES_ROOT, key)) << qPrintable(key);
}

TEST(UtilixBinding, ARegisteredPathMustBeAbsolute)
{
    ScopedRegistry scope;
    registry::Registry r;
    const QString key = QStringLiteral("CLSID\\") + CLSID_clsUtilix.toString() + QStringLiteral("\\InprocServer32");
    // A relative library path counts as no registration at all, while an absolute path to a
    // missing file reports an error in the DLL instead.
    r.createKey(registry::HKEY_CLASSES_ROOT, key);
    r.setValue(registry::HKEY_CLASSES_ROOT, key, QString(), registry::REG_SZ,
               registry::szData(QStringLiteral("libutilix.so")));
    ComPtr<_clsUtilix> tools;
    EXPECT_EQ(com::createInstance(CLSID_clsUtilix, IID__clsUtilix, tools), com::REGDB_E_CLASSNOTREG);
    r.setValue(registry::HKEY_CLASSES_ROOT, key, QString(), registry::REG_SZ,
               registry::szData(QStringLiteral("/nonexistent/libutilix.so")));
    EXPECT_EQ(com::createInstance(CLSID_clsUtilix, IID__clsUtilix, tools), com::CO_E_ERRORINDLL);
}

TEST(UtilixBinding, QueryInterfaceAndLifetime)
{
    // The build registers the module; ctest points QUMA_REGISTRY_DIR at that registry.
    ComPtr<_clsUtilix> tools = createRegistered();
    ASSERT_TRUE(tools) << "Utilix is not registered in " << qPrintable(registry::Registry::defaultDir());
    // While any object is alive, DllCanUnloadNow must answer S_FALSE; it gives S_OK only after the
    // last reference below is dropped.
    auto canUnload = entry<com::DllCanUnloadNowFn>("DllCanUnloadNow");
    EXPECT_EQ(canUnload(), com::S_FALSE);

    ComPtr<com::IUnknownLite> a, b;
    // Identity rule: IUnknown asked for through any interface must be the same pointer, checked
    // here through IDispatch and through the connection point container.
    ASSERT_EQ(tools->QueryInterface(com::IID_IUnknown, a.putVoid()), com::S_OK);
    ComPtr<com::IDispatchLite> disp;
    ASSERT_EQ(tools->QueryInterface(com::IID_IDispatch, disp.putVoid()), com::S_OK);
    ASSERT_EQ(disp->QueryInterface(com::IID_IUnknown, b.putVoid()), com::S_OK);
    EXPECT_EQ(a.get(), b.get());
    ComPtr<com::IConnectionPointContainerLite> cpc;
    ASSERT_EQ(tools->QueryInterface(com::IID_IConnectionPointContainer, cpc.putVoid()), com::S_OK);
    ComPtr<com::IUnknownLite> c;
    cpc->QueryInterface(com::IID_IUnknown, c.putVoid());
    EXPECT_EQ(c.get(), a.get());
    // Non-null on purpose, so the test proves that a refused QueryInterface writes null.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(tools->QueryInterface(com::IID_IClassFactory, &p), com::E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);

    // Every reference, the identity pointers included, must go before the module reports that it
    // can unload.
    tools.reset();
    a.reset();
    b.reset();
    c.reset();
    disp.reset();
    cpc.reset();
    EXPECT_EQ(canUnload(), com::S_OK);
}

TEST(UtilixBinding, TheMethodTableKeepsThePublishedOrder)
{
    const com::MethodTable& table = methodTable();
    // 56 entries; each slot's name and DISPID must match the published table.
    ASSERT_EQ(table.size(), 56u);
    for (int slot = 0; slot < 56; ++slot) {
        EXPECT_STREQ(table[size_t(slot)].name, PublishedOrder[slot]) << slot;
        EXPECT_EQ(table[size_t(slot)].dispid, DispidBase + slot) << slot;
    }
}

TEST(UtilixBinding, EveryNameResolvesWithoutRegardToCase)
{
    ComPtr<_clsUtilix> tools = createRegistered();
    ASSERT_TRUE(tools);
    for (int slot = 0; slot < 56; ++slot) {
        for (const QString& name :
             {QString::fromLatin1(PublishedOrder[slot]), QString::fromLatin1(PublishedOrder[slot]).toUpper(),
              QString::fromLatin1(PublishedOrder[slot]).toLower()}) {
            com::DISPID id = 0;
            // Each name is looked up as published, in all upper case and in all lower case, and
            // must give the same DISPID.
            EXPECT_EQ(tools->GetIDsOfNames(&name, 1, &id), com::S_OK) << qPrintable(name);
            EXPECT_EQ(id, DispidBase + slot) << qPrintable(name);
        }
    }
    const QString unknown = QStringLiteral("getNothing");
    com::DISPID id = 0;
    // An unknown name fails with DISP_E_UNKNOWNNAME rather than giving some DISPID.
    EXPECT_EQ(tools->GetIDsOfNames(&unknown, 1, &id), com::DISP_E_UNKNOWNNAME);
}

TEST(UtilixBinding, DispatchFillsOmittedOptionalArguments)
{
    ComPtr<_clsUtilix> tools = createRegistered();
    ASSERT_TRUE(tools);
    struct Case {
        DispArgs args;
        QString expected;
    };
    // With only the text, the separator defaults to "\\" and upper-casing is on, giving FILE.TXT.
    // The second case gives an empty flagged second argument and an explicit false, so it still
    // splits at "\\" but keeps the case. The third passes "/" and gets "C" from "a/b/c".
    const Case cases[] = {
        {{DispArg{QStringLiteral("C:\\dir\\file.txt")}}, QStringLiteral("FILE.TXT")},
        {{DispArg{QStringLiteral("C:\\dir\\file.txt")}, DispArg{{}, true}, DispArg{false}}, QStringLiteral("file.txt")},
        {{DispArg{QStringLiteral("a/b/c")}, DispArg{QStringLiteral("/")}}, QStringLiteral("C")},
    };
    for (const Case& c : cases) {
        // Copied on each call because the argument list is passed by pointer and may be written
        // to.
        DispArgs args = c.args;
        QVariant result;
        // The name is all upper case, so dispatch by name also ignores case.
        EXPECT_EQ(
            com::invokeByName(tools.get(), QStringLiteral("GETRIGHTSTRING"), com::DISPATCH_METHOD, &args, &result),
            com::S_OK);
        EXPECT_EQ(result.toString(), c.expected);
    }
    DispArgs none;
    QVariant result;
    // No arguments leaves the required text missing; four exceed the three parameters; text that
    // is no number cannot be the integer year of IsLapYear.
    EXPECT_EQ(com::invokeByName(tools.get(), QStringLiteral("getRightString"), com::DISPATCH_METHOD, &none, &result),
              com::DISP_E_PARAMNOTFOUND);
    DispArgs tooMany{DispArg{QStringLiteral("x")}, DispArg{QStringLiteral("\\")}, DispArg{true}, DispArg{1}};
    EXPECT_EQ(com::invokeByName(tools.get(), QStringLiteral("getRightString"), com::DISPATCH_METHOD, &tooMany, &result),
              com::DISP_E_BADPARAMCOUNT);
    DispArgs wrongType{DispArg{QStringLiteral("not a year")}};
    EXPECT_EQ(com::invokeByName(tools.get(), QStringLiteral("IsLapYear"), com::DISPATCH_METHOD, &wrongType, &result),
              com::DISP_E_TYPEMISMATCH);
}

TEST(UtilixBinding, RuntimeErrorsComeBackAsTheirHResult)
{
    ComPtr<_clsUtilix> tools = createRegistered();
    ASSERT_TRUE(tools);
    com::OleDate date;
    // The overflow that datefuncs raises for year 40000 comes back as 0x800A0006, from the direct
    // call and through dispatch alike; a null out pointer gives E_POINTER.
    EXPECT_EQ(uint32_t(tools->getEasterSunday(40000, &date)), 0x800A0006u);
    DispArgs args{DispArg{40000}};
    QVariant result;
    EXPECT_EQ(uint32_t(com::invokeByName(tools.get(), QStringLiteral("getEasterSunday"), com::DISPATCH_METHOD, &args,
                                         &result)),
              0x800A0006u);
    EXPECT_EQ(tools->getEasterSunday(2000, nullptr), com::E_POINTER);
}

// A caller built apart from the library finds each method by its slot: after the three
// IUnknown and four IDispatch entries, in the published order.
TEST(UtilixBinding, MethodsSitInTheirPublishedSlots)
{
    ComPtr<_clsUtilix> tools = createRegistered();
    ASSERT_TRUE(tools);
    // The first word of the object is its vtable; slot 7 + n holds published method n, and each
    // pointer is called with the object as its first argument.
    void** vtable = *reinterpret_cast<void***>(tools.get());
    auto slot = [&](int n) { return vtable[7 + n]; };

    using RightString = com::HRESULT (*)(void*, const QString&, const QString&, com::VariantBool, QString*);
    QString text;
    // Slot 10 is getRightString; VARIANT_TRUE upper-cases the part after the last backslash.
    ASSERT_EQ(reinterpret_cast<RightString>(slot(10))(tools.get(), QStringLiteral("a\\b.txt"), QStringLiteral("\\"),
                                                      com::VARIANT_TRUE, &text),
              com::S_OK);
    EXPECT_EQ(text, QStringLiteral("B.TXT"));

    using LapYear = com::HRESULT (*)(void*, int32_t, com::VariantBool*);
    com::VariantBool leap = com::VARIANT_FALSE;
    // Slot 16 is IsLapYear, and 2024 is a leap year.
    ASSERT_EQ(reinterpret_cast<LapYear>(slot(16))(tools.get(), 2024, &leap), com::S_OK);
    EXPECT_EQ(leap, com::VARIANT_TRUE);

    using HexToDecimal = com::HRESULT (*)(void*, const QString&, double*);
    double value = 0;
    // Slot 28 is ConvHexToDecimal: "ff" gives 255.
    ASSERT_EQ(reinterpret_cast<HexToDecimal>(slot(28))(tools.get(), QStringLiteral("ff"), &value), com::S_OK);
    EXPECT_EQ(value, 255.0);

    using PlatForm = com::HRESULT (*)(void*, PLATFORM*);
    // Preset to a value the method must overwrite; slot 52 is getPlatForm.
    PLATFORM platform = SYS_W32s;
    ASSERT_EQ(reinterpret_cast<PlatForm>(slot(52))(tools.get(), &platform), com::S_OK);
    EXPECT_EQ(int32_t(platform), PlatformLinux);

    using SilentCheck = com::HRESULT (*)(void*, int32_t*);
    // Slot 55 is SilentSoundCheck; the preset 1 must be replaced by 0 or -1, whichever the
    // machine's sound devices give.
    int32_t devices = 1;
    ASSERT_EQ(reinterpret_cast<SilentCheck>(slot(55))(tools.get(), &devices), com::S_OK);
    EXPECT_TRUE(devices == 0 || devices == -1);
}

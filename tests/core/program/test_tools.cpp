// gTools: the utility class as the program holds it.

#include "core/program/tools.h"
#include "support/errors.h"
#include "support/testenv.h"

#include "com/hresult.h"
#include "profile/inifile.h"
#include "runtime/vberror.h"

#include <gtest/gtest.h>

using core::program::gTools;
using core::program::Tools;
using runtime::VbError;
using testsupport::freshDir;
using testsupport::writeFile;

namespace {

// This runs throwIfFailed and returns the number of the VbError it throws, or 0 when it throws
// nothing, as the S_OK case shows.
int errorOf(com::HRESULT h)
{
    return testsupport::errorNumber([&] { core::program::throwIfFailed(h); });
}

} // namespace

TEST(Tools, FailedCallsBecomeRuntimeErrors)
{
    EXPECT_EQ(errorOf(com::S_OK), 0);
    // S_FALSE is a success code, so it raises nothing either.
    EXPECT_EQ(errorOf(com::S_FALSE), 0);
    // An HRESULT built from a runtime error number gives that same number back.
    EXPECT_EQ(errorOf(com::fromRuntimeError(53)), 53);
    EXPECT_EQ(errorOf(com::fromRuntimeError(5)), 5);
    // Failure codes that carry no runtime number both map to 440.
    EXPECT_EQ(errorOf(com::E_NOTIMPL), 440);
    EXPECT_EQ(errorOf(com::E_FAIL), 440);
    try {
        core::program::throwIfFailed(com::fromRuntimeError(76));
        FAIL();
    } catch (const VbError& e) {
        // The description comes from the number; here it is the text for 76.
        EXPECT_EQ(e.description, QStringLiteral("Pfad nicht gefunden"));
    }
}

TEST(Tools, IniReadsWriteTheirDefaultBack)
{
    // The build registers the class; ctest points QUMA_REGISTRY_DIR at that registry.
    const QString ini = freshDir() + QStringLiteral("/quma.ini");
    // Empty= is present but has no value. The reader treats it like a missing key and writes the
    // default back.
    writeFile(ini, "[Settings]\r\nEmpty=\r\n");
    EXPECT_EQ(gTools().getINIval(ini, QStringLiteral("settings"), QStringLiteral("empty"), QStringLiteral("1000")),
              QStringLiteral("1000"));
    EXPECT_EQ(gTools().getINIval(ini, QStringLiteral("Database"), QStringLiteral("TimeOut"), QStringLiteral("5")),
              QStringLiteral("5"));
    // With no default, a missing key reads empty and nothing is written, as the contains check
    // below confirms.
    EXPECT_EQ(gTools().getINIval(ini, QStringLiteral("Settings"), QStringLiteral("None")), QString());
    const profile::IniFile file(ini);
    EXPECT_EQ(file.value(QStringLiteral("Settings"), QStringLiteral("Empty")), QStringLiteral("1000"));
    EXPECT_EQ(file.value(QStringLiteral("Database"), QStringLiteral("TimeOut")), QStringLiteral("5"));
    EXPECT_FALSE(file.contains(QStringLiteral("Settings"), QStringLiteral("None")));

    // Section and key match regardless of case, so this overwrites the TimeOut written above.
    gTools().letINIval(ini, QStringLiteral("DATABASE"), QStringLiteral("timeout"), QStringLiteral("120"));
    EXPECT_EQ(gTools().getINIval(ini, QStringLiteral("Database"), QStringLiteral("TimeOut"), QStringLiteral("5")),
              QStringLiteral("120"));
}

TEST(Tools, TheInstanceIsCreatedOnceAndAgainAfterRelease)
{
    // gTools returns the same instance until releaseTools is called; the next call then creates a
    // new object.
    Tools& first = gTools();
    EXPECT_EQ(&gTools(), &first);
    core::program::releaseTools();
    EXPECT_NE(gTools().object(), nullptr);
}

TEST(Tools, AnUnregisteredClassIsError429)
{
    // Releasing first forces the gTools call below to create a new instance under the empty
    // registry instead of returning the cached one.
    core::program::releaseTools();
    {
        // The empty registry has no registration for the class, so construction must fail.
        testsupport::ScopedRegistry empty;
        try {
            Tools tools;
            FAIL() << "created without a registration";
        } catch (const VbError& e) {
            EXPECT_EQ(e.number, 429);
            EXPECT_EQ(e.description, QStringLiteral("Objekterstellung durch ActiveX-Komponente nicht möglich"));
        }
        // The global accessor raises too and keeps no failed instance.
        EXPECT_THROW(gTools(), VbError);
    }
    // The next use after a failed one tries again.
    EXPECT_NE(gTools().object(), nullptr);
}

// The module of the sound device is loaded by the first call that needs it (the start
// does not load it, see the program's end-to-end tests).
TEST(Tools, ASoundCallLoadsTheSoundDevice)
{
    const int32_t devices = gTools().SilentSoundCheck();
    // The count is accepted as either of these two values; what this test checks is the load
    // below.
    EXPECT_TRUE(devices == 0 || devices == -1) << devices;
    // /proc/self/maps lists the shared objects mapped into the process, so the sound library's
    // path appearing there shows it was loaded.
    EXPECT_TRUE(testsupport::readFile(QStringLiteral("/proc/self/maps")).contains("/libutilix_sound.so"));
}

/*
 * Tests the Module wrapper around shared libraries. A module can be loaded from an absolute path,
 * by soname from the system, from the module folder or beside the program, or beside the module
 * that holds a given address. resolve looks up a typed symbol, returns nullptr on failure and puts
 * the missing name in error(). A failed load still records the path it tried, so path() shows
 * where the search ended. The test module's path comes from TEST_MODULE, and its exported answer
 * function returns 42.
 */
#include "runtime/module.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

using runtime::Module;

namespace {

using AnswerFunction = int (*)();
// Exported symbol of the test module: an int function without arguments.
const char* const Answer = "qumaTestModuleAnswer";

QString testModule() { return QStringLiteral(TEST_MODULE); }
QString testModuleName() { return QFileInfo(testModule()).fileName(); }
QString testModuleDir() { return QFileInfo(testModule()).absolutePath(); }

// QUMA_MODULE_DIR set for the scope, then as it was.
class ScopedModuleDir {
public:
    // Records whether the variable was set at all, so the destructor can unset it rather than
    // leave it empty.
    explicit ScopedModuleDir(const QString& dir)
        : m_had(qEnvironmentVariableIsSet("QUMA_MODULE_DIR")), m_old(qgetenv("QUMA_MODULE_DIR"))
    {
        qputenv("QUMA_MODULE_DIR", dir.toLocal8Bit());
    }
    ~ScopedModuleDir()
    {
        if (m_had)
            qputenv("QUMA_MODULE_DIR", m_old);
        else
            qunsetenv("QUMA_MODULE_DIR");
    }

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

TEST(Module, LoadsAFileAndResolvesItsTypedSymbols)
{
    Module module = Module::fromPath(testModule());
    ASSERT_TRUE(module.isLoaded()) << module.error().toStdString();
    const auto answer = module.resolve<AnswerFunction>(Answer);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_TRUE(module.error().isEmpty());
}

TEST(Module, WhatIsMissingIsNamed)
{
    const QString missing = testModuleDir() + QStringLiteral("/libnirgends.so");
    // Each way of getting a module can fail, and its error must name what was missing. That is the
    // missing path, "not an absolute path" for a relative one, or the missing soname; a default
    // Module names nothing.
    const struct {
        Module module;
        QString named;
    } cases[] = {
        {Module::fromPath(missing), missing},
        {Module::fromPath(QStringLiteral("libquma_testmodule.so")), QStringLiteral("not an absolute path")},
        {Module::system(QStringLiteral("libnirgends.so.0")), QStringLiteral("libnirgends.so.0")},
        {Module(), QString()},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        EXPECT_FALSE(c.module.isLoaded());
        // resolve on an unloaded module returns nullptr.
        EXPECT_EQ(c.module.resolve<AnswerFunction>(Answer), nullptr);
        EXPECT_TRUE(c.module.error().contains(c.named)) << c.module.error().toStdString();
    }

    Module module = Module::fromPath(testModule());
    // A lookup that fails on a loaded module is also reported through error().
    EXPECT_EQ(module.resolve<AnswerFunction>("qumaGibtEsNicht"), nullptr);
    EXPECT_TRUE(module.error().contains(QStringLiteral("qumaGibtEsNicht"))) << module.error().toStdString();
}

TEST(Module, TheProgramsModulesComeFromTheModuleFolderThenBesideTheProgram)
{
    {
        // With QUMA_MODULE_DIR pointing at the test module's folder, besideProgram finds the
        // module there first.
        ScopedModuleDir dir(testModuleDir());
        Module module = Module::besideProgram(testModuleName());
        ASSERT_TRUE(module.isLoaded()) << module.error().toStdString();
        EXPECT_EQ(module.path(), testModule());
    }
    // A folder without the module: the program's folder is next, and does not hold it.
    ScopedModuleDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/gibt-es-nicht"));
    const Module module = Module::besideProgram(testModuleName());
    EXPECT_FALSE(module.isLoaded());
    // The path of the last place tried, the program's own folder, is kept even though the load
    // failed.
    EXPECT_EQ(module.path(), QCoreApplication::applicationDirPath() + QLatin1Char('/') + testModuleName());
}

TEST(Module, ACallersModulesComeFromTheCallersFolder)
{
    // The caller here is the test program itself.
    const Module module = Module::besideCaller(reinterpret_cast<const void*>(&testModule), testModuleName());
    // An address in the test program leads to the program's folder, which does not hold the
    // module, so only the path is checked.
    EXPECT_EQ(module.path(), QCoreApplication::applicationDirPath() + QLatin1Char('/') + testModuleName());

    Module fromModule = Module::fromPath(testModule());
    // An address inside the loaded test module makes that module's folder the search place, so the
    // sibling found is the test module itself.
    const void* insideModule = reinterpret_cast<const void*>(fromModule.resolve<AnswerFunction>(Answer));
    const Module sibling = Module::besideCaller(insideModule, testModuleName());
    EXPECT_TRUE(sibling.isLoaded()) << sibling.error().toStdString();
    EXPECT_EQ(sibling.path(), testModule());
}

TEST(Module, SystemLibrariesLoadBySoname)
{
    // A soname goes to the system loader with no folder; strlen then gives a known answer that
    // shows the call goes through.
    Module c = Module::system(QStringLiteral("libc.so.6"));
    ASSERT_TRUE(c.isLoaded()) << c.error().toStdString();
    const auto length = c.resolve<size_t (*)(const char*)>("strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("Queue"), 5u);
}

#pragma once
// A program of its own for a test: QUMA_HOME and the XDG folders point at fresh folders,
// message boxes and dialogs go to scripted UI services, and the generated master can be
// put in place at any version. Tests of the program derive their fixture from it.

#include "support/testenv.h"
#include "ui/scriptedui.h"

#include <gtest/gtest.h>
#include <optional>

namespace testsupport {

// The master database the build generated.
QString generatedMaster();

struct DbVersion {
    int major = 1;
    int minor = 0;
    int revision = 2;
};

class ProgramFolderTest : public ::testing::Test {
protected:
    // Without own desktop folders the XDG folders of the test run stay: the desktop's
    // association library reads them once per process.
    explicit ProgramFolderTest(bool ownDesktopFolders = true);

    // A file in the program folder.
    QString path(const QString& name) const { return home + QLatin1Char('/') + name; }

    // The generated master in the program folder, carrying the given version.
    QString installMaster(DbVersion version = {});
    // A player database: a copy of the generated master with the given version, in a fresh
    // folder of its own; readable and writable by its owner.
    QString playerDatabase(const QString& fileName, DbVersion version = {});

    // Canonical, as the program compares paths.
    const QString home = canonicalPath(freshDir(QStringLiteral("Quma Heim")));
    ScopedEnv homeEnv{"QUMA_HOME", home};
    std::optional<ScopedEnv> config;
    std::optional<ScopedEnv> data;
    forms::ScopedUi<forms::ScriptedUi> ui;
};

// Copies the generated master to path with the given version.
void copyMaster(const QString& path, DbVersion version = {});

} // namespace testsupport

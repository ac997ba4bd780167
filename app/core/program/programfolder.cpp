#include "core/program/programfolder.h"

#include "runtime/privatefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QStringList>

// The installed resources, relative to the program's folder.
#ifndef QUMA_INSTALL_DATADIR
#define QUMA_INSTALL_DATADIR "../../share/quma"
#endif

namespace core::program {

namespace {

const QString MasterName = QStringLiteral("quma.mdb");
const QString FallbackSituationsName = QStringLiteral("quma_ss.mdb");

// The fallback situation library is written to, so the state folder needs its own
// copy; an installed original is read-only, the copy must not be. It comes to hold the
// user's notes, so it is the user's alone.
void seedStateDir(const QString& resourceDir, const QString& stateDir)
{
    const QString target = stateDir + QLatin1Char('/') + FallbackSituationsName;
    const QString source = resourceDir + QLatin1Char('/') + FallbackSituationsName;
    if (QFileInfo::exists(target) || !QFileInfo::exists(source))
        return;
    runtime::copyToPrivateFile(source, target);
}

} // namespace

ProgramFolders resolveProgramFolders(const QString& applicationDir, const QString& installDataDir)
{
    const QString home = qEnvironmentVariable("QUMA_HOME");
    if (!home.isEmpty()) {
        const QString dir = QDir(home).absolutePath();
        runtime::makePrivatePath(dir);
        return {dir, dir};
    }

    const QString appDir = QDir(applicationDir).absolutePath();
    if (!applicationDir.isEmpty() && QFileInfo::exists(appDir + QLatin1Char('/') + MasterName)
        && QFileInfo(appDir).isWritable())
        return {appDir, appDir};

    const QString resources = QDir(installDataDir).absolutePath();
    const QString state =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quma");
    runtime::makePrivatePath(state);
    seedStateDir(resources, state);
    return {resources, state};
}

namespace {
// Resolved once, to absolute paths: a relative QUMA_HOME names a folder below the current
// folder at start, and the new-database dialog changes the current folder later. Only a
// change of the variables the rule reads resolves again.
ProgramFolders current()
{
    static QMutex mutex;
    static QStringList resolvedFor;
    static ProgramFolders folders;
    const QStringList inputs{qEnvironmentVariable("QUMA_HOME"), qEnvironmentVariable("XDG_DATA_HOME"),
                             qEnvironmentVariable("HOME")};
    const QMutexLocker lock(&mutex);
    if (inputs != resolvedFor) {
        const QString appDir = QCoreApplication::applicationDirPath();
        folders =
            resolveProgramFolders(appDir, QDir::cleanPath(QDir(appDir).filePath(QStringLiteral(QUMA_INSTALL_DATADIR))));
        resolvedFor = inputs;
    }
    return folders;
}
} // namespace

QString resourceDir() { return current().resourceDir; }

QString stateDir() { return current().stateDir; }

QString resourcePath(const QString& name) { return resourceDir() + QLatin1Char('/') + name; }

QString statePath(const QString& name) { return stateDir() + QLatin1Char('/') + name; }

} // namespace core::program

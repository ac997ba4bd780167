#include "start/startup.h"

#include "start/frmstart.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/program/appinfo.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "core/program/settings.h"
#include "core/program/shippedmodules.h"
#include "core/program/tools.h"
#include "core/program/writelog.h"
#include "runtime/datetext.h"
#include "runtime/errorpolicy.h"
#include "runtime/numeric.h"
#include "runtime/privatefile.h"
#include "runtime/vberror.h"
#include "shell/desktoptools.h"
#include "ui/uiservices.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

using namespace core::program;

namespace start {

namespace {

// Working files an earlier run may have left in the state folder. Their names match
// without regard to case: the statistics write "Sql.txt", for one.
const char* const LeftoverFiles[] = {"quma.xla", "qumaStatistic.xls", "rscurrentgame.xlm", "rsgames.xlm", "sql.txt"};

// The statistics record the path of their add-in copy under quma.xla/delete, always with
// this name. A path with any other name is left alone: whoever can write the settings
// must not be able to make the program delete arbitrary files.
const QString RecordedAddInName = QStringLiteral("qmua.xla");

const QString HelpFileName = QStringLiteral("quma_ger.chm");

// Under the wrong master the program cannot work; a new installation brings the right one.
const QString MasterMissing = QStringLiteral("Datenbankvorlage konnte nicht gefunden werden!");
const QString WrongMasterVersion =
    QStringLiteral("Falsche Datenbankversion!\r\n\r\nBitte installieren Sie das Programm neu!");
const QString StartFailed = QStringLiteral("Hauptdatenbank konnte nicht geöffnet werden!");

// A read-only file is deleted too: on this system that needs only the folder's permission.
void deleteFile(const QString& path)
{
    if (QFileInfo(path).isFile())
        QFile::remove(path);
}

void deleteLeftoverFiles()
{
    // gDebug is always False this early, so a failing step is skipped, never reported.
    runtime::Steps cleanup;
    cleanup([] {
        const QString recorded = getSetting(user::XlaDelete);
        if (!recorded.isEmpty() && QFileInfo(recorded).fileName() == RecordedAddInName)
            deleteFile(recorded);
    });
    const QDir state(stateDir());
    for (const char* leftover : LeftoverFiles) {
        cleanup([&] {
            for (const QString& name : state.entryList(QDir::Files | QDir::Hidden))
                if (name.compare(QLatin1String(leftover), Qt::CaseInsensitive) == 0)
                    deleteFile(state.filePath(name));
        });
    }
}

// The lock the running instance holds until it ends. It is keyed by the state folder:
// copies of the program with folders of their own (tests, portable copies) run side by
// side, two on the same folder do not.
std::unique_ptr<QLockFile>& instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

bool anotherInstanceRuns()
{
    QString state = QFileInfo(stateDir()).canonicalFilePath();
    if (state.isEmpty())
        state = QDir(stateDir()).absolutePath();
    QString lockDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (lockDir.isEmpty() || !runtime::makePrivatePath(lockDir))
        lockDir = state;
    const QByteArray key = QCryptographicHash::hash(state.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);

    auto lock = std::make_unique<QLockFile>(lockDir + QStringLiteral("/quma-%1.lock").arg(QLatin1String(key)));
    // A lock is stale only when its process has gone, however long the program has run.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        instanceLock() = std::move(lock);
        return false;
    }
    // A lock that cannot be written at all proves no other instance; the start goes on.
    return lock->error() == QLockFile::LockFailedError;
}

int32_t wholeNumber(const QVariant& value)
{
    if (value.isNull())
        runtime::raise(94); // invalid use of Null
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        runtime::raise(runtime::ErrTypeMismatch);
    return runtime::toLong(number);
}

// The version of the master from the first row of t_dbinfo; the master is closed again.
void readMasterVersion()
{
    ado::Recordset info;
    info.Open(QStringLiteral("t_dbinfo"), &gConnMain(), ado::adOpenDynamic, ado::adLockReadOnly, ado::adCmdTable);
    gDbVerMajor = wholeNumber(info.Fields(QStringLiteral("dbver_major")).Value());
    gDbVerMinor = wholeNumber(info.Fields(QStringLiteral("dbver_minor")).Value());
    gDbVerRevision = wholeNumber(info.Fields(QStringLiteral("dbver_revision")).Value());
    info.Close();
    gConnMain().Close();
}

bool masterFitsProgram() { return gDbVerMajor == appMajor() && gDbVerMinor == appMinor() && gDbVerRevision >= 2; }

// The statements of the start after the master check: outside debug mode a failing one
// is skipped, in debug mode it ends the start through Main's handler.
runtime::ErrorPolicy afterMasterCheck()
{
    return gDebug ? runtime::ErrorPolicy::LetThrough : runtime::ErrorPolicy::SkipUnlessDebug;
}

// Opens the log for the one line, which a first call would not write, and closes it.
void logStartFailure(const runtime::VbError& error)
{
    if (!gLogStream)
        WriteLog(QString());
    WriteLog(QStringLiteral("errMain;%1;%2").arg(error.number).arg(error.description));
    WriteLog(QString());
}

void reportInMessageBox(const runtime::VbError& error)
{
    forms::ui().msgBox(runtime::errorText(error), forms::vbExclamation);
}

} // namespace

bool Main() { return Main(QCoreApplication::arguments().mid(1)); }

bool Main(const QStringList& arguments)
{
    runtime::setErrorReporter(reportInMessageBox);
    forms::setDesktopTools(std::make_unique<shell::UtilityDesktopTools>());

    // Also when another instance runs: the clean-up comes first.
    deleteLeftoverFiles();

    // Until the master database has passed its check, any error ends the start.
    try {
        if (anotherInstanceRuns())
            return false;
        registerShippedModules();

        // Without the utility class no setting can be read or written: the start ends
        // through the handler, and the log keeps why.
        try {
            gTools();
        } catch (const runtime::VbError& error) {
            logStartFailure(error);
            throw;
        }
        try {
            // Nothing reads it, so a failed write goes unreported.
            gTools().letRegVal(reg::AppDirHive, QString::fromLatin1(reg::AppDirKey),
                               QString::fromLatin1(reg::AppDirValue), stateDir(), utilix::REG_SZ);
        } catch (const runtime::VbError&) {
        }

        gCommandLine = runtime::ucase(arguments.join(QLatin1Char(' ')));
        gIniFile = statePath(QString::fromLatin1(IniFileName));
        if (gCommandLine.contains(QLatin1String(cmdline::Debug)))
            gDebug = true;
        // F1 opens the help; debug mode has none.
        setAppHelpFile(gDebug ? QString() : resourcePath(HelpFileName));

        if (!OpenMainDB()) {
            forms::ui().msgBox(MasterMissing, forms::vbCritical);
            return false;
        }
        readMasterVersion();
        if (!masterFitsProgram()) {
            forms::ui().msgBox(WrongMasterVersion, forms::vbCritical);
            return false;
        }

        runtime::Steps statement(afterMasterCheck());
        // Every run starts the new-database dialog with the folder-picker control.
        statement([] { setIniValue(ini::Browse4Folder, QStringLiteral("0")); });
        statement([] { forms::ui().mouseCursor(true); });
        statement([] { gDBTimeOut = readTimeOut(); });
        statement([] { gDb1Name = getSetting(user::Db1Name); });
        statement([] {
            gWavTimeWarning = resourcePath(QStringLiteral("TimeWarning.wav"));
            gWavTimeEnd = resourcePath(QStringLiteral("TimeEnd.wav"));
        });
        // The first call only opens the log.
        statement([] { WriteLog(QStringLiteral("Started")); });

        return statement([] { frmStart().Show(forms::vbModeless); });
    } catch (const runtime::VbError& error) {
        forms::ui().msgBox(runtime::errorText(error) + QStringLiteral("\r\n") + StartFailed, forms::vbCritical);
        return false;
    }
}

} // namespace start

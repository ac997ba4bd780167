#include "core/program/appinfo.h"

#include "ui/uiservices.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>

// Set by the build (app/core/CMakeLists.txt); the defaults only keep a lone compile working.
#ifndef QUMA_VERSION_MAJOR
#define QUMA_VERSION_MAJOR 1
#endif
#ifndef QUMA_VERSION_MINOR
#define QUMA_VERSION_MINOR 0
#endif
#ifndef QUMA_VERSION_REVISION
#define QUMA_VERSION_REVISION 0
#endif
#ifndef QUMA_FILE_DESCRIPTION
#define QUMA_FILE_DESCRIPTION "QUMA"
#endif
#ifndef QUMA_SUPPORT_ADDRESS
#define QUMA_SUPPORT_ADDRESS ""
#endif

namespace core::program {

namespace {

QString& helpFile()
{
    static QString file;
    return file;
}

// F1 as the old runtime had it: wherever the focus is, it opens the program's help file.
class HelpKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || helpFile().isEmpty())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        showAppHelp();
        return true;
    }
};

void installHelpKey()
{
    static QPointer<QObject> filter; // goes with the application object
    if (filter || !QCoreApplication::instance())
        return;
    filter = new HelpKey(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace

int appMajor() { return QUMA_VERSION_MAJOR; }
int appMinor() { return QUMA_VERSION_MINOR; }
int appRevision() { return QUMA_VERSION_REVISION; }

QString appFileDescription() { return QStringLiteral(QUMA_FILE_DESCRIPTION); }
QString appSupportAddress() { return QStringLiteral(QUMA_SUPPORT_ADDRESS); }

QString appHelpFile() { return helpFile(); }

void setAppHelpFile(const QString& path)
{
    helpFile() = path;
    if (!path.isEmpty())
        installHelpKey();
}

void showAppHelp()
{
    if (!helpFile().isEmpty())
        forms::ui().showHelp(helpFile());
}

} // namespace core::program

// The program: the application object in German, then the start procedure, which shows
// the start screen; the program runs until that closes.

#include "core/program/tools.h"
#include "core/program/writelog.h"
#include "forms/firstwindowprobe.h"
#include "forms/qtuiservices.h"
#include "runtime/localzone.h"
#include "start/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    runtime::pinLocalTimeZone();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("QUMA"));
    forms::useQtUiByDefault();
    forms::FirstWindowProbe::installIfRequested();

    // The program speaks German whatever the system's language.
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    QTranslator qtTexts;
    if (qtTexts.load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);

    if (start::Main())
        app.exec();

    // Before the application object goes.
    core::program::gLogStream.reset();
    core::program::releaseTools();
    return 0;
}

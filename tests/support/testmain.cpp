// Shared main of the test executables: a private environment, then a QApplication on
// the offscreen platform, then the tests.

#include "runtime/localzone.h"
#include "support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // A zone with daylight saving, whatever the machine's: a date-time that slips from naive
    // to zoned is an hour off here, even on a machine that runs on UTC.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    runtime::pinLocalTimeZone(); // as the program does (it keeps a TZ that is set)
    const QString root = testsupport::tempRoot();
    for (const char* var : {"QUMA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
        const QString dir = root + QLatin1Char('/') + QString::fromLatin1(var).toLower();
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(var, QFile::encodeName(dir));
    }
    // The build's registry, where the modules are registered, copied: the programs and
    // tests that run at the same time write their values into registries of their own.
    const QString sharedRegistry = qEnvironmentVariable("QUMA_REGISTRY_DIR");
    if (!sharedRegistry.isEmpty()) {
        const QString registry = root + QStringLiteral("/registry");
        QDir().mkpath(registry);
        for (const QString& hive : QDir(sharedRegistry).entryList(QDir::Files))
            QFile::copy(sharedRegistry + QLatin1Char('/') + hive, registry + QLatin1Char('/') + hive);
        qputenv("QUMA_REGISTRY_DIR", QFile::encodeName(registry));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

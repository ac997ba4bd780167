// quma-regsvr [/u] [/s] MODULE: registers a module's classes in the registry, or
// removes them with /u; /s prints nothing. The registry folder is $QUMA_REGISTRY_DIR
// or the user's default.

#include "com/interfaces.h"
#include "runtime/module.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool unregister = false;
    bool silent = false;
    QString module;
    for (const QString& a : app.arguments().mid(1)) {
        if (a.compare(QLatin1String("/u"), Qt::CaseInsensitive) == 0 || a == QLatin1String("-u"))
            unregister = true;
        else if (a.compare(QLatin1String("/s"), Qt::CaseInsensitive) == 0 || a == QLatin1String("-s"))
            silent = true;
        else
            module = a;
    }
    QTextStream err(stderr);
    if (module.isEmpty()) {
        err << "usage: quma-regsvr [/u] [/s] MODULE\n";
        return 2;
    }
    // The module records the path it is loaded from, so load it by its absolute path.
    const QString path = QFileInfo(module).absoluteFilePath();
    runtime::Module library = runtime::Module::fromPath(path);
    if (!library.isLoaded()) {
        err << "quma-regsvr: cannot load " << path << ": " << library.error() << "\n";
        return 1;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    const auto fn = library.resolve<com::DllRegisterServerFn>(entry);
    if (!fn) {
        err << "quma-regsvr: " << path << " has no entry point " << entry << "\n";
        return 1;
    }
    const com::HRESULT hr = fn();
    if (com::failed(hr)) {
        err << "quma-regsvr: " << entry << " in " << path << " failed: 0x"
            << QString::number(uint32_t(hr), 16).toUpper() << "\n";
        return 1;
    }
    if (!silent)
        QTextStream(stdout) << entry << " in " << path << " succeeded.\n";
    return 0;
}

// GIO's headers use "signals" as a member name, which Qt defines as a macro: include them first.
#include <gio/gio.h>

#include "desktop/association.h"
#include "runtime/module.h"

#include <QMimeDatabase>
#include <QStandardPaths>

namespace desktop {

namespace {

// GIO is loaded by the first look-up, not with the program: only a few windows ask, and
// GIO with the libraries it needs would lengthen every start.
struct Gio {
    decltype(&g_app_info_get_default_for_type) defaultForType = nullptr;
    decltype(&g_app_info_get_commandline) commandLine = nullptr;
    decltype(&g_app_info_get_executable) executable = nullptr;
    decltype(&g_shell_parse_argv) parseArgv = nullptr;
    decltype(&g_strfreev) freeStrings = nullptr;
    decltype(&g_object_unref) unref = nullptr;

    bool loaded() const { return defaultForType && commandLine && executable && parseArgv && freeStrings && unref; }
};

// Null when GIO cannot be loaded: then no association is known.
const Gio* gio()
{
    static const Gio functions = [] {
        Gio f;
        // GIO keeps threads and caches of its own: never unloaded, as no module is.
        runtime::Module library = runtime::Module::system(QStringLiteral("libgio-2.0.so.0"));
        if (library.isLoaded()) {
            library.resolve(f.defaultForType, "g_app_info_get_default_for_type");
            library.resolve(f.commandLine, "g_app_info_get_commandline");
            library.resolve(f.executable, "g_app_info_get_executable");
            library.resolve(f.parseArgv, "g_shell_parse_argv");
            library.resolve(f.freeStrings, "g_strfreev");
            library.resolve(f.unref, "g_object_unref");
        }
        return f;
    }();
    return functions.loaded() ? &functions : nullptr;
}

// The first word of the command line, unquoted. GIO's own executable name is cut at the
// first blank, which breaks a quoted path such as "/opt/My Tools/viewer".
QString programOf(const Gio& gio, GAppInfo* app)
{
    QString program;
    if (const char* commandLine = gio.commandLine(app)) {
        gchar** argv = nullptr;
        if (gio.parseArgv(commandLine, nullptr, &argv, nullptr) && argv && argv[0])
            program = QString::fromLocal8Bit(argv[0]);
        gio.freeStrings(argv);
    }
    if (program.isEmpty())
        if (const char* executable = gio.executable(app))
            program = QString::fromLocal8Bit(executable);
    return program;
}

} // namespace

QString associatedProgramForExtension(const QString& extension)
{
    const QString suffix = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    if (suffix.isEmpty())
        return {};

    // Only the name is looked at: no file is created or read.
    const QMimeType mime =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + suffix, QMimeDatabase::MatchExtension);
    if (!mime.isValid() || mime.isDefault())
        return {};

    const Gio* gio = desktop::gio();
    if (!gio)
        return {};
    // Honours the user's and the system's mimeapps.list and the installed .desktop files.
    GAppInfo* app = gio->defaultForType(mime.name().toUtf8().constData(), FALSE);
    if (!app)
        return {};
    const QString program = programOf(*gio, app);
    gio->unref(app);
    if (program.isEmpty())
        return {};

    // A bare name is looked up on PATH; an absolute one is checked to be executable.
    return QStandardPaths::findExecutable(program);
}

} // namespace desktop

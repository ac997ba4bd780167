// GIO's headers use "signals" as a member name, which Qt defines as a macro: include them first.
#include <gio/gio.h>

#include "desktop/association.h"

#include <QMimeDatabase>
#include <QStandardPaths>

namespace desktop {

namespace {

// The first word of the command line, unquoted. GIO's own executable name is cut at the
// first blank, which breaks a quoted path such as "/opt/My Tools/viewer".
QString programOf(GAppInfo* app)
{
    QString program;
    if (const char* commandLine = g_app_info_get_commandline(app)) {
        gchar** argv = nullptr;
        if (g_shell_parse_argv(commandLine, nullptr, &argv, nullptr) && argv && argv[0])
            program = QString::fromLocal8Bit(argv[0]);
        g_strfreev(argv);
    }
    if (program.isEmpty())
        if (const char* executable = g_app_info_get_executable(app))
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
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + suffix,
                                                            QMimeDatabase::MatchExtension);
    if (!mime.isValid() || mime.isDefault())
        return {};

    // Honours the user's and the system's mimeapps.list and the installed .desktop files.
    GAppInfo* app = g_app_info_get_default_for_type(mime.name().toUtf8().constData(), FALSE);
    if (!app)
        return {};
    const QString program = programOf(app);
    g_object_unref(app);
    if (program.isEmpty())
        return {};

    // A bare name is looked up on PATH; an absolute one is checked to be executable.
    return QStandardPaths::findExecutable(program);
}

} // namespace desktop

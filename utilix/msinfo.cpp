#include "msinfo.h"

#include "registry/registry.h"
#include "runtime/numeric.h"
#include "system.h"

#include <QFileInfo>
#include <QStringList>

namespace utilix::msinfo {

namespace {

const QString WindowsKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\");
const QString BrowserKey = QStringLiteral("SOFTWARE\\Microsoft\\Internet Explorer");
const QString MsInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString ToolsLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

// A text value of HKEY_LOCAL_MACHINE; "" when the key or value is missing, is not
// REG_SZ, or is longer than the 1024 bytes the old read allowed.
QString machineText(const QString& key, const QString& name)
{
    registry::Value value;
    if (registry::Registry().queryValue(registry::HKEY_LOCAL_MACHINE, key, name, &value) != registry::ERROR_SUCCESS)
        return QString();
    if (value.type != registry::REG_SZ || value.data.size() > 1024)
        return QString();
    return registry::szText(value.data);
}

// Surrounding blanks only, as the old Trim.
QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

// The browser version's parts, or none when it is missing, has fewer than three parts
// or does not start with a number.
QStringList browserVersion()
{
    const QStringList parts = machineText(BrowserKey, QStringLiteral("version")).split(QLatin1Char('.'));
    if (parts.size() < 3 || parts.first().isEmpty() || parts.first().at(0) < u'0' || parts.first().at(0) > u'9')
        return {};
    return parts;
}

} // namespace

bool IsOldWin95()
{
    static const QStringList oldReleases = {QStringLiteral("4.00.950"), QStringLiteral("4.00.1111"),
                                            QStringLiteral("4.03.1212"), QStringLiteral("4.03.1213"),
                                            QStringLiteral("4.03.1214")};
    if (!oldReleases.contains(trimBlanks(machineText(WindowsKey, QStringLiteral("VersionNumber")))))
        return false;
    const QString sub = trimBlanks(machineText(WindowsKey, QStringLiteral("SubVersionNumber"))).toUpper();
    return sub != QLatin1String("B") && sub != QLatin1String("C");
}

bool IsOldIE()
{
    const QStringList parts = browserVersion();
    if (parts.isEmpty())
        return false;
    const double major = runtime::val(parts.at(0));
    const double build = runtime::val(parts.at(2));
    return major < 4 || (major == 4 && build < 3110);
}

int32_t getIeMajorVersion()
{
    const QStringList parts = browserVersion();
    return parts.isEmpty() ? 0 : runtime::toLong(runtime::val(parts.at(0)));
}

QString getMsInfoPath(bool run)
{
    QString path = machineText(MsInfoKey, QStringLiteral("PATH"));
    if (path.isEmpty()) {
        const QString folder = machineText(ToolsLocationKey, QStringLiteral("MSINFO"));
        if (!folder.isEmpty()) {
            path = folder + QStringLiteral("/MSINFO32.EXE");
            if (!QFileInfo(path).isFile())
                path.clear();
        }
    }
    // The value names the program itself, so it is started as one path, blanks and all.
    if (run && !path.isEmpty())
        system::releaseWhenFinished(system::startProgram(path));
    return path;
}

} // namespace utilix::msinfo

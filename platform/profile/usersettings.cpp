/*
 * Maps the settings calls onto one IniFile per application, whose path is worked out again on
 * every call from the user's generic configuration location and the lower-cased application name.
 * A save first prepares the folder, then writes the value, quoting it when the INI engine would
 * otherwise change it on reading. Reads give the stored text, or the default when the key is
 * missing.
 */
#include "profile/usersettings.h"

#include "profile/inifile.h"
#include "runtime/privatefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace profile {

namespace {
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r'; }

// The INI engine trims values and strips one pair of quotes on reading; quoting such a
// value keeps it exactly as saved.
QString stored(const QString& value)
{
    // For example, " a" has a blank edge and is saved as "\" a\"", which reads back trimmed and
    // unquoted as " a". 'x' is saved as "'x'", so only the outer double quotes are stripped.
    const bool blankEdge = !value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()));
    const bool quoted =
        value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front();
    return blankEdge || quoted ? u'"' + value + u'"' : value;
}
} // namespace

UserSettings::UserSettings(const QString& appName) : m_appName(appName) {}

QString UserSettings::filePath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
           + m_appName.toLower() + QStringLiteral("/settings.ini");
}

QString UserSettings::get(const QString& section, const QString& key, const QString& def) const
{
    return IniFile(filePath()).value(section, key).value_or(def);
}

void UserSettings::save(const QString& section, const QString& key, const QString& value)
{
    const QString path = filePath();
    runtime::makePrivatePath(QFileInfo(path).absolutePath());
    IniFile(path).write(section, key, stored(value));
}

void UserSettings::remove(const QString& section, const QString& key)
{
    IniFile ini(filePath());
    if (key.isEmpty())
        ini.removeSection(section);
    else
        ini.removeKey(section, key);
}

QList<QPair<QString, QString>> UserSettings::all(const QString& section) const
{
    return IniFile(filePath()).entries(section);
}

} // namespace profile

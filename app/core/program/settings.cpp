/*
 * Wraps the two configuration stores: getSetting and saveSetting go to a per-user store named by
 * user::AppName, iniValue and setIniValue go through gTools to gIniFile. The SettingKey overloads
 * turn the table's char pointers into strings and forward to the string versions. readTimeOut and
 * delayTimeSelectData parse their INI values and bound them.
 */
#include "core/program/settings.h"

#include "core/program/globals.h"
#include "core/program/tools.h"
#include "profile/usersettings.h"
#include "runtime/numeric.h"

namespace core::program {

namespace {
// A nullptr field becomes an empty QString, so a key with no table default reads with "".
QString text(const char* s) { return s ? QString::fromLatin1(s) : QString(); }

// A fresh store object for each call; nothing is kept between calls.
profile::UserSettings store() { return profile::UserSettings(QString::fromLatin1(user::AppName)); }
} // namespace

QString getSetting(const QString& section, const QString& key, const QString& def)
{
    return store().get(section, key, def);
}

void saveSetting(const QString& section, const QString& key, const QString& value)
{
    store().save(section, key, value);
}

QString getSetting(const SettingKey& key) { return getSetting(text(key.section), text(key.key), text(key.def)); }

void saveSetting(const SettingKey& key, const QString& value) { saveSetting(text(key.section), text(key.key), value); }

QString iniValue(const QString& section, const QString& key, const QString& def)
{
    return gTools().getINIval(gIniFile, section, key, def);
}

void setIniValue(const QString& section, const QString& key, const QString& value)
{
    gTools().letINIval(gIniFile, section, key, value);
}

QString iniValue(const SettingKey& key) { return iniValue(text(key.section), text(key.key), text(key.def)); }

void setIniValue(const SettingKey& key, const QString& value) { setIniValue(text(key.section), text(key.key), value); }

int32_t readTimeOut()
{
    // "2.5" rounds to 2, "61" gives 60, "-3" stays -3.
    const double seconds = runtime::roundHalfEven(runtime::val(iniValue(ini::TimeOut)));
    return seconds > 60 ? 60 : runtime::toLong(seconds);
}

int32_t delayTimeSelectData()
{
    const double ms = runtime::val(iniValue(ini::DelayTimeSelectData));
    // "50" and "abc" (val gives 0) both give 1000; "1500" gives 1500.
    if (ms < 100 || ms > 2000)
        return 1000;
    return runtime::toLong(ms);
}

} // namespace core::program

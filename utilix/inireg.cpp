#include "utilix/inireg.h"

#include "profile/inifile.h"
#include "registry/registry.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"

namespace utilix::inireg {

namespace {
constexpr int MaxSubKeys = 100000;
constexpr int MaxValues = 51;
constexpr int NameBuffer = 256; // characters, the terminating NUL included

uint32_t hive(Hkeys k) { return uint32_t(k); }

// Text cut at its first NUL, as the old fixed buffers handed it back.
QString cutAtNul(const QString& s)
{
    const qsizetype nul = s.indexOf(QChar(u'\0'));
    return nul < 0 ? s : s.left(nul);
}
} // namespace

QString getINIval(const QString& file, const QString& section, const QString& key, const QString& defaultValue)
{
    profile::IniFile ini(file);
    const QString value = ini.read(section, key, QString());
    if (value.isEmpty() && !defaultValue.isEmpty()) {
        ini.write(section, key, defaultValue);
        return defaultValue;
    }
    return value;
}

void letINIval(const QString& file, const QString& section, const QString& key, const QString& value)
{
    profile::IniFile(file).write(section, key, value);
}

QVariant getRegVal(Hkeys mainKey, const QString& key, const QString& valueName)
{
    registry::Value v;
    if (registry::Registry().queryValue(hive(mainKey), key, valueName, &v) != registry::ERROR_SUCCESS)
        return {};
    if (v.type == registry::REG_SZ) {
        QString text = QString::fromUtf8(v.data);
        text.chop(1);
        return text;
    }
    if (v.type == registry::REG_DWORD)
        return int(registry::dwordValue(v.data));
    return {};
}

void letRegVal(Hkeys mainKey, const QString& key, const QString& valueName, const QVariant& setting,
               RegValueType type)
{
    registry::Registry r;
    if (r.createKey(hive(mainKey), key) != registry::ERROR_SUCCESS)
        return;
    if (type == REG_SZ) {
        r.setValue(hive(mainKey), key, valueName, registry::REG_SZ, registry::szData(setting.toString()));
    } else if (type == REG_DWORD) {
        bool ok = false;
        const double d = setting.typeId() == QMetaType::Bool ? (setting.toBool() ? -1 : 0) : setting.toDouble(&ok);
        if (setting.typeId() != QMetaType::Bool && !ok)
            return; // not a number: nothing is written
        try {
            r.setValue(hive(mainKey), key, valueName, registry::REG_DWORD, registry::dwordData(runtime::toLong(d)));
        } catch (const runtime::VbError&) {
        }
    }
}

int32_t createNewRegKey(Hkeys mainKey, const QString& key)
{
    return registry::Registry().createKey(hive(mainKey), key);
}

QVariantList getRegAllSubKeys(Hkeys mainKey, const QString& key)
{
    QVariantList names{QString()};
    registry::Registry r;
    if (!r.keyExists(hive(mainKey), key))
        return names;
    for (int i = 0; i < MaxSubKeys; ++i) {
        QString name;
        const auto s = r.enumKey(hive(mainKey), key, i, &name);
        if (s == registry::ERROR_NO_MORE_ITEMS || s != registry::ERROR_SUCCESS)
            break;
        name = cutAtNul(name).left(NameBuffer - 1).trimmed();
        if (name.isEmpty())
            continue;
        while (names.size() <= i)
            names.append(QString());
        names[i] = name;
    }
    return names;
}

QVariantList getRegKeyValues(Hkeys mainKey, const QString& key)
{
    QVariantList names{QString(), QString()};
    QVariantList data{QString(), QString()};
    registry::Registry r;
    if (r.keyExists(hive(mainKey), key)) {
        for (int i = 0; i < MaxValues; ++i) {
            QString name;
            registry::Value v;
            if (r.enumValue(hive(mainKey), key, i, &name, &v) != registry::ERROR_SUCCESS)
                break;
            name = cutAtNul(name);
            if (name.trimmed().isEmpty())
                continue; // the default value has no name
            QString text;
            if (v.type == registry::REG_DWORD)
                text = QString::number(registry::dwordValue(v.data));
            else if (v.type == registry::REG_SZ || v.type == registry::REG_EXPAND_SZ)
                text = registry::szText(v.data);
            else
                text = cutAtNul(QString::fromLatin1(v.data));
            // What does not fit the old 256-character buffers is left out.
            if (name.size() >= NameBuffer)
                continue;
            if (text.size() >= NameBuffer)
                text.clear();
            while (names.size() <= i) {
                names.append(QString());
                data.append(QString());
            }
            names[i] = name;
            data[i] = text;
        }
    }
    return {QVariant(names), QVariant(data)};
}

} // namespace utilix::inireg

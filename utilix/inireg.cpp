#include "inireg.h"

#include "profile/inifile.h"
#include "registry/registry.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"

#include <algorithm>

namespace utilix::inireg {

namespace {
constexpr int MaxSubKeys = 100000;
constexpr int MaxValues = 51;
constexpr int NameBuffer = 256; // characters, the terminating NUL included

uint32_t hive(Hkeys k) { return uint32_t(k); }

// The setting as a Long the way the old runtime converts a Variant: Empty and "" are 0,
// True is -1; a text that is no number raises error 13, a value beyond 32 bits error 6.
int32_t toLong(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType: return 0;
    case QMetaType::Bool: return v.toBool() ? -1 : 0;
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar: return runtime::toLong(v.toString());
    default: break;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        runtime::raise(runtime::ErrTypeMismatch);
    return runtime::toLong(d);
}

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

void letRegVal(Hkeys mainKey, const QString& key, const QString& valueName, const QVariant& setting, RegValueType type)
{
    registry::Registry r;
    if (type == REG_SZ) {
        // Key and value in one write of the hive.
        r.createKeyAndSetValue(hive(mainKey), key, valueName, registry::REG_SZ, registry::szData(setting.toString()));
        return;
    }
    // A number that does not convert fails after the key was made.
    if (r.createKey(hive(mainKey), key) != registry::ERROR_SUCCESS)
        return;
    if (type == REG_DWORD)
        r.setValue(hive(mainKey), key, valueName, registry::REG_DWORD, registry::dwordData(toLong(setting)));
}

int32_t createNewRegKey(Hkeys mainKey, const QString& key)
{
    return registry::Registry().createKey(hive(mainKey), key);
}

QVariantList getRegAllSubKeys(Hkeys mainKey, const QString& key)
{
    QVariantList names{QString()};
    QStringList subKeys;
    if (registry::Registry().subKeys(hive(mainKey), key, &subKeys) != registry::ERROR_SUCCESS)
        return names;
    const int count = int(std::min<qsizetype>(subKeys.size(), MaxSubKeys));
    for (int i = 0; i < count; ++i) {
        const QString name = cutAtNul(subKeys[i]).left(NameBuffer - 1).trimmed();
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
    QList<QPair<QString, registry::Value>> values;
    if (registry::Registry().values(hive(mainKey), key, &values) == registry::ERROR_SUCCESS) {
        const int count = int(std::min<qsizetype>(values.size(), MaxValues));
        for (int i = 0; i < count; ++i) {
            const QString name = cutAtNul(values[i].first);
            const registry::Value& v = values[i].second;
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

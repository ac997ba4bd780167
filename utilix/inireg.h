#pragma once
// INI and registry access of the class: the old profile and registry calls with their
// fixed arguments, over the emulated registry and the INI engine. Failures of the stores
// are never reported: reads give Empty or "", writes leave the store as it was.

#include "utilix/utilix.h"

#include <QString>
#include <QVariant>

namespace utilix::inireg {

// The value, or DefaultValue written back and returned when the value is empty.
QString getINIval(const QString& file, const QString& section, const QString& key, const QString& defaultValue);
void letINIval(const QString& file, const QString& section, const QString& key, const QString& value);

// REG_SZ: the text without its final character; REG_DWORD: the number; else Empty.
QVariant getRegVal(Hkeys mainKey, const QString& key, const QString& valueName);
// REG_DWORD converts the setting as the runtime converts to Long: a text that is no number
// raises error 13 and one beyond 32 bits error 6 (the key is created before).
void letRegVal(Hkeys mainKey, const QString& key, const QString& valueName, const QVariant& setting, RegValueType type);
int32_t createNewRegKey(Hkeys mainKey, const QString& key);
// A list that starts as one "" and holds each sub-key's name at its enumeration index.
QVariantList getRegAllSubKeys(Hkeys mainKey, const QString& key);
// Two rows (0: names, 1: data), each with at least two columns; column = enumeration index.
QVariantList getRegKeyValues(Hkeys mainKey, const QString& key);

} // namespace utilix::inireg

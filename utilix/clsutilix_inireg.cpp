/*
 * Registry and INI-file methods of clsUtilix, forwarding to the inireg module, with an extra null
 * check for the two methods that take a pointer argument besides the result.
 */
#include "clsutilix.h"
#include "inireg.h"

namespace utilix {

HRESULT clsUtilix::getRegVal(Hkeys MainKey, const QString& RegKey, const QString& RegValue, QVariant* result)
{
    return produce(result, [&] { return inireg::getRegVal(MainKey, RegKey, RegValue); });
}

HRESULT clsUtilix::getRegKeyValues(Hkeys MainKey, const QString& RegKey, QVariant* result)
{
    // The helper's list is wrapped in a QVariant so the caller receives one value.
    return produce(result, [&] { return QVariant(inireg::getRegKeyValues(MainKey, RegKey)); });
}

HRESULT clsUtilix::letRegVal(Hkeys MainKey, const QString& RegKey, const QString& sValueName,
                             const QVariant& sValueSetting, RegValueType* lValueType)
{
    // Checked before guard runs, so a null type pointer never reaches the registry write.
    if (!lValueType)
        return com::E_POINTER;
    // The type is read through the pointer only inside the lambda, after the null check.
    return com::server::guard([&] { inireg::letRegVal(MainKey, RegKey, sValueName, sValueSetting, *lValueType); });
}

HRESULT clsUtilix::getRegAllSubKeys(Hkeys MainKey, const QString& RegKey, QVariant* result)
{
    return produce(result, [&] { return QVariant(inireg::getRegAllSubKeys(MainKey, RegKey)); });
}

HRESULT clsUtilix::CreateNewRegKey(Hkeys MainKey, QString* sNewKeyName, int32_t* result)
{
    // Checked before produce, so a null name fails with E_POINTER even when result is valid.
    if (!sNewKeyName)
        return com::E_POINTER;
    return produce(result, [&] { return inireg::createNewRegKey(MainKey, *sNewKeyName); });
}

HRESULT clsUtilix::letINIval(const QString& INIfile, const QString& Section, const QString& Key, const QString& Value)
{
    // No result to return, so guard wraps the write directly.
    return com::server::guard([&] { inireg::letINIval(INIfile, Section, Key, Value); });
}

HRESULT clsUtilix::getINIval(const QString& INIfile, const QString& Section, const QString& Key,
                             const QString& DefaultValue, QVariant* result)
{
    return produce(result, [&] { return QVariant(inireg::getINIval(INIfile, Section, Key, DefaultValue)); });
}

} // namespace utilix

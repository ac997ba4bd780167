#include "utilix/clsutilix.h"

namespace utilix {

HRESULT clsUtilix::getRegVal(Hkeys MainKey, const QString& RegKey, const QString& RegValue, QVariant* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getRegKeyValues(Hkeys MainKey, const QString& RegKey, QVariant* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::letRegVal(Hkeys MainKey, const QString& RegKey, const QString& sValueName, const QVariant& sValueSetting, RegValueType* lValueType)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getRegAllSubKeys(Hkeys MainKey, const QString& RegKey, QVariant* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::CreateNewRegKey(Hkeys MainKey, QString* sNewKeyName, int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::letINIval(const QString& INIfile, const QString& Section, const QString& Key, const QString& Value)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getINIval(const QString& INIfile, const QString& Section, const QString& Key, const QString& DefaultValue, QVariant* result)
{
    return com::E_NOTIMPL;
}

} // namespace utilix

#include "utilix/clsutilix.h"

namespace utilix {

HRESULT clsUtilix::getLocalGMTtimeOffset(int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getRightString(const QString& String1, const QString& Separator, VariantBool RetUCase, QString* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getLeftString(const QString& String1, const QString& Separator, VariantBool RetUCase, QString* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::ConvChrToOem(const QString& String1, QString* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::ConvOemToChr(const QString& String1, QString* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getEasterSunday(int32_t Year1, OleDate* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::IsLapYear(int32_t Year1, VariantBool* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getWeekNumber(OleDate Date1, int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getDate(const QString& DDMMYY, OleDate* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getMonthText(int32_t MonthInd, VariantBool English, QString* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::ConvHexToDecimal(const QString& Hex, double* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getCmdParameterVal(const QString& Cmd, const QString& Parameter, QVariant* result)
{
    return com::E_NOTIMPL;
}

} // namespace utilix

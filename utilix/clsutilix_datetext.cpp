/*
 * Date and text methods of clsUtilix: each passes its arguments to datefuncs or textfuncs through
 * produce and converts between the interface's types (VariantBool, OleDate) and the helpers' types
 * (bool, QDate).
 */
#include "clsutilix.h"

#include "datefuncs.h"
#include "textfuncs.h"

namespace utilix {

HRESULT clsUtilix::getLocalGMTtimeOffset(int32_t* result)
{
    return produce(result, [&] { return datefuncs::getLocalGMTtimeOffset(); });
}

HRESULT clsUtilix::getRightString(const QString& String1, const QString& Separator, VariantBool RetUCase,
                                  QString* result)
{
    // Any nonzero VariantBool counts as true here, not only VARIANT_TRUE.
    return produce(result, [&] { return textfuncs::getRightString(String1, Separator, RetUCase != 0); });
}

HRESULT clsUtilix::getLeftString(const QString& String1, const QString& Separator, VariantBool RetUCase,
                                 QString* result)
{
    return produce(result, [&] { return textfuncs::getLeftString(String1, Separator, RetUCase != 0); });
}

HRESULT clsUtilix::ConvChrToOem(const QString& String1, QString* result)
{
    return produce(result, [&] { return textfuncs::ConvChrToOem(String1); });
}

HRESULT clsUtilix::ConvOemToChr(const QString& String1, QString* result)
{
    return produce(result, [&] { return textfuncs::ConvOemToChr(String1); });
}

HRESULT clsUtilix::getEasterSunday(int32_t Year1, OleDate* result)
{
    // A year outside 100 to 9999 raises an overflow error inside the helper, so no date is
    // written.
    return produce(result, [&] { return OleDate::fromDate(datefuncs::getEasterSunday(Year1)); });
}

HRESULT clsUtilix::IsLapYear(int32_t Year1, VariantBool* result)
{
    // The helper's bool becomes a VariantBool, so 2000 gives True and 1900 gives False.
    return produce(result, [&] { return com::toVariantBool(datefuncs::IsLapYear(Year1)); });
}

HRESULT clsUtilix::getWeekNumber(OleDate Date1, int32_t* result)
{
    // Only the calendar date of Date1 reaches the week count.
    return produce(result, [&] { return datefuncs::getWeekNumber(Date1.date()); });
}

HRESULT clsUtilix::getDate(const QString& DDMMYY, OleDate* result)
{
    // Text that fits neither the locale nor six-digit ddmmyy comes back as an empty OleDate, not
    // as an error.
    return produce(result, [&] { return datefuncs::getDate(DDMMYY); });
}

HRESULT clsUtilix::getMonthText(int32_t MonthInd, VariantBool English, QString* result)
{
    // English is true for any nonzero value; the helper wraps out-of-range month numbers rather
    // than failing.
    return produce(result, [&] { return datefuncs::getMonthText(MonthInd, English != 0); });
}

HRESULT clsUtilix::ConvHexToDecimal(const QString& Hex, double* result)
{
    return produce(result, [&] { return textfuncs::ConvHexToDecimal(Hex); });
}

HRESULT clsUtilix::getCmdParameterVal(const QString& Cmd, const QString& Parameter, QVariant* result)
{
    return produce(result, [&] { return textfuncs::getCmdParameterVal(Cmd, Parameter); });
}

} // namespace utilix

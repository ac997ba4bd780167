#include "utilix/clsutilix.h"

namespace utilix {

HRESULT clsUtilix::IsOldWin95(VariantBool* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::IsOldIE(VariantBool* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getIeMajorVersion(int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getMsInfoPath(VariantBool* Run, QVariant* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getDiscSpace(const QString& Dir1, DiscSpace KindOfSpace, VariantBool MB, double* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::StartProgramAndWait(const QString& PathName, int32_t WindowStyle, int32_t TimeOut, int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getMemInf(MemInfo MemID, double* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getSystemVer(QString* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getSystemID(int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getProcessorType(QString* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getPause(float Pause)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::StopApp(int32_t MilSec)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getPlatForm(PLATFORM* result)
{
    return com::E_NOTIMPL;
}

} // namespace utilix

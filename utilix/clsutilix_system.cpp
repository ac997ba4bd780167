/*
 * System-information and process methods of clsUtilix, forwarding to msinfo and system through
 * produce, or through guard where there is no result.
 */
#include "clsutilix.h"

#include "msinfo.h"
#include "system.h"

namespace utilix {

HRESULT clsUtilix::IsOldWin95(VariantBool* result)
{
    // The helper's bool is turned into the interface's VariantBool.
    return produce(result, [&] { return com::toVariantBool(msinfo::IsOldWin95()); });
}

HRESULT clsUtilix::IsOldIE(VariantBool* result)
{
    return produce(result, [&] { return com::toVariantBool(msinfo::IsOldIE()); });
}

HRESULT clsUtilix::getIeMajorVersion(int32_t* result)
{
    return produce(result, [&] { return msinfo::getIeMajorVersion(); });
}

HRESULT clsUtilix::getMsInfoPath(VariantBool* Run, QVariant* result)
{
    // An omitted Run means True.
    return produce(result, [&] { return QVariant(msinfo::getMsInfoPath(!Run || *Run != 0)); });
}

HRESULT clsUtilix::getDiscSpace(const QString& Dir1, DiscSpace KindOfSpace, VariantBool MB, double* result)
{
    // MB is true for any nonzero value.
    return produce(result, [&] { return system::getDiscSpace(Dir1, KindOfSpace, MB != 0); });
}

HRESULT clsUtilix::StartProgramAndWait(const QString& PathName, int32_t WindowStyle, int32_t TimeOut, int32_t* result)
{
    // The window style and timeout are passed on unchanged.
    return produce(result, [&] { return system::StartProgramAndWait(PathName, WindowStyle, TimeOut); });
}

HRESULT clsUtilix::getMemInf(MemInfo MemID, double* result)
{
    return produce(result, [&] { return system::getMemInf(MemID); });
}

HRESULT clsUtilix::getSystemVer(QString* result)
{
    return produce(result, [&] { return system::getSystemVer(); });
}

HRESULT clsUtilix::getSystemID(int32_t* result)
{
    return produce(result, [&] { return system::getSystemID(); });
}

HRESULT clsUtilix::getProcessorType(QString* result)
{
    return produce(result, [&] { return system::getProcessorType(); });
}

HRESULT clsUtilix::getPause(float Pause)
{
    // No result, so there is no null check and no value to write back.
    return com::server::guard([&] { system::getPause(Pause); });
}

HRESULT clsUtilix::StopApp(int32_t MilSec)
{
    // MilSec goes to the helper unchanged.
    return com::server::guard([&] { system::StopApp(MilSec); });
}

HRESULT clsUtilix::getPlatForm(PLATFORM* result)
{
    // The helper's value is cast straight into the PLATFORM enum with no range check here.
    return produce(result, [&] { return PLATFORM(system::getPlatForm()); });
}

} // namespace utilix

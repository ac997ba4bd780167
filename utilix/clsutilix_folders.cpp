#include "utilix/clsutilix.h"

namespace utilix {

HRESULT clsUtilix::CreatePath(const QString& Folder, int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::getSpecialPath(CSIDL Folder, QString* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::BrowseForFolder(int32_t hwnd, const QString& Caption, QString* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::FindFiles(const QString& FolderToSearch, const QString& FileToFind, int32_t* result)
{
    return com::E_NOTIMPL;
}

HRESULT clsUtilix::FindApp(const QString& Extension, QVariant* result)
{
    return com::E_NOTIMPL;
}

} // namespace utilix

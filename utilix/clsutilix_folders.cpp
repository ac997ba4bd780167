/*
 * Folder, file-search and file-association methods of clsUtilix, each forwarding to folders,
 * filesearch or desktop through produce.
 */
#include "clsutilix.h"

#include "desktop/association.h"
#include "filesearch.h"
#include "folders.h"

namespace utilix {

HRESULT clsUtilix::CreatePath(const QString& Folder, int32_t* result)
{
    return produce(result, [&] { return folders::createPath(Folder); });
}

HRESULT clsUtilix::getSpecialPath(CSIDL Folder, QString* result)
{
    return produce(result, [&] { return folders::getSpecialPath(Folder); });
}

HRESULT clsUtilix::BrowseForFolder(int32_t hwnd, const QString& Caption, QString* result)
{
    return produce(result, [&] { return folders::browseForFolder(hwnd, Caption); });
}

HRESULT clsUtilix::FindFiles(const QString& FolderToSearch, const QString& FileToFind, int32_t* result)
{
    // A handler may drop the caller's last reference while the walk still uses this instance.
    AddRef();
    // The saved HRESULT is returned after Release, because the instance may already be gone by
    // then.
    const HRESULT h = produce(result, [&] {
        return filesearch::findFiles(m_search, FolderToSearch, FileToFind, [this](const QString& path) {
            // Each path the walk reports is sent to event sinks as the only argument of FoundFile.
            m_events.fire(DISPID_FoundFile, {com::DispArg{path}});
        });
    });
    // Runs whether or not produce succeeded, balancing the AddRef above.
    Release();
    return h;
}

HRESULT clsUtilix::FindApp(const QString& Extension, QVariant* result)
{
    return produce(result, [&] {
        // An empty extension gives an empty string with no lookup.
        if (Extension.isEmpty())
            return QVariant(QString());
        // Adds a leading dot when it is missing, so "txt" and ".txt" look up the same thing.
        const QString extension = Extension.startsWith(QLatin1Char('.')) ? Extension : QLatin1Char('.') + Extension;
        return QVariant(desktop::associatedProgramForExtension(extension));
    });
}

} // namespace utilix

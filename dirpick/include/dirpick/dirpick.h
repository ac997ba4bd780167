#pragma once
// The DirPick control's type information: identifiers and its default interface.

#include "com/interfaces.h"

namespace dirpick {

inline constexpr com::Guid LIBID_dir_Pick = com::guid("{B11EAA54-F654-490F-9F6E-EE74DF7EA285}");
inline constexpr com::Guid CLSID_DirPick = com::guid("{D01DEFA9-327C-4086-91A9-C6C0CBA6454C}");
inline constexpr com::Guid IID__DirPick = com::guid("{E2BD66F3-6794-4B7A-8E94-E832EF2D23A5}");
inline constexpr com::Guid DIID___DirPick = com::guid("{7C4F0B93-1729-4F41-B514-0450F2441B11}");
inline constexpr const char* ProgID_DirPick = "dir_Pick.DirPick";
inline constexpr const char* TypeLibName = "dir_Pick";
inline constexpr const char* TypeLibHelp = "DirPick";
inline constexpr const char* TypeLibVersion = "0.2";

inline constexpr com::DISPID DISPID_FolderFromDrive = 0x68030000;
inline constexpr com::DISPID DISPID_Folder = 0x68030001;

// Both are read-only properties. A pointer parameter is passed by reference; an early-bound
// caller passes a null pointer for an omitted one.
class _DirPick : public com::IDispatchLite {
public:
    virtual com::HRESULT get_FolderFromDrive(QString* Caption, const QString& InitDir, QVariant* result) = 0;
    virtual com::HRESULT get_Folder(QString* Caption, QString* result) = 0;

protected:
    ~_DirPick() = default;
};

} // namespace dirpick

/*
 * Declares the identifiers, enumerations and abstract method table that callers bind against;
 * nothing here runs. The constants identify the library, its class, its method and event
 * interfaces and the event's dispatch number. The enumerations give the numbers that cross the
 * interface, each with a 32-bit underlying type to match the int32_t slots. _clsUtilix's pure
 * virtual methods are the slots in order, each returning an HRESULT status.
 */
#pragma once
// The Utilix library's type information: identifiers, enumerations and the default
// interface of its one class, clsUtilix. Callers bind to this header; the library is
// loaded at run time through its registered class.
//
// The methods keep their published order: a caller finds each one by its slot.
// A result comes back through the last parameter; optional arguments have their
// defaults in the dispatch table (late-bound callers get them filled in). A pointer
// parameter before the result is passed by reference; for an optional one a null
// pointer means "omitted".

#include "com/interfaces.h"
#include "com/types.h"

#include <QString>
#include <QVariant>
#include <cstdint>

namespace utilix {

using com::HRESULT;
using com::OleDate;
using com::VariantBool;

// Fixed identifiers: changing one breaks every caller bound to it. The LIBID names the library,
// the CLSID the creatable class, the IID the method interface _clsUtilix and the DIID the event
// interface __clsUtilix.
inline constexpr com::Guid LIBID_Utilix = com::guid("{55AFCDC5-660B-42EB-A1FF-5A065A4FC01B}");
inline constexpr com::Guid CLSID_clsUtilix = com::guid("{295167F0-CF48-421E-90BB-59F42327894D}");
inline constexpr com::Guid IID__clsUtilix = com::guid("{EFE4DA41-D98C-4A3F-A512-0DCAE56DA7A4}");
inline constexpr com::Guid DIID___clsUtilix = com::guid("{F34196B7-809C-40CE-BEFF-BBF1520062B4}");
// The name a late-bound caller uses to create the class.
inline constexpr const char* ProgID_clsUtilix = "Utilix.clsUtilix";
inline constexpr const char* TypeLibName = "Utilix";
inline constexpr const char* TypeLibHelp = "Utilix Library 1.0";
inline constexpr const char* TypeLibVersion = "6.2";
inline constexpr uint32_t TypeLibLocale = 0x409;

// Event of __clsUtilix: FoundFile(ByRef FF As String).
inline constexpr com::DISPID DISPID_FoundFile = 1;
// Dispatch identifiers of _clsUtilix are this base plus the slot.
inline constexpr com::DISPID DispidBase = 0x60030000;

// The values are written unsigned and cast, since they do not fit a positive int32_t: each keeps
// its 32 bits and becomes negative, 0x80000000 being -2147483648.
enum Hkeys : int32_t {
    HKEY_CLASSES_ROOT = int32_t(0x80000000u),
    HKEY_CURRENT_USER = int32_t(0x80000001u),
    HKEY_LOCAL_MACHINE = int32_t(0x80000002u),
    HKEY_USERS = int32_t(0x80000003u),
};

// The value types that letRegVal (slot 21) takes by pointer.
enum RegValueType : int32_t { REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4 };

// SND_SYNC is 0, the mere absence of SND_ASYNC, so it can never be tested as a set bit.
enum SoundFlags : int32_t { SND_ASYNC = 1, SND_NODEFAULT = 2, SND_LOOP = 8, SND_SYNC = 0, SND_NOSTOP = 16 };

// Selectors for getMemInf (slot 39), starting at 1; being an unscoped enum, Length and the other
// names are visible directly in namespace utilix.
enum MemInfo : int32_t {
    Length = 1,
    MemoryLoad = 2,
    TotalPhys = 3,
    AvailPhys = 4,
    TotalPageFile = 5,
    AvailPageFile = 6,
    TotalVirtual = 7,
    AvailVirtual = 8,
};

// Commands for showWindowTitle: gui.cpp gives pairs such as SW_SHOWNORMAL and SW_RESTORE the same
// action and ignores values it does not list.
enum cmdShowConstants : int32_t {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
    SW_SHOWDEFAULT = 10,
};

// Selects which figure getDiscSpace (slot 8) returns.
enum DiscSpace : int32_t { AVAILABLE_SPACE = 0, TOTAL_SPACE = 1, FREE_SPACE = 2 };

// Listed out of numeric order; only the numbers cross the interface, so each must stay as it is.
// gui's sibling getSpecialPath in folders.cpp returns empty for CSIDL_FAVORITES and CSIDL_SENDTO.
enum CSIDL : int32_t {
    CSIDL_COMMON_APPDATA = 35,
    CSIDL_COMMON_STARTMENU = 22,
    CSIDL_COMMON_PROGRAMS = 23,
    CSIDL_COMMON_STARTUP = 24,
    CSIDL_MYMUSIC = 13,
    CSIDL_MYVIDEO = 14,
    CSIDL_MYPICTURES = 39,
    CSIDL_MYDOCUMENTS = 12,
    CSIDL_FAVORITES = 6,
    CSIDL_PROGRAM_FILES = 38,
    CSIDL_PROGRAMS = 2,
    CSIDL_STARTMENU = 11,
    CSIDL_STARTUP = 7,
    CSIDL_SENDTO = 9,
    CSIDL_LOCAL_APPDATA = 28,
};

// 0 to 2 are the old platforms; this library reports 3, named "Linux ".
enum PLATFORM : int32_t { SYS_W32s = 0, SYS_W95 = 1, SYS_WINNT = 2 };
// Kept outside PLATFORM, so a getPlatForm result of 3 is a value the enum names no member for.
inline constexpr int32_t PlatformLinux = 3;

// The slot comments give each method's place: a new method can only follow slot 55, and none may
// be moved or removed without shifting every later slot.
class _clsUtilix : public com::IDispatchLite {
public:
    // Parameter types are part of the table callers compiled against: changing one, such as float
    // Pause to double, breaks them just as reordering would.
    virtual HRESULT getCursorPosition(QVariant* result) = 0;               // 0
    virtual HRESULT IsOldWin95(VariantBool* result) = 0;                   // 1
    virtual HRESULT IsOldIE(VariantBool* result) = 0;                      // 2
    virtual HRESULT getIeMajorVersion(int32_t* result) = 0;                // 3
    virtual HRESULT getTwipsPerPixelX(int32_t* result) = 0;                // 4
    virtual HRESULT getTwipsPerPixelY(int32_t* result) = 0;                // 5
    virtual HRESULT getTitleBarHeight(int32_t* result) = 0;                // 6
    virtual HRESULT getMsInfoPath(VariantBool* Run, QVariant* result) = 0; // 7
    virtual HRESULT getDiscSpace(const QString& Dir1, DiscSpace KindOfSpace, VariantBool MB,
                                 double* result) = 0;           // 8
    virtual HRESULT getLocalGMTtimeOffset(int32_t* result) = 0; // 9
    virtual HRESULT getRightString(const QString& String1, const QString& Separator, VariantBool RetUCase,
                                   QString* result) = 0; // 10
    virtual HRESULT getLeftString(const QString& String1, const QString& Separator, VariantBool RetUCase,
                                  QString* result) = 0;                        // 11
    virtual HRESULT ConvChrToOem(const QString& String1, QString* result) = 0; // 12
    virtual HRESULT ConvOemToChr(const QString& String1, QString* result) = 0; // 13
    virtual HRESULT StartProgramAndWait(const QString& PathName, int32_t WindowStyle, int32_t TimeOut,
                                        int32_t* result) = 0;               // 14
    virtual HRESULT getEasterSunday(int32_t Year1, OleDate* result) = 0;    // 15
    virtual HRESULT IsLapYear(int32_t Year1, VariantBool* result) = 0;      // 16
    virtual HRESULT CreatePath(const QString& Folder, int32_t* result) = 0; // 17
    virtual HRESULT getWeekNumber(OleDate Date1, int32_t* result) = 0;      // 18
    virtual HRESULT getRegVal(Hkeys MainKey, const QString& RegKey, const QString& RegValue,
                              QVariant* result) = 0;                                             // 19
    virtual HRESULT getRegKeyValues(Hkeys MainKey, const QString& RegKey, QVariant* result) = 0; // 20
    virtual HRESULT letRegVal(Hkeys MainKey, const QString& RegKey, const QString& sValueName,
                              const QVariant& sValueSetting, RegValueType* lValueType) = 0;       // 21
    virtual HRESULT getRegAllSubKeys(Hkeys MainKey, const QString& RegKey, QVariant* result) = 0; // 22
    virtual HRESULT CreateNewRegKey(Hkeys MainKey, QString* sNewKeyName, int32_t* result) = 0;    // 23
    virtual HRESULT letINIval(const QString& INIfile, const QString& Section, const QString& Key,
                              const QString& Value) = 0; // 24
    virtual HRESULT getINIval(const QString& INIfile, const QString& Section, const QString& Key,
                              const QString& DefaultValue, QVariant* result) = 0;                 // 25
    virtual HRESULT getDate(const QString& DDMMYY, OleDate* result) = 0;                          // 26
    virtual HRESULT getMonthText(int32_t MonthInd, VariantBool English, QString* result) = 0;     // 27
    virtual HRESULT ConvHexToDecimal(const QString& Hex, double* result) = 0;                     // 28
    virtual HRESULT WindowAlwaysTop(int32_t hwnd, VariantBool SetTop, int32_t* result) = 0;       // 29
    virtual HRESULT MouseCursor(VariantBool Show) = 0;                                            // 30
    virtual HRESULT MouseCenter(int32_t hwnd) = 0;                                                // 31
    virtual HRESULT WindowToFront(int32_t hwnd, int32_t* result) = 0;                             // 32
    virtual HRESULT ActivateWindow(int32_t hwnd, int32_t* result) = 0;                            // 33
    virtual HRESULT FindWindowTitle(const QString& Title, int32_t* result) = 0;                   // 34
    virtual HRESULT ShowWindowTitle(int32_t hwnd, cmdShowConstants cmdshow, int32_t* result) = 0; // 35
    virtual HRESULT SoundPlay(const QString& Wave, SoundFlags* FLAGS) = 0;                        // 36
    virtual HRESULT SoundStop() = 0;                                                              // 37
    virtual HRESULT SoundCheck(int32_t* result) = 0;                                              // 38
    virtual HRESULT getMemInf(MemInfo MemID, double* result) = 0;                                 // 39
    virtual HRESULT getSystemVer(QString* result) = 0;                                            // 40
    virtual HRESULT getSystemID(int32_t* result) = 0;                                             // 41
    virtual HRESULT getProcessorType(QString* result) = 0;                                        // 42
    virtual HRESULT getCmdParameterVal(const QString& Cmd, const QString& Parameter,
                                       QVariant* result) = 0;                                   // 43
    virtual HRESULT getPause(float Pause) = 0;                                                  // 44
    virtual HRESULT StopApp(int32_t MilSec) = 0;                                                // 45
    virtual HRESULT StartStopTimeMeasure() = 0;                                                 // 46
    virtual HRESULT ShowClock(VariantBool InTaskBar) = 0;                                       // 47
    virtual HRESULT getElapsedSeconds(double* result) = 0;                                      // 48
    virtual HRESULT SetClockOnTop(VariantBool ShowOnTop) = 0;                                   // 49
    virtual HRESULT getSpecialPath(CSIDL Folder, QString* result) = 0;                          // 50
    virtual HRESULT BrowseForFolder(int32_t hwnd, const QString& Caption, QString* result) = 0; // 51
    virtual HRESULT getPlatForm(PLATFORM* result) = 0;                                          // 52
    virtual HRESULT FindFiles(const QString& FolderToSearch, const QString& FileToFind,
                              int32_t* result) = 0;                          // 53
    virtual HRESULT FindApp(const QString& Extension, QVariant* result) = 0; // 54
    // The last slot, so the dispatch identifiers end at DispidBase + 55, 0x60030037.
    virtual HRESULT SilentSoundCheck(int32_t* result) = 0;                   // 55

protected:
    // Protected, so code that holds only a _clsUtilix pointer cannot delete the object through it.
    ~_clsUtilix() = default;
};

} // namespace utilix

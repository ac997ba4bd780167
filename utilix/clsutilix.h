/*
 * Declares the object behind the _clsUtilix dispatch interface, whose methods pass their arguments
 * to the helper modules (datefuncs, textfuncs, folders, gui, inireg, sound, msinfo, system,
 * stopwatch, filesearch) and write the answer into the out-parameter. Each method with a result
 * goes through produce, which checks the out-pointer and runs the call inside com::server::guard.
 * Each method without a result calls guard directly. The one data member, a FileSearch, is handed
 * to the file walk by FindFiles.
 */
#pragma once
// The implementation of clsUtilix. Its methods forward to the library's modules; the
// definitions are grouped by module in the clsutilix_*.cpp files.

#include "com/dispatchobject.h"
#include "filesearch.h"
#include "utilix/utilix.h"

namespace utilix {

// Final, and its destructor overrides a virtual one, so the private destructor is reached only
// through the base; outside code can neither delete an instance nor make one on the stack.
class clsUtilix final : public com::server::DispatchObject<_clsUtilix> {
public:
    // Gives DispatchObject the interface id, the dispinterface id and the method table that maps
    // dispatch calls to the methods below.
    clsUtilix();

    // _clsUtilix
    HRESULT getCursorPosition(QVariant* result) override;
    HRESULT IsOldWin95(VariantBool* result) override;
    HRESULT IsOldIE(VariantBool* result) override;
    HRESULT getIeMajorVersion(int32_t* result) override;
    HRESULT getTwipsPerPixelX(int32_t* result) override;
    HRESULT getTwipsPerPixelY(int32_t* result) override;
    HRESULT getTitleBarHeight(int32_t* result) override;
    // A null Run counts as True.
    HRESULT getMsInfoPath(VariantBool* Run, QVariant* result) override;
    HRESULT getDiscSpace(const QString& Dir1, DiscSpace KindOfSpace, VariantBool MB, double* result) override;
    HRESULT getLocalGMTtimeOffset(int32_t* result) override;
    HRESULT getRightString(const QString& String1, const QString& Separator, VariantBool RetUCase,
                           QString* result) override;
    HRESULT getLeftString(const QString& String1, const QString& Separator, VariantBool RetUCase,
                          QString* result) override;
    HRESULT ConvChrToOem(const QString& String1, QString* result) override;
    HRESULT ConvOemToChr(const QString& String1, QString* result) override;
    HRESULT StartProgramAndWait(const QString& PathName, int32_t WindowStyle, int32_t TimeOut,
                                int32_t* result) override;
    HRESULT getEasterSunday(int32_t Year1, OleDate* result) override;
    HRESULT IsLapYear(int32_t Year1, VariantBool* result) override;
    HRESULT CreatePath(const QString& Folder, int32_t* result) override;
    HRESULT getWeekNumber(OleDate Date1, int32_t* result) override;
    HRESULT getRegVal(Hkeys MainKey, const QString& RegKey, const QString& RegValue, QVariant* result) override;
    HRESULT getRegKeyValues(Hkeys MainKey, const QString& RegKey, QVariant* result) override;
    // lValueType must not be null; a null one gives E_POINTER before anything is written.
    HRESULT letRegVal(Hkeys MainKey, const QString& RegKey, const QString& sValueName, const QVariant& sValueSetting,
                      RegValueType* lValueType) override;
    HRESULT getRegAllSubKeys(Hkeys MainKey, const QString& RegKey, QVariant* result) override;
    // Both sNewKeyName and result must be non-null, or the call returns E_POINTER.
    HRESULT CreateNewRegKey(Hkeys MainKey, QString* sNewKeyName, int32_t* result) override;
    HRESULT letINIval(const QString& INIfile, const QString& Section, const QString& Key,
                      const QString& Value) override;
    HRESULT getINIval(const QString& INIfile, const QString& Section, const QString& Key, const QString& DefaultValue,
                      QVariant* result) override;
    HRESULT getDate(const QString& DDMMYY, OleDate* result) override;
    HRESULT getMonthText(int32_t MonthInd, VariantBool English, QString* result) override;
    HRESULT ConvHexToDecimal(const QString& Hex, double* result) override;
    HRESULT WindowAlwaysTop(int32_t hwnd, VariantBool SetTop, int32_t* result) override;
    HRESULT MouseCursor(VariantBool Show) override;
    HRESULT MouseCenter(int32_t hwnd) override;
    HRESULT WindowToFront(int32_t hwnd, int32_t* result) override;
    HRESULT ActivateWindow(int32_t hwnd, int32_t* result) override;
    HRESULT FindWindowTitle(const QString& Title, int32_t* result) override;
    HRESULT ShowWindowTitle(int32_t hwnd, cmdShowConstants cmdshow, int32_t* result) override;
    // A null FLAGS plays with SND_SYNC, and the call returns S_OK even when playing fails.
    HRESULT SoundPlay(const QString& Wave, SoundFlags* FLAGS) override;
    HRESULT SoundStop() override;
    HRESULT SoundCheck(int32_t* result) override;
    HRESULT getMemInf(MemInfo MemID, double* result) override;
    HRESULT getSystemVer(QString* result) override;
    HRESULT getSystemID(int32_t* result) override;
    HRESULT getProcessorType(QString* result) override;
    HRESULT getCmdParameterVal(const QString& Cmd, const QString& Parameter, QVariant* result) override;
    HRESULT getPause(float Pause) override;
    HRESULT StopApp(int32_t MilSec) override;
    HRESULT StartStopTimeMeasure() override;
    HRESULT ShowClock(VariantBool InTaskBar) override;
    HRESULT getElapsedSeconds(double* result) override;
    HRESULT SetClockOnTop(VariantBool ShowOnTop) override;
    HRESULT getSpecialPath(CSIDL Folder, QString* result) override;
    HRESULT BrowseForFolder(int32_t hwnd, const QString& Caption, QString* result) override;
    HRESULT getPlatForm(PLATFORM* result) override;
    // Fires a FoundFile event with the path for each file the walk reports, and holds an extra
    // reference for the length of the walk.
    HRESULT FindFiles(const QString& FolderToSearch, const QString& FileToFind, int32_t* result) override;
    HRESULT FindApp(const QString& Extension, QVariant* result) override;
    HRESULT SilentSoundCheck(int32_t* result) override;

private:
    // Also closes the stopwatch window, which every instance shares, so ending any one instance
    // closes it for all.
    ~clsUtilix() override;

    // Search state handed to filesearch::findFiles on each FindFiles call.
    FileSearch m_search;
};

// Runs f when result is not null; sets *result from f's return value.
template <class R, class F> HRESULT produce(R* result, F&& f) noexcept
{
    // The null check comes before f runs, so a call with no out-pointer has no side effects at
    // all.
    if (!result)
        return com::E_POINTER;
    // The lambda captures by reference, and *result is written only after f returns, so if f
    // throws the caller's value stays as it was.
    return com::server::guard([&] { *result = f(); });
}

} // namespace utilix

/*
 * Builds the dispatch table through which late-bound callers reach the members of _clsUtilix. Each
 * entry pairs an exposed name with a DISPID from id(slot), the DISPATCH_METHOD flag, its parameter
 * descriptions built by the helpers below, a thunk over the member, and sometimes a help text. The
 * table is built once, on the first call to methodTable(), and the same object is returned
 * afterwards. Slots run from 0 to 55 without gaps, in the order of the entries.
 */
#include "methodtable.h"

#include "utilix/utilix.h"

namespace utilix {

using com::DISPATCH_METHOD;
using com::ParamInfo;
using com::thunk;
using I = _clsUtilix;

namespace {
// A required parameter passed by value; only the name is set.
ParamInfo in(const char* name) { return {name}; }
// An optional parameter: the second field is true and the default fills the third field.
ParamInfo opt(const char* name, QVariant def) { return {name, true, std::move(def)}; }
// Required, with no default; only the fourth field is true, which sets this apart from in().
ParamInfo ref(const char* name) { return {name, false, {}, true}; }
// Sets both the optional and the fourth field. For example, getMsInfoPath's Run defaults to true,
// so a call without it starts the tool it finds.
ParamInfo optRef(const char* name, QVariant def) { return {name, true, std::move(def), true}; }
// Slots are offsets from DispidBase, so getRegVal at slot 19 gets DispidBase + 19. Moving an entry
// to another slot changes the DISPID its name answers to.
constexpr com::DISPID id(int slot) { return DispidBase + slot; }
} // namespace

// The local static is built the first time this runs, and C++ makes that first build happen only
// once even when threads race. For the entries of letINIval and letRegVal, the thunk's second
// argument is false, and their inireg counterparts return nothing.
const com::MethodTable& methodTable()
{
    // Defaults matter to the code behind them. getINIval's DefaultValue of "" means nothing is
    // written back when the key is empty. SoundPlay's FLAGS of 0 has no async or loop bit, so the
    // call waits until the sound ends. getRightString and getLeftString split at a backslash by
    // default.
    static const com::MethodTable table = {
        {"getCursorPosition", id(0), DISPATCH_METHOD, {}, thunk<&I::getCursorPosition, true>()},
        {"IsOldWin95", id(1), DISPATCH_METHOD, {}, thunk<&I::IsOldWin95, true>()},
        {"IsOldIE", id(2), DISPATCH_METHOD, {}, thunk<&I::IsOldIE, true>()},
        {"getIeMajorVersion", id(3), DISPATCH_METHOD, {}, thunk<&I::getIeMajorVersion, true>()},
        {"getTwipsPerPixelX", id(4), DISPATCH_METHOD, {}, thunk<&I::getTwipsPerPixelX, true>()},
        {"getTwipsPerPixelY", id(5), DISPATCH_METHOD, {}, thunk<&I::getTwipsPerPixelY, true>()},
        {"getTitleBarHeight", id(6), DISPATCH_METHOD, {}, thunk<&I::getTitleBarHeight, true>()},
        {"getMsInfoPath", id(7), DISPATCH_METHOD, {optRef("Run", true)}, thunk<&I::getMsInfoPath, true>()},
        {"getDiscSpace", id(8), DISPATCH_METHOD, {in("Dir1"), in("KindOfSpace"), opt("MB", true)},
         thunk<&I::getDiscSpace, true>()},
        {"getLocalGMTtimeOffset", id(9), DISPATCH_METHOD, {}, thunk<&I::getLocalGMTtimeOffset, true>()},
        {"getRightString", id(10), DISPATCH_METHOD,
         {in("String1"), opt("Separator", QStringLiteral("\\")), opt("RetUCase", true)},
         thunk<&I::getRightString, true>(),
         "Returns the right part of string beside the specified separator character. Search order is always right to left."},
        {"getLeftString", id(11), DISPATCH_METHOD,
         {in("String1"), opt("Separator", QStringLiteral("\\")), opt("RetUCase", true)},
         thunk<&I::getLeftString, true>(),
         "Returns the left part of string beside the specified separator character. Search order is always right to left."},
        {"ConvChrToOem", id(12), DISPATCH_METHOD, {in("String1")}, thunk<&I::ConvChrToOem, true>()},
        {"ConvOemToChr", id(13), DISPATCH_METHOD, {in("String1")}, thunk<&I::ConvOemToChr, true>()},
        {"StartProgramAndWait", id(14), DISPATCH_METHOD,
         {in("PathName"), opt("WindowStyle", 1), opt("TimeOut", 60)}, thunk<&I::StartProgramAndWait, true>(),
         "Starts a program and waits, till it is closed or the specified tiime-out is exceeded."},
        {"getEasterSunday", id(15), DISPATCH_METHOD, {in("Year1")}, thunk<&I::getEasterSunday, true>(),
         "Returns the Sunday of Easter."},
        {"IsLapYear", id(16), DISPATCH_METHOD, {in("Year1")}, thunk<&I::IsLapYear, true>()},
        {"CreatePath", id(17), DISPATCH_METHOD, {in("Folder")}, thunk<&I::CreatePath, true>()},
        {"getWeekNumber", id(18), DISPATCH_METHOD, {in("Date1")}, thunk<&I::getWeekNumber, true>()},
        {"getRegVal", id(19), DISPATCH_METHOD, {in("MainKey"), in("RegKey"), in("RegValue")},
         thunk<&I::getRegVal, true>()},
        {"getRegKeyValues", id(20), DISPATCH_METHOD, {in("MainKey"), in("RegKey")},
         thunk<&I::getRegKeyValues, true>()},
        {"letRegVal", id(21), DISPATCH_METHOD,
         {in("MainKey"), in("RegKey"), in("sValueName"), in("sValueSetting"), ref("lValueType")},
         thunk<&I::letRegVal, false>()},
        {"getRegAllSubKeys", id(22), DISPATCH_METHOD, {in("MainKey"), in("RegKey")},
         thunk<&I::getRegAllSubKeys, true>()},
        {"CreateNewRegKey", id(23), DISPATCH_METHOD, {in("MainKey"), ref("sNewKeyName")},
         thunk<&I::CreateNewRegKey, true>()},
        {"letINIval", id(24), DISPATCH_METHOD, {in("INIfile"), in("Section"), in("Key"), in("Value")},
         thunk<&I::letINIval, false>(), "Writes a value to the specified ini file."},
        {"getINIval", id(25), DISPATCH_METHOD,
         {in("INIfile"), in("Section"), in("Key"), opt("DefaultValue", QString())}, thunk<&I::getINIval, true>(),
         "Returns a value of an ini file"},
        {"getDate", id(26), DISPATCH_METHOD, {in("DDMMYY")}, thunk<&I::getDate, true>(),
         "Returns date of smart date [ddmmyy]"},
        {"getMonthText", id(27), DISPATCH_METHOD, {in("MonthInd"), opt("English", false)},
         thunk<&I::getMonthText, true>()},
        {"ConvHexToDecimal", id(28), DISPATCH_METHOD, {in("Hex")}, thunk<&I::ConvHexToDecimal, true>()},
        {"WindowAlwaysTop", id(29), DISPATCH_METHOD, {in("hwnd"), in("SetTop")}, thunk<&I::WindowAlwaysTop, true>()},
        {"MouseCursor", id(30), DISPATCH_METHOD, {in("Show")}, thunk<&I::MouseCursor, false>(),
         "Shows or hides the mouse cursor."},
        {"MouseCenter", id(31), DISPATCH_METHOD, {in("hwnd")}, thunk<&I::MouseCenter, false>()},
        {"WindowToFront", id(32), DISPATCH_METHOD, {in("hwnd")}, thunk<&I::WindowToFront, true>()},
        {"ActivateWindow", id(33), DISPATCH_METHOD, {in("hwnd")}, thunk<&I::ActivateWindow, true>()},
        {"FindWindowTitle", id(34), DISPATCH_METHOD, {in("Title")}, thunk<&I::FindWindowTitle, true>()},
        {"ShowWindowTitle", id(35), DISPATCH_METHOD, {in("hwnd"), in("cmdshow")}, thunk<&I::ShowWindowTitle, true>()},
        {"SoundPlay", id(36), DISPATCH_METHOD, {in("Wave"), optRef("FLAGS", 0)}, thunk<&I::SoundPlay, false>(),
         "Plays the specified sound, if a sound device is present."},
        {"SoundStop", id(37), DISPATCH_METHOD, {}, thunk<&I::SoundStop, false>(), "Stops playing (looping) sound."},
        {"SoundCheck", id(38), DISPATCH_METHOD, {}, thunk<&I::SoundCheck, true>()},
        {"getMemInf", id(39), DISPATCH_METHOD, {in("MemID")}, thunk<&I::getMemInf, true>()},
        {"getSystemVer", id(40), DISPATCH_METHOD, {}, thunk<&I::getSystemVer, true>()},
        {"getSystemID", id(41), DISPATCH_METHOD, {}, thunk<&I::getSystemID, true>(), "1=Windows 9.x\n2=Windows NT"},
        {"getProcessorType", id(42), DISPATCH_METHOD, {}, thunk<&I::getProcessorType, true>()},
        {"getCmdParameterVal", id(43), DISPATCH_METHOD, {in("Cmd"), in("Parameter")},
         thunk<&I::getCmdParameterVal, true>()},
        {"getPause", id(44), DISPATCH_METHOD, {in("Pause")}, thunk<&I::getPause, false>()},
        {"StopApp", id(45), DISPATCH_METHOD, {in("MilSec")}, thunk<&I::StopApp, false>()},
        {"StartStopTimeMeasure", id(46), DISPATCH_METHOD, {}, thunk<&I::StartStopTimeMeasure, false>()},
        {"ShowClock", id(47), DISPATCH_METHOD, {opt("InTaskBar", true)}, thunk<&I::ShowClock, false>()},
        {"getElapsedSeconds", id(48), DISPATCH_METHOD, {}, thunk<&I::getElapsedSeconds, true>()},
        {"SetClockOnTop", id(49), DISPATCH_METHOD, {opt("ShowOnTop", false)}, thunk<&I::SetClockOnTop, false>()},
        {"getSpecialPath", id(50), DISPATCH_METHOD, {in("Folder")}, thunk<&I::getSpecialPath, true>()},
        {"BrowseForFolder", id(51), DISPATCH_METHOD, {opt("hwnd", 0), opt("Caption", QString())},
         thunk<&I::BrowseForFolder, true>()},
        {"getPlatForm", id(52), DISPATCH_METHOD, {}, thunk<&I::getPlatForm, true>()},
        {"FindFiles", id(53), DISPATCH_METHOD, {in("FolderToSearch"), in("FileToFind")},
         thunk<&I::FindFiles, true>()},
        {"FindApp", id(54), DISPATCH_METHOD, {in("Extension")}, thunk<&I::FindApp, true>()},
        {"SilentSoundCheck", id(55), DISPATCH_METHOD, {}, thunk<&I::SilentSoundCheck, true>()},
    };
    // Every caller gets a reference to this one table, which lives until the program ends.
    return table;
}

} // namespace utilix

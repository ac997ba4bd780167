#pragma once
// Every configuration key of the program in one table, and the readers and writers
// the rest of the program uses for them.
//
// - quma.ini (gIniFile) through the utility class: a read writes its default back when
//   the key is missing or empty.
// - The per-user store of application "QUMA": a read returns its default only when the
//   key is missing.
// Sections and keys match without regard to case in both.
// The readers throw runtime::VbError on failure; callers apply the error policy.

#include "utilix/utilix.h"

#include <QString>
#include <cstdint>

namespace core::program {

struct SettingKey {
    const char* section;
    const char* key;
    const char* def; // what a read falls back to; nullptr where the caller decides
};

inline constexpr const char* IniFileName = "quma.ini";

// quma.ini
namespace ini {
// Connection wait in seconds; see readTimeOut().
inline constexpr SettingKey TimeOut{"Database", "TimeOut", "5"};
// Put into connection strings; the database files themselves carry no password. Never
// log or show it.
inline constexpr SettingKey Password{"Database", "Password", "Wur51tPna7oXe03b"};
// Written "0" at every start; non-zero picks the shell folder dialog for new databases.
inline constexpr SettingKey Browse4Folder{"Settings", "Browse4Folder", "0"};
// Template workbook; a bare name lies in the resource folder.
inline constexpr SettingKey StatisticTemplate{"Settings", "StatisticTemplate", "quma.xlt"};
// Milliseconds; see delayTimeSelectData().
inline constexpr SettingKey DelayTimeSelectData{"Settings", "DelayTimeSelectData", "1000"};
// Path of the last database opened in slot 1, written by the slot-1 connect.
inline constexpr SettingKey LastUsed{"database", "LastUsed", nullptr};
} // namespace ini

// Per-user store
namespace user {
inline constexpr const char* AppName = "QUMA";
// Last database opened in slot 1 (path as chosen, case kept).
inline constexpr SettingKey Db1Name{"database", "db1name", ""};
// A spreadsheet add-in copy that the next start deletes.
inline constexpr SettingKey XlaDelete{"quma.xla", "delete", ""};
// "" plays the intro; any text shows the menu at once.
inline constexpr SettingKey Animation{"Options", "Animation", ""};
// List positions of the players form and the statistics form, as decimal text.
inline constexpr SettingKey lstKindOfGame{"Settings", "lstKindOfGame", nullptr};
inline constexpr SettingKey lstKindOfgamePlay{"Settings", "lstKindOfgamePlay", nullptr};
inline constexpr SettingKey lstKindOfTable{"Settings", "lstKindOfTable", nullptr};
// Day count of the statistics' date interval.
inline constexpr SettingKey LastDays{"Settings", "LastDays", "14"};
// "-1" shows the end-of-match ratings dialog, "0" does not.
inline constexpr SettingKey ShowConditions{"Settings", "ShowConditions", nullptr};
// Scoreboard colours: key = control name + ColorSuffix; OLE colour as decimal text.
inline constexpr const char* ColorSection = "Settings";
inline constexpr const char* ColorSuffix = "_Color";
inline constexpr uint32_t ScoreColorDefault = 0x000000FF; // lblScore1, lblScore2: red
inline constexpr uint32_t LabelColorDefault = 0x80000012; // other labels: button text
inline constexpr SettingKey BackColor{"Settings", "BackColor", nullptr};
inline constexpr uint32_t BackColorDefault = 0x8000000F; // button face
// External picture editor of the situation library.
inline constexpr SettingKey ExtEditorExe{"ExtEditor", "exe", ""};
// Table kind the situation library showed last.
inline constexpr SettingKey SituationStoreTable{"SituationStore", "Table", "1"};
} // namespace user

// Registry: the state folder, written at every start; nothing reads it.
namespace reg {
inline constexpr utilix::Hkeys AppDirHive = utilix::HKEY_LOCAL_MACHINE;
inline constexpr const char* AppDirKey = "Software\\NV\\QUMA";
inline constexpr const char* AppDirValue = "AppDir";
} // namespace reg

// Command line: gCommandLine is upper-cased; a switch counts wherever it occurs.
namespace cmdline {
inline constexpr const char* Debug = "/DEBUG";
inline constexpr const char* Sql = "/SQL";
} // namespace cmdline

// Per-user store.
QString getSetting(const QString& section, const QString& key, const QString& def = QString());
void saveSetting(const QString& section, const QString& key, const QString& value);
QString getSetting(const SettingKey& key); // with the table's default ("" when none)
void saveSetting(const SettingKey& key, const QString& value);

// quma.ini, through gTools.
QString iniValue(const QString& section, const QString& key, const QString& def = QString());
void setIniValue(const QString& section, const QString& key, const QString& value);
QString iniValue(const SettingKey& key); // with the table's default, written back
void setIniValue(const SettingKey& key, const QString& value);

// [Database] TimeOut: numeric value rounded half to even, above 60 becomes 60, no
// lower bound ("abc" gives 0). The file keeps what it holds.
int32_t readTimeOut();
// [Settings] DelayTimeSelectData: below 100 or above 2000 (or not a number) gives 1000.
int32_t delayTimeSelectData();

} // namespace core::program

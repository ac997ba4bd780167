#pragma once
// Checks of the old Windows release and web browser and the path of the
// system-information tool, read from HKEY_LOCAL_MACHINE of the emulated registry. On
// Linux these values exist only where someone planted them.

#include <QString>
#include <cstdint>

namespace utilix::msinfo {

// True for the first Windows 95 releases: "VersionNumber" one of 4.00.950, 4.00.1111,
// 4.03.1212-1214 with a "SubVersionNumber" other than "B" and "C".
bool IsOldWin95();

// True when the browser's "version" is older than 4.x.3110. False when the value is
// missing, has fewer than three parts or does not start with a number.
bool IsOldIE();
// The first part of that version; 0 in the same cases.
int32_t getIeMajorVersion();

// The tool's path from "Shared Tools\MSINFO" PATH, else "MSINFO32.EXE" in the folder
// of "Shared Tools Location" MSINFO when that file exists, else "". When run is set, a
// path found is started (no shell, no wait).
QString getMsInfoPath(bool run = true);

} // namespace utilix::msinfo

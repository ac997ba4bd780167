/*
 * Names the system zone file in TZ so the C library loads the local zone only once.
 */
#include "runtime/localzone.h"

#include <QFileInfo>
#include <QtGlobal>
#include <ctime>

namespace runtime {

void pinLocalTimeZone()
{
    static const char* const SystemZone = "/etc/localtime";
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QLatin1String(SystemZone)))
        return;
    qputenv("TZ", QByteArray(":") + SystemZone);
    // tzset makes the C library take up the new TZ at once.
    tzset();
}

} // namespace runtime

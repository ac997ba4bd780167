// The module's four exported entry points.

#include "com/server.h"
#include "dirpick/dirpick.h"
#include "dirpickcontrol.h"

namespace {

com::server::ClassRegistration registration()
{
    using namespace dirpick;
    com::server::ClassRegistration r;
    r.clsid = CLSID_DirPick;
    r.className = QString::fromLatin1(ProgID_DirPick);
    r.progId = QString::fromLatin1(ProgID_DirPick);
    r.libid = LIBID_dir_Pick;
    r.typeLibName = QString::fromLatin1(TypeLibName);
    r.typeLibHelp = QString::fromLatin1(TypeLibHelp);
    r.typeLibVersion = QString::fromLatin1(TypeLibVersion);
    r.control = true;
    r.interfaces = {{IID__DirPick, QStringLiteral("_DirPick")}, {DIID___DirPick, QStringLiteral("__DirPick")}};
    return r;
}

} // namespace

QUMA_COM_MODULE(dirpick::DirPickControl, dirpick::CLSID_DirPick, registration)

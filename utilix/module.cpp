// The module's four exported entry points.

#include "clsutilix.h"
#include "com/server.h"
#include "utilix/utilix.h"

namespace {

com::server::ClassRegistration registration()
{
    using namespace utilix;
    com::server::ClassRegistration r;
    r.clsid = CLSID_clsUtilix;
    r.className = QString::fromLatin1(ProgID_clsUtilix);
    r.progId = QString::fromLatin1(ProgID_clsUtilix);
    r.libid = LIBID_Utilix;
    r.typeLibName = QString::fromLatin1(TypeLibName);
    r.typeLibHelp = QString::fromLatin1(TypeLibHelp);
    r.typeLibVersion = QString::fromLatin1(TypeLibVersion);
    r.interfaces = {{IID__clsUtilix, QStringLiteral("_clsUtilix")}, {DIID___clsUtilix, QStringLiteral("__clsUtilix")}};
    return r;
}

} // namespace

QUMA_COM_MODULE(utilix::clsUtilix, utilix::CLSID_clsUtilix, registration)

// The module's four exported entry points.

#include "clsutilix.h"
#include "com/server.h"
#include "utilix/utilix.h"

namespace {

// Collects the data that registers the class: its CLSID and ProgID, the type library's id, name,
// help and version, and the two interface ids with their names.
com::server::ClassRegistration registration()
{
    using namespace utilix;
    return com::server::classRegistration(
        CLSID_clsUtilix, ProgID_clsUtilix, {LIBID_Utilix, TypeLibName, TypeLibHelp, TypeLibVersion},
        {IID__clsUtilix, QStringLiteral("_clsUtilix")}, {DIID___clsUtilix, QStringLiteral("__clsUtilix")});
}

} // namespace

// Ties clsUtilix and its CLSID to registration().
QUMA_COM_MODULE(utilix::clsUtilix, utilix::CLSID_clsUtilix, registration)

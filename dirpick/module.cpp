// The module's four exported entry points.

#include "com/server.h"
#include "dirpick/dirpick.h"
#include "dirpickcontrol.h"

namespace {

com::server::ClassRegistration registration()
{
    using namespace dirpick;
    // Registers the class as a control, together with its type library, its default interface
    // _DirPick and its dispatch interface __DirPick, all built from the identifiers in dirpick.h.
    return com::server::classRegistration(
        CLSID_DirPick, ProgID_DirPick, {LIBID_dir_Pick, TypeLibName, TypeLibHelp, TypeLibVersion},
        {IID__DirPick, QStringLiteral("_DirPick")}, {DIID___DirPick, QStringLiteral("__DirPick")}, /*control=*/true);
}

} // namespace

QUMA_COM_MODULE(dirpick::DirPickControl, dirpick::CLSID_DirPick, registration)

#include "core/program/shippedmodules.h"

#include "core/program/programfolder.h"

#include "com/activation.h"
#include "com/interfaces.h"
#include "dirpick/dirpick.h"
#include "runtime/module.h"
#include "utilix/utilix.h"

#include <QFileInfo>

namespace core::program {

void registerShippedModules()
{
    // A build tree or an unpacked copy: its build registered the libraries.
    if (resourceDir() == stateDir())
        return;
    const struct {
        com::Guid clsid;
        const char* fileName;
    } shipped[] = {
        {utilix::CLSID_clsUtilix, "libutilix.so"},
        {dirpick::CLSID_DirPick, "libdirpick.so"},
    };
    for (const auto& library : shipped) {
        const QString registered = com::inprocServerPath(library.clsid);
        if (!registered.isEmpty() && QFileInfo(registered).isFile())
            continue;
        // The library records the path it was loaded from.
        runtime::Module module = runtime::Module::besideProgram(QLatin1String(library.fileName));
        if (const auto registerServer = module.resolve<com::DllRegisterServerFn>("DllRegisterServer"))
            registerServer();
    }
}

} // namespace core::program

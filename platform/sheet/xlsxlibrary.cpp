#include "xlsxlibrary.h"

#include "runtime/vberror.h"
#include "sheet/value.h"

#include <QString>
#include <dlfcn.h>

namespace sheet::xlsxlib {

namespace {

// Null when everything was found; else what is missing.
QString load(Functions& f)
{
    // Never unloaded: it is small, and a later save needs it again.
    void* handle = dlopen(QUMA_XLSXWRITER_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle)
        return QString::fromLocal8Bit(dlerror());
#define QUMA_XLSX_RESOLVE(name)                                                                                        \
    f.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                                                \
    if (!f.name)                                                                                                       \
        return QStringLiteral(QUMA_XLSXWRITER_LIBRARY ": " #name);
    QUMA_XLSX_FUNCTIONS(QUMA_XLSX_RESOLVE)
#undef QUMA_XLSX_RESOLVE
    return QString();
}

} // namespace

const Functions& functions()
{
    static Functions f;
    static const QString missing = load(f);
    if (!missing.isNull())
        runtime::raise(ErrApplication,
                       QStringLiteral("Die Bibliothek zum Speichern von Arbeitsmappen fehlt: %1").arg(missing));
    return f;
}

} // namespace sheet::xlsxlib

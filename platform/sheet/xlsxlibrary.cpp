/*
 * Loads the xlsxwriter library at most once and fills the function table with one pointer per name
 * in the function list. The outcome of that single load is kept. Each later call to functions()
 * either returns the same table or raises the same error again, because a failed load is never
 * retried.
 */
#include "xlsxlibrary.h"

#include "runtime/module.h"
#include "runtime/vberror.h"
#include "sheet/value.h"

#include <QString>

namespace sheet::xlsxlib {

namespace {

// Null when everything was found; else what is missing.
QString load(Functions& f)
{
    runtime::Module library = runtime::Module::system(QStringLiteral(QUMA_XLSXWRITER_LIBRARY));
    if (!library.isLoaded())
        return library.error();
// Each listed name is resolved into its member. The first name that cannot be found ends the load
// with the library's error, and every member after it stays null.
#define QUMA_XLSX_RESOLVE(name)                                                                                        \
    library.resolve(f.name, #name);                                                                                    \
    if (!f.name)                                                                                                       \
        return library.error();
    QUMA_XLSX_FUNCTIONS(QUMA_XLSX_RESOLVE)
#undef QUMA_XLSX_RESOLVE
    return QString();
}

} // namespace

const Functions& functions()
{
    static Functions f;
    // C++ initialises this static once, even across threads, so the load runs only on the first
    // call.
    static const QString missing = load(f);
    if (!missing.isNull())
        runtime::raise(ErrApplication,
                       QStringLiteral("Die Bibliothek zum Speichern von Arbeitsmappen fehlt: %1").arg(missing));
    return f;
}

} // namespace sheet::xlsxlib

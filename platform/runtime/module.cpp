/*
 * Wraps dlopen and dlsym: each factory builds a path and funnels into open, which keeps the
 * handle, the name looked for and dlerror's text, and address adds the first missing symbol to
 * that text.
 */
#include "runtime/module.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace runtime {

Module Module::open(const QString& path, const QString& lookedFor)
{
    Module module;
    module.m_path = lookedFor;
    // Never unloaded (see the header).
    module.m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module.m_handle) {
        const char* reason = dlerror();
        module.m_error = reason ? QString::fromLocal8Bit(reason) : QStringLiteral("%1: cannot be loaded").arg(path);
    }
    return module;
}

Module Module::fromPath(const QString& path)
{
    // A bare name would make the loader search the system's folders.
    if (!QFileInfo(path).isAbsolute()) {
        Module module;
        module.m_path = path;
        module.m_error = QStringLiteral("%1: not an absolute path").arg(path);
        return module;
    }
    return open(path, path);
}

Module Module::besideProgram(const QString& fileName)
{
    const QString moduleDir = qEnvironmentVariable("QUMA_MODULE_DIR");
    if (!moduleDir.isEmpty()) {
        const QString path = moduleDir + QLatin1Char('/') + fileName;
        // The module folder is used only when it holds the file; otherwise the program's folder is
        // tried.
        if (QFileInfo::exists(path))
            return fromPath(path);
    }
    return fromPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + fileName);
}

Module Module::besideCaller(const void* address, const QString& fileName)
{
    Dl_info caller{};
    // dladdr gives zero when the address lies in no loaded object.
    if (!dladdr(address, &caller) || !caller.dli_fname) {
        Module module;
        module.m_path = fileName;
        module.m_error = QStringLiteral("%1: the calling module is unknown").arg(fileName);
        return module;
    }
    return fromPath(QFileInfo(QFile::decodeName(caller.dli_fname)).absolutePath() + QLatin1Char('/') + fileName);
}

Module Module::system(const QString& soname) { return open(soname, soname); }

void* Module::address(const char* name)
{
    if (!m_handle)
        return nullptr;
    void* symbol = dlsym(m_handle, name);
    // Only the first problem is kept: a later missing symbol does not replace an earlier error.
    if (!symbol && m_error.isEmpty())
        m_error = QStringLiteral("%1: %2 is missing").arg(m_path, QLatin1String(name));
    return symbol;
}

} // namespace runtime

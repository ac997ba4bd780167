#pragma once
// The one way the program loads code at run time: a module of its own by file name, found
// beside the program or beside the module that asks, a module by its full path, or a
// system library by its soname. A loaded module is never unloaded: widgets, timers and
// threads a module makes may outlive every object it handed out.
//
// QUMA_MODULE_DIR, when set, is searched before the program's folder: test programs run
// from other folders and find the program's modules in the build that way.

#include <QString>

namespace runtime {

class Module {
public:
    // Not loaded; error() says so.
    Module() = default;

    // The file at an absolute path.
    static Module fromPath(const QString& path);
    // A module of the program by file name, in $QUMA_MODULE_DIR or beside the program.
    static Module besideProgram(const QString& fileName);
    // A module by file name in the folder of the module (or program) whose code holds
    // address: a module that loads a module of its own.
    static Module besideCaller(const void* address, const QString& fileName);
    // A system library by its soname ("libgio-2.0.so.0"), searched as the system does.
    static Module system(const QString& soname);

    bool isLoaded() const { return m_handle != nullptr; }
    // What went wrong, naming the file; empty when loaded and every symbol was found.
    const QString& error() const { return m_error; }
    // The file that was loaded or looked for.
    const QString& path() const { return m_path; }

    // The exported symbol as a typed pointer, null when missing (error() then names it).
    template <class F> F resolve(const char* name) { return reinterpret_cast<F>(address(name)); }
    template <class F> void resolve(F& function, const char* name) { function = resolve<F>(name); }

private:
    void* address(const char* name);
    static Module open(const QString& path, const QString& lookedFor);

    void* m_handle = nullptr;
    QString m_path;
    QString m_error;
};

} // namespace runtime

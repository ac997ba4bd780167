#pragma once
// Each test executable runs in its own throw-away environment: QUMA_HOME and the XDG
// folders point into a temporary folder, so no test touches a user's files.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

// What every test program does first: a zone with daylight saving, the private
// environment below tempRoot(), a copy of the build's registry, the offscreen platform,
// German as the default locale.
void prepareTestProcess();

// The temporary root of this test run (removed at exit).
QString tempRoot();
// A fresh empty folder below tempRoot().
QString freshDir(const QString& name = QString());
// The path with links resolved; the path itself when it does not exist.
QString canonicalPath(const QString& path);
// Writes bytes to a file, creating its folder.
void writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);

// The dynamic symbols a shared library defines, less the linker's own markers.
QStringList exportedSymbols(const QString& library);

// The permission bits of a file or folder (of a link itself, not its target); -1 when
// there is none.
int fileMode(const QString& path);

// How the file layer ends a failure's description: the system's text for the errno value
// `code` in brackets, after a blank.
QString systemText(int code);

// Sets the process's umask for the life of the object, so that a test of the modes of new
// files does not depend on the umask it was started with.
class ScopedUmask {
public:
    explicit ScopedUmask(unsigned mask);
    ~ScopedUmask();
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    unsigned m_old;
};

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_saved;
};

// Folders and files named by raw bytes, as a program that knows nothing of UTF-8 makes
// them. Qt cannot see names that are not UTF-8, so the temporary root could not be
// removed with them in it: they go again, last first, with the object.
class RawNames {
public:
    RawNames() = default;
    ~RawNames();
    RawNames(const RawNames&) = delete;
    RawNames& operator=(const RawNames&) = delete;

    bool makeFolder(const QByteArray& path);
    bool makeFile(const QByteArray& path);

private:
    QList<QByteArray> m_made;
};

// Points the registry (QUMA_REGISTRY_DIR) at a fresh empty folder while it lives.
class ScopedRegistry {
public:
    ScopedRegistry();
    QString dir() const { return m_dir; }

private:
    QString m_dir;
    ScopedEnv m_env;
};

} // namespace testsupport

/*
 * Keeps each of the four hives as one text file in a folder and answers Win32-style key and value
 * calls from it. Reads go through inKey, which loads the whole hive into a hive::Document, finds
 * the key and hands it to a lambda. Changes go through modify, which locks the hive file, reads
 * it, lets a lambda edit the document and report whether it changed, and writes the file
 * atomically only if it did. No document outlives a call, so every call works on the file as it is
 * on disk then.
 */
#include "registry/registry.h"

#include "registry/hivefile.h"
#include "runtime/atomicfile.h"
#include "runtime/privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>
#include <cerrno>
#include <sys/stat.h>

namespace registry {

QByteArray szData(const QString& text)
{
    // Exactly one NUL follows the UTF-8 bytes: "ab" gives the 3 bytes 61 62 00.
    QByteArray d = text.toUtf8();
    d.append('\0');
    return d;
}

QString szText(const QByteArray& data)
{
    // Data without a NUL is all text; otherwise only the bytes before the first NUL count, so 61
    // 00 62 gives "a".
    const qsizetype nul = data.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? data : data.left(nul));
}

QByteArray dwordData(int32_t v)
{
    QByteArray d(4, '\0');
    qToLittleEndian<int32_t>(v, d.data());
    return d;
}

int32_t dwordValue(const QByteArray& data)
{
    // Data shorter than 4 bytes reads as 0, and bytes past the fourth are ignored.
    if (data.size() < 4)
        return 0;
    return qFromLittleEndian<int32_t>(data.constData());
}

// Relies on the four hive ids being consecutive, 0x80000000 through 0x80000003.
bool isHive(uint32_t hive) { return hive >= HKEY_CLASSES_ROOT && hive <= HKEY_USERS; }

namespace {

QString hiveName(uint32_t hive)
{
    switch (hive) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS: return QStringLiteral("HKEY_USERS");
    // Every caller that builds a file name checks isHive first, so this empty name never becomes a
    // path.
    default: return QString();
    }
}

QString hivePath(const QString& dir, uint32_t hive)
{
    // For dir "/r" and HKEY_USERS this gives "/r/HKEY_USERS.reg".
    return dir + QLatin1Char('/') + hiveName(hive) + QStringLiteral(".reg");
}

// A hive that cannot be read reads as empty.
std::unique_ptr<hive::Document> load(const QString& file)
{
    QByteArray bytes;
    // Missing and Unreadable both give an empty document here, so reads find no key; modify,
    // unlike this, refuses to write over an unreadable hive.
    if (runtime::readWholeFile(file, &bytes) != runtime::ReadResult::Read)
        bytes.clear();
    return std::make_unique<hive::Document>(bytes);
}

// The registry folder; the folders made here are the user's own (0700), those that exist
// keep their mode.
bool ensureFolder(const QString& dir) { return runtime::makePrivatePath(dir); }

// Loads the hive, lets change() edit it, and writes it back when change() says so. A hive
// that exists but cannot be read is never replaced: its keys would be lost.
template <class F> Status modify(const QString& dir, uint32_t hiveId, F&& change)
{
    if (!isHive(hiveId))
        return ERROR_INVALID_HANDLE;
    // A registry folder that cannot be made is reported as ERROR_ACCESS_DENIED before any file is
    // touched.
    if (!ensureFolder(dir))
        return ERROR_ACCESS_DENIED;
    const QString file = hivePath(dir, hiveId);
    // The lock is held until return and spans read, change and write, so two writers in different
    // processes cannot drop each other's edits.
    const runtime::FileLock lock(file);
    QByteArray bytes;
    // Missing falls through with empty bytes, so the first change to a hive creates its file.
    if (runtime::readWholeFile(file, &bytes) == runtime::ReadResult::Unreadable)
        return ERROR_ACCESS_DENIED;
    hive::Document doc(bytes);
    bool changed = false;
    const Status s = change(doc, changed);
    // A failed or no-op change leaves the file as it was; a createKey of a key that already exists
    // writes nothing.
    if (s != ERROR_SUCCESS || !changed)
        return s;
    if (!runtime::writeFileAtomically(file, doc.bytes(hiveName(hiveId))))
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

// Loads the hive and lets use() read the key; a key or hive that is not there ends here.
template <class F> Status inKey(const QString& dir, uint32_t hiveId, const QString& path, F&& use)
{
    if (!isHive(hiveId))
        return ERROR_INVALID_HANDLE;
    // No lock is taken for reading; since writes replace the file by rename, a reader sees either
    // the old or the new hive.
    const auto doc = load(hivePath(dir, hiveId));
    const hive::Key* k = doc->find(path);
    if (!k)
        return ERROR_FILE_NOT_FOUND;
    return use(*k);
}

bool hasLineBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

// A key name the hive file could not hold: its status, else success.
Status checkKeyName(uint32_t hiveId, const QString& path)
{
    // A line break in a key name would end its key line: the key could never be read back.
    if (hasLineBreak(path))
        return isHive(hiveId) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE;
    return ERROR_SUCCESS;
}

Status setIn(hive::Document& doc, bool& changed, const QString& path, const QString& name, ValueType type,
             const QByteArray& data)
{
    hive::Key* k = doc.find(path);
    if (!k)
        return ERROR_FILE_NOT_FOUND;
    const Value* old = k->value(name);
    // Equal type and bytes count as success without setting changed, so the hive is not rewritten.
    if (old && old->type == type && old->data == data)
        return ERROR_SUCCESS;
    doc.setValue(k, name, Value{type, data});
    changed = true;
    return ERROR_SUCCESS;
}

} // namespace

// An empty dir selects defaultDir().
Registry::Registry(const QString& dir) : m_dir(dir.isEmpty() ? defaultDir() : dir) {}

QString Registry::defaultDir()
{
    const QString env = qEnvironmentVariable("QUMA_REGISTRY_DIR");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/quma-registry");
}

QString Registry::hiveFile(uint32_t hive) const
{
    if (!isHive(hive))
        return QString();
    return hivePath(m_dir, hive);
}

bool Registry::keyExists(uint32_t hiveId, const QString& path) const
{
    if (!isHive(hiveId))
        return false;
    // An unreadable hive loads as empty, so any key in it reports as absent.
    return load(hiveFile(hiveId))->find(path) != nullptr;
}

Status Registry::createKey(uint32_t hiveId, const QString& path)
{
    if (const Status s = checkKeyName(hiveId, path); s != ERROR_SUCCESS)
        return s;
    return modify(m_dir, hiveId, [&](hive::Document& doc, bool& changed) {
        // Whether anything was created is left to ensureKey through changed; modify writes only
        // when it is set.
        doc.ensureKey(hive::splitPath(path), &changed);
        return ERROR_SUCCESS;
    });
}

Status Registry::deleteKey(uint32_t hiveId, const QString& path)
{
    const QStringList names = hive::splitPath(path);
    // A path that splits into no names, such as "" or a lone backslash, names the hive root, which
    // cannot be removed.
    if (names.isEmpty())
        return isHive(hiveId) ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE;
    return modify(m_dir, hiveId, [&](hive::Document& doc, bool& changed) {
        // The parent is every name but the last, joined by backslashes: for "A\B\C" it finds "A\B"
        // and removes "C" from it.
        hive::Key* parent = doc.find(names.mid(0, names.size() - 1).join(QLatin1Char('\\')));
        if (!parent || !doc.removeKey(parent, names.last()))
            return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

Status Registry::queryValue(uint32_t hiveId, const QString& path, const QString& name, Value* out) const
{
    return inKey(m_dir, hiveId, path, [&](const hive::Key& k) {
        const Value* v = k.value(name);
        if (!v)
            return ERROR_FILE_NOT_FOUND;
        // out may be null, which only tests that the value exists.
        if (out)
            *out = *v;
        return ERROR_SUCCESS;
    });
}

Status Registry::setValue(uint32_t hiveId, const QString& path, const QString& name, ValueType type,
                          const QByteArray& data)
{
    // No key is created here: a missing key gives ERROR_FILE_NOT_FOUND from setIn and nothing is
    // written.
    return modify(m_dir, hiveId,
                  [&](hive::Document& doc, bool& changed) { return setIn(doc, changed, path, name, type, data); });
}

Status Registry::createKeyAndSetValue(uint32_t hiveId, const QString& path, const QString& name, ValueType type,
                                      const QByteArray& data)
{
    if (const Status s = checkKeyName(hiveId, path); s != ERROR_SUCCESS)
        return s;
    return modify(m_dir, hiveId, [&](hive::Document& doc, bool& changed) {
        doc.ensureKey(hive::splitPath(path), &changed);
        // If ensureKey created levels, changed is already set, so the hive is written even when
        // the value itself was unchanged.
        return setIn(doc, changed, path, name, type, data);
    });
}

Status Registry::deleteValue(uint32_t hiveId, const QString& path, const QString& name)
{
    return modify(m_dir, hiveId, [&](hive::Document& doc, bool& changed) {
        hive::Key* k = doc.find(path);
        if (!k || !doc.removeValue(k, name))
            return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

Status Registry::enumKey(uint32_t hiveId, const QString& path, int index, QString* name) const
{
    return inKey(m_dir, hiveId, path, [&](const hive::Key& k) {
        if (index < 0 || size_t(index) >= k.children.size())
            return ERROR_NO_MORE_ITEMS;
        auto it = k.children.begin();
        // std::advance steps from the first child, so one call costs time in proportion to index.
        std::advance(it, index);
        if (name)
            *name = it->second->name;
        return ERROR_SUCCESS;
    });
}

Status Registry::enumValue(uint32_t hiveId, const QString& path, int index, QString* name, Value* out) const
{
    return inKey(m_dir, hiveId, path, [&](const hive::Key& k) {
        if (index < 0 || size_t(index) >= k.values.size())
            return ERROR_NO_MORE_ITEMS;
        // Values are read by position, in the order they were first written.
        if (name)
            *name = k.values[size_t(index)].first;
        if (out)
            *out = k.values[size_t(index)].second;
        return ERROR_SUCCESS;
    });
}

Status Registry::subKeys(uint32_t hiveId, const QString& path, QStringList* names) const
{
    return inKey(m_dir, hiveId, path, [&](const hive::Key& k) {
        // names must not be null here, unlike in enumKey; it is cleared only once the key is
        // found, so on an error it keeps its old contents.
        names->clear();
        names->reserve(qsizetype(k.children.size()));
        for (const auto& [folded, child] : k.children)
            names->append(child->name);
        return ERROR_SUCCESS;
    });
}

Status Registry::values(uint32_t hiveId, const QString& path, QList<QPair<QString, Value>>* out) const
{
    return inKey(m_dir, hiveId, path, [&](const hive::Key& k) {
        // out must not be null, and on an error it keeps its old contents.
        out->clear();
        out->reserve(qsizetype(k.values.size()));
        for (const auto& [name, v] : k.values)
            out->append({name, v});
        return ERROR_SUCCESS;
    });
}

QString Registry::stringValue(uint32_t hiveId, const QString& path, const QString& name) const
{
    Value v;
    // A value of any other type, REG_EXPAND_SZ included, gives an empty string, just as a missing
    // one does.
    if (queryValue(hiveId, path, name, &v) != ERROR_SUCCESS || v.type != REG_SZ)
        return QString();
    return szText(v.data);
}

} // namespace registry

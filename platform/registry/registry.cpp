#include "registry/registry.h"

#include "registry/hivefile.h"
#include "runtime/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtEndian>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace registry {

QByteArray szData(const QString& text)
{
    QByteArray d = text.toUtf8();
    d.append('\0');
    return d;
}

QString szText(const QByteArray& data)
{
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
    if (data.size() < 4)
        return 0;
    return qFromLittleEndian<int32_t>(data.constData());
}

bool isHive(uint32_t hive) { return hive >= HKEY_CLASSES_ROOT && hive <= HKEY_USERS; }

namespace {

QString hiveName(uint32_t hive)
{
    switch (hive) {
    case HKEY_CLASSES_ROOT: return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER: return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS: return QStringLiteral("HKEY_USERS");
    default: return QString();
    }
}

std::unique_ptr<hive::Key> load(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::make_unique<hive::Key>();
    return hive::parse(f.readAll());
}

const hive::Key* find(const hive::Key& root, const QString& path)
{
    const hive::Key* k = &root;
    for (const QString& name : hive::splitPath(path)) {
        k = k->child(name);
        if (!k)
            return nullptr;
    }
    return k;
}

// Serialises read-modify-write cycles of one hive between processes.
class HiveLock {
public:
    explicit HiveLock(const QString& file)
    {
        m_fd = ::open(QFile::encodeName(file + QStringLiteral(".lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~HiveLock()
    {
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;

private:
    int m_fd = -1;
};

// Loads the hive, lets change() edit it, and writes it back when change() says so.
template <class F>
Status modify(const QString& dir, uint32_t hiveId, F&& change)
{
    if (!isHive(hiveId))
        return ERROR_INVALID_HANDLE;
    if (!QDir().mkpath(dir))
        return ERROR_ACCESS_DENIED;
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString file = dir + QLatin1Char('/') + hiveName(hiveId) + QStringLiteral(".reg");
    HiveLock lock(file);
    auto root = load(file);
    bool changed = false;
    const Status s = change(*root, changed);
    if (s != ERROR_SUCCESS || !changed)
        return s;
    if (!runtime::writeFileAtomically(file, hive::serialize(*root, hiveName(hiveId))))
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

} // namespace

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
    return m_dir + QLatin1Char('/') + hiveName(hive) + QStringLiteral(".reg");
}

bool Registry::keyExists(uint32_t hiveId, const QString& path) const
{
    if (!isHive(hiveId))
        return false;
    const auto root = load(hiveFile(hiveId));
    return find(*root, path) != nullptr;
}

Status Registry::createKey(uint32_t hiveId, const QString& path)
{
    return modify(m_dir, hiveId, [&](hive::Key& root, bool& changed) {
        hive::Key* k = &root;
        for (const QString& name : hive::splitPath(path)) {
            if (hive::Key* c = k->child(name)) {
                k = c;
            } else {
                k = k->ensureChild(name);
                changed = true;
            }
        }
        return ERROR_SUCCESS;
    });
}

Status Registry::deleteKey(uint32_t hiveId, const QString& path)
{
    const QStringList names = hive::splitPath(path);
    if (names.isEmpty())
        return isHive(hiveId) ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE;
    return modify(m_dir, hiveId, [&](hive::Key& root, bool& changed) {
        hive::Key* parent = &root;
        for (int i = 0; i + 1 < names.size(); ++i) {
            parent = parent->child(names[i]);
            if (!parent)
                return ERROR_FILE_NOT_FOUND;
        }
        if (parent->children.erase(hive::fold(names.last())) == 0)
            return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

Status Registry::queryValue(uint32_t hiveId, const QString& path, const QString& name, Value* out) const
{
    if (!isHive(hiveId))
        return ERROR_INVALID_HANDLE;
    const auto root = load(hiveFile(hiveId));
    const hive::Key* k = find(*root, path);
    if (!k)
        return ERROR_FILE_NOT_FOUND;
    const Value* v = k->value(name);
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    if (out)
        *out = *v;
    return ERROR_SUCCESS;
}

Status Registry::setValue(uint32_t hiveId, const QString& path, const QString& name, ValueType type,
                          const QByteArray& data)
{
    return modify(m_dir, hiveId, [&](hive::Key& root, bool& changed) {
        hive::Key* k = const_cast<hive::Key*>(find(root, path));
        if (!k)
            return ERROR_FILE_NOT_FOUND;
        const Value* old = k->value(name);
        if (old && old->type == type && old->data == data)
            return ERROR_SUCCESS;
        k->setValue(name, Value{type, data});
        changed = true;
        return ERROR_SUCCESS;
    });
}

Status Registry::deleteValue(uint32_t hiveId, const QString& path, const QString& name)
{
    return modify(m_dir, hiveId, [&](hive::Key& root, bool& changed) {
        hive::Key* k = const_cast<hive::Key*>(find(root, path));
        if (!k || !k->removeValue(name))
            return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

Status Registry::enumKey(uint32_t hiveId, const QString& path, int index, QString* name) const
{
    if (!isHive(hiveId))
        return ERROR_INVALID_HANDLE;
    const auto root = load(hiveFile(hiveId));
    const hive::Key* k = find(*root, path);
    if (!k)
        return ERROR_FILE_NOT_FOUND;
    if (index < 0 || size_t(index) >= k->children.size())
        return ERROR_NO_MORE_ITEMS;
    auto it = k->children.begin();
    std::advance(it, index);
    if (name)
        *name = it->second->name;
    return ERROR_SUCCESS;
}

Status Registry::enumValue(uint32_t hiveId, const QString& path, int index, QString* name, Value* out) const
{
    if (!isHive(hiveId))
        return ERROR_INVALID_HANDLE;
    const auto root = load(hiveFile(hiveId));
    const hive::Key* k = find(*root, path);
    if (!k)
        return ERROR_FILE_NOT_FOUND;
    if (index < 0 || size_t(index) >= k->values.size())
        return ERROR_NO_MORE_ITEMS;
    if (name)
        *name = k->values[size_t(index)].first;
    if (out)
        *out = k->values[size_t(index)].second;
    return ERROR_SUCCESS;
}

QString Registry::stringValue(uint32_t hiveId, const QString& path, const QString& name) const
{
    Value v;
    if (queryValue(hiveId, path, name, &v) != ERROR_SUCCESS || v.type != REG_SZ)
        return QString();
    return szText(v.data);
}

} // namespace registry

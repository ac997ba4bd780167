#pragma once
// The emulated registry: one text file per hive in one folder.
//
// Key paths and value names match without regard to case and keep the spelling they
// were created with; a leading or trailing backslash is ignored. Every change is a
// read-modify-write of the hive file under an advisory lock, written atomically, so a
// failed write leaves the old file; a hive that exists but cannot be read refuses every
// change (ERROR_ACCESS_DENIED). A key name holding a line break is refused
// (ERROR_INVALID_PARAMETER). Results are the Win32 return codes.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace registry {

enum Hive : uint32_t {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
    HKEY_USERS = 0x80000003u,
};

enum ValueType : uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
    REG_QWORD = 11,
};

enum Status : int32_t {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_ACCESS_DENIED = 5,
    ERROR_INVALID_HANDLE = 6,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_MORE_DATA = 234,
    ERROR_NO_MORE_ITEMS = 259,
};

struct Value {
    ValueType type = REG_NONE;
    QByteArray data;
};

// REG_SZ data: UTF-8 text with its terminating NUL, as the old API stored it.
QByteArray szData(const QString& text);
// The text of REG_SZ data, cut at its first NUL.
QString szText(const QByteArray& data);
QByteArray dwordData(int32_t v); // 4 bytes, little-endian
int32_t dwordValue(const QByteArray& data);

// A hive value outside the four (a plain number, say) gives ERROR_INVALID_HANDLE.
bool isHive(uint32_t hive);

class Registry {
public:
    // dir empty: defaultDir().
    explicit Registry(const QString& dir = QString());

    // $QUMA_REGISTRY_DIR, else "quma-registry" under the user's configuration folder.
    static QString defaultDir();
    QString dir() const { return m_dir; }
    QString hiveFile(uint32_t hive) const;

    bool keyExists(uint32_t hive, const QString& path) const;
    // Creates every missing level; an existing key is not an error.
    Status createKey(uint32_t hive, const QString& path);
    // Removes the key with everything below it. The hive's root cannot be removed.
    Status deleteKey(uint32_t hive, const QString& path);

    // The value name "" is the key's default value.
    Status queryValue(uint32_t hive, const QString& path, const QString& name, Value* out) const;
    // The key must exist (ERROR_FILE_NOT_FOUND otherwise).
    Status setValue(uint32_t hive, const QString& path, const QString& name, ValueType type, const QByteArray& data);
    // createKey and setValue in one write of the hive: no reader ever finds the key
    // without the value.
    Status createKeyAndSetValue(uint32_t hive, const QString& path, const QString& name, ValueType type,
                                const QByteArray& data);
    Status deleteValue(uint32_t hive, const QString& path, const QString& name);

    // Sub-keys in order of their names without regard to case; values in the order
    // they were first written. Past the end: ERROR_NO_MORE_ITEMS.
    Status enumKey(uint32_t hive, const QString& path, int index, QString* name) const;
    Status enumValue(uint32_t hive, const QString& path, int index, QString* name, Value* out) const;
    // All sub-keys or all values of a key in the orders above, from one reading of the hive.
    Status subKeys(uint32_t hive, const QString& path, QStringList* names) const;
    Status values(uint32_t hive, const QString& path, QList<QPair<QString, Value>>* out) const;

    // Convenience over queryValue for REG_SZ; empty when missing or of another type.
    QString stringValue(uint32_t hive, const QString& path, const QString& name = QString()) const;

private:
    QString m_dir;
};

} // namespace registry

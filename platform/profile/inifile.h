#pragma once
// INI files with the semantics of the Windows profile functions.
//
// Sections and keys match without regard to case, the first match wins, and the
// spelling already in the file is kept. Values are trimmed of surrounding blanks and
// of one pair of matching quotes; reads are cut at 511 characters. A write replaces the
// first matching line in place, adds a new key after the last key of its section and a
// new section at the end; every other line, comment, order and line ending stays. A
// missing file reads as empty, as does anything that is not a regular file. Writes are
// atomic and hold the file's lock from reading to replacing; a failure leaves the file
// as it was. A file that a write creates is its owner's alone (0600); an existing one
// keeps its mode.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

namespace profile {

class IniFile {
public:
    static constexpr int MaxValueLength = 511;

    explicit IniFile(const QString& path);
    QString path() const { return m_path; }

    // GetPrivateProfileString: the value, or def (trimmed) when the key is missing.
    QString read(const QString& section, const QString& key, const QString& def = QString()) const;
    bool contains(const QString& section, const QString& key) const;
    // The value as read() gives it but not cut to length; nullopt when the key is missing.
    std::optional<QString> value(const QString& section, const QString& key) const;
    // WritePrivateProfileString; false when the file could not be written. A write that
    // would not change the file leaves it untouched. Names and values holding a line
    // break are refused (false): they would add lines of their own to the file.
    bool write(const QString& section, const QString& key, const QString& value);
    // True when the key or section is gone afterwards (also when it was never there).
    bool removeKey(const QString& section, const QString& key);
    bool removeSection(const QString& section);

    QStringList sections() const;
    QStringList keys(const QString& section) const;
    // The keys of the section with their values as value() gives them, read at once.
    QList<QPair<QString, QString>> entries(const QString& section) const;

private:
    QString m_path;
};

} // namespace profile

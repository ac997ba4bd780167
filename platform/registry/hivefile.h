#pragma once
// The text form of one hive: a tree of keys with their values, read from and written
// to a file close to the registry's own export format:
//
//   [Software\NV\QUMA]
//   @="default value"
//   "AppDir"="/home/anna/quma"
//   "Count"=dword:0000000a
//   "Raw"=hex(3):01,02,ff
//
// Reading never fails: lines that cannot be understood are no part of the tree, and
// values that follow a broken key line are not read. A change rewrites only the lines
// it concerns; every other line, understood or not, is written back byte for byte.

#include "registry/registry.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace registry::hive {

struct Section;

struct Key {
    QString name;                                     // as first created
    std::vector<std::pair<QString, Value>> values;    // in the order first written
    std::map<QString, std::unique_ptr<Key>> children; // by case-folded name
    Key* parent = nullptr;
    std::vector<Section*> sections; // the places of the file that name this key, in file order

    Key* child(const QString& name) const;
    const Value* value(const QString& name) const;
};

// One line of the file with its ending.
struct Line {
    QByteArray bytes;
    bool isValue = false; // a value line of its section's key
    QString name;         // the value's name, for value lines
};

// A key line and the lines up to the next one. The lines before the first key line, and
// those after a key line that cannot be read, form sections of no key.
struct Section {
    Key* key = nullptr;
    QByteArray header; // the key line with its ending; empty before the first key line
    std::vector<Line> lines;
};

// The key path split into its names; empty segments are dropped.
QStringList splitPath(const QString& path);
QString fold(const QString& name);

class Document {
public:
    explicit Document(const QByteArray& bytes = QByteArray());
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const Key& root() const { return m_root; }
    Key* find(const QString& path);
    const Key* find(const QString& path) const;

    // Creates every missing level, each with a key line of its own; *created tells
    // whether one was missing.
    Key* ensureKey(const QStringList& names, bool* created);
    // Removes the child with everything below it; false when there is none.
    bool removeKey(Key* parent, const QString& name);
    void setValue(Key* key, const QString& name, const Value& value);
    bool removeValue(Key* key, const QString& name);

    // The file; a hive that was empty starts with a comment naming it.
    QByteArray bytes(const QString& hiveName) const;

private:
    Key* addKey(Key* parent, const QString& name);
    Section* appendSection(Key* key);
    void terminateLastLine();

    Key m_root;
    std::vector<std::unique_ptr<Section>> m_sections;
    QByteArray m_newline = QByteArrayLiteral("\n");
    bool m_wasEmpty = true;
};

} // namespace registry::hive

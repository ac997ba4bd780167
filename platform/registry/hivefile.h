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
// Reading never fails: lines that cannot be understood are skipped, and values that
// follow a broken key line are dropped with it.

#include "registry/registry.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace registry::hive {

struct Key {
    QString name; // as first created
    std::vector<std::pair<QString, Value>> values; // in the order first written
    std::map<QString, std::unique_ptr<Key>> children; // by case-folded name

    Key* child(const QString& name) const;
    Key* ensureChild(const QString& name);
    const Value* value(const QString& name) const;
    void setValue(const QString& name, const Value& v);
    bool removeValue(const QString& name);
};

// The key path split into its names; empty segments are dropped.
QStringList splitPath(const QString& path);
QString fold(const QString& name);

std::unique_ptr<Key> parse(const QByteArray& text);
QByteArray serialize(const Key& root, const QString& hiveName);

} // namespace registry::hive

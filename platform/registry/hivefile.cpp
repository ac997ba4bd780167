#include "registry/hivefile.h"

#include <QStringList>

namespace registry::hive {

QString fold(const QString& name) { return name.toCaseFolded(); }

QStringList splitPath(const QString& path) { return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

Key* Key::child(const QString& n) const
{
    const auto it = children.find(fold(n));
    return it == children.end() ? nullptr : it->second.get();
}

Key* Key::ensureChild(const QString& n)
{
    auto& slot = children[fold(n)];
    if (!slot) {
        slot = std::make_unique<Key>();
        slot->name = n;
    }
    return slot.get();
}

const Value* Key::value(const QString& n) const
{
    for (const auto& [name, v] : values)
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

void Key::setValue(const QString& n, const Value& v)
{
    for (auto& [name, existing] : values) {
        if (name.compare(n, Qt::CaseInsensitive) == 0) {
            existing = v;
            return;
        }
    }
    values.emplace_back(n, v);
}

bool Key::removeValue(const QString& n)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it->first.compare(n, Qt::CaseInsensitive) == 0) {
            values.erase(it);
            return true;
        }
    }
    return false;
}

namespace {

QString quote(const QString& s)
{
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : s) {
        if (c == u'\\' || c == u'"')
            out += QLatin1Char('\\'), out += c;
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else
            out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// Reads a quoted text starting at pos (which holds the opening quote); pos ends after
// the closing quote. False when there is none.
bool unquote(const QString& line, int& pos, QString* out)
{
    if (pos >= line.size() || line[pos] != u'"')
        return false;
    QString s;
    for (int i = pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\\' && i + 1 < line.size()) {
            const QChar n = line[++i];
            s += n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
        } else if (c == u'"') {
            pos = i + 1;
            *out = s;
            return true;
        } else {
            s += c;
        }
    }
    return false;
}

// REG_SZ data that is clean text with exactly its one terminating NUL is written as
// text; anything else keeps its bytes.
bool isPlainSz(const Value& v)
{
    if (v.type != REG_SZ || v.data.isEmpty() || v.data.back() != '\0')
        return false;
    const QByteArray body = v.data.left(v.data.size() - 1);
    if (body.contains('\0'))
        return false;
    const QString text = QString::fromUtf8(body);
    return text.toUtf8() == body;
}

QString hexBytes(const QByteArray& data)
{
    QStringList parts;
    parts.reserve(data.size());
    for (char c : data)
        parts << QStringLiteral("%1").arg(uint8_t(c), 2, 16, QLatin1Char('0'));
    return parts.join(QLatin1Char(','));
}

bool parseHexBytes(QStringView text, QByteArray* out)
{
    QByteArray bytes;
    const auto parts = text.split(u',', Qt::SkipEmptyParts);
    for (QStringView p : parts) {
        bool ok = false;
        const uint v = p.trimmed().toUInt(&ok, 16);
        if (!ok || v > 0xFF)
            return false;
        bytes.append(char(v));
    }
    *out = bytes;
    return true;
}

bool parseData(QStringView text, Value* out)
{
    text = text.trimmed();
    if (text.startsWith(u'"')) {
        QString s;
        int pos = 0;
        const QString line = text.toString();
        if (!unquote(line, pos, &s))
            return false;
        out->type = REG_SZ;
        out->data = szData(s);
        return true;
    }
    if (text.startsWith(QLatin1String("dword:"))) {
        bool ok = false;
        const uint v = text.mid(6).toUInt(&ok, 16);
        if (!ok)
            return false;
        out->type = REG_DWORD;
        out->data = dwordData(int32_t(v));
        return true;
    }
    if (text.startsWith(QLatin1String("hex:"))) {
        out->type = REG_BINARY;
        return parseHexBytes(text.mid(4), &out->data);
    }
    if (text.startsWith(QLatin1String("hex("))) {
        const int close = int(text.indexOf(u')'));
        if (close < 0 || close + 1 >= text.size() || text[close + 1] != u':')
            return false;
        bool ok = false;
        const uint type = text.mid(4, close - 4).toUInt(&ok, 16);
        if (!ok)
            return false;
        out->type = ValueType(type);
        return parseHexBytes(text.mid(close + 2), &out->data);
    }
    return false;
}

void writeKey(const Key& key, const QString& path, QString& out)
{
    out += QLatin1Char('[') + path + QLatin1String("]\n");
    for (const auto& [name, v] : key.values) {
        out += name.isEmpty() ? QStringLiteral("@") : quote(name);
        out += QLatin1Char('=');
        if (isPlainSz(v))
            out += quote(szText(v.data));
        else if (v.type == REG_DWORD && v.data.size() == 4)
            out += QStringLiteral("dword:%1").arg(uint32_t(dwordValue(v.data)), 8, 16, QLatin1Char('0'));
        else if (v.type == REG_BINARY)
            out += QLatin1String("hex:") + hexBytes(v.data);
        else
            out += QStringLiteral("hex(%1):").arg(uint32_t(v.type), 0, 16) + hexBytes(v.data);
        out += QLatin1Char('\n');
    }
    out += QLatin1Char('\n');
    for (const auto& [folded, child] : key.children)
        writeKey(*child, path.isEmpty() ? child->name : path + QLatin1Char('\\') + child->name, out);
}

} // namespace

std::unique_ptr<Key> parse(const QByteArray& text)
{
    auto root = std::make_unique<Key>();
    Key* current = nullptr;
    const QString all = QString::fromUtf8(text);
    for (QStringView line : QStringView(all).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            current = nullptr;
            if (!line.endsWith(u']'))
                continue;
            current = root.get();
            for (const QString& name : splitPath(line.mid(1, line.size() - 2).toString()))
                current = current->ensureChild(name);
            continue;
        }
        if (!current)
            continue;
        QString name;
        int pos = 0;
        const QString l = line.toString();
        if (l.startsWith(u'@'))
            pos = 1;
        else if (!unquote(l, pos, &name))
            continue;
        if (pos >= l.size() || l[pos] != u'=')
            continue;
        Value v;
        if (parseData(QStringView(l).mid(pos + 1), &v))
            current->setValue(name, v);
    }
    return root;
}

QByteArray serialize(const Key& root, const QString& hiveName)
{
    QString out = QStringLiteral("; Quma registry, hive ") + hiveName + QLatin1String("\n\n");
    if (!root.values.empty())
        writeKey(root, QString(), out);
    for (const auto& [folded, child] : root.children)
        writeKey(*child, child->name, out);
    return out.toUtf8();
}

} // namespace registry::hive

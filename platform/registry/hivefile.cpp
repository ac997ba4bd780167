/*
 * Parses a text close to the registry's export format into a tree of keys and a list of sections
 * that keep every original line byte for byte, and writes it back. The constructor walks the
 * lines. A line starting with '[' opens a section, and when it is closed by ']' the section is
 * bound to a key, which is created along its path if needed. Every other line joins the current
 * section, and quoted or '@' lines under a bound key also set values in the tree. Each Key lists
 * the sections naming it, and each value line records its name, so edits rewrite or insert only
 * the lines they concern. bytes() joins headers and lines in their order.
 */
#include "registry/hivefile.h"

#include "runtime/textlines.h"

#include <QStringList>
#include <algorithm>
#include <unordered_set>

namespace registry::hive {

QString fold(const QString& name) { return name.toCaseFolded(); }

// For example, "\Software\\X\" gives Software and X.
QStringList splitPath(const QString& path) { return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

Key* Key::child(const QString& n) const
{
    const auto it = children.find(fold(n));
    return it == children.end() ? nullptr : it->second.get();
}

const Value* Key::value(const QString& n) const
{
    // Linear scan; the first case-insensitive match is returned.
    for (const auto& [name, v] : values)
        if (name.compare(n, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Replaces the data of the first case-insensitive match and keeps the name already stored;
// otherwise the value is appended, so values keep the order in which they were first written.
void setTreeValue(Key& key, const QString& n, const Value& v)
{
    for (auto& [name, existing] : key.values) {
        if (sameName(name, n)) {
            existing = v;
            return;
        }
    }
    key.values.emplace_back(n, v);
}

bool removeTreeValue(Key& key, const QString& n)
{
    const auto it =
        std::find_if(key.values.begin(), key.values.end(), [&](const auto& e) { return sameName(e.first, n); });
    if (it == key.values.end())
        return false;
    key.values.erase(it);
    return true;
}

// Backslash and quote are escaped with a backslash, and newline and CR become \n and \r, so a"b is
// written as "a\"b". unquote reverses this.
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
            // Any other escaped character is taken literally. A backslash as the last character
            // leaves no closing quote, so the text is rejected.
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
    // For example, "ab\0" is plain. "a\0b\0" holds an inner NUL, and bytes that are not valid
    // UTF-8 fail the round trip below, so both keep the hex form.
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
    // Empty parts are skipped, so "hex:" gives empty data. Each part is trimmed and must be hex no
    // larger than FF; on failure *out is left as it was.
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
        // Parsed as hex, so "dword:0000000a" gives 10; anything beyond 32 bits fails toUInt.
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
        // For example, "hex(3):01,02" takes type 3 from the hex digits between the parentheses and
        // the bytes from after the colon.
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

QString valueLine(const QString& name, const Value& v)
{
    // An empty name is written as @.
    QString out = name.isEmpty() ? QStringLiteral("@") : quote(name);
    out += QLatin1Char('=');
    if (isPlainSz(v))
        out += quote(szText(v.data));
    else if (v.type == REG_DWORD && v.data.size() == 4)
        out += QStringLiteral("dword:%1").arg(uint32_t(dwordValue(v.data)), 8, 16, QLatin1Char('0'));
    else if (v.type == REG_BINARY)
        out += QLatin1String("hex:") + hexBytes(v.data);
    else
        out += QStringLiteral("hex(%1):").arg(uint32_t(v.type), 0, 16) + hexBytes(v.data);
    return out;
}

// A value line's name and value; false for anything else.
bool parseValueLine(const QString& line, QString* name, Value* v)
{
    int pos = 0;
    if (line.startsWith(u'@'))
        pos = 1;
    else if (!unquote(line, pos, name))
        return false;
    // The '=' must follow the closing quote directly, so "a" = 1 is rejected, while "a"= "x" is
    // accepted because the data is trimmed.
    if (pos >= line.size() || line[pos] != u'=')
        return false;
    return parseData(QStringView(line).mid(pos + 1), v);
}

bool hasEnding(const QByteArray& bytes) { return bytes.endsWith('\n') || bytes.endsWith('\r'); }

QByteArray endingOf(const QByteArray& bytes)
{
    // "\r\n" is tested first because it also ends with "\r".
    if (bytes.endsWith("\r\n"))
        return QByteArrayLiteral("\r\n");
    if (hasEnding(bytes))
        return bytes.right(1);
    return QByteArray();
}

void collectSections(const Key& key, std::unordered_set<const Section*>& out)
{
    out.insert(key.sections.begin(), key.sections.end());
    // Recurses, so the set holds the sections of the whole subtree.
    for (const auto& [folded, child] : key.children)
        collectSections(*child, out);
}

QString pathOf(const Key& key)
{
    QStringList names;
    // The root has no parent and adds no name; Software above QUMA gives "Software\QUMA".
    for (const Key* k = &key; k->parent; k = k->parent)
        names.prepend(k->name);
    return names.join(QLatin1Char('\\'));
}

} // namespace

Document::Document(const QByteArray& bytes) : m_wasEmpty(bytes.isEmpty())
{
    Section* current = nullptr;
    bool newlineKnown = false;
    for (const runtime::TextLine& t : runtime::splitLines(bytes)) {
        // The first line ending met becomes the one used for every added line; without one it
        // stays "\n".
        if (!newlineKnown && !t.ending.isEmpty()) {
            m_newline = t.ending.toByteArray();
            newlineKnown = true;
        }
        // The ending follows the text in the buffer.
        QByteArray raw(t.text.data(), t.text.size() + t.ending.size());
        qsizetype first = 0;
        // Only spaces and tabs are skipped to find the leading character.
        while (first < t.text.size() && (t.text[first] == ' ' || t.text[first] == '\t'))
            ++first;
        const char lead = first < t.text.size() ? t.text[first] : '\0';
        if (lead == '[') {
            const QString line = QString::fromUtf8(t.text).trimmed();
            auto section = std::make_unique<Section>();
            section->header = std::move(raw);
            if (line.endsWith(u']')) {
                Key* key = &m_root;
                // A repeated header reuses its key, whose sections list then grows: two [A]
                // headers give A two sections.
                for (const QString& name : splitPath(line.mid(1, line.size() - 2))) {
                    Key* c = key->child(name);
                    key = c ? c : addKey(key, name);
                }
                section->key = key;
                key->sections.push_back(section.get());
            }
            current = section.get();
            m_sections.push_back(std::move(section));
            continue;
        }
        // Lines before the first header go into a section with no key and an empty header.
        if (!current) {
            m_sections.push_back(std::make_unique<Section>());
            current = m_sections.back().get();
        }
        Line line{std::move(raw), false, QString()};
        if (current->key && (lead == '"' || lead == '@')) {
            Value v;
            if (parseValueLine(QString::fromUtf8(t.text).trimmed(), &line.name, &v)) {
                // A name met again later overwrites the tree's value, so the last line read wins,
                // which is the line setValue rewrites.
                setTreeValue(*current->key, line.name, v);
                line.isValue = true;
            }
        }
        current->lines.push_back(std::move(line));
    }
}

Key* Document::find(const QString& path) { return const_cast<Key*>(std::as_const(*this).find(path)); }

const Key* Document::find(const QString& path) const
{
    const Key* k = &m_root;
    for (const QString& name : splitPath(path)) {
        k = k->child(name);
        if (!k)
            return nullptr;
    }
    return k;
}

Key* Document::addKey(Key* parent, const QString& name)
{
    // Replaces any child already under this folded name; callers check child() first.
    auto& slot = parent->children[fold(name)];
    slot = std::make_unique<Key>();
    slot->name = name;
    slot->parent = parent;
    return slot.get();
}

void Document::terminateLastLine()
{
    // Walks back to the last non-empty line; the empty header of a leading keyless section is
    // passed over. That line gets an ending so that appended text starts on a line of its own.
    for (auto it = m_sections.rbegin(); it != m_sections.rend(); ++it) {
        Section& s = **it;
        QByteArray& last = s.lines.empty() ? s.header : s.lines.back().bytes;
        if (last.isEmpty())
            continue;
        if (!hasEnding(last))
            last += m_newline;
        return;
    }
}

Section* Document::appendSection(Key* key)
{
    terminateLastLine();
    auto section = std::make_unique<Section>();
    section->key = key;
    section->header = '[' + pathOf(*key).toUtf8() + ']' + m_newline;
    // The section starts with one empty line after its header.
    section->lines.push_back(Line{m_newline, false, QString()});
    key->sections.push_back(section.get());
    m_sections.push_back(std::move(section));
    return m_sections.back().get();
}

Key* Document::ensureKey(const QStringList& names, bool* created)
{
    Key* k = &m_root;
    // Each missing level gets its own header: on an empty document, {"A","B"} appends [A] and then
    // [A\B]. *created is only ever set to true, so the caller must set it to false first.
    for (const QString& name : names) {
        if (Key* c = k->child(name)) {
            k = c;
            continue;
        }
        k = addKey(k, name);
        appendSection(k);
        *created = true;
    }
    return k;
}

bool Document::removeKey(Key* parent, const QString& name)
{
    const auto it = parent->children.find(fold(name));
    if (it == parent->children.end())
        return false;
    std::unordered_set<const Section*> gone;
    collectSections(*it->second, gone);
    // The removed subtree's sections go from the file together with all their lines.
    std::erase_if(m_sections, [&](const std::unique_ptr<Section>& s) { return gone.count(s.get()) != 0; });
    parent->children.erase(it);
    // The keys above stay, also those that only the removed key's lines named.
    std::vector<Key*> unnamed;
    // Stops at the root, which has no parent. Ancestors left with no section are gathered
    // innermost first.
    for (Key* k = parent; k->parent; k = k->parent)
        if (k->sections.empty())
            unnamed.push_back(k);
    // Appended outermost first. If the only line naming A and B was [A\B\C], removing C appends
    // [A] and then [A\B].
    for (auto k = unnamed.rbegin(); k != unnamed.rend(); ++k)
        appendSection(*k);
    return true;
}

void Document::setValue(Key* key, const QString& name, const Value& value)
{
    setTreeValue(*key, name, value);
    // The line that gave the value read last is the one rewritten, under its own spelling.
    for (auto s = key->sections.rbegin(); s != key->sections.rend(); ++s) {
        for (auto l = (*s)->lines.rbegin(); l != (*s)->lines.rend(); ++l) {
            if (l->isValue && sameName(l->name, name)) {
                const QByteArray ending = endingOf(l->bytes);
                l->bytes = valueLine(l->name, value).toUtf8() + ending;
                return;
            }
        }
    }
    // Without a matching line, the value goes after the last value line of the key's last section,
    // or right after its header when there is none. A key that has no section gets one appended
    // first.
    Section* s = key->sections.empty() ? appendSection(key) : key->sections.back();
    size_t at = 0;
    for (size_t i = 0; i < s->lines.size(); ++i)
        if (s->lines[i].isValue)
            at = i + 1;
    QByteArray& before = at == 0 ? s->header : s->lines[at - 1].bytes;
    // The line before the insertion point may be the file's unterminated last line; it gets an
    // ending so the new line does not join it.
    if (!hasEnding(before))
        before += m_newline;
    s->lines.insert(s->lines.begin() + qsizetype(at), Line{valueLine(name, value).toUtf8() + m_newline, true, name});
}

bool Document::removeValue(Key* key, const QString& name)
{
    if (!removeTreeValue(*key, name))
        return false;
    // Every line of that name goes, in every section of the key, since a line left behind would
    // set the value again on the next load.
    for (Section* s : key->sections)
        std::erase_if(s->lines, [&](const Line& l) { return l.isValue && sameName(l.name, name); });
    return true;
}

QByteArray Document::bytes(const QString& hiveName) const
{
    QByteArray out;
    // The heading comment is added only when the document was built from empty bytes.
    if (m_wasEmpty)
        out = "; Quma registry, hive " + hiveName.toUtf8() + m_newline + m_newline;
    for (const auto& s : m_sections) {
        out += s->header;
        for (const Line& l : s->lines)
            out += l.bytes;
    }
    return out;
}

} // namespace registry::hive

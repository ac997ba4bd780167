#include "profile/inifile.h"

#include "runtime/atomicfile.h"
#include "runtime/textlines.h"

#include <QList>
#include <QSet>

namespace profile {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r'; }

QString trimBlanks(const QString& s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isBlank(s[from]))
        ++from;
    while (to > from && isBlank(s[to - 1]))
        --to;
    return s.mid(from, to - from);
}

QByteArray trimBlanks(QByteArrayView s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isBlank(s[from]))
        ++from;
    while (to > from && isBlank(s[to - 1]))
        --to;
    return s.sliced(from, to - from).toByteArray();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool hasLineBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

// True the first time a name is met, in whatever case it is spelled.
bool addFirst(QSet<QString>& seen, const QString& name)
{
    const qsizetype before = seen.size();
    seen.insert(name.toCaseFolded());
    return seen.size() != before;
}

// The structure characters are ASCII, which never occurs inside a UTF-8 sequence, so
// lines are parsed as bytes and only names and values are decoded. Lines the parser
// does not understand (garbage, invalid UTF-8) are written back byte for byte.
struct Line {
    enum Kind { Other, Comment, Section, Key };
    QByteArray text;   // without its line ending
    QByteArray ending; // "\n", "\r\n", "\r", or "" on a last line without one
    Kind kind = Other;
    QString name;            // section or key name, trimmed
    qsizetype valueFrom = 0; // keys: where the value starts in text
};

void parse(Line& line, bool first)
{
    QByteArrayView t(line.text);
    qsizetype i = 0;
    if (first && t.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < t.size() && isBlank(t[i]))
        ++i;
    if (i == t.size())
        return;
    if (t[i] == ';') {
        line.kind = Line::Comment;
    } else if (t[i] == '[') {
        // A header without its closing bracket still names the section that follows.
        const qsizetype close = t.indexOf(']', i + 1);
        const qsizetype end = close < 0 ? t.size() : close;
        line.kind = Line::Section;
        line.name = QString::fromUtf8(trimBlanks(t.sliced(i + 1, end - i - 1)));
    } else {
        const qsizetype eq = t.indexOf('=', i);
        if (eq < 0)
            return;
        const QString name = QString::fromUtf8(trimBlanks(t.sliced(i, eq - i)));
        if (name.isEmpty())
            return;
        line.kind = Line::Key;
        line.name = name;
        qsizetype v = eq + 1;
        while (v < t.size() && isBlank(t[v]))
            ++v;
        line.valueFrom = v;
    }
}

QString valueOf(const Line& line)
{
    QString v = trimBlanks(QString::fromUtf8(QByteArrayView(line.text).sliced(line.valueFrom)));
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    return v;
}

QString cut(QString v)
{
    if (v.size() > IniFile::MaxValueLength) {
        qsizetype n = IniFile::MaxValueLength;
        if (v[n - 1].isHighSurrogate())
            --n; // never half a character
        v.truncate(n);
    }
    return v;
}

class Document {
public:
    // False when the file exists but cannot be read; a missing file is an empty one.
    bool load(const QString& path)
    {
        switch (runtime::readWholeFile(path, &m_original)) {
        case runtime::ReadResult::Missing: return true;
        case runtime::ReadResult::Unreadable: return false;
        case runtime::ReadResult::Read: break;
        }
        const QList<runtime::TextLine> split = runtime::splitLines(m_original);
        m_lines.reserve(split.size());
        bool newlineKnown = false;
        for (const runtime::TextLine& t : split) {
            Line line;
            line.text = t.text.toByteArray();
            line.ending = t.ending.toByteArray();
            if (!newlineKnown && !line.ending.isEmpty()) {
                m_newline = line.ending;
                newlineKnown = true;
            }
            parse(line, m_lines.isEmpty());
            m_lines.append(std::move(line));
        }
        return true;
    }

    QByteArray bytes() const
    {
        QByteArray out;
        out.reserve(m_original.size() + 256);
        for (const Line& line : m_lines)
            out += line.text + line.ending;
        return out;
    }

    bool changed() const { return bytes() != m_original; }

    qsizetype findSection(const QString& name) const
    {
        for (qsizetype i = 0; i < m_lines.size(); ++i)
            if (m_lines[i].kind == Line::Section && sameName(m_lines[i].name, name))
                return i;
        return -1;
    }

    // The line after the last one of the section whose header is at index header.
    qsizetype sectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < m_lines.size() && m_lines[i].kind != Line::Section)
            ++i;
        return i;
    }

    qsizetype findKey(qsizetype header, const QString& name) const
    {
        if (header < 0)
            return -1;
        const qsizetype end = sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i)
            if (m_lines[i].kind == Line::Key && sameName(m_lines[i].name, name))
                return i;
        return -1;
    }

    const Line* find(const QString& section, const QString& key) const
    {
        const qsizetype i = findKey(findSection(section), key);
        return i < 0 ? nullptr : &m_lines[i];
    }

    void insert(qsizetype at, const QByteArray& text)
    {
        // The line before gets an ending if it was the file's unterminated last line.
        if (at > 0 && m_lines[at - 1].ending.isEmpty())
            m_lines[at - 1].ending = m_newline;
        Line line;
        line.text = text;
        line.ending = m_newline;
        m_lines.insert(at, line);
    }

    QList<Line>& lines() { return m_lines; }
    const QList<Line>& lines() const { return m_lines; }

private:
    QByteArray m_original;
    QList<Line> m_lines;
    QByteArray m_newline = QByteArrayLiteral("\n");
};

bool save(const QString& path, const Document& doc)
{
    if (!doc.changed())
        return true;
    // Settings name the user's files: a file made here is the user's alone.
    return runtime::writeFileAtomically(path, doc.bytes(), nullptr, runtime::NewFile::Private);
}

// Loads the file, lets edit() change it and writes it back, under the file's lock, so
// that two processes writing the same file lose none of each other's changes.
template <class F> bool modify(const QString& path, F&& edit)
{
    const runtime::FileLock lock(path);
    Document doc;
    if (!doc.load(path))
        return false;
    edit(doc);
    return save(path, doc);
}

} // namespace

IniFile::IniFile(const QString& path) : m_path(path) {}

QString IniFile::read(const QString& section, const QString& key, const QString& def) const
{
    const std::optional<QString> v = value(section, key);
    return cut(v ? *v : trimBlanks(def));
}

bool IniFile::contains(const QString& section, const QString& key) const { return value(section, key).has_value(); }

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    Document doc;
    if (!doc.load(m_path))
        return std::nullopt;
    if (const Line* line = doc.find(trimBlanks(section), trimBlanks(key)))
        return valueOf(*line);
    return std::nullopt;
}

bool IniFile::write(const QString& section, const QString& key, const QString& value)
{
    const QString sec = trimBlanks(section);
    const QString k = trimBlanks(key);
    if (k.isEmpty() || hasLineBreak(sec) || hasLineBreak(k) || hasLineBreak(value))
        return false;
    return modify(m_path, [&](Document& doc) {
        auto& lines = doc.lines();
        const qsizetype header = doc.findSection(sec);
        if (header < 0) {
            doc.insert(lines.size(), QByteArray("[" + sec.toUtf8() + "]"));
            doc.insert(lines.size(), k.toUtf8() + '=' + value.toUtf8());
            return;
        }
        const qsizetype at = doc.findKey(header, k);
        if (at >= 0) {
            // The line is written anew with the key's spelling as it stands in the file; a
            // line that already holds this value stays as it is.
            Line& line = lines[at];
            if (trimBlanks(QByteArrayView(line.text).sliced(line.valueFrom)) != value.toUtf8())
                line.text = line.name.toUtf8() + '=' + value.toUtf8();
            return;
        }
        qsizetype after = header;
        const qsizetype end = doc.sectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i)
            if (lines[i].kind == Line::Key)
                after = i;
        doc.insert(after + 1, k.toUtf8() + '=' + value.toUtf8());
    });
}

bool IniFile::removeKey(const QString& section, const QString& key)
{
    return modify(m_path, [&](Document& doc) {
        const qsizetype at = doc.findKey(doc.findSection(trimBlanks(section)), trimBlanks(key));
        if (at >= 0)
            doc.lines().removeAt(at);
    });
}

bool IniFile::removeSection(const QString& section)
{
    return modify(m_path, [&](Document& doc) {
        const qsizetype header = doc.findSection(trimBlanks(section));
        if (header < 0)
            return;
        auto& lines = doc.lines();
        const QByteArray bom("\xEF\xBB\xBF");
        const bool keepBom = header == 0 && lines[0].text.startsWith(bom);
        lines.remove(header, doc.sectionEnd(header) - header);
        if (keepBom) {
            if (lines.isEmpty())
                lines.append(Line{});
            lines[0].text.prepend(bom);
        }
    });
}

QStringList IniFile::sections() const
{
    Document doc;
    QStringList names;
    if (!doc.load(m_path))
        return names;
    QSet<QString> seen;
    for (const Line& line : doc.lines())
        if (line.kind == Line::Section && addFirst(seen, line.name))
            names.append(line.name);
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    for (const auto& [name, value] : entries(section))
        names.append(name);
    return names;
}

QList<QPair<QString, QString>> IniFile::entries(const QString& section) const
{
    Document doc;
    QList<QPair<QString, QString>> out;
    if (!doc.load(m_path))
        return out;
    const qsizetype header = doc.findSection(trimBlanks(section));
    if (header < 0)
        return out;
    const qsizetype end = doc.sectionEnd(header);
    QSet<QString> seen;
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line& line = doc.lines()[i];
        if (line.kind == Line::Key && addFirst(seen, line.name))
            out.append({line.name, valueOf(line)});
    }
    return out;
}

} // namespace profile

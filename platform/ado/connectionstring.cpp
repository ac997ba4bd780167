/*
 * Parses the old program's connection strings into key/value items and builds the canonical "Data
 * Source=" form. splitItems cuts the text into items, dataSourceOf uses them to tell a connection
 * string from a bare path and to pick its data source, and canonicalConnectionString writes a path
 * in a form that splitItems reads back as the same value.
 */
#include "ado/connectionstring.h"

#include <QList>

namespace ado {

namespace {

// One key=value pair from splitItems. The key keeps its case, so callers compare keys through
// isKey.
struct Item {
    QString key;   // trimmed, as written
    QString value; // unquoted
};

// Splits "k=v;k='v;w';..." into items. false when the text is not of that form.
bool splitItems(const QString& text, QList<Item>* items)
{
    // i is the start of the next item, and each pass of the loop consumes one item together with
    // its ";".
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const int eq = int(text.indexOf(QLatin1Char('='), i));
        const int semi = int(text.indexOf(QLatin1Char(';'), i));
        // A segment with no "=", or with a ";" before the next "=", has no value. So "a;b=c" fails
        // on "a", while ";;" and a trailing ";" only skip empty segments.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // An item without "=": only blanks (";;" or a trailing ";") are allowed.
            const int end = semi < 0 ? n : semi;
            if (!text.mid(i, end - i).trimmed().isEmpty())
                return false;
            i = end + 1;
            continue;
        }
        Item item;
        item.key = text.mid(i, eq - i).trimmed();
        int j = eq + 1;
        while (j < n && text.at(j).isSpace())
            ++j;
        // A value whose first non-blank character is a quote runs to the matching quote and may
        // hold ";". A doubled quote inside it stands for one, so 'it''s' gives it's.
        if (j < n && (text.at(j) == QLatin1Char('"') || text.at(j) == QLatin1Char('\''))) {
            const QChar quote = text.at(j);
            ++j;
            QString value;
            bool closed = false;
            while (j < n) {
                if (text.at(j) == quote) {
                    if (j + 1 < n && text.at(j + 1) == quote) {
                        value += quote;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += text.at(j++);
            }
            // If the quote is never closed, or anything but blanks comes between the closing quote
            // and the next ";", the whole text is no connection string.
            if (!closed)
                return false;
            while (j < n && text.at(j).isSpace())
                ++j;
            if (j < n && text.at(j) != QLatin1Char(';'))
                return false;
            item.value = value;
            i = j + 1;
        } else {
            // An unquoted value ends at the next ";" and is trimmed, so it cannot hold a ";".
            const int end = int(text.indexOf(QLatin1Char(';'), j));
            item.value = text.mid(j, (end < 0 ? n : end) - j).trimmed();
            i = end < 0 ? n : end + 1;
        }
        items->append(item);
    }
    return true;
}

bool isKey(const QString& key, const char* name)
{
    return key.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
}

} // namespace

// Only a Data Source or Provider key marks the text as a connection string. The first Data Source
// wins, and a Provider alone gives an empty source. "C:/db/a.mdb" has no "=", so splitItems fails
// and the text is returned as the path. "/tmp/x=y" splits into one item keyed "/tmp/x", which is
// neither key, so the whole text is the path as well.
QString dataSourceOf(const QString& connectionStringOrPath)
{
    QList<Item> items;
    if (splitItems(connectionStringOrPath, &items)) {
        bool isConnectionString = false;
        QString source;
        bool haveSource = false;
        for (const Item& item : items) {
            if (isKey(item.key, "Data Source")) {
                isConnectionString = true;
                if (!haveSource) {
                    source = item.value;
                    haveSource = true;
                }
            } else if (isKey(item.key, "Provider")) {
                isConnectionString = true;
            }
        }
        if (isConnectionString)
            return source;
    }
    return connectionStringOrPath;
}

QString canonicalConnectionString(const QString& path)
{
    // The path is quoted when it holds ";", starts with a quote or has outer blanks, because
    // splitItems would otherwise cut, unquote or trim it. Doubling '"' lets splitItems restore it.
    // For example, a;b becomes Data Source="a;b".
    const bool needsQuotes = path.contains(QLatin1Char(';')) || path.startsWith(QLatin1Char('"'))
                             || path.startsWith(QLatin1Char('\'')) || path != path.trimmed();
    if (!needsQuotes)
        return QStringLiteral("Data Source=") + path;
    QString quoted = path;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QStringLiteral("Data Source=\"") + quoted + QLatin1Char('"');
}

} // namespace ado

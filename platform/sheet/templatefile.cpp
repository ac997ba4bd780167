/*
 * Fills a workbook from the JSON template description: sheets in order, then their column widths,
 * range formats, cell values with their formats, page setup, then the workbook's defined names and
 * macros. Malformed JSON, an empty sheet list, an unknown alignment word, an unreadable reference
 * or an invalid sheet name raise error 1004 through notATemplate, which never returns. Each sheet
 * joins the workbook's list before its contents are applied, so a failure midway leaves the sheets
 * added until then in the workbook.
 */
#include "sheet/templatefile.h"

#include "runtime/vberror.h"
#include "sheet/sheet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sheet {

namespace {

[[noreturn]] void notATemplate(const QString& why)
{
    runtime::raise(ErrApplication, QStringLiteral("Die Vorlage ist ungültig: %1").arg(why));
}

// A JSON number is taken as the constant itself. Otherwise one of five words maps to its constant,
// and any other text, an empty one from a non-string value included, raises.
int alignment(const QJsonValue& v)
{
    if (v.isDouble())
        return v.toInt();
    const QString text = v.toString();
    if (text == u"left")
        return xlLeft;
    if (text == u"right")
        return xlRight;
    if (text == u"center")
        return xlCenter;
    if (text == u"top")
        return xlTop;
    if (text == u"bottom")
        return xlBottom;
    notATemplate(text);
}

// Only keys present in the object are set, so overlaying the result never clears a format member.
// A cell object doubles as its format object; its "ref" and "value" keys are not read here.
Format formatOf(const QJsonObject& o)
{
    Format f;
    if (o.contains(u"numberFormat"))
        f.numberFormat = o.value(u"numberFormat").toString();
    if (o.contains(u"bold"))
        f.bold = o.value(u"bold").toBool();
    if (o.contains(u"colorIndex"))
        f.fontColorIndex = o.value(u"colorIndex").toInt();
    if (o.contains(u"horizontalAlignment"))
        f.horizontalAlignment = alignment(o.value(u"horizontalAlignment"));
    if (o.contains(u"verticalAlignment"))
        f.verticalAlignment = alignment(o.value(u"verticalAlignment"));
    if (o.contains(u"wrapText"))
        f.wrapText = o.value(u"wrapText").toBool();
    if (o.contains(u"border"))
        f.border = o.value(u"border").toBool();
    return f;
}

Area areaOf(const QString& text)
{
    const auto area = parseA1(text);
    if (!area)
        notATemplate(text);
    return *area;
}

} // namespace

void applyTemplate(Workbook& book, const QByteArray& description)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(description, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        notATemplate(error.errorString());
    const QJsonObject root = doc.object();
    const QJsonArray sheets = root.value(u"sheets").toArray();
    if (sheets.isEmpty())
        notATemplate(QStringLiteral("keine Blätter"));

    auto self = book.shared_from_this();
    for (const QJsonValue& sv : sheets) {
        const QJsonObject so = sv.toObject();
        // The provisional name counts the sheets already in the book and is replaced at once by
        // setName. That call checks the template's name, so a missing name arrives empty and
        // raises.
        auto sheet = std::make_shared<Worksheet>(self, QStringLiteral("Tabelle%1").arg(book.m_sheets.size() + 1));
        book.m_sheets.push_back(sheet);
        sheet->setName(so.value(u"name").toString());

        for (const QJsonValue& cv : so.value(u"columns").toArray()) {
            const QJsonObject co = cv.toObject();
            // A column entry without "width" gets 8.43, the same width columnWidth reports for a
            // column never set.
            sheet->columns(co.value(u"columns").toString()).setColumnWidth(co.value(u"width").toDouble(8.43));
        }
        for (const QJsonValue& fv : so.value(u"formats").toArray()) {
            const QJsonObject fo = fv.toObject();
            sheet->applyFormat(areaOf(fo.value(u"range").toString()), formatOf(fo));
        }
        for (const QJsonValue& cv : so.value(u"cells").toArray()) {
            const QJsonObject co = cv.toObject();
            const Area a = areaOf(co.value(u"ref").toString());
            const QJsonValue value = co.value(u"value");
            if (value.isDouble())
                Range(sheet, a).setValue(value.toDouble());
            else if (value.isString())
                Range(sheet, a).setValue(value.toString());
            // A value that is neither a number nor a string leaves the cell's content alone; the
            // cell still takes its format.
            sheet->applyFormat(a, formatOf(co));
        }
        // A missing pageSetup reads as an empty object, so every header and footer becomes empty
        // text and fitToPagesWide becomes 0.
        const QJsonObject ps = so.value(u"pageSetup").toObject();
        PageSetup& p = sheet->pageSetup();
        p.leftHeader = ps.value(u"leftHeader").toString();
        p.centerHeader = ps.value(u"centerHeader").toString();
        p.rightHeader = ps.value(u"rightHeader").toString();
        p.leftFooter = ps.value(u"leftFooter").toString();
        p.centerFooter = ps.value(u"centerFooter").toString();
        p.rightFooter = ps.value(u"rightFooter").toString();
        p.fitToPagesWide = ps.value(u"fitToPagesWide").toInt();
    }
    // Hiding runs as a second pass, after every sheet exists, because setVisible refuses to hide
    // the last visible sheet. With sheets [A hidden, B], hiding A inside the first loop would find
    // no other visible sheet and raise. Since the first sheet is already active, hiding it moves
    // activity to the first visible one.
    book.m_active = book.m_sheets.front();
    for (qsizetype i = 0; i < sheets.size(); ++i)
        if (sheets.at(i).toObject().value(u"hidden").toBool())
            book.m_sheets[size_t(i)]->setVisible(false);

    for (const QJsonValue& nv : root.value(u"names").toArray()) {
        const QJsonObject no = nv.toObject();
        const QString ref = no.value(u"ref").toString();
        // Sheet and cell are split at the last "!", and a ref without a sheet part raises.
        // Example: "'Max''s'!B3" gives sheet "Max's" (quotes stripped, doubled quote undone) and
        // area B3.
        const qsizetype bang = ref.lastIndexOf(QLatin1Char('!'));
        if (bang <= 0)
            notATemplate(ref);
        QString sheetName = ref.left(bang);
        if (sheetName.startsWith(QLatin1Char('\'')) && sheetName.endsWith(QLatin1Char('\'')) && sheetName.size() >= 2)
            sheetName = sheetName.mid(1, sheetName.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        book.addName(no.value(u"name").toString(), sheetName, areaOf(ref.mid(bang + 1)));
    }
    // Only the one built-in macro is recorded. Its name is matched without regard to case and
    // stored in its own spelling; other entries are ignored.
    for (const QJsonValue& mv : root.value(u"macros").toArray())
        if (mv.toString().compare(QStringLiteral("FormatGameChart"), Qt::CaseInsensitive) == 0)
            book.addMacro(QStringLiteral("FormatGameChart"));
}

} // namespace sheet

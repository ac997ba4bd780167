/*
 * Implements the table-driven late binding shared by dispatch objects, plus the conversions their
 * thunks use. idsOfNames maps a member name and its parameter names to identifiers.
 * invokeFromTable checks the call kind and argument count, fills omitted optional arguments from
 * the table's defaults, calls the method's thunk, and then restores the caller's argument list.
 * The conv functions turn a QVariant into each parameter type and a result back into a QVariant:
 * empty becomes zero, empty text or False, and True is -1.
 */
#include "com/dispatch.h"

#include "runtime/datetext.h"
#include "runtime/numeric.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace com {

const MethodInfo* findMethod(const MethodTable& table, DISPID id)
{
    // Linear scan; if an id appears twice, the first entry wins.
    for (const MethodInfo& m : table)
        if (m.dispid == id)
            return &m;
    return nullptr;
}

HRESULT idsOfNames(const MethodTable& table, const QString* names, uint32_t count, DISPID* ids)
{
    if (!names || !ids || count == 0)
        return E_POINTER;
    HRESULT h = S_OK;
    // Every id starts as -1, so a name that is not found keeps that value.
    for (uint32_t i = 0; i < count; ++i)
        ids[i] = -1;
    const MethodInfo* found = nullptr;
    for (const MethodInfo& m : table) {
        // Names compare case-insensitively, and the first table entry whose name matches is used.
        if (names[0].compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0) {
            found = &m;
            break;
        }
    }
    if (!found)
        return DISP_E_UNKNOWNNAME;
    ids[0] = found->dispid;
    // Further names are parameter names of that method.
    for (uint32_t i = 1; i < count; ++i) {
        bool hit = false;
        for (std::size_t p = 0; p < found->params.size(); ++p) {
            if (names[i].compare(QLatin1String(found->params[p].name), Qt::CaseInsensitive) == 0) {
                // A parameter name maps to its position. For parameters (a, b, c), the names Foo,
                // c give [dispid of Foo, 2].
                ids[i] = DISPID(p);
                hit = true;
                break;
            }
        }
        // An unknown parameter name sets DISP_E_UNKNOWNNAME, but the loop goes on, so the other
        // names still get their ids.
        if (!hit)
            h = DISP_E_UNKNOWNNAME;
    }
    return h;
}

HRESULT invokeFromTable(const MethodTable& table, void* object, DISPID id, uint16_t flags, DispArgs* args,
                        QVariant* result)
{
    const MethodInfo* m = findMethod(table, id);
    if (!m)
        return DISP_E_MEMBERNOTFOUND;
    // A plain method also answers a property-get call. Any other mismatch between flags and the
    // member's kind is reported as not found.
    if (!(flags & m->kind) && !(m->kind == DISPATCH_METHOD && (flags & DISPATCH_PROPERTYGET)))
        return DISP_E_MEMBERNOTFOUND;
    DispArgs local;
    // With no argument list a local empty one is used, so a call without arguments still gets its
    // defaults.
    DispArgs& a = args ? *args : local;
    if (a.size() > m->params.size())
        return DISP_E_BADPARAMCOUNT;
    const std::size_t given = a.size();
    // Omitted trailing arguments are appended marked missing, and a given argument marked missing
    // is treated the same way. For example, a method with three parameters called with one takes
    // its second and third values from their defaults.
    a.resize(m->params.size(), DispArg{QVariant(), true});
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i].missing)
            continue;
        if (!m->params[i].optional) {
            // The list is shrunk back before returning, so the caller's arguments keep their size
            // on this failure.
            a.resize(given);
            return DISP_E_PARAMNOTFOUND;
        }
        a[i].value = m->params[i].defaultValue;
    }
    const HRESULT h = m->thunk(object, a, result);
    // Hand back the caller's argument list as it was given, with by-reference updates.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].missing)
            a[i].value = QVariant();
    // Defaults written into missing slots were cleared above, and the padding is cut off here.
    a.resize(given);
    return h;
}

namespace conv {

namespace {
// Text to number the way automation coerces: the whole text must be a number.
bool textToDouble(const QString& s, double& out)
{
    bool ok = false;
    out = s.trimmed().toDouble(&ok);
    return ok;
}
} // namespace

bool from(const QVariant& v, QString& out)
{
    // An empty or null value converts to an empty string.
    if (!v.isValid() || v.isNull()) {
        out.clear();
        return true;
    }
    if (v.typeId() == QMetaType::Bool) {
        // Booleans become the words True and False rather than Qt's lowercase text.
        out = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return true;
    }
    if (!v.canConvert<QString>())
        return false;
    out = v.toString();
    return true;
}

bool from(const QVariant& v, double& out)
{
    if (!v.isValid() || v.isNull()) {
        out = 0;
        return true;
    }
    if (v.typeId() == QMetaType::Bool) {
        // True converts to -1, the automation value for True.
        out = v.toBool() ? -1 : 0;
        return true;
    }
    if (runtime::isNumeric(v)) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString)
        return textToDouble(v.toString(), out);
    // Dates convert through OleDate, and its value becomes the double.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
        OleDate d;
        from(v, d);
        out = d.value;
        return true;
    }
    return false;
}

bool from(const QVariant& v, int32_t& out)
{
    double d = 0;
    if (!from(v, d))
        return false;
    // Whole-number conversion rounds half to even; a value outside 32 bits does not fit.
    const double r = runtime::roundHalfEven(d);
    // The test is written negated so that NaN, which fails every comparison, is rejected too. For
    // example, 2.5 rounds to 2, 3.5 rounds to 4, and 3e9 is refused.
    if (!(r >= double(std::numeric_limits<int32_t>::min()) && r <= double(std::numeric_limits<int32_t>::max())))
        return false;
    out = int32_t(r);
    return true;
}

bool from(const QVariant& v, float& out)
{
    double d = 0;
    if (!from(v, d))
        return false;
    // The double is narrowed to the nearest float.
    out = float(d);
    return true;
}

bool from(const QVariant& v, VariantBool& out)
{
    if (!v.isValid() || v.isNull()) {
        out = VARIANT_FALSE;
        return true;
    }
    if (v.typeId() == QMetaType::Bool) {
        out = toVariantBool(v.toBool());
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // Only the words true and false, in any case and with surrounding spaces, are read as
        // text. Other text, such as "1", goes on to the number path.
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            out = VARIANT_TRUE;
            return true;
        }
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            out = VARIANT_FALSE;
            return true;
        }
    }
    // A number keeps its value: only -1 is True to the methods that test for it.
    int32_t i = 0;
    // The number must fit in 16 bits. For example, 5 gives the VariantBool value 5, and 40000 is
    // refused.
    if (!from(v, i) || i < std::numeric_limits<int16_t>::min() || i > std::numeric_limits<int16_t>::max())
        return false;
    out = static_cast<VariantBool>(int16_t(i));
    return true;
}

bool from(const QVariant& v, OleDate& out)
{
    switch (v.typeId()) {
    // Dates and date-times convert directly, before the null test.
    case QMetaType::QDate: out = OleDate::fromDate(v.toDate()); return true;
    case QMetaType::QDateTime: out = OleDate::fromDateTime(v.toDateTime()); return true;
    default: break;
    }
    if (!v.isValid() || v.isNull()) {
        out = {};
        return true;
    }
    double d = 0;
    if (runtime::isNumeric(v)) {
        // A number is taken unchanged as the OleDate value.
        out.value = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // Date and time read apart: a naive value, also at an hour that a clock change skips.
        const QString datePart = s.section(QLatin1Char(' '), 0, 0);
        const QString timePart = s.section(QLatin1Char(' '), 1);
        // The date is the text up to the first space and the time is everything after it. With no
        // time the value is midnight; otherwise the time must be in HH:mm:ss form.
        const QTime time = timePart.isEmpty() ? QTime(0, 0) : QTime::fromString(timePart, QStringLiteral("HH:mm:ss"));
        // The dotted day-first form is tried before the ISO form. The first that yields a valid
        // date together with a valid time wins.
        for (const char* f : {"dd.MM.yyyy", "yyyy-MM-dd"}) {
            const QDate date = QDate::fromString(datePart, QLatin1String(f));
            if (date.isValid() && time.isValid()) {
                out = OleDate::fromDateTime(runtime::naiveDateTime(date, time));
                return true;
            }
        }
        // Text that is no date in either form may still be a plain number, taken as the OleDate
        // value.
        if (textToDouble(s, d)) {
            out.value = d;
            return true;
        }
    }
    return false;
}

bool from(const QVariant& v, QVariant& out)
{
    out = v;
    return true;
}

QVariant to(const QString& v) { return v; }
QVariant to(int32_t v) { return QVariant(int(v)); }
QVariant to(double v) { return v; }
QVariant to(float v) { return QVariant(double(v)); }
QVariant to(VariantBool v)
{
    // VARIANT_TRUE and VARIANT_FALSE become bool. Any other value, such as 1, is returned as an
    // int, so it is not turned into True.
    if (v == VARIANT_TRUE)
        return true;
    if (v == VARIANT_FALSE)
        return false;
    return QVariant(int(v));
}
QVariant to(OleDate v) { return v.dateTime(); }
QVariant to(const QVariant& v) { return v; }

} // namespace conv
} // namespace com

/*
 * Fills a combo from a row-source recordset and keeps its current item in step with a bound field.
 * fill rebuilds the items, reading rows by position, whenever a setter runs or the row source
 * signals a change, and then calls showField. showField selects the first item whose data matches
 * the field under sameKey. Only the user's activation writes, because both run with signals
 * blocked.
 */
#include "forms/datacombo.h"

#include "forms/datacontrol.h"
#include "forms/fieldtext.h"

#include "ado/values.h"
#include "runtime/vberror.h"

#include <QSignalBlocker>

namespace forms {

namespace {

// Keys compare as the database compares them: numbers by value, texts without regard to case.
bool sameKey(const QVariant& a, const QVariant& b)
{
    // Null matches nothing, not even Null, so a Null field leaves the index at -1.
    if (ado::isNull(a) || ado::isNull(b))
        return false;
    const bool aText = a.typeId() == QMetaType::QString, bText = b.typeId() == QMetaType::QString;
    // A text matches only a text: "5" and 5 are different keys.
    if (aText || bText)
        return aText && bText && a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    bool aNumber = false, bNumber = false;
    const double x = a.toDouble(&aNumber), y = b.toDouble(&bNumber);
    // Numbers compare by value, so the int 5 and the double 5.0 match.
    if (aNumber && bNumber)
        return x == y;
    return a == b;
}

int fieldIndex(ado::Recordset* rs, const QString& name)
{
    // Names are compared case-folded; the first field that matches wins.
    const QString folded = name.toCaseFolded();
    ado::Fields fields = rs->Fields();
    for (int i = 0; i < fields.Count(); ++i)
        if (fields.Item(i).Name().toCaseFolded() == folded)
            return i;
    return -1;
}

} // namespace

DataCombo::DataCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    connect(&m_binding, &FieldBinding::pushed, this, &DataCombo::showField);
    connect(this, &QComboBox::activated, this, [this](int index) {
        try {
            // activated comes only from the user, never from setCurrentIndex, so the writes done
            // by showField and fill do not loop back here.
            m_binding.write(itemData(index));
        } catch (const runtime::VbError& e) {
            m_binding.report(e);
            showField();
        }
    });
}

void DataCombo::SetRowSource(DataControl* source)
{
    // The old row source's connections are dropped, so it no longer refills this list.
    for (const QMetaObject::Connection& c : std::as_const(m_rowConnections))
        disconnect(c);
    m_rowConnections.clear();
    m_rowSource = source;
    if (source) {
        m_rowConnections << connect(source, &DataControl::refreshed, this, &DataCombo::fill);
        m_rowConnections << connect(source, &DataControl::RecordsetChangeComplete, this, &DataCombo::fill);
        m_rowConnections << connect(source, &DataControl::FieldChangeComplete, this, &DataCombo::fill);
        m_rowConnections << connect(source, &DataControl::RecordChangeComplete, this, [this](ado::EventReason reason) {
            // Only the first-change notification is left out; every other completed record change
            // refills the list.
            if (reason != ado::adRsnFirstChange)
                fill();
        });
    }
    fill();
}

void DataCombo::SetListField(const QString& field)
{
    m_listField = field;
    fill();
}

void DataCombo::SetBoundColumn(const QString& field)
{
    m_boundColumn = field;
    fill();
}

void DataCombo::fill()
{
    const QSignalBlocker blocker(this);
    clear();
    if (m_rowSource && m_rowSource->Recordset()->State() == ado::adStateOpen && !m_listField.isEmpty()) {
        ado::Recordset* rs = m_rowSource->Recordset();
        const int list = fieldIndex(rs, m_listField);
        // With no BoundColumn, each item keeps the value it shows.
        const int bound = m_boundColumn.isEmpty() ? list : fieldIndex(rs, m_boundColumn);
        if (list >= 0 && bound >= 0) {
            try {
                // Read by position: the row source's cursor stays where it is.
                const int count = rs->RecordCount();
                // Positions run from 1 to RecordCount.
                for (int position = 1; position <= count; ++position)
                    addItem(fieldText(rs->ValueAt(position, list)), rs->ValueAt(position, bound));
            } catch (const runtime::VbError&) {
                clear(); // the row source closed under the list
            }
        }
    }
    showField();
}

void DataCombo::showField()
{
    const QVariant value = m_binding.value();
    int match = -1;
    for (int i = 0; i < count() && match < 0; ++i)
        if (sameKey(itemData(i), value))
            match = i;
    // This also covers -1 == -1: nothing matched and nothing was selected, so there is nothing to
    // do.
    if (match == currentIndex())
        return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(match);
}

} // namespace forms

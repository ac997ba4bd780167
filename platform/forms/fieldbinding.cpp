/*
 * Tracks one named field in the current row of a data control's recordset, and emits pushed()
 * whenever a bound widget must show that field again. setDataSource connects the control's move,
 * refresh, recordset, record and field signals to one handler, and drops earlier connections.
 * write() counts its own nesting and the field changes it sees, so the echo of its own assignment
 * stays silent. It fires again only when a handler changed the field meanwhile. The field's
 * position is looked up by name on every call, so a reopened recordset is found again.
 */
#include "forms/fieldbinding.h"

#include "forms/datacontrol.h"

#include "ado/error.h"
#include "runtime/vberror.h"

namespace forms {

FieldBinding::FieldBinding(QObject* parent) : QObject(parent) {}

void FieldBinding::setDataSource(DataControl* source)
{
    // Connections to an earlier source are cut first, or the old control would go on firing
    // pushed().
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (source) {
        const auto push = [this] {
            if (!m_writing)
                emit pushed();
        };
        m_connections << connect(source, &DataControl::MoveComplete, this, push);
        m_connections << connect(source, &DataControl::refreshed, this, push);
        m_connections << connect(source, &DataControl::RecordsetChangeComplete, this, push);
        m_connections << connect(source, &DataControl::RecordChangeComplete, this,
                                 [this, push](ado::EventReason reason) {
                                     // The first change to a row does not repaint; completed
                                     // updates, cancels and resyncs do.
                                     if (reason != ado::adRsnFirstChange)
                                         push();
                                 });
        m_connections << connect(source, &DataControl::FieldChangeComplete, this, [this](int field) {
            if (field != fieldIndex())
                return;
            // The first change seen during a write is the write's own; any further change comes
            // from a handler.
            if (m_writing)
                ++m_ownChanges;
            else
                emit pushed();
        });
    }
    emit pushed();
}

void FieldBinding::setDataField(const QString& field)
{
    m_field = field;
    emit pushed();
}

int FieldBinding::fieldIndex() const
{
    if (!m_source || m_field.isEmpty())
        return -1;
    ado::Recordset* rs = m_source->Recordset();
    if (rs->State() != ado::adStateOpen)
        return -1;
    // Names match without regard to case, so "Name" finds a field called "NAME".
    const QString folded = m_field.toCaseFolded();
    ado::Fields fields = rs->Fields();
    for (int i = 0; i < fields.Count(); ++i)
        if (fields.Item(i).Name().toCaseFolded() == folded)
            return i;
    return -1;
}

bool FieldBinding::isBound() const
{
    const int field = fieldIndex();
    if (field < 0)
        return false;
    try {
        m_source->Recordset()->Fields(field).Value();
        return true;
    } catch (const runtime::VbError&) {
        return false; // BOF, EOF or a deleted row
    }
}

QVariant FieldBinding::value() const
{
    const int field = fieldIndex();
    if (field < 0)
        return QVariant();
    try {
        return m_source->Recordset()->Fields(field).Value();
    } catch (const runtime::VbError&) {
        return QVariant();
    }
}

void FieldBinding::write(const QVariant& value)
{
    const int field = fieldIndex();
    // No source at all raises ErrNoConnection; a source without the field raises ErrItemNotFound.
    if (field < 0)
        ado::raiseError(m_source ? ado::ErrItemNotFound : ado::ErrNoConnection);
    ++m_writing;
    // An outer write's count is set aside so that a nested write counts only its own changes; both
    // exits restore it.
    const int outer = std::exchange(m_ownChanges, 0);
    try {
        m_source->Recordset()->Fields(field).SetValue(value);
    } catch (...) {
        --m_writing;
        m_ownChanges = outer;
        throw;
    }
    --m_writing;
    // The write's own change makes the count 1; a handler that assigns the field again makes it 2,
    // and only the outermost write emits.
    const bool changedAgain = m_ownChanges > 1;
    m_ownChanges = outer;
    if (changedAgain && !m_writing)
        emit pushed();
}

void FieldBinding::report(const runtime::VbError& error)
{
    if (m_source)
        m_source->reportError(error.number, error.description);
}

} // namespace forms

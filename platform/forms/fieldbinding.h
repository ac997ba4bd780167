#pragma once
// One field of a data control's recordset, as a bound control sees it: the value of the
// current row, a user's change written at once, and a signal when the control must show
// the value again. The control shows it with its own signals blocked, so that handlers of
// its change signals run for the user's input only.
//
// pushed() fires after a move, a Refresh of the data control, a change of DataField, a
// change of the field made by code, and a row changed as a whole (Update, CancelUpdate,
// Resync, Requery). A user's write fires it only when a handler changed the field again
// meanwhile (the control then shows what the handler wrote).

#include "forms/datacontrol.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace runtime {
struct VbError;
}

namespace forms {

class FieldBinding : public QObject {
    Q_OBJECT
public:
    explicit FieldBinding(QObject* parent = nullptr);

    DataControl* dataSource() const { return m_source; }
    void setDataSource(DataControl* source);
    // The field's name; changing it re-reads.
    QString dataField() const { return m_field; }
    void setDataField(const QString& field);

    // Whether the data control stands on a row that has the field.
    bool isBound() const;
    // The field's value in the current row; Null when not bound.
    QVariant value() const;

    // Assigns a user's value to the field; raises the layer's error.
    void write(const QVariant& value);
    // Reports a failed write through the data control's Error event.
    void report(const runtime::VbError& error);

signals:
    void pushed();

private:
    int fieldIndex() const; // -1 when the recordset has no such field

    QPointer<DataControl> m_source;
    QList<QMetaObject::Connection> m_connections;
    QString m_field;
    int m_writing = 0;    // nesting of write()
    int m_ownChanges = 0; // changes of the field seen during write()
};

} // namespace forms

#pragma once
// The data combo of the old forms: a list filled from one data control (RowSource: each
// row's ListField shown, its BoundColumn kept) that shows and sets a field of another
// (DataSource + DataField). The item whose bound value equals the field is shown (texts
// compared without regard to case, as keys are); none (index -1) when nothing matches,
// also for Null. A choice of the user writes the item's bound value into the field at
// once. The list follows the row source (Refresh, Requery, changed rows); what comes
// from the recordsets is shown with the combo's signals blocked.

#include "forms/fieldbinding.h"

#include <QComboBox>
#include <QPointer>

namespace forms {

class DataCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DataCombo(QWidget* parent = nullptr);

    DataControl* RowSource() const { return m_rowSource; }
    void SetRowSource(DataControl* source);
    QString ListField() const { return m_listField; }
    void SetListField(const QString& field);
    // The field whose value an item stands for; the ListField when empty.
    QString BoundColumn() const { return m_boundColumn; }
    void SetBoundColumn(const QString& field);

    DataControl* DataSource() const { return m_binding.dataSource(); }
    void SetDataSource(DataControl* source) { m_binding.setDataSource(source); }
    QString DataField() const { return m_binding.dataField(); }
    void SetDataField(const QString& field) { m_binding.setDataField(field); }

private:
    void fill();
    void showField();

    QPointer<DataControl> m_rowSource;
    QList<QMetaObject::Connection> m_rowConnections;
    QString m_listField;
    QString m_boundColumn;
    FieldBinding m_binding;
};

} // namespace forms

#pragma once
// A line edit, a date edit and a label bound to a field of a data control's recordset
// (forms/fieldbinding.h). DataField may change at any time; the control re-reads.
//
// - BoundLineEdit writes each change the user types at once. A text the field cannot
//   take (letters in a number field) is not stored; when the user leaves the field with
//   it, the data control's Error reports it and the field's value shows again.
//   MaxLength 0 means no limit.
// - BoundDateEdit writes the date the user sets, keeping the time of day the field had.
//   A Null field shows the date edit's minimum date, shown empty; setting that date
//   writes Null.
// - BoundLabel shows the field's text (forms/fieldtext.h).
// What comes from the recordset is shown with the control's signals blocked: its
// textChanged / dateChanged handlers run for the user's input only.

#include "forms/fieldbinding.h"
#include "runtime/vberror.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <optional>

namespace forms {

class BoundLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit BoundLineEdit(QWidget* parent = nullptr);

    DataControl* DataSource() const { return m_binding.dataSource(); }
    void SetDataSource(DataControl* source) { m_binding.setDataSource(source); }
    QString DataField() const { return m_binding.dataField(); }
    void SetDataField(const QString& field) { m_binding.setDataField(field); }
    int MaxLength() const;
    void SetMaxLength(int length);

private:
    void showField();

    FieldBinding m_binding;
    std::optional<runtime::VbError> m_refused; // the last text typed that was not stored
};

class BoundDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit BoundDateEdit(QWidget* parent = nullptr);

    DataControl* DataSource() const { return m_binding.dataSource(); }
    void SetDataSource(DataControl* source) { m_binding.setDataSource(source); }
    QString DataField() const { return m_binding.dataField(); }
    void SetDataField(const QString& field) { m_binding.setDataField(field); }

private:
    void showField();
    void userChanged(QDate date);

    FieldBinding m_binding;
};

class BoundLabel : public QLabel {
    Q_OBJECT
public:
    explicit BoundLabel(QWidget* parent = nullptr);

    DataControl* DataSource() const { return m_binding.dataSource(); }
    void SetDataSource(DataControl* source) { m_binding.setDataSource(source); }
    QString DataField() const { return m_binding.dataField(); }
    void SetDataField(const QString& field) { m_binding.setDataField(field); }

private:
    FieldBinding m_binding;
};

} // namespace forms

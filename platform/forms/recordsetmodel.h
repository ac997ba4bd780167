#pragma once
// A table model over a recordset: column i is field i, one row per row the recordset shows
// (row r is AbsolutePosition r + 1), and, when new rows are allowed, an empty add row at
// the end. Cells show the field's text (forms/fieldtext.h); rows are read without moving
// the recordset (Recordset::ValueAt), so showing a grid fires no recordset events.
//
// The model follows the recordset's events: new and deleted rows become inserted and
// removed rows, other changes of the rows shown (Requery, Filter, Sort, CancelBatch) a
// reset, changed values dataChanged. After the recordset was closed and opened again,
// call reload().
//
// Column settings (Locked, Caption, Alignment, a validator) belong to the column index and
// stay until clearColumnSettings(), also across reload().

#include "ado/recordset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <map>

namespace forms {

// How a column aligns its cells (the old grid's values).
enum ColumnAlignment : int {
    dbgLeft = 0,
    dbgRight = 1,
    dbgCenter = 2,
    dbgGeneral = 3, // numbers right, everything else left
};

class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A check of what a user enters into a column: the text as typed, before it is
    // converted to the field's type (so that "1,5" can be refused for a whole number).
    using Validator = std::function<bool(const QVariant&)>;

    explicit RecordsetModel(QObject* parent = nullptr);

    // The recordset shown; null shows nothing. The model forgets one that is destroyed.
    void setRecordset(ado::Recordset* recordset);
    ado::Recordset* recordset() const { return m_recordset; }
    // Reads the fields and rows anew.
    void reload();

    // The rows of records (without the add row).
    int recordCount() const { return m_records; }
    bool isAddRow(int row) const { return hasAddRow() && row == m_records; }
    // The row of the recordset's current row; -1 when it stands on none shown.
    int currentRow() const;
    // The field's value in a record row; Null for the add row and outside.
    QVariant value(int row, int column) const;
    // The field's name; "" outside the fields.
    QString fieldName(int column) const { return m_names.value(column); }

    // New rows through the add row; changes of existing rows.
    bool allowAddNew() const { return m_allowAddNew; }
    void setAllowAddNew(bool allow);
    bool allowUpdate() const { return m_allowUpdate; }
    void setAllowUpdate(bool allow);

    bool columnLocked(int column) const;
    void setColumnLocked(int column, bool locked);
    // The header: the caption set, else the field's name.
    QString columnCaption(int column) const;
    void setColumnCaption(int column, const QString& caption);
    // What the header shows of a caption too wide for its column (empty: the whole caption);
    // the whole caption is then the header's tooltip.
    void setCaptionShown(int column, const QString& shown);
    ColumnAlignment columnAlignment(int column) const;
    void setColumnAlignment(int column, ColumnAlignment alignment);
    Validator columnValidator(int column) const;
    void setColumnValidator(int column, Validator validator);
    void clearColumnSettings();

    // A user's entry converted to the field's type (ado::coerceValue); raises VbError 13 or 6.
    QVariant convert(int column, const QVariant& value) const;
    // Assigns a converted value: the recordset moves to the row first when needed; in the
    // add row it starts a new row (AddNew). Raises the layer's error.
    void assign(const QModelIndex& index, const QVariant& value);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Converts and assigns (above); false when the layer refused.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    struct ColumnSettings {
        bool locked = false;
        QString caption;
        ColumnAlignment alignment = dbgGeneral;
        Validator validator;
    };

    bool isOpen() const;
    bool writable() const;
    bool hasAddRow() const;
    int countRecords() const;
    // After an event that may have changed the rows shown: rows changed in place, or a reset.
    void rowsMayHaveChanged();
    void allRowsChanged();
    void recordChanged(ado::EventReason reason, int recordCount);

    QPointer<ado::Recordset> m_recordset;
    QList<QMetaObject::Connection> m_connections;
    int m_records = 0;
    int m_columns = 0;
    QList<ado::DataType> m_types;
    QList<bool> m_updatable;
    QStringList m_names;
    bool m_allowAddNew = false;
    bool m_allowUpdate = true;
    std::map<int, ColumnSettings> m_settings;
    std::map<int, QString> m_shownCaptions;
};

} // namespace forms

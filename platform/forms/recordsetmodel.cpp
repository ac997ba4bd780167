/*
 * Keeps a Qt table model in step with a recordset. setRecordset connects the recordset's change
 * events, and reload() caches field names, types and writability along with the record count. Cell
 * reads go through ValueAt by row number and catch VbError, so a closed or lost connection gives
 * empty values instead of exceptions. Edits flow from setData through convert() to the field's
 * type and then to assign(), which moves the recordset or starts AddNew. Column settings are kept
 * in maps keyed by column index, apart from the cached field data, so a reload leaves them in
 * place.
 */
#include "forms/recordsetmodel.h"

#include "forms/fieldtext.h"

#include "ado/connection.h"
#include "ado/error.h"
#include "ado/values.h"
#include "runtime/vberror.h"

namespace forms {

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetModel::setRecordset(ado::Recordset* recordset)
{
    // Disconnecting the old recordset first keeps its events from changing this model after it is
    // replaced.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_recordset = recordset;
    if (recordset) {
        m_connections << connect(recordset, &ado::Recordset::FieldChangeComplete, this, [this](int field) {
            const int row = currentRow();
            // A field change is reported only for the recordset's current row, and only if that
            // row and field are shown; the add row is never such a row.
            if (row >= 0 && row < m_records && field < m_columns)
                emit dataChanged(index(row, field), index(row, field));
        });
        m_connections << connect(recordset, &ado::Recordset::RecordChangeComplete, this,
                                 &RecordsetModel::recordChanged);
        m_connections << connect(recordset, &ado::Recordset::RecordsetChangeComplete, this,
                                 [this](ado::EventReason) { rowsMayHaveChanged(); });
        // Clears the cached layout without asking the recordset, which is being destroyed.
        m_connections << connect(recordset, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_records = m_columns = 0;
            m_types.clear();
            m_updatable.clear();
            m_names.clear();
            endResetModel();
        });
    }
    // reload() also runs for a null recordset, leaving the model empty.
    reload();
}

void RecordsetModel::reload()
{
    beginResetModel();
    m_types.clear();
    m_updatable.clear();
    m_names.clear();
    if (isOpen()) {
        ado::Fields fields = m_recordset->Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            const ado::Field field = fields.Item(i);
            m_names.append(field.Name());
            m_types.append(field.Type());
            // Only the fields the layer can write back are editable in a connected recordset.
            m_updatable.append(!m_recordset->ActiveConnection() || (field.Attributes() & ado::adFldUpdatable));
        }
    }
    m_columns = int(m_names.size());
    // The counts are set between begin and end of the reset, so views see only the new shape.
    m_records = countRecords();
    endResetModel();
}

bool RecordsetModel::isOpen() const { return m_recordset && m_recordset->State() == ado::adStateOpen; }

bool RecordsetModel::writable() const { return isOpen() && m_recordset->LockType() != ado::adLockReadOnly; }

// The add row exists only when new rows are allowed and the recordset can be written.
bool RecordsetModel::hasAddRow() const { return m_allowAddNew && writable(); }

int RecordsetModel::countRecords() const
{
    if (!isOpen())
        return 0;
    try {
        return m_recordset->RecordCount();
    } catch (const runtime::VbError&) {
        return 0; // the connection went away under it
    }
}

int RecordsetModel::currentRow() const
{
    if (!isOpen())
        return -1;
    try {
        const int position = m_recordset->AbsolutePosition();
        // AbsolutePosition is 1-based: position 3 gives row 2, and anything below 1 gives -1.
        return position >= 1 ? position - 1 : -1;
    } catch (const runtime::VbError&) {
        return -1;
    }
}

QVariant RecordsetModel::value(int row, int column) const
{
    // The add row, row m_records, fails this range check and reads as Null.
    if (!isOpen() || row < 0 || row >= m_records)
        return QVariant();
    try {
        return m_recordset->ValueAt(row + 1, column);
    } catch (const runtime::VbError&) {
        return QVariant();
    }
}

void RecordsetModel::rowsMayHaveChanged()
{
    // A changed count needs a reset, because the rows that changed cannot be located; the same
    // count is reported as every cell changed.
    if (countRecords() != m_records) {
        beginResetModel();
        m_records = countRecords();
        endResetModel();
    } else {
        allRowsChanged();
    }
}

void RecordsetModel::allRowsChanged()
{
    // No signal for an empty model, where index(-1, …) would be invalid.
    if (m_records > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_records - 1, m_columns - 1));
}

void RecordsetModel::recordChanged(ado::EventReason reason, int)
{
    if (reason == ado::adRsnFirstChange)
        return; // the field's own event tells what changed
    // Only an AddNew that raised the count by exactly one is shown as an inserted row; anything
    // else goes through rowsMayHaveChanged.
    if (reason == ado::adRsnAddNew && countRecords() == m_records + 1) {
        // The new row comes at the end. An add row stays the row being edited: a new add
        // row goes after it.
        const int at = hasAddRow() ? m_records + 1 : m_records;
        beginInsertRows(QModelIndex(), at, at);
        ++m_records;
        endInsertRows();
        return;
    }
    rowsMayHaveChanged();
}

void RecordsetModel::setAllowAddNew(bool allow)
{
    if (allow == m_allowAddNew)
        return;
    const bool before = hasAddRow();
    // While the recordset cannot be written, no add row is shown either way, so only the flag
    // changes.
    if (!writable()) {
        m_allowAddNew = allow;
        return;
    }
    // The add row is row m_records whether it comes or goes, so exactly one row at that index is
    // removed or inserted around the flag change.
    if (before)
        beginRemoveRows(QModelIndex(), m_records, m_records);
    else
        beginInsertRows(QModelIndex(), m_records, m_records);
    m_allowAddNew = allow;
    if (before)
        endRemoveRows();
    else
        endInsertRows();
}

void RecordsetModel::setAllowUpdate(bool allow)
{
    m_allowUpdate = allow;
    allRowsChanged(); // the flags changed
}

bool RecordsetModel::columnLocked(int column) const
{
    const auto it = m_settings.find(column);
    return it != m_settings.end() && it->second.locked;
}

// Asking for a column without settings creates an entry with defaults; flags() reads the lock the
// next time it is queried, and no signal is emitted.
void RecordsetModel::setColumnLocked(int column, bool locked) { m_settings[column].locked = locked; }

QString RecordsetModel::columnCaption(int column) const
{
    const auto it = m_settings.find(column);
    if (it != m_settings.end() && !it->second.caption.isEmpty())
        return it->second.caption;
    return column >= 0 && column < m_names.size() ? m_names.at(column) : QString();
}

void RecordsetModel::setColumnCaption(int column, const QString& caption)
{
    // A caption can be stored for a column the recordset does not have yet; the header is
    // signalled only for existing columns.
    m_settings[column].caption = caption;
    if (column < m_columns)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

void RecordsetModel::setCaptionShown(int column, const QString& shown)
{
    const auto it = m_shownCaptions.find(column);
    // Nothing changes and nothing is signalled when an empty text meets no entry, or when the same
    // text is set again.
    if (shown.isEmpty() ? it == m_shownCaptions.end() : it != m_shownCaptions.end() && it->second == shown)
        return;
    if (shown.isEmpty())
        m_shownCaptions.erase(it);
    else
        m_shownCaptions[column] = shown;
    if (column < m_columns)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

ColumnAlignment RecordsetModel::columnAlignment(int column) const
{
    const auto it = m_settings.find(column);
    return it != m_settings.end() ? it->second.alignment : dbgGeneral;
}

void RecordsetModel::setColumnAlignment(int column, ColumnAlignment alignment)
{
    m_settings[column].alignment = alignment;
    // Only the alignment role is named, so views need not fetch the cell text again.
    if (column < m_columns && m_records > 0)
        emit dataChanged(index(0, column), index(m_records - 1, column), {Qt::TextAlignmentRole});
}

RecordsetModel::Validator RecordsetModel::columnValidator(int column) const
{
    const auto it = m_settings.find(column);
    // Columns without a validator get an empty one, which callers must test before calling.
    return it != m_settings.end() ? it->second.validator : Validator();
}

void RecordsetModel::setColumnValidator(int column, Validator validator)
{
    m_settings[column].validator = std::move(validator);
}

void RecordsetModel::clearColumnSettings()
{
    // Captions fall back to field names and alignment to dbgGeneral, so the headers and every cell
    // are signalled.
    m_settings.clear();
    if (m_columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
    allRowsChanged();
}

QVariant RecordsetModel::convert(int column, const QVariant& value) const
{
    // A column outside the cached field types raises ItemNotFound before any conversion.
    if (column < 0 || column >= m_types.size())
        ado::raiseError(ado::ErrItemNotFound);
    return ado::coerceValue(value, m_types.at(column));
}

void RecordsetModel::assign(const QModelIndex& index, const QVariant& value)
{
    if (!isOpen())
        ado::raiseError(ado::ErrObjectClosed);
    const int row = index.row();
    if (isAddRow(row)) {
        // AddNew puts the recordset on a new row in add mode; the first value is written into that
        // row.
        m_recordset->AddNew();
        try {
            m_recordset->Fields(index.column()).SetValue(value);
        } catch (const runtime::VbError&) {
            // A refused first value leaves no empty new row behind.
            if (m_recordset->EditMode() == ado::adEditAdd)
                m_recordset->CancelUpdate();
            throw;
        }
        return;
    }
    // Moving only when needed avoids a position change, and its events, for edits on the current
    // row.
    if (currentRow() != row)
        m_recordset->SetAbsolutePosition(row + 1);
    m_recordset->Fields(index.column()).SetValue(value);
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    // The add row counts as one extra row after the records.
    return parent.isValid() ? 0 : m_records + (hasAddRow() ? 1 : 0);
}

int RecordsetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The add row, or a model without a recordset, shows empty text rather than Null.
        if (index.row() >= m_records || !m_recordset)
            return QString();
        try {
            return fieldText(m_recordset->ValueAt(index.row() + 1, index.column()));
        } catch (const runtime::VbError&) {
            return QString(); // closed under the model
        }
    case Qt::TextAlignmentRole: {
        const ColumnAlignment alignment = columnAlignment(index.column());
        // m_types has m_columns entries, so the column checked above is in range.
        const ado::DataType type = m_types.at(index.column());
        // Example: dbgGeneral on a numeric field aligns right, and on a text field aligns left.
        const Qt::Alignment horizontal = alignment == dbgRight     ? Qt::AlignRight
                                         : alignment == dbgCenter  ? Qt::AlignHCenter
                                         : alignment == dbgLeft    ? Qt::AlignLeft
                                         : ado::isNumberType(type) ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
        return int(horizontal | Qt::AlignVCenter);
    }
    default: return QVariant();
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers have shortened captions; vertical sections take end(), so no lookup
    // applies to them.
    const auto shown = orientation == Qt::Horizontal ? m_shownCaptions.find(section) : m_shownCaptions.end();
    // A shortened caption gets the full caption as its tooltip.
    if (role == Qt::ToolTipRole && shown != m_shownCaptions.end())
        return columnCaption(section);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (shown != m_shownCaptions.end())
        return shown->second;
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns ? QVariant(columnCaption(section)) : QVariant();
    // Vertical headers are empty except for the add row, which shows an asterisk.
    return isAddRow(section) ? QStringLiteral("*") : QString();
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const int column = index.column();
    // A cell is read-only when the recordset is read-only, the field cannot be written back, or
    // the column is locked.
    if (!writable() || column >= m_columns || !m_updatable.at(column) || columnLocked(column))
        return flags;
    // The add row follows AllowAddNew, and record rows follow AllowUpdate.
    if (isAddRow(index.row()) ? m_allowAddNew : m_allowUpdate)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    try {
        assign(index, convert(index.column(), value));
        return true;
    } catch (const runtime::VbError&) {
        return false;
    }
}

} // namespace forms

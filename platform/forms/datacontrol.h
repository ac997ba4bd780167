#pragma once
// The data control of the old forms: a navigation bar (first, previous, next, last, and a
// caption between them) that owns a connection and a recordset, which grids, combos and
// bound controls read through it.
//
// Set the properties, then Refresh(): it opens the connection (again, when the connection
// string or mode changed), closes the old recordset, opens RecordSource on the first row
// and fires MoveComplete(adRsnMove); everything bound to the control re-reads. Errors of
// Refresh and of every call made by code are thrown (runtime::VbError) to the caller.
// Errors of what a user does (the navigation buttons, an edit in a bound control that
// cannot be stored) fire Error(number, description, &cancelDisplay); unless a handler sets
// cancelDisplay, a message box shows the description (OK, the application title) through
// forms::ui().
//
// Recordset() is the same object for the control's whole life: Refresh closes and opens
// it again. Its events are forwarded as the control's own signals.
//
// The whole widget is the navigation bar: hide it (setVisible(false)) for a control that
// only feeds other controls.
//
// When the control goes (with its window), a pending edit of an immediate-mode recordset
// is written, pending batch changes are dropped, and the recordset and connection close.
// A write that fails then shows its description in a message box.

#include "ado/connection.h"
#include "ado/recordset.h"

#include <QString>
#include <QWidget>

class QLabel;
class QListWidget;
class QToolButton;

namespace forms {

class DataControl : public QWidget {
    Q_OBJECT
public:
    explicit DataControl(QWidget* parent = nullptr);
    ~DataControl() override;

    // ---- settings, read by Refresh ----
    // A connection string or a bare path (ado/connectionstring.h).
    QString ConnectionString() const { return m_connectionString; }
    void SetConnectionString(const QString& connectionString) { m_connectionString = connectionString; }
    // A table name or an SQL statement, as CommandType says.
    QString RecordSource() const { return m_recordSource; }
    void SetRecordSource(const QString& source) { m_recordSource = source; }
    // Values bound to the "?" of a statement source, in order.
    QVariantList Parameters() const { return m_parameters; }
    void SetParameters(const QVariantList& parameters) { m_parameters = parameters; }
    // adCmdText, adCmdTable, or adCmdUnknown (the default: told apart by its form).
    ado::CommandType CommandType() const { return m_commandType; }
    void SetCommandType(ado::CommandType type) { m_commandType = type; }
    ado::CursorLocation CursorLocation() const { return m_cursorLocation; }
    void SetCursorLocation(ado::CursorLocation location) { m_cursorLocation = location; }
    ado::CursorType CursorType() const { return m_cursorType; }
    void SetCursorType(ado::CursorType type) { m_cursorType = type; }
    // adLockOptimistic by default; adLockReadOnly, adLockBatchOptimistic as needed.
    ado::LockType LockType() const { return m_lockType; }
    void SetLockType(ado::LockType type) { m_lockType = type; }
    // adModeRead opens the connection read-only (ado/connection.h).
    int Mode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }

    // The text between the buttons; it breaks into lines where it is wider than its room.
    QString Caption() const;
    void SetCaption(const QString& caption);
    // The height in pixels that shows the caption whole at the control's present width.
    int heightForCaption() const;

    // Opens the recordset anew (see above).
    void Refresh();
    ado::Recordset* Recordset() { return &m_recordset; }
    ado::Connection* Connection() { return &m_connection; }

    // Fires Error for a failure of something a user did; shows the message unless cancelled.
    void reportError(int number, const QString& description);

signals:
    // The recordset's events.
    void WillMove(ado::EventReason reason, ado::EventStatus* status);
    void MoveComplete(ado::EventReason reason);
    void WillChangeRecord(ado::EventReason reason, int recordCount, ado::EventStatus* status);
    void RecordChangeComplete(ado::EventReason reason, int recordCount);
    void FieldChangeComplete(int fieldIndex);
    void RecordsetChangeComplete(ado::EventReason reason);
    // A user's action failed; set *cancelDisplay to show no message.
    void Error(int number, const QString& description, bool* cancelDisplay);
    // Refresh opened the recordset again (or failed to, leaving it closed), before its
    // MoveComplete: grids and combos re-read their rows here.
    void refreshed();

private:
    // A navigation button: the move, with a failure reported.
    template <class Move> void navigate(Move&& move);
    void updateButtons();

    QString m_connectionString;
    QString m_openedWith; // the connection string and mode the connection was opened with
    QString m_recordSource;
    QVariantList m_parameters;
    ado::CommandType m_commandType = ado::adCmdUnknown;
    ado::CursorLocation m_cursorLocation = ado::adUseClient;
    ado::CursorType m_cursorType = ado::adOpenKeyset;
    ado::LockType m_lockType = ado::adLockOptimistic;
    int m_mode = ado::adModeUnknown;

    ado::Connection m_connection;
    ado::Recordset m_recordset;
    QLabel* m_caption = nullptr;
    QToolButton* m_first = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
};

// Fills list with the text of field in every row of the control's recordset; leaves it
// empty while the recordset is closed.
void fillList(QListWidget* list, DataControl* source, const QString& field);

} // namespace forms

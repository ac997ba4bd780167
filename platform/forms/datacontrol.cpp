/*
 * A navigation bar that owns a connection and a recordset. Four buttons move the recordset around
 * a caption, and the recordset's events are re-emitted as this control's own signals. Refresh
 * reopens the recordset, and the buttons are enabled only while it is open. A move that fails goes
 * through the Error signal, whose handlers may suppress the message box. The destructor
 * disconnects everything before it saves a pending edit.
 */
#include "forms/datacontrol.h"

#include "ui/uiservices.h"

#include "ado/connectionstring.h"
#include "ado/error.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

namespace forms {

namespace {

QToolButton* navigationButton(QWidget* parent, const char* name, Qt::ArrowType arrow, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(false);
    // The buttons take no focus, so a click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    if (arrow != Qt::NoArrow)
        button->setArrowType(arrow);
    else
        button->setText(text);
    return button;
}

} // namespace

DataControl::DataControl(QWidget* parent) : QWidget(parent)
{
    m_first = navigationButton(this, "first", Qt::NoArrow, QStringLiteral("|◀"));
    m_previous = navigationButton(this, "previous", Qt::LeftArrow, QString());
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setWordWrap(true);
    m_next = navigationButton(this, "next", Qt::RightArrow, QString());
    m_last = navigationButton(this, "last", Qt::NoArrow, QStringLiteral("▶|"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_first);
    layout->addWidget(m_previous);
    // Only the caption stretches; the buttons keep their own width.
    layout->addWidget(m_caption, 1);
    layout->addWidget(m_next);
    layout->addWidget(m_last);

    // At the first or last row the buttons stay there rather than run off the end.
    connect(m_first, &QToolButton::clicked, this, [this] { navigate([](ado::Recordset& rs) { rs.MoveFirst(); }); });
    connect(m_last, &QToolButton::clicked, this, [this] { navigate([](ado::Recordset& rs) { rs.MoveLast(); }); });
    connect(m_previous, &QToolButton::clicked, this, [this] {
        navigate([](ado::Recordset& rs) {
            if (rs.AbsolutePosition() > 1)
                rs.MovePrevious();
        });
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        navigate([](ado::Recordset& rs) {
            const int position = rs.AbsolutePosition();
            // Moves only from rows 1 to RecordCount - 1, so the last row stays current instead of
            // moving to EOF.
            if (position >= 1 && position < rs.RecordCount())
                rs.MoveNext();
        });
    });

    // These forward the recordset's events unchanged, so handlers connect to the control rather
    // than to its recordset.
    connect(&m_recordset, &ado::Recordset::WillMove, this, &DataControl::WillMove);
    connect(&m_recordset, &ado::Recordset::MoveComplete, this, &DataControl::MoveComplete);
    connect(&m_recordset, &ado::Recordset::WillChangeRecord, this, &DataControl::WillChangeRecord);
    connect(&m_recordset, &ado::Recordset::RecordChangeComplete, this, &DataControl::RecordChangeComplete);
    connect(&m_recordset, &ado::Recordset::FieldChangeComplete, this, &DataControl::FieldChangeComplete);
    connect(&m_recordset, &ado::Recordset::RecordsetChangeComplete, this, &DataControl::RecordsetChangeComplete);
    // Buttons stay disabled until Refresh opens the recordset.
    updateButtons();
}

DataControl::~DataControl()
{
    // The window around is half gone: no handler of it may run now.
    QObject::disconnect(&m_recordset, nullptr, nullptr, nullptr);
    // Blocked so that the Update and Close below emit none of the control's signals.
    blockSignals(true);
    // A pending edit is saved unless the recordset is batch optimistic; in that case Close drops
    // it.
    if (m_recordset.State() == ado::adStateOpen && m_recordset.LockType() != ado::adLockBatchOptimistic
        && m_recordset.EditMode() != ado::adEditNone) {
        try {
            m_recordset.Update();
        } catch (const runtime::VbError& e) {
            // Shown directly, because the Error signal is blocked by now.
            ui().msgBox(e.description);
        }
    }
    m_recordset.Close(); // drops what a batch still holds
    m_connection.Close();
}

QString DataControl::Caption() const { return m_caption->text(); }

void DataControl::SetCaption(const QString& caption) { m_caption->setText(caption); }

int DataControl::heightForCaption() const
{
    // Activated first, so the caption's width is current before the height is measured.
    layout()->activate();
    // The caption's height for its width plus the rest of the bar: a bar 40 high with a caption 20
    // high that needs 36 gives 56.
    return m_caption->heightForWidth(m_caption->width()) + height() - m_caption->height();
}

void DataControl::Refresh()
{
    // The connection is reopened only when the canonical data source or the mode differs from what
    // it was opened with; other parts of the string do not count.
    const QString openWith = ado::canonicalConnectionString(ado::dataSourceOf(m_connectionString)) + QLatin1Char('\n')
                             + QString::number(m_mode);
    try {
        m_recordset.Close();
        if (m_connection.State() == ado::adStateOpen && openWith != m_openedWith)
            m_connection.Close();
        if (m_connection.State() != ado::adStateOpen) {
            m_connection.SetMode(m_mode);
            m_connection.Open(m_connectionString);
            m_openedWith = openWith;
        }
        m_recordset.SetCursorLocation(m_cursorLocation);
        // adCmdUnknown is passed to Open as adCmdUnspecified.
        m_recordset.Open(m_recordSource, &m_connection, m_cursorType, m_lockType,
                         m_commandType == ado::adCmdUnknown ? ado::adCmdUnspecified : m_commandType, m_parameters);
    } catch (const runtime::VbError&) {
        // On failure the buttons still follow the closed state and refreshed is still emitted, so
        // lists empty themselves, before the error goes to the caller.
        updateButtons();
        emit refreshed();
        throw;
    }
    updateButtons();
    emit refreshed();
    // Emitted as a move, so that MoveComplete handlers show the current row of the newly opened
    // recordset.
    emit MoveComplete(ado::adRsnMove);
}

void DataControl::reportError(int number, const QString& description)
{
    bool cancelDisplay = false;
    // Handlers set cancelDisplay to suppress the message box.
    emit Error(number, description, &cancelDisplay);
    if (!cancelDisplay)
        ui().msgBox(description);
}

template <class Move> void DataControl::navigate(Move&& move)
{
    try {
        move(m_recordset);
    } catch (const runtime::VbError& e) {
        reportError(e.number, e.description);
    }
}

void DataControl::updateButtons()
{
    const bool open = m_recordset.State() == ado::adStateOpen;
    for (QToolButton* button : {m_first, m_previous, m_next, m_last})
        button->setEnabled(open);
}

void fillList(QListWidget* list, DataControl* source, const QString& field)
{
    list->clear();
    // The recordset is walked with its own cursor, so afterwards its current position is past the
    // last row.
    ado::Recordset* rs = source->Recordset();
    if (rs->State() != ado::adStateOpen)
        return;
    // With no rows, no move is tried.
    if (rs->RecordCount() > 0)
        rs->MoveFirst();
    while (!rs->IsEOF()) {
        // The field is looked up by name on each row.
        list->addItem(rs->Fields(field).Value().toString());
        rs->MoveNext();
    }
}

} // namespace forms

/*
 * A list view of attribute ratings and its edit cycle. setUpRatings builds one row per attribute.
 * A click opens an edit of the selected value. AfterLabelEdit checks each changed entry through
 * ratingValue, then either stores it and selects the next row or refuses it, and starts the form's
 * timer. When the timer fires, Timer reopens an edit and stops it again. attributes() and values()
 * read the two columns back in list order, and ratingDescription reads one field from the first
 * record of a descriptions recordset.
 */
#include "setup/ratinglist.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/match/playerchoice.h"
#include "runtime/errorpolicy.h"
#include "shell/formroutines.h"
#include "ui/uiservices.h"

using namespace core::match;

namespace setup {

namespace {
constexpr int ValueColumn = 0;
constexpr int NameColumn = 1;
} // namespace

RatingList::RatingList(QWidget* parent) : forms::ListView(parent)
{
    setRootIsDecorated(false);
    connect(this, &forms::ListView::Click, this, &RatingList::Click);
    connect(this, &forms::ListView::AfterLabelEdit, this, &RatingList::AfterLabelEdit);
}

void RatingList::setUpRatings(const QStringList& attributes, int valueWidthTwips)
{
    clear();
    // Drops the columns of an earlier setup, so a second call starts over instead of appending
    // after them.
    setColumnCount(0);
    addColumn(QStringLiteral("Wert"), valueWidthTwips);
    addColumn(QStringLiteral("Biodaten"));
    // "Wert" is added first, so it is ValueColumn; the move only shows it to the right of the
    // names. attributes() and values() still read the columns by these indices.
    moveColumn(ValueColumn, 1);
    for (const QString& name : attributes)
        addItem(QStringList{QStringLiteral("0"), name});
    shell::AdjustRightColumn(this, 0);
}

void RatingList::setEditTimer(QTimer* timer)
{
    // A timer replaced here must stop opening edits in this list.
    if (m_timer)
        disconnect(m_timer, nullptr, this, nullptr);
    m_timer = timer;
    // m_timer is a QPointer and becomes null if the timer is destroyed, which is why each use
    // checks it.
    if (m_timer)
        connect(m_timer, &QTimer::timeout, this, &RatingList::Timer);
}

QStringList RatingList::attributes() const
{
    QStringList out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        out.append(topLevelItem(i)->text(NameColumn));
    return out;
}

QStringList RatingList::values() const
{
    QStringList out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        out.append(topLevelItem(i)->text(ValueColumn));
    return out;
}

void RatingList::Click()
{
    runtime::Steps steps;
    steps([&] { startLabelEdit(); });
}

void RatingList::AfterLabelEdit(int& cancel, QString& newString)
{
    // An edit left as it opened, ended by a click elsewhere (a button of the form), keeps
    // the value without a word and lets the click act.
    if (!labelEditChanged()) {
        cancel = 1;
        return;
    }
    runtime::Steps steps;
    steps([&] {
        // ratingValue gives no value for an entry that is no rating.
        if (const std::optional<int> rating = ratingValue(newString)) {
            // The edit ends with the normalised text, not with what was typed.
            newString = QString::number(*rating);
            selectNext();
        } else {
            // The selection stays, so the timer reopens the same row.
            cancel = 1;
            forms::ui().msgBox(QStringLiteral("Ungültiger Wert!"), forms::vbExclamation);
        }
    });
    // Started after both valid and refused entries, but not after an unchanged edit, which
    // returned above.
    if (m_timer)
        m_timer->start();
}

void RatingList::Timer()
{
    runtime::Steps steps;
    steps([&] { startLabelEdit(); });
    // Stopped after one reopening, so each checked edit opens exactly one further edit.
    if (m_timer)
        m_timer->stop();
}

QString ratingDescription(ado::Recordset& descriptions, const QString& attribute)
{
    // An empty recordset has no record to move to, so the move is skipped.
    if (descriptions.RecordCount() > 0)
        descriptions.MoveFirst();
    return descriptions.Fields(attribute).Value().toString();
}

} // namespace setup

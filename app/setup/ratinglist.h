#pragma once
// A list of ratings from 1 to 5, one row per attribute: the attribute's name on the left,
// its value on the right, "0" while it is not rated. A click edits the selected row's
// value. An entry that is no rating is refused with "Ungültiger Wert!" and the same row is
// edited again; a valid one is stored as its plain number and the edit moves on to the next
// row (on the last row it opens there again). The next edit waits for the list's timer, a
// control of the form, so that the ending edit has closed first. An edit ended without a
// change (nothing typed) keeps the value and opens no further edit.

#include "forms/listview.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace ado {
class Recordset;
}

namespace setup {

class RatingList : public forms::ListView {
    Q_OBJECT
public:
    explicit RatingList(QWidget* parent = nullptr);

    // Columns "Wert" (valueWidthTwips wide, shown on the right) and "Biodaten", one row per
    // attribute with the value "0".
    void setUpRatings(const QStringList& attributes, int valueWidthTwips);
    // The timer that opens the next edit; its interval is the form's.
    void setEditTimer(QTimer* timer);

    // The attributes and their values, in list order.
    QStringList attributes() const;
    QStringList values() const;

    // The edit cycle; the list's own events call them.
    void Click();
    void AfterLabelEdit(int& cancel, QString& newString);
    void Timer();

private:
    QPointer<QTimer> m_timer;
};

// What an attribute of a rating list means: its column in the first row of the
// descriptions table.
QString ratingDescription(ado::Recordset& descriptions, const QString& attribute);

} // namespace setup

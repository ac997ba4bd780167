#pragma once
// The criteria of Find and Filter and the keys of Sort, evaluated by the layer on the rows
// in memory (never turned into SQL).
//
// Criteria:   <field> <op> <value>, op one of LIKE = <> < > <= >=
//             Filter also joins them with AND / OR and brackets.
// Field:      a name, or [a name] with blanks.
// Value:      'text' ('' for a quote), #m/d/yyyy[ h:mm:ss]# (or #yyyy-mm-dd ...#), a number,
//             TRUE / FALSE, or NULL (with = and <> only).
// LIKE compares the field's text form without regard to case (Unicode folding, umlauts
// included); "*" and "%" stand for any run of characters, "?" and "_" for one; every
// other character is literal. The other operators compare numbers as numbers, date-times
// as date-times, Yes/No as truth values and texts without regard to case; a Null field
// matches nothing but "= NULL".
// Sort:       <field> [ASC|DESC], ...

#include "ado/recordset_p.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace ado::detail {

class Criteria {
public:
    // Raises ErrInvalidArgument for text that is no criteria, ErrItemNotFound for an
    // unknown field. `combined`: AND, OR and brackets allowed (Filter).
    static Criteria parse(const QString& text, const Store& store, bool combined);

    bool matches(const RowData& row) const;

    struct Node; // the parsed expression
private:
    std::shared_ptr<const Node> m_root;
};

struct SortKey {
    int column = 0;
    bool descending = false;
};

// Raises like Criteria::parse.
QList<SortKey> parseSort(const QString& text, const Store& store);

// Orders two values of one column: Null first, numbers and date-times by value, texts in
// German order without regard to case. <0, 0, >0.
int compareValues(const QVariant& a, const QVariant& b);

// The "*%?_" pattern match on texts already case-folded.
bool likeMatch(QStringView text, QStringView pattern);

} // namespace ado::detail

#include "com/types.h"

#include "runtime/datetext.h"

#include <cmath>

namespace com {

QDate zeroDate() { return QDate(1899, 12, 30); }

OleDate OleDate::fromDate(QDate d) { return {double(zeroDate().daysTo(d))}; }

OleDate OleDate::fromDateTime(const QDateTime& dt)
{
    const double days = double(zeroDate().daysTo(dt.date()));
    const double secs = double(dt.time().msecsSinceStartOfDay() / 1000) / 86400.0;
    // Before the zero date the fraction counts away from zero, as in the old format.
    return {days < 0 ? days - secs : days + secs};
}

QDate OleDate::date() const { return zeroDate().addDays(qint64(std::trunc(value))); }

QDateTime OleDate::dateTime() const
{
    const double whole = std::trunc(value);
    const qint64 secs = qint64(std::llround(std::fabs(value - whole) * 86400.0));
    return runtime::naiveDateTime(date()).addSecs(secs);
}

} // namespace com

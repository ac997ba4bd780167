/*
 * Fires a form's QTimer on demand in tests. When a scripted clock is given, it is first moved on
 * by the given seconds, so the timer's slots see the later time. The named overload finds the
 * timer among the form's children by case-insensitive object name.
 */
#include "support/timers.h"

#include "ui/scriptedui.h"

#include <QMetaObject>
#include <QTimer>
#include <gtest/gtest.h>

namespace testsupport {

void fireTimer(QTimer* timer, forms::ScriptedUi* clock, int64_t seconds)
{
    // ASSERT_NE returns from this void function when it fails, so nothing is fired.
    ASSERT_NE(timer, nullptr);
    if (clock)
        clock->advance(seconds);
    // timeout() is a private signal: only the meta-object system may raise it from outside.
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

void fireTimer(QObject* form, const QString& timerName, forms::ScriptedUi* clock, int64_t seconds)
{
    QTimer* timer = nullptr;
    for (QTimer* candidate : form->findChildren<QTimer*>())
        if (candidate->objectName().compare(timerName, Qt::CaseInsensitive) == 0)
            timer = candidate;
    ASSERT_NE(timer, nullptr) << "no timer " << timerName.toStdString();
    fireTimer(timer, clock, seconds);
}

} // namespace testsupport

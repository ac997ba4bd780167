#pragma once
// Timers fired by hand, so that no test waits for one.

#include <QString>
#include <cstdint>

class QObject;
class QTimer;

namespace forms {
class ScriptedUi;
}

namespace testsupport {

// Advances the scripted clock (when given) by the seconds, then lets the timer tick once,
// as the event loop would: its handlers run before this returns.
void fireTimer(QTimer* timer, forms::ScriptedUi* clock = nullptr, int64_t seconds = 0);
// The same for the timer control of that name on a form ("timBall"); fails the test when
// the form has none.
void fireTimer(QObject* form, const QString& timerName, forms::ScriptedUi* clock = nullptr, int64_t seconds = 0);

} // namespace testsupport

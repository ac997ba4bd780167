/*
 * Holds the process-wide debug flag and the replaceable error reporter, and decides in
 * Steps::failed what a caught step error leads to.
 */
#include "runtime/errorpolicy.h"

#include <QtGlobal>
#include <atomic>

namespace runtime {

namespace {
std::atomic<bool> g_debug{false};

void warn(const VbError& e) { qWarning("%s", qUtf8Printable(errorText(e))); }

ErrorReporter& reporter()
{
    static ErrorReporter r = warn;
    return r;
}
} // namespace

void setDebugMode(bool on) { g_debug = on; }

bool debugMode() { return g_debug; }

void setErrorReporter(ErrorReporter r) { reporter() = r ? std::move(r) : ErrorReporter(warn); }

void reportError(const VbError& error)
{
    // A reporter that fails itself must not turn a reported error into a crash.
    try {
        reporter()(error);
    } catch (const VbError&) {
    }
}

void Steps::failed(const VbError& e)
{
    m_error = e;
    // Without a note, NoteInDebug drops the error and goes on, as AlwaysSkip does.
    if (m_policy == ErrorPolicy::NoteInDebug && debugMode() && m_note) {
        m_note(e);
        return;
    }
    if (m_policy == ErrorPolicy::SkipUnlessDebug && debugMode()) {
        // Once stopped, every later step returns false without running.
        m_stopped = true;
        reportError(e);
    }
}

} // namespace runtime

#pragma once
// "Ignore unless debug": the one way procedures deal with runtime errors.
//
// A procedure runs its statements as steps:
//
//     runtime::Steps steps;
//     steps([&] { ... });
//     steps([&] { ... });
//
// A step that throws a VbError is cut short there. Outside debug mode the error is
// dropped and the next step runs, as the old "resume with the next statement" did. In
// debug mode the error is handed to the reporter and the rest of the procedure is
// skipped: the old program showed the error and stopped the procedure, and a stopped
// procedure is what its caller sees here too. Nothing is rethrown in either mode.
// Other exception types are not caught.

#include "runtime/vberror.h"

#include <functional>
#include <optional>
#include <utility>

namespace runtime {

// Process-wide; switched on by "/DEBUG".
void setDebugMode(bool on);
bool debugMode();

// Receives each error that debug mode reports. The default writes "<number>:
// <description>" as a warning; the program replaces it with a message box. An empty
// function restores the default.
using ErrorReporter = std::function<void(const VbError&)>;
void setErrorReporter(ErrorReporter reporter);
void reportError(const VbError& error);

class Steps {
public:
    // Runs the step unless an earlier one stopped the procedure. True when it ran and
    // did not fail.
    template <class F>
    bool operator()(F&& step)
    {
        if (m_stopped)
            return false;
        try {
            std::forward<F>(step)();
            return true;
        } catch (const VbError& e) {
            failed(e);
            return false;
        }
    }

    // A step failed (in either mode).
    bool hasFailed() const { return m_error.has_value(); }
    // The rest of the procedure is skipped (debug mode only).
    bool stopped() const { return m_stopped; }
    // The most recent failure.
    const std::optional<VbError>& lastError() const { return m_error; }

private:
    void failed(const VbError& e);

    std::optional<VbError> m_error;
    bool m_stopped = false;
};

} // namespace runtime

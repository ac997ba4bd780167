#pragma once
// "Ignore unless debug": the one way procedures deal with runtime errors.
//
// A procedure runs its statements as steps:
//
//     runtime::Steps steps;
//     steps([&] { ... });
//     steps([&] { ... });
//
// A step that throws a VbError is cut short there; what happens next is the procedure's
// policy:
// - SkipUnlessDebug (the default): outside debug mode the error is dropped and the next
//   step runs, as the old "resume with the next statement" did. In debug mode the error
//   is handed to the reporter and the rest of the procedure is skipped: the old program
//   showed the error and stopped the procedure. Nothing is rethrown.
// - AlwaysSkip: the error is dropped and the next step runs, in debug mode too (the
//   intro of the start screen, clean-ups).
// - LetThrough: the error reaches the caller, whose handler deals with it (a procedure
//   that skips outside debug mode but must end in its own handler in debug mode picks
//   this policy when debug mode is on).
// - NoteInDebug: the error is dropped and the next step runs; in debug mode the
//   procedure's own note (given to the constructor) gets it first, and the procedure goes
//   on (the report run beeps and logs instead of stopping).
// Other exception types are never caught.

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

enum class ErrorPolicy { SkipUnlessDebug, AlwaysSkip, LetThrough, NoteInDebug };

class Steps {
public:
    explicit Steps(ErrorPolicy policy = ErrorPolicy::SkipUnlessDebug) : m_policy(policy) {}
    // NoteInDebug with the note that debug mode hands each error to.
    explicit Steps(std::function<void(const VbError&)> noteInDebug)
        : m_policy(ErrorPolicy::NoteInDebug), m_note(std::move(noteInDebug))
    {
    }

    // Runs the step unless an earlier one stopped the procedure. True when it ran and
    // did not fail.
    template <class F> bool operator()(F&& step)
    {
        if (m_stopped)
            return false;
        try {
            std::forward<F>(step)();
            return true;
        } catch (const VbError& e) {
            if (m_policy == ErrorPolicy::LetThrough)
                throw;
            failed(e);
            return false;
        }
    }

    // A step failed (in either mode) and was skipped.
    bool hasFailed() const { return m_error.has_value(); }
    // The rest of the procedure is skipped (debug mode only).
    bool stopped() const { return m_stopped; }
    // The most recent failure.
    const std::optional<VbError>& lastError() const { return m_error; }

private:
    void failed(const VbError& e);

    ErrorPolicy m_policy;
    std::function<void(const VbError&)> m_note;
    std::optional<VbError> m_error;
    bool m_stopped = false;
};

} // namespace runtime

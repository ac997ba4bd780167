#pragma once
// The runtime error a call raises.

#include "runtime/vberror.h"

#include <utility>

namespace testsupport {

// The error the call raises; number 0 when it returns normally. The database layer's
// errors are runtime errors too.
template <class F> runtime::VbError errorOf(F&& f)
{
    try {
        std::forward<F>(f)();
    } catch (const runtime::VbError& e) {
        return e;
    }
    return runtime::VbError{0, QString()};
}

template <class F> int errorNumber(F&& f) { return errorOf(std::forward<F>(f)).number; }

} // namespace testsupport

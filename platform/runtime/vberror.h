#pragma once
// Errors of the old runtime: a number and a German description.

#include <QString>

namespace runtime {

enum ErrorNumber : int {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrSubscript = 9,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrFileNotFound = 53,
    ErrFileExists = 58,
    ErrDeviceUnavailable = 68,
    ErrPermissionDenied = 70,
    ErrDiskNotReady = 71,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrCannotCreateObject = 429,
};

struct VbError {
    int number = 0;
    QString description;
};

// The German text for a runtime error number; a generic text for unknown numbers.
QString errorDescription(int number);

// How error boxes and log lines show an error: "<number>: <description>".
QString errorText(int number, const QString& description);
inline QString errorText(const VbError& error) { return errorText(error.number, error.description); }

// Throws VbError{number, errorDescription(number)}. Only inside one module: callers
// across a module boundary get the number back as an HRESULT.
[[noreturn]] void raise(int number);
[[noreturn]] void raise(int number, const QString& description);

} // namespace runtime

#pragma once
// The activity log quma.log in the state folder.

#include <QFile>
#include <QString>
#include <memory>

namespace core::program {

// The open log; null while it is closed.
extern std::unique_ptr<QFile> gLogStream;

// One call, three meanings:
// - log closed: opens the file (creating it) and writes nothing, whatever the message;
// - log open, message not empty: appends "<general date of now>;<message>";
// - log open, message empty: closes it.
// After each, a file larger than 64000 bytes is closed and deleted, so the next call
// opens a new one and its message is lost. Errors are ignored unless in debug mode.
void WriteLog(const QString& message);

} // namespace core::program

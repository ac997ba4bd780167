#include "core/program/writelog.h"

#include "core/program/programfolder.h"
#include "runtime/datetext.h"
#include "runtime/errorpolicy.h"
#include "runtime/privatefile.h"
#include "runtime/vberror.h"
#include "ui/uiservices.h"

#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace core::program {

std::unique_ptr<QFile> gLogStream;

namespace {
constexpr qint64 MaxLogSize = 64000;

// The log names the databases used, and with them their owners: a new log is the user's
// alone.
void open(const QString& path)
{
    const int fd = runtime::openPrivateForAppend(path);
    if (fd < 0)
        runtime::raise(errno == EACCES || errno == EPERM ? runtime::ErrPermissionDenied : runtime::ErrPathFileAccess);
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        runtime::raise(runtime::ErrPathFileAccess);
    }
    gLogStream = std::move(file);
}

void append(const QString& message)
{
    // UTF-8 rather than the old program's ANSI code page: names with any letters survive,
    // and it is what Linux tools expect.
    const QByteArray line = (runtime::generalDate(forms::ui().now()) + u';' + message + u'\n').toUtf8();
    // Flushed line by line, so the size check below sees what was written.
    if (gLogStream->write(line) != line.size() || !gLogStream->flush())
        runtime::raise(57); // device read/write error
}

void close() { gLogStream.reset(); }

void limitSize(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        runtime::raise(runtime::ErrFileNotFound);
    if (info.size() <= MaxLogSize)
        return;
    close();
    if (!QFile::remove(path))
        runtime::raise(runtime::ErrPermissionDenied);
}
} // namespace

void WriteLog(const QString& message)
{
    runtime::Steps steps;
    const QString path = statePath(QStringLiteral("quma.log"));
    steps([&] {
        if (!gLogStream)
            open(path);
        else if (!message.isEmpty())
            append(message);
        else
            close();
    });
    steps([&] { limitSize(path); });
}

} // namespace core::program

/*
 * Opens a saved file through a replaceable opener. That is the function given to setFileOpener, or
 * by default the program the desktop associates with the file's suffix, started detached with the
 * absolute path as its only argument. When either route fails, the optional unopened handler gets
 * the path before openFile answers false. Both settings are function-local statics, created on
 * first use.
 */
#include "sheet/handover.h"

#include "desktop/association.h"

#include <QFileInfo>
#include <QProcess>
#include <QtGlobal>

namespace sheet {

namespace {

bool openWithDesktop(const QString& path)
{
    // A file without a suffix, or with one no program is associated with, gives an empty program
    // and counts as a file nothing could open.
    const QString program = desktop::associatedProgramForExtension(QFileInfo(path).suffix());
    if (program.isEmpty()) {
        qWarning("No application is associated with %s; the workbook stays at %s",
                 qUtf8Printable(QFileInfo(path).suffix()), qUtf8Printable(path));
        return false;
    }
    // The path is one argument of the program itself: no shell sees it.
    if (!QProcess::startDetached(program, {QFileInfo(path).absoluteFilePath()})) {
        qWarning("%s could not be started; the workbook stays at %s", qUtf8Printable(program), qUtf8Printable(path));
        return false;
    }
    return true;
}

FileOpener& opener()
{
    static FileOpener current;
    return current;
}

UnopenedHandler& unopened()
{
    static UnopenedHandler current;
    return current;
}

} // namespace

void setFileOpener(FileOpener f) { opener() = std::move(f); }

bool openFile(const QString& path)
{
    const bool opened = opener() ? opener()(path) : openWithDesktop(path);
    if (!opened && unopened())
        unopened()(path);
    return opened;
}

void setUnopenedHandler(UnopenedHandler handler) { unopened() = std::move(handler); }

} // namespace sheet

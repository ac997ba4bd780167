#include "statistics/showstatistic.h"

#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "core/program/settings.h"
#include "shell/formroutines.h"
#include "statistics/frmstatistic.h"
#include "ui/uiservices.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

namespace statistics {

namespace {

const QString ShippedTemplate = QStringLiteral("quma.xlt");

// The configured template; a bare name lies in the resource folder, and one that does
// not exist gives way to the shipped template.
QString templatePath()
{
    QString path = core::program::iniValue(core::program::ini::StatisticTemplate);
    if (!path.contains(QLatin1Char('/')))
        path = core::program::resourcePath(path);
    if (!QFileInfo(path).isFile())
        path = core::program::resourcePath(ShippedTemplate);
    return path;
}

// The reports need a spreadsheet program of 1997 or later for the template type.
bool spreadsheetProgramFound()
{
    const QString program = shell::FindApp(ShippedTemplate, core::program::resourceDir());
    if (program.isEmpty())
        return false;
    const QDateTime built = QFileInfo(program).lastModified();
    return built.isValid() && built > QDateTime(QDate(1997, 1, 1), QTime(0, 0));
}

} // namespace

void ShowStatistic(QWidget* owner)
{
    core::program::gStatisticTemplate = templatePath();
    if (!spreadsheetProgramFound()) {
        forms::ui().msgBox(QStringLiteral("Es muß Excel 97 oder höher für die ") + QStringLiteral("\r\n")
                               + QStringLiteral("statistische Auswertung installiert sein!"),
                           forms::vbInformation);
        return;
    }

    // Owned by the caller only while it shows, so that closing the caller later cannot
    // take the form with it.
    QPointer<StatisticForm> form = &frmStatistic();
    const Qt::WindowFlags flags = form->windowFlags();
    form->setParent(owner, flags);
    const auto unparent = qScopeGuard([&] {
        if (form)
            form->setParent(nullptr, flags);
    });
    form->Show(forms::vbModal);
}

} // namespace statistics

// Until the application shell exists, the program shows that its libraries load.

#include "com/activation.h"
#include "com/comptr.h"
#include "utilix/utilix.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("QUMA"));
    com::ComPtr<utilix::_clsUtilix> tools;
    const com::HRESULT h = com::createInstance(utilix::CLSID_clsUtilix, utilix::IID__clsUtilix, tools);
    QLabel label(com::succeeded(h)
                     ? QStringLiteral("Quma: die Hilfsbibliothek ist geladen. Die Programmoberfläche folgt.")
                     : QStringLiteral("Quma: die Hilfsbibliothek Utilix ist nicht registriert (0x%1).")
                           .arg(uint32_t(h), 8, 16, QLatin1Char('0')));
    label.setMargin(24);
    label.setWindowTitle(QStringLiteral("QUMA"));
    label.show();
    const int rc = app.exec();
    tools.reset(); // before the application object goes
    return rc;
}

#include "masterdata/frmtournaments.h"

#include <QVBoxLayout>

namespace masterdata {

TournamentsForm::TournamentsForm() : Form(QStringLiteral("frmTournaments")) {}

void TournamentsForm::createControls()
{
    setCaption(QStringLiteral("Turniere"));
    auto* layout = new QVBoxLayout(this);
    QPushButton* exit = cmdExit.create();
    exit->setText(QStringLiteral("&Schliessen"));
    layout->addWidget(exit);
    connect(exit, &QPushButton::clicked, this, [this] { Unload(); });
}

TournamentsForm& frmTournaments() { return forms::defaultInstance<TournamentsForm>(); }

} // namespace masterdata

#include "masterdata/frmdbdata.h"

#include "ado/connection.h"
#include "core/database.h"
#include "core/globals.h"
#include "forms/uiservices.h"

#include <QTimer>
#include <QVBoxLayout>

namespace masterdata {

DBdataForm::DBdataForm() : Form(QStringLiteral("frmDBdata")) {}

void DBdataForm::createControls()
{
    auto* layout = new QVBoxLayout(this);
    const std::pair<forms::Control<QPushButton>*, const char*> buttons[] = {
        {&cmdClubs, "Vereine"},    {&cmdGames, "Spiele"},         {&cmdLocations, "Spielorte"},
        {&cmdPersons, "Personen"}, {&cmdTournaments, "Turniere"},
    };
    for (const auto& [button, caption] : buttons) {
        QPushButton* b = button->create();
        b->setText(QString::fromUtf8(caption));
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this] { openEditor(); });
    }
}

void DBdataForm::Form_Load()
{
    // The file dialog opens over this window before it shows: the window takes the place
    // its show will give it now, not the default one in the screen's top left corner.
    if (!isVisible()) {
        adjustSize();
        adjustPosition(parentWidget());
    }
    m_connected = shell::DBConnect(1, shell::ChooseDBFile(this, 1));
    if (m_connected)
        setCaption(shell::gDb1Name);
}

void DBdataForm::Form_Activate()
{
    if (m_connected)
        return;
    forms::ui().msgBox(QStringLiteral("Keine Datenbank ausgewählt!"), forms::vbInformation);
    // Later: a form cannot end its own show from inside the activation.
    QTimer::singleShot(0, this, [this] { Unload(); });
}

void DBdataForm::openEditor()
{
    if (shell::gConn1().State() != ado::adStateOpen)
        return;
    // The editors of clubs, games, venues, persons and tournaments are not part of the
    // program yet.
}

DBdataForm& frmDBdata() { return forms::defaultInstance<DBdataForm>(); }

} // namespace masterdata

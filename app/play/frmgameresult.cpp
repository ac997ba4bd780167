#include "play/frmgameresult.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/globals.h"
#include "forms/uiservices.h"
#include "runtime/errorpolicy.h"

#include <QHBoxLayout>

namespace play {

GameResultForm::GameResultForm() : Form(QStringLiteral("frmGameResult")) {}

void GameResultForm::createControls()
{
    setCaption(QStringLiteral("Spielstand"));
    auto* layout = new QHBoxLayout(this);
    QPushButton* end = cmdEnd.create();
    end->setText(QStringLiteral("Spiel &beenden"));
    QPushButton* cont = cmdContinue.create();
    cont->setText(QStringLiteral("Spiel &fortsetzen"));
    cont->setDefault(true);
    layout->addWidget(end);
    layout->addWidget(cont);
    connect(end, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
    connect(cont, &QPushButton::clicked, this, [this] { cmdContinue_Click(); });
}

void GameResultForm::Form_Activate() { cmdContinue->setFocus(); }

void GameResultForm::cmdEnd_Click()
{
    if (forms::ui().msgBox(QStringLiteral("Spiel beenden?"),
                           forms::vbOKCancel + forms::vbQuestion + forms::vbDefaultButton2)
        != forms::vbOK)
        return;
    shell::gEndGame = true;
    Unload();
}

void GameResultForm::cmdContinue_Click() { Unload(); }

// Esc outside an edit goes back to the match.
void GameResultForm::reject() { cmdContinue_Click(); }

void GameResultForm::Form_Unload(int& cancel)
{
    // The scoreboard goes on at the running inning.
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    steps([] {
        if (shell::rsCurrentGame && shell::rsCurrentGame->State() == ado::adStateOpen
            && shell::rsCurrentGame->RecordCount() > 0)
            shell::rsCurrentGame->MoveLast();
    });
}

GameResultForm& frmGameResult() { return forms::defaultInstance<GameResultForm>(); }

} // namespace play

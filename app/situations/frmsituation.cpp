#include "situations/frmsituation.h"

#include "core/programfolder.h"
#include "runtime/errorpolicy.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace situations {

SituationForm::SituationForm() : Form(QStringLiteral("frmSituation")) {}

void SituationForm::createControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* tables = new QHBoxLayout;
    layout->addLayout(tables);
    const char* const tableKinds[] = {"Kleinbrett", "Matchbillard"};
    for (int i = 0; i < 2; ++i) {
        QRadioButton* option = optTable.create(i);
        option->setText(QString::fromLatin1(tableKinds[i]));
        tables->addWidget(option);
    }

    QGroupBox* frame = fraSave.create();
    frame->setTitle(QStringLiteral("Speichern für"));
    auto* buttons = new QHBoxLayout(frame);
    for (int i = 0; i <= 2; ++i) {
        QPushButton* button = cmdClose.create(i, frame);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] { Unload(); });
    }
    cmdClose(0)->setText(QStringLiteral("Beide"));
    layout->addWidget(frame);
}

void SituationForm::Form_Load()
{
    fraSave->setVisible(Rs2 != nullptr);
    runtime::Steps steps;
    steps([this] {
        // The library's own database carries no password.
        m_connection.Open(ConnString.isEmpty() ? shell::statePath(QStringLiteral("quma_ss.mdb")) : ConnString);
    });
}

void SituationForm::Form_Unload(int&)
{
    runtime::Steps()([this] { m_connection.Close(); });
}

SituationForm& frmSituation() { return forms::defaultInstance<SituationForm>(); }

} // namespace situations

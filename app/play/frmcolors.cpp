#include "play/frmcolors.h"

#include <QVBoxLayout>

namespace play {

ColorsForm::ColorsForm() : Form(QStringLiteral("frmColors")) {}

void ColorsForm::createControls()
{
    setCaption(QStringLiteral("Farbeneinstellung"));
    auto* layout = new QVBoxLayout(this);
    QPushButton* close = cmdClose.create();
    close->setText(QStringLiteral("OK"));
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, [this] { Unload(); });
}

ColorsForm& frmColors() { return forms::defaultInstance<ColorsForm>(); }

} // namespace play

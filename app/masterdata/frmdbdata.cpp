/*
 * The data menu: Form_Load asks for a database file and connects it in slot 1, Form_Activate
 * closes the menu when no database was connected, and five of the six buttons in the frame each
 * open one editor modally through openEditor. Each button's editor comes from a lambda that
 * returns that editor's default instance, so the instance is fetched only when the button is
 * clicked. m_connected is written by each Form_Load and read by the Form_Activate that follows it.
 */
#include "masterdata/frmdbdata.h"

#include "masterdata/frmgames.h"
#include "masterdata/frmtournaments.h"
#include "masterdata/grideditor.h"

#include "ado/connection.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "forms/controls.h"
#include "runtime/errorpolicy.h"
#include "ui/uiservices.h"

#include <QGridLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace masterdata {

DBdataForm::DBdataForm() : Form(QStringLiteral("frmDBdata")) {}

void DBdataForm::createControls()
{
    QGroupBox* frame = Frame1.create();
    auto* grid = new QGridLayout(frame);
    struct Button {
        forms::Control<QPushButton>* control;
        const char* text;
        int row, column;
        // Returns a reference; the table's lambdas wrap it in std::ref, because a lambda that
        // returned the form itself would return it by value.
        std::function<forms::Form&()> editor;
    };
    // Row and column place each button in the frame's grid; the export button has no editor, so it
    // gets no click handler.
    const Button buttons[] = {
        {&cmdPersons, "&Personen", 0, 0, [] { return std::ref(frmPersons()); }},
        {&cmdGames, "S&pielestatistik", 0, 1, [] { return std::ref(frmGames()); }},
        {&cmdLocation, "Spielst&ätten", 1, 0, [] { return std::ref(frmLocations()); }},
        {&cmdTours, "&Turniere", 1, 1, [] { return std::ref(frmTournaments()); }},
        {&cmdAss, "&Vereine", 2, 0, [] { return std::ref(frmAssociations()); }},
        {&cmdExport, "Spiele &exportieren", 2, 1, nullptr},
    };
    for (const Button& b : buttons) {
        QPushButton* button = b.control->create(frame);
        button->setText(QString::fromUtf8(b.text));
        button->setAutoDefault(false);
        forms::resizeTwips(button, 2055, 495);
        // The size given in twips is fixed, so the grid layout does not stretch the buttons.
        button->setFixedSize(button->size());
        grid->addWidget(button, b.row, b.column);
        // The editor function is captured by copy, because the table is local to this method.
        if (b.editor)
            connect(button, &QPushButton::clicked, this, [this, editor = b.editor] { openEditor(editor()); });
    }
    cmdExport.peek()->setVisible(false);
    // The hidden button keeps its place in the frame.
    QSizePolicy keep = cmdExport.peek()->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    cmdExport.peek()->setSizePolicy(keep);

    QPushButton* exit = cmdExit.create();
    exit->setText(QStringLiteral("&Schliessen"));
    exit->setAutoDefault(false);
    forms::resizeTwips(exit, 2055, 495);
    exit->setFixedSize(exit->size());
    connect(exit, &QPushButton::clicked, this, [this] { Unload(); });

    forms::StatusBar* status = StatusBar1.create();
    status->addCommonPanels();

    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addWidget(exit, 0, Qt::AlignRight);
    main->addWidget(status);

    setTabOrder(cmdPersons.peek(), cmdGames.peek());
    setTabOrder(cmdGames.peek(), cmdLocation.peek());
    setTabOrder(cmdLocation.peek(), cmdTours.peek());
    setTabOrder(cmdTours.peek(), cmdAss.peek());
    setTabOrder(cmdAss.peek(), exit);
}

void DBdataForm::Form_Load()
{
    // The caption stays empty unless a database is connected.
    setCaption(QString());
    // The file dialog opens over this window before it shows: the window takes the place
    // its show will give it now, not the default one in the screen's top left corner.
    if (!isVisible()) {
        adjustSize();
        adjustPosition(parentWidget());
    }
    // The dialog's result goes straight to DBConnect; whatever DBConnect returns decides whether
    // Form_Activate closes the menu again.
    m_connected = core::program::DBConnect(1, core::program::ChooseDBFile(this, 1));
    if (m_connected)
        setCaption(core::program::gDb1Name);
}

void DBdataForm::Form_Activate()
{
    if (m_connected)
        return;
    forms::ui().msgBox(QStringLiteral("Keine Datenbank ausgewählt!"), forms::vbInformation);
    // Later: a form cannot end its own show from inside the activation.
    QTimer::singleShot(0, this, [this] { Unload(); });
}

void DBdataForm::openEditor(forms::Form& editor)
{
    // No editor opens while slot 1 is not open.
    if (core::program::gConn1().State() != ado::adStateOpen)
        return;
    runtime::Steps steps;
    // A failure while showing the editor is handled by the Steps policy and does not leave this
    // handler.
    steps([&] { editor.Show(forms::vbModal); });
}

DBdataForm& frmDBdata() { return forms::defaultInstance<DBdataForm>(); }

} // namespace masterdata

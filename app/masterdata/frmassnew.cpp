/*
 * The new-club dialog: Form_Load opens the venues table of the slot-1 database read-only and
 * FillLocationList turns each venue into one list item, and OK appends a club row to the clubs
 * editor's data control (frmAssociations().Adodc1) and sends it with UpdateBatch. The recordset
 * rsLocations lives from Form_Load to Form_Unload, and FillLocationList only requeries it, so it
 * needs Form_Load to have opened it first. The venue editor behind cmdLoc may change the venues,
 * so the list is refilled when that editor closes. m_added is cleared on each load and set only
 * once UpdateBatch has returned, which is what rowAdded reports.
 */
#include "masterdata/frmassnew.h"

#include "masterdata/grideditor.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/masterdata/masterdata.h"
#include "core/program/database.h"
#include "runtime/errorpolicy.h"
#include "runtime/numeric.h"
#include "runtime/vberror.h"
#include "ui/uiservices.h"

#include <QGridLayout>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace core::masterdata;

namespace masterdata {

AssNewForm::AssNewForm() : Form(QStringLiteral("frmAssNew")) {}

AssNewForm::~AssNewForm() = default;

AssNewForm& frmAssNew() { return forms::defaultInstance<AssNewForm>(); }

void AssNewForm::createControls()
{
    QLabel* assLabel = lblAss.create();
    assLabel->setText(QStringLiteral("Vereinssitz"));
    QListWidget* list = List1.create();
    assLabel->setBuddy(list);
    QLabel* nameLabel = lblName.create();
    nameLabel->setText(QStringLiteral("Name"));
    QLineEdit* name = txtName.create();
    nameLabel->setBuddy(name);
    QLabel* shortLabel = lblShortName.create();
    shortLabel->setText(QStringLiteral("Kurzbezeichnung"));
    QLineEdit* shortName = txtShortName.create();
    shortLabel->setBuddy(shortName);
    QPushButton* cancel = cmdCancel.create();
    cancel->setText(QStringLiteral("&Abbrechen"));
    QPushButton* ok = cmdOK.create();
    ok->setText(QStringLiteral("&Speichern"));
    QPushButton* loc = cmdLoc.create();
    loc->setText(QStringLiteral("Spielstätten &bearbeiten"));
    for (QPushButton* b : {cancel, ok, loc})
        b->setAutoDefault(false);
    forms::StatusBar* status = StatusBar1.create();
    status->addCommonPanels();

    auto* grid = new QGridLayout;
    grid->addWidget(assLabel, 0, 0);
    // The venue list fills rows 1 to 7 of the left column while the right column stacks the fields
    // and buttons; row 6 stretches, and the venue-editor button sits in row 8 below the list.
    grid->addWidget(list, 1, 0, 7, 1);
    grid->addWidget(nameLabel, 0, 1);
    grid->addWidget(name, 1, 1);
    grid->addWidget(shortLabel, 2, 1);
    grid->addWidget(shortName, 3, 1);
    grid->addWidget(cancel, 4, 1);
    grid->addWidget(ok, 5, 1);
    grid->setRowStretch(6, 1);
    grid->addWidget(loc, 8, 0, Qt::AlignLeft);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(status);
    // 7200 by 4200 twips is 5 by about 2.9 inches at 1440 twips per inch.
    forms::resizeTwips(this, 7200, 4200);

    setTabOrder(list, name);
    setTabOrder(name, shortName);
    setTabOrder(shortName, ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, loc);

    // Only a venue the user chose is a seat: the list makes a row current without choosing
    // it as soon as it takes the focus.
    connect(list, &QListWidget::itemSelectionChanged, this,
            [this] { cmdOK->setEnabled(!List1->selectedItems().isEmpty()); });
    connect(ok, &QPushButton::clicked, this, &AssNewForm::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &AssNewForm::cmdCancel_Click);
    connect(loc, &QPushButton::clicked, this, &AssNewForm::cmdLoc_Click);
}

void AssNewForm::Form_Load()
{
    m_added = false;
    // FillLocationList runs after these steps whatever they did; it checks rsLocations itself, and
    // a recordset whose Open failed makes only its requery step fail.
    runtime::Steps steps;
    steps([&] { setCaption(QStringLiteral("Neuer Verein")); });
    steps([&] {
        rsLocations = std::make_unique<ado::Recordset>();
        rsLocations->Open(QStringLiteral("T_Locations"), &core::program::gConn1(), ado::adOpenDynamic,
                          ado::adLockReadOnly);
    });
    FillLocationList();
}

void AssNewForm::FillLocationList()
{
    runtime::Steps steps;
    // Cleared before the step, so a failed requery leaves an empty list rather than the venues of
    // an earlier showing.
    List1->clear();
    steps([&] {
        if (!rsLocations)
            return;
        // Requery reads T_Locations again and starts at its first row, so venues added in the
        // venue editor appear and the loop below sees all of them.
        rsLocations->Requery();
        for (; !rsLocations->IsEOF(); rsLocations->MoveNext()) {
            const auto value = [&](const char* name) { return rsLocations->Fields(QLatin1String(name)).Value(); };
            // cmdOK_Click takes runtime::val of the item's text as the LocationID, so the text
            // venueItem builds here is what carries the venue's key.
            List1->addItem(venueItem(value("LocationID"), value("ShortName"), value("Name")));
        }
    });
    // No row is current after a fill; together with the disabled OK button this makes the user
    // choose a seat again after every refill.
    List1->setCurrentRow(-1);
    // The list is as wide as its longest venue, and the window with it.
    steps([&] {
        QListWidget* list = List1;
        // The widest item plus the frame on both sides plus the vertical scroll bar, so the
        // longest venue stays readable even when the bar shows; a 180-pixel name with a 1-pixel
        // frame and a 16-pixel bar gives 198 pixels.
        list->setMinimumWidth(static_cast<QAbstractItemView*>(list)->sizeHintForColumn(0) + 2 * list->frameWidth()
                              + list->verticalScrollBar()->sizeHint().width());
    });
    // Enabled again only by a selection, through the itemSelectionChanged connection in
    // createControls.
    cmdOK->setEnabled(false);
}

void AssNewForm::cmdOK_Click()
{
    const QList<QListWidgetItem*> chosen = List1->selectedItems();
    // Nothing chosen means no seat and so no club; the dialog stays open.
    if (chosen.isEmpty())
        return;
    const QListWidgetItem* item = chosen.first();
    ado::Recordset* rs = frmAssociations().Adodc1->Recordset();
    // Tells the error handler whether AddNew created a row it must drop.
    bool started = false;
    try {
        rs->AddNew();
        started = true;
        rs->Fields(QStringLiteral("LastModified")).SetValue(forms::ui().now());
        rs->Fields(QStringLiteral("Name")).SetValue(txtName->text());
        rs->Fields(QStringLiteral("ShortName")).SetValue(txtShortName->text());
        rs->Fields(QStringLiteral("LocationID")).SetValue(runtime::val(item->text()));
        // UpdateBatch sends every pending change of the clubs recordset, not only the new row.
        rs->UpdateBatch(ado::adAffectAllChapters);
        m_added = true;
    } catch (const runtime::VbError& e) {
        // The club that was not written does not stay behind in the clubs grid.
        runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] {
            // A row still being added (a SetValue failed) is cancelled; a row that left add mode
            // but failed in UpdateBatch is dropped as a pending batch change; if AddNew itself
            // threw, there is nothing to undo. Failures here are skipped so the message still
            // shows.
            if (rs->EditMode() == ado::adEditAdd)
                rs->CancelUpdate();
            else if (started)
                rs->CancelBatch(ado::adAffectCurrent);
        });
        forms::ui().msgBox(e.description);
    }
    // The dialog closes after a success and after a failure alike; rowAdded tells the caller which
    // one it was.
    Unload();
}

void AssNewForm::cmdCancel_Click() { Unload(); }

void AssNewForm::cmdLoc_Click()
{
    runtime::Steps steps;
    // The modal show returns only when the venue editor closes, so the refill sees its changes.
    steps([&] { frmLocations().Show(forms::vbModal); });
    FillLocationList();
}

void AssNewForm::Form_Unload(int&)
{
    if (rsLocations) {
        // A failing Close is ignored; the pointer is reset anyway, so the next load opens a new
        // recordset.
        runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] { rsLocations->Close(); });
        rsLocations.reset();
    }
}

} // namespace masterdata

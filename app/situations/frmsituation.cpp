/*
 * Edits the stored billiard positions of one table kind: three balls placed with sliders or by
 * dragging on a table picture, a snapshot bitmap of the solution, a note and two attachments kept
 * beside the database. The one shared state is Adodc1's recordset. Slider changes write the ball
 * fields of the current row and set mDirty, and navigation, table switching and closing ask
 * whether to store those edits before leaving the row. Adodc1_WillMove saves mDirty and
 * Adodc1_MoveComplete restores it, so a move's own slider updates never count as edits. Form_Load
 * sets the connection and the table kind, and it can start save-for mode, where showEvent adds a
 * position and closing stores it for one or both players.
 */
#include "situations/frmsituation.h"

#include "core/program/appinfo.h"
#include "core/program/programfolder.h"
#include "core/program/sendemail.h"
#include "core/program/settings.h"
#include "core/situations/situationgeometry.h"
#include "core/situations/situationpicture.h"
#include "core/situations/situationrecords.h"
#include "shell/formroutines.h"

#include "ado/connectionstring.h"
#include "runtime/errorpolicy.h"
#include "runtime/vberror.h"
#include "ui/uiservices.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QProcess>
#include <QVBoxLayout>
#include <optional>

using namespace core::situations;

namespace situations {

SituationForm::SituationForm() : Form(QStringLiteral("frmSituation")) {}

// ---- building the window ----

void SituationForm::createControls()
{
    setWindowTitle(QStringLiteral("Stellungen"));
    auto* layout = new QVBoxLayout(this);

    // The data frame: navigation, the record buttons and the data control.
    QGroupBox* data = fraData.create();
    auto* dataLayout = new QHBoxLayout(data);
    cmdBack.create(data)->setArrowType(Qt::LeftArrow);
    cmdForward.create(data)->setArrowType(Qt::RightArrow);
    cmdDelete.create(data)->setText(QStringLiteral("&Löschen"));
    cmdUpdate.create(data)->setText(QStringLiteral("&Aktualisieren"));
    cmdAdd.create(data)->setText(QStringLiteral("&Hinzufügen"));
    // Adodc1 is the data source that the coordinate labels and the note field below are bound to.
    forms::DataControl* adodc = Adodc1.create(data);
    for (QWidget* w : {static_cast<QWidget*>(cmdBack.peek()), static_cast<QWidget*>(cmdForward.peek()),
                       static_cast<QWidget*>(cmdDelete.peek()), static_cast<QWidget*>(cmdUpdate.peek()),
                       static_cast<QWidget*>(cmdAdd.peek()), static_cast<QWidget*>(adodc)})
        dataLayout->addWidget(w);
    layout->addWidget(data);

    QGroupBox* table = fraTable.create();
    table->setTitle(QStringLiteral("Tisch"));
    auto* tableLayout = new QHBoxLayout(table);
    auto* group = new QButtonGroup(table);
    const char* const kinds[] = {"&Kleinbrett", "&Matchbillard"};
    // Button ids 0 and 1 are the table kinds that optTable_Click receives and that mTableKind
    // keeps.
    for (int i = 0; i < 2; ++i) {
        QRadioButton* option = optTable.create(i, table);
        option->setText(QString::fromUtf8(kinds[i]));
        group->addButton(option, i);
        tableLayout->addWidget(option);
    }
    // Code selecting an option clicks it, as a user does; a choice that goes is no click.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            optTable_Click(id);
    });
    layout->addWidget(table);

    QTabWidget* tabs = SSTab1.create();
    layout->addWidget(tabs);

    // Tab "1-Stellung": the table between its sliders, the coordinates beside it.
    auto* position = new QWidget;
    auto* grid = new QGridLayout(position);
    // picTable owns the TablePicture, and the other controls adopt widgets inside it. picBall(i)
    // is the i-th direct BallImage child of the game area, so that order must match the ball
    // indices used by sliders and GameArea.
    TablePicture* picture = picTable.adopt(new TablePicture(position));
    picGameArea.adopt(picture->gameArea());
    for (int i = 0; i < BallCount; ++i)
        picBall.adopt(i, picture->gameArea()->findChildren<BallImage*>(QString(), Qt::FindDirectChildrenOnly).at(i));
    // horizontal[i] and vertical[i] are wired to slider(i, ...) below, so their order must be the
    // ball order that sliderOf resolves by name.
    QSlider* horizontal[BallCount] = {slidWhiteX.create(position), slidYellowX.create(position),
                                      slidRedX.create(position)};
    QSlider* vertical[BallCount] = {slidWhiteY.create(position), slidYellowY.create(position),
                                    slidRedY.create(position)};
    auto* xSliders = new QVBoxLayout;
    auto* ySliders = new QHBoxLayout;
    for (int i = 0; i < BallCount; ++i) {
        QSlider* x = horizontal[i];
        x->setOrientation(Qt::Horizontal);
        // Slider values are the stored coordinates themselves: MinCoordinate to MaxX for X,
        // MinCoordinate to MaxY for Y.
        x->setRange(MinCoordinate, MaxX);
        xSliders->addWidget(x);
        QSlider* y = vertical[i];
        y->setOrientation(Qt::Vertical);
        y->setRange(MinCoordinate, MaxY);
        // The smallest Y at the top, as on the table.
        y->setInvertedAppearance(true);
        y->setInvertedControls(true);
        ySliders->addWidget(y);
        // Any value change calls slider, which moves the ball picture and writes the field of the
        // current row. Only a QSignalBlocker keeps code-set values from doing so.
        connect(x, &QSlider::valueChanged, this, [this, i] { slider(i, true); });
        connect(y, &QSlider::valueChanged, this, [this, i] { slider(i, false); });
    }
    grid->addWidget(picture, 0, 0);
    grid->addLayout(ySliders, 0, 1);
    grid->addLayout(xSliders, 1, 0);
    auto* coordinates = new QGridLayout;
    // Each ball's X label is followed by its Y label, so labels[i * 2 + axis] gives axis 0 as X
    // and axis 1 as Y, each bound to the matching field.
    forms::BoundLabel* labels[6] = {lblWX.create(position), lblWY.create(position), lblYX.create(position),
                                    lblYY.create(position), lblRX.create(position), lblRY.create(position)};
    const char* const ballNames[BallCount] = {"Weiß", "Gelb", "Rot"};
    for (int i = 0; i < BallCount; ++i) {
        coordinates->addWidget(new QLabel(QString::fromUtf8(ballNames[i]), position), i, 0);
        for (int axis = 0; axis < 2; ++axis) {
            forms::BoundLabel* label = labels[i * 2 + axis];
            label->SetDataSource(adodc);
            label->SetDataField(axis == 0 ? xField(i) : yField(i));
            coordinates->addWidget(label, i, 1 + axis);
        }
    }
    grid->addLayout(coordinates, 1, 1);
    tabs->addTab(position, QStringLiteral("1-Stellung"));
    // A press keeps where on the ball it was grabbed; the drop subtracts that offset so the ball
    // does not jump to the cursor.
    connect(picture->gameArea(), &GameArea::ballPressed, this,
            [this](int index, QPointF grab) { picBall_MouseDown(index, grab.x(), grab.y()); });
    connect(picture->gameArea(), &GameArea::ballDropped, this,
            [this](int index, QPointF point) { dropBall(index, point.x(), point.y()); });

    // Tab "2-Lösung": the snapshot and the editor.
    auto* solution = new QWidget;
    auto* solutionLayout = new QGridLayout(solution);
    QLabel* image = imgSituation.create(solution);
    // The snapshot label takes the table picture's size, and it is fixed at the size it has at
    // this point.
    image->setFixedSize(picture->size());
    image->setToolTip(QStringLiteral("Doppelklick für aktualisieren"));
    // Double clicks on the snapshot reach eventFilter, which writes and reloads it.
    image->installEventFilter(this);
    solutionLayout->addWidget(image, 0, 0, 1, 3);
    cmdEditPicture.create(solution)->setText(QStringLiteral("Bearbeite&n"));
    cmdExtEditor.create(solution)->setText(QStringLiteral("Editor auswählen"));
    QLabel* editing = lblEditPic.create(solution);
    editing->setText(QStringLiteral("Bildbearbeitung aktiv!"));
    editing->setVisible(false);
    solutionLayout->addWidget(cmdEditPicture.peek(), 1, 0);
    solutionLayout->addWidget(cmdExtEditor.peek(), 1, 1);
    solutionLayout->addWidget(editing, 1, 2);
    tabs->addTab(solution, QStringLiteral("2-Lösung"));

    // Tab "3-Zusatzinfo": the note and the attachments.
    auto* extra = new QWidget;
    auto* extraLayout = new QGridLayout(extra);
    auto* noteLabel = new QLabel(QStringLiteral("Notiz"), extra);
    forms::BoundLineEdit* note = txtNote.create(extra);
    note->SetDataSource(adodc);
    note->SetDataField(QStringLiteral("Note"));
    noteLabel->setBuddy(note);
    extraLayout->addWidget(noteLabel, 0, 0);
    extraLayout->addWidget(note, 0, 1, 1, 3);
    cmdViewVideo.create(extra)->setText(QStringLiteral("Video"));
    cmdAddVideo.create(extra)->setText(QStringLiteral("+"));
    cmdViewDoc.create(extra)->setText(QStringLiteral("Dokument"));
    cmdAddDoc.create(extra)->setText(QStringLiteral("+"));
    extraLayout->addWidget(cmdViewVideo.peek(), 1, 0);
    extraLayout->addWidget(cmdAddVideo.peek(), 1, 1);
    extraLayout->addWidget(cmdViewDoc.peek(), 1, 2);
    extraLayout->addWidget(cmdAddDoc.peek(), 1, 3);
    extraLayout->setRowStretch(2, 1);
    tabs->addTab(extra, QStringLiteral("3-Zusatzinfo"));

    QGroupBox* save = fraSave.create();
    save->setTitle(QStringLiteral("Speichern für"));
    // The frame stays hidden until Form_Load finds save-for mode active.
    save->setVisible(false);
    auto* saveLayout = new QHBoxLayout(save);
    // Buttons 0 to 2 pass their index to cmdClose_Click as SaveFor; only button 0 gets a caption
    // here.
    for (int i = 0; i <= 2; ++i) {
        QPushButton* button = cmdClose.create(i, save);
        saveLayout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdClose_Click(i); });
    }
    cmdClose(0)->setText(QStringLiteral("Beide"));
    layout->addWidget(save);

    auto* bottom = new QHBoxLayout;
    QLabel* mail = lblMail.create();
    mail->setText(core::program::appSupportAddress());
    mail->setCursor(Qt::PointingHandCursor);
    mail->setVisible(false);
    // Releases on the mail label go through eventFilter to lblMail_Click.
    mail->installEventFilter(this);
    bottom->addWidget(mail);
    bottom->addStretch();
    cmdExit.create()->setText(QStringLiteral("&Beenden"));
    bottom->addWidget(cmdExit.peek());
    layout->addLayout(bottom);

    connect(cmdBack.peek(), &QToolButton::clicked, this, [this] { cmdBack_Click(); });
    connect(cmdForward.peek(), &QToolButton::clicked, this, [this] { cmdForward_Click(); });
    connect(cmdAdd.peek(), &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdUpdate.peek(), &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdDelete.peek(), &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdExit.peek(), &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(tabs, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });
    // textEdited comes only from typing, so text that the binding sets on a move does not mark the
    // row dirty.
    connect(note, &QLineEdit::textEdited, this, [this] { mDirty = true; }); // txtNote_Change
    connect(cmdEditPicture.peek(), &QPushButton::clicked, this, [this] { cmdEditPicture_Click(); });
    connect(cmdExtEditor.peek(), &QPushButton::clicked, this, [this] { cmdExtEditor_Click(); });
    // Kind 1 is the video field and kind 2 the doc field throughout AddAttachment.
    connect(cmdAddVideo.peek(), &QPushButton::clicked, this, [this] { AddAttachment(1); });
    connect(cmdAddDoc.peek(), &QPushButton::clicked, this, [this] { AddAttachment(2); });
    connect(cmdViewVideo.peek(), &QPushButton::clicked, this, [this] {
        QString name;
        runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)(
            [&] { name = rs().Fields(QStringLiteral("video")).Value().toString(); });
        OpenAttachment(name);
    });
    connect(cmdViewDoc.peek(), &QPushButton::clicked, this, [this] {
        QString name;
        runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)(
            [&] { name = rs().Fields(QStringLiteral("doc")).Value().toString(); });
        OpenAttachment(name);
    });
    // WillMove and MoveComplete bracket each record move, so MoveComplete can put the dirty flag
    // back as it was before the move.
    connect(adodc, &forms::DataControl::WillMove, this, [this] { Adodc1_WillMove(); });
    connect(adodc, &forms::DataControl::MoveComplete, this, [this] { Adodc1_MoveComplete(); });
    // The handler sets cancelDisplay and shows the description in its own message box.
    connect(adodc, &forms::DataControl::Error, this, [](int, const QString& description, bool* cancelDisplay) {
        *cancelDisplay = true;
        forms::ui().msgBox(QStringLiteral("Data error event hit err:") + description, forms::vbOKOnly);
    });
}

// Consumes double clicks on the snapshot and button releases on the mail label; every other event
// goes on to Form's filter.
bool SituationForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgSituation.peek() && event->type() == QEvent::MouseButtonDblClick) {
        imgSituation_DblClick();
        return true;
    }
    if (watched == lblMail.peek() && event->type() == QEvent::MouseButtonRelease) {
        lblMail_Click();
        return true;
    }
    return Form::eventFilter(watched, event);
}

// ---- opening and closing ----

void SituationForm::Form_Load()
{
    try {
        // An empty ConnString means the form opens its own database under the state path.
        if (ConnString.isEmpty()) {
            // The library's own database, without a password.
            DBPath = core::program::statePath(QStringLiteral("quma_ss.mdb"));
            setCaption(QStringLiteral("QUMA SS - ") + DBPath);
            ConnString = QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + DBPath + QLatin1Char(';');
            // The support address label is shown only for the form's own database.
            lblMail->setVisible(true);
        }
        // The files of the positions lie beside the database shown, whatever its kind.
        m_databaseFile = ado::dataSourceOf(ConnString);
        // From here DBPath holds the folder, not the file; m_databaseFile keeps the data source
        // taken from the connection string.
        DBPath = QFileInfo(DBPath).absolutePath();
        Adodc1->SetCommandType(ado::adCmdText);
        Adodc1->SetMode(ado::adModeReadWrite);
        Adodc1->SetCursorType(ado::adOpenDynamic);
        Adodc1->SetCursorLocation(ado::adUseClient);
        // With batch optimistic locking, edits stay in the client cursor until an UpdateBatch call
        // stores them, and the Yes answers and the update button depend on that.
        Adodc1->SetLockType(ado::adLockBatchOptimistic);
        Adodc1->SetConnectionString(ConnString);

        // Each kind gets its first position when it has none.
        optTable(0)->setChecked(true);
        optTable(1)->setChecked(true);
        mTableKind = tableKindFromSetting(core::program::getSetting(core::program::user::SituationStoreTable));
        // The stored kind is checked last, so it ends up selected. Each new check clicks through
        // optTable_Click, which loads that kind and adds a row if it is empty. When the stored
        // kind is 1 it is already checked, and checking it again causes no click.
        optTable(mTableKind)->setChecked(true);

        mDirty = false;
        fraSave->setVisible(false);
        fraTable->setVisible(true);
        for (QWidget* w :
             {static_cast<QWidget*>(cmdAdd), static_cast<QWidget*>(cmdDelete), static_cast<QWidget*>(cmdUpdate),
              static_cast<QWidget*>(cmdBack), static_cast<QWidget*>(cmdForward)})
            w->setVisible(true);
        // A new opening saves for both players unless a button says otherwise.
        SaveFor = 0;
        // begin reads Rs2 and DBPath2. When it makes the copy active, the save frame replaces the
        // table frame and record navigation is hidden.
        m_saveForCopy.begin(Rs2, DBPath2);
        m_saveForAddPending = false;
        if (m_saveForCopy.active()) {
            fraSave->setVisible(true);
            fraTable->setVisible(false);
            // The caller selects the match's table after this load: the position is added
            // for it when the window shows.
            m_saveForAddPending = true;
            for (QWidget* w :
                 {static_cast<QWidget*>(cmdAdd), static_cast<QWidget*>(cmdDelete), static_cast<QWidget*>(cmdUpdate),
                  static_cast<QWidget*>(cmdBack), static_cast<QWidget*>(cmdForward)})
                w->setVisible(false);
        }
        // The window always opens on the position tab.
        SSTab1->setCurrentIndex(0);
    } catch (const runtime::VbError& e) {
        // Load errors are shown, not rethrown, so the window can still appear with whatever was
        // set before the error.
        forms::ui().msgBox(e.description, forms::vbCritical);
    }
}

void SituationForm::closeEvent(QCloseEvent* event)
{
    // The window waits for the editor: it must stay until the wait is over.
    if (m_busy) {
        event->ignore();
        return;
    }
    Form::closeEvent(event);
}

void SituationForm::showEvent(QShowEvent* event)
{
    Form::showEvent(event);
    // The flag is cleared before adding, so a later show does not add a second position.
    if (m_saveForAddPending) {
        m_saveForAddPending = false;
        addForSaving();
    }
}

// In save-for mode the question comes even without edits, since the added position still has to be
// kept or dropped.
void SituationForm::Form_QueryUnload(int& cancel, int)
{
    runtime::Steps steps;
    steps([&] {
        const bool saveFor = fraSave->isVisibleTo(this);
        if (!(saveFor || mDirty))
            return;
        const int answer = askSaveChanges();
        // Cancel keeps the window open, and in save-for mode nothing is stored or dropped.
        if (answer == forms::vbCancel) {
            cancel = 1;
            return;
        }
        if (saveFor) {
            closeSaveFor(answer);
            return;
        }
        // Yes stores only the current row; with no current row there is nothing to store and the
        // window closes.
        if (answer == forms::vbYes && hasCurrentRow()) {
            try {
                rs().UpdateBatch(ado::adAffectCurrent);
            } catch (const runtime::VbError& e) {
                // Not stored: the window stays open with the edits.
                forms::ui().msgBox(e.description);
                cancel = 1;
            }
        }
        // No: the edits go with the window.
    });
}

void SituationForm::Form_Unload(int&)
{
    // Pops every override cursor still pushed, however many there are.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)(
        [this] { core::program::saveSetting(core::program::user::SituationStoreTable, QString::number(mTableKind)); });
    mDirty = false;
}

void SituationForm::cmdExit_Click() { Unload(); }

// SaveFor records which save-for button closed the window (0 is captioned "Beide"); closeSaveFor
// reads it during the unload.
void SituationForm::cmdClose_Click(int index)
{
    SaveFor = index;
    Unload();
}

// ---- save-for mode ----

void SituationForm::addForSaving()
{
    // Read before cmdAdd_Click, so the value predates the new row when positionAdded receives it
    // with the kind and the time.
    const qint64 before = highestSituation(rs());
    cmdAdd_Click();
    m_saveForCopy.positionAdded(rs(), before, mTableKind, forms::ui().now());
}

void SituationForm::closeSaveFor(int answer)
{
    // When toAdded fails, nothing of the position is stored; only the player-2 row is dropped
    // before the window closes.
    if (!m_saveForCopy.toAdded(rs())) {
        m_saveForCopy.dropPlayer2Row();
        return;
    }
    // Any answer but Yes removes the added position from this database as well.
    if (answer != forms::vbYes) {
        cmdDelete_Click();
        m_saveForCopy.dropPlayer2Row();
        return;
    }
    // savesForPlayer1 is told whether player 2's copy was stored, so a failed store can change
    // what player 1 keeps.
    bool player2Stored = false;
    if (savesForPlayer2(SaveFor)) {
        try {
            m_saveForCopy.storeForPlayer2(rs(), m_databaseFile);
            player2Stored = true;
        } catch (const runtime::VbError& e) {
            forms::ui().msgBox(e.description);
        }
    }
    // The player-2 row is dropped on each path out of this method.
    m_saveForCopy.dropPlayer2Row();
    if (!savesForPlayer1(SaveFor, player2Stored)) {
        // Player 2 has it now; player 1's database keeps nothing of it.
        if (m_saveForCopy.toAdded(rs()))
            cmdDelete_Click();
        return;
    }
    // Stores the added row for player 1. An error is only shown, and the window still closes.
    try {
        if (m_saveForCopy.toAdded(rs()))
            rs().UpdateBatch(ado::adAffectCurrent);
    } catch (const runtime::VbError& e) {
        forms::ui().msgBox(e.description);
    }
}

void SituationForm::lblMail_Click()
{
    // Passes the label's text and the application title to SendEmail; an error there is skipped.
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)(
        [this] { core::program::SendEmail(lblMail->text(), forms::appTitle(), QString(), QString()); });
}

// ---- records ----

ado::Recordset& SituationForm::rs() { return *Adodc1->Recordset(); }

// BOF or EOF means no row is current, as on an empty recordset or after a move past either end.
bool SituationForm::hasCurrentRow() { return rs().State() == ado::adStateOpen && !rs().IsBOF() && !rs().IsEOF(); }

int SituationForm::askSaveChanges()
{
    // Cancel is the default button, so pressing Enter neither stores nor discards anything.
    return forms::ui().msgBox(QStringLiteral("Änderungen speichern?"),
                              forms::vbYesNoCancel + forms::vbQuestion + forms::vbDefaultButton3);
}

// Refresh can end in MoveComplete, which restores mDirty from mDirtyBeforeMove; calling WillMove
// first makes that saved value current.
void SituationForm::refreshData()
{
    Adodc1_WillMove();
    Adodc1->Refresh();
}

void SituationForm::Adodc1_WillMove() { mDirtyBeforeMove = mDirty; }

void SituationForm::Adodc1_MoveComplete()
{
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    bool current = false;
    QVariant situation;
    steps([&] {
        current = hasCurrentRow();
        if (current)
            situation = rs().Fields(QStringLiteral("Situation")).Value();
    });
    if (current && situation.isNull())
        return; // a new row not stored yet
    steps([&] {
        showsPosition(current);
        if (!current) {
            // Without a current row the data control caption shows the record count (0 when the
            // recordset is closed), and the frame title is cleared.
            Adodc1->SetCaption(QString::number(rs().State() == ado::adStateOpen ? rs().RecordCount() : 0));
            fraData->setTitle(QString());
        } else {
            fraData->setTitle(
                recordCaption(situation, rs().Fields(QStringLiteral("LastModified")).Value(), rs().RecordCount()));
            // ShowPosition goes through slider and so sets mDirty; the last line of this method
            // puts the pre-move value back.
            ShowPosition();
        }
    });
    steps([&] {
        if (current)
            mPicturePath = snapshotPath(m_databaseFile, situation.toLongLong());
    });
    mDirty = mDirtyBeforeMove;
}

void SituationForm::showsPosition(bool shown)
{
    // Without a stored position there are no balls to show or move.
    for (int i = 0; i < BallCount; ++i) {
        picBall(i)->setVisible(shown);
        sliderOf(i, true)->setEnabled(shown);
        sliderOf(i, false)->setEnabled(shown);
    }
}

void SituationForm::ShowPosition()
{
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    steps([&] {
        if (!hasCurrentRow())
            return;
        // Red first, then white and yellow: the order the old window placed them in.
        const int order[BallCount] = {Red, White, Yellow};
        for (int ball : order) {
            for (bool horizontal : {true, false}) {
                QSlider* s = sliderOf(ball, horizontal);
                // Blocked while loading, so no handler moves a ball with its other coordinate
                // still from the previous row; the second loop applies the values once all six are
                // in.
                const QSignalBlocker blocker(s);
                s->setValue(rs().Fields(horizontal ? xField(ball) : yField(ball)).Value().toInt());
            }
        }
        for (int ball : order) {
            // slider writes a field only when it differs, so replaying loaded values leaves the
            // fields as read, though it sets mDirty.
            slider(ball, true);
            slider(ball, false);
        }
    });
    update();
    picGameArea->update();
}

// Returns false when the user stays on the row, after Cancel or a failed store. With one record or
// none there is no question, and mDirty is simply cleared.
bool SituationForm::leaveEditedRecord()
{
    if (rs().RecordCount() > 1 && mDirty) {
        const int answer = askSaveChanges();
        if (answer == forms::vbCancel)
            return false;
        if (answer == forms::vbYes) {
            const ado::Field changed = rs().Fields(QStringLiteral("LastModified"));
            const QVariant before = changed.Value();
            // LastModified is stamped only for a Yes, and put back if storing fails.
            changed.SetValue(forms::ui().now());
            try {
                rs().UpdateBatch(ado::adAffectCurrent);
            } catch (const runtime::VbError& e) {
                // Not stored: the user stays on the row, its edits still pending as they were.
                changed.SetValue(before);
                forms::ui().msgBox(e.description);
                return false;
            }
        } else {
            // No: Resync reloads the row's stored values and drops its pending edits.
            rs().Resync(ado::adAffectCurrent, ado::adResyncAllValues);
        }
    }
    mDirty = false;
    return true;
}

void SituationForm::cmdBack_Click()
{
    runtime::Steps steps;
    steps([&] {
        // A position below 2 is the first row or no row number at all, so there is nothing before
        // it.
        if (rs().AbsolutePosition() < 2)
            return;
        if (!leaveEditedRecord())
            return;
        rs().MovePrevious();
    });
}

void SituationForm::cmdForward_Click()
{
    runtime::Steps steps;
    steps([&] {
        // Stops on the last row, and also when the position is no row number (below 1).
        if (rs().AbsolutePosition() == rs().RecordCount() || rs().AbsolutePosition() < 1)
            return;
        if (!leaveEditedRecord())
            return;
        rs().MoveNext();
    });
}

void SituationForm::cmdAdd_Click()
{
    std::optional<int> from; // the row shown before the new one, 0 for none
    try {
        ado::Recordset& r = rs();
        // The question comes only when rows exist and the shown row has edits.
        if (r.RecordCount() > 0 && mDirty) {
            const int answer = askSaveChanges();
            if (answer == forms::vbCancel)
                return;
            if (answer == forms::vbNo)
                r.Requery(); // the edits go; with Yes they are stored with the new row
        }
        from = hasCurrentRow() ? r.AbsolutePosition() : 0;
        r.AddNew();
        // setStartPosition fills the new row with the starting position for the kind, the current
        // time and a counted picture name.
        setStartPosition(r, mTableKind, forms::ui().now(), PictureName::Counted);
        // adAffectAllChapters stores every pending change: the new row, and the kept edits of the
        // row shown before.
        r.UpdateBatch(ado::adAffectAllChapters);
        // Requery reloads the rows, so the new one comes back with a stored Situation value
        // instead of the null that marks an unstored row.
        r.Requery();
        mDirty = false;
    } catch (const runtime::VbError& e) {
        forms::ui().msgBox(e.description);
        // from is empty when the error came before it was set, in the question or in Requery; then
        // no row was added and nothing is dropped.
        if (from)
            dropUnstoredRow(*from);
    }
}

void SituationForm::dropUnstoredRow(int from)
{
    // A position that could not be stored is not shown as one: the row goes, and the row
    // shown before comes back with its edits.
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    steps([&] {
        // Saves mDirty as a move does, so the following MoveComplete restores the flag of the row
        // shown before.
        mDirtyBeforeMove = mDirty;
        if (hasCurrentRow() && rs().Fields(QStringLiteral("Situation")).Value().isNull())
            rs().CancelBatch(ado::adAffectCurrent);
    });
    steps([&] {
        // A from of 0, or one past the rows left, has no row to return to. For example, from 3
        // with 2 rows calls MoveComplete directly to redraw the view.
        if (from > 0 && from <= rs().RecordCount())
            rs().SetAbsolutePosition(from);
        else
            Adodc1_MoveComplete();
    });
}

void SituationForm::cmdUpdate_Click()
{
    try {
        // adAffectAll stores the pending edits of every row, not only the current one.
        if (rs().RecordCount() != 0) {
            rs().UpdateBatch(ado::adAffectAll);
            ShowPosition();
            mDirty = false;
        }
    } catch (const runtime::VbError& e) {
        forms::ui().msgBox(e.description);
    }
}

void SituationForm::cmdDelete_Click()
{
    try {
        ado::Recordset& r = rs();
        // Its own files only: what a record's fields name otherwise is left alone, and the
        // record goes all the same.
        QStringList files;
        if (hasCurrentRow())
            files = positionFiles(m_databaseFile, r.Fields(QStringLiteral("Situation")).Value().toLongLong(),
                                  r.Fields(QStringLiteral("doc")).Value().toString(),
                                  r.Fields(QStringLiteral("video")).Value().toString());
        if (r.RecordCount() > 0) {
            // Pending edits are stored first, so the next UpdateBatch carries only the deletion.
            r.UpdateBatch(ado::adAffectCurrent);
            r.Delete(ado::adAffectCurrent);
            r.UpdateBatch(ado::adAffectCurrent);
            r.MoveFirst();
        }
        // Deleting a kind's last position adds a fresh start position, so the kind keeps one row.
        if (r.RecordCount() == 0)
            cmdAdd_Click();
        // The files go only after the record is gone; if any step above throws, they stay.
        deletePositionFiles(files);
        mDirty = false;
    } catch (const runtime::VbError& e) {
        forms::ui().msgBox(e.description);
        // After a failure the data is reloaded so the view matches what is stored.
        runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([this] { refreshData(); });
    }
}

void SituationForm::SSTab1_Click()
{
    // Table choice, adding, deleting and navigation are enabled only on the position tab;
    // cmdUpdate is not in the list and keeps its state.
    const bool first = SSTab1->currentIndex() == 0;
    for (QWidget* w :
         {static_cast<QWidget*>(optTable(0)), static_cast<QWidget*>(optTable(1)), static_cast<QWidget*>(cmdAdd),
          static_cast<QWidget*>(cmdBack), static_cast<QWidget*>(cmdForward), static_cast<QWidget*>(cmdDelete)})
        w->setEnabled(first);
    if (!first)
        UpdateAttachmentButtons();
    // Each tab change loads the snapshot, and creates its file first if it is missing.
    ShowSituationPicture();
}

// ---- table and balls ----

void SituationForm::optTable_Click(int index)
{
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    // mRevertTable marks the click caused by checking the previous option again; that one click is
    // swallowed.
    if (mRevertTable) {
        mRevertTable = false;
        return;
    }
    if (mDirty) {
        const int answer = askSaveChanges();
        if (answer == forms::vbCancel) {
            mRevertTable = true;
            // With two options, checking the other one undoes the choice, and its click returns
            // here to be ignored through mRevertTable.
            optTable(index == 1 ? 0 : 1)->setChecked(true);
            return;
        }
        if (answer == forms::vbYes) {
            try {
                rs().UpdateBatch(ado::adAffectAll);
            } catch (const runtime::VbError& e) {
                // Not stored: the table stays, with the edited row and its edits.
                forms::ui().msgBox(e.description);
                mRevertTable = true;
                optTable(index == 1 ? 0 : 1)->setChecked(true);
                return;
            }
        }
        mDirty = false;
    }
    mTableKind = index;
    // gridStep and ballSize set the scale that turns coordinates into ball places for the new
    // kind.
    mStep = gridStep();
    picGameArea->setBallSize(ballSize(index, mStep));
    steps([&] {
        // recordSource gives the kind's query, and refreshData loads it with the dirty flag saved
        // first.
        Adodc1->SetRecordSource(recordSource(index));
        refreshData();
    });
    steps([&] {
        // An empty kind gets a start position at once.
        if (rs().RecordCount() == 0)
            cmdAdd_Click();
    });
}

// Any ball index other than White or Yellow maps to the red sliders.
QSlider* SituationForm::sliderOf(int ball, bool horizontal)
{
    switch (ball) {
    case White: return horizontal ? slidWhiteX.get() : slidWhiteY.get();
    case Yellow: return horizontal ? slidYellowX.get() : slidYellowY.get();
    default: return horizontal ? slidRedX.get() : slidRedY.get();
    }
}

void SituationForm::slider(int ball, bool horizontal)
{
    // Only one axis moves; the other coordinate comes from the ball's present rectangle. ballEdge
    // turns the value into the ball's edge from the maximum, grid step, area size and ball size.
    const int value = sliderOf(ball, horizontal)->value();
    GameArea* area = picGameArea;
    const float size = area->ballSize();
    const QRectF place = area->ballRect(ball);
    if (horizontal)
        area->setBallPosition(ball, ballEdge(value, MaxX, mStep, AreaWidth, size), float(place.top()));
    else
        area->setBallPosition(ball, float(place.left()), ballEdge(value, MaxY, mStep, AreaHeight, size));
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] {
        if (!hasCurrentRow())
            return;
        const ado::Field f = rs().Fields(horizontal ? xField(ball) : yField(ball));
        // The field is written only when it is null or differs, so the recordset sees no change
        // when a loaded value is replayed; mDirty is set either way.
        if (f.Value().isNull() || f.Value().toInt() != value)
            f.SetValue(value);
    });
    mDirty = true;
}

// Each named scroll handler does what the valueChanged connection does for its slider.
void SituationForm::slidWhiteX_Scroll() { slider(White, true); }
void SituationForm::slidWhiteY_Scroll() { slider(White, false); }
void SituationForm::slidYellowX_Scroll() { slider(Yellow, true); }
void SituationForm::slidYellowY_Scroll() { slider(Yellow, false); }
void SituationForm::slidRedX_Scroll() { slider(Red, true); }
void SituationForm::slidRedY_Scroll() { slider(Red, false); }

void SituationForm::picBall_MouseDown(int, double x, double y)
{
    // The grab point inside the ball, rounded by roundTwips, is kept until dropBall.
    mGrabX = roundTwips(x);
    mGrabY = roundTwips(y);
}

void SituationForm::dropBall(int index, double x, double y)
{
    // Indices outside the three balls are ignored.
    if (index < 0 || index >= BallCount)
        return;
    const float size = picGameArea->ballSize();
    // The drop point minus the grab offset is the ball's corner; dropCoordinate turns it into a
    // grid coordinate within the area.
    const int column = dropCoordinate(x - mGrabX, AreaWidth, size, mStep);
    const int row = dropCoordinate(y - mGrabY, AreaHeight, size, mStep);
    QSlider* sx = sliderOf(index, true);
    QSlider* sy = sliderOf(index, false);
    {
        // Both values are set before either handler runs, so neither axis is placed with the other
        // one stale.
        const QSignalBlocker bx(sx), by(sy);
        sx->setValue(column);
        sy->setValue(row);
    }
    slider(index, true);
    slider(index, false);
}

// ---- snapshot, attachments, editor ----

void SituationForm::SaveSituationPicture()
{
    runtime::Steps steps;
    Position position;
    for (int i = 0; i < BallCount; ++i) {
        position.x[i] = sliderOf(i, true)->value();
        position.y[i] = sliderOf(i, false)->value();
    }
    // The snapshot is drawn from the slider values rather than the stored fields, so it shows
    // unstored moves too.
    const QImage snapshot = snapshotPicture(tablePicture(), position, mTableKind);
    steps([&] {
        // An existing file is replaced only after a Yes, so a double click asks each time the file
        // is there.
        if (regularFileExists(mPicturePath)
            && forms::ui().msgBox(QStringLiteral("Vorhandene Datei überschreiben?"), forms::vbYesNo) != forms::vbYes)
            return;
        QByteArray bitmap;
        QBuffer buffer(&bitmap);
        // A failure to encode the bitmap is raised as ErrPathFileAccess inside the step, and
        // nothing is written.
        if (!buffer.open(QIODevice::WriteOnly) || !snapshot.save(&buffer, "BMP"))
            runtime::raise(runtime::ErrPathFileAccess);
        // Replaces a read-only snapshot too, and a link of its name rather than its target.
        writeFileOver(mPicturePath, bitmap);
    });
}

void SituationForm::ShowSituationPicture()
{
    // With no row shown yet there is no path, and nothing loads.
    if (mPicturePath.isEmpty())
        return;
    // A missing file is drawn from the current position first.
    if (!regularFileExists(mPicturePath))
        SaveSituationPicture();
    // Read afresh each time: the editor may have changed the file within the same second.
    QImageReader reader(mPicturePath);
    const QImage image = reader.read();
    // An unreadable file clears the picture instead of leaving the previous row's one.
    imgSituation->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

void SituationForm::imgSituation_DblClick()
{
    // Writes the snapshot again, asking before it overwrites, then reloads it.
    SaveSituationPicture();
    ShowSituationPicture();
}

void SituationForm::UpdateAttachmentButtons()
{
    // A view button is enabled only for a current row whose field names a file.
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] {
        const bool row = hasCurrentRow();
        cmdViewDoc->setEnabled(row && !rs().Fields(QStringLiteral("doc")).Value().toString().isEmpty());
        cmdViewVideo->setEnabled(row && !rs().Fields(QStringLiteral("video")).Value().toString().isEmpty());
    });
}

void SituationForm::AddAttachment(int kind)
{
    if (!hasCurrentRow()) {
        forms::ui().msgBox(QStringLiteral("Kein Datensatz vorhanden!"), forms::vbInformation);
        return;
    }
    QString name;
    try {
        // kind + 1 selects the dialog's filter: 2 (videos) for kind 1 and 3 (Word documents) for
        // kind 2.
        const QString source = forms::ui().openFile(
            this, QString(),
            QStringLiteral("Bilddateien (*.bmp,*.jpg)|*.bmp;*.jpg|Video Dateien (*.avi,*.mpg,*.mpeg,*.mov)|"
                           "*.mpg;*.avi;*.mpeg;*.mov|Word Dokumente (*.doc)|*.doc|Alle Dateien (*.*)|*.*"),
            QString(), QString(), kind + 1);
        if (source.isEmpty() || !regularFileExists(source))
            return;
        // The target lies beside the database, named by attachmentPath from the Situation number,
        // the kind and the source; only its file name goes into the record.
        const QString target =
            attachmentPath(m_databaseFile, rs().Fields(QStringLiteral("Situation")).Value().toLongLong(), kind, source);
        name = QFileInfo(target).fileName();
        // The question comes only when a different file would be replaced; picking the file
        // already at the target asks nothing.
        if (regularFileExists(target) && !sameFile(source, target)
            && forms::ui().msgBox(QStringLiteral("Datei existiert bereits!\r\nÜberschreiben?"),
                                  forms::vbYesNo + forms::vbQuestion)
                   != forms::vbYes)
            return;
        copyFileOver(source, target);
    } catch (const runtime::VbError&) {
        // A failed dialog or copy leaves the record unchanged and is not reported here.
        return;
    }
    runtime::Steps steps;
    steps([&] {
        if (kind == 1)
            rs().Fields(QStringLiteral("video")).SetValue(name);
        else if (kind == 2)
            rs().Fields(QStringLiteral("doc")).SetValue(name);
    });
    UpdateAttachmentButtons();
    mDirty = true;
}

void SituationForm::OpenAttachment(const QString& fileName)
{
    QString path;
    try {
        // fileBesideDatabase can throw for the name; the message is shown and nothing opens.
        path = fileBesideDatabase(m_databaseFile, fileName);
    } catch (const runtime::VbError& e) {
        forms::ui().msgBox(e.description);
        return;
    }
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] {
        if (!regularFileExists(path)) {
            forms::ui().msgBox(QStringLiteral("Datei nicht gefunden:\r\n") + fileName);
            return;
        }
        const QFileInfo info(path);
        // FindApp looks up a program for the file from its name and folder; an empty or missing
        // result stops with a message.
        const QString program = shell::FindApp(info.fileName(), info.absolutePath());
        if (program.isEmpty() || !regularFileExists(program)) {
            forms::ui().msgBox(QStringLiteral("Anwendung für <") + QFileInfo(fileName).fileName()
                                   + QStringLiteral(">\r\nnicht gefunden!"),
                               forms::vbExclamation);
            return;
        }
        // No shell: the file is one argument, whatever its name holds.
        QProcess::startDetached(program, QStringList{path});
    });
}

void SituationForm::setBusy(bool busy)
{
    // m_busy makes closeEvent refuse to close, and SetFormBusy is given the same state.
    m_busy = busy;
    shell::SetFormBusy(*this, busy);
}

void SituationForm::cmdEditPicture_Click()
{
    runtime::Steps steps;
    QString editor;
    steps([&] {
        // With no editor set, the program FindApp finds for the picture is saved as the editor
        // first.
        if (core::program::getSetting(core::program::user::ExtEditorExe).isEmpty()) {
            const QFileInfo picture(mPicturePath);
            const QString found = shell::FindApp(picture.fileName(), picture.absolutePath());
            if (!found.isEmpty())
                core::program::saveSetting(core::program::user::ExtEditorExe, found);
        }
        editor = core::program::getSetting(core::program::user::ExtEditorExe);
    });
    // Busy lasts until the editor ends or fails to start, and closing is refused meanwhile.
    setBusy(true);
    lblEditPic->setVisible(true);
    steps([&] {
        const QFileInfo program(editor);
        if (editor.isEmpty() || !program.isFile() || !program.isExecutable())
            return;
        // No shell: the program from the setting, the picture as its one argument; the
        // window's events keep flowing while it runs.
        QProcess process;
        QEventLoop loop;
        // finished ends the wait. Of the errors only FailedToStart does, since a crashed editor
        // still emits finished.
        connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                loop.quit();
        });
        process.start(editor, QStringList{mPicturePath});
        // A start that failed at once leaves the state NotRunning, and no wait begins.
        if (process.state() != QProcess::NotRunning)
            loop.exec();
    });
    lblEditPic->setVisible(false);
    setBusy(false);
    // Running the tab handler again reloads the snapshot that the editor may have changed.
    SSTab1_Click();
}

void SituationForm::cmdExtEditor_Click()
{
    // Only an existing executable file becomes the editor; a cancelled or wrong choice keeps the
    // old setting.
    runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([&] {
        const QString current = core::program::getSetting(core::program::user::ExtEditorExe);
        const QString chosen = forms::ui().openFile(this, QString(), QStringLiteral("Anwendung (*)|*"), current,
                                                    QFileInfo(current).completeBaseName());
        const QFileInfo program(chosen);
        if (chosen.isEmpty() || !program.isFile() || !program.isExecutable())
            return;
        core::program::saveSetting(core::program::user::ExtEditorExe, chosen);
    });
}

// Returns the form instance kept by forms::defaultInstance.
SituationForm& frmSituation() { return forms::defaultInstance<SituationForm>(); }

} // namespace situations

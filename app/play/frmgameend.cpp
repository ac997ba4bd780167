/*
 * Runs the end-of-match rating dialog. At load it opens a read-only data control on the
 * descriptions table, writes both players' names and lays the name row out so that a long name
 * pushes the lists down. It then makes a fresh, empty rsConditions, and the field names of that
 * recordset, apart from the note, become the rows of both rating lists. When a list gets focus,
 * its 50 ms timer starts, and the list uses that timer to open its edit; clicking a row shows that
 * attribute's description. "&Speichern" builds a new two-row recordset from both lists and notes
 * and hands it over only if nothing failed; otherwise it behaves like "&Nicht speichern" and
 * closes rsCurrentGame.
 */
#include "play/frmgameend.h"

#include "ado/recordset.h"
#include "core/match/storematch.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "forms/appearance.h"
#include "forms/controls.h"
#include "forms/namerow.h"
#include "runtime/errorpolicy.h"
#include "runtime/numeric.h"
#include "ui/uiservices.h"

#include <QEvent>

namespace play {

namespace {

using core::program::rsConditions;

// Layout, in twips of the client area.
constexpr int FormWidth = 8160;
// NameTop and ListTop are also passed to the name-row layout at load, which returns how far a
// wrapped name pushed everything from the lists down.
constexpr int NameTop = 90;
constexpr int ListTop = 420;
constexpr int ListWidth = 3840;
constexpr int ListHeight = 2955;
constexpr int NotesTop = 3720;
constexpr int InfoTop = 4140;
constexpr int ButtonTop = 4980;
constexpr int ClientHeight = 5520;

// Field names are compared with this case-insensitively at load, so the note column never becomes
// a rating row.
const QString NoteField = QStringLiteral("Note");

// The conditions in the order of the rating columns of a player's row of a game.
const char* const Conditions[] = {"Ausstrahlung", "Einstellung", "Ärger",    "Konzentration", "Kontrolle",
                                  "Motivation",   "Zeitstress",  "Ausdauer", "Leichtigkeit",  "Stoßqualität"};

// Called with 1 and 2 only; gPlayers is indexed by player number here.
QString playerName(int slot)
{
    return core::program::gPlayers[slot].FirstName + QLatin1Char(' ') + core::program::gPlayers[slot].LastName;
}

// A new, open, empty recordset of the ten ratings and the note.
std::unique_ptr<ado::Recordset> newConditions()
{
    // Each rating field holds one character, and the ten German names double as the rows shown in
    // both lists.
    auto rs = std::make_unique<ado::Recordset>();
    for (const char* name : Conditions)
        rs->Fields().Append(QString::fromUtf8(name), ado::adChar, 1);
    rs->Fields().Append(NoteField, ado::adChar, 255);
    // Opened only after every field is appended, since the field set is fixed once the recordset
    // is open.
    rs->Open();
    return rs;
}

// One player's row: each list row's value into its attribute's field, the note into "Note".
void fillRow(ado::Recordset& rs, const setup::RatingList& list, const QString& note)
{
    const QStringList attributes = list.attributes();
    const QStringList values = list.values();
    // Fields are looked up by the attribute's name, not by position, so the list's row order need
    // not follow the field order.
    for (qsizetype i = 0; i < attributes.size(); ++i)
        rs.Fields(attributes[i]).SetValue(runtime::val(values.value(i)));
    rs.Fields(NoteField).SetValue(note);
}

} // namespace

GameEndForm::GameEndForm() : Form(QStringLiteral("frmGameEnd")) {}

GameEndForm& frmGameEnd() { return forms::defaultInstance<GameEndForm>(); }

void showGameEnd() { frmGameEnd().Show(forms::vbModal); }

void GameEndForm::createControls()
{
    setCaption(QStringLiteral("Spielende"));

    // Player 2's column starts at 4200 = 120 + 3840 (ListWidth) + a 240 gap, and ends at 8040,
    // leaving 120 twips to FormWidth 8160.
    for (auto [label, left, text] :
         {std::tuple{&lblPlayer1, 120, "Spieler 1"}, std::tuple{&lblPlayer2, 4200, "Spieler 2"}}) {
        QLabel* l = label->create();
        l->setText(QString::fromLatin1(text));
        forms::setFontBold(l, true);
        forms::setGeometryTwips(l, left, NameTop, ListWidth, 285);
    }
    for (auto* list : {&ListView1, &ListView2}) {
        setup::RatingList* l = list->create();
        forms::setGeometryTwips(l, list == &ListView1 ? 120 : 4200, ListTop, ListWidth, ListHeight);
    }
    // The filters catch each list's focus-in to start its edit timer; see eventFilter.
    ListView1.peek()->installEventFilter(this);
    ListView2.peek()->installEventFilter(this);
    connect(ListView1.peek(), &forms::ListView::ItemClick, this, &GameEndForm::ListView1_ItemClick);
    connect(ListView2.peek(), &forms::ListView::ItemClick, this, &GameEndForm::ListView2_ItemClick);

    for (auto [text, left] : {std::pair{&Text1, 120}, std::pair{&Text2, 4200}}) {
        auto* caption = new QLabel(QStringLiteral("Notizen"), this);
        // The caption sits one 315-twip step above the note box, at 3405 twips.
        forms::setGeometryTwips(caption, left, NotesTop - 315, 1400, 285);
        QLineEdit* box = text->create();
        // Matches the 255-character Note field, so a typed note always fits the field fillRow
        // writes it to.
        box->setMaxLength(255); // the width of the note's field
        forms::setGeometryTwips(box, left, NotesTop, ListWidth, 315);
    }

    QLabel* info = lblInfo.create();
    info->setWordWrap(true);
    info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // FormWidth - 240 leaves a 120-twip margin on each side: 7920 twips wide.
    forms::setGeometryTwips(info, 120, InfoTop, FormWidth - 240, 720);
    // Only a source for the description lookups; it is never shown.
    AdodcDescriptions.create()->setVisible(false);
    for (auto* timer : {&Timer1, &Timer2})
        timer->create();

    QPushButton* ok = cmdOK.create();
    ok->setText(QStringLiteral("&Speichern"));
    forms::setGeometryTwips(ok, 120, ButtonTop, 1800, 375);
    connect(ok, &QPushButton::clicked, this, &GameEndForm::cmdOK_Click);
    QPushButton* cancel = cmdCancel.create();
    cancel->setText(QStringLiteral("&Nicht speichern"));
    // Right-aligned: 8160 - 1920 = 6240, so the 1800-wide button ends 120 twips from the edge.
    forms::setGeometryTwips(cancel, FormWidth - 1920, ButtonTop, 1800, 375);
    connect(cancel, &QPushButton::clicked, this, &GameEndForm::cmdCancel_Click);

    StatusBar1.create()->addCommonPanels();
    // The status bar's height is added, so the fixed layout above keeps its full 5520 twips.
    forms::resizeTwips(this, FormWidth, ClientHeight + StatusBar1.peek()->heightTwips());
}

void GameEndForm::Form_Load()
{
    runtime::Steps steps;
    steps([&] {
        AdodcDescriptions->SetConnectionString(
            core::program::connectionStringFor(core::program::resourcePath(QStringLiteral("quma.mdb"))));
        AdodcDescriptions->SetMode(ado::adModeRead);
        AdodcDescriptions->SetLockType(ado::adLockReadOnly);
        AdodcDescriptions->SetRecordSource(QStringLiteral("T_Descriptions"));
        AdodcDescriptions->Refresh();
    });
    steps([&] { lblPlayer1->setText(playerName(1)); });
    steps([&] { lblPlayer2->setText(playerName(2)); });
    // A long name takes the lines it needs, and the lists and everything below move down.
    steps([&] {
        const int moved =
            forms::layoutNameRow({lblPlayer1, lblPlayer2}, {NameTop, 285, NameTop, 480, ListTop}, {StatusBar1.peek()});
        // moved is the extra height the name row took; the window grows by exactly that.
        forms::resizeTwips(this, FormWidth, ClientHeight + moved + StatusBar1->heightTwips());
    });
    steps([&] {
        // Both timers stay stopped here; only a list's focus-in starts its timer.
        for (QTimer* timer : {Timer1.get(), Timer2.get()}) {
            timer->stop();
            timer->setInterval(50);
        }
    });
    // Made anew at every load, so ratings from an earlier match never carry over; cmdCancel_Click
    // leaves this empty recordset in place.
    steps([] { rsConditions = newConditions(); });
    steps([&] {
        QStringList attributes;
        const int count = rsConditions->Fields().Count();
        for (int i = 0; i < count; ++i) {
            const QString name = rsConditions->Fields(i).Name();
            if (name.toLower() != NoteField.toLower())
                attributes.append(name);
        }
        // The value column is a fifth of the list: 3840 / 5 = 768 twips.
        const int valueWidth = ListWidth / 5;
        ListView1->setUpRatings(attributes, valueWidth);
        ListView2->setUpRatings(attributes, valueWidth);
        ListView1->setEditTimer(Timer1);
        ListView2->setEditTimer(Timer2);
    });
}

void GameEndForm::Form_Activate()
{
    runtime::Steps steps;
    steps([&] {
        // The first row of player 1's list is selected and its description shown, so the info
        // label is filled as soon as the dialog appears.
        QTreeWidgetItem* first = ListView1->topLevelItem(0);
        ListView1->setCurrentItem(first);
        ListView1->setFocus();
        ListView1_ItemClick(first);
        ListView1->Click();
    });
}

void GameEndForm::Form_QueryUnload(int& cancel, int unloadMode)
{
    // Only the close box is refused; the buttons' own Unload passes, so one of the two buttons
    // must decide.
    if (unloadMode == forms::vbFormControlMenu)
        cancel = 1;
}

bool GameEndForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // A timer is started only once it has been created.
        if (watched == ListView1.peek() && Timer1.peek())
            Timer1->start();
        else if (watched == ListView2.peek() && Timer2.peek())
            Timer2->start();
    }
    // The focus event is passed on, not swallowed, so the list still takes focus.
    return Form::eventFilter(watched, event);
}

void GameEndForm::ListView1_ItemClick(QTreeWidgetItem* item) { showDescription(item); }
void GameEndForm::ListView2_ItemClick(QTreeWidgetItem* item) { showDescription(item); }

void GameEndForm::showDescription(QTreeWidgetItem* item)
{
    // The description table may lack a text; the label then stays as it was.
    runtime::Steps steps;
    // The text of the row's second column is the key for the description lookup.
    steps([&] { lblInfo->setText(setup::ratingDescription(*AdodcDescriptions->Recordset(), item->text(1))); });
}

void GameEndForm::cmdOK_Click()
{
    // Both rows or none: the store copies player 2's ratings from the last row, so half of
    // them would be stored for the wrong player or not at all.
    std::unique_ptr<ado::Recordset> rows;
    // The whole build is one step: an error leaves it early and is kept in lastError, so rows
    // never reaches rsConditions half filled.
    runtime::Steps steps(runtime::ErrorPolicy::AlwaysSkip);
    steps([&] {
        rows = newConditions();
        rows->AddNew();
        fillRow(*rows, *ListView1, Text1->text());
        rows->AddNew(); // completes player 1's row
        fillRow(*rows, *ListView2, Text2->text());
        // Commits player 2's row; until this, only player 1's row was complete.
        rows->Update();
    });
    if (const std::optional<runtime::VbError>& error = steps.lastError()) {
        // Not stored, as "&Nicht speichern" does: the backup stays for a restore.
        rsConditions.reset();
        runtime::Steps(runtime::ErrorPolicy::AlwaysSkip)([] {
            if (core::program::rsCurrentGame)
                core::program::rsCurrentGame->Close();
        });
        // The message text is built from the error that stopped the build.
        forms::ui().msgBox(core::match::notStoredMessage(*error), forms::vbCritical);
    } else {
        // Ownership of the two-row recordset passes to the shared rsConditions.
        rsConditions = std::move(rows);
    }
    // Reached in both outcomes, so the modal dialog always closes after "&Speichern".
    Unload();
}

void GameEndForm::cmdCancel_Click()
{
    runtime::Steps steps;
    steps([] {
        if (core::program::rsCurrentGame)
            core::program::rsCurrentGame->Close();
    });
    Unload();
}

} // namespace play

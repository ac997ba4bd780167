// The UI services: message box styles and answers, the real Qt dialogs driven while they
// run, the scripted services for tests, and the record file for tests of the program.

#include "forms/qtuiservices.h"
#include "runtime/datetext.h"
#include "support/modal.h"
#include "support/testenv.h"
#include "ui/scriptedui.h"
#include "ui/uiservices.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace forms;
using testsupport::whenModal;

// --- style values -------------------------------------------------------------------

struct StyleCase {
    // The fields are: the style value passed in, the answers of its buttons in order, the icon
    // constant or 0, and the answer of the default button.
    int style;
    QList<int> answers;
    int icon;
    int defaultAnswer;
    int escapeAnswer; // 0: Esc and the close box do nothing
    // The answer given when the box goes away without a click. For 292 it is vbNo, the same answer
    // the owner-deletion test expects.
    int goneAnswer;
};

TEST(MsgBoxStyle, DecodesButtonsIconAndDefault)
{
    // Some rows to compare: 289 has the buttons of 1 and the icon of 32, with the second button,
    // Cancel, as the default. 292 and the vbYesNo + vbQuestion + vbDefaultButton2 sum give the
    // same row. In 2 + 512 the third button, Ignore, becomes the default. In 4 + 512 there is no
    // third button, so the first one is the default.
    const StyleCase cases[] = {
        {0, {vbOK}, 0, vbOK, vbOK, vbOK},
        {1, {vbOK, vbCancel}, 0, vbOK, vbCancel, vbCancel},
        {16, {vbOK}, vbCritical, vbOK, vbOK, vbOK},
        {32, {vbOK}, vbQuestion, vbOK, vbOK, vbOK},
        {48, {vbOK}, vbExclamation, vbOK, vbOK, vbOK},
        {64, {vbOK}, vbInformation, vbOK, vbOK, vbOK},
        {289, {vbOK, vbCancel}, vbQuestion, vbCancel, vbCancel, vbCancel},
        {292, {vbYes, vbNo}, vbQuestion, vbNo, 0, vbNo},
        {vbYesNo + vbQuestion + vbDefaultButton2, {vbYes, vbNo}, vbQuestion, vbNo, 0, vbNo},
        {36, {vbYes, vbNo}, vbQuestion, vbYes, 0, vbNo},
        {3, {vbYes, vbNo, vbCancel}, 0, vbYes, vbCancel, vbCancel},
        {547, {vbYes, vbNo, vbCancel}, vbQuestion, vbCancel, vbCancel, vbCancel},
        {2, {vbAbort, vbRetry, vbIgnore}, 0, vbAbort, 0, vbAbort},
        {2 + 512, {vbAbort, vbRetry, vbIgnore}, 0, vbIgnore, 0, vbAbort},
        {5, {vbRetry, vbCancel}, 0, vbRetry, vbCancel, vbCancel},
        // a default button the set does not have is the first
        {4 + 512, {vbYes, vbNo}, 0, vbYes, 0, vbNo},
        {1 + 768, {vbOK, vbCancel}, 0, vbOK, vbCancel, vbCancel},
        // unknown button sets and icons, and flags without an effect here
        {6, {vbOK}, 0, vbOK, vbOK, vbOK},
        {7 + 80, {vbOK}, 0, vbOK, vbOK, vbOK},
        {64 + 4096 + 0x40000, {vbOK}, vbInformation, vbOK, vbOK, vbOK},
    };
    // Each mismatch is reported with its style value, so a failing row can be identified.
    for (const StyleCase& c : cases) {
        const MsgBoxStyleParts parts = decodeMsgBoxStyle(c.style);
        EXPECT_EQ(parts.answers, c.answers) << c.style;
        EXPECT_EQ(parts.icon, c.icon) << c.style;
        EXPECT_EQ(parts.defaultAnswer, c.defaultAnswer) << c.style;
        EXPECT_EQ(parts.escapeAnswer, c.escapeAnswer) << c.style;
        EXPECT_EQ(parts.goneAnswer, c.goneAnswer) << c.style;
    }
}

// --- the real message box ------------------------------------------------------------

QMessageBox* messageBox(QWidget* w)
{
    // Uses EXPECT rather than ASSERT because gtest's ASSERT only works in void functions. Callers
    // receive nullptr and assert on it themselves.
    auto* box = qobject_cast<QMessageBox*>(w);
    EXPECT_NE(box, nullptr) << "the modal window is no message box";
    return box;
}

QPushButton* buttonWithText(QMessageBox* box, const QString& text)
{
    // Returns the first button whose text matches; if none matches, it records a failure and
    // returns nullptr.
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text)
            return qobject_cast<QPushButton*>(b);
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

QStringList buttonTexts(QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts << b->text();
    // Sorted so that the comparison does not depend on the order in which the box keeps its
    // buttons.
    texts.sort();
    return texts;
}

struct BoxCase {
    int style;
    QStringList buttons; // sorted
    QMessageBox::Icon icon;
    QString defaultButton;
    // The text of the button the callback clicks; the answer field holds what msgBox must then
    // return.
    QString click;
    int answer;
};

TEST(QtMsgBox, ShowsTheStyleAndAnswersTheClickedButton)
{
    const BoxCase cases[] = {
        {0, {"OK"}, QMessageBox::NoIcon, "OK", "OK", vbOK},
        {16, {"OK"}, QMessageBox::Critical, "OK", "OK", vbOK},
        {48, {"OK"}, QMessageBox::Warning, "OK", "OK", vbOK},
        {64, {"OK"}, QMessageBox::Information, "OK", "OK", vbOK},
        {289, {"Abbrechen", "OK"}, QMessageBox::Question, "Abbrechen", "OK", vbOK},
        {289, {"Abbrechen", "OK"}, QMessageBox::Question, "Abbrechen", "Abbrechen", vbCancel},
        {292, {"Ja", "Nein"}, QMessageBox::Question, "Nein", "Ja", vbYes},
        {36, {"Ja", "Nein"}, QMessageBox::Question, "Ja", "Nein", vbNo},
        {547, {"Abbrechen", "Ja", "Nein"}, QMessageBox::Question, "Abbrechen", "Nein", vbNo},
        {3, {"Abbrechen", "Ja", "Nein"}, QMessageBox::NoIcon, "Ja", "Abbrechen", vbCancel},
        {2, {"Abbrechen", "Ignorieren", "Wiederholen"}, QMessageBox::NoIcon, "Abbrechen", "Abbrechen", vbAbort},
        {2, {"Abbrechen", "Ignorieren", "Wiederholen"}, QMessageBox::NoIcon, "Abbrechen", "Wiederholen", vbRetry},
        {2, {"Abbrechen", "Ignorieren", "Wiederholen"}, QMessageBox::NoIcon, "Abbrechen", "Ignorieren", vbIgnore},
        {5, {"Abbrechen", "Wiederholen"}, QMessageBox::NoIcon, "Wiederholen", "Abbrechen", vbCancel},
    };
    QtUiServices services;
    for (const BoxCase& c : cases) {
        // Registered before msgBox, which blocks until the box closes. The callback receives the
        // modal window while it is showing.
        whenModal([&](QWidget* w) {
            QMessageBox* box = messageBox(w);
            ASSERT_NE(box, nullptr);
            // An empty title falls back to the program's own title.
            EXPECT_EQ(box->windowTitle(), QStringLiteral("QUMA"));
            EXPECT_EQ(box->text(), QStringLiteral("Weiter?"));
            EXPECT_EQ(buttonTexts(box), c.buttons);
            EXPECT_EQ(box->icon(), c.icon);
            ASSERT_NE(box->defaultButton(), nullptr);
            EXPECT_EQ(box->defaultButton()->text(), c.defaultButton);
            // If no button has this text, buttonWithText has already recorded a failure; nothing
            // is clicked, and the answer check fails as well.
            if (QPushButton* b = buttonWithText(box, c.click))
                b->click();
        });
        EXPECT_EQ(services.msgBox(QStringLiteral("Weiter?"), c.style), c.answer)
            << c.style << " " << c.click.toStdString();
    }
}

TEST(QtMsgBox, EnterPressesTheDefaultButtonAndEscTheEscapeButton)
{
    struct KeyCase {
        int style;
        Qt::Key key;
        int answer;
    };
    // Return presses the default button and Esc the escape answer. 33 has the buttons of 1, so Esc
    // gives Cancel; 2 + 256 makes Retry the default, so Return gives Retry.
    const KeyCase cases[] = {
        {0, Qt::Key_Return, vbOK},       {0, Qt::Key_Escape, vbOK},     {289, Qt::Key_Return, vbCancel},
        {33, Qt::Key_Escape, vbCancel},  {292, Qt::Key_Return, vbNo},   {36, Qt::Key_Return, vbYes},
        {547, Qt::Key_Return, vbCancel}, {3, Qt::Key_Escape, vbCancel}, {2 + 256, Qt::Key_Return, vbRetry},
        {5, Qt::Key_Escape, vbCancel},
    };
    QtUiServices services;
    for (const KeyCase& c : cases) {
        whenModal([&](QWidget* w) { QTest::keyClick(w, c.key); });
        EXPECT_EQ(services.msgBox(QStringLiteral("Taste"), c.style), c.answer) << c.style << " key " << c.key;
    }
}

// Esc and the close box press Cancel, or OK when it is the only button. A question without
// either (Yes/No, Abort/Retry/Ignore) stays open until one of its buttons is pressed: Esc
// pressed once too often must not answer "Nein" to "Spiel speichern?".
TEST(QtMsgBox, EscAndTheCloseBoxAnswerOnlyABoxWithCancelOrOnlyOK)
{
    enum How { EscKey, CloseBox };
    struct Case {
        int style;
        How how;
        const char* click; // the button then clicked; nullptr: the box must have gone
        int answer;
    };
    // Esc on Yes/No or Abort/Retry/Ignore leaves the box open, and the listed button is clicked
    // afterwards. The box closes on its own only for styles that have Cancel or only OK.
    const Case cases[] = {
        {vbYesNo + vbQuestion, EscKey, "Ja", vbYes},
        {vbYesNo + vbQuestion, CloseBox, "Ja", vbYes},
        {vbYesNo + vbQuestion + vbDefaultButton2, EscKey, "Ja", vbYes},
        {vbYesNo + vbQuestion + vbDefaultButton2, CloseBox, "Nein", vbNo},
        {vbAbortRetryIgnore, EscKey, "Wiederholen", vbRetry},
        {vbAbortRetryIgnore, CloseBox, "Ignorieren", vbIgnore},
        {vbOKCancel, CloseBox, nullptr, vbCancel},
        {vbYesNoCancel, CloseBox, nullptr, vbCancel},
        {vbOKOnly, CloseBox, nullptr, vbOK},
    };
    QtUiServices services;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << (c.how == EscKey ? " Esc" : " close box"));
        whenModal([&](QWidget* w) {
            QMessageBox* box = messageBox(w);
            ASSERT_NE(box, nullptr);
            if (c.how == EscKey)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
            // The box is still visible exactly when a follow-up click is expected.
            EXPECT_EQ(box->isVisible(), c.click != nullptr);
            if (c.click && box->isVisible())
                if (QPushButton* b = buttonWithText(box, QString::fromUtf8(c.click)))
                    b->click();
        });
        EXPECT_EQ(services.msgBox(QStringLiteral("Spiel speichern?"), c.style), c.answer);
    }
}

TEST(QtMsgBox, TitleTextAndOwner)
{
    QWidget owner;
    owner.show();
    // The owner is made the active window so the message box takes it as its parent.
    QApplication::setActiveWindow(&owner);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));

    QtUiServices services;
    whenModal([&](QWidget* w) {
        QMessageBox* box = messageBox(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Neue Datenbank"));
        // the old line break shows as a line break; markup stays text
        EXPECT_EQ(box->text(), QStringLiteral("Zeile 1\nZeile <b>2</b>"));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->parentWidget(), &owner);
        box->defaultButton()->click();
    });
    // The CR LF pair arrives as a single line break, and the markup is shown as plain text.
    EXPECT_EQ(services.msgBox(QStringLiteral("Zeile 1\r\nZeile <b>2</b>"), 64, QStringLiteral("Neue Datenbank")), vbOK);
}

TEST(QtMsgBox, OwnerGoneWhileShowingAnswersNo)
{
    auto* owner = new QWidget;
    owner->show();
    QApplication::setActiveWindow(owner);
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner));

    QtUiServices services;
    // Deleting the owner while the box shows takes the box with it. msgBox then returns the gone
    // answer, vbNo for 292.
    whenModal([owner](QWidget* w) {
        EXPECT_EQ(w->parentWidget(), owner);
        delete owner;
    });
    EXPECT_EQ(services.msgBox(QStringLiteral("Wirklich löschen?"), 292), vbNo);
}

// --- the real input box --------------------------------------------------------------

TEST(QtInputBox, OkGivesTheTextCancelGivesNothing)
{
    QtUiServices services;
    whenModal([](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("QUMA"));
        EXPECT_EQ(dialog->labelText(), QStringLiteral("Empfänger:\nbitte angeben"));
        EXPECT_EQ(dialog->textValue(), QStringLiteral("@"));
        EXPECT_EQ(dialog->okButtonText(), QStringLiteral("OK"));
        EXPECT_EQ(dialog->cancelButtonText(), QStringLiteral("Abbrechen"));
        dialog->setTextValue(QStringLiteral("verein@example.org"));
        dialog->accept();
    });
    // Starts as true so the test can see that OK sets it back to false.
    bool cancelled = true;
    // An empty title falls back to the program's title, the CR LF in the prompt becomes a line
    // break, and the third argument is the preset text.
    EXPECT_EQ(
        services.inputBox(QStringLiteral("Empfänger:\r\nbitte angeben"), QString(), QStringLiteral("@"), &cancelled),
        QStringLiteral("verein@example.org"));
    EXPECT_FALSE(cancelled);

    whenModal([](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Email"));
        dialog->setTextValue(QStringLiteral("nicht genommen"));
        dialog->reject();
    });
    // Cancel returns an empty string even though the field text was changed, and it sets the
    // cancelled flag.
    EXPECT_EQ(services.inputBox(QStringLiteral(" "), QStringLiteral("Email"), QStringLiteral("@"), &cancelled),
              QString());
    EXPECT_TRUE(cancelled);
}

// --- file, folder and colour dialogs -------------------------------------------------

TEST(FileFilter, OldFormBecomesQtForm)
{
    // Each description|pattern pair becomes "description (patterns)": semicolons become spaces,
    // *.* becomes *, and pairs are joined with ";;". A description that already ends with its
    // pattern in parentheses is kept as it is. "Text (*.txt)|*.log" still gets "(*.log)" appended,
    // while a string without a bar passes through unchanged.
    const std::pair<QString, QString> cases[] = {
        {"QUMA Datenbanken (*.quma)|*.quma", "QUMA Datenbanken (*.quma)"},
        {"Datenbanken|*.quma", "Datenbanken (*.quma)"},
        {"Excel (*.xls;*.xlt)|*.xls;*.xlt|Alle Dateien (*.*)|*.*", "Excel (*.xls *.xlt);;Alle Dateien (*)"},
        {"Bilder (Fotos)|*.jpg", "Bilder (Fotos) (*.jpg)"},
        {"Text (*.txt)|*.log", "Text (*.txt) (*.log)"},
        {"QUMA Datenbanken (*.quma)", "QUMA Datenbanken (*.quma)"},
        {"", ""},
    };
    for (const auto& [old, qt] : cases)
        EXPECT_EQ(qtFileFilter(old), qt) << old.toStdString();
}

QFileDialog* fileDialog(QWidget* w)
{
    // Same pattern as messageBox: failure is recorded here, and callers assert on the nullptr.
    auto* dialog = qobject_cast<QFileDialog*>(w);
    EXPECT_NE(dialog, nullptr) << "the modal window is no file dialog";
    return dialog;
}

TEST(QtFileDialogs, OpenFileShowsTheOldFilterAndGivesThePath)
{
    // The folder name contains a space, so paths with spaces are covered.
    const QString dir = testsupport::freshDir(QStringLiteral("Open Dir"));
    testsupport::writeFile(dir + "/Verein.quma", "x");
    QWidget owner;

    QtUiServices services;
    whenModal([&](QWidget* w) {
        QFileDialog* dialog = fileDialog(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Bitte Datenbank auswählen:"));
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("QUMA Datenbanken (*.quma)")});
        EXPECT_EQ(dialog->directory().absolutePath(), dir);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        // A non-native dialog is a QWidget that the callback can find and drive while it runs.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->parentWidget(), &owner);
        // The suggested file name is preselected in the start folder without an extension.
        EXPECT_EQ(dialog->selectedFiles(), QStringList{dir + "/Verein"});
        dialog->selectFile(dir + "/Verein.quma");
        static_cast<QDialog*>(dialog)->accept();
    });
    // The arguments are the owner, the title, the filter in the old form, the start folder and the
    // suggested name.
    EXPECT_EQ(services.openFile(&owner, QStringLiteral("Bitte Datenbank auswählen:"),
                                QStringLiteral("QUMA Datenbanken (*.quma)|*.quma"), dir, QStringLiteral("Verein")),
              dir + "/Verein.quma");

    // a file as the initial folder starts in its folder; cancel gives ""
    whenModal([&](QWidget* w) {
        QFileDialog* dialog = fileDialog(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->directory().absolutePath(), dir);
        dialog->reject();
    });
    EXPECT_EQ(
        services.openFile(nullptr, QString(), QStringLiteral("QUMA Datenbanken (*.quma)|*.quma"), dir + "/Verein.quma"),
        QString());
}

TEST(QtFileDialogs, OpenFilePreselectsTheFilterByItsOldNumber)
{
    const QString filter =
        QStringLiteral("Bilder (*.bmp)|*.bmp|Videos (*.avi;*.mov)|*.avi;*.mov|Alle Dateien (*.*)|*.*");
    // Counted from 1; 0 and numbers outside the filter keep the first.
    const std::pair<int, QString> cases[] = {
        {2, "Videos (*.avi *.mov)"}, {3, "Alle Dateien (*)"}, {1, "Bilder (*.bmp)"},
        {0, "Bilder (*.bmp)"},       {4, "Bilder (*.bmp)"},   {-1, "Bilder (*.bmp)"},
    };
    QtUiServices services;
    for (const auto& [index, selected] : cases) {
        QString shown;
        whenModal([&](QWidget* w) {
            if (QFileDialog* dialog = fileDialog(w)) {
                shown = dialog->selectedNameFilter();
                dialog->reject();
            }
        });
        // The sixth argument is the filter number.
        EXPECT_EQ(services.openFile(nullptr, QString(), filter, QString(), QString(), index), QString());
        EXPECT_EQ(shown, selected) << index;
    }

    // The scripted services keep the number with the call.
    ScriptedUi scripted;
    scripted.openFile(nullptr, QString(), filter, QString(), QString(), 3);
    scripted.openFile(nullptr, QString(), filter);
    const QList<UiCall> opens = scripted.calls(UiCall::OpenFile);
    ASSERT_EQ(opens.size(), 2);
    // The filter number is recorded in the call's style field; leaving it out records 0.
    EXPECT_EQ(opens[0].style, 3);
    EXPECT_EQ(opens[1].style, 0);
}

TEST(QtFileDialogs, SaveFileTakesANewName)
{
    const QString dir = testsupport::freshDir(QStringLiteral("Save Dir"));
    QtUiServices services;
    whenModal([&](QWidget* w) {
        QFileDialog* dialog = fileDialog(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // "Excel|*.xlsx" is converted to "Excel (*.xlsx)" in the same way openFile converts its
        // filter.
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Excel (*.xlsx)")});
        dialog->selectFile(dir + "/Statistik.xlsx");
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(services.saveFile(nullptr, QStringLiteral("Speichern"), QStringLiteral("Excel|*.xlsx"), dir),
              dir + "/Statistik.xlsx");
}

TEST(QtFileDialogs, ChooseFolder)
{
    const QString dir = testsupport::freshDir(QStringLiteral("Folder Dir"));
    QtUiServices services;
    whenModal([&](QWidget* w) {
        QFileDialog* dialog = fileDialog(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pfad für neue Datenbank:"));
        // Folder mode with directories only; without a start folder the dialog opens in the home
        // directory.
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        EXPECT_EQ(dialog->directory().absolutePath(), QDir::homePath());
        dialog->setDirectory(dir);
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(services.chooseFolder(nullptr, QStringLiteral("Pfad für neue Datenbank:")), dir);

    whenModal([&](QWidget* w) {
        QFileDialog* dialog = fileDialog(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->directory().absolutePath(), dir);
        dialog->reject();
    });
    // With the start folder given, cancelling returns an empty string.
    EXPECT_EQ(services.chooseFolder(nullptr, QString(), dir), QString());
}

TEST(QtColorDialog, PresetAndChoiceAreOleColours)
{
    QtUiServices services;
    // OLE colours keep red in the low byte.
    int32_t color = 255; // red
    whenModal([](QWidget* w) {
        auto* dialog = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->testOption(QColorDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->currentColor(), QColor(255, 0, 0));
        dialog->setCurrentColor(QColor(0x10, 0x80, 0xF0));
        dialog->accept();
    });
    EXPECT_TRUE(services.chooseColor(nullptr, &color));
    // The chosen colour 0x10, 0x80, 0xF0 is returned in BGR order: blue 0xF0 ends up in the high
    // byte and red 0x10 in the low byte.
    EXPECT_EQ(color, 0xF08010);

    // a system colour is preset as the palette shows it; cancel keeps the value
    color = int32_t(0x80000012u);
    whenModal([](QWidget* w) {
        auto* dialog = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // The test expects this system colour value to be preset from the active palette's
        // ButtonText colour.
        EXPECT_EQ(dialog->currentColor(), QApplication::palette().color(QPalette::Active, QPalette::ButtonText));
        dialog->setCurrentColor(Qt::green);
        dialog->reject();
    });
    EXPECT_FALSE(services.chooseColor(nullptr, &color));
    EXPECT_EQ(color, int32_t(0x80000012u));
}

TEST(QtClock, NowIsTheNaiveWallClockInWholeSeconds)
{
    QtUiServices services;
    const QDateTime local = QDateTime::currentDateTime();
    // One second is subtracted because now() drops milliseconds and can therefore lie just before
    // the moment the local time was read.
    const QDateTime before = runtime::naiveDateTime(local.date(), local.time()).addSecs(-1);
    const QDateTime now = services.now();
    EXPECT_EQ(now.time().msec(), 0);
    // A naive time is the local wall-clock time stored with the UTC spec, so no time-zone shift
    // applies to it.
    EXPECT_EQ(now.timeSpec(), Qt::UTC); // the naive kind
    EXPECT_GE(now, before);
    EXPECT_LE(now, runtime::naiveNow());
}

// --- the scripted services and the accessor --------------------------------------

TEST(ScriptedUi, RecordsCallsAndAnswersFromItsQueues)
{
    ScriptedUi ui;
    QWidget owner;
    // Each kind of call has its own queue; a call with an empty queue returns its default.
    ui.queueMsgBox(vbYes);
    ui.queueInput(QStringLiteral("Hans"));
    ui.queueInputCancel();
    ui.queueOpenFile(QStringLiteral("/daten/Verein.quma"));
    ui.queueFolder(QString());
    ui.queueColor(0x00FF00);

    EXPECT_EQ(ui.msgBox(QStringLiteral("Speichern?"), 292), vbYes);
    EXPECT_EQ(ui.msgBox(QStringLiteral("Fehler"), 16, QStringLiteral("Titel")), vbOK); // queue empty: default
    // Only one msgBox answer was queued, so this and the following box return the default answers
    // of their styles.
    EXPECT_EQ(ui.msgBox(QStringLiteral("Löschen?"), 292), vbNo);                       // default button 2
    EXPECT_EQ(ui.msgBox(QStringLiteral("Ändern?"), 547), vbCancel);
    bool cancelled = true;
    EXPECT_EQ(ui.inputBox(QStringLiteral("Name"), QString(), QStringLiteral("x"), &cancelled), QStringLiteral("Hans"));
    EXPECT_FALSE(cancelled);
    // queueInputCancel makes the next inputBox return an empty string and set cancelled.
    EXPECT_EQ(ui.inputBox(QStringLiteral("Name"), QString(), QStringLiteral("x"), &cancelled), QString());
    EXPECT_TRUE(cancelled);
    // With the input queue empty, inputBox returns the preset text and counts as not cancelled.
    EXPECT_EQ(ui.inputBox(QStringLiteral("Name"), QString(), QStringLiteral("x"), &cancelled), QStringLiteral("x"));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(ui.openFile(&owner, QStringLiteral("Bitte Datenbank auswählen:"),
                          QStringLiteral("QUMA Datenbanken (*.quma)|*.quma"), QStringLiteral("/daten"),
                          QStringLiteral("Verein")),
              QStringLiteral("/daten/Verein.quma"));
    EXPECT_EQ(ui.openFile(nullptr, QString(), QString()), QString());
    EXPECT_EQ(ui.saveFile(nullptr, QString(), QString()), QString());
    // The queued empty folder is returned as it was queued.
    EXPECT_EQ(ui.chooseFolder(nullptr, QStringLiteral("Ordner"), QStringLiteral("/start")), QString());
    int32_t color = 255;
    EXPECT_TRUE(ui.chooseColor(nullptr, &color));
    EXPECT_EQ(color, 0x00FF00);
    EXPECT_FALSE(ui.chooseColor(nullptr, &color)); // queue empty: cancelled
    EXPECT_EQ(color, 0x00FF00);
    ui.showHelp(QStringLiteral("/res/quma_ger.chm"));
    ui.beep();
    ui.beep();
    EXPECT_EQ(ui.beepCount(), 2);
    // Every queued answer was consumed.
    EXPECT_EQ(ui.pendingAnswers(), 0);

    // messages() lists only the message box texts, in the order they were shown.
    EXPECT_EQ(ui.messages(), (QStringList{"Speichern?", "Fehler", "Löschen?", "Ändern?"}));
    const QList<UiCall> boxes = ui.calls(UiCall::MsgBox);
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_EQ(boxes[0].style, 292);
    // A call without a title is recorded with the program's title.
    EXPECT_EQ(boxes[0].title, QStringLiteral("QUMA"));
    EXPECT_EQ(boxes[1].title, QStringLiteral("Titel"));
    // The answer is recorded as the text of the returned number.
    EXPECT_EQ(boxes[2].answer, QStringLiteral("7"));

    const QList<UiCall> inputs = ui.calls(UiCall::InputBox);
    ASSERT_EQ(inputs.size(), 3);
    EXPECT_EQ(inputs[0].title, QStringLiteral("QUMA"));
    // For inputBox, the preset text is recorded as the only argument.
    EXPECT_EQ(inputs[0].args, QStringList{"x"});
    EXPECT_EQ(inputs[1].answer, QString());

    const QList<UiCall> opens = ui.calls(UiCall::OpenFile);
    ASSERT_EQ(opens.size(), 2);
    EXPECT_EQ(opens[0].text, QStringLiteral("Bitte Datenbank auswählen:"));
    EXPECT_EQ(opens[0].args, (QStringList{"QUMA Datenbanken (*.quma)|*.quma", "/daten", "Verein"}));
    EXPECT_EQ(opens[0].parent, &owner);

    EXPECT_EQ(ui.calls(UiCall::ChooseFolder).value(0).args, QStringList{"/start"});
    // The colour passed in, 255, is recorded as decimal text.
    EXPECT_EQ(ui.calls(UiCall::ChooseColor).value(0).args, QStringList{"255"});
    EXPECT_EQ(ui.calls(UiCall::ShowHelp).value(0).text, QStringLiteral("/res/quma_ger.chm"));
    // calls() without a kind returns every call in order, so the last one is the second beep.
    EXPECT_EQ(ui.calls().last().kind, UiCall::Beep);
}

TEST(ScriptedUi, ObserverSeesEachCallBeforeItIsAnswered)
{
    ScriptedUi ui;
    QStringList seen;
    ui.setObserver([&](const UiCall& call) {
        seen << call.text;
        if (call.text == QStringLiteral("außen"))
            ui.msgBox(QStringLiteral("innen"), 1); // a call made while another one "shows"
    });
    ui.queueMsgBox(vbCancel);
    // The observer runs before the outer call takes its answer. The inner call therefore takes the
    // queued vbCancel, and the outer call gets its style's default, vbOK.
    EXPECT_EQ(ui.msgBox(QStringLiteral("außen"), 1), vbOK); // the inner call took the queued answer
    EXPECT_EQ(seen, (QStringList{"außen", "innen"}));
    // The outer call records the answer it actually returned, not the queued one.
    EXPECT_EQ(ui.calls().at(0).answer, QStringLiteral("1"));
}

TEST(ScriptedUi, ClockIsSetAndAdvancedByHand)
{
    ScriptedUi ui;
    // The scripted clock has a fixed starting time.
    EXPECT_EQ(ui.now(), runtime::naiveDateTime(QDate(2024, 3, 15), QTime(14, 30, 0)));
    ui.setNow(runtime::naiveDateTime(QDate(2023, 12, 31), QTime(23, 59, 30, 750)));
    // setNow drops the milliseconds.
    EXPECT_EQ(ui.now(), runtime::naiveDateTime(QDate(2023, 12, 31), QTime(23, 59, 30)));
    ui.advance(45);
    // advance adds seconds: 23:59:30 plus 45 gives 00:00:15 on the next day, which here is in the
    // next year.
    EXPECT_EQ(ui.now(), runtime::naiveDateTime(QDate(2024, 1, 1), QTime(0, 0, 15)));
    // The clock does not move between reads.
    EXPECT_EQ(ui.now(), ui.now());
}

TEST(UiAccessor, ScopedServicesReplaceTheRealOnesAndGoBack)
{
    UiServices* before = &ui();
    // Outside any scope, the accessor gives the real Qt services.
    EXPECT_NE(dynamic_cast<QtUiServices*>(before), nullptr);
    {
        ScopedUi<ScriptedUi> scripted;
        EXPECT_EQ(&ui(), &*scripted);
        scripted->queueMsgBox(vbRetry);
        EXPECT_EQ(ui().msgBox(QStringLiteral("Nochmal?"), vbRetryCancel), vbRetry);
        scripted->setNow(runtime::naiveDateTime(QDate(2020, 2, 29), QTime(8, 0)));
        EXPECT_EQ(ui().now(), runtime::naiveDateTime(QDate(2020, 2, 29), QTime(8, 0)));
        {
            ScopedUi<ScriptedUi> inner;
            // Scopes nest: leaving the inner one brings back the outer one, and leaving the outer
            // one brings back the real services.
            EXPECT_EQ(&ui(), &*inner);
        }
        EXPECT_EQ(&ui(), &*scripted);
    }
    EXPECT_EQ(&ui(), before);
}

// --- the record file ------------------------------------------------------------------

TEST(RecordingUi, EnvironmentVariableRecordsMessagesAndAnswersTheDefault)
{
    const QString file = testsupport::freshDir(QStringLiteral("record")) + "/messages.txt";
    testsupport::ScopedEnv env("QUMA_UI_SCRIPT", file);
    // setUi returns the services installed until now. Passing nullptr makes ui() build its default
    // from the environment again, so the record variable set above takes effect.
    std::unique_ptr<UiServices> saved = setUi(nullptr); // the default is made anew from the environment

    // Nothing may show; should a box show anyway, it is closed and the test fails.
    QTimer guard;
    guard.setInterval(50);
    // Every 50 ms the guard closes any modal window and records a failure, so an unexpected dialog
    // cannot block the test.
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a dialog showed";
            w->close();
        }
    });
    guard.start();

    EXPECT_NE(dynamic_cast<RecordingUiServices*>(&ui()), nullptr);
    // Without any click, each box answers its style's default.
    EXPECT_EQ(ui().msgBox(QStringLiteral("Die Datei quma.mdb fehlt.\r\nDas Programm wird beendet."), 16), vbOK);
    EXPECT_EQ(ui().msgBox(QStringLiteral("Wirklich?"), 292, QStringLiteral("Frage")), vbNo);
    EXPECT_EQ(ui().msgBox(QStringLiteral("Tab\there \\ back"), 547), vbCancel);

    // Each line holds the text, style and title separated by tabs. In the text, CR, LF, tab and
    // backslash are written as backslash sequences, so one message always takes exactly one line.
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(file)),
              QStringLiteral("Die Datei quma.mdb fehlt.\\r\\nDas Programm wird beendet.\t16\tQUMA\n"
                             "Wirklich?\t292\tFrage\n"
                             "Tab\\there \\\\ back\t547\tQUMA\n"));
    // readRecord undoes the escaping and returns each message's text, style and title.
    const QList<RecordingUiServices::Message> lines = RecordingUiServices::readRecord(file);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].text, QStringLiteral("Die Datei quma.mdb fehlt.\r\nDas Programm wird beendet."));
    EXPECT_EQ(lines[0].style, 16);
    EXPECT_EQ(lines[1].title, QStringLiteral("Frage"));
    EXPECT_EQ(lines[2].text, QStringLiteral("Tab\there \\ back"));

    // Puts back the services that were installed before this test.
    setUi(std::move(saved));
}

TEST(RecordingUi, WithoutTheVariableTheRealServicesAreMade)
{
    testsupport::ScopedEnv env("QUMA_UI_SCRIPT", QString());
    // With an empty variable, the default services are the real Qt ones, not the recording ones.
    const std::unique_ptr<UiServices> services = createDefaultUi();
    EXPECT_NE(dynamic_cast<QtUiServices*>(services.get()), nullptr);
    EXPECT_EQ(dynamic_cast<RecordingUiServices*>(services.get()), nullptr);
}

} // namespace

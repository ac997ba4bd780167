// The new-database dialog: name boxes, the enabling rule, creation of a player database
// with its owner (the owner's alone, and readable by any SQLite tool), and the refusals:
// existing file, unsuitable drive, cancelled folder dialog, and a copy that cannot be
// completed.

#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/settings.h"
#include "shell/frmnewdb.h"
#include "support/modal.h"
#include "support/programfolder.h"
#include "support/sqliteshell.h"
#include "support/typing.h"

#include "ado/connection.h"
#include "ado/error.h"
#include "ado/recordset.h"
#include "runtime/datetext.h"
#include "runtime/vberror.h"
#include "ui/scriptedui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace core::program;
using namespace shell;
using forms::ScopedUi;
using forms::ScriptedUi;
using forms::UiCall;
using testsupport::freshDir;
using testsupport::ScopedEnv;
using testsupport::typeText;
using testsupport::whenModal;

// Lets gtest print a QString in a failed expectation as quoted text instead of raw bytes; gtest
// looks for a PrintTo overload for the value's type.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Caption shared by both folder dialogs: dirPickSeen expects it as the drive picker's title, and
// the shell folder test compares the file dialog's title with it.
const QString FolderCaption = QStringLiteral("Pfad für neue Datenbank:");
// Title of every message box raised when the chosen drive is refused, checked for each box in the
// unsuitable-drive test.
const QString DriveTitle = QStringLiteral("Bitte anderes Laufwerk auswählen!");

// Answers the drive picker's dialogs in turn, one folder each ("" cancels). A folder must
// be one the dialog lists: the current directory, an ancestor or a sub-folder of it.
// Each dialog's name and title are appended to *seen.
void answerDirPick(QStringList folders, QStringList* seen)
{
    whenModal([folders, seen](QWidget* w) mutable {
        seen->append(w->objectName() + QLatin1Char('|') + w->windowTitle());
        // One answer per dialog that will open: a refusal that reopens the picker needs an answer
        // of its own.
        const QString folder = folders.takeFirst();
        auto* list = w->findChild<QListWidget*>(QStringLiteral("Dir1"));
        auto* ok = w->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        auto* cancel = w->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
        // ASSERT_TRUE returns from the handler only; the dialog's object name in the message tells
        // which dialog lacked the list or a button.
        ASSERT_TRUE(list && ok && cancel) << w->objectName().toStdString();
        if (folder.isEmpty()) {
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else {
            QListWidgetItem* item = nullptr;
            // Items are matched by the path stored under Qt::UserRole, not by their shown text, so
            // callers pass full paths built from the canonical base; if several items match, the
            // last one is used.
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole).toString() == folder)
                    item = list->item(i);
            // An unlisted folder counts as a failure; the dialog is cancelled so the form's modal
            // call returns, and no handler is registered for later dialogs.
            if (!item) {
                ADD_FAILURE() << "not listed: " << folder.toStdString();
                QTest::mouseClick(cancel, Qt::LeftButton);
                return;
            }
            // Scrolling first keeps the item's rectangle inside the viewport, where the double
            // click lands and selects the folder before OK confirms it.
            list->scrollToItem(item);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            QTest::mouseClick(ok, Qt::LeftButton);
        }
        // The next handler is registered only while answers remain, so with the last answer given
        // nothing waits for a further dialog.
        if (!folders.isEmpty())
            answerDirPick(folders, seen);
    });
}

// One read of a database file: the person table's row count and first row, plus the owner ID from
// the info table.
struct PersonRow {
    int rows = 0;
    // Keys are the recordset's field names, e.g. "PersonalID" or "Birthday"; values are stored as
    // the recordset returns them.
    QVariantMap first; // the first row by field name
    QString dbOwnerID;
};

// Opens the file, reads T_Persons as a static read-only table for its count and its first row,
// then the first T_dbInfo row for dbOwnerID, and closes everything so the file is not held open
// for later checks or attempts.
PersonRow readDatabase(const QString& path)
{
    PersonRow result;
    ado::Connection connection;
    connection.Open(path);
    ado::Recordset persons;
    persons.Open(QStringLiteral("T_Persons"), &connection, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdTable);
    // The count is taken before MoveFirst; the callers expect exactly one person, the owner.
    result.rows = int(persons.RecordCount());
    persons.MoveFirst();
    for (int i = 0; i < persons.Fields().Count(); ++i)
        result.first.insert(persons.Fields(i).Name(), persons.Fields(i).Value());
    persons.Close();
    ado::Recordset info;
    info.Open(QStringLiteral("T_dbInfo"), &connection, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdTable);
    info.MoveFirst();
    // Only the first info row is read; the tests compare it with the owner's PersonalID.
    result.dbOwnerID = info.Fields(QStringLiteral("dbOwnerID")).Value().toString();
    info.Close();
    connection.Close();
    return result;
}

// Fixture for the form tests: a read-only master, an ini file under home, the master's version in
// the globals, a canonical target folder as the current directory and a fixed clock.
class NewDB : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The message names the variable the test run needs.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("QUMA_REGISTRY_DIR"))
            << "needs the build's registry: QUMA_REGISTRY_DIR=<build>/registry";
        // Saved because the form changes the current directory (a successful creation moves it to
        // the target folder), and TearDown must restore it.
        m_savedCwd = QDir::currentPath();
        // Installed read-only, as under an install prefix.
        const QString master = installMaster();
        // Read-only for everyone, so creation must work by copying the master without write access
        // to it.
        QFile::setPermissions(master, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        gIniFile = home + QStringLiteral("/quma.ini");
        // The start-up reads the master's version; new databases carry the same.
        {
            ado::Connection connection;
            // Opened for reading only, which the read-only master allows.
            connection.SetMode(ado::adModeRead);
            connection.Open(master);
            ado::Recordset info;
            info.Open(QStringLiteral("T_dbInfo"), &connection, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdTable);
            // The version globals are taken from the master, so a new copy passes the version
            // check; RemovesACopyThatCouldNotBeCompleted raises gDbVerMajor to force a mismatch.
            gDbVerMajor = info.Fields(QStringLiteral("dbver_major")).Value().toInt();
            gDbVerMinor = info.Fields(QStringLiteral("dbver_minor")).Value().toInt();
            gDbVerRevision = info.Fields(QStringLiteral("dbver_revision")).Value().toInt();
        }
        // Canonical, so paths built from base equal the paths the picker lists and
        // QDir::currentPath reports, even when the temporary folder lies behind a symbolic link.
        base = testsupport::canonicalPath(freshDir(QStringLiteral("target")));
        QDir::setCurrent(base);
        // The fixed clock drives the status bar time and date, the default birthday, the
        // "Saison2026" default and the LastModified field checked later.
        ui->setNow(runtime::naiveDateTime(QDate(2026, 3, 14), QTime(10, 15, 0)));
    }

    // Undoes each setting a test may change, so the next test starts with a new form, no volume
    // hook, no armed write failures, database 1 closed and the globals empty.
    void TearDown() override
    {
        // Together with the flush of deferred deletions below, this makes the next frmNewDB()
        // build a new form, as StartsWithTheSeasonAndTodayOrTheDebugBirthday relies on.
        frmNewDB().release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Removes any volume hook set by the drive tests.
        setVolumeCheck({});
        ado::testhook::reset();
        CloseDB(1);
        gDebug = false;
        gDb1Name.clear();
        gIniFile.clear();
        QDir::setCurrent(m_savedCwd);
    }

    // A folder below base; its name keeps its case.
    QString folder(const QString& name) const
    {
        // mkpath also succeeds when the folder already exists, so repeated calls return the same
        // folder.
        const QString path = base + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }

    // Shows the form on first use; the focus and typing tests need it visible.
    NewDBForm& form()
    {
        NewDBForm& f = frmNewDB();
        if (!f.isVisible())
            f.Show();
        return f;
    }

    // addInfo absent leaves the box's current text, such as the "Saison2026" default; an empty
    // string clears it, which gives names ending in "_.quma".
    void fillIn(const QString& first, const QString& last, QDate birthday, const std::optional<QString>& addInfo = {})
    {
        NewDBForm& f = form();
        f.txtFirstName->setText(first);
        f.txtLastName->setText(last);
        f.dtBirthday->setDate(birthday);
        if (addInfo)
            f.txtAddInfo->setText(*addInfo);
    }

    // Presses "&Anlegen" and answers the drive picker with these folders; the dialogs
    // start in base. Returns the dialogs seen.
    QStringList pressCreate(const QStringList& folders)
    {
        // The dialogs' names and titles collect here through answerDirPick.
        QStringList seen;
        // Reset each time because a successful creation leaves the current directory in the target
        // folder, and the picker's folders are those around the current directory.
        QDir::setCurrent(base);
        // The handlers go in before the click, since the click does not return until the modal
        // dialogs have closed; with no folders no handler is set.
        if (!folders.isEmpty())
            answerDirPick(folders, &seen);
        QTest::mouseClick(form().cmdOK, Qt::LeftButton);
        return seen;
    }

    // The entry answerDirPick records for one drive picker: object name, '|', title.
    QString dirPickSeen() const { return QStringLiteral("frmDirPickDrive|") + FolderCaption; }

    QString base;

private:
    QString m_savedCwd;
};

} // namespace

TEST_F(NewDB, ShowsItsControls)
{
    NewDBForm& f = form();
    EXPECT_EQ(f.Caption(), QStringLiteral("neue Datenbank anlegen"));
    // Object name and expected UTF-8 text of each label, frame and button.
    const std::pair<const char*, const char*> texts[] = {
        {"Frame1", "Datenbankidentifikation"},
        {"lblFirstName", "*Vorname:"},
        {"lblLastName", "*Nachname:"},
        {"lblBirthday", "*Geburtstag:"},
        {"lblAddInfo", "Zusatzinfo für Datenbankname"},
        {"lblInfo", "Felder mit * müssen ausgefüllt werden"},
        {"Frame2", "Optionale Informationen"},
        {"lblEmail", "Email"},
        {"lblPhoneHome", "Telefon privat"},
        {"lblPhoneOffice", "Telefon Büro"},
        {"lblMobilPhone", "Handy"},
        {"lblAddress", "Adresse"},
        {"cmdOK", "&Anlegen"},
        {"cmdExit", "Schliessen"},
    };
    for (const auto& [name, text] : texts) {
        QObject* control = f.controlByName(QString::fromLatin1(name));
        ASSERT_TRUE(control) << name;
        QString shown;
        // Labels and buttons show their text, frames their title; a control of any other kind
        // leaves shown empty, so its check fails.
        if (auto* label = qobject_cast<QLabel*>(control))
            shown = label->text();
        else if (auto* button = qobject_cast<QPushButton*>(control))
            shown = button->text();
        else if (auto* frame = qobject_cast<QGroupBox*>(control))
            shown = frame->title();
        EXPECT_EQ(shown, QString::fromUtf8(text)) << name;
    }
    for (const char* box : {"txtFirstName", "txtLastName", "txtAddInfo", "txtEmail", "txtPhoneHome", "txtPhoneOffice",
                            "txtMobilPhone", "txtAddress"})
        EXPECT_TRUE(f.control<QLineEdit>(QString::fromLatin1(box))) << box;
    EXPECT_TRUE(f.dtBirthday->calendarPopup());
    // Disabled at first: both name boxes are empty.
    EXPECT_FALSE(f.cmdOK->isEnabled());
    EXPECT_EQ(f.DirPick1->creationResult(), com::S_OK);

    EXPECT_EQ(f.StatusBar1->panel(1)->text(), QStringLiteral("Für Hilfe F1 drücken!"));
    // Time and date follow the fixture's clock of 14 March 2026, 10:15, the date written as
    // day.month.year.
    EXPECT_EQ(f.StatusBar1->panel(2)->text(), QStringLiteral("10:15"));
    EXPECT_EQ(f.StatusBar1->panel(3)->text(), QStringLiteral("14.03.2026"));
}

// Blanks inside a name are typed like any letter; those around it go when the box is left.
TEST_F(NewDB, NameBoxesHoldValidUpperCaseAndLoseOuterBlanksWhenLeft)
{
    // What is typed, the box's text right after typing, and its text once Tab has left the box.
    struct Case {
        const char* typed;
        const char* whileTyping;
        const char* left;
    };
    const Case cases[] = {
        {"müller:", "MÜLLER", "MÜLLER"},
        {"weiß", "WEIß", "WEIß"},
        {"a?b*c\"d<e>f|g/h\\i", "ABCDEFGHI", "ABCDEFGHI"},
        {"o'brien-smith", "O'BRIEN-SMITH", "O'BRIEN-SMITH"},
        {"van der berg", "VAN DER BERG", "VAN DER BERG"},
        {"von Überall", "VON ÜBERALL", "VON ÜBERALL"},
        {"hans joachim", "HANS JOACHIM", "HANS JOACHIM"},
        {"hans ", "HANS ", "HANS"},
        {"  de la cruz  ", "  DE LA CRUZ  ", "DE LA CRUZ"},
    };
    NewDBForm& f = form();
    // Keys and focus reach the boxes only once the window is active.
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    for (QLineEdit* box : {f.txtFirstName.get(), f.txtLastName.get()}) {
        SCOPED_TRACE(box->objectName().toStdString());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            box->clear();
            box->setFocus();
            // Focus may arrive after setFocus returns, so the test waits for it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
            typeText(box, QString::fromUtf8(c.typed));
            EXPECT_EQ(box->text(), QString::fromUtf8(c.whileTyping));
            // After each cleaned keystroke the caret is at the end of the text.
            EXPECT_EQ(box->cursorPosition(), box->text().size());
            // Leaving the box is what trims outer blanks: "hans " reads "HANS " while typing and
            // "HANS" afterwards.
            QTest::keyClick(box, Qt::Key_Tab);
            ASSERT_FALSE(box->hasFocus());
            EXPECT_EQ(box->text(), QString::fromUtf8(c.left));
        }
        // Pasted text is cleaned the same way; the caret goes to the end even after
        // typing in the middle.
        box->setText(QStringLiteral("  van der berg  "));
        // setText is cleaned too, but the outer blanks stay because the box has not been left.
        EXPECT_EQ(box->text(), QStringLiteral("  VAN DER BERG  "));
        box->setText(QStringLiteral("meier"));
        // Caret after the M: typing x gives "MXEIER", yet the caret ends at 6, the end, not at 2.
        box->setCursorPosition(1);
        typeText(box, QStringLiteral("x"));
        EXPECT_EQ(box->text(), QStringLiteral("MXEIER"));
        EXPECT_EQ(box->cursorPosition(), 6);
    }

    // The additional info loses only the forbidden characters, also when it is left.
    f.txtAddInfo->clear();
    f.txtAddInfo->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.txtAddInfo->hasFocus(); }));
    typeText(f.txtAddInfo, QStringLiteral("Saison: 2026/27 "));
    // The colon and slash are removed, case is kept and the trailing blank stays: "Saison: 2026/27
    // " becomes "Saison 202627 ".
    EXPECT_EQ(f.txtAddInfo->text(), QStringLiteral("Saison 202627 "));
    EXPECT_EQ(f.txtAddInfo->cursorPosition(), f.txtAddInfo->text().size());
    QTest::keyClick(f.txtAddInfo, Qt::Key_Tab);
    // Leaving the box does not trim it, unlike the name boxes.
    EXPECT_EQ(f.txtAddInfo->text(), QStringLiteral("Saison 202627 "));
}

TEST_F(NewDB, CreateIsEnabledByNamesAndFiveCalendarYears)
{
    // The clock is set to 1 January so the year rule shows at its edge.
    ui->setNow(runtime::naiveDateTime(QDate(2026, 1, 1), QTime(9, 0, 0)));
    struct Case {
        const char* first;
        const char* last;
        QDate birthday;
        bool enabled;
    };
    // Only years count: with the current year 2026, a birthday on 31 December 2021 enables (2026 -
    // 2021 = 5) while 1 January 2022, one day later, does not; names must be non-blank after
    // trimming.
    const Case cases[] = {
        {"hans", "müller", QDate(2021, 12, 31), true}, // 2026 - 2021 = 5
        {"hans", "müller", QDate(2022, 1, 1), false},
        {"hans", "müller", QDate(2026, 6, 1), false}, // in the future
        {"hans", "müller", QDate(1970, 3, 5), true},
        {"", "müller", QDate(1970, 3, 5), false},
        {"hans", "", QDate(1970, 3, 5), false},
        {"   ", "müller", QDate(1970, 3, 5), false}, // blanks are trimmed away
        {"hans", " ", QDate(1970, 3, 5), false},
    };
    NewDBForm& f = form();
    for (const Case& c : cases) {
        // From a known state, so each change has to do its part.
        f.txtFirstName->setText(QStringLiteral("x"));
        f.txtLastName->setText(QStringLiteral("y"));
        f.dtBirthday->setDate(QDate(2000, 1, 1));
        ASSERT_TRUE(f.cmdOK->isEnabled());
        // fillIn uses setText, so the blank-only names are judged without the boxes being left.
        fillIn(QString::fromUtf8(c.first), QString::fromUtf8(c.last), c.birthday);
        EXPECT_EQ(f.cmdOK->isEnabled(), c.enabled)
            << c.first << "/" << c.last << " " << c.birthday.toString().toStdString();
    }
}

TEST_F(NewDB, CreatesTheDatabaseWithItsOwner)
{
    // A different stored path, so the later check shows the creation replaced it.
    saveSetting(user::Db1Name, QStringLiteral("/somewhere/else.quma"));
    const QString target = folder(QStringLiteral("Datenbanken Neu"));
    NewDBForm& f = form();
    // The default is "Saison" followed by the current year.
    EXPECT_EQ(f.txtAddInfo->text(), QStringLiteral("Saison2026"));
    fillIn(QStringLiteral("hans"), QStringLiteral("müller"), QDate(1970, 3, 5));
    f.txtEmail->setText(QStringLiteral("hans.mueller@example.org"));
    f.txtPhoneHome->setText(QStringLiteral("0711 123456"));
    f.txtPhoneOffice->setText(QStringLiteral("0711 654321"));
    f.txtMobilPhone->setText(QStringLiteral("0170 1234567"));
    f.txtAddress->setText(QStringLiteral("Queue-Weg 3, 70173 Stuttgart"));
    ASSERT_TRUE(f.cmdOK->isEnabled());

    // Exactly one drive picker opens when the folder is accepted.
    EXPECT_EQ(pressCreate({target}), QStringList{dirPickSeen()});

    // The name is LastName_FirstName_ddMMyyyy_AddInfo.quma, each name with an upper-case first
    // letter and the rest lower case: "müller", "hans", 5 March 1970 give
    // Müller_Hans_05031970_Saison2026.quma.
    const QString path = target + QStringLiteral("/Müller_Hans_05031970_Saison2026.quma");
    ASSERT_TRUE(QFileInfo::exists(path));
    // The copy can be written by its owner even though the master is read-only.
    EXPECT_TRUE(QFile::permissions(path).testFlag(QFile::WriteOwner));
    // Nothing but the new file is left in the target folder.
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});

    const PersonRow db = readDatabase(path);
    EXPECT_EQ(db.rows, 1);
    // PersonalID joins last name, first name and ddMMyyyy birthday with no separators.
    EXPECT_EQ(db.first.value(QStringLiteral("PersonalID")), QStringLiteral("MüllerHans05031970"));
    EXPECT_EQ(db.first.value(QStringLiteral("FirstName")), QStringLiteral("Hans"));
    EXPECT_EQ(db.first.value(QStringLiteral("LastName")), QStringLiteral("Müller"));
    EXPECT_EQ(db.first.value(QStringLiteral("Birthday")).toDateTime(),
              runtime::naiveDateTime(QDate(1970, 3, 5), QTime(0, 0)));
    // LastModified carries the clock's time at creation.
    EXPECT_EQ(db.first.value(QStringLiteral("LastModified")).toDateTime(),
              runtime::naiveDateTime(QDate(2026, 3, 14), QTime(10, 15, 0)));
    EXPECT_EQ(db.first.value(QStringLiteral("Email")), QStringLiteral("hans.mueller@example.org"));
    EXPECT_EQ(db.first.value(QStringLiteral("PhoneHome")), QStringLiteral("0711 123456"));
    EXPECT_EQ(db.first.value(QStringLiteral("PhoneOffice")), QStringLiteral("0711 654321"));
    EXPECT_EQ(db.first.value(QStringLiteral("MobilPhone")), QStringLiteral("0170 1234567"));
    EXPECT_EQ(db.first.value(QStringLiteral("Address")), QStringLiteral("Queue-Weg 3, 70173 Stuttgart"));
    EXPECT_EQ(db.dbOwnerID, QStringLiteral("MüllerHans05031970"));

    // The owner lookup finds the new owner.
    ASSERT_TRUE(DBConnect(1, path));
    // Emptied first, so the names below can only come from the owner lookup.
    gPlayers[1] = tPlayer();
    EXPECT_TRUE(GetDBOwner(1));
    EXPECT_EQ(gPlayers[1].FirstName, QStringLiteral("Hans"));
    EXPECT_EQ(gPlayers[1].LastName, QStringLiteral("Müller"));
    CloseDB(1);

    // After creation the stored setting, gDb1Name and the current directory all point at the new
    // file or its folder, no message box was shown and connection 1 is closed again.
    EXPECT_EQ(getSetting(user::Db1Name), path);
    EXPECT_EQ(gDb1Name, path);
    EXPECT_EQ(QDir::currentPath(), target);
    EXPECT_EQ(ui->calls(UiCall::MsgBox).size(), 0) << ui->messages().join(u'|').toStdString();
    EXPECT_EQ(gConn1().State(), ado::adStateClosed);

    // Ready for the next one: names gone, birthday today, the rest kept.
    EXPECT_EQ(f.txtFirstName->text(), QString());
    EXPECT_EQ(f.txtLastName->text(), QString());
    EXPECT_EQ(f.dtBirthday->date(), QDate(2026, 3, 14));
    EXPECT_FALSE(f.cmdOK->isEnabled());
    EXPECT_EQ(f.txtAddInfo->text(), QStringLiteral("Saison2026"));
    EXPECT_EQ(f.txtEmail->text(), QStringLiteral("hans.mueller@example.org"));
    EXPECT_TRUE(f.isVisible());
}

TEST_F(NewDB, TheNewDatabaseIsTheOwnersAloneAndReadableByAnyTool)
{
    // Whatever the master's mode, the copy is never readable by others, not for a moment.
    const QString master = home + QStringLiteral("/quma.mdb");
    // n numbers one target folder per mode, so each creation goes to an empty folder.
    int n = 0;
    for (const mode_t mode : {mode_t(0444), mode_t(0644), mode_t(0666)}) {
        SCOPED_TRACE(mode);
        // The master's mode is set directly, including 0666, which lets everyone write it.
        ASSERT_EQ(::chmod(QFile::encodeName(master).constData(), mode), 0);
        const QString target = folder(QStringLiteral("mode%1").arg(++n));
        fillIn(QStringLiteral("hans"), QStringLiteral("müller"), QDate(1970, 3, 5));
        pressCreate({target});
        const QString path = target + QStringLiteral("/Müller_Hans_05031970_Saison2026.quma");
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Only the owner's read and write bits remain, with no special bits, for each of the
        // master modes 0444, 0644 and 0666.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(readDatabase(path).dbOwnerID, QStringLiteral("MüllerHans05031970"));
        // The external SQLite shell check runs on the first copy only.
        if (n == 1)
            testsupport::expectStockShellMaintains(path);
    }
    EXPECT_EQ(ui->calls(UiCall::MsgBox).size(), 0) << ui->messages().join(u'|').toStdString();
}

TEST_F(NewDB, NamesTheFileAfterThePerson)
{
    struct Case {
        const char* first;
        const char* last;
        const char* addInfo;
        const char* file;
        const char* personalId;
    };
    // Only the first letter of a name is upper case, even after a hyphen or apostrophe
    // ("anna-lena" gives "Anna-lena", "o'brien" gives "O'brien"); an empty additional info leaves
    // the name ending in "_.quma"; blanks inside a name stay in both the file name and the
    // PersonalID.
    const Case cases[] = {
        {"hans", "müller", "", "Müller_Hans_05031970_.quma", "MüllerHans05031970"},
        {"j", "weiß", "Verein A", "Weiß_J_05031970_Verein A.quma", "WeißJ05031970"},
        {"anna-lena", "o'brien", "x", "O'brien_Anna-lena_05031970_x.quma", "O'brienAnna-lena05031970"},
        // Confirmed while a box still holds blanks around the name: they go, those inside stay.
        {" karl heinz ", "  van der berg ", "", "Van der berg_Karl heinz_05031970_.quma",
         "Van der bergKarl heinz05031970"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString target = folder(QStringLiteral("case%1").arg(++n));
        // fillIn does not leave the boxes, so the outer blanks of the last case are still there
        // when creation trims them.
        fillIn(QString::fromUtf8(c.first), QString::fromUtf8(c.last), QDate(1970, 3, 5), QString::fromUtf8(c.addInfo));
        pressCreate({target});
        const QString path = target + QLatin1Char('/') + QString::fromUtf8(c.file);
        // On failure the message lists what the target folder does hold.
        ASSERT_TRUE(QFileInfo::exists(path)) << c.file << " in " << QDir(target).entryList().join(u',').toStdString();
        const PersonRow db = readDatabase(path);
        EXPECT_EQ(db.first.value(QStringLiteral("PersonalID")), QString::fromUtf8(c.personalId));
        EXPECT_EQ(db.dbOwnerID, QString::fromUtf8(c.personalId));
    }
    EXPECT_EQ(ui->calls(UiCall::MsgBox).size(), 0);
}

TEST_F(NewDB, RefusesAnExistingDatabase)
{
    const QString target = folder(QStringLiteral("F"));
    fillIn(QStringLiteral("hans"), QStringLiteral("müller"), QDate(1970, 3, 5));
    pressCreate({target});
    const QString path = target + QStringLiteral("/Müller_Hans_05031970_Saison2026.quma");
    ASSERT_TRUE(QFileInfo::exists(path));
    // Content and modification time are kept to show the second attempt leaves the file untouched.
    const QByteArray before = testsupport::readFile(path);
    const QDateTime modified = QFileInfo(path).lastModified();

    fillIn(QStringLiteral("hans"), QStringLiteral("müller"), QDate(1970, 3, 5));
    ui->advance(60);
    // Same person and folder again, so the generated name already exists.
    pressCreate({target});
    const QList<UiCall> boxes = ui->calls(UiCall::MsgBox);
    ASSERT_EQ(boxes.size(), 1);
    // A single box with this text; style and title are compared as the form passes them.
    EXPECT_EQ(boxes[0].text, QStringLiteral("Datenbank existiert bereits!"));
    EXPECT_EQ(boxes[0].style, 48);
    EXPECT_EQ(boxes[0].title, QStringLiteral("QUMA"));
    EXPECT_EQ(testsupport::readFile(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    // A refused attempt still clears the names and so disables the button.
    EXPECT_EQ(form().txtFirstName->text(), QString());
    EXPECT_EQ(form().txtLastName->text(), QString());
    EXPECT_FALSE(form().cmdOK->isEnabled());
}

TEST_F(NewDB, AsksForAnotherFolderWhileTheDriveIsUnsuitable)
{
    const QString target = folder(QStringLiteral("F"));
    // Answers in order: drive not ready, ready with 999999 bytes free, ready with 1000000 free;
    // the first two are refused, the third is accepted.
    QList<VolumeState> volumes{{false, 0}, {true, 999999}, {true, 1000000}};
    QStringList asked;
    // Records each folder the form checks and returns the next prepared state; each pick of a
    // folder is checked once.
    setVolumeCheck([&](const QString& f) {
        asked.append(f);
        return volumes.takeFirst();
    });
    fillIn(QStringLiteral("hans"), QStringLiteral("müller"), QDate(1970, 3, 5));
    // Three folders because each refusal reopens the picker.
    const QStringList seen = pressCreate({target, target, target});

    EXPECT_EQ(seen, QStringList(3, dirPickSeen()));
    // The chosen folder is what the form checked, each time.
    EXPECT_EQ(asked, QStringList(3, target));
    const QList<UiCall> boxes = ui->calls(UiCall::MsgBox);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Laufwerk nicht bereit!"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("Kein Speicherplatz frei!"));
    for (const UiCall& box : boxes) {
        EXPECT_EQ(box.style, 64);
        EXPECT_EQ(box.title, DriveTitle);
    }
    // Exactly 1,000,000 bytes are enough.
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/Müller_Hans_05031970_Saison2026.quma")));
}

TEST_F(NewDB, CancellingTheFolderDialogEndsTheAttempt)
{
    // One state is enough: after the cancel no further check follows.
    QList<VolumeState> volumes{{false, 0}};
    setVolumeCheck([&](const QString&) { return volumes.takeFirst(); });
    const QString target = folder(QStringLiteral("F"));
    NewDBForm& f = form();
    fillIn(QStringLiteral("hans"), QStringLiteral("müller"), QDate(1970, 3, 5));
    // Refused once, then cancelled.
    EXPECT_EQ(pressCreate({target, QString()}).size(), 2);
    EXPECT_EQ(ui->messages(), QStringList{QStringLiteral("Laufwerk nicht bereit!")});
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList());
    // Nothing was written to the starting folder either.
    EXPECT_EQ(QDir(base).entryList(QDir::Files), QStringList());
    EXPECT_EQ(f.txtFirstName->text(), QString());
    EXPECT_EQ(f.txtLastName->text(), QString());
    // The names are cleared and the birthday returns to today, as after a creation.
    EXPECT_EQ(f.dtBirthday->date(), QDate(2026, 3, 14));
    EXPECT_FALSE(f.cmdOK->isEnabled());
    // The current directory stays where the picker started.
    EXPECT_EQ(QDir::currentPath(), base);
}

TEST_F(NewDB, Browse4FolderChoosesTheShellFolderDialog)
{
    const QString target = folder(QStringLiteral("Shell Folder"));
    NewDBForm& f = form();
    // Switched while the dialog is open: each press reads it.
    setIniValue(ini::Browse4Folder, QStringLiteral("1"));
    fillIn(QStringLiteral("hans"), QStringLiteral("müller"), QDate(1970, 3, 5));
    QString dialogName;
    QString dialogTitle;
    QWidget* owner = nullptr;
    // Records the dialog's name, title and the window of its parent, then points the file dialog
    // at the target and accepts it.
    whenModal([&](QWidget* w) {
        dialogName = w->objectName();
        dialogTitle = w->windowTitle();
        // The dialog must be owned by the form, so the owner is the top-level window of its
        // parent.
        owner = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(dialog);
        dialog->setDirectory(target);
        static_cast<QDialog*>(dialog)->accept();
    });
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    EXPECT_EQ(dialogName, QStringLiteral("BrowseForFolderDialog"));
    EXPECT_EQ(dialogTitle, FolderCaption);
    EXPECT_EQ(owner, &f);
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/Müller_Hans_05031970_Saison2026.quma")));

    // Back to 0: the drive picker again.
    setIniValue(ini::Browse4Folder, QStringLiteral("0"));
    const QString second = folder(QStringLiteral("Picker"));
    fillIn(QStringLiteral("eva"), QStringLiteral("schmidt"), QDate(1980, 1, 2));
    EXPECT_EQ(pressCreate({second}), QStringList{dirPickSeen()});
    EXPECT_TRUE(QFileInfo::exists(second + QStringLiteral("/Schmidt_Eva_02011980_Saison2026.quma")));
}

TEST_F(NewDB, StartsWithTheSeasonAndTodayOrTheDebugBirthday)
{
    // Set before the first form() so the new form starts with "Saison2031" and 1 July 2031.
    ui->setNow(runtime::naiveDateTime(QDate(2031, 7, 1), QTime(8, 0, 0)));
    EXPECT_EQ(form().txtAddInfo->text(), QStringLiteral("Saison2031"));
    EXPECT_EQ(form().dtBirthday->date(), QDate(2031, 7, 1));
    // Releases the form and flushes its deletion so the next form() builds a new one that reads
    // gDebug.
    frmNewDB().release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    gDebug = true;
    NewDBForm& f = form();
    EXPECT_EQ(f.txtAddInfo->text(), QStringLiteral("Saison2031"));
    // In debug mode the birthday starts at this fixed date instead of today.
    EXPECT_EQ(f.dtBirthday->date(), QDate(1966, 6, 21));
    // In debug mode an attempt keeps the birthday and still clears the names.
    fillIn(QStringLiteral("hans"), QStringLiteral("müller"), QDate(1966, 6, 21));
    // A single cancelled picker ends the attempt without a file.
    pressCreate({QString()});
    // Unlike the cancellation test, where the birthday returns to today, debug mode keeps it.
    EXPECT_EQ(f.dtBirthday->date(), QDate(1966, 6, 21));
    EXPECT_EQ(f.txtFirstName->text(), QString());
    EXPECT_EQ(f.txtLastName->text(), QString());
}

TEST_F(NewDB, RemovesACopyThatCouldNotBeCompleted)
{
    const QString target = folder(QStringLiteral("F"));
    const QString path = target + QStringLiteral("/Müller_Hans_05031970_Saison2026.quma");
    // Stored as the last database before each case, so the test shows a failed attempt leaves it
    // in place.
    const QString previous = QStringLiteral("/old/Alt_Otto_01011950_.quma");

    struct Case {
        const char* what;
        std::function<void()> arm;
        QString messageStart;
    };
    // Each case arms one failure for the attempt that follows: a refused write on the new file's
    // path through ado::testhook, or an expected major version one higher than the copy carries,
    // so opening it is refused.
    const Case cases[] = {
        {"owner row refused", [&] { ado::testhook::failWrite(1, SQLITE_IOERR, path); },
         QString::number(ado::ErrEngine) + QStringLiteral(": ")},
        {"owner key refused", [&] { ado::testhook::failWrite(2, SQLITE_FULL, path); },
         QString::number(ado::ErrEngine) + QStringLiteral(": ")},
        {"connection refused", [&] { gDbVerMajor += 1; },
         QStringLiteral("1000: Falsche Datenbankversion!\r\nDatenbank wurde nicht geöffnet!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        saveSetting(user::Db1Name, previous);
        setIniValue(ini::LastUsed, previous);
        gDb1Name = previous;
        ui->clearCalls();
        // The major version is saved before arming and restored, with the hooks reset, right after
        // the attempt, so the checks and the next case run unarmed.
        const int32_t major = gDbVerMajor;
        c.arm();
        fillIn(QStringLiteral("hans"), QStringLiteral("müller"), QDate(1970, 3, 5));
        pressCreate({target});
        gDbVerMajor = major;
        ado::testhook::reset();

        const QList<UiCall> boxes = ui->calls(UiCall::MsgBox);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].text.startsWith(c.messageStart)) << boxes[0].text.toStdString();
        EXPECT_EQ(boxes[0].style, 48);
        // Hidden files are listed too, so no leftover of the copy stays in the folder.
        EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Connection 1 is closed after the failure.
        EXPECT_EQ(gConn1().State(), ado::adStateClosed);
        // The removed copy is not left behind as the last database used.
        EXPECT_EQ(getSetting(user::Db1Name), previous);
        EXPECT_EQ(iniValue(QStringLiteral("database"), QStringLiteral("LastUsed")), previous);
        EXPECT_EQ(gDb1Name, previous);
        // The names are cleared after a failure as after a success.
        EXPECT_EQ(form().txtFirstName->text(), QString());
    }

    // Nothing blocks a new attempt with the same data.
    ui->clearCalls();
    fillIn(QStringLiteral("hans"), QStringLiteral("müller"), QDate(1970, 3, 5));
    pressCreate({target});
    EXPECT_EQ(ui->messages(), QStringList());
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(readDatabase(path).dbOwnerID, QStringLiteral("MüllerHans05031970"));
}

TEST_F(NewDB, ReportsACopyThatFails)
{
    // Without the master there is nothing to copy.
    const QString master = home + QStringLiteral("/quma.mdb");
    // The master's permissions are changed before it is removed.
    QFile::setPermissions(master, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QFile::remove(master));
    const QString target = folder(QStringLiteral("F"));
    fillIn(QStringLiteral("hans"), QStringLiteral("müller"), QDate(1970, 3, 5));
    pressCreate({target});
    const QList<UiCall> boxes = ui->calls(UiCall::MsgBox);
    ASSERT_EQ(boxes.size(), 1);
    // The message is the error number, a colon and a blank, then the runtime's description of that
    // number.
    EXPECT_EQ(boxes[0].text, QStringLiteral("53: ") + runtime::errorDescription(53));
    EXPECT_EQ(boxes[0].style, 48);
    // The failed copy leaves no file in the target, hidden ones included.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(form().txtLastName->text(), QString());
}

TEST_F(NewDB, CloseUnloadsTheDialog)
{
    NewDBForm& f = form();
    ASSERT_TRUE(f.loaded());
    // The exit button unloads the form as well as hiding it.
    QTest::mouseClick(f.cmdExit, Qt::LeftButton);
    EXPECT_FALSE(f.loaded());
    EXPECT_FALSE(f.isVisible());
}

// Runs without the fixture: volumeOf reports a freshly made folder as ready with free bytes and a
// path that does not exist as not ready.
TEST(NewDBVolume, ReadyMountedFoldersHaveSpace)
{
    const VolumeState here = volumeOf(freshDir());
    EXPECT_TRUE(here.ready);
    EXPECT_GT(here.bytesFree, 0);
    EXPECT_FALSE(volumeOf(QStringLiteral("/no/such/folder/anywhere")).ready);
}

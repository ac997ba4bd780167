/*
 * A dialog that creates a new player database. The user enters the owner's names, birthday and
 * optional contact data, then picks a folder. The master file is copied there under a name built
 * from those fields and opened in connection slot 1 to write the owner record. Name boxes are kept
 * upper case and free of file-name characters as they are typed, and "Anlegen" is enabled only
 * when both names are filled and the birthday lies at least five calendar years back. A failure
 * after the copy removes the file and restores the records of the last-used database.
 */
#include "shell/frmnewdb.h"

#include "ado/connection.h"
#include "ado/recordset.h"
#include "com/hresult.h"
#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "core/program/settings.h"
#include "core/program/tools.h"
#include "dirpick/dirpick.h"
#include "forms/appearance.h"
#include "runtime/datetext.h"
#include "runtime/errorpolicy.h"
#include "runtime/numeric.h"
#include "runtime/privatefile.h"
#include "runtime/vberror.h"
#include "shell/formroutines.h"
#include "ui/uiservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStorageInfo>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

using namespace core::program;

namespace shell {

namespace {

const QString FolderCaption = QStringLiteral("Pfad für neue Datenbank:");
const QString DriveTitle = QStringLiteral("Bitte anderes Laufwerk auswählen!");
// A folder on a volume with fewer free bytes than this is refused.
constexpr qint64 MinimumFreeBytes = 1000000;
constexpr int ErrDiskFull = 61;

VolumeCheck& installedVolumeCheck()
{
    // Empty until setVolumeCheck installs a check; while it is empty, volumeOf asks QStorageInfo.
    static VolumeCheck check;
    return check;
}

// A name box holds upper case: "MÜLLER" becomes "Müller"; one letter stays as it is.
QString namePart(const QString& boxText)
{
    // Only the first character is kept as typed: "DE LA CRUZ" becomes "De la cruz".
    if (boxText.size() > 1)
        return boxText.left(1) + runtime::lcase(QStringView(boxText).mid(1));
    return boxText;
}

void showError(const runtime::VbError& e) { forms::ui().msgBox(runtime::errorText(e), forms::vbExclamation); }

// The slot-1 connect records the database as the last one used. A copy that is removed
// again must not stay recorded there.
class LastUsedDatabase {
public:
    // The snapshot is taken before DBConnect records the new file. It covers three places: the
    // global name, the per-user setting and the ini entry.
    LastUsedDatabase()
        : m_global(gDb1Name), m_perUser(getSetting(user::Db1Name)),
          m_ini(iniValue(QString::fromLatin1(ini::LastUsed.section), QString::fromLatin1(ini::LastUsed.key)))
    {
    }
    void restore() const
    {
        gDb1Name = m_global;
        // Each place is written back only when it now differs.
        if (getSetting(user::Db1Name) != m_perUser)
            saveSetting(user::Db1Name, m_perUser);
        const QString section = QString::fromLatin1(ini::LastUsed.section);
        const QString key = QString::fromLatin1(ini::LastUsed.key);
        if (iniValue(section, key) != m_ini)
            setIniValue(section, key, m_ini);
    }

private:
    QString m_global;
    QString m_perUser;
    QString m_ini;
};

// Removes a database this dialog created, with a journal SQLite may have left beside it
// (a journal that outlives its database would be replayed into the next file of that name).
void removeCopy(const QString& path)
{
    // QFile::remove just returns false for a file that is not there, so a missing journal is no
    // error.
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(path);
}

} // namespace

VolumeState volumeOf(const QString& folder)
{
    // An installed check replaces the storage query entirely.
    if (installedVolumeCheck())
        return installedVolumeCheck()(folder);
    const QStorageInfo info(folder);
    VolumeState state;
    // A folder whose volume is invalid or not ready counts as not ready, with 0 bytes free.
    state.ready = info.isValid() && info.isReady();
    state.bytesFree = state.ready ? info.bytesAvailable() : 0;
    return state;
}

void setVolumeCheck(VolumeCheck check) { installedVolumeCheck() = std::move(check); }

NewDBForm::NewDBForm() : Form(QStringLiteral("frmNewDB")) {}

NewDBForm& frmNewDB() { return forms::defaultInstance<NewDBForm>(); }

void NewDBForm::createControls()
{
    QGroupBox* frame1 = Frame1.create();
    frame1->setTitle(QStringLiteral("Datenbankidentifikation"));
    auto* grid1 = new QGridLayout(frame1);
    QLineEdit* firstName = txtFirstName.create(frame1);
    forms::addLabeledRow(grid1, lblFirstName.create(frame1), firstName, QStringLiteral("*Vorname:"));
    QLineEdit* lastName = txtLastName.create(frame1);
    forms::addLabeledRow(grid1, lblLastName.create(frame1), lastName, QStringLiteral("*Nachname:"));
    QDateEdit* birthday = dtBirthday.create(frame1);
    birthday->setCalendarPopup(true);
    birthday->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    forms::addLabeledRow(grid1, lblBirthday.create(frame1), birthday, QStringLiteral("*Geburtstag:"));
    QLineEdit* addInfo = txtAddInfo.create(frame1);
    forms::addLabeledRow(grid1, lblAddInfo.create(frame1), addInfo, QStringLiteral("Zusatzinfo für Datenbankname"));
    QLabel* info = lblInfo.create(frame1);
    info->setText(QStringLiteral("Felder mit * müssen ausgefüllt werden"));
    grid1->addWidget(info, grid1->rowCount(), 0, 1, 2);
    grid1->setRowStretch(grid1->rowCount(), 1);
    grid1->setColumnStretch(1, 1);

    QGroupBox* frame2 = Frame2.create();
    frame2->setTitle(QStringLiteral("Optionale Informationen"));
    auto* grid2 = new QGridLayout(frame2);
    forms::addLabeledRow(grid2, lblEmail.create(frame2), txtEmail.create(frame2), QStringLiteral("Email"));
    forms::addLabeledRow(grid2, lblPhoneHome.create(frame2), txtPhoneHome.create(frame2),
                         QStringLiteral("Telefon privat"));
    forms::addLabeledRow(grid2, lblPhoneOffice.create(frame2), txtPhoneOffice.create(frame2),
                         QStringLiteral("Telefon Büro"));
    forms::addLabeledRow(grid2, lblMobilPhone.create(frame2), txtMobilPhone.create(frame2), QStringLiteral("Handy"));
    forms::addLabeledRow(grid2, lblAddress.create(frame2), txtAddress.create(frame2), QStringLiteral("Adresse"));
    grid2->setRowStretch(grid2->rowCount(), 1);
    grid2->setColumnStretch(1, 1);

    // The picker has nothing to show; it only lends its folder dialog.
    forms::ControlHost* dirPick =
        DirPick1.adopt(new forms::ControlHost(QString::fromLatin1(dirpick::ProgID_DirPick), this));

    QPushButton* ok = cmdOK.create();
    ok->setText(QStringLiteral("&Anlegen"));
    // Stays disabled until ValidateInput finds the required fields filled.
    ok->setEnabled(false);
    QPushButton* exit = cmdExit.create();
    exit->setText(QStringLiteral("Schliessen"));
    // Enter in a text box presses nothing, as in the old dialog.
    ok->setAutoDefault(false);
    exit->setAutoDefault(false);

    forms::StatusBar* status = StatusBar1.create();
    status->addCommonPanels();

    auto* frames = new QHBoxLayout;
    frames->addWidget(frame1, 1);
    frames->addWidget(frame2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dirPick, 0, Qt::AlignBottom);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    auto* main = new QVBoxLayout(this);
    main->addLayout(frames);
    main->addLayout(buttons);
    main->addWidget(status);
    // The dialog takes its layout's size hint, and the user cannot resize it.
    main->setSizeConstraint(QLayout::SetFixedSize);
    frame1->setMinimumWidth(390);
    frame2->setMinimumWidth(330);

    // Both name boxes share one handler, which is told which box changed.
    connect(firstName, &QLineEdit::textChanged, this, [this, firstName] { txtName_Change(firstName); });
    connect(lastName, &QLineEdit::textChanged, this, [this, lastName] { txtName_Change(lastName); });
    // Blanks around a name go when the box is left; those inside it are part of it.
    for (QLineEdit* box : {firstName, lastName})
        connect(box, &QLineEdit::editingFinished, this, [this, box] { trimName(box); });
    connect(addInfo, &QLineEdit::textChanged, this, &NewDBForm::txtAddInfo_Change);
    // A new birthday can cross the five-year limit, so the check runs again.
    connect(birthday, &QDateEdit::dateChanged, this, &NewDBForm::ValidateInput);
    connect(ok, &QPushButton::clicked, this, &NewDBForm::cmdOK_Click);
    connect(exit, &QPushButton::clicked, this, &NewDBForm::cmdExit_Click);
}

void NewDBForm::Form_Load()
{
    setCaption(QStringLiteral("neue Datenbank anlegen"));
    const QDateTime now = forms::ui().now();
    // In debug mode a past birthday is preset that passes the five-year check.
    dtBirthday->setDate(gDebug ? QDate(1966, 6, 21) : now.date());
    // The year is appended without a blank.
    txtAddInfo->setText(QStringLiteral("Saison") + QString::number(now.date().year()));
    StatusBar1->refreshClock();
}

void NewDBForm::txtName_Change(QLineEdit* box)
{
    // Setting the text below changes it again.
    if (m_changing)
        return;
    // The guard is cleared again before ValidateInput runs.
    m_changing = true;
    // Not trimmed here: a blank typed between two words would vanish before the second.
    const QString text = runtime::ucase(MakeValidFileName(box->text(), QString()));
    if (text != box->text())
        box->setText(text);
    // The cursor goes to the end after every change, even after typing in the middle.
    box->setCursorPosition(int(text.size()));
    m_changing = false;
    ValidateInput();
}

void NewDBForm::trimName(QLineEdit* box)
{
    const QString text = box->text().trimmed();
    if (text != box->text())
        box->setText(text);
}

void NewDBForm::txtAddInfo_Change()
{
    if (m_changing)
        return;
    m_changing = true;
    QLineEdit* box = txtAddInfo;
    // The extra info is cleaned like a name but keeps its case and blanks.
    const QString text = MakeValidFileName(box->text(), QString());
    if (text != box->text())
        box->setText(text);
    box->setCursorPosition(int(text.size()));
    m_changing = false;
}

void NewDBForm::ValidateInput()
{
    // Only the calendar years count; a name of blanks is trimmed to nothing.
    const int years = forms::ui().now().date().year() - dtBirthday->date().year();
    cmdOK->setEnabled(!txtFirstName->text().trimmed().isEmpty() && !txtLastName->text().trimmed().isEmpty()
                      && years >= 5);
}

QString NewDBForm::chooseFolder()
{
    for (;;) {
        QString folder;
        // A nonzero ini setting selects the utility class's folder browser; otherwise the picker's
        // folder dialog starts in the current directory.
        if (runtime::val(iniValue(ini::Browse4Folder)) != 0) {
            folder = gTools().BrowseForFolder(int32_t(winId()), FolderCaption);
        } else {
            com::HRESULT h = com::S_OK;
            const QVariant chosen =
                DirPick1->dynamicCall(QStringLiteral("FolderFromDrive"), {FolderCaption, QDir::currentPath()}, &h);
            throwIfFailed(h);
            folder = chosen.toString();
        }
        // An empty folder means the user cancelled.
        if (folder.isEmpty())
            return {};
        const VolumeState volume = volumeOf(folder);
        if (!volume.ready) {
            forms::ui().msgBox(QStringLiteral("Laufwerk nicht bereit!"), forms::vbInformation, DriveTitle);
            // The user is asked for another folder until one passes or the dialog is cancelled.
            continue;
        }
        if (volume.bytesFree < MinimumFreeBytes) {
            forms::ui().msgBox(QStringLiteral("Kein Speicherplatz frei!"), forms::vbInformation, DriveTitle);
            continue;
        }
        return folder;
    }
}

void NewDBForm::cmdOK_Click()
{
    // A box still being typed in has not been left yet.
    trimName(txtFirstName);
    trimName(txtLastName);
    runtime::Steps steps;
    QString folder;
    steps([&] { folder = chooseFolder(); });
    if (!folder.isEmpty()) {
        // The next folder dialog starts here.
        steps([&] {
            // A folder that cannot be made current raises ErrPathNotFound, and no database is
            // created.
            if (!QDir::setCurrent(folder))
                runtime::raise(runtime::ErrPathNotFound);
        });
        steps([&] { createDatabase(folder); });
    }

    // Whatever the outcome, the names are cleared. Clearing them runs ValidateInput, which
    // disables "Anlegen" again.
    if (gDebug)
        txtFirstName->setFocus();
    else
        dtBirthday->setDate(forms::ui().now().date());
    txtFirstName->clear();
    txtLastName->clear();
}

void NewDBForm::createDatabase(const QString& folder)
{
    const QString firstName = namePart(txtFirstName->text());
    const QString lastName = namePart(txtLastName->text());
    const QString born = dtBirthday->date().toString(QStringLiteral("ddMMyyyy"));
    // The personal ID is last name, first name and the birthday as eight digits, e.g. "MeierJan"
    // followed by ddMMyyyy.
    const QString personalId = lastName + firstName + born;
    const QString fileName = playerDatabaseFileName(lastName, firstName, dtBirthday->date(), txtAddInfo->text());
    const QString path = QDir(folder).filePath(fileName);

    // An existing file is never overwritten.
    if (QFileInfo::exists(path)) {
        forms::ui().msgBox(QStringLiteral("Datenbank existiert bereits!"), forms::vbExclamation);
        return;
    }

    const QString master = resourcePath(QStringLiteral("quma.mdb"));
    // A player database holds birthdays, addresses and phone numbers: its owner's alone.
    if (!runtime::copyToPrivateFile(master, path)) {
        int error = runtime::ErrPathFileAccess;
        if (QFileInfo::exists(path))
            error = runtime::ErrFileExists;
        else if (!QFileInfo::exists(master))
            error = runtime::ErrFileNotFound;
        else if (!QFileInfo(folder).isWritable())
            error = runtime::ErrPermissionDenied;
        showError({error, runtime::errorDescription(error)});
        return;
    }

    // From here on the copy is ours: whatever fails removes it again, so that a retry
    // with the same data is not refused.
    std::optional<LastUsedDatabase> lastUsed;
    const auto discard = [&] {
        removeCopy(path);
        // An error while restoring is dropped, so the file is still removed and the original error
        // is still shown.
        try {
            if (lastUsed)
                lastUsed->restore();
        } catch (const runtime::VbError&) {
        }
    };
    try {
        lastUsed.emplace();
        // A copy of another size than the master is reported as a full disk.
        if (QFileInfo(path).size() != QFileInfo(master).size())
            runtime::raise(ErrDiskFull);
        // Slot 1 is closed before it is connected to the new file.
        CloseDB(1);
        if (!DBConnect(1, path)) {
            // DBConnect has told the user and closed the slot.
            discard();
            return;
        }
        writeOwner(personalId, firstName, lastName);
        // The new database is not left open in slot 1.
        CloseDB(1);
    } catch (const runtime::VbError& e) {
        try {
            // The connection is closed before the copy is removed, and an error while closing does
            // not stop the cleanup.
            gConn1().Close();
        } catch (const runtime::VbError&) {
        }
        discard();
        showError(e);
    }
}

void NewDBForm::writeOwner(const QString& personalId, const QString& firstName, const QString& lastName)
{
    ado::Recordset persons;
    persons.Open(QStringLiteral("T_Persons"), &gConn1(), ado::adOpenDynamic, ado::adLockOptimistic, ado::adCmdTable);
    // The owner goes into the table's first existing row, not into a new one.
    persons.MoveFirst();
    persons.Fields(QStringLiteral("FirstName")).SetValue(firstName);
    persons.Fields(QStringLiteral("LastName")).SetValue(lastName);
    persons.Fields(QStringLiteral("PersonalID")).SetValue(personalId);
    persons.Fields(QStringLiteral("Birthday")).SetValue(runtime::naiveDateTime(dtBirthday->date()));
    persons.Fields(QStringLiteral("LastModified")).SetValue(forms::ui().now());
    persons.Fields(QStringLiteral("Email")).SetValue(txtEmail->text());
    persons.Fields(QStringLiteral("PhoneHome")).SetValue(txtPhoneHome->text());
    persons.Fields(QStringLiteral("PhoneOffice")).SetValue(txtPhoneOffice->text());
    persons.Fields(QStringLiteral("MobilPhone")).SetValue(txtMobilPhone->text());
    persons.Fields(QStringLiteral("Address")).SetValue(txtAddress->text());
    persons.Update();
    persons.Close();

    // The owner lookup finds the owner through this key.
    ado::Recordset info;
    info.Open(QStringLiteral("T_dbInfo"), &gConn1(), ado::adOpenDynamic, ado::adLockOptimistic, ado::adCmdTable);
    info.MoveFirst();
    // dbOwnerID ties the database to the owner row through the same personal ID.
    info.Fields(QStringLiteral("dbOwnerID")).SetValue(personalId);
    info.Update();
    info.Close();
}

void NewDBForm::cmdExit_Click() { Unload(); }

} // namespace shell

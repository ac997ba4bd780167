// The DirPick control: its two folder dialogs driven through dispatch, the drive list,
// the directory list's open-versus-highlight rule and the control's fixed size.

#include "com/activation.h"
#include "com/comptr.h"
#include "com/dispatch.h"
#include "dirlistbox.h"
#include "dirpick/dirpick.h"
#include "dirpickcontrol.h"
#include "drives.h"
#include "frmdirpickdrive.h"
#include "registry/registry.h"
#include "runtime/filenames.h"
#include "runtime/vberror.h"
#include "support/modal.h"
#include "support/testenv.h"
#include "support/textfit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <dlfcn.h>
#include <functional>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace dirpick;

namespace {

using testsupport::whenModal;

// Matches by the path stored under PathRole rather than by display text, so entries whose text
// differs from their path, such as the replacement character shown for a non-UTF-8 name, are still
// found. Returns nullptr when no entry has that path.
QListWidgetItem* itemFor(DirListBox* list, const QString& path)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(DirListBox::PathRole).toString() == path)
            return list->item(i);
    return nullptr;
}

// Scrolls first because an item outside the visible area has a rect outside the viewport, and a
// click at that point would miss it.
QPoint centreOf(DirListBox* list, QListWidgetItem* item)
{
    list->scrollToItem(item);
    return list->visualItemRect(item).center();
}

// An entry that is not in the list fails the test and the double-click is skipped.
void doubleClick(DirListBox* list, const QString& path)
{
    QListWidgetItem* item = itemFor(list, path);
    ASSERT_TRUE(item) << path.toStdString();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centreOf(list, item));
}

// Finds the button by object name and checks its German caption and mnemonic before clicking it.
void pressOK(QWidget* dialog)
{
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
    QTest::mouseClick(ok, Qt::LeftButton);
}

// Works like pressOK for the cancel button, whose label is the German "&Abbrechen".
void pressCancel(QWidget* dialog)
{
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->text(), QStringLiteral("&Abbrechen"));
    QTest::mouseClick(cancel, Qt::LeftButton);
}

// One message box call captured by the hook instead of being shown: the parent widget, the text
// and the style value passed by the control.
struct Message {
    QWidget* parent;
    QString text;
    int style;
};

// Each test gets a fresh folder with three sub-folders and a new control, and message boxes are
// recorded rather than shown, so no modal box blocks the test.
class DirPickTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Saved because one test changes the working directory, and TearDown restores it so later
        // tests start from the same place.
        m_savedCwd = QDir::currentPath();
        // Taken in canonical form, because the tests build expected paths by plain string
        // concatenation onto base and compare them as strings with the paths the lists report.
        base = QDir(testsupport::freshDir(QStringLiteral("dp"))).canonicalPath();
        // beta has a child so that a test can open two levels, and the capital G in Gamma shows
        // whether the list sorts without regard to case.
        for (const char* sub : {"alpha", "beta/inner", "Gamma"})
            QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
        setMessageBoxHook([this](QWidget* parent, const QString& text, int style) {
            messages.push_back({parent, text, style});
        });
        // Each test has one control; releasing it in TearDown, or earlier in the window test, lets
        // that test count live objects.
        control = com::ComPtr<DirPickControl>::attach(new DirPickControl());
    }
    void TearDown() override
    {
        // The control is released while the hook and the volume source are still in place, and
        // both are then reset to their defaults so later tests are not affected by them.
        control.reset();
        setMessageBoxHook({});
        drives::setVolumeSource({});
        QDir::setCurrent(m_savedCwd);
    }

    QString sub(const char* name) const { return base + QLatin1Char('/') + QLatin1String(name); }

    // Wraps each value as a dispatch argument and calls FolderFromDrive by its dispatch id as a
    // property get. The HRESULT goes to h only when h is given, and the result is returned as it
    // is.
    QVariant folderFromDrive(const QVariantList& args, com::HRESULT* h = nullptr)
    {
        com::DispArgs a;
        for (const QVariant& v : args)
            a.push_back({v, false});
        QVariant result;
        const com::HRESULT r = control->Invoke(DISPID_FolderFromDrive, com::DISPATCH_PROPERTYGET, &a, &result);
        if (h)
            *h = r;
        return result;
    }

    // The dialog for a dispatch call with base as InitDir, handed to action.
    QVariant runDialog(std::function<void(frmDirPickDrive*)> action, const QString& caption = QStringLiteral("Ordner"))
    {
        // Registered before the call because FolderFromDrive blocks inside the modal dialog; the
        // action runs once that dialog is up. A widget of any other type fails the test.
        whenModal([action](QWidget* w) {
            auto* form = qobject_cast<frmDirPickDrive*>(w);
            EXPECT_TRUE(form);
            if (form)
                action(form);
        });
        // Starts as a failure value, so the S_OK check can only pass if the call itself returned
        // S_OK.
        com::HRESULT h = com::E_FAIL;
        const QVariant result = folderFromDrive({caption, base}, &h);
        EXPECT_EQ(h, com::S_OK);
        return result;
    }

    QString base;
    std::vector<Message> messages;
    com::ComPtr<DirPickControl> control;

private:
    QString m_savedCwd;
};

// ---- FolderFromDrive: what each way of leaving the dialog returns ----

struct DialogCase {
    // Names the instance in test reports.
    const char* name;
    // Drives the open dialog until it closes. The fixture is passed so the action can build paths
    // with sub() and reach base.
    std::function<void(DirPickTest*, frmDirPickDrive*)> act;
    const char* expected; // relative to the base folder; "" for an empty result, "." for the base
};

// Lets gtest print a case by its name instead of as raw bytes.
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class DialogEnd : public DirPickTest, public ::testing::WithParamInterface<DialogCase> {};

// Each case must give a string, even when the dialog is dismissed, and no case may show a message
// box.
TEST_P(DialogEnd, ReturnsTheOpenedFolderOrNothing)
{
    const DialogCase& c = GetParam();
    const QVariant result = runDialog([this, &c](frmDirPickDrive* form) { c.act(this, form); });
    const QString expected = QString::fromLatin1(c.expected);
    // An empty result must still be a string and not an invalid variant.
    EXPECT_EQ(result.typeId(), QMetaType::QString);
    if (expected.isEmpty())
        EXPECT_EQ(result.toString(), QString());
    else if (expected == QLatin1String("."))
        EXPECT_EQ(result.toString(), base);
    else
        EXPECT_EQ(result.toString(), sub(c.expected));
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogEnd,
    ::testing::Values(DialogCase{"DoubleClickThenOK",
                                 [](DirPickTest* t, frmDirPickDrive* f) {
                                     // A double-click opens the folder, so the list's path follows
                                     // it before OK is pressed.
                                     doubleClick(f->Dir1, t->sub("beta"));
                                     EXPECT_EQ(f->Dir1->path(), t->sub("beta"));
                                     pressOK(f);
                                 },
                                 "beta"},
                      DialogCase{"OpenTwoLevelsThenOK",
                                 [](DirPickTest* t, frmDirPickDrive* f) {
                                     doubleClick(f->Dir1, t->sub("beta"));
                                     doubleClick(f->Dir1, t->sub("beta/inner"));
                                     pressOK(f);
                                 },
                                 "beta/inner"},
                      DialogCase{"OpenThenBackToAncestorThenOK",
                                 [](DirPickTest* t, frmDirPickDrive* f) {
                                     doubleClick(f->Dir1, t->sub("beta"));
                                     // Double-clicking the base folder's entry in the ancestor
                                     // part of the list goes back up to it.
                                     doubleClick(f->Dir1, t->base);
                                     pressOK(f);
                                 },
                                 "."},
                      DialogCase{"EnterOpensWithoutClosingThenOK",
                                 [](DirPickTest* t, frmDirPickDrive* f) {
                                     // Return opens the highlighted folder the way a double-click
                                     // does, and the dialog stays open.
                                     f->Dir1->setCurrentItem(itemFor(f->Dir1, t->sub("Gamma")));
                                     QTest::keyClick(f->Dir1, Qt::Key_Return);
                                     EXPECT_TRUE(f->isVisible());
                                     EXPECT_EQ(f->Dir1->path(), t->sub("Gamma"));
                                     pressOK(f);
                                 },
                                 "Gamma"},
                      DialogCase{"SingleClickOnlyHighlights",
                                 [](DirPickTest* t, frmDirPickDrive* f) {
                                     // A single click only moves the highlight; the list's path
                                     // stays at base, so OK returns base and not alpha.
                                     QListWidgetItem* item = itemFor(f->Dir1, t->sub("alpha"));
                                     ASSERT_TRUE(item);
                                     QTest::mouseClick(f->Dir1->viewport(), Qt::LeftButton, {},
                                                       centreOf(f->Dir1, item));
                                     EXPECT_EQ(f->Dir1->currentItem(), item);
                                     EXPECT_EQ(f->Dir1->path(), t->base);
                                     pressOK(f);
                                 },
                                 "."},
                      DialogCase{"Cancel", [](DirPickTest*, frmDirPickDrive* f) { pressCancel(f); }, ""},
                      DialogCase{"OpenThenCancel",
                                 [](DirPickTest* t, frmDirPickDrive* f) {
                                     doubleClick(f->Dir1, t->sub("beta"));
                                     pressCancel(f);
                                 },
                                 ""},
                      // Closing by the frame is a dismissal, not a choice of the folder shown.
                      DialogCase{"FrameClose",
                                 [](DirPickTest* t, frmDirPickDrive* f) {
                                     // beta is opened first, so the empty result shows that
                                     // closing by the frame discards the folder on display.
                                     doubleClick(f->Dir1, t->sub("beta"));
                                     f->close();
                                 },
                                 ""},
                      DialogCase{"Escape", [](DirPickTest*, frmDirPickDrive* f) { QTest::keyClick(f, Qt::Key_Escape); },
                                 ""}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return info.param.name; });

// The caption passed through dispatch becomes the window title, and the list starts at InitDir.
TEST_F(DirPickTest, DialogShowsCaptionAndInitDirWithAncestorsAndSubFolders)
{
    runDialog(
        [this](frmDirPickDrive* form) {
            EXPECT_EQ(form->objectName(), QStringLiteral("frmDirPickDrive"));
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Pfad für neue Datenbank:"));
            EXPECT_EQ(form->Dir1->path(), base);
            EXPECT_EQ(form->Dir1->currentItem(), itemFor(form->Dir1, base));
            QStringList shown;
            for (int i = 0; i < form->Dir1->count(); ++i)
                shown << form->Dir1->item(i)->data(DirListBox::PathRole).toString();
            // The expected list is the root, then each ancestor built up one part at a time, then
            // base's sub-folders. For base /tmp/x/dp it is "/", "/tmp", "/tmp/x", "/tmp/x/dp",
            // then alpha, beta and Gamma under it.
            QStringList expected = {QStringLiteral("/")};
            QString prefix;
            for (const QString& part : base.split(QLatin1Char('/'), Qt::SkipEmptyParts))
                expected << (prefix += QLatin1Char('/') + part);
            // Sub-folders sorted without regard to case; "inner" is a level further down.
            expected << sub("alpha") << sub("beta") << sub("Gamma");
            EXPECT_EQ(shown, expected);
            // The drive combo starts on the volume that holds base, chosen from the same volume
            // list the control uses.
            EXPECT_EQ(form->Drive1->currentData().toString(), drives::volumeOf(base, drives::volumes()));
            // Before any change the selection is what the list shows.
            EXPECT_EQ(selectedFolder(), base);
            pressOK(form);
        },
        QStringLiteral("Pfad für neue Datenbank:"));
}

// A long folder name shows whole: the dialog is as wide as its list's entries need, also
// after opening a folder with a longer one, and stays on the screen.
TEST_F(DirPickTest, LongFolderNamesShowWhole)
{
    const QString longName = QStringLiteral("Billard-Datenbanken Müller-Lüdenscheidt von Überall");
    const QString longer = QStringLiteral("Saison 2026 Hans-Joachim Maximilian Schwarzenberger-Hohenlohe");
    // Creates the long-named folder with a still longer child, so opening the first makes the list
    // show the second.
    QDir().mkpath(base + QLatin1Char('/') + longName + QLatin1Char('/') + longer);
    runDialog([&](frmDirPickDrive* form) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        EXPECT_TRUE(testsupport::allTextsFit(form));
        doubleClick(form->Dir1, base + QLatin1Char('/') + longName);
        EXPECT_EQ(form->Dir1->path(), base + QLatin1Char('/') + longName);
        // Delivers the resize and layout events queued by opening the folder, so the fit check
        // sees the new width.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(testsupport::allTextsFit(form));
        // A dialog that grows to fit long names must still lie within the screen's available area.
        const QRect area = form->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(form->frameGeometry())) << form->frameGeometry().width();
        pressCancel(form);
    });
}

TEST_F(DirPickTest, AFolderWhoseNameIsNotUtf8ShowsAndCanBeChosen)
{
    // The literal is split in two because a hex escape takes every hex digit that follows it, and
    // "\xE9d" would be read as one escape; \xE9 on its own is not valid UTF-8.
    const QByteArray raw = QFile::encodeName(base)
                           + "/caf\xE9"
                             "dir";
    // Creates folders from raw byte names, bypassing QString encoding.
    testsupport::RawNames names;
    ASSERT_TRUE(names.makeFolder(raw));
    ASSERT_TRUE(names.makeFolder(raw + "/inner"));
    // The text form of the path; the tests expect runtime::fileNameFromText to turn it back into
    // the same bytes.
    const QString text = runtime::fileNameToText(raw);

    const QVariant result = runDialog([&](frmDirPickDrive* form) {
        QListWidgetItem* item = itemFor(form->Dir1, text);
        ASSERT_TRUE(item);
        // The byte that is not valid UTF-8 is shown as U+FFFD, while the entry's stored path keeps
        // the text form that maps back to the raw bytes.
        EXPECT_EQ(item->text().trimmed(), QStringLiteral("caf\uFFFD"
                                                         "dir"));
        doubleClick(form->Dir1, text);
        EXPECT_EQ(form->Dir1->path(), text);
        EXPECT_TRUE(itemFor(form->Dir1, text + QStringLiteral("/inner")));
        EXPECT_EQ(form->Dir1->currentItem()->text().trimmed(), QStringLiteral("caf\uFFFD"
                                                                              "dir"));
        pressOK(form);
    });
    // Converting the returned text back must give the exact bytes, and stat confirms that those
    // bytes name a folder that exists.
    EXPECT_EQ(runtime::fileNameFromText(result.toString()), raw);
    struct stat st {};
    EXPECT_EQ(::stat(runtime::fileNameFromText(result.toString()).constData(), &st), 0);

    // Given as InitDir, it is where the lists start.
    whenModal([&](QWidget* w) {
        auto* form = qobject_cast<frmDirPickDrive*>(w);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->Dir1->path(), text);
        pressOK(form);
    });
    // The same text form, passed back in as InitDir, opens the lists on that folder.
    EXPECT_EQ(folderFromDrive({QStringLiteral("Ordner"), text}).toString(), text);
}

// Name lookup ignores case, and each name maps to a fixed dispatch id: FolderFromDrive to the
// first, Folder to the next. An unknown name gives DISP_E_UNKNOWNNAME.
TEST_F(DirPickTest, ByNameWithoutRegardToCaseLikeByDispatchId)
{
    com::DISPID ids[2] = {};
    const QString names[] = {QStringLiteral("folderFROMdrive"), QStringLiteral("FOLDER")};
    ASSERT_EQ(control->GetIDsOfNames(&names[0], 1, &ids[0]), com::S_OK);
    ASSERT_EQ(control->GetIDsOfNames(&names[1], 1, &ids[1]), com::S_OK);
    EXPECT_EQ(ids[0], 0x68030000);
    EXPECT_EQ(ids[1], 0x68030001);
    const QString unknown = QStringLiteral("FolderFromFloppy");
    com::DISPID none = 0;
    EXPECT_EQ(control->GetIDsOfNames(&unknown, 1, &none), com::DISP_E_UNKNOWNNAME);

    whenModal([this](QWidget* w) {
        auto* form = qobject_cast<frmDirPickDrive*>(w);
        ASSERT_TRUE(form);
        doubleClick(form->Dir1, sub("alpha"));
        pressOK(form);
    });
    com::DispArgs args = {{QStringLiteral("Ordner"), false}, {base, false}};
    QVariant result;
    // Called by name with both the property-get and method flags set, and the call must still
    // succeed.
    ASSERT_EQ(com::invokeByName(control.get(), QStringLiteral("FolderFromDrive"),
                                com::DISPATCH_PROPERTYGET | com::DISPATCH_METHOD, &args, &result),
              com::S_OK);
    EXPECT_EQ(result.toString(), sub("alpha"));
    // Caption is passed by reference and comes back as it went.
    EXPECT_EQ(args[0].value.toString(), QStringLiteral("Ordner"));
}

// A missing InitDir, a caption without InitDir and no arguments at all each open the lists on the
// current directory, beta here, and OK returns it with S_OK.
TEST_F(DirPickTest, InitDirThatDoesNotExistLeavesTheCurrentDirectory)
{
    ASSERT_TRUE(QDir::setCurrent(sub("beta")));
    for (const QVariantList& args : {QVariantList{QStringLiteral("x"), sub("missing/deeper")},
                                     QVariantList{QStringLiteral("x")}, QVariantList{}}) {
        whenModal([this](QWidget* w) {
            auto* form = qobject_cast<frmDirPickDrive*>(w);
            ASSERT_TRUE(form);
            EXPECT_EQ(form->Dir1->path(), sub("beta"));
            pressOK(form);
        });
        com::HRESULT h = com::E_FAIL;
        EXPECT_EQ(folderFromDrive(args, &h).toString(), sub("beta")) << args.size();
        EXPECT_EQ(h, com::S_OK);
    }
}

// A null caption gives an empty window title. A null result pointer gives E_POINTER, and the
// pointer is checked without a dialog being set up for that second call.
TEST_F(DirPickTest, EarlyBoundCallWithoutCaption)
{
    whenModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QString());
        pressOK(w);
    });
    QVariant result;
    ASSERT_EQ(control->get_FolderFromDrive(nullptr, sub("alpha"), &result), com::S_OK);
    EXPECT_EQ(result.toString(), sub("alpha"));
    EXPECT_EQ(control->get_FolderFromDrive(nullptr, base, nullptr), com::E_POINTER);
}

// ---- The drive list ----

TEST_F(DirPickTest, InitDirChoosesTheDriveThatHoldsIt)
{
    // beta/inner lies under both base and beta, and the drive holding it is beta, the longer root
    // of the two.
    drives::setVolumeSource([this] { return QStringList{QStringLiteral("/"), sub("beta"), base}; });
    whenModal([this](QWidget* w) {
        auto* form = qobject_cast<frmDirPickDrive*>(w);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->Drive1->currentData().toString(), sub("beta"));
        EXPECT_EQ(form->Dir1->path(), sub("beta/inner"));
        pressOK(form);
    });
    EXPECT_EQ(folderFromDrive({QStringLiteral("x"), sub("beta/inner")}).toString(), sub("beta/inner"));
}

TEST_F(DirPickTest, ChoosingADriveShowsItsRoot)
{
    // The injected list has Gamma before the root, but the combo shows "/" at index 0, so index 1
    // is Gamma.
    drives::setVolumeSource([this] { return QStringList{sub("Gamma"), QStringLiteral("/")}; });
    const QVariant result = runDialog([this](frmDirPickDrive* form) {
        ASSERT_EQ(form->Drive1->count(), 2);
        EXPECT_EQ(form->Drive1->itemData(0).toString(), QStringLiteral("/"));
        form->Drive1->setCurrentIndex(1);
        EXPECT_EQ(form->Dir1->path(), sub("Gamma"));
        EXPECT_EQ(selectedFolder(), sub("Gamma"));
        pressOK(form);
    });
    EXPECT_EQ(result.toString(), sub("Gamma"));
    EXPECT_TRUE(messages.empty());
}

// One drive that cannot be opened, with the runtime error number whose description the message
// must show.
struct BadDrive {
    const char* name;
    bool asFile; // false: the volume's folder is gone
    int error;
};

void PrintTo(const BadDrive& c, std::ostream* os) { *os << c.name; }

class DriveNotReady : public DirPickTest, public ::testing::WithParamInterface<BadDrive> {};

TEST_P(DriveNotReady, ShowsTheErrorAndReturnsBothListsToTheRoot)
{
    // The volume's folder is never created; for the asFile case a plain file takes its place.
    const QString bad = sub("usb");
    if (GetParam().asFile)
        testsupport::writeFile(bad, "not a folder");
    drives::setVolumeSource([bad] { return QStringList{QStringLiteral("/"), bad}; });
    const QVariant result = runDialog([this](frmDirPickDrive* form) {
        ASSERT_EQ(form->Drive1->count(), 2);
        form->Drive1->setCurrentIndex(1);
        // Choosing the bad drive shows exactly one message, parented to the dialog, and puts both
        // the drive combo and the directory list back on the root.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, runtime::errorDescription(GetParam().error));
        EXPECT_EQ(messages[0].style, 64);
        EXPECT_EQ(messages[0].parent, form);
        EXPECT_EQ(form->Drive1->currentData().toString(), QStringLiteral("/"));
        EXPECT_EQ(form->Dir1->path(), QStringLiteral("/"));
        pressOK(form);
    });
    EXPECT_EQ(result.toString(), QStringLiteral("/"));
    EXPECT_EQ(messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveNotReady,
                         ::testing::Values(BadDrive{"Vanished", false, runtime::ErrDeviceUnavailable},
                                           BadDrive{"NotAFolder", true, runtime::ErrDiskNotReady}),
                         [](const ::testing::TestParamInfo<BadDrive>& info) { return info.param.name; });

// With the roots given, volumeOf picks the longest root that is a prefix ending at a path
// separator. /homework is therefore not under /home, /home/ute/usb2 is not under /home/ute/usb,
// and /media/stick matches only "/" because case counts.
TEST(DriveList, VolumeOfTakesTheLongestWholeComponentPrefix)
{
    const QStringList roots = {QStringLiteral("/"), QStringLiteral("/home"), QStringLiteral("/home/ute/usb"),
                               QStringLiteral("/media/Stick")};
    const struct {
        const char* path;
        const char* volume;
    } cases[] = {
        {"/home/ute/doc", "/home"},
        {"/home", "/home"},
        {"/homework", "/"},
        {"/home/ute/usb/x", "/home/ute/usb"},
        {"/home/ute/usb2", "/home"},
        {"/media/stick", "/"},
        {"/media/Stick/", "/media/Stick"},
        {"/", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drives::volumeOf(QString::fromLatin1(c.path), roots), QString::fromLatin1(c.volume)) << c.path;
    // A path under none of the roots gives an empty string.
    EXPECT_EQ(drives::volumeOf(QStringLiteral("/x"), {QStringLiteral("/home")}), QString());
}

TEST(DriveList, MountedVolumesAreRealFoldersWithTheRootFirst)
{
    // Reads the real mount list. removeDuplicates returns the number removed, so 0 means no root
    // appears twice.
    QStringList roots = drives::mountedVolumes();
    ASSERT_FALSE(roots.isEmpty());
    EXPECT_EQ(roots.first(), QStringLiteral("/"));
    EXPECT_EQ(roots.removeDuplicates(), 0);
    for (const QString& root : roots) {
        EXPECT_TRUE(QFileInfo(root).isDir()) << root.toStdString();
        for (const char* pseudo : {"/proc", "/sys", "/dev", "/run"})
            EXPECT_FALSE(root == QLatin1String(pseudo) || root.startsWith(QLatin1String(pseudo) + QLatin1Char('/')))
                << root.toStdString();
    }
    // An injected list still starts at the root, once.
    drives::setVolumeSource([] {
        return QStringList{QStringLiteral("/b"), QStringLiteral("/"), QStringLiteral("/a")};
    });
    EXPECT_EQ(drives::volumes(), (QStringList{QStringLiteral("/"), QStringLiteral("/b"), QStringLiteral("/a")}));
    drives::setVolumeSource({});
}

// ---- Folder: the folder dialog ----

TEST_F(DirPickTest, FolderReturnsTheChosenFolderOrNothing)
{
    // The control window is created first because the file dialog is expected to use it as its
    // parent.
    QWidget host;
    QWidget* window = nullptr;
    ASSERT_EQ(control->CreateControlWindow(&host, &window), com::S_OK);
    host.show();

    // Runs once accepting beta and once rejecting, which must give an empty string.
    for (bool choose : {true, false}) {
        whenModal([this, window, choose](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Datenbankordner"));
            EXPECT_EQ(dialog->parentWidget(), window);
            EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
            EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
            if (choose) {
                dialog->setDirectory(base);
                dialog->selectFile(sub("beta"));
                // Accepted through the meta-object system, as a slot call with no mouse or
                // keyboard input.
                QMetaObject::invokeMethod(dialog, "accept");
            } else {
                dialog->reject();
            }
        });
        com::DispArgs args = {{QStringLiteral("Datenbankordner"), false}};
        QVariant result;
        ASSERT_EQ(control->Invoke(DISPID_Folder, com::DISPATCH_PROPERTYGET, &args, &result), com::S_OK);
        EXPECT_EQ(result.toString(), choose ? sub("beta") : QString());
    }
}

// ---- The control as an object and a window ----

TEST_F(DirPickTest, AnswersItsInterfacesWithOneIdentity)
{
    // Every interface the control hands out must give the same IUnknown pointer when asked for it.
    // Each QueryInterface is balanced by a Release.
    void* unknown = nullptr;
    void* again = nullptr;
    ASSERT_EQ(control->QueryInterface(com::IID_IUnknown, &unknown), com::S_OK);
    for (const com::Guid& iid :
         {com::IID_IDispatch, IID__DirPick, com::IID_IQtControl, com::IID_IConnectionPointContainer}) {
        void* p = nullptr;
        ASSERT_EQ(control->QueryInterface(iid, &p), com::S_OK) << iid.toString().toStdString();
        auto* asUnknown = static_cast<com::IUnknownLite*>(p);
        ASSERT_EQ(asUnknown->QueryInterface(com::IID_IUnknown, &again), com::S_OK);
        EXPECT_EQ(again, unknown);
        static_cast<com::IUnknownLite*>(again)->Release();
        asUnknown->Release();
    }
    // Set to a non-null value first, so the check below shows that a failed query clears the out
    // pointer.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(control->QueryInterface(com::IID_IClassFactory, &none), com::E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    static_cast<com::IUnknownLite*>(unknown)->Release();

    // The event interface can be found; it has nothing to fire.
    com::IConnectionPointLite* point = nullptr;
    // The event interface has a connection point. The control's own dispatch interface has none
    // and gives CONNECT_E_NOCONNECTION.
    ASSERT_EQ(control->FindConnectionPoint(DIID___DirPick, &point), com::S_OK);
    com::Guid iid;
    EXPECT_EQ(point->GetConnectionInterface(&iid), com::S_OK);
    EXPECT_EQ(iid, DIID___DirPick);
    point->Release();
    EXPECT_EQ(control->FindConnectionPoint(IID__DirPick, &point), com::CONNECT_E_NOCONNECTION);
}

TEST_F(DirPickTest, WindowStays500TwipsSquareAndGoesWithTheControl)
{
    QWidget host;
    host.resize(400, 300);
    QWidget* window = nullptr;
    ASSERT_EQ(control->CreateControlWindow(&host, &window), com::S_OK);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->parentWidget(), &host);
    EXPECT_EQ(window->size(), QSize(33, 33)); // 500 twips at 96 dpi, 15 twips per pixel
    host.show();
    window->show();
    // Neither resizing nor setting a geometry changes the 33 by 33 size.
    window->resize(200, 120);
    EXPECT_EQ(window->size(), QSize(33, 33));
    window->setGeometry(10, 10, 5, 5);
    EXPECT_EQ(window->size(), QSize(33, 33));

    // The QPointer turns null when the window is deleted, so releasing the control must free one
    // live object and its window with it.
    QPointer<QWidget> alive = window;
    const int before = com::server::liveObjects();
    control.reset();
    EXPECT_EQ(com::server::liveObjects(), before - 1);
    EXPECT_TRUE(alive.isNull());
}

// ---- The module's self-registration ----

TEST(Module, RegistersTheControlAndRemovesEveryKeyAgain)
{
    // The registry is kept under the scope's own folder, and r below reads from that same folder.
    testsupport::ScopedRegistry scope;
    void* module = dlopen(DIRPICK_MODULE, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_TRUE(module) << dlerror();
    auto reg = reinterpret_cast<com::DllRegisterServerFn>(dlsym(module, "DllRegisterServer"));
    auto unreg = reinterpret_cast<com::DllUnregisterServerFn>(dlsym(module, "DllUnregisterServer"));
    ASSERT_TRUE(reg && unreg);

    using registry::HKEY_CLASSES_ROOT;
    registry::Registry r(scope.dir());
    // The five keys below are the class, its program id, the type library and two interfaces;
    // registration must create each one, and unregistration must remove each one.
    const QString clsid = QStringLiteral("CLSID\\{D01DEFA9-327C-4086-91A9-C6C0CBA6454C}");
    const QString typeLib = QStringLiteral("TypeLib\\{B11EAA54-F654-490F-9F6E-EE74DF7EA285}");
    const QStringList keys = {clsid, QStringLiteral("dir_Pick.DirPick"), typeLib,
                              QStringLiteral("Interface\\{E2BD66F3-6794-4B7A-8E94-E832EF2D23A5}"),
                              QStringLiteral("Interface\\{7C4F0B93-1729-4F41-B514-0450F2441B11}")};

    EXPECT_EQ(reg(), com::S_OK);
    for (const QString& key : keys)
        EXPECT_TRUE(r.keyExists(HKEY_CLASSES_ROOT, key)) << key.toStdString();
    EXPECT_TRUE(r.keyExists(HKEY_CLASSES_ROOT, clsid + QStringLiteral("\\Control")));
    // The in-process server entry holds the module's canonical file path, so the check compares it
    // with the canonical form of DIRPICK_MODULE.
    EXPECT_EQ(r.stringValue(HKEY_CLASSES_ROOT, clsid + QStringLiteral("\\InprocServer32")),
              QFileInfo(QStringLiteral(DIRPICK_MODULE)).canonicalFilePath());
    EXPECT_EQ(r.stringValue(HKEY_CLASSES_ROOT, QStringLiteral("dir_Pick.DirPick\\CLSID")),
              QStringLiteral("{D01DEFA9-327C-4086-91A9-C6C0CBA6454C}"));
    EXPECT_EQ(r.stringValue(HKEY_CLASSES_ROOT, typeLib + QStringLiteral("\\0.2")), QStringLiteral("DirPick"));
    EXPECT_EQ(r.stringValue(HKEY_CLASSES_ROOT, QStringLiteral("Interface\\{7C4F0B93-1729-4F41-B514-0450F2441B11}")),
              QStringLiteral("__DirPick"));

    // Unregistering removes every key that registration created.
    EXPECT_EQ(unreg(), com::S_OK);
    for (const QString& key : keys)
        EXPECT_FALSE(r.keyExists(HKEY_CLASSES_ROOT, key)) << key.toStdString();
}

} // namespace

// The module's exported symbols are compared as a list, so no other symbol may be exported, and
// they must appear in this order.
TEST(Module, ExportsOnlyTheFourEntryPoints)
{
    EXPECT_EQ(testsupport::exportedSymbols(QStringLiteral(DIRPICK_MODULE)),
              (QStringList{QStringLiteral("DllCanUnloadNow"), QStringLiteral("DllGetClassObject"),
                           QStringLiteral("DllRegisterServer"), QStringLiteral("DllUnregisterServer")}));
}

// The control host: the folder-picker control loaded through the registry, placed on a
// dialog, sized by itself and called late bound, end to end.

#include "com/activation.h"
#include "forms/controlhost.h"
#include "support/testenv.h"

#include "support/modal.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <dlfcn.h>
#include <functional>

#include <gtest/gtest.h>

namespace {

using testsupport::whenModal;

const QString DirPickProgId = QStringLiteral("dir_Pick.DirPick");
const com::Guid CLSID_DirPick = com::guid("{D01DEFA9-327C-4086-91A9-C6C0CBA6454C}");
// The dispatch id of FolderFromDrive; the tests call the member both by this id and by its name.
constexpr com::DISPID DISPID_FolderFromDrive = 0x68030000;

// The module's own count of live objects, asked through its can-unload entry point.
com::HRESULT moduleCanUnload()
{
    const QString path = com::inprocServerPath(CLSID_DirPick);
    // RTLD_NOLOAD only finds a module the host has already loaded and never loads it here. A null
    // handle means the module is not in memory, which gives E_FAIL.
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!module)
        return com::E_FAIL;
    // DllCanUnloadNow gives S_FALSE while the module still has live objects and S_OK once none
    // remain.
    auto canUnload = reinterpret_cast<com::DllCanUnloadNowFn>(dlsym(module, "DllCanUnloadNow"));
    const com::HRESULT h = canUnload ? canUnload() : com::E_FAIL;
    dlclose(module); // drops only the reference taken here
    return h;
}

class ControlHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the registry directory no control can be created, so each test stops here with a
        // hint.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("QUMA_REGISTRY_DIR"))
            << "needs the build's registry: QUMA_REGISTRY_DIR=<build>/registry";
        // canonicalPath resolves links in the temporary path, so it compares as text with the
        // folder paths the picker lists.
        base = QDir(testsupport::freshDir(QStringLiteral("host"))).canonicalPath();
        QDir().mkpath(base + QStringLiteral("/Datenbanken"));
        QDir().mkpath(base + QStringLiteral("/Sonstiges"));
    }

    QString base;
};

TEST_F(ControlHostTest, DirPickOnADialogReturnsTheFolderChosenInItsDialog)
{
    QDialog frmNewDB;
    auto* DirPick1 = new forms::ControlHost(DirPickProgId, &frmNewDB);
    DirPick1->setObjectName(QStringLiteral("DirPick1"));
    ASSERT_EQ(DirPick1->creationResult(), com::S_OK);
    ASSERT_TRUE(DirPick1->controlWindow());
    EXPECT_EQ(DirPick1->controlWindow()->parentWidget(), DirPick1);
    frmNewDB.show();

    const QString chosen = base + QStringLiteral("/Datenbanken");
    // Registered before the blocking dynamicCall below, so the handler can drive the modal dialog
    // that the call opens.
    whenModal([&](QWidget* w) {
        EXPECT_EQ(w->objectName(), QStringLiteral("frmDirPickDrive"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Pfad für neue Datenbank:"));
        // The picker's dialog must belong to the form that hosts the control.
        EXPECT_EQ(w->parentWidget() ? w->parentWidget()->window() : nullptr, &frmNewDB);
        auto* list = w->findChild<QListWidget*>(QStringLiteral("Dir1"));
        auto* ok = w->findChild<QPushButton*>(QStringLiteral("cmdOK"));
        ASSERT_TRUE(list && ok);
        QListWidgetItem* item = nullptr;
        // Each item holds its full folder path under Qt::UserRole. If several match, the last one
        // is used; if none matches, the assertion below fails.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == chosen)
                item = list->item(i);
        ASSERT_TRUE(item);
        list->scrollToItem(item);
        // The double-click enters the chosen folder before OK confirms it.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    com::HRESULT h = com::E_FAIL;
    // Passes the dialog title and the starting folder; the HRESULT comes back through h.
    const QVariant folder =
        DirPick1->dynamicCall(DISPID_FolderFromDrive, {QStringLiteral("Pfad für neue Datenbank:"), base}, &h);
    EXPECT_EQ(h, com::S_OK);
    EXPECT_EQ(folder.typeId(), QMetaType::QString);
    EXPECT_EQ(folder.toString(), chosen);

    // By name the same member; cancelled it gives an empty text.
    whenModal([](QWidget* w) {
        auto* cancel = w->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
        ASSERT_TRUE(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    // The name is given in lower case and still resolves to the same member.
    const QVariant none = DirPick1->dynamicCall(QStringLiteral("folderfromdrive"), {QStringLiteral("x"), base}, &h);
    EXPECT_EQ(h, com::S_OK);
    EXPECT_EQ(none.typeId(), QMetaType::QString);
    EXPECT_EQ(none.toString(), QString());
}

TEST_F(ControlHostTest, TakesTheSizeTheControlKeeps)
{
    QDialog form;
    form.resize(400, 300);
    auto* host = new forms::ControlHost(DirPickProgId, &form);
    ASSERT_EQ(host->creationResult(), com::S_OK);
    // The control keeps its own size of 33 by 33 pixels; the host takes that size at creation and
    // reports it as its size hint.
    EXPECT_EQ(host->size(), QSize(33, 33));
    EXPECT_EQ(host->sizeHint(), QSize(33, 33));
    form.show();
    // Larger, smaller and partly larger requests all end at the control's size.
    for (const QSize& attempt : {QSize(300, 200), QSize(10, 10), QSize(33, 60)}) {
        host->resize(attempt);
        EXPECT_EQ(host->controlWindow()->size(), QSize(33, 33));
        EXPECT_EQ(host->size(), QSize(33, 33));
    }
    // Resized while hidden, the host is put right when it shows.
    form.hide();
    // A resize while the form is hidden is only corrected when the form shows again.
    host->resize(250, 250);
    form.show();
    EXPECT_EQ(host->size(), QSize(33, 33));
}

TEST_F(ControlHostTest, ReleasesTheControlWithTheForm)
{
    auto form = std::make_unique<QDialog>();
    auto* host = new forms::ControlHost(DirPickProgId, form.get());
    ASSERT_EQ(host->creationResult(), com::S_OK);
    QPointer<QWidget> window = host->controlWindow();
    // While the host lives, the module still has an object and reports S_FALSE.
    EXPECT_EQ(moduleCanUnload(), com::S_FALSE);
    // Deleting the form deletes the host as its child, which destroys the control's window and
    // releases the module's last object.
    form.reset();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(moduleCanUnload(), com::S_OK);
}

TEST_F(ControlHostTest, ProgIdNamesTheRegisteredControl)
{
    EXPECT_EQ(com::clsidFromProgId(DirPickProgId), CLSID_DirPick);
    EXPECT_TRUE(QFileInfo(com::inprocServerPath(CLSID_DirPick)).isAbsolute());
}

TEST_F(ControlHostTest, FailuresComeBackAsResults)
{
    forms::ControlHost missing(QStringLiteral("dir_Pick.NoSuchControl"));
    EXPECT_EQ(missing.creationResult(), com::REGDB_E_CLASSNOTREG);
    EXPECT_EQ(missing.controlWindow(), nullptr);
    com::HRESULT h = com::S_OK;
    // With no control created, both forms of call return an invalid QVariant and put the creation
    // result into h.
    EXPECT_FALSE(missing.dynamicCall(QStringLiteral("FolderFromDrive"), {}, &h).isValid());
    EXPECT_EQ(h, com::REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(missing.dynamicCall(DISPID_FolderFromDrive, {}, &h).isValid());
    EXPECT_EQ(h, com::REGDB_E_CLASSNOTREG);

    forms::ControlHost host(DirPickProgId);
    ASSERT_EQ(host.creationResult(), com::S_OK);
    // An unknown name, an unknown id and a wrong argument count each give their own dispatch
    // error.
    EXPECT_FALSE(host.dynamicCall(QStringLiteral("FolderFromFloppy"), {}, &h).isValid());
    EXPECT_EQ(h, com::DISP_E_UNKNOWNNAME);
    EXPECT_FALSE(host.dynamicCall(0x12345, {}, &h).isValid());
    EXPECT_EQ(h, com::DISP_E_MEMBERNOTFOUND);
    EXPECT_FALSE(host.dynamicCall(DISPID_FolderFromDrive, {1, 2, 3}, &h).isValid());
    EXPECT_EQ(h, com::DISP_E_BADPARAMCOUNT);
}

} // namespace

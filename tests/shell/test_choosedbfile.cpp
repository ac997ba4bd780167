// Choosing a player database from a window: the dialog belongs to the window that asks,
// and in the real dialog the preset database can be opened at once.

#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "core/program/settings.h"
#include "support/modal.h"
#include "support/programfolder.h"

#include "forms/qtuiservices.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace core::program;
using testsupport::freshDir;
using testsupport::writeFile;

namespace {

class ChooseDatabase : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        gIniFile = statePath(QStringLiteral("quma.ini"));
        gDb1Name.clear();
    }
    void TearDown() override
    {
        gIniFile.clear();
        gDb1Name.clear();
    }
};

} // namespace

TEST_F(ChooseDatabase, TheFileDialogBelongsToTheWindowThatAsks)
{
    QWidget parent;
    const QString chosen = freshDir(QStringLiteral("Billard Daten")) + QStringLiteral("/Gewählt.quma");
    ui->queueOpenFile(chosen);
    EXPECT_EQ(ChooseDBFile(&parent, 2), chosen);
    const auto dialogs = ui->calls(forms::UiCall::OpenFile);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.first().parent, &parent);
}

TEST_F(ChooseDatabase, TheRealFileDialogOpensThePresetDatabase)
{
    const QString last = freshDir(QStringLiteral("Billard Daten")) + QStringLiteral("/Weiß_Eva_02021980_.quma");
    writeFile(last, "x");
    saveSetting(user::Db1Name, last);
    forms::ScopedUi<forms::QtUiServices> real;
    bool openEnabled = false;
    testsupport::whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        const QPushButton* open = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
        openEnabled = QTest::qWaitFor([&] { return open->isEnabled(); }, 5000);
        if (openEnabled)
            static_cast<QDialog*>(dialog)->accept();
        else
            dialog->reject();
    });
    EXPECT_EQ(ChooseDBFile(nullptr, 1), last);
    EXPECT_TRUE(openEnabled);
}

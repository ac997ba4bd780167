// Choosing a player database from a window: the dialog belongs to the window that asks,
// in the real dialog the preset database can be opened at once, and on the program's screens
// it shows a long database name whole beside its size, type and date.

#include "core/program/database.h"
#include "core/program/globals.h"
#include "core/program/programfolder.h"
#include "core/program/settings.h"
#include "support/modal.h"
#include "support/programfolder.h"
#include "support/textfit.h"

#include "forms/qtuiservices.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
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

// Run at 1024x768 and 1280x800 (see CMakeLists); a smaller screen has no room for the name.
TEST_F(ChooseDatabase, TheRealFileDialogShowsALongDatabaseNameWholeWithItsDetails)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (area.width() < 1024 || area.height() < 768)
        GTEST_SKIP() << "a screen smaller than the program's";
    const QString folder = freshDir(QStringLiteral("Billard Daten"));
    const QString longFile = folder + QLatin1Char('/') + longPlayerDatabaseFileName();
    // A new player database (a size of three digits before the decimal separator), and one
    // cut short to a few bytes.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUMA_MASTER_DB), longFile));
    QFile master(QStringLiteral(QUMA_MASTER_DB));
    ASSERT_TRUE(master.open(QIODevice::ReadOnly));
    writeFile(folder + QStringLiteral("/Weiß_Eva_02021980_.quma"), master.read(100));
    saveSetting(user::Db1Name, longFile);
    forms::ScopedUi<forms::QtUiServices> real;
    bool looked = false;
    testsupport::whenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        const auto done = qScopeGuard([dialog] { dialog->reject(); });
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Bitte Datenbank auswählen:"));
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isVisible()) << "the dialog shows no detail view";
        const auto* model = qobject_cast<const QFileSystemModel*>(dialog->findChild<QFileSystemModel*>());
        ASSERT_NE(model, nullptr);
        // The folder and its files' details are read in the background, and the columns
        // fitted to them then.
        const auto row = [&](const QString& name) {
            return view->model()->rowCount(view->rootIndex()) == 2 ? model->index(folder + QLatin1Char('/') + name)
                                                                   : QModelIndex();
        };
        const auto cellsFit = [&] {
            const QModelIndex name = row(longPlayerDatabaseFileName());
            if (!name.isValid())
                return false;
            for (int column = 0; column < 4; ++column) {
                const QModelIndex cell = name.siblingAtColumn(column);
                if (cell.data().toString().isEmpty()
                    || view->visualRect(cell).width() < view->sizeHintForIndex(cell).width())
                    return false;
            }
            return true;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return row(longPlayerDatabaseFileName()).isValid(); }, 5000))
            << "the folder's files did not show";
        QTest::qWaitFor(cellsFit, 5000);
        const QModelIndex name = row(longPlayerDatabaseFileName());
        EXPECT_EQ(name.data().toString(), longPlayerDatabaseFileName());
        EXPECT_TRUE(name.siblingAtColumn(1).data().toString().startsWith(QStringLiteral("144")))
            << name.siblingAtColumn(1).data().toString().toStdString();
        // Every column lies inside the view, none cut, the name column as wide as the name
        // with its icon needs.
        const QHeaderView* header = view->header();
        for (int column = 0; column < 4; ++column) {
            SCOPED_TRACE(column);
            EXPECT_FALSE(header->isSectionHidden(column));
            const int left = header->sectionViewportPosition(column);
            EXPECT_GE(left, 0);
            EXPECT_LE(left + header->sectionSize(column), view->viewport()->width());
            const QModelIndex cell = name.siblingAtColumn(column);
            EXPECT_GE(view->visualRect(cell).width(), view->sizeHintForIndex(cell).width())
                << cell.data().toString().toStdString();
        }
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
        EXPECT_TRUE(testsupport::allTextsFit(dialog));
        EXPECT_TRUE(area.contains(dialog->frameGeometry()))
            << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height();
        looked = true;
    });
    EXPECT_EQ(ChooseDBFile(nullptr, 1), QString());
    EXPECT_TRUE(looked);
}

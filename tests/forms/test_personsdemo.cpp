// A small form as the editors of the program are built: a hidden data control holding the
// persons of a player database in a batch, a grid to edit them, and a save button. The
// test edits a cell, leaves its editor open, saves, and reads the file.

#include "databoundtest.h"

#include "forms/datagrid.h"
#include "forms/form.h"

#include "runtime/vberror.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace forms;
using databoundtest::DataboundTest;

namespace {

// A form built the way the program's editors are: the controls are members that carry their object
// names, createControls builds and lays them out, Form_Load connects the data control and binds
// the grid to it, and the save button commits the grid's open edit before writing the batch.
class PersonsDemo : public Form {
public:
    PersonsDemo() : Form(QStringLiteral("frmPersonsDemo")) {}

    // Must be set before the form loads, because Form_Load hands it to the data control as its
    // connection string.
    QString DBPath;

    Control<DataControl> Adodc1{this, "Adodc1"};
    Control<DataGrid> DataGrid1{this, "DataGrid1"};
    Control<QPushButton> cmdSave{this, "cmdSave"};

protected:
    void createControls() override
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(Adodc1.create());
        layout->addWidget(DataGrid1.create());
        layout->addWidget(cmdSave.create());
        cmdSave.peek()->setText(QStringLiteral("&Speichern"));
        cmdSave.peek()->setFocusPolicy(Qt::NoFocus); // a click leaves the grid's editor open
        QObject::connect(cmdSave.peek(), &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    }
    void Form_Load() override
    {
        Adodc1->setVisible(false);
        Adodc1->SetConnectionString(DBPath);
        Adodc1->SetRecordSource(QStringLiteral("SELECT * FROM T_Persons ORDER BY LastName COLLATE QUMA"));
        Adodc1->SetCommandType(ado::adCmdText);
        Adodc1->SetCursorLocation(ado::adUseClient);
        // With a client cursor and batch-optimistic locking, edits stay in the recordset until
        // UpdateBatch writes them together, which happens in cmdSave_Click.
        Adodc1->SetLockType(ado::adLockBatchOptimistic);
        DataGrid1->SetDataSource(Adodc1);
        Adodc1->Refresh();
        DataGrid1->Columns(0).SetLocked(true);   // the key
        DataGrid1->Columns(1).SetVisible(false); // LastModified
        DataGrid1->Columns(4).SetWidth(1400);
    }

private:
    void cmdSave_Click()
    {
        // The save button takes no focus, so the grid's editor is still open during the click;
        // without this call the typed text would not yet be in the recordset when UpdateBatch
        // runs.
        DataGrid1->commitPendingEdit();
        try {
            Adodc1->Recordset()->UpdateBatch();
        } catch (const runtime::VbError& e) {
            ui().msgBox(e.description);
        }
    }
};

using PersonsDemoTest = DataboundTest;

TEST_F(PersonsDemoTest, ACellEditedAndSavedReachesTheDatabase)
{
    PersonsDemo form;
    form.DBPath = path;
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    DataGrid& grid = *form.DataGrid1;
    ASSERT_EQ(grid.model()->rowCount(), 4);
    ASSERT_EQ(grid.model()->index(1, 3).data().toString(), QStringLiteral("Müller")); // German order
    // Column 0 was locked in Form_Load, so the key cell must not be editable.
    EXPECT_FALSE(grid.model()->flags(grid.model()->index(1, 0)) & Qt::ItemIsEditable);

    const QModelIndex firstName = grid.model()->index(1, 2);
    grid.setCurrentIndex(firstName);
    grid.edit(firstName);
    auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(firstName));
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Johann"));
    // While the editor is still open, the database keeps the old first name.
    EXPECT_EQ(db("SELECT FirstName FROM T_Persons WHERE LastName = 'Müller'"), QStringList{QStringLiteral("Hans")});

    QTest::mouseClick(form.cmdSave, Qt::LeftButton);

    EXPECT_EQ(db("SELECT FirstName FROM T_Persons WHERE LastName = 'Müller'"), QStringList{QStringLiteral("Johann")});
    // Still four rows, so the edit changed a person and added none.
    EXPECT_EQ(db("SELECT count(*) FROM T_Persons"), QStringList{QStringLiteral("4")});
    EXPECT_EQ(grid.model()->index(1, 2).data().toString(), QStringLiteral("Johann"));
    EXPECT_TRUE(ui->calls().isEmpty());
    form.Unload();
}

} // namespace

#pragma once
// frmGameResult, "Spielstand": the inning list the scoreboard opens with Esc. The grid
// edits the running match itself; each player's total, high series and average and the
// chart of the innings follow every valid entry and every deletion at once.
//
// - Cells take whole numbers from 0 to 999; anything else shows "Ungültiger Wert!" and the
//   old value stays. A valid entry moves the cursor one row down. Writing player 2's
//   points in the last inning hands the table to him.
// - "Spiel &fortsetzen" goes back to the match (also Enter, Esc outside a cell edit and
//   the close box); "Spiel &beenden" asks "Spiel beenden?" and on OK sets gEndGame.
// - "&Letzte Aufnahme löschen" removes the running inning (never the only one); the player
//   at the table stays, so the next points go into the inning before until it is ended.
// - "Spielerbewertung" switches the end-of-match ratings; "&Stellung speichern..." opens
//   the situation library to save the position for one or both players.

#include "forms/datagrid.h"
#include "forms/form.h"
#include "forms/shorttitleframe.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace ado {
class Recordset;
}
namespace play::inningchart {
class View;
}

namespace play {

class GameResultForm : public forms::Form {
    Q_OBJECT
public:
    GameResultForm();
    ~GameResultForm() override;

    // True while the last cell entry was refused.
    bool mInvalid = false;

    forms::Control<forms::DataGrid> DataGrid1{this, "DataGrid1"};
    forms::Control<QGroupBox> fraGame{this, "fraGame"};
    // Each captioned with the player's name, shortened when the frame is narrower.
    forms::Control<forms::ShortTitleFrame> fraPlayer1{this, "fraPlayer1"};
    forms::Control<forms::ShortTitleFrame> fraPlayer2{this, "fraPlayer2"};
    forms::Control<QLabel> lblTotal1{this, "lblTotal1"};
    forms::Control<QLabel> lblTotal2{this, "lblTotal2"};
    forms::Control<QLabel> txtHighScore1{this, "txtHighScore1"};
    forms::Control<QLabel> txtHighScore2{this, "txtHighScore2"};
    forms::Control<QLabel> lblAverage1{this, "lblAverage1"};
    forms::Control<QLabel> lblAverage2{this, "lblAverage2"};
    // The chart's place; the chart itself comes from a module and is missing without it.
    forms::Control<QWidget> MSChart1{this, "MSChart1"};
    forms::Control<QCheckBox> chkShowConditions{this, "chkShowConditions"};
    forms::Control<QPushButton> cmdDeleteLastReception{this, "cmdDeleteLastReception"};
    forms::Control<QPushButton> cmdEnd{this, "cmdEnd"};
    forms::Control<QPushButton> cmdContinue{this, "cmdContinue"};
    forms::Control<QAction> mnuSaveSituation{this, "mnuSaveSituation"};

    // Totals, high series, averages and the chart, computed afresh from rsCurrentGame.
    void DisplayResult();
    // The chart's recordset, rebuilt by DisplayResult; null while the form is unloaded.
    ado::Recordset* rsChart() const { return m_rsChart.get(); }

    // ---- event handlers (public so that tests can raise them) ----
    void cmdEnd_Click();
    void cmdContinue_Click();
    void cmdDeleteLastReception_Click();
    void chkShowConditions_Click();
    void mnuSaveSituation_Click();
    void DataGrid1_AfterColUpdate(int ColIndex);
    void DataGrid1_AfterColEdit(int ColIndex);

protected:
    void createControls() override;
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void reject() override;

private:
    // The cell entry check (the grid shows the message for a refused one).
    bool DataGrid1_Validate(const QVariant& text);
    void Form_Resize();
    // The widths of the columns for the grid's inner width in twips.
    void setColumnWidths(int gridWidth);
    void drawChart();
    // Commits a cell being edited; false when the entry was refused.
    bool commitEdit();

    bool m_sizingColumns = false;
    bool m_widthsPending = false;
    std::unique_ptr<ado::Recordset> m_rsChart;
    std::unique_ptr<inningchart::View> m_chart;
};

// The default instance.
GameResultForm& frmGameResult();

} // namespace play

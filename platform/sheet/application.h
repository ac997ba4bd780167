#pragma once
// The application: its workbooks, the active window and selection, the built-in macros, and
// the saving and hand-over of the reports.

#include "sheet/chart.h"
#include "sheet/workbook.h"
#include "sheet/worksheet.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace sheet {

// What Application::selection() holds: an axis (after Axis::select), the chart area or a range.
class Selection {
public:
    Selection() = default;
    Selection(std::shared_ptr<Chart> chart, int axisType) : m_chart(std::move(chart)), m_axisType(axisType) {}
    bool isAxis() const { return m_chart && m_axisType != 0; }
    // The axis's tick labels; 438 when the selection is no axis.
    TickLabels& tickLabels() const;

private:
    std::shared_ptr<Chart> m_chart;
    int m_axisType = 0;
};

class Application : public std::enable_shared_from_this<Application> {
public:
    static std::shared_ptr<Application> create();
    // Releasing the application discards the workbooks: nothing is saved or opened.
    ~Application();

    // Above 9, so callers release the application after every run.
    QString version() const { return QStringLiteral("16.0"); }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // There is no add-in folder.
    QString startupPath() const { return QString(); }

    class Workbooks {
    public:
        explicit Workbooks(Application& app) : m_app(app) {}
        // A workbook from a template description (sheet/templatefile.h); 1004 when the file
        // cannot be read or is no template.
        std::shared_ptr<Workbook> open(const QString& path);
        // A workbook with three empty sheets.
        std::shared_ptr<Workbook> add();
        int count() const { return int(m_app.m_workbooks.size()); }
        std::shared_ptr<Workbook> item(int index) const;
        std::shared_ptr<Workbook> item(const QString& name) const;

    private:
        Application& m_app;
    };
    Workbooks workbooks() { return Workbooks(*this); }

    // The window of the active sheet.
    class Window {
    public:
        explicit Window(Application& app) : m_app(app) {}
        void setSplitRow(int rows);
        void setSplitColumn(int columns);
        void setFreezePanes(bool freeze);

    private:
        Worksheet& sheet() const;
        Application& m_app;
    };
    Window activeWindow() { return Window(*this); }

    std::shared_ptr<Workbook> activeWorkbook() const { return m_active.lock(); }
    std::shared_ptr<SheetBase> activeSheet() const;
    // Null when the active sheet is no chart.
    std::shared_ptr<Chart> activeChart() const;
    Selection selection() const { return m_selection; }
    void setSelection(Selection selection) { m_selection = std::move(selection); }

    // "<workbook>!<macro>" or "<macro>" of the active workbook; only built-in macros that the
    // workbook carries run. 1004 otherwise.
    void run(const QString& macro);

    // Where released workbooks are saved: $XDG_DATA_HOME/quma/Berichte unless set.
    QString reportsFolder() const;
    void setReportsFolder(const QString& folder) { m_reportsFolder = folder; }
    // Saves each open workbook not saved yet into the reports folder under a new name and
    // returns the files written. Raises 1004 when the folder cannot be made or a workbook
    // cannot be written; the other workbooks are saved all the same, and the first failure
    // is raised.
    QStringList save();
    // Opens each file saved since the last hand-over with the desktop's default application.
    // Returns those files.
    QStringList handOver();

private:
    Application() = default;
    friend class Workbook;
    friend class SheetBase;
    QString nextBookName(const QString& stem);

    std::vector<std::shared_ptr<Workbook>> m_workbooks;
    std::weak_ptr<Workbook> m_active;
    Selection m_selection;
    bool m_visible = false;
    std::vector<std::weak_ptr<Workbook>> m_saved; // saved workbooks; a workbook is saved once
    QStringList m_toHandOver;
    QString m_reportsFolder;
    QHash<QString, int> m_bookCounters;
};

// The built-in macro of template workbooks: starts the value axis of the active chart at 0
// and puts its legend at the top. 91 when no chart is active.
void FormatGameChart(Application& application);

} // namespace sheet

#pragma once
// A workbook: its worksheets and chart sheets in tab order, its names and macros.

#include "sheet/chart.h"
#include "sheet/worksheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace sheet {

class Application;

struct DefinedName {
    QString name;
    QString sheet;
    Area area;
};

class Workbook : public std::enable_shared_from_this<Workbook> {
public:
    Workbook(const std::shared_ptr<Application>& application, const QString& name);

    QString name() const { return m_name; }
    std::shared_ptr<Application> application() const { return m_application.lock(); }

    class Worksheets {
    public:
        explicit Worksheets(Workbook& book) : m_book(book) {}
        int count() const;
        // Before the active sheet; becomes active.
        std::shared_ptr<Worksheet> add();
        std::shared_ptr<Worksheet> item(int index) const;           // 1-based
        std::shared_ptr<Worksheet> item(const QString& name) const; // without regard to case
        std::shared_ptr<Worksheet> operator()(int index) const { return item(index); }
        std::shared_ptr<Worksheet> operator()(const QString& name) const { return item(name); }

    private:
        Workbook& m_book;
    };
    Worksheets worksheets() { return Worksheets(*this); }

    class Charts {
    public:
        explicit Charts(Workbook& book) : m_book(book) {}
        // A chart sheet before the active sheet; becomes active.
        std::shared_ptr<Chart> add();

    private:
        Workbook& m_book;
    };
    Charts charts() { return Charts(*this); }

    // Worksheets and chart sheets in tab order.
    const std::vector<std::shared_ptr<SheetBase>>& sheets() const { return m_sheets; }
    std::shared_ptr<SheetBase> sheet(const QString& name) const;
    std::shared_ptr<SheetBase> activeSheet() const;
    void activate();

    // Workbook-level names, matched without regard to case.
    void addName(const QString& name, const QString& sheet, const Area& area);
    std::optional<DefinedName> definedName(const QString& name) const;
    const std::vector<DefinedName>& definedNames() const { return m_names; }

    // The built-in macros a workbook made from the template carries.
    bool hasMacro(const QString& name) const;
    void addMacro(const QString& name) { m_macros.append(name); }

    // Writes the workbook as .xlsx, replacing the file safely; raises 1004 on failure.
    void saveAs(const QString& path);
    // Leaves the application without saving.
    void close();

private:
    friend class SheetBase;
    friend class Application;
    friend void applyTemplate(Workbook&, const QByteArray&);
    QString nextSheetName(const QString& stem) const;
    void insertSheet(const std::shared_ptr<SheetBase>& sheet);

    std::weak_ptr<Application> m_application;
    QString m_name;
    std::vector<std::shared_ptr<SheetBase>> m_sheets;
    std::weak_ptr<SheetBase> m_active;
    std::vector<DefinedName> m_names;
    QStringList m_macros;
};

} // namespace sheet

/*
 * Implements the workbook and application object model. The application owns its workbooks through
 * shared pointers and tracks the active one through a weak pointer; each workbook owns its sheets
 * in tab order and tracks its active sheet the same way. Workbooks and Window hold a reference to
 * the application, and Worksheets and Charts work on their book through m_book. Books are made by
 * Workbooks::add or by open from a template description, named from a per-stem counter and made
 * active. save writes each book not saved before into the reports folder and queues its path,
 * which handOver later opens and clears.
 */
#include "runtime/atomicfile.h"
#include "runtime/privatefile.h"
#include "runtime/vberror.h"
#include "sheet/handover.h"
#include "sheet/sheet.h"
#include "sheet/templatefile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <utility>

namespace sheet {

// ---- Workbook ----------------------------------------------------------------------------

Workbook::Workbook(const std::shared_ptr<Application>& application, const QString& name)
    : m_application(application), m_name(name)
{
}

// m_sheets holds charts too, so only worksheets are counted.
int Workbook::Worksheets::count() const
{
    return int(std::count_if(m_book.m_sheets.begin(), m_book.m_sheets.end(),
                             [](const auto& s) { return s->kind() == SheetBase::Kind::Worksheet; }));
}

std::shared_ptr<Worksheet> Workbook::Worksheets::add()
{
    // Gets the lowest free name TabelleN; insertSheet then places the sheet before the active
    // sheet and makes it active.
    auto sheet =
        std::make_shared<Worksheet>(m_book.shared_from_this(), m_book.nextSheetName(QStringLiteral("Tabelle")));
    m_book.insertSheet(sheet);
    return sheet;
}

std::shared_ptr<Worksheet> Workbook::Worksheets::item(int index) const
{
    // index counts worksheets only, from 1, skipping charts: with Tabelle1, Diagramm1, Tabelle2,
    // item(2) is Tabelle2. Zero, negative or too large an index falls through to ErrSubscript.
    int i = 0;
    for (const auto& s : m_book.m_sheets)
        if (s->kind() == SheetBase::Kind::Worksheet && ++i == index)
            return std::static_pointer_cast<Worksheet>(s);
    runtime::raise(ErrSubscript);
}

std::shared_ptr<Worksheet> Workbook::Worksheets::item(const QString& name) const
{
    // The name lookup ignores letter case; a chart of that name counts as not found.
    if (auto s = m_book.sheet(name); s && s->kind() == SheetBase::Kind::Worksheet)
        return std::static_pointer_cast<Worksheet>(s);
    runtime::raise(ErrSubscript);
}

std::shared_ptr<Chart> Workbook::Charts::add()
{
    auto chart = std::make_shared<Chart>(m_book.shared_from_this(), m_book.nextSheetName(QStringLiteral("Diagramm")));
    m_book.insertSheet(chart);
    return chart;
}

QString Workbook::nextSheetName(const QString& stem) const
{
    // Takes the lowest free number: with Tabelle1 and Tabelle3 present, stem Tabelle gives
    // Tabelle2. The case-insensitive lookup means tabelle2 also blocks Tabelle2.
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!sheet(name))
            return name;
    }
}

void Workbook::insertSheet(const std::shared_ptr<SheetBase>& sheet)
{
    const auto active = activeSheet();
    // With no active sheet, or one no longer listed, find returns end and the new sheet goes last.
    auto at = std::find(m_sheets.begin(), m_sheets.end(), active);
    m_sheets.insert(at, sheet);
    // m_active is weak, so m_sheets keeps the book's only owning pointer to its sheets.
    m_active = sheet;
}

std::shared_ptr<SheetBase> Workbook::sheet(const QString& name) const
{
    for (const auto& s : m_sheets)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

std::shared_ptr<SheetBase> Workbook::activeSheet() const { return m_active.lock(); }

void Workbook::activate()
{
    // Relies on this book being owned by a shared pointer, as shared_from_this requires.
    if (auto app = application())
        app->m_active = shared_from_this();
}

void Workbook::addName(const QString& name, const QString& sheetName, const Area& area)
{
    // Refuses empty names, names that parse as an A1 or R1C1 address, and names of sheets that do
    // not exist.
    if (name.isEmpty() || parseA1(name) || parseR1C1(name) || !sheet(sheetName))
        runtime::raise(ErrApplication, QStringLiteral("Ungültiger Name: %1").arg(name));
    // A name already defined in any letter case is replaced, so each name occurs once and the
    // newest goes to the end.
    m_names.erase(std::remove_if(m_names.begin(), m_names.end(),
                                 [&](const DefinedName& n) { return n.name.compare(name, Qt::CaseInsensitive) == 0; }),
                  m_names.end());
    // Stores the sheet's name as the sheet spells it, not as passed.
    m_names.push_back(DefinedName{name, sheet(sheetName)->name(), area});
}

std::optional<DefinedName> Workbook::definedName(const QString& name) const
{
    for (const auto& n : m_names)
        if (n.name.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return std::nullopt;
}

bool Workbook::hasMacro(const QString& name) const { return m_macros.contains(name, Qt::CaseInsensitive); }

void Workbook::close()
{
    if (auto app = application()) {
        auto& books = app->m_workbooks;
        // Drops this book from the application's list; if it was the active book, the last book
        // left becomes active, or none.
        books.erase(std::remove(books.begin(), books.end(), shared_from_this()), books.end());
        if (app->activeWorkbook().get() == this)
            app->m_active = books.empty() ? std::weak_ptr<Workbook>() : books.back();
    }
}

// ---- Application -------------------------------------------------------------------------

std::shared_ptr<Application> Application::create() { return std::shared_ptr<Application>(new Application()); }

Application::~Application() = default;

QString Application::nextBookName(const QString& stem)
{
    // Counters are per lower-cased stem and only grow, so names are not reused: opening
    // Bericht.txt twice gives Bericht1 and Bericht2, and a book closed as Mappe2 is followed by
    // Mappe3.
    return stem + QString::number(++m_bookCounters[stem.toLower()]);
}

std::shared_ptr<Workbook> Application::Workbooks::open(const QString& path)
{
    QByteArray content;
    // Any result other than Read raises the not-found error.
    if (runtime::readWholeFile(path, &content) != runtime::ReadResult::Read)
        runtime::raise(ErrApplication, QStringLiteral("%1 konnte nicht gefunden werden.").arg(path));
    // Only our own description is read; a spreadsheet file stands for the built-in one.
    if (content.startsWith(QByteArrayLiteral("PK\x03\x04")))
        content = builtInTemplate();
    // The book is named after the file's base name, not after anything in the template.
    auto book =
        std::make_shared<Workbook>(m_app.shared_from_this(), m_app.nextBookName(QFileInfo(path).completeBaseName()));
    // If applyTemplate throws, the book is never listed or made active.
    applyTemplate(*book, content);
    m_app.m_workbooks.push_back(book);
    book->activate();
    return book;
}

std::shared_ptr<Workbook> Application::Workbooks::add()
{
    auto book = std::make_shared<Workbook>(m_app.shared_from_this(), m_app.nextBookName(QStringLiteral("Mappe")));
    // Sheets are pushed directly rather than through insertSheet so they stay in the order
    // Tabelle1 to Tabelle3 and the first is active.
    for (int i = 1; i <= 3; ++i) {
        auto sheet = std::make_shared<Worksheet>(book, QStringLiteral("Tabelle%1").arg(i));
        book->m_sheets.push_back(sheet);
    }
    book->m_active = book->m_sheets.front();
    m_app.m_workbooks.push_back(book);
    book->activate();
    return book;
}

std::shared_ptr<Workbook> Application::Workbooks::item(int index) const
{
    // The index counts from 1.
    if (index < 1 || index > count())
        runtime::raise(ErrSubscript);
    return m_app.m_workbooks[size_t(index - 1)];
}

std::shared_ptr<Workbook> Application::Workbooks::item(const QString& name) const
{
    // The first case-insensitive match wins.
    for (const auto& b : m_app.m_workbooks)
        if (b->name().compare(name, Qt::CaseInsensitive) == 0)
            return b;
    runtime::raise(ErrSubscript);
}

Worksheet& Application::Window::sheet() const
{
    auto s = m_app.activeSheet();
    if (!s)
        runtime::raise(ErrNoObject);
    if (s->kind() != SheetBase::Kind::Worksheet)
        runtime::raise(ErrApplication, QStringLiteral("Das aktive Blatt ist kein Tabellenblatt."));
    return static_cast<Worksheet&>(*s);
}

void Application::Window::setSplitRow(int rows)
{
    // The range check comes before sheet(), so a bad count is reported as such even when no
    // worksheet is active.
    if (rows < 0 || rows >= MaxRows)
        runtime::raise(ErrApplication, QStringLiteral("Ungültige Teilung."));
    sheet().m_splitRow = rows;
}

void Application::Window::setSplitColumn(int columns)
{
    if (columns < 0 || columns >= MaxColumns)
        runtime::raise(ErrApplication, QStringLiteral("Ungültige Teilung."));
    sheet().m_splitColumn = columns;
}

void Application::Window::setFreezePanes(bool freeze) { sheet().m_freeze = freeze; }

std::shared_ptr<SheetBase> Application::activeSheet() const
{
    auto book = activeWorkbook();
    return book ? book->activeSheet() : nullptr;
}

std::shared_ptr<Chart> Application::activeChart() const
{
    auto s = activeSheet();
    return s && s->kind() == SheetBase::Kind::Chart ? std::static_pointer_cast<Chart>(s) : nullptr;
}

void Application::run(const QString& macro)
{
    QString bookName, name = macro.trimmed();
    // Splitting at the last '!' lets a book name contain '!': "'A!B'!FormatGameChart" gives book
    // A!B and macro FormatGameChart.
    if (const qsizetype bang = name.lastIndexOf(QLatin1Char('!')); bang >= 0) {
        bookName = name.left(bang);
        name = name.mid(bang + 1);
        // The length check keeps a lone quote from being stripped.
        if (bookName.size() >= 2 && bookName.startsWith(QLatin1Char('\'')) && bookName.endsWith(QLatin1Char('\'')))
            bookName = bookName.mid(1, bookName.size() - 2);
    }
    std::shared_ptr<Workbook> book;
    // Without a book part the active workbook is used; with one, the last case-insensitive match
    // wins and no match leaves book null.
    if (bookName.isEmpty())
        book = activeWorkbook();
    else
        for (const auto& b : m_workbooks)
            if (b->name().compare(bookName, Qt::CaseInsensitive) == 0)
                book = b;
    // A macro runs only when the book exists, carries a macro of that name, and the name is
    // FormatGameChart; a workbook macro of any other name raises.
    if (!book || !book->hasMacro(name) || name.compare(QStringLiteral("FormatGameChart"), Qt::CaseInsensitive) != 0)
        runtime::raise(ErrApplication, QStringLiteral("Das Makro '%1' wurde nicht gefunden.").arg(macro));
    // Acts on the active chart, whichever book the macro name pointed to.
    FormatGameChart(*this);
}

void FormatGameChart(Application& application)
{
    auto chart = application.activeChart();
    if (!chart)
        runtime::raise(ErrNoObject);
    chart->axes(xlValue).minimumScale = 0;
    chart->hasLegend = true;
    chart->legendPosition = xlLegendPositionTop;
}

QString Application::reportsFolder() const
{
    // A folder set through setReportsFolder wins; save makes it when missing.
    if (!m_reportsFolder.isEmpty())
        return m_reportsFolder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quma/Berichte");
}

QStringList Application::save()
{
    QStringList written;
    std::vector<std::shared_ptr<Workbook>> books;
    // A book counts as saved while some entry in m_saved still locks to it, so a second save
    // writes only books opened or added since.
    for (const auto& book : m_workbooks)
        if (std::none_of(m_saved.begin(), m_saved.end(), [&](const auto& s) { return s.lock() == book; }))
            books.push_back(book);
    // Returns before touching the folder, so with nothing to save no folder is made.
    if (books.empty())
        return written;
    const QString folder = reportsFolder();
    if (!runtime::makePrivatePath(folder))
        runtime::raise(ErrApplication, QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(folder));
    // One stamp serves every book of this call.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    std::optional<runtime::VbError> failure;
    for (const auto& book : books) {
        QString path;
        // path starts empty, so the first pass always runs; it tries <name>_<stamp>.xlsx, then _2,
        // _3 and so on while a file of that name exists.
        for (int n = 1; path.isEmpty() || QFileInfo::exists(path); ++n)
            path =
                QDir(folder).filePath(book->name() + QLatin1Char('_') + stamp
                                      + (n > 1 ? QStringLiteral("_%1").arg(n) : QString()) + QStringLiteral(".xlsx"));
        try {
            book->saveAs(path);
        } catch (const runtime::VbError& e) {
            // The other workbooks are still saved.
            if (!failure)
                failure = e;
            continue;
        }
        // Only books written without error are marked saved and queued, so a failed book is tried
        // again by the next save.
        m_saved.push_back(book);
        written << path;
        m_toHandOver << path;
    }
    // Raised after the loop so every book gets its attempt; books written before stay in m_saved
    // and m_toHandOver, though the written list is not returned.
    if (failure)
        throw *failure;
    return written;
}

QStringList Application::handOver()
{
    // The queue is emptied before anything is opened, so a path is never handed over twice.
    const QStringList files = std::exchange(m_toHandOver, {});
    for (const QString& path : files)
        openFile(path);
    return files;
}

} // namespace sheet

#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace sheet {

// The cells of a worksheet, row by row and in each row by column. Reports fill their sheets
// in that order and files are written in it, so cells are mostly appended and never sorted.
// A reference to a cell holds until another cell of its row is added.
template <class Cell> class CellStore {
public:
    const Cell* find(int row, int column) const
    {
        if (row < 1 || size_t(row) > m_rows.size())
            return nullptr;
        const Row& cells = m_rows[size_t(row) - 1];
        const auto at = lowerBound(cells, column);
        return at != cells.end() && at->column == column ? &at->cell : nullptr;
    }
    Cell* find(int row, int column) { return const_cast<Cell*>(std::as_const(*this).find(row, column)); }

    // The cell at row and column (both from 1), made by `make()` when it is not there yet.
    template <class Make> Cell& obtain(int row, int column, Make&& make)
    {
        if (size_t(row) > m_rows.size())
            m_rows.resize(size_t(row));
        Row& cells = m_rows[size_t(row) - 1];
        if (cells.empty() || cells.back().column < column) {
            cells.push_back(Entry{column, make()});
            ++m_size;
            return cells.back().cell;
        }
        const auto found = lowerBound(cells, column);
        const auto at = cells.begin() + (found - cells.cbegin());
        if (at != cells.end() && at->column == column)
            return at->cell;
        ++m_size;
        return cells.insert(at, Entry{column, make()})->cell;
    }

    size_t size() const { return m_size; }

    // Visits (row, column, cell) of the rows top to bottom, in row and then column order.
    template <class Visit> void forRows(int top, int bottom, Visit&& visit) const { walk(*this, top, bottom, visit); }
    template <class Visit> void forRows(int top, int bottom, Visit&& visit) { walk(*this, top, bottom, visit); }
    template <class Visit> void forEach(Visit&& visit) const { forRows(1, int(m_rows.size()), visit); }
    template <class Visit> void forEach(Visit&& visit) { forRows(1, int(m_rows.size()), visit); }

private:
    struct Entry {
        int column;
        Cell cell;
    };
    using Row = std::vector<Entry>;

    static typename Row::const_iterator lowerBound(const Row& cells, int column)
    {
        return std::lower_bound(cells.begin(), cells.end(), column, [](const Entry& e, int c) { return e.column < c; });
    }

    template <class Self, class Visit> static void walk(Self& self, int top, int bottom, Visit& visit)
    {
        const int last = std::min(bottom, int(self.m_rows.size()));
        for (int r = std::max(top, 1); r <= last; ++r)
            for (auto& e : self.m_rows[size_t(r) - 1])
                visit(r, e.column, e.cell);
    }

    std::vector<Row> m_rows;
    size_t m_size = 0;
};

} // namespace sheet

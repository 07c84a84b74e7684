#include "tools/quarnhost/table_printer.h"

#include <algorithm>

namespace quarn::tool {

TablePrinter::TablePrinter(std::vector<std::string> headings) {
    m_rows.push_back(std::move(headings));
}

void TablePrinter::add(std::vector<std::string> row) {
    for (std::string& cell : row) {
        if (cell.empty()) {
            cell = "-";
        }
    }
    m_rows.push_back(std::move(row));
}

void TablePrinter::print(std::ostream& out) const {
    std::vector<std::size_t> widths;
    for (const auto& row : m_rows) {
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    for (const auto& row : m_rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            if (column + 1 < row.size()) {
                line.append(widths[column] - row[column].size() + 2, ' ');
            }
        }
        out << line << '\n';
    }
}

} // namespace quarn::tool

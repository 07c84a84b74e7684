// Columns of text aligned for a terminal; an empty cell shows as "-".
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quarn::tool {

class TablePrinter {
public:
    explicit TablePrinter(std::vector<std::string> headings);
    void add(std::vector<std::string> row);
    void print(std::ostream& out) const;

private:
    std::vector<std::vector<std::string>> m_rows;
};

} // namespace quarn::tool

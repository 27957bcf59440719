// Reads an .xlsx workbook back for tests, sharing nothing with the program's writer: the zip container through
// zlib, the parts through pugixml. Only what the tests look at: sheet names, cell texts and kinds, horizontal and
// vertical alignment and border edges of each cell, merged areas and column widths.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct XlsxCell {
    std::string text;
    bool isText = false;      // a shared or inline string, not a number
    std::string horizontal;   // "left", "center", "right" or ""
    std::string vertical;     // "top", "center", "bottom" or ""
    std::string left, top, right, bottom; // border styles ("thin"), "" for none
};

struct XlsxSheet {
    std::string name;
    std::map<std::string, XlsxCell> cells; // by cell name ("B3")
    std::vector<std::string> merges;       // "A1:D1"
    std::map<int, double> widths;          // column (from 1) -> width
    // The cell, or an empty one.
    XlsxCell At(const std::string& name) const
    {
        auto it = cells.find(name);
        return it == cells.end() ? XlsxCell() : it->second;
    }
    // Rows holding at least one cell with text.
    std::vector<int> RowsWithText() const;
};

struct XlsxBook {
    std::vector<XlsxSheet> sheets;
    std::vector<std::string> parts; // every member of the container
};

// FALSE with why when the file is no readable workbook.
bool ReadXlsx(const std::string& hostPath, XlsxBook& book, std::string& why);

} // namespace testsupport

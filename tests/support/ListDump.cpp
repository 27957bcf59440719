/*
 * Reads a report list back through its messages and formats it as text. ListRows and ListColumns
 * each build one part, both taking the column count from the header control, and DumpList puts the
 * columns line before the rows.
 */
#include "support/ListDump.h"

#include "win/commctrl.h"
#include "win/header.h"
#include "win/listview.h"

#include <algorithm>

namespace testsupport {
namespace {

int ColumnCount(HWND list)
{
    const HWND header = ListView_GetHeader(list);
    // A list without a header control counts as having no columns; ListRows still reads cell 0
    // then.
    return header ? Header_GetItemCount(header) : 0;
}

std::string CellText(HWND list, int item, int subItem)
{
    // Text longer than 1023 characters is cut to leave room for the terminating null.
    char buffer[1024] = {};
    ListView_GetItemText(list, item, subItem, buffer, sizeof buffer);
    return buffer;
}

} // namespace

std::vector<std::string> ListRows(HWND list)
{
    std::vector<std::string> rows;
    const int count = ListView_GetItemCount(list);
    const int columns = std::max(1, ColumnCount(list));
    for (int i = 0; i < count; ++i) {
        const UINT state = ListView_GetItemState(list, i, LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK);
        std::string line;
        line += (state & LVIS_SELECTED) ? '*' : ' ';
        line += (state & LVIS_FOCUSED) ? '>' : ' ';
        // The state image index sits in bits 12 to 15: 0x1000 gives 1, the unchecked box, and
        // 0x2000 gives 2, the checked one. Index 0 means no state image, so no box is printed.
        const UINT check = (state & LVIS_STATEIMAGEMASK) >> 12;
        if (check == 1)
            line += "[ ] ";
        else if (check == 2)
            line += "[x] ";
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                line += " | ";
            line += CellText(list, i, c);
        }
        rows.push_back(line);
    }
    return rows;
}

std::vector<std::string> ListColumns(HWND list)
{
    std::vector<std::string> columns;
    const int count = ColumnCount(list);
    for (int c = 0; c < count; ++c) {
        char title[256] = {};
        LVCOLUMN column {};
        // The mask names the fields to be filled in; the format is needed for the alignment, the
        // width for cx.
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = title;
        column.cchTextMax = sizeof title;
        SendMessage(list, LVM_GETCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
        const int justify = column.fmt & LVCFMT_JUSTIFYMASK;
        const char* align = justify == LVCFMT_RIGHT ? "right" : justify == LVCFMT_CENTER ? "center" : "left";
        columns.push_back(std::string(title) + ":" + std::to_string(column.cx) + ":" + align);
    }
    return columns;
}

std::string DumpList(HWND list)
{
    std::string out = "columns:";
    for (const std::string& c : ListColumns(list))
        out += " " + c;
    out += "\n";
    for (const std::string& r : ListRows(list))
        out += r + "\n";
    return out;
}

} // namespace testsupport

// Writes the spreadsheet server's workbooks as .xlsx files: the only code that knows the file format's library.
#include "win/ole/spreadsheetmodel.h"

#include "win/errors.h"
#include "win/formatmessage.h"
#include "win/hostfs.h"
#include "win/messagebox.h"
#include "win/printer.h"
#include "win/shell.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <map>
#include <tuple>
#include <unistd.h>

namespace win::ole::spreadsheet {

namespace {

// Formats are made once per combination: a report of thousands of cells needs a handful.
class Formats {
public:
    explicit Formats(lxw_workbook* workbook) : m_pWorkbook(workbook) {}

    // Returns null when the cell needs no format of its own; WriteSheet relies on that to skip
    // cells with nothing to show. The formats belong to the workbook, so the pointers kept here
    // are good until workbook_close.
    lxw_format* For(const Cell& cell)
    {
        const unsigned edges = cell.line == kNoLine ? 0 : cell.edges;
        // The line counts in the key only together with edges, so cells that differ in an unused
        // line share one format: centred, no edges, line kThick gives (3, 0, 0, 0), as does the
        // same cell with kNoLine.
        const auto key = std::make_tuple(cell.horizontal, cell.vertical, edges, edges ? cell.line : 0);
        // General alignment (1) looks the same as one never set (0), so neither calls for a format
        // by itself.
        if (cell.horizontal <= 1 && cell.vertical == 0 && edges == 0)
            return nullptr;
        auto it = m_formats.find(key);
        if (it != m_formats.end())
            return it->second;
        lxw_format* format = workbook_add_format(m_pWorkbook);
        switch (cell.horizontal) {
        case 2: format_set_align(format, LXW_ALIGN_LEFT); break;
        case 3: format_set_align(format, LXW_ALIGN_CENTER); break;
        case 4: format_set_align(format, LXW_ALIGN_RIGHT); break;
        default: break;
        }
        switch (cell.vertical) {
        case 1: format_set_align(format, LXW_ALIGN_VERTICAL_TOP); break;
        case 2: format_set_align(format, LXW_ALIGN_VERTICAL_CENTER); break;
        case 3: format_set_align(format, LXW_ALIGN_VERTICAL_BOTTOM); break;
        default: break;
        }
        // Worked out even when the cell has no edges; the edge tests below then leave it unused.
        const uint8_t style = BorderStyle(cell.line);
        if (edges & kLeft) {
            format_set_left(format, style);
            format_set_left_color(format, LXW_COLOR_BLACK);
        }
        if (edges & kTop) {
            format_set_top(format, style);
            format_set_top_color(format, LXW_COLOR_BLACK);
        }
        if (edges & kRight) {
            format_set_right(format, style);
            format_set_right_color(format, LXW_COLOR_BLACK);
        }
        if (edges & kBottom) {
            format_set_bottom(format, style);
            format_set_bottom_color(format, LXW_COLOR_BLACK);
        }
        m_formats.emplace(key, format);
        return format;
    }

private:
    static uint8_t BorderStyle(int line)
    {
        switch (line) {
        case kHair: return LXW_BORDER_HAIR;
        case kMedium: return LXW_BORDER_MEDIUM;
        case kThick: return LXW_BORDER_THICK;
        case kDashed: return LXW_BORDER_DASHED;
        case kDotted: return LXW_BORDER_DOTTED;
        case kDouble: return LXW_BORDER_DOUBLE;
        default: return LXW_BORDER_THIN;
        }
    }

    lxw_workbook* m_pWorkbook;
    // Keyed by horizontal, vertical, edges and line, in that order.
    std::map<std::tuple<int, int, unsigned, int>, lxw_format*> m_formats;
};

// A null cell stands for one the model does not store: it is written as a blank without a format.
void WriteCell(lxw_worksheet* sheet, Formats& formats, int r, int c, const Cell* cell)
{
    static const Cell kBlank;
    const Cell& source = cell != nullptr ? *cell : kBlank;
    lxw_format* format = formats.For(source);
    // The model counts rows and columns from 1, the library from 0: A1 is (1, 1) here and (0, 0)
    // there.
    const lxw_row_t row = static_cast<lxw_row_t>(r - 1);
    const lxw_col_t col = static_cast<lxw_col_t>(c - 1);
    switch (source.value.kind) {
    case CellValue::kText: {
        const std::string text = CellText(source.value.text);
        // CellText may drop every character of a text; the cell then becomes a blank, which still
        // carries its alignment and borders.
        if (text.empty())
            worksheet_write_blank(sheet, row, col, format);
        else
            worksheet_write_string(sheet, row, col, text.c_str(), format);
        break;
    }
    case CellValue::kNumber:
        worksheet_write_number(sheet, row, col, source.value.number, format);
        break;
    case CellValue::kBool:
        // A truth value is kept in the number field, zero for false.
        worksheet_write_boolean(sheet, row, col, source.value.number != 0, format);
        break;
    default:
        worksheet_write_blank(sheet, row, col, format);
        break;
    }
}

void WriteSheet(lxw_workbook* workbook, Formats& formats, const Sheet& model)
{
    // The library gives null for a name it refuses, such as a duplicate; that sheet is left out
    // and the others are still written.
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, model.name.c_str());
    if (sheet == nullptr)
        return;
    for (const auto& [column, width] : model.widths)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(column - 1), static_cast<lxw_col_t>(column - 1), width,
            nullptr);
    // A merged area is written first with an empty text, then each of its cells with its own value and format.
    for (const Area& merge : model.merges) {
        // This call writes the cells of the range itself, so it has to come before their own
        // contents: a later write to a cell replaces the earlier one.
        worksheet_merge_range(sheet, static_cast<lxw_row_t>(merge.r1 - 1), static_cast<lxw_col_t>(merge.c1 - 1),
            static_cast<lxw_row_t>(merge.r2 - 1), static_cast<lxw_col_t>(merge.c2 - 1), "", nullptr);
        // A whole merged column has exactly 1048576 cells and is still walked; two whole columns
        // exceed the limit and are not.
        if (merge.Cells() > kMaxCellsPerCall)
            continue;
        for (int r = merge.r1; r <= merge.r2; ++r) {
            for (int c = merge.c1; c <= merge.c2; ++c) {
                auto it = model.cells.find(Sheet::Key(r, c));
                WriteCell(sheet, formats, r, c, it == model.cells.end() ? nullptr : &it->second);
            }
        }
    }
    // The key holds the row in its upper half, so the map yields the cells row by row: (1, 16384)
    // comes before (2, 1).
    for (const auto& [key, cell] : model.cells) {
        const int r = Sheet::RowOf(key);
        const int c = Sheet::ColumnOf(key);
        // The loop over the merged areas has dealt with these cells.
        if (model.MergeHolding(r, c) != nullptr)
            continue;
        if (cell.value.kind == CellValue::kNone && formats.For(cell) == nullptr)
            continue;
        WriteCell(sheet, formats, r, c, &cell);
    }
}

// Gives an empty string when the system has no text for the error; the line break that ends system
// messages is cut off.
std::string SystemText(DWORD error)
{
    char text[512] = {};
    if (FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
            sizeof text, nullptr)
        == 0)
        return {};
    std::string out(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

void Tell(const std::string& text) { MessageBox(nullptr, text.c_str(), "Spreadsheet", MB_OK | MB_ICONEXCLAMATION); }

// Writes one workbook to a temporary file beside its name, then links it under the lowest free "Book<N>.xlsx", so
// that no report replaces another; returns the Windows path written, or "" after telling the user why not.
std::string WriteBook(const Book& book)
{
    const std::string folder = win::printer::DocumentsFolder();
    std::string hostFolder;
    if (!win::hostfs::ToHostPath(folder.c_str(), hostFolder)) {
        Tell("The workbook cannot be saved in " + folder + ".\n" + SystemText(GetLastError()));
        return {};
    }
    // Only for the messages: the real number is found at the end, when the file is linked.
    const std::string firstName = folder + "\\Book1.xlsx";
    const win::hostfs::HostStat folderStat = win::hostfs::Stat(hostFolder);
    if (!folderStat.isDirectory) {
        // The errno value is turned into a Windows last error, so that SystemText can describe it
        // to the user.
        win::hostfs::SetLastErrorFromErrno(folderStat.exists ? ENOTDIR : ENOENT);
        Tell("The workbook cannot be saved as " + firstName + ".\n" + SystemText(GetLastError()));
        return {};
    }
    // The temporary file lies in the target folder because a hard link cannot cross file systems.
    const std::string temp = win::hostfs::TempSiblingPath(hostFolder + "/Book.xlsx");
    // Zeroed options leave the library's constant-memory mode off. WriteSheet needs that: it
    // writes merged cells twice and goes back to earlier rows after them.
    lxw_workbook_options options = {};
    lxw_workbook* workbook = workbook_new_opt(temp.c_str(), &options);
    if (workbook == nullptr) {
        Tell("The workbook cannot be saved as " + firstName + ".\nOut of memory.");
        return {};
    }
    {
        // The scope ends the format cache before workbook_close frees the formats it points to.
        Formats formats(workbook);
        for (const auto& sheet : book.sheets)
            WriteSheet(workbook, formats, *sheet);
    }
    win::hostfs::NotifyWrite(temp);
    // The file is put together here, and the workbook is freed on failure too, so it must not be
    // used afterwards.
    const lxw_error written = workbook_close(workbook);
    if (written != LXW_NO_ERROR) {
        // Saved before unlink can change it; when errno is zero, EIO stands in.
        const int error = errno;
        ::unlink(temp.c_str());
        win::hostfs::SetLastErrorFromErrno(error ? error : EIO);
        Tell("The workbook cannot be saved as " + firstName + ".\n" + lxw_strerror(written));
        return {};
    }
    for (int n = 1; n < 100000; ++n) {
        const std::string name = "Book" + std::to_string(n) + ".xlsx";
        const std::string target = hostFolder + "/" + name;
        win::hostfs::NotifyWrite(target);
        // link fails with EEXIST when the name exists, so test and claim are one step, even
        // against another process. With Book1 and Book2 present, the file becomes Book3.
        if (::link(temp.c_str(), target.c_str()) == 0) {
            ::unlink(temp.c_str());
            return folder + "\\" + name;
        }
        // Another error would not go away with the next number, so the search ends here.
        if (errno != EEXIST) {
            const int error = errno;
            ::unlink(temp.c_str());
            win::hostfs::SetLastErrorFromErrno(error);
            Tell("The workbook cannot be saved as " + folder + "\\" + name + ".\n" + SystemText(GetLastError()));
            return {};
        }
    }
    ::unlink(temp.c_str());
    Tell("The workbook cannot be saved in " + folder + ": every name is taken.");
    return {};
}

} // namespace

// Each workbook stands alone: when one fails, WriteBook has already told the user and the next is
// still written.
void WriteWorkbooks(const Model& model)
{
    for (const auto& book : model.books) {
        const std::string path = WriteBook(*book);
        if (path.empty() || !model.visible)
            continue;
        const HINSTANCE opened = ShellExecute(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        // ShellExecute reports success with a value above 32. The file is saved in either case, so
        // this is a notice and no failure.
        if (reinterpret_cast<INT_PTR>(opened) <= 32)
            MessageBox(nullptr, ("The report was saved as " + path + ". No program of this desktop opens it.").c_str(),
                "Spreadsheet", MB_OK | MB_ICONINFORMATION);
    }
}

} // namespace win::ole::spreadsheet

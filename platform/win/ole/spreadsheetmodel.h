// The spreadsheet server's cell model: workbooks of sheets of cells, each with its value, alignment and border
// edges, the merged areas and the column widths. Rows and columns count from 1.
#pragma once

#include "win/ole/spreadsheet.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace win::ole::spreadsheet {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
// One call may touch at most this many cells one by one: formatting a whole sheet is refused, never a hang.
inline constexpr int64_t kMaxCellsPerCall = 1 << 20;

struct Area {
    int r1 = 1;
    int c1 = 1;
    int r2 = 1;
    int c2 = 1;
    int64_t Cells() const { return int64_t(r2 - r1 + 1) * (c2 - c1 + 1); }
    bool Holds(int r, int c) const { return r >= r1 && r <= r2 && c >= c1 && c <= c2; }
    bool Meets(const Area& o) const { return r1 <= o.r2 && o.r1 <= r2 && c1 <= o.c2 && o.c1 <= c2; }
};

struct CellValue {
    enum Kind { kNone, kText, kNumber, kBool };
    Kind kind = kNone;
    std::string text;
    double number = 0;
};

// Border edges of a cell.
enum Edge : unsigned { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };
// Border lines: 0 none, then the line kinds the writer knows.
enum Line : int { kNoLine = 0, kThin, kHair, kMedium, kThick, kDashed, kDotted, kDouble };

struct Cell {
    CellValue value;
    int horizontal = 0; // 1 general, 2 left, 3 centre, 4 right; 0 never set
    int vertical = 0;   // 1 top, 2 centre, 3 bottom; 0 never set
    unsigned edges = 0;
    int line = kNoLine;
};

class Sheet {
public:
    std::string name;
    std::map<uint64_t, Cell> cells;
    std::vector<Area> merges;
    std::map<int, double> widths;

    static uint64_t Key(int r, int c) { return (uint64_t(uint32_t(r)) << 32) | uint32_t(c); }
    static int RowOf(uint64_t key) { return int(key >> 32); }
    static int ColumnOf(uint64_t key) { return int(key & 0xFFFFFFFFu); }

    // A value put on an area: each cell takes it, except those a merged area hides (all but its first cell).
    bool SetValue(const Area& area, const CellValue& value, std::string& error);
    const CellValue* ValueAt(int r, int c) const;
    // across: each row of the area becomes one merged area; else the whole area. An area meeting merged areas
    // takes them in; the cells it hides lose their values.
    void Merge(const Area& area, bool across);
    bool SetAlignment(const Area& area, bool horizontal, int code, std::string& error);
    void SetColumnWidth(const Area& area, double width);
    // The area's outer edges take the line (kNoLine clears them).
    void BorderAround(const Area& area, int line);
    void Dump(SheetDump& out) const;

    // The merged area holding the cell, or nullptr.
    const Area* MergeHolding(int r, int c) const;

private:
    // Merged areas by the cells they cover, for areas small enough to list; larger ones are looked through.
    void IndexMerges();
    void IndexMerge(size_t k);
    std::map<uint64_t, size_t> m_mergeOf;
    std::vector<size_t> m_largeMerges;
};

struct Book {
    std::string name;
    std::vector<std::unique_ptr<Sheet>> sheets;
    Sheet* active = nullptr;

    Sheet* SheetAt(LONG index) const;
    Sheet* SheetNamed(const std::string& name) const;
};

struct Model {
    std::vector<std::unique_ptr<Book>> books;
    Book* active = nullptr;
    bool visible = false;

    // A new workbook "Book<N>" with "Sheet1", made the active one.
    Book* AddBook();
    Book* ActiveBook() const { return active; }
    void Activate(Book* book) { active = book; }
};

// "A1", "$B$7", "A1:D1" (letters in either case); FALSE with a description for anything else, for a cell outside
// the sheet and for a last cell before the first.
bool ParseArea(const std::string& text, Area& area, std::string& error);
// The cell name "D12" of a row and column.
std::string CellName(int r, int c);
// The canonical alignment codes; 0 for a code the property does not take.
int HorizontalCode(LONG code);
int VerticalCode(LONG code);
// The line of a line style and weight; -1 for a pair no border takes.
int BorderLine(LONG lineStyle, LONG weight);

// Writes every workbook of the model into the documents folder and, when the model is visible, opens each with the
// desktop's program; failures are told in a message box.
void WriteWorkbooks(const Model& model);

// Text as the file can carry it: UTF-8 kept, other bytes read as Windows-1252, characters XML cannot hold dropped,
// cut to the 32767 characters a cell holds.
std::string CellText(const std::string& bytes);

} // namespace win::ole::spreadsheet

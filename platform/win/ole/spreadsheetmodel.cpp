/*
 * Holds the cell model behind the server's objects: it turns area texts into row and column
 * numbers and keeps each sheet's values, merges, alignment, widths and borders. Cells sit in an
 * ordered map and come into being when something is first stored in them, so a missing entry means
 * an untouched cell. Merged areas are kept in a list with an index from cell to area, and the two
 * must change together, since SetValue asks the index which cells are hidden. Calls that touch
 * every cell of an area are refused above a fixed size, with a text for the caller to raise.
 */
#include "win/ole/spreadsheetmodel.h"

#include "display/Text.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace win::ole::spreadsheet {

namespace {

// Shared by every application in the process, so book names go on counting from one application to
// the next.
std::atomic<int> g_booksAdded { 0 };

// Guards the loops that may create an entry for every cell of an area. An area of exactly
// kMaxCellsPerCall cells is still accepted.
bool TooMany(const Area& area, std::string& error)
{
    if (area.Cells() <= kMaxCellsPerCall)
        return false;
    error = "The range is too large.";
    return true;
}

// One cell name at text[pos...]; pos moves past it.
bool ParseCell(const std::string& text, size_t& pos, int& r, int& c)
{
    // The dollar signs of an absolute reference are skipped, so "$B$7" reads the same as "B7".
    if (pos < text.size() && text[pos] == '$')
        ++pos;
    int column = 0;
    int letters = 0;
    while (pos < text.size() && std::isalpha(static_cast<unsigned char>(text[pos]))) {
        // Three letters reach at most column 18278, so the sum cannot overflow before the check
        // against kMaxColumns.
        if (++letters > 3)
            return false;
        // Base 26 with A as 1 and no zero digit: "AB" gives 1, then 1 * 26 + 2 = 28.
        column = column * 26 + (std::toupper(static_cast<unsigned char>(text[pos])) - 'A' + 1);
        ++pos;
    }
    if (letters == 0 || column > kMaxColumns)
        return false;
    if (pos < text.size() && text[pos] == '$')
        ++pos;
    // The first digit must be 1 to 9, which refuses row 0 and leading zeros.
    if (pos >= text.size() || text[pos] < '1' || text[pos] > '9')
        return false;
    int64_t row = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        row = row * 10 + (text[pos] - '0');
        // Checked after every digit, so a very long number stops here before it can overflow.
        if (row > kMaxRows)
            return false;
        ++pos;
    }
    r = static_cast<int>(row);
    c = column;
    return true;
}

} // namespace

// Accepts one cell or two joined by a colon. area is written only on success; on failure error
// holds the text to raise.
bool ParseArea(const std::string& text, Area& area, std::string& error)
{
    size_t pos = 0;
    Area parsed;
    bool ok = ParseCell(text, pos, parsed.r1, parsed.c1);
    if (ok && pos < text.size() && text[pos] == ':') {
        ++pos;
        ok = ParseCell(text, pos, parsed.r2, parsed.c2);
    } else {
        // A single cell is an area whose last cell is its first.
        parsed.r2 = parsed.r1;
        parsed.c2 = parsed.c1;
    }
    // Text left over after the last cell makes the whole name invalid, as in "A1 " or "A1:B2:C3".
    if (!ok || pos != text.size()) {
        error = "\"" + CellText(text) + "\" names no cell of the sheet.";
        return false;
    }
    // Corners are not swapped: "C3:A1" is an error. The other methods can therefore loop from r1
    // to r2 and c1 to c2.
    if (parsed.r2 < parsed.r1 || parsed.c2 < parsed.c1) {
        error = "The last cell of \"" + CellText(text) + "\" stands before its first.";
        return false;
    }
    area = parsed;
    return true;
}

std::string CellName(int r, int c)
{
    std::string letters;
    // The inverse of the sum in ParseCell; the - 1 makes up for the missing zero digit. 28 gives
    // 'B' and leaves 27 / 26 = 1, which gives 'A' in front: "AB". 26 gives 'Z' and leaves 0.
    for (int n = c; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(r);
}

// Folds two numberings into the codes 1 to 4, so that the model stores one form; 0 means not
// accepted.
int HorizontalCode(LONG code)
{
    switch (code) {
    case 1: return 1;
    case 2: case -4131: return 2;
    case 3: case -4108: return 3;
    case 4: case -4152: return 4;
    default: return 0;
    }
}

int VerticalCode(LONG code)
{
    switch (code) {
    case 1: case -4160: return 1;
    // -4108 is 2 here but 3 in HorizontalCode, so the two functions cannot stand in for each
    // other.
    case 2: case -4108: return 2;
    case 3: case -4107: return 3;
    default: return 0;
    }
}

int BorderLine(LONG lineStyle, LONG weight)
{
    switch (lineStyle) {
    case -4142: return kNoLine; // none
    case 1:                     // continuous
        // Weight matters for a continuous line only; the other styles ignore it, so -4119 with any
        // weight is kDouble.
        switch (weight) {
        case 1: return kHair;
        case 2: return kThin;
        case -4138: return kMedium;
        case 4: return kThick;
        default: return -1;
        }
    case -4115: return kDashed;
    case -4118: return kDotted;
    case -4119: return kDouble;
    default: return -1;
    }
}

// Decodes the bytes and writes them back as UTF-8, keeping only characters that XML 1.0 allows,
// since a single forbidden one would make an XML document unreadable.
std::string CellText(const std::string& bytes)
{
    std::vector<display::TextChar> chars;
    display::DecodeText(bytes.data(), static_cast<int>(bytes.size()), chars);
    std::string out;
    out.reserve(bytes.size());
    int kept = 0;
    for (const display::TextChar& ch : chars) {
        const char32_t c = ch.code;
        const bool xml = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
            || (c >= 0x10000 && c <= 0x10FFFF);
        if (!xml)
            continue;
        // The limit counts kept characters, not bytes, and dropped ones do not use it up.
        if (++kept > 32767)
            break;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Looks in the per-cell index first and then through the few areas too large for it. The pointer
// is into merges and is good only until that list changes.
const Area* Sheet::MergeHolding(int r, int c) const
{
    auto it = m_mergeOf.find(Key(r, c));
    if (it != m_mergeOf.end())
        return &merges[it->second];
    for (const size_t k : m_largeMerges)
        if (merges[k].Holds(r, c))
            return &merges[k];
    return nullptr;
}

// Rebuilds everything from merges. Needed after an erase, because the index stores positions in
// that list and later areas have moved up.
void Sheet::IndexMerges()
{
    m_mergeOf.clear();
    m_largeMerges.clear();
    for (size_t k = 0; k < merges.size(); ++k)
        IndexMerge(k);
}

void Sheet::IndexMerge(size_t k)
{
    // Areas up to this many cells get one index entry per cell. 64 by 64 is 4096 and is listed; 64
    // by 65 is 4160 and goes to m_largeMerges, which saves the entries at the price of a linear
    // search.
    constexpr int64_t kListed = 4096;
    const Area& merge = merges[k];
    if (merge.Cells() > kListed) {
        m_largeMerges.push_back(k);
        return;
    }
    for (int r = merge.r1; r <= merge.r2; ++r)
        for (int c = merge.c1; c <= merge.c2; ++c)
            m_mergeOf[Key(r, c)] = k;
}

bool Sheet::SetValue(const Area& area, const CellValue& value, std::string& error)
{
    if (TooMany(area, error))
        return false;
    for (int r = area.r1; r <= area.r2; ++r) {
        for (int c = area.c1; c <= area.c2; ++c) {
            const Area* merge = MergeHolding(r, c);
            // Cells hidden by a merge take no value. With A1:B2 merged, setting A1:C1 writes A1
            // and C1 and skips B1.
            if (merge != nullptr && (merge->r1 != r || merge->c1 != c))
                continue;
            if (value.kind == CellValue::kNone) {
                // Clearing uses find so that it creates no entry, and resets only the value, so
                // alignment and edges stay.
                auto it = cells.find(Key(r, c));
                if (it != cells.end())
                    it->second.value = value;
            } else {
                cells[Key(r, c)].value = value;
            }
        }
    }
    return true;
}

const CellValue* Sheet::ValueAt(int r, int c) const
{
    auto it = cells.find(Key(r, c));
    // An entry may exist for its formatting alone; its kind is then kNone, so callers have to
    // check that as well as null.
    return it == cells.end() ? nullptr : &it->second.value;
}

void Sheet::Merge(const Area& area, bool across)
{
    std::vector<Area> wanted;
    if (across) {
        // One area per row: A1:C2 gives A1:C1 and A2:C2. A single column gives none, as each row
        // would be one cell.
        for (int r = area.r1; r <= area.r2 && area.c2 > area.c1; ++r)
            wanted.push_back({ r, area.c1, r, area.c2 });
    } else if (area.Cells() > 1) {
        wanted.push_back(area);
    }
    for (Area merged : wanted) {
        // Areas it meets are taken in, and the grown area may meet more.
        bool tookIn = false;
        // Repeats until a pass takes in nothing. With C1:D1 and A1:B2 merged, merging B2:C2 misses
        // C1:D1 at first, takes in A1:B2 and grows to A1:C2. The next pass then meets C1:D1 and
        // ends at A1:D2.
        for (bool grew = true; grew;) {
            grew = false;
            for (auto it = merges.begin(); it != merges.end();) {
                if (it->Meets(merged)) {
                    merged = { std::min(merged.r1, it->r1), std::min(merged.c1, it->c1), std::max(merged.r2, it->r2),
                        std::max(merged.c2, it->c2) };
                    // erase returns the next element, so the iterator is not advanced a second
                    // time.
                    it = merges.erase(it);
                    grew = true;
                    tookIn = true;
                } else {
                    ++it;
                }
            }
        }
        merges.push_back(merged);
        if (tookIn)
            IndexMerges(); // the areas after an erased one moved
        else
            IndexMerge(merges.size() - 1);
        // The first cell keeps its value; the cells the area hides lose theirs.
        for (auto it = cells.lower_bound(Key(merged.r1, 0)); it != cells.end() && RowOf(it->first) <= merged.r2; ++it) {
            // Keys sort by row first, so the scan visits the stored cells of these rows only;
            // cells in other columns turn up too and are left out by Holds.
            const int r = RowOf(it->first);
            const int c = ColumnOf(it->first);
            if (merged.Holds(r, c) && (r != merged.r1 || c != merged.c1))
                it->second.value = CellValue();
        }
    }
}

bool Sheet::SetAlignment(const Area& area, bool horizontal, int code, std::string& error)
{
    if (TooMany(area, error))
        return false;
    // Creates entries for cells that had none, so alignment is kept for empty cells and for cells
    // hidden by a merge.
    for (int r = area.r1; r <= area.r2; ++r)
        for (int c = area.c1; c <= area.c2; ++c)
            (horizontal ? cells[Key(r, c)].horizontal : cells[Key(r, c)].vertical) = code;
    return true;
}

void Sheet::SetColumnWidth(const Area& area, double width)
{
    // Only the columns of the area count: A5:C9 sets the widths of columns 1 to 3.
    for (int c = area.c1; c <= area.c2; ++c)
        widths[c] = width;
}

void Sheet::BorderAround(const Area& area, int line)
{
    // Sets or clears one edge of one cell. A cell has a single line for all its edges, so the last
    // border drawn decides how they look. Removing a border clears the edge bit and leaves the
    // line as it was.
    const auto mark = [&](int r, int c, unsigned edge) {
        Cell& cell = cells[Key(r, c)];
        if (line == kNoLine) {
            cell.edges &= ~edge;
        } else {
            cell.edges |= edge;
            cell.line = line;
        }
    };
    // The edges only: a frame around a whole column is its two sides' cells, not every cell inside.
    const int64_t perimeter = 2 * (int64_t(area.r2 - area.r1 + 1) + (area.c2 - area.c1 + 1));
    // The perimeter is the number of marks made below: B2:D5 gives 2 * (4 + 3) = 14. Corner cells
    // are marked once for each of their sides.
    if (perimeter > kMaxCellsPerCall)
        return;
    // A one-cell area is its own top, bottom, left and right, so it ends up with edges 2 + 8 + 1 +
    // 4 = 15.
    for (int c = area.c1; c <= area.c2; ++c) {
        mark(area.r1, c, kTop);
        mark(area.r2, c, kBottom);
    }
    for (int r = area.r1; r <= area.r2; ++r) {
        mark(r, area.c1, kLeft);
        mark(r, area.c2, kRight);
    }
}

// Replaces whatever out held before, so the same SheetDump can be used again.
void Sheet::Dump(SheetDump& out) const
{
    out.name = name;
    out.cells.clear();
    for (const auto& [key, cell] : cells) {
        CellDump dump;
        dump.row = RowOf(key);
        dump.column = ColumnOf(key);
        // Text is copied as it is; numbers and booleans go through std::to_string, so 2 reads
        // "2.000000" and a TRUE stored as -1 reads "-1.000000".
        if (cell.value.kind == CellValue::kText)
            dump.text = cell.value.text;
        else if (cell.value.kind != CellValue::kNone)
            dump.text = std::to_string(cell.value.number);
        dump.horizontal = cell.horizontal;
        dump.vertical = cell.vertical;
        dump.edges = cell.edges;
        out.cells.push_back(dump);
    }
    out.merges.clear();
    for (const Area& merge : merges)
        out.merges.emplace_back(CellName(merge.r1, merge.c1), CellName(merge.r2, merge.c2));
    out.widths.assign(widths.begin(), widths.end());
}

Sheet* Book::SheetAt(LONG index) const
{
    // Sheets count from 1. Testing for less than 1 first keeps a negative index from turning into
    // a huge size_t.
    if (index < 1 || static_cast<size_t>(index) > sheets.size())
        return nullptr;
    return sheets[static_cast<size_t>(index) - 1].get();
}

Sheet* Book::SheetNamed(const std::string& wanted) const
{
    for (const auto& sheet : sheets) {
        // Names of different length cannot match, and equal lengths keep the index below within
        // both strings.
        if (sheet->name.size() != wanted.size())
            continue;
        // Letter case is ignored, so "SHEET1" finds "Sheet1". The casts to unsigned char are
        // needed because tolower is undefined for negative values.
        bool same = true;
        for (size_t i = 0; i < wanted.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(sheet->name[i]))
                == std::tolower(static_cast<unsigned char>(wanted[i]));
        if (same)
            return sheet.get();
    }
    return nullptr;
}

Book* Model::AddBook()
{
    auto book = std::make_unique<Book>();
    book->name = "Book" + std::to_string(++g_booksAdded);
    auto sheet = std::make_unique<Sheet>();
    sheet->name = "Sheet1";
    // Taken before the sheet is moved into the list. Moving the unique_ptr leaves the Sheet where
    // it is, so the pointer stays good.
    book->active = sheet.get();
    book->sheets.push_back(std::move(sheet));
    books.push_back(std::move(book));
    // The book belongs to books, and the returned pointer stays valid while the model lives, since
    // a growing vector moves only the owning pointers.
    active = books.back().get();
    return active;
}

} // namespace win::ole::spreadsheet

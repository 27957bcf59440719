/*
 * Drives an in-memory cell store through its public calls and checks return codes, row counts and
 * what can be read back. Cells go in through one small writer and come out through one small
 * reader, which turn most checks into string comparisons. Inserts, deletes, searches and sorts are
 * first pinned by hand-made tables, then random edits are compared with a simple model of rows,
 * and sorting with the standard stable sort. Where column numbering, search limits or sorting
 * depend on the owning grid, a stub grid is attached before the call under test.
 */
#include "GridTestSupport.h"

#include "grid/GridMemDataSource.h"

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using gridtest::StubGrid;

// The cell lives on this stack frame, so a later read only works because the store keeps its own
// copy.
void Put(CGridDataSource& store, int col, int row, const char* text)
{
    CGridCell cell;
    cell.SetText(text);
    EXPECT_EQ(store.SetCell(col, row, &cell), 0);
}

// The stored text, "(no text)" for a cell without one, "missing" when GetCell fails.
std::string Read(CGridDataSource& store, int col, int row)
{
    CGridCell cell;
    // GetCell adds the stored bits to the mask it is given, so starting from an empty mask leaves
    // only what the store supplied.
    cell.SetPropertyMask(0);
    if (store.GetCell(col, row, &cell) != 0)
        return "missing";
    LPCTSTR text = cell.GetText();
    return text ? text : "(no text)";
}

TEST(GridMemDataSourceTest, EmptyStoreAndTheNodesASetCreates)
{
    CGridMemDataSource store;
    CGridCell cell;
    EXPECT_EQ(store.GetCell(0, 0, &cell), 1);
    // An empty store answers 0, the same as a store that ends at row 0, so this call alone can't
    // tell the two apart.
    EXPECT_EQ(store.GetLastRow(), 0);
    EXPECT_EQ(store.InsertRow(0), 1);
    // Deleting a row that isn't stored counts as success, while InsertRow on such a row answers 1.
    EXPECT_EQ(store.DeleteRow(0), 0);
    EXPECT_EQ(store.DeleteCell(0, 0), 1);
    EXPECT_EQ(store.InsertColumn(0), 1);
    EXPECT_EQ(store.DeleteColumn(0), 1);
    EXPECT_EQ(store.SortByColumn(0, 0), 1);

    Put(store, 3, 5, "last");
    EXPECT_EQ(store.GetLastRow(), 5);
    EXPECT_EQ(Read(store, 3, 5), "last");
    // Nodes 0-2 of row 5 exist without cells; rows 0-4 exist without nodes.
    EXPECT_EQ(Read(store, 2, 5), "missing");
    // DeleteCell answers by node, not by cell: node 2 exists but is empty and gives 0, column 4
    // lies past the last node of the row and gives 1, and row 4 has no nodes at all.
    EXPECT_EQ(store.DeleteCell(2, 5), 0);
    EXPECT_EQ(store.DeleteCell(4, 5), 1);
    EXPECT_EQ(store.DeleteCell(0, 4), 1);
    EXPECT_EQ(store.InsertRow(6), 1) << "past the last stored row";

    CGridMemDataSource headings;
    // Writing to row -1 also brings row 0 into being, but without nodes, which is why the last row
    // is 0 and DeleteCell(0, 0) still fails.
    Put(headings, -1, -1, "corner");
    EXPECT_EQ(headings.GetLastRow(), 0);
    EXPECT_EQ(Read(headings, -1, -1), "corner");
    EXPECT_EQ(headings.DeleteCell(0, -1), 0) << "row -1 has its anchor";
    EXPECT_EQ(headings.DeleteCell(-2, -1), 1);
    EXPECT_EQ(headings.InsertRow(-2), 1);
    EXPECT_EQ(headings.DeleteCell(0, 0), 1) << "row 0 holds no nodes";
}

TEST(GridMemDataSourceTest, SetCellReplacesTheStoredMask)
{
    CGridMemDataSource store;
    CGridCell text;
    text.SetPropertyMask(0);
    text.SetText("words");
    CGridCell colour;
    colour.SetPropertyMask(0);
    colour.SetBackColor(RGB(9, 8, 7));
    store.SetCell(1, 1, &text);
    // The second write replaces the whole cell instead of merging into it, so the text from the
    // first write must be gone afterwards.
    store.SetCell(1, 1, &colour);
    CGridCell out;
    // An alignment bit set beforehand shows that GetCell keeps the caller's bits and adds the
    // stored background colour to them.
    out.SetPropertyMask(GCP_ALIGNMENT);
    ASSERT_EQ(store.GetCell(1, 1, &out), 0);
    EXPECT_EQ(out.GetPropertyMask(), static_cast<DWORD>(GCP_ALIGNMENT | GCP_BACKCOLOR)) << "adds the stored bits";
    EXPECT_EQ(out.GetText(), nullptr);
    EXPECT_EQ(out.GetBackColor(), RGB(9, 8, 7));
    EXPECT_EQ(store.SetCell(0, 0, nullptr), 1);
}

TEST(GridMemDataSourceTest, RowsAndColumnsArePositional)
{
    CGridMemDataSource store;
    for (int row = 0; row < 5; ++row)
        Put(store, 0, row, ("r" + std::to_string(row)).c_str());
    // Rows r0 r1 r2 r3 r4 become r0 r1 r3 r4, so the last row is 3. The insert at 1 below then
    // gives r0, an empty row, r1, r3, r4, and the last row is 4 again.
    EXPECT_EQ(store.DeleteRow(2), 0);
    EXPECT_EQ(Read(store, 0, 2), "r3");
    EXPECT_EQ(store.GetLastRow(), 3);
    EXPECT_EQ(store.DeleteRow(9), 0);
    EXPECT_EQ(store.InsertRow(1), 0);
    EXPECT_EQ(Read(store, 0, 1), "missing");
    EXPECT_EQ(Read(store, 0, 2), "r1");
    EXPECT_EQ(store.GetLastRow(), 4);

    // Deleting the last column of a row keeps its node, empty; another column's nodes close up.
    Put(store, 1, 0, "b");
    Put(store, 2, 0, "c");
    // Row 0 holds r0, b, c. Removing c empties the last node but keeps it, so DeleteCell(2, 0)
    // still finds a node and answers 0.
    EXPECT_EQ(store.DeleteColumn(2), 0);
    EXPECT_EQ(Read(store, 2, 0), "missing");
    EXPECT_EQ(store.DeleteCell(2, 0), 0);
    // In row 0, b moves from column 1 to column 0. Row 2 has a single node, so its text r1 is
    // dropped and the node remains.
    EXPECT_EQ(store.DeleteColumn(0), 0);
    EXPECT_EQ(Read(store, 0, 0), "b");
    EXPECT_EQ(Read(store, 0, 2), "missing") << "the row's only node stays, empty";

    // Inserting at 0 makes a new anchor; a row without nodes is left alone.
    EXPECT_EQ(store.InsertColumn(0), 0);
    EXPECT_EQ(Read(store, 0, 0), "missing");
    EXPECT_EQ(Read(store, 1, 0), "b");

    // Deleting every row empties the store, which then starts again at row 0.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(store.DeleteRow(0), 0);
    // A result of 1 shows that even the nodes are gone, not just the cells in them.
    EXPECT_EQ(store.DeleteCell(0, 0), 1);
    Put(store, 0, 2, "again");
    EXPECT_EQ(store.GetLastRow(), 2);
    EXPECT_EQ(Read(store, 0, 2), "again");
}

TEST(GridMemDataSourceTest, InsertColumnUsesTheDataSourceColumnAsThePosition)
{
    StubGrid grid;
    grid.records = { 1, 0, 2 }; // grid columns 0 and 1 were swapped
    CGridMemDataSource store;
    // The store renumbers the grid's column records when columns come and go, so it has to know
    // the grid before the insert.
    store.SetGrid(&grid);
    Put(store, 0, 0, "A");
    Put(store, 1, 0, "B");
    Put(store, 2, 0, "C");
    // Position 1 means data column 1, which is grid column 0 here. A, B, C become A, empty, B, C.
    EXPECT_EQ(store.InsertColumn(1), 0);
    EXPECT_EQ(Read(store, 0, 0), "A");
    EXPECT_EQ(Read(store, 1, 0), "missing");
    EXPECT_EQ(Read(store, 2, 0), "B");
    // Records at or above the inserted position go up by one: 1 becomes 2, 2 becomes 3, and 0
    // stays.
    EXPECT_EQ(grid.records, (std::vector<int> { 2, 0, 3 }));
    EXPECT_EQ(store.DeleteColumn(1), 0);
    EXPECT_EQ(Read(store, 1, 0), "B");
    // The delete undoes this: records above the deleted position go down by one, so 2, 0, 3 return
    // to 1, 0, 2.
    EXPECT_EQ(grid.records, (std::vector<int> { 1, 0, 2 }));
    // Side columns are no record's.
    Put(store, -1, 0, "side");
    EXPECT_EQ(store.InsertColumn(-1), 0);
    EXPECT_EQ(grid.records, (std::vector<int> { 1, 0, 2 }));
    EXPECT_EQ(Read(store, 0, 0), "A");
}

// Adds one to a counter outside the object when it is destroyed. The counter must outlive every
// instance, so the test declares it before the store.
class CountedObject : public CObject {
public:
    explicit CountedObject(int* destroyed) : m_destroyed(destroyed) { }
    ~CountedObject() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST(GridMemDataSourceTest, DeletingStoredCellsReleasesTheirOwnedData)
{
    int destroyed = 0;
    CGridMemDataSource store;
    for (int i = 0; i < 4; ++i) {
        // This local cell dies at the end of each turn, yet the count below includes no
        // destruction from it: after SetCell the attached object belongs to the stored cell.
        CGridCell cell;
        cell.SetText("owned");
        cell.SetAttachedObject(new CountedObject(&destroyed));
        cell.SetDataBlock(new BYTE[16], 16);
        store.SetCell(i, i, &cell);
    }
    store.DeleteCell(0, 0);
    // Takes the object at (1, 1) along and moves the cells at (2, 2) and (3, 3) up to rows 1 and
    // 2. Column 1 then holds no cell, so deleting it leaves the count at 2.
    store.DeleteRow(1);
    store.DeleteColumn(1); // only empty nodes there now
    EXPECT_EQ(destroyed, 2);
    store.DeleteAll();
    EXPECT_EQ(destroyed, 4);
}

// Random work against a plain model of positional rows: the cursor must never change what is read.
TEST(GridMemDataSourceTest, RandomWorkMatchesAPlainModel)
{
    // The fixed seed makes a failing step come back on the next run.
    std::mt19937 random(7);
    CGridMemDataSource store;
    // Row number of the front of rows: row r sits at index r - first. It drops below 0 when rows
    // are added above row 0.
    int first = 0;
    std::vector<std::map<int, std::string>> rows;
    // Answers 0 for an empty model because GetLastRow does the same.
    const auto last = [&] { return rows.empty() ? 0 : first + static_cast<int>(rows.size()) - 1; };
    for (int step = 0; step < 4000; ++step) {
        // Columns run from -2 to 6 and rows from -3 to 26, so headings and rows past the end are
        // hit too.
        const int col = static_cast<int>(random() % 9) - 2;
        const int row = static_cast<int>(random() % 30) - 3;
        switch (random() % 8) {
        case 0:
        case 1:
        case 2: {
            const std::string text = "t" + std::to_string(step);
            Put(store, col, row, text.c_str());
            // The first write creates row 0, then the model grows towards the target: a first
            // write at row 5 gives rows 0 to 5, one at row -2 gives rows -2 to 0.
            if (rows.empty()) {
                rows.resize(1);
                first = 0;
            }
            // Lowering first with every row put in front keeps the numbers of the rows already
            // there.
            while (row < first) {
                rows.insert(rows.begin(), std::map<int, std::string>());
                --first;
            }
            while (row > last())
                rows.emplace_back();
            rows[static_cast<size_t>(row - first)][col] = text;
            break;
        }
        case 3:
            // The result isn't compared, because it depends on empty nodes, which the model
            // doesn't track.
            store.DeleteCell(col, row);
            if (!rows.empty() && row >= first && row <= last())
                rows[static_cast<size_t>(row - first)].erase(col);
            break;
        case 4: {
            const bool stored = !rows.empty() && row >= first && row <= last();
            EXPECT_EQ(store.InsertRow(row), stored ? 0 : 1);
            // first stays as it is, so the given row becomes empty and the rows from there on move
            // down by one, for negative rows as well.
            if (stored)
                rows.insert(rows.begin() + (row - first), std::map<int, std::string>());
            break;
        }
        case 5:
            EXPECT_EQ(store.DeleteRow(row), 0);
            if (!rows.empty() && row >= first && row <= last()) {
                // Later rows close up while first stays, so the last row can fall below zero: rows
                // -2 to 0 end at -1 after one delete.
                rows.erase(rows.begin() + (row - first));
                if (rows.empty())
                    first = 0;
            }
            break;
        default: {
            std::string expected = "missing";
            if (!rows.empty() && row >= first && row <= last()) {
                const auto& cells = rows[static_cast<size_t>(row - first)];
                if (const auto it = cells.find(col); it != cells.end())
                    expected = it->second;
            }
            // Stops at the first difference, since every later step would build on a state that no
            // longer matches.
            ASSERT_EQ(Read(store, col, row), expected) << "step " << step << " at " << col << "," << row;
            ASSERT_EQ(store.GetLastRow(), last()) << "step " << step;
        }
        }
    }
}

// Rows of the find table (columns 0-2), row 2 stored without cells, row 4 not stored.
void FillFindTable(CGridMemDataSource& store)
{
    // Row 0 is apple, Banana, blank; row 1 is cherry, apple pie, 7; row 3 has nothing in column 0,
    // then APPLE and x.
    Put(store, 0, 0, "apple");
    Put(store, 1, 0, "Banana");
    CGridCell empty;
    store.SetCell(2, 0, &empty); // a stored cell without text
    Put(store, 0, 1, "cherry");
    Put(store, 1, 1, "apple pie");
    CGridCell seven;
    seven.SetNumber(7);
    store.SetCell(2, 1, &seven);
    Put(store, 1, 3, "APPLE");
    Put(store, 2, 3, "x");
}

TEST(GridMemDataSourceTest, FindTable)
{
    struct Case {
        const char* text;
        // As the cases show, 1 matches part of a text, 2 ignores case, 4 goes backwards and 8
        // searches all columns instead of the given one. They add up: 13 is 1 + 4 + 8.
        int flags;
        bool first; // FindFirst, else FindNext from (col, row)
        int col;
        int row;
        // 0 for a hit, 1 for a miss. A miss leaves -1 in the row for a one-column search and in
        // the column for an all-column search.
        int answer;
        int foundCol;
        int foundRow;
    };
    // Take "apple" with 13: from the last cell backwards it passes x, then APPLE, which differs in
    // case, then 7, and stops at apple pie in (1, 1).
    const Case cases[] = {
        { "apple", 0, true, 0, 0, 0, 0, 0 },
        { "apple", 0, false, 0, 0, 0, 0, 0 }, // the start row is seen again after wrapping
        { "apple", 2, true, 1, 0, 0, 1, 3 },
        { "apple", 1, true, 1, 0, 0, 1, 1 },
        { "APP", 3, true, 1, 0, 0, 1, 1 },
        { "app", 3, false, 1, 1, 0, 1, 3 },
        { "apple", 8, true, 0, 0, 0, 0, 0 },
        { "apple", 8, false, 0, 0, 0, 0, 0 }, // every other cell, then the start cell again
        { "apple", 9, false, 0, 0, 0, 1, 1 },
        { "apple", 13, true, 0, 0, 0, 1, 1 }, // backwards from the last cell
        { "x", 12, false, 0, 0, 0, 2, 3 }, // backwards, wrapping from row 0 to the last row
        { "cherry", 4, false, 0, 0, 0, 0, 1 },
        { "7", 0, true, 2, 0, 0, 2, 1 },
        { "", 0, true, 2, 0, 1, 2, -1 }, // whole text never matches an empty cell
        { "", 10, true, 0, 0, 1, -1, 0 },
        { "kiwi", 9, true, 0, 0, 1, -1, 0 },
    };
    for (const Case& c : cases) {
        StubGrid grid;
        // One row more than the store holds, so searches also cross a row that isn't stored.
        grid.rows = 5;
        grid.cols = 3;
        CGridMemDataSource store;
        store.SetGrid(&grid);
        FillFindTable(store);
        CString text = c.text;
        int col = c.col, row = c.row;
        const int answer = c.first ? store.FindFirst(&text, &col, &row, c.flags) : store.FindNext(&text, &col, &row, c.flags);
        EXPECT_EQ(answer, c.answer) << c.text << " flags " << c.flags;
        EXPECT_EQ(col, c.foundCol) << c.text << " flags " << c.flags;
        EXPECT_EQ(row, c.foundRow) << c.text << " flags " << c.flags;
    }
}

TEST(GridMemDataSourceTest, FindWithoutRowsOrColumnsAndTheCallersText)
{
    // The store is filled both times and has apple at (0, 0), yet nothing is found: the grid's row
    // and column counts limit the search, not the stored cells.
    for (const auto& [rows, cols] : { std::pair { 0, 3 }, std::pair { 5, 0 } }) {
        StubGrid grid;
        grid.rows = rows;
        grid.cols = cols;
        CGridMemDataSource store;
        store.SetGrid(&grid);
        FillFindTable(store);
        CString text = "apple";
        int col = 0, row = 0;
        EXPECT_EQ(store.FindNext(&text, &col, &row, 8), 1);
        EXPECT_EQ(store.FindFirst(&text, &col, &row, 0), 1);
    }
    StubGrid grid;
    grid.rows = 5;
    grid.cols = 3;
    CGridMemDataSource store;
    store.SetGrid(&grid);
    FillFindTable(store);
    CString text = "bAnAnA";
    int col = 1, row = 0;
    // Ignoring case changes the caller's string, so code that needs the original spelling
    // afterwards has to keep a copy.
    EXPECT_EQ(store.FindFirst(&text, &col, &row, 2), 0);
    EXPECT_EQ(text, "BANANA") << "the search text is upper-cased in place";
    EXPECT_EQ(row, 0);
}

TEST(GridMemDataSourceTest, FindTextLeftStaysRightOfColumnZero)
{
    CGridMemDataSource store;
    Put(store, -1, 0, "side");
    Put(store, 1, 0, "left");
    CGridCell blank;
    store.SetCell(3, 0, &blank);
    Put(store, -1, 1, "side");
    store.SetCell(0, 1, &blank);
    Put(store, 1, 2, "t");
    Put(store, 2, 2, "u");
    // The node stays behind without a cell, and it is the last one of row 2.
    store.DeleteCell(2, 2);
    Put(store, 0, 4, "anchor only");

    struct Case {
        int col;
        int row;
        int answer;
        int found;
    };
    // Inside the row the search starts one column to the left of the given one; past its end the
    // last node itself counts, which is how { 3, 4 } reaches column 0. On a miss the column keeps
    // its value.
    const Case cases[] = {
        { 3, 0, 0, 1 }, { 2, 0, 0, 1 }, { 6, 0, 0, 1 }, // past the row's end: from its last node
        { 1, 0, 1, 1 }, { 0, 0, 1, 0 }, { -1, 0, 1, -1 },
        { 2, 1, 1, 2 }, // never the side column's text
        { 5, 2, 1, 5 }, // the last node holds no cell
        { 1, 3, 1, 1 }, // a row without nodes
        { 1, 9, 1, 1 }, // a row not stored
        { 3, 4, 0, 0 },
    };
    for (const Case& c : cases) {
        int col = c.col;
        EXPECT_EQ(store.FindTextLeft(&col, c.row), c.answer) << c.col << "," << c.row;
        EXPECT_EQ(col, c.found) << c.col << "," << c.row;
    }
}

// Sorts random rows through the store and checks the order against std::stable_sort with the same comparison.
void CheckSort(int rowCount, const std::vector<int>& keys, int flags, unsigned seed)
{
    std::mt19937 random(seed);
    StubGrid grid;
    CGridMemDataSource store;
    store.SetGrid(&grid);
    // A heading row above the data, which the sort must leave in place.
    Put(store, 0, -1, "heading");
    // The model's copy of a stored row. The id, also stored in column 2, tells where the row came
    // from, and a null pointer stands for a cell that was never stored.
    struct Row {
        std::string id;
        std::unique_ptr<CGridCell> cells[2];
    };
    std::vector<Row> rows(static_cast<size_t>(rowCount));
    CGridCell empty;
    for (int r = 0; r < rowCount; ++r) {
        Row& row = rows[static_cast<size_t>(r)];
        row.id = "id" + std::to_string(r);
        Put(store, 2, r, row.id.c_str());
        // Column 0: a few texts or no cell at all; column 1: a few numbers.
        const int pick = static_cast<int>(random() % 5);
        // Picks 0 to 3 store "a" to "d", and 4 stores nothing. With so few values among hundreds
        // of rows there are many ties, which is what makes stability visible.
        if (pick < 4) {
            row.cells[0] = std::make_unique<CGridCell>();
            row.cells[0]->SetText(std::string(1, static_cast<char>('a' + pick)).c_str());
            store.SetCell(0, r, row.cells[0].get());
        }
        row.cells[1] = std::make_unique<CGridCell>();
        row.cells[1]->SetNumber(static_cast<double>(random() % 4) - 1.5);
        store.SetCell(1, r, row.cells[1].get());
    }
    std::vector<const Row*> expected;
    for (const Row& row : rows)
        expected.push_back(&row);
    std::stable_sort(expected.begin(), expected.end(), [&](const Row* a, const Row* b) {
        for (int key : keys) {
            // A missing cell is compared as an empty one, the order the store is expected to
            // follow too.
            CGridCell* x = a->cells[key] ? a->cells[key].get() : &empty;
            CGridCell* y = b->cells[key] ? b->cells[key].get() : &empty;
            const int answer = CGridDataSourceHost::DefaultSortEvaluate(x, y, flags);
            // A tie on one key passes on to the next. Rows equal in all keys compare as not less
            // and keep their order.
            if (answer != 0)
                return answer < 0;
        }
        return false;
    });

    ASSERT_EQ(store.SortRows(keys.data(), static_cast<int>(keys.size()), flags), 0);
    // With no keys, or with a single row, there is nothing to compare, so the counter is only
    // checked otherwise.
    if (!keys.empty() && rowCount > 1) {
        EXPECT_GT(grid.comparisons, 0) << "compared through the grid";
    }
    for (int r = 0; r < rowCount; ++r)
        ASSERT_EQ(Read(store, 2, r), expected[static_cast<size_t>(r)]->id) << "row " << r;
    EXPECT_EQ(Read(store, 0, -1), "heading");
    EXPECT_EQ(store.GetLastRow(), rowCount - 1);
}

TEST(GridMemDataSourceTest, SortIsStableAndAgreesWithStableSort)
{
    // The calls cover one key, two keys, numbers before texts with other flags, a single row, and
    // no keys at all, where the rows must stay as they were.
    CheckSort(700, { 0 }, 0, 1);
    CheckSort(700, { 0, 1 }, 0, 2);
    CheckSort(450, { 1, 0 }, 2, 3);
    CheckSort(1, { 0 }, 0, 4);
    CheckSort(120, {}, 0, 5);
}

} // namespace

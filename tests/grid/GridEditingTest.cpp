// Editing in place through the running grid: opening and closing the editor, its keys, the growing text editor,
// the masked editor, the drop list box and the answer to a find-and-replace dialog.
#include "FakeThemeLibrary.h"
#include "GridNavTestSupport.h"

#include "grid/GridDropListBox.h"
#include "grid/GridMaskedEdit.h"
#include "grid/GridTextEdit.h"
#include "grid/ThemeDrawHelper.h"

#include "afx/Dc.h"

#include "support/MessageBoxScript.h"

#include "win/commdlg.h"

namespace {

using gridtest::NavFixture;
using gridtest::NavGrid;
using testsupport::Input;
using testsupport::Pump;

// Records where an edit would continue and lets it continue only when told.
class ContinueGrid : public NavGrid {
public:
    int allowContinue = 1;
    // Logs the cell just left and the cell proposed next. Returning 0 stops the grid from opening
    // an editor there, which lets a test check the target without a second edit getting in the
    // way.
    int OnEditContinue(int col, int row, int* pNextCol, int* pNextRow) override
    {
        Record("OnEditContinue" + Args({col, row, *pNextCol, *pNextRow}));
        return allowContinue;
    }
};

struct EditFixture : NavFixture {
    ContinueGrid* g = nullptr;
    void SetUp() override
    {
        auto owned = std::make_unique<ContinueGrid>();
        g = owned.get();
        grid = std::move(owned);
    }
    // Puts the text in the cell, opens its editor with no starting key and waits for it to show.
    // An ASSERT here only leaves this helper; the test itself runs on.
    void Open(int col, int row, const char* text)
    {
        grid->SetCellText(col, row, text);
        ASSERT_EQ(grid->StartEdit(col, row, 0), 0);
        Pump();
        ASSERT_TRUE(Editor());
    }
};

// Follows an edit through its life: a double click opens it with the cell's text, Enter stores
// what was typed, and later a typed key opens another edit that shows just that character.
TEST_F(EditFixture, DoubleClickOpensTheEditorOverTheCellAndTypingStartsWithTheKey)
{
    Make();
    grid->SetCellText(2, 3, "old");
    Input::DoubleClick(CellPoint(2, 3));
    Pump();
    ASSERT_TRUE(grid->IsEditOpen());
    CWnd* editor = Editor();
    ASSERT_EQ(editor, grid->GetTextEditor());
    EXPECT_TRUE(editor->IsWindowVisible());
    EXPECT_EQ(Focus(), editor->m_hWnd);
    EXPECT_EQ(editor->GetParent(), grid->GetCellArea());
    CRect cell, placed;
    grid->GetCellRect(2, 3, &cell);
    editor->GetWindowRect(&placed);
    grid->GetCellArea()->ScreenToClient(&placed);
    EXPECT_EQ(placed.TopLeft(), cell.TopLeft());
    // One pixel less each way than the cell, which leaves the cell's last column and row of pixels
    // uncovered.
    EXPECT_EQ(placed.Width(), cell.Width() - 1);
    EXPECT_EQ(placed.Height(), cell.Height() - 1);
    EXPECT_EQ(EditorText(), "old");
    EXPECT_EQ(grid->StartEdit(4, 4, 0), 1) << "one edit at a time";
    EXPECT_EQ(grid->GetEditCol(), 2);

    Input::Text("new");
    Input::Key(VK_RETURN);
    Pump();
    // Enter may have carried the edit on to the next row, since continuing is allowed, so an open
    // editor is fine as long as it is not still on row 3.
    EXPECT_FALSE(grid->IsEditOpen() && grid->GetEditRow() == 3);
    EXPECT_STREQ(grid->GetCellText(2, 3), "new");

    // A typed character on the current cell opens the editor with that character.
    g->allowContinue = 0;
    // Continuing is switched off first, so taking the focus back closes the follow-up edit without
    // starting another.
    if (grid->IsEditOpen())
        grid->GetCellArea()->SetFocus();
    Pump();
    ASSERT_EQ(grid->GotoCell(5, 5), 0);
    grid->GetCellArea()->SetFocus();
    Input::Text("x");
    Pump();
    ASSERT_TRUE(grid->IsEditOpen());
    EXPECT_EQ(EditorText(), "x");
    EXPECT_EQ(grid->GetEditCol(), 5);
}

TEST_F(EditFixture, ReadOnlyRefusedAndCancelledEditsStoreNothing)
{
    Make();
    CGridCell locked;
    locked.SetText("fixed");
    locked.SetReadOnly(1);
    grid->SetCell(1, 1, &locked);
    EXPECT_EQ(grid->StartEdit(1, 1, 'a'), 1);
    EXPECT_FALSE(grid->IsEditOpen());
    EXPECT_FALSE(grid->GetTextEditor()->IsWindowVisible());

    // A refused finish keeps the editor open with the user's text, on the edited cell.
    grid->editFinish = 0;
    Open(2, 2, "was");
    Input::Text("typed");
    // Down would normally store the text and move to the next row; with the finish refused neither
    // may happen.
    Input::Key(VK_DOWN);
    Pump();
    EXPECT_TRUE(grid->IsEditOpen());
    EXPECT_EQ(Focus(), Editor()->m_hWnd);
    EXPECT_EQ(EditorText(), "typed");
    EXPECT_STREQ(grid->GetCellText(2, 2), "was");
    EXPECT_EQ(Current(), std::make_pair(2, 2));

    // Esc cancels: nothing is stored, and nothing continues.
    grid->editFinish = 1;
    Input::Key(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(grid->IsEditOpen());
    EXPECT_STREQ(grid->GetCellText(2, 2), "was");
    // The log has not been cleared in this test, so this also proves that the refused Down did not
    // get as far as continuing.
    EXPECT_FALSE(grid->Called("OnEditContinue"));
    EXPECT_FALSE(grid->GetTextEditor()->IsWindowVisible());
}

// With 5 rows and 4 columns, Tab from the last column, 3, goes to column 0 of the next row, and
// Shift+Tab goes back from there to column 3. Down from row 4, the last, goes to row 0 of the same
// column.
TEST_F(EditFixture, TabAndShiftTabWrapRoundTheRowsAndANumberStaysANumber)
{
    Make(5, 4);
    Open(3, 1, "a");
    Input::Key(VK_TAB);
    Pump();
    ASSERT_TRUE(grid->IsEditOpen());
    EXPECT_EQ(std::make_pair(grid->GetEditCol(), grid->GetEditRow()), std::make_pair(0, 2));
    EXPECT_TRUE(grid->Called("OnEditContinue 3 1 0 2")) << gridtest::Join(grid->calls);

    Input::Chord("Shift+Tab");
    Pump();
    ASSERT_TRUE(grid->IsEditOpen());
    EXPECT_TRUE(grid->Called("OnEditContinue 0 2 3 1"));
    EXPECT_EQ(std::make_pair(grid->GetEditCol(), grid->GetEditRow()), std::make_pair(3, 1));

    // Down from the last row goes round to row 0.
    grid->GetCellArea()->SetFocus();
    Pump();
    Open(1, 4, "b");
    Input::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(std::make_pair(grid->GetEditCol(), grid->GetEditRow()), std::make_pair(1, 0));
    grid->GetCellArea()->SetFocus();
    Pump();

    grid->SetCellNumber(2, 2, 5);
    ASSERT_EQ(grid->StartEdit(2, 2, 0), 0);
    Pump();
    EXPECT_EQ(EditorText(), "5");
    g->allowContinue = 0;
    // The number opens as text and is converted back on storing, so the cell must still hold a
    // number, 42.5, and not the string.
    Input::Text("42.5");
    Input::Key(VK_RETURN);
    Pump();
    CGridCell cell;
    grid->GetCell(2, 2, &cell);
    EXPECT_EQ(cell.GetDataType(), GCT_NUMBER);
    EXPECT_DOUBLE_EQ(cell.GetNumber(), 42.5);
}

// Every row opens cell (2, 2) with "abcd", sets a selection and sends one key. Left leaves only
// from an empty selection at position 0; Right leaves when the moving end of the selection is at
// 4, the end of the text. Selecting from 4 back to 2 puts that end at 2, so Right stays.
TEST_F(EditFixture, EditorKeysLeaveOrStay)
{
    struct Case {
        const char* chord;
        int selStart, selEnd;
        bool leaves;
        bool cancelled;
        // Rows that stay hold 0, 0 and the cancelled row -9, -9; neither pair is compared.
        int nextCol, nextRow; // when it continues
    } cases[] = {
        {"Tab", 1, 1, true, false, 3, 2},
        {"Shift+Tab", 1, 1, true, false, 1, 2},
        {"Enter", 1, 1, true, false, 2, 3},
        {"Down", 1, 1, true, false, 2, 3},
        {"Up", 1, 1, true, false, 2, 1},
        {"Esc", 1, 1, true, true, -9, -9},
        {"Left", 0, 0, true, false, 1, 2},
        {"Left", 0, 3, false, false, 0, 0},
        {"Left", 2, 2, false, false, 0, 0},
        {"Right", 4, 4, true, false, 3, 2},
        {"Right", 0, 4, true, false, 3, 2},
        {"Right", 2, 2, false, false, 0, 0},
        {"Right", 4, 2, false, false, 0, 0},
    };
    Make();
    g->allowContinue = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chord << " with " << c.selStart << "-" << c.selEnd);
        // Closes an editor the previous row left open. The log is cleared only after that, so its
        // finish is not counted for this row.
        grid->GetCellArea()->SetFocus();
        Pump();
        grid->calls.clear();
        Open(2, 2, "abcd");
        Editor()->SendMessage(EM_SETSEL, c.selStart, c.selEnd);
        Input::Chord(c.chord);
        Pump();
        EXPECT_EQ(grid->IsEditOpen() == 0, c.leaves) << gridtest::Join(grid->calls);
        if (!c.leaves)
            continue;
        // The last number is the cancel flag, so this entry must be found for Esc and for no other
        // key.
        EXPECT_EQ(grid->Called("OnEditFinish 2 2 1"), c.cancelled);
        if (c.cancelled)
            EXPECT_FALSE(grid->Called("OnEditContinue"));
        else
            EXPECT_TRUE(grid->Called("OnEditContinue" + NavGrid::Args({2, 2, c.nextCol, c.nextRow})))
                << gridtest::Join(grid->calls);
    }
    grid->GetCellArea()->SetFocus();
    Pump();

    // Ctrl+Enter stays in a wrapping cell; Delete is vetted as character 127.
    grid->SetCellTypeStyle(4, 4, 2);
    Open(4, 4, "wrap");
    Input::Chord("Ctrl+Enter");
    Pump();
    EXPECT_TRUE(grid->IsEditOpen());
    // Delete sends no character message of its own, so the grid is asked about 127 instead.
    // Refused, it leaves "wrap"; allowed, with the caret at 0, it removes the w.
    grid->refusedChars = "\x7f";
    Editor()->SendMessage(EM_SETSEL, 0, 0);
    Input::Key(VK_DELETE);
    Pump();
    EXPECT_EQ(EditorText(), "wrap");
    grid->refusedChars = "";
    Input::Key(VK_DELETE);
    Pump();
    EXPECT_EQ(EditorText(), "rap");
}

// Under a visual style the editor lets the style draw its frame and background and draws its lines over them, the
// selection on blue; without one (or when the style draws nothing) the edit control paints as usual.
TEST_F(EditFixture, ThemedEditorDrawsItsTextOverTheStylesBackground)
{
    constexpr COLORREF kStyle = RGB(200, 240, 200);
    constexpr COLORREF kSelection = RGB(0, 0, 208);
    // The fake library takes the place of the system's theme drawing and paints backgrounds in the
    // colour set in Seen().fill, so the style's share can be counted by colour. It is registered
    // before styles are enabled.
    gridtest::RegisterFakeLibrary();
    gridtest::Seen().fill = kStyle;
    ThemeHelperEnable(TRUE);
    ASSERT_TRUE(ThemeHelperIsThemed());
    Make();
    Open(1, 1, "Wide text");
    // The three counts sum to all pixels of the client area; other takes the text and whatever
    // else is neither style nor selection colour.
    struct Pixels {
        int style = 0, selection = 0, other = 0;
    };
    auto count = [this] {
        // Forces a complete repaint at once, erase included, so the pixels read next come from the
        // present state and not from an earlier one.
        Editor()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        Pump();
        Pixels p;
        CClientDC dc(Editor());
        CRect r;
        Editor()->GetClientRect(&r);
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x) {
                const COLORREF c = dc.GetPixel(x, y);
                (c == kStyle ? p.style : c == kSelection ? p.selection : p.other)++;
            }
        return p;
    };

    // Opening selects the whole text: it shows on the blue, over the style's background.
    Pixels p = count();
    EXPECT_GT(p.style, 0);
    EXPECT_GT(p.selection, 0);
    EXPECT_GT(p.other, 0) << "the text itself";
    EXPECT_GE(gridtest::Seen().background, 1);
    const ThemePartInfo* part = ThemeHelperLookupPart(16, 6);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(gridtest::Seen().backgroundParts.back(), std::make_pair(part->part, part->state));

    // Nothing selected: no blue, the text still drawn over the style.
    Editor()->SendMessage(EM_SETSEL, 2, 2);
    p = count();
    EXPECT_EQ(p.selection, 0);
    EXPECT_GT(p.style, 0);
    EXPECT_GT(p.other, 0);

    // Styles off: the edit control's own painting, none of the style's colour.
    ThemeHelperEnable(FALSE);
    // The same editor is still open, so it must notice the change at its next paint.
    p = count();
    EXPECT_EQ(p.style, 0);
    EXPECT_GT(p.other, 0);
    grid->GetCellArea()->SetFocus();
    Pump();
}

// A typed change is made twice with cancel-on-leave set. Going to a control outside the grid
// throws it away, so "one" stays; going to another cell stores it.
TEST_F(EditFixture, CancelOnLeavingCancelsForAnotherControlNotForTheGrid)
{
    Make();
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 252, 200, 272), &parent, 77));
    s->m_bCancelEditOnLeave = 1;
    g->allowContinue = 0;
    Open(1, 1, "one");
    Input::Text("changed");
    Input::Click(testsupport::Input::At(other.m_hWnd, 10, 5));
    Pump();
    EXPECT_FALSE(grid->IsEditOpen());
    EXPECT_STREQ(grid->GetCellText(1, 1), "one");

    Open(1, 2, "two");
    Input::Text("kept");
    Input::Click(CellPoint(4, 4));
    Pump();
    EXPECT_FALSE(grid->IsEditOpen());
    EXPECT_STREQ(grid->GetCellText(1, 2), "kept");
}

// The placed helper gives the editor's rectangle in the cell area, where columns are 60 and rows
// 20 pixels. The editor ends one pixel short of a cell's edge, so right edges such as 59 and 119
// pass the test (right + 1) % 60 == 0.
TEST_F(EditFixture, TheTextEditorGrowsByWholeCellsThenRowsAndNeverShrinks)
{
    Make();
    g->allowContinue = 0;
    CRect client;
    grid->GetCellArea()->GetClientRect(&client);
    const auto placed = [&] {
        CRect rect;
        Editor()->GetWindowRect(&rect);
        grid->GetCellArea()->ScreenToClient(&rect);
        return rect;
    };
    Open(0, 1, "");
    const CRect start = placed();
    Input::Text("a");
    Pump();
    EXPECT_EQ(placed(), start) << "a short text keeps the cell's size";
    Input::Text("bcdefghijkl");
    Pump();
    CRect grown = placed();
    EXPECT_GT(grown.right, start.right);
    EXPECT_EQ((grown.right + 1) % 60, 0) << "on a cell boundary: " << grown.right;
    EXPECT_EQ(grown.bottom, start.bottom);

    // Past the pane's right edge the text wraps and the editor takes the width and another row.
    for (int i = 0; i < 8; ++i)
        Input::Text("mnopqrst ");
    Pump();
    grown = placed();
    EXPECT_EQ(grown.right, client.right);
    EXPECT_GE(grown.bottom, start.bottom + 20);
    EXPECT_EQ((grown.bottom + 1) % 20, 0) << "on a row boundary: " << grown.bottom;

    // Deleting text does not shrink it.
    Editor()->SendMessage(EM_SETSEL, 0, -1);
    // The selection covers everything, so the editor is now empty and still keeps its grown size.
    Input::Key(VK_DELETE);
    Pump();
    EXPECT_EQ(placed(), grown);
    Input::Key(VK_ESCAPE);
    Pump();

    // A right-aligned cell may not spill: the editor keeps the cell's size.
    grid->SetCellAlignment(0, 3, 2);
    Open(0, 3, "");
    const CRect right = placed();
    Input::Text("a long text for a narrow cell");
    Pump();
    EXPECT_EQ(placed(), right);
}

// Each row types into a fresh masked edit. Characters that do not fit are dropped, and a literal
// comes in only when a following character needs it: "00-00" with 123 shows 12-3, but with 1a2 it
// shows 12 and no dash. "00--00" fills in both dashes, and a typed dash counts as one of them.
TEST_F(EditFixture, MasksTakeOnlyWhatFitsAndTypeTheirLiterals)
{
    struct Case {
        const char* mask;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"00-00", "123", "12-3"},
        {"00-00", "1a2", "12"},
        {"00-00", "123456", "12-34"},
        {"\\#00", "5", "#5"},
        {"LL", "1ab", "ab"},
        {"LLL", "a b", "ab"},
        {"??", "a b", "a "},
        {"00--00", "1234", "12--34"},
        {"00--00", "12x-3", "12--3"},
        {"0\\", "5", "5"},
        {"#9", "-3", "-3"},
        {"AAa", "x1!", "x1"},
        {"&C", "!?", "!?"},
    };
    Make();
    g->allowContinue = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mask << " typed " << c.typed);
        CGridCell cell;
        cell.SetMaskText(c.mask);
        grid->SetCell(1, 1, &cell);
        ASSERT_EQ(grid->StartEdit(1, 1, 0), 0);
        Pump();
        // A cell with a mask gets the masked editor instead of the plain one.
        ASSERT_EQ(Editor(), grid->GetMaskedEditor());
        Input::Text(c.typed);
        Pump();
        EXPECT_EQ(EditorText(), c.shown);
        Input::Key(VK_ESCAPE);
        Pump();
    }
    CGridMaskedEdit& masked = *grid->GetMaskedEditor();
    masked.SetMask("\\#00");
    // The string is written in two parts because \x08 followed directly by 00 would be read as one
    // longer hex escape. The class template holds \x08 where a literal stands, the literal
    // template where a character is typed, so both have one position per mask place: three here,
    // as the backslash only quotes the #.
    EXPECT_EQ(masked.GetClassTemplate(), CString("\x08" "00"));
    EXPECT_EQ(masked.GetLiteralTemplate(), CString("#\x08\x08"));
    masked.SetMask("0\\");
    EXPECT_EQ(masked.GetLiteralTemplate(), CString("\x08\\")) << "a trailing backslash is a literal backslash";
    masked.SetMask("000");
    EXPECT_EQ(masked.Reformat("1a2b3"), CString("123"));
    masked.SetMask("00-00");
    EXPECT_EQ(masked.Reformat("12345"), CString("12-34"));
    EXPECT_EQ(masked.Reformat("12"), CString("12"));
    masked.SetMask("0-0");
    EXPECT_EQ(masked.Reformat("1-2"), CString("1-2")) << "a literal in the text is taken as the mask's";
    masked.SetMask(nullptr);
    EXPECT_TRUE(masked.CheckChar('!'));
    EXPECT_TRUE(masked.CheckChar('z'));
}

// The stored "1a2b3" passes through the mask on opening, which drops a and b and leaves three
// digits for three places.
TEST_F(EditFixture, AnExistingTextIsReformattedWhenTheMaskedEditorOpens)
{
    Make();
    g->allowContinue = 0;
    CGridCell cell;
    cell.SetText("1a2b3");
    cell.SetMaskText("000");
    grid->SetCell(1, 1, &cell);
    ASSERT_EQ(grid->StartEdit(1, 1, 0), 0);
    Pump();
    EXPECT_EQ(EditorText(), "123");
    Input::Key(VK_ESCAPE);
    Pump();
}

// A drop-list-like type that answers the grid's notifications through the grid.
class ListType : public CNormalCellType {
};

class ListGrid : public ContinueGrid {
public:
    int answer101 = 1;
    int OnCellTypeNotify(int typeIndex, int col, int row, int message, LPARAM param) override
    {
        std::string text = message == 101 || message == 103 ? std::string(*reinterpret_cast<CString*>(param))
                                                            : std::to_string(param);
        Record("Notify " + std::to_string(message) + " " + text);
        return message == 101 ? answer101 : 1;
    }
};

// Runs the list box on its own: the fixture plays the part of the cell type's code and lends it
// the type, the index and the open cell. The list is declared last so that it is destroyed first,
// while the members it points to still exist.
struct DropListFixture : NavFixture {
    ListGrid* g = nullptr;
    ListType type;
    int typeIndex = -1;
    // The list writes here as it closes: -1, -1 after a stored choice, and -2 when it closes
    // without one.
    int openCol = -1, openRow = -1;
    std::unique_ptr<CGridDropListBox> list;
    void SetUp() override
    {
        auto owned = std::make_unique<ListGrid>();
        g = owned.get();
        grid = std::move(owned);
    }
    // The cell type is added only once, but each opening makes a new list box, since the old one
    // destroys its window on closing. The list is given its grid and open cell before it gets the
    // focus, because from then on it holds the capture and takes input.
    void OpenList(int col, int row)
    {
        if (typeIndex < 0)
            typeIndex = grid->AddCellType(&type);
        list = std::make_unique<CGridDropListBox>();
        CRect cell;
        grid->GetCellRect(col, row, &cell);
        ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY,
            CRect(cell.left, cell.bottom, cell.right, cell.bottom + 60), grid->GetCellArea(), 300));
        list->SetGrid(grid.get(), s);
        openCol = col;
        openRow = row;
        list->SetOpenCell(&type, typeIndex, &openCol, &openRow);
        for (const char* line : {"Off", "On", "Auto"})
            list->AddString(line);
        list->SetFocus();
        Pump();
    }
};

TEST_F(DropListFixture, EnterWithoutALineClosesAtMinusTwoAndAChoiceIsStored)
{
    Make();
    grid->SetCellText(2, 2, "Off");
    OpenList(2, 2);
    EXPECT_EQ(::GetCapture(), list->m_hWnd) << "the list holds the capture while it has the focus";
    EXPECT_TRUE(list->IsOpen());
    Input::Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(list->m_hWnd) << "the list destroyed its own window";
    EXPECT_EQ(std::make_pair(openCol, openRow), std::make_pair(-2, -2));
    EXPECT_STREQ(grid->GetCellText(2, 2), "Off");

    OpenList(2, 2);
    Input::Key(VK_DOWN);
    Input::Key(VK_DOWN);
    Input::Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(list->m_hWnd);
    EXPECT_EQ(std::make_pair(openCol, openRow), std::make_pair(-1, -1));
    EXPECT_STREQ(grid->GetCellText(2, 2), "On");
    // The whole log is compared and the first opening is still in it, so closing without a line
    // must have sent nothing.
    EXPECT_EQ(gridtest::Join(grid->calls), "Notify 102 1 | Notify 101 On | Notify 103 On");
    EXPECT_EQ(Focus(), grid->GetCellArea()->m_hWnd);

    // A refusal of code 101 stores nothing, but 102 was sent.
    grid->calls.clear();
    g->answer101 = 0;
    OpenList(2, 2);
    list->SetCurSel(2);
    Input::Key(VK_RETURN);
    Pump();
    EXPECT_STREQ(grid->GetCellText(2, 2), "On");
    EXPECT_EQ(gridtest::Join(grid->calls), "Notify 102 2 | Notify 101 Auto");

    // The focus going elsewhere closes it too.
    OpenList(3, 3);
    grid->GetCellArea()->SetFocus();
    Pump();
    EXPECT_FALSE(list->m_hWnd);
    EXPECT_EQ(openCol, -2);
}

TEST_F(DropListFixture, AClickOnALineChoosesIt)
{
    Make();
    OpenList(1, 1);
    RECT item = {};
    list->SendMessage(LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    Input::Click(Input::At(list->m_hWnd, item.left + 5, (item.top + item.bottom) / 2));
    Pump();
    EXPECT_FALSE(list->m_hWnd);
    EXPECT_STREQ(grid->GetCellText(1, 1), "Auto");
}

// ---- find and replace ----

struct FindFixture : NavFixture {
    CWnd dialog;
    // Registering the same string gives the same number throughout the system, so this matches the
    // message the grid listens for.
    UINT message = RegisterWindowMessage(FINDMSGSTRING);
    // The request only points to its texts, so they are kept in the fixture; each holds 63
    // characters and a terminator, and longer ones are cut.
    char findWhat[64] = {};
    char replaceWith[64] = {};

    void MakeFind()
    {
        Make(10, 3);
        ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "Find", WS_POPUP | WS_VISIBLE, 500, 10, 200, 100,
            parent.m_hWnd, nullptr));
        grid->SetFindReplaceDialog(&dialog);
    }
    // Builds the request a find dialog would send and returns the grid's answer: 0 when it acted
    // on a search or replace, 1 when there was nothing for it to do.
    LRESULT Send(const char* find, const char* replace, DWORD flags)
    {
        std::snprintf(findWhat, sizeof findWhat, "%s", find);
        std::snprintf(replaceWith, sizeof replaceWith, "%s", replace);
        FINDREPLACE request = {};
        request.lStructSize = sizeof request;
        request.hwndOwner = grid->m_hWnd;
        request.Flags = flags;
        request.lpstrFindWhat = findWhat;
        request.lpstrReplaceWith = replaceWith;
        request.wFindWhatLen = sizeof findWhat;
        request.wReplaceWithLen = sizeof replaceWith;
        return grid->SendMessage(message, 0, reinterpret_cast<LPARAM>(&request));
    }
    std::vector<std::string> Column(int col)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < 10; ++row) {
            LPCTSTR text = grid->GetCellText(col, row);
            texts.push_back(text ? text : "");
        }
        return texts;
    }
};

TEST_F(FindFixture, FindMovesToTheNextMatchOrSaysItIsNotThere)
{
    MakeFind();
    EXPECT_EQ(grid->SendMessage(message, 0, 0), 1) << "no request";
    grid->SetCellText(0, 4, "Motor Current");
    grid->SetCellText(0, 7, "motor speed");
    EXPECT_EQ(Send("motor", "", FR_DOWN | FR_FINDNEXT), 0);
    EXPECT_EQ(Current(), std::make_pair(0, 4));
    // The search sets out from the current cell, row 4, and with case respected only row 7
    // matches.
    EXPECT_EQ(Send("motor", "", FR_DOWN | FR_FINDNEXT | FR_MATCHCASE), 0);
    EXPECT_EQ(Current(), std::make_pair(0, 7));

    testsupport::MessageBoxScript::ExpectText("Item not found");
    EXPECT_EQ(Send("pump", "", FR_DOWN | FR_FINDNEXT), 0);
    Pump();
    ASSERT_EQ(testsupport::MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(testsupport::MessageBoxScript::Shown()[0].caption, "Not Found");
    EXPECT_EQ(Focus(), dialog.m_hWnd);
    EXPECT_EQ(Current(), std::make_pair(0, 7));

    EXPECT_EQ(Send("", "", FR_DIALOGTERM), 1);
    grid->SetFindReplaceDialog(nullptr);
    EXPECT_EQ(Send("motor", "", FR_DOWN | FR_FINDNEXT), 1) << "no dialog to answer";
}

// Replace all goes on until no match is left, so a replacement that matches its own search would
// never let it end. Such requests leave the column as it was. In the first case "xabcx" becomes
// "Q": the whole cell is replaced, not just the part found. Row 0, the current cell, keeps its
// "abc" there.
TEST_F(FindFixture, ReplaceAllEndsWhateverTheReplacementMatches)
{
    MakeFind();
    const std::vector<std::string> start = {"abc", "", "xabcx", "ABC", "", "a", "A b", "", "abc", ""};
    // Restores the texts and the current cell, from which the search sets out, so every case
    // begins alike.
    const auto fill = [&] {
        for (int row = 0; row < 10; ++row)
            grid->SetCellText(0, row, start[row].c_str());
        grid->GotoCell(0, 0);
    };
    struct Case {
        const char* what;
        const char* find;
        const char* replace;
        DWORD flags;
        std::vector<std::string> result;
    } cases[] = {
        {"part, case ignored", "abc", "Q", FR_DOWN | FR_REPLACEALL,
            {"abc", "", "Q", "Q", "", "a", "A b", "", "Q", ""}},
        {"the replacement holds the find text (part, same case): no search", "abc", "abcd",
            FR_DOWN | FR_REPLACEALL | FR_MATCHCASE, start},
        {"abc -> ABC ignoring case", "abc", "ABC", FR_DOWN | FR_REPLACEALL, start},
        {"whole word a -> A ignoring case", "a", "A", FR_DOWN | FR_REPLACEALL | FR_WHOLEWORD, start},
        {"whole word, same case", "a", "A", FR_DOWN | FR_REPLACEALL | FR_WHOLEWORD | FR_MATCHCASE,
            {"abc", "", "xabcx", "ABC", "", "A", "A b", "", "abc", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill();
        EXPECT_EQ(Send(c.find, c.replace, c.flags), 0);
        EXPECT_EQ(Column(0), c.result);
    }
}

} // namespace

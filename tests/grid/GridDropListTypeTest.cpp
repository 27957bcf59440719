/*
 * Opens drop lists in grid cells by key and by mouse, picks or refuses choices, and checks the
 * stored text, the notifications and the list's place and size. A cell's label holds the choices
 * and its text the current one. A choice passes through up to three notifications: 102 with the
 * index, 101 with the text, which the application may refuse, and, if it was accepted, 103.
 * Notification 100 comes earlier and can stop the list from opening.
 */
#include "GridNavTestSupport.h"

#include "grid/DropListCellType.h"
#include "grid/GridCellArea.h"

#include "win/win32.h"

#include <string>
#include <vector>

using testsupport::Input;
using testsupport::Pump;

namespace {

constexpr int kDropList = 1;

// Records the drop-list notifications with their texts; answers 100 and 101 as told.
class ChoiceGrid : public gridtest::NavGrid {
public:
    int answer100 = 1;
    int answer101 = 1;
    // What param holds depends on the message: a pointer to the choices for 100, a pointer to a
    // string for 101 and 103, otherwise a plain number. Casting it wrongly would read through a
    // bad pointer. Only 100 and 101 use the adjustable answers.
    int OnCellTypeNotify(int typeIndex, int col, int row, int message, LPARAM param) override
    {
        std::string text;
        if (message == 100) {
            const CStringList* choices = reinterpret_cast<const CStringList*>(param);
            text = std::to_string(choices->GetCount());
        } else if (message == 101 || message == 103) {
            text = static_cast<LPCTSTR>(*reinterpret_cast<const CString*>(param));
        } else {
            text = std::to_string(param);
        }
        Record("Notify " + std::to_string(message) + " " + text);
        return message == 100 ? answer100 : message == 101 ? answer101 : 1;
    }
};

struct DropListTypeFixture : gridtest::NavFixture {
    // The same object that grid owns, kept with its real type so tests can set the answers; it
    // must not be deleted here.
    ChoiceGrid* g = nullptr;
    void SetUp() override
    {
        auto owned = std::make_unique<ChoiceGrid>();
        g = owned.get();
        grid = std::move(owned);
    }
    CDropListCellType* Type() { return static_cast<CDropListCellType*>(grid->GetCellTypeObject(kDropList)); }
    CGridDropListBox* List() { return Type()->GetListBox(); }
    void MakeList(int col, int row, const std::string& label, const char* text = "Off", bool readOnly = false)
    {
        CGridCell cell;
        grid->GetCell(col, row, &cell);
        cell.SetCellTypeIndex(kDropList);
        cell.SetLabelText(label.c_str());
        cell.SetText(text);
        cell.SetReadOnly(readOnly ? 1 : 0);
        grid->SetCell(col, row, &cell);
    }
    void EnterOn(int col, int row)
    {
        grid->GotoCell(col, row);
        Pump();
        Input::Key(VK_RETURN);
        Pump();
    }
    // The window handle is tested first because the list box may not have a window yet.
    bool Open() { return List()->m_hWnd && List()->IsWindowVisible(); }
    // GetWindowRect gives screen coordinates; they are mapped to the cell area so they compare
    // with GetCellRect.
    RECT ListRect()
    {
        RECT r = {};
        List()->GetWindowRect(&r);
        ::MapWindowPoints(nullptr, Area(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
};

// Each line feed ends a choice, so "A\nB\nC" yields only A and B, and an empty piece between two
// line feeds counts as a choice.
TEST(DropListChoices, OnlyPiecesEndedByALineFeedAreChoices)
{
    struct Case {
        const char* label;
        std::vector<std::string> choices;
    };
    const Case cases[] = {
        {"A\nB\nC\n", {"A", "B", "C"}},
        {"A\nB\nC", {"A", "B"}},
        {"A\n\nC\n", {"A", "", "C"}},
        {"", {}},
        {"no line feed", {}},
    };
    for (const Case& c : cases) {
        CStringList list;
        CDropListCellType::SplitChoices(c.label, &list);
        std::vector<std::string> got;
        for (POSITION pos = list.GetHeadPosition(); pos;)
            got.emplace_back(static_cast<LPCTSTR>(list.GetNext(pos)));
        EXPECT_EQ(got, c.choices) << c.label;
    }
}

TEST_F(DropListTypeFixture, EnterOpensTheListAndAChoiceIsStoredWithItsNotifications)
{
    Make();
    MakeList(1, 1, "Off\nOn\nAuto\n");
    EnterOn(1, 1);
    ASSERT_TRUE(Open());
    EXPECT_EQ(Focus(), List()->m_hWnd);
    EXPECT_EQ(List()->GetCount(), 3);
    EXPECT_EQ(Current(), std::make_pair(1, 1)) << "Enter did not move the current cell";
    RECT cell = {};
    grid->GetCellRect(1, 1, &cell);
    const RECT list = ListRect();
    EXPECT_EQ(list.left, cell.left + 10);
    EXPECT_EQ(list.top, cell.bottom);

    grid->calls.clear();
    Input::Key(VK_DOWN);
    Input::Key(VK_DOWN);
    Input::Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(Open());
    EXPECT_STREQ(grid->GetCellText(1, 1), "On");
    // Only notifications are compared, because the log can hold other calls of the grid too.
    std::vector<std::string> notes;
    for (const std::string& call : grid->calls)
        if (call.rfind("Notify", 0) == 0)
            notes.push_back(call);
    EXPECT_EQ(gridtest::Join(notes), "Notify 102 1 | Notify 101 On | Notify 103 On");
}

TEST_F(DropListTypeFixture, RefusalsAndReadOnlyCellsKeepTheCell)
{
    Make();
    // The application cancels the opening.
    MakeList(1, 1, "Off\nOn\n");
    g->answer100 = 0;
    EnterOn(1, 1);
    EXPECT_FALSE(Open());
    // The 2 is the number of choices, so they were already split when the question was asked.
    EXPECT_TRUE(grid->Called("Notify 100 2"));

    // The application refuses the chosen text after hearing its index.
    g->answer100 = 1;
    g->answer101 = 0;
    grid->calls.clear();
    EnterOn(1, 1);
    ASSERT_TRUE(Open());
    Input::Key(VK_DOWN);
    Input::Key(VK_DOWN);
    Input::Key(VK_RETURN);
    Pump();
    // Index 1 was announced, then the text refused, so the old text stays and 103 does not follow.
    EXPECT_STREQ(grid->GetCellText(1, 1), "Off");
    EXPECT_TRUE(grid->Called("Notify 102 1"));
    EXPECT_FALSE(grid->Called("Notify 103"));

    // A read-only cell never opens, by key or by its button.
    MakeList(2, 2, "Off\nOn\n", "Off", true);
    grid->calls.clear();
    EnterOn(2, 2);
    EXPECT_FALSE(Open());
    RECT cell = {};
    grid->GetCellRect(2, 2, &cell);
    // Three pixels in from the right edge is on the drop button.
    Input::Click(Input::At(Area(), cell.right - 3, (cell.top + cell.bottom) / 2));
    Pump();
    EXPECT_FALSE(Open());
    EXPECT_FALSE(grid->Called("Notify 100"));
}

TEST_F(DropListTypeFixture, AClickOnTheButtonOpensAndAMouseChoiceIsStored)
{
    Make();
    MakeList(3, 2, "Off\nOn\nAuto\n");
    RECT cell = {};
    grid->GetCellRect(3, 2, &cell);
    POINT inside = Input::At(Area(), cell.left + 5, (cell.top + cell.bottom) / 2);
    Input::Click(inside);
    Pump();
    EXPECT_FALSE(Open()) << "a click beside the button only moves there";
    Input::Click(Input::At(Area(), cell.right - 3, (cell.top + cell.bottom) / 2));
    Pump();
    ASSERT_TRUE(Open());
    RECT item = {};
    // Items count from 0, so 2 is "Auto".
    List()->SendMessage(LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    Input::Click(Input::At(List()->m_hWnd, item.left + 5, (item.top + item.bottom) / 2));
    Pump();
    EXPECT_FALSE(Open());
    EXPECT_STREQ(grid->GetCellText(3, 2), "Auto");
}

// After a list opened by its button is answered from the keyboard, the grid takes the mouse and the keys again.
TEST_F(DropListTypeFixture, AfterAKeyboardChoiceTheGridTakesClicksAndKeysAgain)
{
    Make();
    MakeList(1, 0, "Off\nOn\nAuto\n");
    RECT cell = {};
    grid->GetCellRect(1, 0, &cell);
    Input::Click(Input::At(Area(), cell.right - 3, (cell.top + cell.bottom) / 2));
    Pump();
    ASSERT_TRUE(Open());
    Input::Key(VK_DOWN);
    Input::Key(VK_DOWN);
    Input::Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(Open());
    EXPECT_STREQ(grid->GetCellText(1, 0), "On");
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(Focus(), Area());
    // Moves the virtual clock past the double-click time, so the next click is not joined to the
    // earlier one as a double click.
    win::AdvanceVirtualClock(::GetDoubleClickTime() + 1);
    Input::Click(CellPoint(3, 4));
    Pump();
    EXPECT_EQ(Current(), std::make_pair(3, 4));
    Input::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(Current(), std::make_pair(3, 5));
}

TEST_F(DropListTypeFixture, ALongListShowsFifteenItemsAndStaysInsideTheCellArea)
{
    Make(40, 5);
    // The parent grows with the grid, since a child window is clipped to its parent.
    parent.MoveWindow(10, 10, 420, 620);
    grid->MoveWindow(0, 0, 400, 600);
    grid->LayoutPanes();
    Pump();
    std::string label;
    for (int i = 0; i < 40; ++i)
        label += "Choice " + std::to_string(i) + "\n";
    MakeList(0, 1, label);
    EnterOn(0, 1);
    ASSERT_TRUE(Open());
    EXPECT_EQ(List()->GetCount(), 40);
    RECT client = {};
    grid->GetCellArea()->GetClientRect(&client);
    RECT list = ListRect();
    const int height = list.bottom - list.top;
    RECT inside = {};
    List()->GetClientRect(&inside);
    // The client area excludes the border, so its height must be an exact multiple: 15 of the 40
    // items.
    EXPECT_EQ(inside.bottom, 15 * List()->GetItemHeight(0)) << "fifteen whole items";
    EXPECT_LE(list.bottom, client.bottom);
    Input::Key(VK_ESCAPE);
    Pump();

    // Near the bottom of the cell area the list moves up over the cell instead of being cut.
    const int lastVisible = grid->GetBottomRow();
    // One row above the last visible one there is no room for fifteen items below, so the list has
    // to overlap the cell.
    MakeList(0, lastVisible - 1, label);
    EnterOn(0, lastVisible - 1);
    ASSERT_TRUE(Open());
    RECT cell = {};
    grid->GetCellRect(0, lastVisible - 1, &cell);
    list = ListRect();
    EXPECT_EQ(list.bottom - list.top, height);
    EXPECT_LE(list.bottom, client.bottom);
    EXPECT_LT(list.top, cell.bottom);
}

TEST_F(DropListTypeFixture, BestSizeAddsTheButtonUnlessOnlyTheCurrentCellShowsIt)
{
    Make();
    CClientDC screen(nullptr);
    CGridCell cell;
    cell.SetText("Auto");
    SIZE plain = {0, 20}, withButton = {0, 20};
    // Type 0 gives the baseline; the drop list adds the width of a vertical scroll bar to it, and
    // with style 0x200 nothing.
    grid->GetCellTypeObject(0)->GetBestSize(&screen, &plain, &cell);
    Type()->GetBestSize(&screen, &withButton, &cell);
    EXPECT_EQ(withButton.cx, plain.cx + GetSystemMetrics(SM_CXVSCROLL));
    cell.SetCellTypeStyle(0x200);
    SIZE without = {0, 20};
    Type()->GetBestSize(&screen, &without, &cell);
    EXPECT_EQ(without.cx, plain.cx);
}

} // namespace

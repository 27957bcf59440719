// Keys and the mouse on the cell area and the top heading: held keys with acceleration, joined cells, pages and ends,
// clicks, a cell type that keeps the click, a drag past the bottom, and moving a column by its heading.
#include "GridNavTestSupport.h"

#include "grid/GridSelection.h"
#include "grid/GridTopHeading.h"
#include "support/MessageBoxScript.h"
#include "win/modalloop.h"
#include "win/tickclock.h"

namespace {

using gridtest::NavFixture;
using gridtest::NavGrid;
using testsupport::Input;
using testsupport::Pump;

struct InputFixture : NavFixture {
    // A key held down: pressed once, then repeated with the previous-state bit as the keyboard's auto-repeat sends
    // it, each press delivered before the next.
    void HeldKey(int vk, int repeats)
    {
        for (int i = 0; i < repeats; ++i) {
            Input::KeyDown(vk);
            Pump();
        }
    }
    void Press(const char* chord)
    {
        Input::Chord(chord);
        Pump();
    }    // A box that a timer opens after ms while the user still drags: it takes the capture.
    void BoxFromTimer(UINT ms)
    {
        static HWND owner = nullptr;
        owner = parent.m_hWnd;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, ms, [](HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            ::MessageBox(owner, "Connection lost", "Veltrane", MB_OK);
        });
        ASSERT_NE(timer, 0u);
        testsupport::MessageBoxScript::ExpectText("Connection lost");
    }
};

TEST_F(InputFixture, AHeldArrowKeyAcceleratesAsTheCubeOfTheRepeatsOverTheDivisor)
{
    Make(400);
    s->m_nKeyAcceleration = 10;
    std::vector<int> steps;
    for (int i = 0; i < 31; ++i) {
        const int before = grid->GetCurrentRow();
        HeldKey(VK_DOWN, 1);
        steps.push_back(grid->GetCurrentRow() - before);
    }
    std::vector<int> expected(9, 1);
    expected.insert(expected.end(), 10, 2);
    expected.insert(expected.end(), 10, 9);
    expected.push_back(28);
    expected.push_back(28);
    EXPECT_EQ(steps, expected);

    // Releasing the key starts over.
    Input::KeyUp(VK_DOWN);
    Pump();
    const int before = grid->GetCurrentRow();
    HeldKey(VK_UP, 1);
    EXPECT_EQ(grid->GetCurrentRow(), before - 1);

    // Without acceleration every repeat is one step.
    s->m_nKeyAcceleration = 0;
    const int row = grid->GetCurrentRow();
    HeldKey(VK_UP, 25);
    EXPECT_EQ(grid->GetCurrentRow(), row - 25);
}

TEST_F(InputFixture, ArrowsEnterJoinedCellsAtTheirStartAndLeaveThemPastTheirEnd)
{
    Make(10);
    Join(1, 2, 2, 4);
    ASSERT_EQ(grid->GotoCell(1, 1), 0);
    struct Step {
        const char* key;
        int col, row;
    } steps[] = {
        {"Down", 1, 2}, {"Down", 1, 5}, {"Up", 1, 2}, {"Right", 3, 2}, {"Down", 3, 3}, {"Left", 1, 2}, {"Left", 0, 2},
        {"Right", 1, 2}, {"Up", 1, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        Press(step.key);
        EXPECT_EQ(Current(), std::make_pair(step.col, step.row));
    }
}

TEST_F(InputFixture, PagesHomeAndEndKeys)
{
    Make(30);
    Press("PageDown");
    EXPECT_GT(grid->GetCurrentRow(), 5);
    for (int i = 0; i < 5; ++i)
        Press("PageDown");
    EXPECT_EQ(grid->GetCurrentRow(), 29) << "Page Down past the end stops on the last row";
    Press("End");
    EXPECT_EQ(Current(), std::make_pair(9, 29));
    Press("Home");
    EXPECT_EQ(Current(), std::make_pair(0, 29));
    Press("Ctrl+Home");
    EXPECT_EQ(Current(), std::make_pair(0, 0));
    Press("Ctrl+End");
    EXPECT_EQ(Current(), std::make_pair(0, 29));
    Press("PageUp");
    EXPECT_LT(grid->GetCurrentRow(), 25);
}

// A check-box-like type: it handles the left click, and counts the moves it gets afterwards.
class ClickType : public CNormalCellType {
public:
    int moves = 0;
    int OnLClicked(int, int, int updn, RECT*, POINT*) override { return updn == 1; }
    int OnMouseMove(int, int, POINT*, UINT) override
    {
        ++moves;
        return 1;
    }
};

TEST_F(InputFixture, AClickSetsTheCurrentCellUnlessTheCellsTypeKeepsTheMoves)
{
    Make(10);
    s->m_bSelectionEnabled = 1;
    Input::Click(CellPoint(3, 4));
    Pump();
    EXPECT_EQ(Current(), std::make_pair(3, 4));

    // A plain drag selects a block.
    Input::Drag({CellPoint(1, 1), CellPoint(2, 2), CellPoint(3, 3)});
    Pump();
    CGridSelection& selection = *s->m_pSelection;
    EXPECT_TRUE(selection.IsCellSelected(2, 3));

    // A drag that starts on a cell whose type handles the click leaves the selection alone.
    ClickType type;
    const int index = grid->AddCellType(&type);
    grid->SetCellTypeIndex(5, 5, index);
    Input::Drag({CellPoint(5, 5), CellPoint(6, 6), CellPoint(7, 7)});
    Pump();
    EXPECT_EQ(Current(), std::make_pair(5, 5));
    EXPECT_GE(type.moves, 2);
    EXPECT_FALSE(selection.IsCellSelected(6, 6));
    EXPECT_FALSE(selection.IsCellSelected(7, 7));
    // The type must outlive the grid's windows: losing the focus on the way out still draws the current cell.
    grid->DestroyWindow();
}

TEST_F(InputFixture, ADragBelowTheAreaStepsDownUntilTheNextMessageWaits)
{
    Make(60);
    s->m_bSelectionEnabled = 1;
    // The path is queued at once: the button-up already waits after the first step.
    const POINT below = Input::At(Area(), 100, s->m_nCellAreaHeight + 30);
    Input::Drag({CellPoint(1, 2), below});
    Pump();
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(s->m_pSelection->GetCurrentBlock(&left, &top, &right, &bottom), 0);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(bottom, 3) << "one step for the one move";
    EXPECT_EQ(Current(), std::make_pair(1, 2)) << "the anchor stays current";
    EXPECT_EQ(::GetCapture(), nullptr);
}

// The drag loop on the virtual clock: each idle point of the loop comes after one step and its wait.
struct DragFixture : InputFixture {
    std::vector<int> bottoms;
    int Bottom()
    {
        int left = 0, top = 0, right = 0, bottom = 0;
        return s->m_pSelection->GetCurrentBlock(&left, &top, &right, &bottom) == 0 ? bottom : -1;
    }
    // Records the block's bottom at each of n idle points of the loop.
    void RecordSteps(int n)
    {
        for (int i = 0; i < n; ++i)
            testsupport::ScriptModalStep(win::kApplicationLoopKind, [this](win::ModalLoop&) { bottoms.push_back(Bottom()); });
    }
};

TEST_F(DragFixture, ADragHeldBelowTheAreaScrollsOneRowPerStepUntilTheButtonIsReleased)
{
    Make(60);
    s->m_bSelectionEnabled = 1;
    const POINT below = Input::At(Area(), 100, s->m_nCellAreaHeight + 30);
    RecordSteps(5);
    testsupport::ScriptModalStep(win::kApplicationLoopKind, [below](win::ModalLoop&) { Input::Release(below); });
    const ULONGLONG start = ::GetTickCount64();
    Input::Press(CellPoint(1, 6));
    Input::Move(below);
    Pump();
    EXPECT_EQ(bottoms, std::vector<int>({7, 8, 9, 10, 11}));
    EXPECT_EQ(Bottom(), 12) << "six steps in all, the last before the release";
    EXPECT_EQ(::GetTickCount64() - start, 6u * static_cast<ULONGLONG>(s->m_nDragStepDelay));
    EXPECT_GT(s->m_nTopRow, 0) << "the view followed the block";
    EXPECT_EQ(Current(), std::make_pair(1, 6));
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);

    // Released: time passing scrolls nothing more.
    win::AdvanceVirtualClock(10 * s->m_nDragStepDelay);
    Pump();
    EXPECT_EQ(Bottom(), 12);
}

TEST_F(DragFixture, ADragWhoseCaptureABoxFromATimerTookEnds)
{
    Make(60);
    s->m_bSelectionEnabled = 1;
    BoxFromTimer(3 * s->m_nDragStepDelay);
    const POINT below = Input::At(Area(), 100, s->m_nCellAreaHeight + 30);
    Input::Press(CellPoint(1, 2));
    Input::Move(below);
    Pump(); // without the loop's own check this runs until the time budget fails the test
    EXPECT_EQ(testsupport::MessageBoxScript::PendingCount(), 0u);
    EXPECT_NE(::GetCapture(), Area());
    const int bottom = Bottom();
    EXPECT_GE(bottom, 3);
    EXPECT_LE(bottom, 6) << "the loop stopped soon after the box";
    win::AdvanceVirtualClock(10 * s->m_nDragStepDelay);
    Pump();
    EXPECT_EQ(Bottom(), bottom);
    Input::Release(below);
    Pump();
}

class MovingGrid : public NavGrid {
public:
    int OnCanMoveColTo(int from, int to) override
    {
        Record("OnCanMoveColTo" + Args({from, to}));
        return 1;
    }
    void OnColMoved(int from, int to) override { Record("OnColMoved" + Args({from, to})); }
};

struct MovingFixture : InputFixture {
    void SetUp() override { grid = std::make_unique<MovingGrid>(); }
    HWND Heading() const { return grid->GetTopHeading()->m_hWnd; }
    POINT HeadingPoint(int x) { return Input::At(Heading(), x, 10); }
    std::vector<int> Order()
    {
        std::vector<int> order;
        for (int col = 0; col < s->m_nColumnCount; ++col)
            order.push_back(s->m_columns[col].dataSourceCol);
        return order;
    }
};

TEST_F(MovingFixture, AColumnDraggedPastAMiddleGoesAfterItAndAClickMovesNothing)
{
    Make(5, 5);
    s->m_bColumnMoving = 1;
    // Column 0 (0..60) dragged to x 160, past the middle of column 2 (120..180): after column 2.
    Input::Drag({HeadingPoint(20), HeadingPoint(80), HeadingPoint(160)});
    Pump();
    EXPECT_EQ(Order(), std::vector<int>({1, 2, 0, 3, 4}));
    EXPECT_EQ(gridtest::Join(grid->calls), "OnCanMoveColTo 0 2 | OnColMoved 0 2");

    // Before the middle of a column: before it.
    grid->calls.clear();
    Input::Drag({HeadingPoint(250), HeadingPoint(200), HeadingPoint(70)}); // column 4 to before column 1
    Pump();
    EXPECT_EQ(Order(), std::vector<int>({1, 4, 2, 0, 3}));
    EXPECT_EQ(gridtest::Join(grid->calls), "OnCanMoveColTo 4 1 | OnColMoved 4 1");

    // A click without a target: asked with -1, nothing moved, still told.
    grid->calls.clear();
    Input::Click(HeadingPoint(100));
    Pump();
    EXPECT_EQ(Order(), std::vector<int>({1, 4, 2, 0, 3}));
    EXPECT_EQ(gridtest::Join(grid->calls), "OnCanMoveColTo 1 -1 | OnColMoved 1 -1");
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(MovingFixture, AColumnHeldBeyondTheRightSideScrollsTheColumnsAndDropsAmongTheScrolledOnes)
{
    Make(5, 10);
    s->m_bColumnMoving = 1;
    ASSERT_LT(s->m_nCellAreaWidth, 10 * 60);
    std::vector<int> lefts;
    for (int i = 0; i < 2; ++i)
        testsupport::ScriptModalStep(win::kApplicationLoopKind,
            [&](win::ModalLoop&) { lefts.push_back(s->m_nLeftCol); });
    testsupport::ScriptModalStep(win::kApplicationLoopKind, [&](win::ModalLoop&) {
        lefts.push_back(s->m_nLeftCol);
        grid->calls.clear();
        // Back over the heading, past the middle of the second column shown (column 4): the drop goes after it.
        Input::Move(HeadingPoint(100));
    });
    const ULONGLONG start = ::GetTickCount64();
    Input::Press(HeadingPoint(20));
    Input::Move(HeadingPoint(40));
    Input::Move(HeadingPoint(s->m_nCellAreaWidth + 20));
    Pump();
    EXPECT_EQ(lefts, std::vector<int>({1, 2, 3}));
    EXPECT_EQ(::GetTickCount64() - start, 2u * static_cast<ULONGLONG>(s->m_nDragStepDelay));
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    Input::Release(HeadingPoint(100));
    Pump();
    EXPECT_EQ(s->m_nLeftCol, 3);
    EXPECT_EQ(Order(), std::vector<int>({1, 2, 3, 4, 0, 5, 6, 7, 8, 9}));
    EXPECT_EQ(gridtest::Join(grid->calls), "OnCanMoveColTo 0 4 | OnColMoved 0 4");
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(MovingFixture, AColumnScrollWhoseCaptureABoxFromATimerTookEnds)
{
    Make(5, 30);
    s->m_bColumnMoving = 1;
    BoxFromTimer(3 * s->m_nDragStepDelay);
    Input::Press(HeadingPoint(20));
    Input::Move(HeadingPoint(s->m_nCellAreaWidth + 20));
    Pump(); // without the loop's own check the columns scroll to their end
    EXPECT_EQ(testsupport::MessageBoxScript::PendingCount(), 0u);
    EXPECT_NE(::GetCapture(), Heading());
    const int left = s->m_nLeftCol;
    EXPECT_GE(left, 1);
    EXPECT_LE(left, 5) << "the loop stopped soon after the box";
    win::AdvanceVirtualClock(10 * s->m_nDragStepDelay);
    Pump();
    EXPECT_EQ(s->m_nLeftCol, left);
    Input::Release(HeadingPoint(20));
    Pump();
}

} // namespace

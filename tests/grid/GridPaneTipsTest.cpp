// Tool tips and context help of the cell area, the headings and the bars: the cell under the mouse names the tip's
// text and the help id, each pane with its section.
#include "GridTestSupport.h"

#include "grid/GridSideHeading.h"
#include "grid/GridTopHeading.h"
#include "grid/GridVScrollBar.h"

#include "support/Input.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"

#include "afx/WinApp.h"
#include "win/tooltips.h"

#include <memory>
#include <string>

namespace {

using testsupport::Input;
using testsupport::VirtualClock;

// Stands in for an application's grid by answering the hint and help hooks with values built from
// the column, row and section passed in, so an expected text or id shows which cell and pane were
// asked about.
class HintGrid : public CGridWnd {
public:
    std::vector<std::string> asked;
    int OnHint(int col, int row, int section, CString* pText) override
    {
        asked.push_back(std::to_string(col) + "," + std::to_string(row) + " " + std::to_string(section));
        // Answering 0 without touching the text means no tip, which the last part of the first tip
        // test relies on.
        if (col == 0)
            return 0; // no tip for the first column
        pText->Format("Cell %d,%d in %d", col, row, section);
        return 1;
    }
    int OnGetContextHelpID(int col, int row, int section) override
    {
        // Only the cell area's first column has no help. The headings keep theirs, since the
        // section is tested too.
        if (section == 1 && col == 0)
            return 0;
        // Adding 10 keeps the heading index -1 from going negative: column 1 of the top heading
        // gives 20000 + 100 * 9 + 11 = 20911.
        return 10000 * section + 100 * (row + 10) + col + 10;
    }
};

struct PaneTipsFixture : gridtest::GridWindowFixture<HintGrid> {
    CWinApp app {"Tips"};

    void SetUp() override
    {
        parentAt = {0, 0};
        focusCells = false;
        // Tips are switched on before Make builds the window.
        grid->GetSettings()->m_bCellTips = 1;
        Make(20, 5);
    }
    // Searches by window class with any title, since the tip's text differs from cell to cell.
    // Null means that no tip window exists.
    static HWND Tip() { return FindWindow(TOOLTIPS_CLASS, nullptr); }
    static bool Shown() { return Tip() != nullptr && IsWindowVisible(Tip()); }
    static std::string TipText()
    {
        char text[128] = {};
        GetWindowText(Tip(), text, sizeof text);
        return text;
    }
    void Hover(HWND pane, int x, int y)
    {
        Input::Move(Input::At(pane, x, y));
        // The move has to be handled by the pane before a test advances the clock, or the tip's
        // delay would not have begun for this cell.
        testsupport::Pump();
    }
    LRESULT Help(HWND pane, int x, int y)
    {
        HELPINFO info = {};
        info.cbSize = sizeof info;
        info.iContextType = HELPINFO_WINDOW;
        // WM_HELP carries the mouse position in screen coordinates, so the pane's point is
        // converted first.
        info.MousePos = Input::At(pane, x, y);
        return ::SendMessage(pane, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }
};

TEST_F(PaneTipsFixture, ATipShowsTheHintOfTheCellAfterTheMouseWasSeenTwiceOverIt)
{
    const HWND area = grid->GetCellArea()->m_hWnd;
    Hover(area, 70, 45); // cell 1, 2
    VirtualClock::Advance(1000);
    EXPECT_FALSE(Shown()) << "the first sight of a cell only remembers it";
    // A slightly different point in the same cell is the second sight that lets the tip come up.
    Hover(area, 72, 46);
    VirtualClock::Advance(1000);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TipText(), "Cell 1,2 in 1");

    // To the next cell: the tip goes until the mouse is seen there twice.
    Hover(area, 130, 45);
    EXPECT_FALSE(Shown());
    Hover(area, 131, 45);
    VirtualClock::Advance(1000);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TipText(), "Cell 2,2 in 1");

    // A cell whose hint answers 0 shows nothing.
    Hover(area, 10, 45);
    Hover(area, 11, 45);
    VirtualClock::Advance(1000);
    // Either a hidden tip or one with empty text counts as nothing shown.
    EXPECT_FALSE(Shown() && !TipText().empty());
}

TEST_F(PaneTipsFixture, HeadingTipsAreAskedWithTheirSections)
{
    const HWND top = grid->GetTopHeading()->m_hWnd;
    Hover(top, 70, 5);
    Hover(top, 71, 5);
    VirtualClock::Advance(1000);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TipText(), "Cell 1,-1 in 2");
    const HWND side = grid->GetSideHeading()->m_hWnd;
    Hover(side, 10, 45);
    Hover(side, 11, 45);
    VirtualClock::Advance(1000);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TipText(), "Cell -1,2 in 3");
}

TEST_F(PaneTipsFixture, HelpGoesToTheApplicationWithTheCellsId)
{
    const struct {
        const char* what;
        HWND pane;
        int x, y;
        LRESULT answer;
        DWORD_PTR id; // 0: no help call
    } cases[] = {
        {"a cell", grid->GetCellArea()->m_hWnd, 130, 45, 1, 10000 + 1200 + 12},
        {"a cell without help", grid->GetCellArea()->m_hWnd, 10, 45, 0, 0},
        {"a column heading", grid->GetTopHeading()->m_hWnd, 70, 5, 1, 20000 + 900 + 11},
        {"a row heading", grid->GetSideHeading()->m_hWnd, 10, 45, 1, 30000 + 1200 + 9},
        {"the vertical bar: the current cell's", grid->GetVScrollBar()->m_hWnd, 5, 40, 1,
            static_cast<DWORD_PTR>(grid->OnGetContextHelpID(grid->GetCurrentCol(), grid->GetCurrentRow(), 6))},
    };
    for (const auto& c : cases) {
        // The count runs on through the whole table, so each case compares with its own starting
        // value.
        const int calls = app.m_nWinHelpCalls;
        EXPECT_EQ(Help(c.pane, c.x, c.y), c.answer) << c.what;
        if (c.id == 0) {
            EXPECT_EQ(app.m_nWinHelpCalls, calls) << c.what;
            continue;
        }
        EXPECT_EQ(app.m_nWinHelpCalls, calls + 1) << c.what;
        EXPECT_EQ(app.m_dwLastHelpData, c.id) << c.what;
        EXPECT_EQ(app.m_nLastHelpCmd, static_cast<UINT>(HELP_CONTEXT)) << c.what;
    }
    // The help-mode hit test answers the id without asking for help.
    const int calls = app.m_nWinHelpCalls;
    // The point goes in as the pane's own coordinates here, unlike the screen position in WM_HELP.
    EXPECT_EQ(grid->GetCellArea()->SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(130, 45)), 10000 + 1200 + 12);
    EXPECT_EQ(grid->GetTopHeading()->SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(70, 5)), 20000 + 900 + 11);
    EXPECT_EQ(app.m_nWinHelpCalls, calls);
}

} // namespace

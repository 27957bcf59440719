// What the navigation and editing tests share: a grid that records its hooks and can be told to refuse, starting
// edits as the parameter grid does (a double click, or a typed character on the current cell), in a popup window.
#pragma once

#include "GridTestSupport.h"

#include "support/Input.h"
#include "support/Pump.h"
#include "win/tickclock.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gridtest {

// The int members are what the matching hooks return, so a test can change an answer between two
// calls. Hooks log before they answer, which means refused requests show up as well.
class NavGrid : public CGridWnd {
public:
    // One entry per hook in the order of the calls: the name, then its arguments. Tests clear it
    // just before the action they look at.
    std::vector<std::string> calls;
    int canMove = 1;
    int canViewMove = 1;
    // Makes OnHitBottom add a row from inside the hook, so that a move past the end finds a row to
    // land on.
    bool appendAtBottom = false;
    int editFinish = 1;
    int menuStart = 1;
    // Characters the grid's OnEditVerify refuses.
    std::string refusedChars;
    // Runs inside OnMenuStart on the grid's own popup menu, so a test can set the entries before
    // one is chosen.
    std::function<void(CMenu*)> fillMenu;

    void Record(std::string call) { calls.push_back(std::move(call)); }
    // Puts a space before each value, so a name plus Args({3, 2}) reads "Name 3 2". It is static
    // so that tests can build expected entries the same way.
    static std::string Args(std::initializer_list<int> values)
    {
        std::string text;
        for (const int v : values)
            text += " " + std::to_string(v);
        return text;
    }
    // rfind with position 0 only tries the start of an entry. Leaving out trailing arguments is
    // therefore allowed, and "OnMenuStart" alone matches any call of that hook.
    bool Called(const std::string& prefix) const
    {
        for (const std::string& call : calls)
            if (call.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    int OnCanMove(int oldCol, int oldRow, int newCol, int newRow) override
    {
        Record("OnCanMove" + Args({oldCol, oldRow, newCol, newRow}));
        return canMove;
    }
    int OnCanViewMove(int oldLeftCol, int oldTopRow, int newLeftCol, int newTopRow) override
    {
        Record("OnCanViewMove" + Args({oldLeftCol, oldTopRow, newLeftCol, newTopRow}));
        return canViewMove;
    }
    void OnHitBottom(int rowCount, int rowsNeeded, int rowsAdded) override
    {
        Record("OnHitBottom" + Args({rowCount, rowsNeeded, rowsAdded}));
        if (appendAtBottom)
            SetRowCount(rowCount + 1);
    }
    // The columns come first and then the rows, unlike in OnCanMove: a move from (0, 0) to (3, 2)
    // logs "0 3 0 2" here and "0 0 3 2" there.
    void OnCellChange(int oldCol, int newCol, int oldRow, int newRow) override
    {
        Record("OnCellChange" + Args({oldCol, newCol, oldRow, newRow}));
    }
    void OnDClicked(int col, int row, RECT*, POINT*, int) override
    {
        // Headings have -1 as column or row, so only a double click on a real cell starts an edit,
        // with 0 for no typed key.
        if (col >= 0 && row >= 0)
            StartEdit(col, row, 0);
    }
    void OnCharDown(UINT* pKey, int) override
    {
        // Control characters such as Tab (9) and Enter (13) lie below the space and don't start an
        // edit. The typed character is handed on to the editor.
        if (!IsEditOpen() && *pKey >= ' ')
            StartEdit(GetCurrentCol(), GetCurrentRow(), *pKey);
    }
    int OnEditVerify(int col, int row, CWnd*, UINT* pKey) override
    {
        // Nonzero accepts the key. With refusedChars empty nothing is found, so every key passes.
        return refusedChars.find(static_cast<char>(*pKey)) == std::string::npos;
    }
    int OnEditFinish(int col, int row, CWnd*, LPCTSTR pszText, BOOL cancelled) override
    {
        // A null text is logged as "(null)", because appending a null pointer to a string is
        // undefined.
        Record("OnEditFinish" + Args({col, row, cancelled}) + " " + (pszText ? pszText : "(null)"));
        return editFinish;
    }
    int OnMenuStart(int col, int row, int section) override
    {
        Record("OnMenuStart" + Args({col, row, section}));
        // The menu is filled before the answer goes back, even when menuStart is 0 and the menu is
        // then refused.
        if (fillMenu)
            fillMenu(GetPopupMenu());
        return menuStart;
    }
    void OnMenuCommand(int col, int row, int section, int item) override
    {
        Record("OnMenuCommand" + Args({col, row, section, item}));
    }
    void OnTabSelected(int sheet) override { Record("OnTabSelected" + Args({sheet})); }
    int OnTopHdgSized(int* pHeight) override
    {
        Record("OnTopHdgSized" + Args({*pHeight}));
        return 1;
    }
    int OnSideHdgSized(int* pWidth) override
    {
        Record("OnSideHdgSized" + Args({*pWidth}));
        return 1;
    }
    void OnCB_LClicked(int updn, RECT*, POINT*, int processed) override
    {
        // Logged whether or not recordClicks is set, unlike the other click hooks.
        Record("OnCB_LClicked" + Args({updn, processed}));
    }
    // The click notifications of the cells and headings, recorded when asked for.
    bool recordClicks = false;
    void RecordClick(const char* name, int col, int row, int updn)
    {
        // Off by default, so that tests comparing the whole log don't have to list every click.
        if (recordClicks)
            Record(name + Args({col, row, updn}));
    }
    void OnLClicked(int col, int row, int updn, RECT*, POINT*, int) override { RecordClick("OnLClicked", col, row, updn); }
    void OnRClicked(int col, int row, int updn, RECT*, POINT*, int) override { RecordClick("OnRClicked", col, row, updn); }
    void OnTH_LClicked(int col, int row, int updn, RECT*, POINT*, int) override { RecordClick("OnTH_LClicked", col, row, updn); }
    void OnTH_RClicked(int col, int row, int updn, RECT*, POINT*, int) override { RecordClick("OnTH_RClicked", col, row, updn); }
    void OnSH_LClicked(int col, int row, int updn, RECT*, POINT*, int) override { RecordClick("OnSH_LClicked", col, row, updn); }
    void OnSH_RClicked(int col, int row, int updn, RECT*, POINT*, int) override { RecordClick("OnSH_RClicked", col, row, updn); }
    void OnCB_RClicked(int updn, RECT*, POINT*, int) override
    {
        if (recordClicks)
            Record("OnCB_RClicked" + Args({updn}));
    }
};

// A 10 x 10 grid of 60 x 20 cells in a 400 x 250 child window of an active popup.
struct NavFixture : GridWindowFixture<NavGrid> {
    POINT CellPoint(int col, int row)
    {
        RECT r = {};
        // The middle of the cell keeps the point off its borders.
        grid->GetCellRect(col, row, &r);
        return testsupport::Input::At(Area(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    std::pair<int, int> Current() const { return {grid->GetCurrentCol(), grid->GetCurrentRow()}; }
    // A right click at a client point of one of the grid's panes, far enough after the last that the pane's class
    // sees no double click.
    void RightClickAt(CWnd* pane, POINT client) { ClickAt(pane, client, testsupport::MouseButton::Right); }
    void ClickAt(CWnd* pane, POINT client, testsupport::MouseButton button)
    {
        // A failed ASSERT leaves only this function, which has to return void for that; the
        // calling test carries on.
        ASSERT_TRUE(pane->m_hWnd && pane->IsWindowVisible());
        win::AdvanceVirtualClock(::GetDoubleClickTime() + 1);
        testsupport::Input::Click(testsupport::Input::At(pane->m_hWnd, client.x, client.y), button);
        // Handles the messages the click left behind, so the caller can check the log at once.
        testsupport::Pump();
    }
    void RightClickMiddle(CWnd* pane)
    {
        CRect rect;
        pane->GetClientRect(&rect);
        RightClickAt(pane, {rect.Width() / 2, rect.Height() / 2});
    }
    // Joins a block of cells into one range.
    void Join(int left, int top, int right, int bottom)
    {
        for (int col = left; col <= right; ++col)
            for (int row = top; row <= bottom; ++row) {
                CGridCell cell;
                // The cell is read first and written back whole, so the join is added to what it
                // already holds.
                grid->GetCell(col, row, &cell);
                // The first cell stores how many further columns and rows the range has, the
                // others the way back to it. For Join(1, 2, 2, 4), cell (1, 2) gets 1 and 2, and
                // cell (2, 4) gets -1 and -2.
                if (col == left && row == top)
                    cell.SetJoin(1, right - left, bottom - top);
                else
                    cell.SetJoin(0, left - col, top - row);
                grid->SetCell(col, row, &cell);
            }
    }
    HWND Focus() const { return ::GetFocus(); }
    CWnd* Editor() const { return grid->GetEditWnd(); }
    // Gives an empty string both without an editor and for an empty one; check Editor() when the
    // difference matters.
    std::string EditorText() const
    {
        CString text;
        if (Editor())
            Editor()->GetWindowText(text);
        return static_cast<LPCTSTR>(text);
    }
};

} // namespace gridtest

// The gallery's grid page (Shift+F5): a grid shaped as the parameter grid attached to a sizable dialog's placeholder:
// headings, cells, scroll bars and a strip of two sheet tabs, following the dialog's size; the second sheet shows the
// drop-list, check-box and arrow cells; a check box lays it out right to left.
#include "support/gallery/GalleryPages.h"

#include "grid/GridSettings.h"
#include "grid/GridSheetTabs.h"
#include "grid/GridWnd.h"

#include "support/DialogTemplates.h"

#include "afx/Dialog.h"
#include "win/dialogtemplate.h"

#include <string>
#include <vector>

namespace {

constexpr int kPlaceholder = 100;
constexpr int kRightToLeft = 101;

class GridPageGrid : public CGridWnd {
public:
    void OnSetup() override
    {
        static const char* const kHeadings[] = {"No.", "R/W", "Name", "Value"};
        static const char* const kNames[] = {"Output Frequency", "Motor Current", "Acceleration Time", "Deceleration Time"};
        static const char* const kValues[] = {"50.0 Hz", "2.4 A", "10.0 s", "10.0 s"};
        static const int kWidths[] = {30, 40, 155, 220};
        SetSheetCount(2);
        SetColumnCount(4);
        SetRowCount(40);
        GetSettings()->m_nTabWidth = 120;
        for (int col = 0; col < 4; ++col) {
            SetColumnWidth(col, kWidths[col]);
            SetCellText(col, -1, kHeadings[col]);
        }
        for (int row = 0; row < 40; ++row) {
            const std::string number = std::to_string(row + 1);
            SetCellText(-1, row, number.c_str());
            SetCellText(0, row, number.c_str());
            SetCellText(1, row, row % 3 ? "R/W" : "R");
            SetCellText(2, row, kNames[row % 4]);
            SetCellText(3, row, kValues[row % 4]);
        }
        // The first rows' values take a time of the form 12:30 through the masked editor.
        for (int row = 0; row < 4; ++row) {
            CGridCell cell;
            GetCell(3, row, &cell);
            cell.SetText("12:30");
            cell.SetMaskText("00:00");
            SetCell(3, row, &cell);
        }
        // One tab per sheet; a click on a tab shows its sheet.
        CGridSheetTabs* tabs = GetSheetTabs();
        tabs->AddTab("Parameters", 80, 0, RGB(0, 0, 0), RGB(230, 230, 230), RGB(0, 0, 0), RGB(255, 255, 255));
        tabs->AddTab("Options", 60, 1, RGB(0, 0, 0), RGB(230, 230, 230), RGB(0, 0, 0), RGB(255, 255, 255));
    }
    // The second sheet shows the built-in cell types: drop lists, check boxes (two states, three states with a tick,
    // radio buttons) and arrows.
    void OnSheetSetup(int sheet) override
    {
        if (sheet != 1)
            return;
        // The dialog's fonts, as the first sheet has them: registered first, the plain one and the bold one.
        if (GetFont(0) && GetFont(1)) {
            SetDefaultFont(0);
            CGridCell heading;
            GetHeadingDefaultCell(&heading);
            heading.SetFont(GetFont(1));
            SetHeadingDefaultCell(&heading);
        }
        static const char* const kHeadings[] = {"Setting", "Choice", "On", "State", "Arrow"};
        static const int kWidths[] = {110, 80, 40, 70, 50};
        static const int kArrowStyles[] = {0x10, 0x20, 0x40, 0x80};
        SetColumnCount(5);
        SetRowCount(12);
        for (int col = 0; col < 5; ++col) {
            SetColumnWidth(col, kWidths[col]);
            SetCellText(col, -1, kHeadings[col]);
        }
        for (int row = 0; row < 12; ++row) {
            const std::string number = std::to_string(row + 1);
            SetCellText(-1, row, number.c_str());
            SetCellText(0, row, ("Option " + number).c_str());
            CGridCell cell;
            GetCell(1, row, &cell);
            cell.SetCellTypeIndex(1);
            cell.SetLabelText("Off\nOn\nAuto\n");
            cell.SetText(row % 2 ? "On" : "Off");
            cell.SetReadOnly(row == 11 ? 1 : 0);
            SetCell(1, row, &cell);
            cell.Clear();
            GetCell(2, row, &cell);
            cell.SetCellTypeIndex(2);
            cell.SetCellTypeStyle(0x800 | (row % 4 == 3 ? 0x400 : 0));
            cell.SetAlignment(4);
            cell.SetNumber(row % 2);
            SetCell(2, row, &cell);
            cell.Clear();
            GetCell(3, row, &cell);
            cell.SetCellTypeIndex(2);
            cell.SetCellTypeStyle(0x2000 | 0x1000 | (row == 10 ? 0x100 : 0));
            cell.SetLabelText("Ready");
            cell.SetNumber(row % 3);
            cell.SetReadOnly(row == 11 ? 1 : 0);
            SetCell(3, row, &cell);
            cell.Clear();
            GetCell(4, row, &cell);
            cell.SetCellTypeIndex(3);
            cell.SetCellTypeStyle(kArrowStyles[row % 4]);
            SetCell(4, row, &cell);
        }
    }
    void OnTabSelected(int sheet) override { SetCurrentSheet(sheet); }
    // Editing starts as in the parameter grid: a double click, or a character typed on the current cell.
    void OnDClicked(int col, int row, RECT*, POINT*, int processed) override
    {
        if (!processed && col >= 0 && row >= 0)
            StartEdit(col, row, 0);
    }
    void OnCharDown(UINT* pKey, int processed) override
    {
        if (!processed && !IsEditOpen() && *pKey >= ' ')
            StartEdit(GetCurrentCol(), GetCurrentRow(), *pKey);
    }
};

class GridPageDialog : public CDialog {
public:
    GridPageDialog(CWnd* owner)
    {
        win::DialogTemplate d = testsupport::Dialog(DS_CENTER | WS_THICKFRAME, 260, 170,
            {
                testsupport::Item("Static", "", kPlaceholder, WS_VISIBLE | WS_BORDER | WS_TABSTOP, 7, 7, 246, 136),
                testsupport::Item("Button", "Right to left", kRightToLeft,
                    WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 150, 80, 12),
                testsupport::Item("Button", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 149, 149, 50, 14),
                testsupport::Item("Button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 203, 149, 50, 14),
            });
        d.caption = "Grid";
        m_template = win::BuildDialogTemplate(d);
        InitModalIndirect(m_template.data(), owner);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_grid.AttachToDialogItem(kPlaceholder, this);
        CRect client;
        GetClientRect(&client);
        CRect grid;
        m_grid.GetWindowRect(&grid);
        ScreenToClient(&grid);
        m_margins = CRect(grid.left, grid.top, client.right - grid.right, client.bottom - grid.bottom);
        m_lastSize = CSize(client.Width(), client.Height());
        return TRUE;
    }

protected:
    // The grid takes the dialog's new room; the buttons keep to the bottom-right corner.
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        CDialog::OnSize(nType, cx, cy);
        if (!m_grid.m_hWnd)
            return;
        m_grid.MoveWindow(m_margins.left, m_margins.top, cx - m_margins.left - m_margins.right,
            cy - m_margins.top - m_margins.bottom);
        for (const int id : {IDOK, IDCANCEL, kRightToLeft}) {
            CWnd* button = GetDlgItem(id);
            CRect rect;
            button->GetWindowRect(&rect);
            ScreenToClient(&rect);
            const int fromRight = m_lastSize.cx - rect.left;
            const int fromBottom = m_lastSize.cy - rect.top;
            // The check box keeps to the bottom-left corner.
            const int x = id == kRightToLeft ? rect.left : cx - fromRight;
            button->SetWindowPos(nullptr, x, cy - fromBottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        m_lastSize = CSize(cx, cy);
    }
    // The grid and its panes mirrored, or back.
    afx_msg void OnRightToLeft() { m_grid.SetRightToLeftLayout(IsDlgButtonChecked(kRightToLeft) ? TRUE : FALSE); }
    DECLARE_MESSAGE_MAP()

private:
    std::vector<BYTE> m_template;
    GridPageGrid m_grid;
    CRect m_margins;
    CSize m_lastSize {0, 0};
};

BEGIN_MESSAGE_MAP(GridPageDialog, CDialog)
    ON_WM_SIZE()
    ON_BN_CLICKED(kRightToLeft, &GridPageDialog::OnRightToLeft)
END_MESSAGE_MAP()

void Open(HWND owner)
{
    GridPageDialog dlg(CWnd::FromHandle(owner));
    dlg.DoModal();
}

const bool registered = gallery::RegisterPage({VK_F5, "grid: a grid attached to a dialog, its panes laid out", &Open, true});

} // namespace

/*
 * Shows a cell with a drop button and opens a list box of choices below it. A press on the button,
 * Return or Ctrl+Down records the cell in m_nActiveCol and m_nActiveRow and calls OpenList, which
 * reads these fields, splits the label into choices, lets the application change or cancel them,
 * and places the list within the grid's cell area. One type object has one list and one active
 * cell, so leaving a cell closes the list and resets both fields to -1. The list is handed
 * pointers to those fields and therefore shares them. m_bPressed carries the look of the button
 * from the mouse handlers to OnDraw.
 */
#include "grid/DropListCellType.h"

#include "grid/GridCellArea.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"
#include "grid/ThemeDrawHelper.h"

#include "afx/Dc.h"
#include "win/win32.h"

#include <algorithm>

namespace {

// The button only on the current cell, and no button width in the best size.
constexpr int kButtonOnCurrentOnly = 0x200;
// Told to the grid before the list opens, with the list of choices; 0 cancels.
constexpr int kNotifyOpening = 100;
constexpr UINT kListId = 123;
// Limits the height of the list, not its content: further choices are reached by scrolling.
constexpr int kMostItemsShown = 15;

} // namespace

// The button is as wide as a system vertical scroll bar, measured once at construction.
CDropListCellType::CDropListCellType()
    : CNormalCellType(1, 0)
    , m_nButtonWidth(GetSystemMetrics(SM_CXVSCROLL))
{
    m_facePen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    m_faceBrush.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

// The list holds pointers into this object, so its window goes before the members do.
CDropListCellType::~CDropListCellType()
{
    if (m_list.m_hWnd)
        m_list.DestroyWindow();
}

// Adds a piece at each line feed, so "A\nB\n" gives A and B, "\n" gives one empty choice, and a
// tail without a line feed, as the B of "A\nB", is not added. A null label adds nothing.
void CDropListCellType::SplitChoices(LPCTSTR pszLabel, CStringList* pChoices)
{
    if (!pszLabel)
        return;
    const char* start = pszLabel;
    for (const char* p = pszLabel; *p; ++p)
        if (*p == '\n') {
            pChoices->AddTail(CString(start, static_cast<int>(p - start)));
            start = p + 1;
        }
}

// Keeps the editor off the button and off the one-pixel line that OnDraw puts to its left: a
// 17-pixel button takes 18 pixels.
int CDropListCellType::OnStartEdit(RECT* pRect)
{
    pRect->right -= m_nButtonWidth + 1;
    return 0;
}

// The window is destroyed, not kept hidden, so the next OpenList creates it anew.
void CDropListCellType::CloseList()
{
    if (m_list.m_hWnd) {
        m_list.ShowWindow(SW_HIDE);
        m_list.DestroyWindow();
    }
}

int CDropListCellType::OnLClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint)
{
    if (!m_pGrid)
        return 0;
    // With Shift or Ctrl held, a click belongs to selecting cells, so the list must not open. A
    // negative key state means the key is down.
    if (m_pGrid->GetSettings()->m_bSelectionEnabled && (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0))
        return 1;
    if (updn == 1) {
        if (pPoint->x > pRect->right - m_nButtonWidth) {
            // The first press on a cell's button opens its list; a second press on the same button
            // finds the cell active and closes it.
            if (col != m_nActiveCol || row != m_nActiveRow) {
                // The rectangle is kept for OnMouseMove, which has no cell rectangle of its own to
                // test against.
                m_buttonRect = {pRect->right - m_nButtonWidth, pRect->top, pRect->right, pRect->bottom};
                m_bPressed = 1;
                // The active cell must be set before OpenList, which takes its cell from these
                // fields.
                m_nActiveCol = col;
                m_nActiveRow = row;
                m_pGrid->RedrawCell(col, row);
                OpenList();
                return 1;
            }
            m_nActiveCol = m_nActiveRow = -1;
            CloseList();
            return 0;
        }
        // A press beside the button turns -2 back into -1, the value for no active cell.
        if (m_nActiveCol == -2)
            m_nActiveCol = m_nActiveRow = -1;
        return 0;
    }
    // OpenList clears m_bPressed once the list is up, so a release gets in here when the list did
    // not open, for instance on a read-only or cancelled cell, and the button still looks pressed.
    if (m_bPressed) {
        m_bPressed = 0;
        m_pGrid->RedrawCell(col, row);
        return 1;
    }
    return 0;
}

int CDropListCellType::OnDClicked(int col, int row, RECT* pRect, POINT* pPoint)
{
    if (pPoint->x > pRect->right - m_nButtonWidth)
        return OnLClicked(col, row, 1, pRect, pPoint);
    return 0;
}

// Unlike the button, these keys don't close an open list: OpenList returns at once when it is open
// already.
int CDropListCellType::OnKeyDown(int col, int row, UINT* pKey)
{
    if (*pKey == VK_RETURN || (*pKey == VK_DOWN && GetKeyState(VK_CONTROL) < 0)) {
        m_nActiveCol = col;
        m_nActiveRow = row;
        OpenList();
        *pKey = 0;
        return 1;
    }
    return 0;
}

int CDropListCellType::OnCharDown(int col, int row, UINT* pKey)
{
    // The characters the keys that open the list also produce.
    if (*pKey == 13 || *pKey == 40) {
        *pKey = 0;
        return 1;
    }
    return 0;
}

// While the left button is held, the drop button follows the pointer, looking pressed over
// m_buttonRect and raised elsewhere. Repainting happens just when that changes.
int CDropListCellType::OnMouseMove(int col, int row, POINT* pPoint, UINT keyFlags)
{
    if (!(keyFlags & MK_LBUTTON))
        return 1;
    const int on = PtInRect(&m_buttonRect, *pPoint) ? 1 : 0;
    if (on != m_bPressed) {
        m_bPressed = on;
        if (m_pGrid && m_nActiveCol >= 0 && m_nActiveRow >= 0)
            m_pGrid->RedrawCell(m_nActiveCol, m_nActiveRow);
    }
    return 0;
}

void CDropListCellType::OnCellLeft(int col, int row, CGridCell* pCell)
{
    CloseList();
    m_nActiveCol = m_nActiveRow = -1;
}

int CDropListCellType::OpenList()
{
    if (!m_pGrid || (m_list.m_hWnd && m_list.IsOpen()))
        return 1;
    // Local copies, because OnCellLeft or the list box can change the fields while the calls below
    // run.
    const int col = m_nActiveCol, row = m_nActiveRow;
    CGridCell cell;
    m_pGrid->GetCellWithDefaults(col, row, &cell);
    if (cell.GetReadOnly())
        return 0;
    // The cell is made current before the list shows, as the pressed look and the button of style
    // kButtonOnCurrentOnly depend on it.
    if (m_pGrid->GetCurrentCol() != col || m_pGrid->GetCurrentRow() != row)
        m_pGrid->GotoCell(col, row);

    CStringList choices;
    if (cell.IsPropertySet(GCP_LABEL))
        SplitChoices(cell.GetLabelText(), &choices);
    // The handler receives the list itself and may edit it, so the call comes before the height is
    // worked out. The pointer is good just for the duration of the call, since the list is a
    // local.
    if (NotifyGrid(m_nIndex, col, row, kNotifyOpening, reinterpret_cast<LPARAM>(&choices)) == 0)
        return 1;

    CFont* font = cell.IsPropertySet(GCP_FONT) ? cell.GetFont() : nullptr;
    // The font falls back from the cell's to the grid's default and then to the system font.
    if (!font)
        font = m_pGrid->GetSettings()->m_pDefaultFont;
    if (!font)
        font = CFont::FromHandle(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    int itemHeight = 12;
    LOGFONT logFont = {};
    if (font && font->GetSafeHandle() && font->GetLogFont(&logFont)) {
        // A negative height is scaled by the screen's dots per inch over 72: -12 at 96 gives a row
        // height of 16. A positive one is used as it is.
        itemHeight = logFont.lfHeight;
        if (itemHeight < 0) {
            CClientDC screen(nullptr);
            itemHeight = -MulDiv(itemHeight, screen.GetDeviceCaps(LOGPIXELSY), 72);
        }
    }

    CGridCellArea* area = m_pGrid->GetCellArea();
    RECT cellRect = {};
    m_pGrid->GetCellRect(col, row, &cellRect);
    RECT client = {};
    area->GetClientRect(&client);
    // With 20 choices and rows of 16 the list is 15 * 16 + 6 = 246 pixels high.
    const int shown = std::min(static_cast<int>(choices.GetCount()), kMostItemsShown);
    RECT rect = {cellRect.left + 10, cellRect.bottom, cellRect.right + 10, cellRect.bottom + shown * itemHeight + 6};
    // A list that would pass the bottom is moved up, but not above 0, and is cut just for what
    // still sticks out. In a client height of 300, a list from 200 to 346 moves to 154 through
    // 300, while one from 100 to 446 moves to 0 and loses its last 46 pixels. The right edge below
    // works the same way.
    if (rect.bottom > client.bottom) {
        const int excess = std::min(rect.bottom - client.bottom, static_cast<int>(rect.top));
        OffsetRect(&rect, 0, -excess);
        rect.bottom = std::min(rect.bottom, client.bottom);
    }
    if (rect.right > client.right) {
        const int excess = std::min(rect.right - client.right, static_cast<int>(rect.left));
        OffsetRect(&rect, -excess, 0);
        rect.right = std::min(rect.right, client.right);
    }

    m_list.SetGrid(m_pGrid, m_pGrid->GetSettings());
    m_list.SetOpenCell(this, m_nIndex, &m_nActiveCol, &m_nActiveRow);
    // Created without WS_VISIBLE so that it is filled before it appears, and without LBS_SORT so
    // that the choices keep their order.
    if (!m_list.m_hWnd && !m_list.Create(WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, rect, area, kListId))
        return 1;
    m_list.SetFont(font);
    // Needed for a window that already existed, since Create places just a new one.
    m_list.MoveWindow(&rect);
    m_list.ResetContent();
    for (POSITION pos = choices.GetHeadPosition(); pos;)
        m_list.AddString(choices.GetNext(pos));
    m_list.ShowWindow(SW_SHOW);
    m_list.SetFocus();
    // The button is repainted raised while the list stays open.
    m_bPressed = 0;
    m_pGrid->RedrawCell(col, row);
    return 1;
}

void CDropListCellType::OnDraw(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell, int selected, int current)
{
    if (!m_bThemeFixed)
        m_bTheme = pCell->GetThemed();
    // Cells without the button are drawn entirely by the normal type.
    if ((StyleOf(*pCell) & kButtonOnCurrentOnly) && !current) {
        CNormalCellType::OnDraw(pDC, pRect, col, row, pCell, selected, current);
        return;
    }
    const bool printing = IsPrinting(pDC);
    if (printing)
        TakePrintScale();
    const int buttonWidth = printing ? static_cast<int>(m_nButtonWidth * m_dPrintScale) : m_nButtonWidth;
    RECT inner = *pRect;
    DrawBorder(pDC, pRect, &inner, pCell);
    // In a cell narrower than the button, the button is cut at the cell's left edge.
    RECT button = {std::max(inner.left, inner.right - buttonWidth), inner.top, inner.right, inner.bottom};

    bool themed = false;
    if (m_bTheme && !printing) {
        RECT themeButton = button;
        themed = ThemeHelperDrawFrameControl(ThemeWindow(), pDC->GetSafeHdc(), 0x100,
            ThemeHelperStateFromFlags(m_bPressed && current, current), &themeButton, &button);
    }
    if (!themed) {
        // A temporary cell that carries nothing but a border style lets DrawBorder draw the
        // button's frame, pressed or raised.
        CGridCell frame;
        frame.SetBorder((m_bPressed && current) ? 0x1000 : 0x2000);
        RECT face = button;
        DrawBorder(pDC, &button, &face, &frame);
        pDC->FillRect(&face, &m_faceBrush);
        CPen* oldPen = pDC->SelectObject(&m_facePen);
        pDC->MoveTo(button.left - 1, button.top);
        pDC->LineTo(button.left - 1, button.bottom);
        pDC->SelectObject(oldPen);
        if (printing)
            PrintArrow(pDC, button, pCell->GetReadOnly() != 0);
        else
            DrawArrow(pDC, button, pCell->GetReadOnly() != 0);
    }
    RECT text = inner;
    // Stops the text before the separating line, and never left of its own start, so the width
    // can't turn negative.
    text.right = std::max(text.left, button.left - 1);
    DrawCellText(pDC, &text, 0, col, row, pCell, selected, current);
}

// Three rows of 5, 3 and 1 pixels form the triangle. A button 17 by 17 puts it 6 pixels in and 7
// down. Read-only cells get a grey one with white pixels along its lower right edge.
void CDropListCellType::DrawArrow(CDC* pDC, const RECT& button, bool readOnly)
{
    const int x = button.left + (m_nButtonWidth - 5) / 2;
    const int y = button.top + (button.bottom - button.top - 3) / 2;
    const COLORREF color = readOnly ? RGB(128, 128, 128) : RGB(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        pDC->FillSolidRect(x + i, y + i, 5 - 2 * i, 1, color);
        if (readOnly)
            pDC->SetPixel(x + 5 - i, y + i + 1, RGB(255, 255, 255));
    }
    if (readOnly)
        pDC->SetPixel(x + 2, y + 3, RGB(255, 255, 255));
}

void CDropListCellType::PrintArrow(CDC* pDC, const RECT& button, bool readOnly)
{
    const int w = button.right - button.left, h = button.bottom - button.top;
    // Multiplying before dividing keeps the integer fractions accurate: a button 30 by 24 gives x
    // 9, 21 and 15, and y 10, 10 and 14.
    const POINT corners[] = {{button.left + w * 3 / 10, button.top + h * 5 / 12},
        {button.left + w * 7 / 10, button.top + h * 5 / 12}, {button.left + w / 2, button.top + h * 7 / 12}};
    FillPolygonRegion(pDC, corners, 3, readOnly ? RGB(128, 128, 128) : RGB(0, 0, 0));
}

void CDropListCellType::GetBestSize(CDC* pDC, SIZE* pSize, CGridCell* pCell)
{
    CNormalCellType::GetBestSize(pDC, pSize, pCell);
    // Cells that show the button just while current don't reserve its width.
    if (!(StyleOf(*pCell) & kButtonOnCurrentOnly))
        pSize->cx += m_nButtonWidth;
}

/*
 * Runs a control bar whose own window is the common tool-bar control, so most methods translate
 * between the framework's button styles and the control's messages. Loading goes from the resource
 * through SetButtons, SetSizes and SetBitmap, and needs the window to exist. A size query ends in
 * CalcLayout, which picks row breaks with WrapsFor, adds them up in MeasureRows and adds the
 * borders in BarSize; only ApplyWraps writes those breaks into the control. The remembered
 * floating width and the pending-layout flag link these steps, and OnPaint finishes a layout still
 * pending. On idle passes OnUpdateCmdUI lets command handlers edit a copy of each button's style.
 */
#include "afx/ToolBar.h"

#include "afx/AfxResources.h"
#include "win/sysparams.h"
#include "afx/CmdUI.h"
#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "win/image.h"
#include "win/resources.h"

#include <algorithm>
#include <cstring>

namespace {

// A separator's width: its image index holds it, as the tool-bar control reads it.
constexpr int kSeparatorWidth = 6;
// Stands in for a separator whose image index is zero or negative and so holds no width.
constexpr int kDefaultSeparator = 8;

// SetButtons stores 6, which is returned as it is; a separator holding 0 counts as 8 wide.
int SeparatorWidth(const TBBUTTON& b) { return b.iBitmap > 0 ? b.iBitmap : kDefaultSeparator; }

// The state of one tool-bar button for the frame's command route.
// The handlers change a copy of the button's framework style; the bar applies it once, and only when it changed, so
// an idle pass costs one read per button.
class CToolCmdUI : public CCmdUI {
public:
    // Low word: button style. High word: state bits with the enabled bit inverted. OnUpdateCmdUI
    // loads it before the handlers run and applies it afterwards.
    UINT m_nStyle = 0;

    void Enable(BOOL bOn) override
    {
        // Set for either value of bOn, so disabling counts as a decision just as enabling does.
        m_bEnableChanged = TRUE;
        UINT style = m_nStyle & ~static_cast<UINT>(TBBS_DISABLED);
        // A pressed button being disabled would stay pressed: it is released too.
        if (!bOn)
            style = (style | TBBS_DISABLED) & ~static_cast<UINT>(TBBS_PRESSED);
        m_nStyle = style;
    }
    void SetCheck(int nCheck) override
    {
        // Checked and indeterminate exclude each other, so both go first; a value other than 1 or
        // 2 leaves neither set.
        UINT style = m_nStyle & ~static_cast<UINT>(TBBS_CHECKED | TBBS_INDETERMINATE);
        if (nCheck == 1)
            style |= TBBS_CHECKED;
        else if (nCheck == 2)
            style |= TBBS_INDETERMINATE;
        // Even an unchecked result makes this a check button. The first such update therefore
        // changes the style word as well as the state.
        m_nStyle = style | TBBS_CHECKBOX;
    }
    // Command updates leave the button's text alone; SetButtonText is the way to change it.
    void SetText(LPCTSTR) override { }
};

// The framework's styles say "disabled" where the control says "enabled".
UINT FrameworkStyle(const TBBUTTON& b)
{
    // An enabled, checked check button has style 2 and state 5; 5 ^ 4 gives 1, so the result is
    // 0x00010002. TBBS_DISABLED is the enabled bit in the high word, set here only when the
    // control's bit is clear.
    return MAKELONG(b.fsStyle, b.fsState ^ TBSTATE_ENABLED);
}

// Writes nStyle into the button read as b; unchanged buttons are not touched, so nothing is repainted for them.
void ApplyButtonStyle(CToolBar& bar, int nIndex, const TBBUTTON& b, UINT nStyle)
{
    const BYTE style = LOBYTE(LOWORD(nStyle));
    // The same exclusive-or undoes FrameworkStyle: a high word of 1 becomes state 5, checked and
    // enabled.
    const BYTE state = static_cast<BYTE>(LOBYTE(HIWORD(nStyle)) ^ TBSTATE_ENABLED);
    if (b.fsStyle == style && b.fsState == state)
        return;
    // TB_SETSTATE cannot carry a style, so a style change sends both parts in one message,
    // addressed by index.
    if (b.fsStyle != style) {
        TBBUTTONINFO info {};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_STYLE | TBIF_STATE | TBIF_BYINDEX;
        info.fsStyle = style;
        info.fsState = state;
        bar.SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
        return;
    }
    // TB_SETSTATE finds its button by command id, not by index.
    bar.SendMessage(TB_SETSTATE, static_cast<WPARAM>(b.idCommand), MAKELPARAM(state, 0));
}

// The RT_TOOLBAR resource: version 1, image width and height, count, then the ids (0 for a separator).
} // namespace

// Fills out only once the whole resource has passed its checks; on failure the caller's structure
// keeps its old contents.
bool AfxReadToolBarResource(HINSTANCE module, LPCTSTR name, AfxToolBarResource& out)
{
    const HRSRC res = ::FindResource(module, name, RT_TOOLBAR);
    if (res == nullptr)
        return false;
    const DWORD size = ::SizeofResource(module, res);
    const auto* data = static_cast<const BYTE*>(::LockResource(::LoadResource(module, res)));
    // The header is four 16-bit words, so 8 bytes must be there before the count can be read.
    if (data == nullptr || size < 8)
        return false;
    // Builds each word from two bytes, low byte first, so neither alignment nor the host's byte
    // order matters. Word 3, the count, is bytes 6 and 7.
    auto word = [data](size_t i) { return static_cast<WORD>(data[2 * i] | (data[2 * i + 1] << 8)); };
    // The count sets the least size accepted below: five ids need 8 + 2 * 5 = 18 bytes, which
    // keeps the id loop inside the data.
    const WORD count = word(3);
    // A damaged resource (wrong version, sizes out of range, fewer ids than counted) is refused.
    if (word(0) != 1 || word(1) == 0 || word(2) == 0 || word(1) > 256 || word(2) > 256 || size < 8u + 2u * count)
        return false;
    out.width = word(1);
    out.height = word(2);
    // A structure used before would otherwise keep its earlier ids in front of the new ones.
    out.ids.clear();
    for (size_t i = 0; i < count; ++i)
        out.ids.push_back(word(4 + i));
    return true;
}

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_NCCREATE()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CToolBar::CToolBar()
    : m_sizeButton(23, 22)
    , m_sizeImage(16, 15)
{
    // A little taller than other bars, so the bar is easy to grab.
    m_cyTopBorder = 3;
    m_cyBottomBorder = 3;
}

// The bar owns its bitmap and deletes it here. The wrapper's handle is the bar's own window, so it
// is cleared before the member is destroyed.
CToolBar::~CToolBar()
{
    if (m_hbmImageWell != nullptr)
        ::DeleteObject(m_hbmImageWell);
    m_ctrl.m_hWnd = nullptr;
}

// The rectangle carries four border widths, not a position. No control styles are passed, so this
// bar is not flat unless dwStyle says so, while CreateEx defaults to flat.
BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    // dwStyle mixes two sets of bits: the CBRS_ ones go to the bar, the rest to the window.
    SetBarStyle(dwStyle & CBRS_ALL);
    // The CBRS_ bits must be masked out because they share bit positions with the control's own
    // styles. The CCS_ styles stop the control from placing and sizing itself, which is left to
    // the bar's layout.
    DWORD windowStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER
        | CCS_NORESIZE | dwCtrlStyle;
    // The bar's tips come through the control's own tool-tip window.
    if (dwStyle & CBRS_TOOLTIPS)
        windowStyle |= TBSTYLE_TOOLTIPS;
    if (!CWnd::Create(TOOLBARCLASSNAME, nullptr, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // Both objects now name one window; PostNcDestroy and the destructor clear this second handle.
    m_ctrl.m_hWnd = m_hWnd;
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // Sends the control the sizes held since construction or an earlier SetSizes call. The default
    // 23 x 22 button passes the check for a 16 x 15 image, which asks for 23 x 21.
    SetSizes(m_sizeButton, m_sizeImage);
    SetBorders(rcBorders);
    return TRUE;
}

BOOL CToolBar::OnNcCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (!CControlBar::OnNcCreate(lpCreateStruct))
        return FALSE;
    // An owner chosen before the window existed receives the control's notifications from the start.
    if (m_hWndOwner != nullptr)
        DefWindowProc(TB_SETPARENT, reinterpret_cast<WPARAM>(m_hWndOwner), 0);
    // The control must know the structure's size before it is given any button.
    DefWindowProc(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return TRUE;
}

void CToolBar::PostNcDestroy()
{
    // Cleared before the base class runs, since a bar that deletes itself does so in that call and
    // its members are then gone.
    m_ctrl.m_hWnd = nullptr;
    CControlBar::PostNcDestroy();
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    // The control needs room around the image: 7 wider, 6 taller at least.
    if (sizeButton.cx < sizeImage.cx + 7 || sizeButton.cy < sizeImage.cy + 6)
        return;
    // A pair that is too small has already been ignored without notice. An accepted pair is kept
    // even without a window, and CreateEx sends it later.
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd == nullptr)
        return;
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
    Invalidate();
}

void CToolBar::SetHeight(int cyHeight)
{
    const int inside = m_sizeButton.cy;
    // The height beyond one button is shared by the two borders, the odd pixel going to the
    // bottom. With a 22-high button, a height of 33 leaves 11: 5 above and 6 below. A height under
    // 22 gives no borders.
    const int extra = std::max(0, cyHeight - inside);
    m_cyTopBorder = extra / 2;
    m_cyBottomBorder = extra - extra / 2;
    EraseNonClient();
}

BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName)
{
    HINSTANCE module = AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR);
    AfxToolBarResource res;
    if (m_hWnd == nullptr || !AfxReadToolBarResource(module, lpszResourceName, res))
        return FALSE;
    if (!SetButtons(res.ids.data(), static_cast<int>(res.ids.size())))
        return FALSE;
    // A 16 x 15 image gives a 23 x 22 button. This must come before the bitmap, because SetBitmap
    // divides the bitmap's width by the image width set here.
    SetSizes(CSize(res.width + 7, res.height + 7), CSize(res.width, res.height));
    // Buttons without their bitmap stay usable: the program may give the bar an image list instead.
    LoadBitmap(lpszResourceName);
    return TRUE;
}

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName)
{
    HINSTANCE module = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    const HBITMAP bitmap = ::LoadBitmap(module, lpszResourceName);
    if (bitmap == nullptr)
        return FALSE;
    // SetBitmap takes over the handle, which the bar deletes later.
    return SetBitmap(bitmap);
}

// Takes ownership of the bitmap: it is deleted when another replaces it or when the bar is
// destroyed, so the caller must not delete it.
BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    if (hbmImageWell == nullptr || m_hWnd == nullptr)
        return FALSE;
    // Passing the handle already held must not delete the bitmap about to be used.
    if (m_hbmImageWell != nullptr && m_hbmImageWell != hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = hbmImageWell;
    BITMAP info {};
    ::GetObject(hbmImageWell, sizeof info, &info);
    // The images lie side by side: a bitmap 80 wide with 16-wide images holds 5.
    const int count = m_sizeImage.cx > 0 ? info.bmWidth / m_sizeImage.cx : 0;
    // With a null module, the second member is read as a bitmap handle instead of a resource id.
    const TBADDBITMAP add {nullptr, reinterpret_cast<UINT_PTR>(hbmImageWell)};
    return SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(std::max(count, 1)), reinterpret_cast<LPARAM>(&add)) != -1;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (m_hWnd == nullptr || nIDCount < 0 || nIDCount > 0x4000)
        return FALSE;
    // The old buttons go before the new ones are added, so if adding fails the bar is left empty.
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    std::vector<TBBUTTON> buttons(static_cast<size_t>(nIDCount));
    // Separators use up no image: ids 100, 0, 101 give image 0, a separator 6 wide, then image 1.
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        TBBUTTON& b = buttons[static_cast<size_t>(i)];
        b.fsState = TBSTATE_ENABLED;
        // No string, so the button starts without text.
        b.iString = -1;
        const UINT id = lpIDArray != nullptr ? lpIDArray[i] : 0;
        if (lpIDArray != nullptr && id == ID_SEPARATOR) {
            b.fsStyle = TBSTYLE_SEP;
            b.iBitmap = kSeparatorWidth;
            continue;
        }
        b.idCommand = static_cast<int>(id);
        b.fsStyle = TBSTYLE_BUTTON;
        // Without an id array each button gets command 0 and no image, ready for SetButtonInfo.
        b.iBitmap = lpIDArray != nullptr ? image++ : -1;
    }
    // A count of zero skips the message and succeeds, which simply clears the bar.
    if (nIDCount > 0
        && !SendMessage(TB_ADDBUTTONS, static_cast<WPARAM>(nIDCount), reinterpret_cast<LPARAM>(buttons.data())))
        return FALSE;
    m_nCount = nIDCount;
    // Set before the call so that if Layout does not get as far as clearing it, the next paint
    // tries again.
    m_bDelayedButtonLayout = TRUE;
    Layout();
    return TRUE;
}

// Zero without a window, so loops over the buttons do nothing.
int CToolBar::ButtonCount() const { return m_hWnd != nullptr ? static_cast<int>(SendMessage(TB_BUTTONCOUNT)) : 0; }

BOOL CToolBar::GetButton(int nIndex, TBBUTTON* pButton) const
{
    // Straight to the control, past the bar's own message map, as the idle pass reads every button each time.
    if (m_hWnd == nullptr)
        return FALSE;
    // The cast is needed because DefWindowProc is not const. A zero answer, as for an index out of
    // range, becomes FALSE, and callers rely on that to skip the button.
    return const_cast<CToolBar*>(this)->DefWindowProc(TB_GETBUTTON, static_cast<WPARAM>(nIndex),
               reinterpret_cast<LPARAM>(pButton))
        != 0;
}

// Gives -1 both for an unknown id and when there is no window.
int CToolBar::CommandToIndex(UINT nIDFind) const
{
    if (m_hWnd == nullptr)
        return -1;
    return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, nIDFind));
}

// A failed read also gives 0, the value of ID_SEPARATOR, so the result alone does not prove that a
// separator is there.
UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON b {};
    if (!GetButton(nIndex, &b))
        return 0;
    return (b.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(b.idCommand);
}

// The rectangle is emptied when the control has none to give, as for a hidden button.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (!SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)))
        ::SetRectEmpty(lpRect);
}

// A failed read gives 0, which is also the style of a plain enabled button.
UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON b {};
    if (!GetButton(nIndex, &b))
        return 0;
    return FrameworkStyle(b);
}

// Reads the button first, so that setting the style it already has sends nothing.
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTON b {};
    if (!GetButton(nIndex, &b))
        return;
    ApplyButtonStyle(*this, nIndex, b, nStyle);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON b {};
    if (!GetButton(nIndex, &b)) {
        nID = nStyle = 0;
        iImage = 0;
        return;
    }
    nID = (b.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(b.idCommand);
    nStyle = MAKELONG(b.fsStyle, b.fsState ^ TBSTATE_ENABLED);
    // For a separator this is its width, not an image.
    iImage = b.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTON b {};
    if (!GetButton(nIndex, &b))
        return;
    TBBUTTONINFO info {};
    info.cbSize = sizeof info;
    // The button is addressed by index because its command id may be what changes.
    info.dwMask = TBIF_COMMAND | TBIF_STYLE | TBIF_STATE | TBIF_IMAGE | TBIF_BYINDEX;
    info.idCommand = static_cast<int>(nID);
    info.fsStyle = LOBYTE(LOWORD(nStyle));
    info.fsState = static_cast<BYTE>(LOBYTE(HIWORD(nStyle)) ^ TBSTATE_ENABLED);
    info.iImage = iImage; // a separator's width
    if (info.idCommand == b.idCommand && info.fsStyle == b.fsStyle && info.fsState == b.fsState && info.iImage == b.iBitmap)
        return;
    SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
    // The layout is only marked as due, so a program filling many buttons in a loop pays for one
    // layout at the next paint, not one per button.
    m_bDelayedButtonLayout = TRUE;
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText)
{
    TBBUTTONINFO info {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
    // The cast only satisfies the structure's type; a null text is sent as an empty one.
    info.pszText = const_cast<LPSTR>(lpszText != nullptr ? lpszText : "");
    return SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info)) != 0;
}

void CToolBar::GetButtonText(int nIndex, CString& rString) const
{
    // Zero-filled, so a failed request yields an empty string.
    char buffer[256] = {};
    TBBUTTONINFO info {};
    info.cbSize = sizeof info;
    info.dwMask = TBIF_TEXT | TBIF_BYINDEX;
    info.pszText = buffer;
    info.cchText = sizeof buffer;
    SendMessage(TB_GETBUTTONINFO, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&info));
    rString = buffer;
}

CString CToolBar::GetButtonText(int nIndex) const
{
    CString text;
    GetButtonText(nIndex, text);
    return text;
}

// Returns the command id, not the index, of the button under the point, and -1 over a separator or
// empty space.
INT_PTR CToolBar::HitTestItem(CPoint point) const
{
    if (m_hWnd == nullptr)
        return -1;
    POINT pt = point;
    const auto index = static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&pt)));
    if (index < 0)
        return -1;
    TBBUTTON b {};
    if (!GetButton(index, &b) || (b.fsStyle & TBSTYLE_SEP))
        return -1;
    return b.idCommand;
}

// ---- layout ----

CSize CToolBar::MeasureRows(const std::vector<bool>& wraps) const
{
    // Walks the buttons like a pen: x runs along the row, y is the row's top, right and bottom
    // keep the furthest extents. Three 23 x 22 buttons with a break after the second measure 46 x
    // 44.
    const auto extent = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
    const int cx = LOWORD(extent);
    const int cy = HIWORD(extent);
    int x = 0, y = 0, right = 0, bottom = 0;
    const bool flat = (GetStyle() & TBSTYLE_FLAT) != 0;
    const int count = ButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON b {};
        if (!GetButton(i, &b) || (b.fsState & TBSTATE_HIDDEN))
            continue;
        const bool sep = (b.fsStyle & TBSTYLE_SEP) != 0;
        // Flags missing from the vector mean no break, so an empty vector measures a single row.
        const bool wrap = static_cast<size_t>(i) < wraps.size() && wraps[static_cast<size_t>(i)];
        // A flat bar's separator between rows is as high as it is wide; others take two thirds of it.
        const int gap = flat ? SeparatorWidth(b) : SeparatorWidth(b) * 2 / 3;
        // A separator alone on its row, as in a column, takes only the gap's height. On a flat
        // bar, a 22-high button, a 6-wide separator and another button come to 22 + 6 + 22 = 50.
        if (sep && wrap && x == 0) {
            right = std::max(right, cx);
            y += gap;
            bottom = std::max(bottom, y);
            continue;
        }
        int width = cx;
        if (sep) {
            width = SeparatorWidth(b);
        } else {
            // Buttons can differ in width, so the control's own rectangle is preferred and the
            // common width is the fallback.
            RECT r {};
            if (SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)))
                width = r.right - r.left;
        }
        x += width;
        right = std::max(right, x);
        bottom = std::max(bottom, y + cy);
        // A separator that ends a row adds its width to that row and its gap below it.
        if (wrap) {
            x = 0;
            y += cy + (sep ? gap : 0);
        }
    }
    return CSize(right, bottom);
}

std::vector<bool> CToolBar::WrapsFor(DWORD nMode, int nWidth) const
{
    const int count = ButtonCount();
    std::vector<bool> wraps(static_cast<size_t>(count), false);
    // One column: every button, separators included, ends its row.
    if (nMode & LM_VERTDOCK) {
        std::fill(wraps.begin(), wraps.end(), true);
        return wraps;
    }
    // No width limit means one row.
    if (nWidth <= 0)
        return wraps;
    // Rows no wider than nWidth, broken after the button that still fits (a separator at a break ends the row).
    const auto extent = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
    // x is the width used in the current row, and last is the latest visible button placed in it,
    // or -1 when there is none.
    int x = 0;
    int last = -1;
    for (int i = 0; i < count; ++i) {
        TBBUTTON b {};
        if (!GetButton(i, &b) || (b.fsState & TBSTATE_HIDDEN))
            continue;
        int width = LOWORD(extent);
        if (b.fsStyle & TBSTYLE_SEP) {
            width = SeparatorWidth(b);
        } else {
            RECT r {};
            if (SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)))
                width = r.right - r.left;
        }
        // With nWidth 50 and four 23-wide buttons, the third would reach 69, so the break goes
        // after the second, giving two rows of two. A single button wider than nWidth still gets a
        // row, since x must be above 0.
        if (x > 0 && x + width > nWidth && last >= 0) {
            if (b.fsStyle & TBSTYLE_SEP) {
                wraps[static_cast<size_t>(i)] = true; // the separator ends the row
                x = 0;
                last = -1;
                continue;
            }
            wraps[static_cast<size_t>(last)] = true;
            x = 0;
        }
        x += width;
        last = i;
    }
    return wraps;
}

CSize CToolBar::BarSize(CSize buttons, BOOL bHorz) const
{
    CRect inside(0, 0, 0, 0);
    // Starting from an empty rectangle, the inset leaves left and top positive and right and
    // bottom negative, so subtracting adds both sides: left 2 and right -2 add 4.
    CalcInsideRect(inside, bHorz);
    return CSize(buttons.cx + inside.left - inside.right, buttons.cy + inside.top - inside.bottom);
}

CSize CToolBar::CalcLayout(DWORD dwMode, int nLength)
{
    if (m_hWnd == nullptr)
        return CSize(0, 0);
    const bool floating = (m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC);
    const bool horz = (dwMode & LM_HORZ) != 0;
    DWORD mode = dwMode;
    int width = 0;
    // These cases lay the buttons out within a width: the remembered one, one being committed, or
    // a given length when no docked side is named. Otherwise the bar is one row, or one column
    // when not horizontal.
    if (dwMode & (LM_MRUWIDTH | LM_COMMIT) || (nLength >= 0 && !(dwMode & (LM_HORZDOCK | LM_VERTDOCK)))) {
        width = (dwMode & LM_MRUWIDTH) ? static_cast<int>(m_nMRUWidth) : nLength;
        if (dwMode & LM_LENGTHY) {
            // The narrowest layout whose height fits nLength.
            const CSize one = MeasureRows({});
            width = one.cx;
            // Here nLength is a height. The width shrinks in steps of 4 until the rows get too
            // tall, and the last that fitted is kept. Four 23 x 22 buttons start at 92; for height
            // 44 the search passes at 48 with two rows of two, fails at 44 with four rows, and
            // keeps 48.
            for (int w = one.cx; w > 0; w -= 4) {
                if (MeasureRows(WrapsFor(0, w)).cy > nLength)
                    break;
                width = w;
            }
        }
        // Kept at 1 or more, because WrapsFor takes 0 as no limit.
        if (dwMode & LM_COMMIT)
            m_nMRUWidth = static_cast<UINT>(std::max(width, 1));
    } else if (!horz) {
        mode |= LM_VERTDOCK;
    }
    const CSize buttons = MeasureRows(WrapsFor(mode, width));
    CSize size = BarSize(buttons, horz || floating);
    // A stretched bar asks for a practically unlimited length along its docked side.
    if (dwMode & LM_STRETCH) {
        if (horz)
            size.cx = 32767;
        else
            size.cy = 32767;
    }
    // Other queries only measure and leave the control's breaks alone. The new width must be
    // stored by now, since ApplyWraps reads it.
    if ((dwMode & LM_COMMIT) && floating)
        ApplyWraps();
    return size;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return CalcLayout((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0));
}

CSize CToolBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    // A plain question about a docked side goes to the fixed layout, with the docking flag turned
    // into an orientation.
    if (nLength == -1 && !(nMode & (LM_MRUWIDTH | LM_COMMIT)) && (nMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
    return CalcLayout(nMode, nLength);
}

void CToolBar::ApplyWraps()
{
    // A nested call, should changing a button lead back here, returns at once.
    if (m_hWnd == nullptr || m_inApplyWraps)
        return;
    m_inApplyWraps = true;
    std::vector<bool> wraps;
    // A floating, resizable bar is broken at the remembered width. Any other gets one row when
    // horizontal or without an orientation, and one column when vertical.
    if ((m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC))
        wraps = WrapsFor(0, static_cast<int>(m_nMRUWidth));
    else
        wraps = WrapsFor((m_dwStyle & CBRS_ORIENT_HORZ) || !(m_dwStyle & CBRS_ORIENT_ANY) ? 0 : LM_VERTDOCK, 0);
    for (int i = 0; i < static_cast<int>(wraps.size()); ++i) {
        TBBUTTON b {};
        if (!GetButton(i, &b))
            continue;
        const bool has = (b.fsState & TBSTATE_WRAP) != 0;
        if (has == wraps[static_cast<size_t>(i)])
            continue;
        TBBUTTONINFO info {};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_STATE | TBIF_BYINDEX;
        // The message replaces the whole state byte, so the other bits are carried over and only
        // the wrap bit changes.
        info.fsState = static_cast<BYTE>(has ? b.fsState & ~TBSTATE_WRAP : b.fsState | TBSTATE_WRAP);
        SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
    }
    // Tells OnPaint that no layout is pending.
    m_bDelayedButtonLayout = FALSE;
    m_inApplyWraps = false;
}

void CToolBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    CControlBar::OnBarStyleChange(dwOldStyle, dwNewStyle);
    if (m_hWnd == nullptr)
        return;
    const DWORD layoutBits = CBRS_ORIENT_ANY | CBRS_FLOATING | CBRS_BORDER_ANY | CBRS_GRIPPER;
    // The exclusive-or keeps the bits that changed, so a change to tool tips, for example, causes
    // no new layout.
    if ((dwOldStyle ^ dwNewStyle) & layoutBits) {
        Layout();
        EraseNonClient();
    }
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // Whether the bar reflects updates to itself is the same for every button: asked once.
    const int reflected = MAKELONG(static_cast<int>(CN_UPDATE_COMMAND_UI), WM_COMMAND + WM_REFLECT_BASE);
    AFX_CMDHANDLERINFO reflector {};
    // Passing a handler-info structure only asks whether a handler exists; none is run.
    const BOOL reflects = CWnd::OnCmdMsg(0, reflected, nullptr, &reflector);
    const BOOL ownUpdates = HasCommandEntries(CN_UPDATE_COMMAND_UI);
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(ButtonCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        TBBUTTON b {};
        if (!GetButton(static_cast<int>(state.m_nIndex), &b) || (b.fsStyle & TBSTYLE_SEP))
            continue;
        state.m_nID = static_cast<UINT>(b.idCommand);
        // Loads the button's present style, so whatever the handlers leave alone stays as it is.
        state.m_nStyle = FrameworkStyle(b);
        // The bar's own update handlers (and a derived bar's) answer first; the frame's route the rest.
        if (!(reflects && CWnd::OnCmdMsg(0, reflected, &state, nullptr))
            && !(ownUpdates && CWnd::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr)))
            state.DoUpdate(pTarget, bDisableIfNoHndler);
        // b still holds what was read before the handlers ran, so the comparison inside sends a
        // message only for a real change.
        ApplyButtonStyle(*this, static_cast<int>(state.m_nIndex), b, state.m_nStyle);
    }
    // Controls placed on the bar as child windows are not buttons and get their updates here.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// ---- the non-client borders and gripper ----

void CToolBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // A floating bar counts as horizontal, matching the orientation CalcLayout passes to BarSize;
    // the two must agree or the buttons would not fit the space computed for them.
    CalcInsideNonClient(lpncsp, (m_dwStyle & CBRS_ORIENT_HORZ) != 0 || (m_dwStyle & CBRS_FLOATING) != 0);
}

void CToolBar::OnNcPaint()
{
    // A window DC reaches the borders, which a client DC does not. The fill comes first, as it
    // would paint over the borders and the gripper.
    CWindowDC dc(this);
    CRect rest = FillNonClient(dc);
    DrawBorders(&dc, rest);
    DrawGripper(&dc, rest);
}

BOOL CToolBar::OnEraseBkgnd(CDC*)
{
    return TRUE; // the control fills its client area when it paints
}

void CToolBar::OnPaint()
{
    // Row breaks must be in the control before it paints; Default then hands it the paint message.
    if (m_bDelayedButtonLayout)
        Layout();
    Default();
}

// With this answer a press on the edge arrives as an ordinary client mouse message instead of a
// non-client one.
LRESULT CToolBar::OnNcHitTest(CPoint)
{
    // The borders and the gripper count as the bar's empty space: a press there drags the bar.
    return HTCLIENT;
}

/*
 * Extends the tool bar control with embedded controls, button texts, customising and its own
 * docking drag. Much of the state is keyed by button index, so the control's insert, delete and
 * move messages are intercepted: the control acts first, then the records in m_customButtons are
 * renumbered to match. Layout work caused by docking is partly collected as bits in
 * m_dwPendingIdleWork and done at idle time. A mouse press selects a button while customising,
 * runs a command, or starts moving the bar, which the mouse-move handler carries out until
 * release. Several handlers save the window handle first, since a command may destroy the bar.
 */
#include "uikit/toolbars/UICoolToolBar.h"
#include "uikit/docking/UISizeDockBar.h"

#include "afx/AfxResources.h"
#include "afx/Dc.h"
#include "afx/DockBar.h"
#include "afx/DockContext.h"
#include "afx/FrameWnd.h"
#include "afx/GdiObject.h"
#include "afx/Menu.h"
#include "afx/WinApp.h"
#include "uikit/skins/SkinLookup.h"
#include "uikit/skins/ToolBarSkin.h"
#include "win/input.h"
#include "win/menu.h"
#include "win/resources.h"
#include "win/shlwapi.h"
#include "win/sysparams.h"

#include <algorithm>

// Catching TB_INSERTBUTTON, TB_DELETEBUTTON and TB_MOVEBUTTON here covers changes made by message
// from anywhere, including those the control's own customising sends to its window.
BEGIN_MESSAGE_MAP(CUICoolToolBar, CMFCToolBar)
    ON_WM_NCCREATE()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_NCCALCSIZE()
    ON_WM_ERASEBKGND()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_SETTINGCHANGE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_MBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_COMMAND_RANGE(ID_CTB_DELETE, ID_CTB_SEPARATOR_AFTER, &CUICoolToolBar::OnCustomizeCommand)
    ON_MESSAGE(DDM_DRAGENTER, &CUICoolToolBar::OnDropTargetEnter)
    ON_MESSAGE(DDM_DRAGOVER, &CUICoolToolBar::OnDropTargetOver)
    ON_MESSAGE(DDM_DRAGLEAVE, &CUICoolToolBar::OnDropTargetLeave)
    ON_MESSAGE(DDM_DROP, &CUICoolToolBar::OnDropTargetDrop)
    ON_MESSAGE(TB_INSERTBUTTON, &CUICoolToolBar::OnInsertButton)
    ON_MESSAGE(TB_DELETEBUTTON, &CUICoolToolBar::OnDeleteButton)
    ON_MESSAGE(TB_MOVEBUTTON, &CUICoolToolBar::OnMoveButton)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CUICoolToolBar::OnIdleUpdateCmdUI)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CUICoolToolBar::OnCustomDraw)
    ON_NOTIFY_REFLECT_EX(TBN_DROPDOWN, &CUICoolToolBar::OnDropDown)
    ON_NOTIFY_REFLECT_EX(TBN_TOOLBARCHANGE, &CUICoolToolBar::OnToolBarChange)
    ON_NOTIFY_REFLECT_EX(TBN_ENDDRAG, &CUICoolToolBar::OnEndDrag)
    ON_NOTIFY_REFLECT_EX(TBN_BEGINDRAG, &CUICoolToolBar::OnBeginDrag)
    ON_NOTIFY_REFLECT(TBN_GETBUTTONINFO, &CUICoolToolBar::OnGetButtonInfo)
    ON_NOTIFY_REFLECT(TBN_QUERYINSERT, &CUICoolToolBar::OnQueryInsertOrDelete)
    ON_NOTIFY_REFLECT(TBN_QUERYDELETE, &CUICoolToolBar::OnQueryInsertOrDelete)
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CUICoolToolBar, CMFCToolBar)

namespace {

// Read once by the first bar constructed; 0 until then.
DWORD s_comCtlVersion = 0;

} // namespace

HRESULT GetComCtlVersion(DWORD* pdwMajor, DWORD* pdwMinor)
{
    if (pdwMajor == nullptr || pdwMinor == nullptr)
        return E_INVALIDARG;
    HMODULE hModule = ::GetModuleHandle("comctl32.dll");
    // A library that was already in the process is only borrowed; one loaded here is freed again
    // before the return.
    const bool loadedHere = hModule == nullptr;
    if (loadedHere)
        hModule = ::LoadLibrary("comctl32.dll");
    if (hModule == nullptr)
        return E_FAIL;
    HRESULT hr = S_OK;
    auto pfn = reinterpret_cast<DLLGETVERSIONPROC>(::GetProcAddress(hModule, "DllGetVersion"));
    if (pfn == nullptr) {
        // Libraries older than the version call are 4.0.
        *pdwMajor = 4;
        *pdwMinor = 0;
    } else {
        DLLVERSIONINFO info {};
        info.cbSize = sizeof info;
        // If this call fails, the two outputs stay as the caller set them, so they may be used
        // only after a success code.
        hr = pfn(&info);
        if (hr >= 0) {
            *pdwMajor = info.dwMajorVersion;
            *pdwMinor = info.dwMinorVersion;
        } else {
            hr = E_FAIL;
        }
    }
    if (loadedHere)
        ::FreeLibrary(hModule);
    return hr;
}

void CCoolToolBarCmdUI::Apply(UINT nClear, UINT nSet)
{
    auto* pBar = static_cast<CToolBar*>(m_pOther);
    // TB_GETSTATE gives -1 when the bar has no button with this id.
    const LRESULT old = pBar->SendMessage(TB_GETSTATE, m_nID);
    if (old == -1)
        return;
    const UINT state = (static_cast<UINT>(old) & ~nClear) | nSet;
    // Unchanged states are not sent, which spares the control a repaint on each idle pass. Setting
    // the mixed state on an enabled, checked button turns 0x05 into 0x14.
    if (state != static_cast<UINT>(old))
        pBar->SendMessage(TB_SETSTATE, m_nID, MAKELONG(state, 0));
}

void CCoolToolBarCmdUI::Enable(BOOL bOn)
{
    // The framework's DoUpdate reads this flag to see whether a handler has decided the state;
    // without it, the button could be disabled or enabled automatically afterwards.
    m_bEnableChanged = TRUE;
    Apply(TBSTATE_ENABLED, bOn ? TBSTATE_ENABLED : 0);
}

void CCoolToolBarCmdUI::SetCheck(int nCheck)
{
    Apply(TBSTATE_CHECKED | TBSTATE_INDETERMINATE,
        nCheck == 1 ? TBSTATE_CHECKED : nCheck == 2 ? TBSTATE_INDETERMINATE : 0);
}

CUICoolToolBar::CUICoolToolBar()
{
    std::fill(std::begin(m_colours), std::end(m_colours), CLR_DEFAULT);
    if (s_comCtlVersion == 0) {
        DWORD major = 0, minor = 0;
        // The major number goes in the high word, so plain comparison orders versions: 4.71 is
        // 0x40047 and 5.80 is 0x50050. A failed query counts as 4.0, which also keeps 0 free to
        // mean not yet read.
        s_comCtlVersion = SUCCEEDED(GetComCtlVersion(&major, &minor)) ? MAKELONG(minor, major) : 0x40000;
    }
    m_nDropDownArrowWidth = MeasureDropDownArrowWidth();
}

CUICoolToolBar::~CUICoolToolBar()
{
    delete m_pPrivateSkin;
}

DWORD CUICoolToolBar::GetComCtlVersionValue() { return s_comCtlVersion; }

void CUICoolToolBar::ResetComCtlVersionForTest() { s_comCtlVersion = 0; }

int CUICoolToolBar::MeasureDropDownArrowWidth()
{
    // The width is that of the Marlett down arrow at the system's menu check height, measured on a
    // screen DC. It is 0 when the font cannot be created.
    CFont font;
    if (!font.CreateFont(::GetSystemMetrics(SM_CYMENUCHECK), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
            SYMBOL_CHARSET, 0, 0, 0, 0, "Marlett"))
        return 0;
    CClientDC dc(nullptr);
    CFont* pOld = dc.SelectObject(&font);
    const CSize size = dc.GetTextExtent("6", 1);
    // The font must leave the DC before it is destroyed, because GDI does not delete a selected
    // object.
    dc.SelectObject(pOld);
    return size.cx;
}

void CUICoolToolBar::EnableDocking(DWORD dwDockStyle, BOOL bOption)
{
    CControlBar::EnableDocking(dwDockStyle);
    // The bar keeps a drag context even with no side to dock on, so it can still be floated.
    if (m_pDockContext == nullptr)
        m_pDockContext = new CDockContext(this);
    m_bDockingOption = bOption;
}

void CUICoolToolBar::SetDragOffset(int x, int y)
{
    CRect window;
    GetWindowRect(&window);
    // In client coordinates the window's corner is negative where there is a border. With the
    // corner at (-3, -4), a press at (10, 5) gives the offset (13, 9).
    ScreenToClient(&window);
    m_ptDragOffset = CPoint(x - window.left, y - window.top);
}

CFrameWnd* CUICoolToolBar::GetParentFrame() const
{
    // The walk starts above the bar and stops at the nearest frame with a permanent object, which
    // need not be the main window.
    for (HWND h = ::GetParent(m_hWnd); h != nullptr; h = ::GetParent(h)) {
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h)))
            return pFrame;
    }
    return nullptr;
}

CToolBarSkin* CUICoolToolBar::GetToolbarSkin()
{
    return LookupSkinPainter<CToolBarSkin, CToolBarSkinClassic>(&CSkin::GetToolbarSkin, m_pPrivateSkin);
}

void CUICoolToolBar::SetStateColour(int n, COLORREF cr)
{
    if (n >= 0 && n < clrCount)
        m_colours[n] = cr;
}

BOOL CUICoolToolBar::IsCustomizable(BOOL bAdvanced)
{
    if (bAdvanced)
        return m_bAdvancedCustomization;
    return (GetStyle() & CCS_ADJUSTABLE) != 0;
}

// ---- texts and arrows ----

CString CUICoolToolBar::TextFor(UINT nID, int nType) const
{
    // For the string "Open a file\nOpen", type 0 gives "Open a file" and type 1 gives "Open".
    // Without a newline, type 0 gives the whole string and type 1 nothing.
    if (nType == 0 || nType == 1) {
        CString full;
        if (!full.LoadString(nID))
            return CString();
        const int newline = full.Find('\n');
        if (nType == 0)
            return newline < 0 ? full : full.Left(newline);
        return newline < 0 ? CString() : full.Mid(newline + 1);
    }
    if (nType == 2) {
        CWnd* pMain = AfxGetMainWnd();
        CMenu* pMenu = pMain != nullptr ? pMain->GetMenu() : nullptr;
        if (pMenu == nullptr)
            return CString();
        CString text;
        pMenu->GetMenuString(nID, text, MF_BYCOMMAND);
        // The part after the tab is the shortcut: "&Open\tCtrl+O" becomes "&Open". The ampersand
        // stays.
        const int tab = text.Find('\t');
        return tab < 0 ? text : text.Left(tab);
    }
    return CString();
}

void CUICoolToolBar::SetButtonTextType(UINT nFirst, UINT nLast, int nType)
{
    // Type 3 leaves the present texts alone, while 4 and anything above it clears them, because
    // TextFor has no text for that type. The type is remembered even when no window exists yet.
    m_nTextType = std::min(nType, 4);
    if (m_nTextType == 3 || m_hWnd == nullptr)
        return;
    const int count = ButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON b {};
        if (!GetButton(i, &b) || (b.fsStyle & TBSTYLE_SEP))
            continue;
        const UINT nID = static_cast<UINT>(b.idCommand);
        if (nID < nFirst || nID > nLast)
            continue;
        SetButtonText(i, TextFor(nID, m_nTextType));
    }
}

void CUICoolToolBar::SetDropDownArrow(BOOL bOn)
{
    m_bDropDownArrow = bOn;
    if (!IsNewComCtl() || m_hWnd == nullptr)
        return;
    const DWORD ex = GetToolBarCtrl().GetExtendedStyle();
    // With a mask of 0 the control replaces all its extended styles, so the current ones are read
    // first and only the arrow bit is changed.
    SendMessage(TB_SETEXTENDEDSTYLE, 0, bOn ? (ex | TBSTYLE_EX_DRAWDDARROWS) : (ex & ~TBSTYLE_EX_DRAWDDARROWS));
}

BOOL CUICoolToolBar::IsDropDownArrow()
{
    if (!IsNewComCtl() || m_hWnd == nullptr)
        return m_bDropDownArrow;
    // Once a newer control exists, its own style is the answer; m_bDropDownArrow only serves old
    // controls and bars without a window.
    return (GetToolBarCtrl().GetExtendedStyle() & TBSTYLE_EX_DRAWDDARROWS) != 0;
}

void CUICoolToolBar::SetIndent(int nIndent)
{
    m_nIndent = nIndent;
    if (m_hWnd != nullptr)
        SendMessage(TB_SETINDENT, static_cast<WPARAM>(nIndent));
}

// ---- creation, painting and the non-client area ----

BOOL CUICoolToolBar::OnNcCreate(LPCREATESTRUCT lpCreateStruct)
{
    // With m_bCool set, the message goes straight to the control's window procedure and the
    // framework's handling is skipped. OnWindowPosChanging makes the same choice.
    if (m_bCool)
        return static_cast<BOOL>(Default());
    return CMFCToolBar::OnNcCreate(lpCreateStruct);
}

void CUICoolToolBar::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    if (m_bCool)
        Default();
    else
        CMFCToolBar::OnWindowPosChanging(lpwndpos);
}

void CUICoolToolBar::OnPaint()
{
    if (IsNewComCtl()) {
        CMFCToolBar::OnPaint();
        return;
    }
    // Old controls: a docked bar that is not flat is painted by the control and then again by the framework.
    CRect update;
    // The area must be read before painting, which validates it; the second pass below invalidates
    // it again so that the framework has something to paint.
    GetUpdateRect(&update);
    if (m_bCool) {
        Default();
    } else if (!IsFloating()) {
        Default();
        if (!(GetStyle() & TBSTYLE_FLAT)) {
            InvalidateRect(&update, TRUE);
            CMFCToolBar::OnPaint();
        }
    } else {
        CMFCToolBar::OnPaint();
    }
}

// ---- docking state and idle work ----

void CUICoolToolBar::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    if (m_pDockContext != nullptr)
        m_pDockContext->m_bDragging = FALSE;
    CMFCToolBar::OnWindowPosChanged(lpwndpos);
    const int floating = IsFloating() ? 1 : 0;
    // At most one of the two changes is reported for each position change. A floating change comes
    // first, and an alignment change that arrives with it waits for the next one.
    if (floating != m_nLastFloating) {
        m_nLastFloating = floating;
        OnFloatingChanged(floating);
    } else if ((m_dwStyle & CBRS_ALIGN_ANY) != m_dwLastDockAlignment) {
        m_dwLastDockAlignment = m_dwStyle & CBRS_ALIGN_ANY;
        OnDockAlignmentChanged(m_dwLastDockAlignment);
    }
    // Bit 2 asks for the embedded controls to be repositioned and bit 1 for a new layout. Both
    // wait for OnIdleUpdateCmdUI, so several moves in a row cost one pass.
    m_dwPendingIdleWork |= 2;
    SendMessage(WM_NCPAINT);
}

void CUICoolToolBar::OnFloatingChanged(BOOL)
{
    if (HasCustomButtons())
        RecalcLayout(TRUE, TRUE);
}

void CUICoolToolBar::OnDockAlignmentChanged(DWORD)
{
    if (HasCustomButtons())
        m_dwPendingIdleWork |= 1;
}

LRESULT CUICoolToolBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    // A hidden bar keeps its pending bits until it is visible again. The layout runs before the
    // controls are placed, because they take their positions from it.
    if (GetStyle() & WS_VISIBLE) {
        if (m_dwPendingIdleWork & 1)
            RecalcLayout(TRUE, TRUE);
        if (m_dwPendingIdleWork & 2)
            PositionCustomControls(0, -1);
        m_dwPendingIdleWork = 0;
    }
    return CMFCToolBar::OnIdleUpdateCmdUI(wParam, lParam);
}

void CUICoolToolBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    // The new menu metrics must be measured before the layout is recalculated.
    m_nDropDownArrowWidth = MeasureDropDownArrowWidth();
    RecalcLayout(TRUE, FALSE);
    CMFCToolBar::OnSettingChange(uFlags, lpszSection);
}

void CUICoolToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CCoolToolBarCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(ButtonCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        TBBUTTON b {};
        if (!GetButton(static_cast<int>(state.m_nIndex), &b))
            continue;
        // A plain separator has no command to update, but one that holds an embedded control does.
        if ((b.fsStyle & TBSTYLE_SEP) && !HasCustomControl(static_cast<int>(state.m_nIndex)))
            continue;
        state.m_nID = static_cast<UINT>(b.idCommand);
        // The bar's own update handlers answer first; the frame's route the rest.
        if (!CWnd::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr))
            state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// ---- inserting, deleting and moving buttons ----

LRESULT CUICoolToolBar::OnInsertButton(WPARAM wParam, LPARAM)
{
    const int at = static_cast<int>(wParam);
    const LRESULT result = Default();
    if (result) {
        ValidateRect(nullptr);
        // The rows are broken again at the next paint, so a docked column or a floating block keeps its shape.
        m_bDelayedButtonLayout = TRUE;
        // An index equal to the insert position moves too, since the new button takes its place.
        // The value -1, meaning none, stays below any valid position.
        if (m_nCustomizedButton >= at)
            SetCustomizedButton(m_nCustomizedButton + 1);
        if (m_nDraggedButton >= at)
            ++m_nDraggedButton;
        // A fresh map keeps shifted entries from overwriting ones not yet moved. Inserting at 2
        // with controls at 1 and 3 leaves them at 1 and 4.
        std::map<int, CustomButtonInfo> moved;
        for (auto& [index, info] : m_customButtons)
            moved[index >= at ? index + 1 : index] = info;
        m_customButtons.swap(moved);
    }
    RecalcLayout(TRUE, TRUE);
    return result;
}

LRESULT CUICoolToolBar::OnDeleteButton(WPARAM wParam, LPARAM)
{
    const int at = static_cast<int>(wParam);
    // The count is needed from before the deletion, to tell below whether the last button was the
    // one removed.
    const int countBefore = ButtonCount();
    const LRESULT result = Default();
    if (result) {
        ValidateRect(nullptr);
        m_bDelayedButtonLayout = TRUE;
        if (m_nCustomizedButton == at)
            SetCustomizedButton(-1);
        else if (m_nCustomizedButton > at)
            SetCustomizedButton(m_nCustomizedButton - 1);
        if (m_nDraggedButton == at)
            m_nDraggedButton = -1;
        else if (m_nDraggedButton > at)
            --m_nDraggedButton;
        std::map<int, CustomButtonInfo> moved;
        for (auto& [index, info] : m_customButtons) {
            if (index == at) {
                // The record of the deleted button is left out of the new map, so its control has
                // to be destroyed here, while it can still be reached.
                if (info.pControl != nullptr)
                    info.pControl->DestroyControl();
            } else {
                moved[index > at ? index - 1 : index] = info;
            }
        }
        m_customButtons.swap(moved);
        // No separator may stay at an end of the bar.
        const int count = ButtonCount();
        const BOOL wasInternal = m_bInternalChange;
        // The nested deletion comes back through this handler, so the records are renumbered again
        // and a run of separators is trimmed one by one. The flag is restored, not cleared,
        // because these calls nest.
        m_bInternalChange = TRUE;
        if (at == countBefore - 1 && count > 0 && IsBareSeparator(count - 1))
            SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(count - 1));
        else if (at == 0 && count > 0 && IsBareSeparator(0))
            SendMessage(TB_DELETEBUTTON, 0);
        m_bInternalChange = wasInternal;
    }
    RecalcLayout(TRUE, TRUE);
    return result;
}

LRESULT CUICoolToolBar::OnMoveButton(WPARAM wParam, LPARAM lParam)
{
    const int from = static_cast<int>(wParam);
    const int to = static_cast<int>(lParam);
    const LRESULT result = Default();
    if (!result || from == to || m_customButtons.empty())
        return result;
    // The records between move one place toward the old index; the moved one goes to the new.
    std::map<int, CustomButtonInfo> moved;
    for (auto& [index, info] : m_customButtons) {
        // Moving 1 to 3 turns 1 into 3, 2 into 1 and 3 into 2; moving 3 to 1 turns 3 into 1, 1
        // into 2 and 2 into 3. Indexes outside the range stay.
        int now = index;
        if (index == from)
            now = to;
        else if (from < to && index > from && index <= to)
            now = index - 1;
        else if (to < from && index >= to && index < from)
            now = index + 1;
        moved[now] = info;
    }
    m_customButtons.swap(moved);
    PositionCustomControls(std::min(from, to), std::max(from, to));
    return result;
}

// ---- the mouse ----

int CUICoolToolBar::HitButton(CPoint point) const { return GetToolBarCtrl().HitTest(&point); }

void CUICoolToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int hit = HitButton(point);
    m_bDragTookPress = FALSE;
    if (IsCustomizing()) {
        // A press selects (and may drag, through the control's TBN_BEGINDRAG); it never runs a command.
        SelectHit(point);
        const HWND hWnd = m_hWnd;
        Default();
        // The control may run a drag inside Default and the bar may be destroyed meanwhile, so the
        // saved handle is tested before any member is used.
        if (!::IsWindow(hWnd))
            return;
        // Giving up the capture ends the control's own tracking of the press, and ClearPressed
        // then undoes the pressed look.
        if (::GetCapture() == m_hWnd)
            ReleaseCapture();
        if (hit >= 0 && hit < ButtonCount())
            ClearPressed(hit);
        return;
    }
    if (!m_bClickAnywhere && hit < 0)
        return;
    CWnd* pMain = AfxGetMainWnd();
    // A nonzero reply means the main window uses size docking. Then a press off the tools of a
    // docked bar starts BeginMove, and other presses go to the control; otherwise the framework's
    // handler deals with the press.
    const LRESULT sizeDocking = pMain != nullptr ? pMain->SendMessage(WM_QUERYSIZEDOCKING) : 0;
    const HWND hWnd = m_hWnd;
    if (sizeDocking == 0) {
        CMFCToolBar::OnLButtonDown(nFlags, point);
    } else if (m_pDockBar != nullptr && OnToolHitTest(point, nullptr) == -1) {
        BeginMove(point);
        return;
    } else {
        Default();
    }
    // A button dragged away (Shift or Alt held) has had its release: the control must not go on tracking.
    if (::IsWindow(hWnd) && m_bDragTookPress && ::GetCapture() == m_hWnd)
        ReleaseCapture();
}

void CUICoolToolBar::BeginMove(CPoint point)
{
    SetDragOffset(point.x, point.y);
    m_bMovingBar = TRUE;
    SetCapture();
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
}

void CUICoolToolBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (IsCustomizing())
        return;
    if (!m_bMovingBar) {
        CMFCToolBar::OnMouseMove(nFlags, point);
        return;
    }
    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // A move without the left button held means the release never reached this window, so the drag
    // ends here.
    if (!(nFlags & MK_LBUTTON) || pFrame == nullptr) {
        m_bMovingBar = FALSE;
        ReleaseCapture();
        return;
    }
    CPoint cursor = point;
    ClientToScreen(&cursor);
    CRect window;
    GetWindowRect(&window);
    // This shifts the rectangle so that its top-left corner is at the cursor and its size is kept:
    // (100,100)-(300,130) with the cursor at (150,110) becomes (150,110)-(350,140).
    window.OffsetRect(cursor - window.TopLeft());
    // The frame repaints between steps (each window once per step).
    if (!DispatchPendingPaints()) {
        m_bMovingBar = FALSE;
        ReleaseCapture();
        return;
    }
    // The paint handlers that just ran may have ended the move or destroyed the window, so both
    // are checked again.
    if (!m_bMovingBar || m_hWnd == nullptr)
        return;
    if (m_pDockContext == nullptr) {
        pFrame->FloatControlBar(this, cursor, CBRS_ALIGN_TOP);
    } else if (CDockBar* pDock = CUISizeDockBar::FindDockBarAtPoint(cursor.x, cursor.y, this);
               pDock != nullptr && !(nFlags & MK_CONTROL)) {
        CUISizeDockBar::DockBarInto(pDock, this, &window);
    } else {
        // Subtracting the grab offset keeps the point that was pressed under the cursor.
        pFrame->FloatControlBar(this, cursor - m_ptDragOffset, CBRS_ALIGN_TOP);
    }
    // Docking or floating re-parents the bar; the move goes on with the capture.
    if (m_bMovingBar && ::IsWindow(m_hWnd) && ::GetCapture() != m_hWnd)
        SetCapture();
}

void CUICoolToolBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bMovingBar) {
        // The flag is cleared before the capture is released, so nothing triggered by the release
        // still sees a move in progress.
        m_bMovingBar = FALSE;
        ReleaseCapture();
        return;
    }
    if (IsCustomizing())
        return;
    // The command runs inside Default and its handler may destroy the bar.
    const HWND hWnd = m_hWnd;
    Default();
    // The buttons show their command state at once, not at the next idle time.
    if (::IsWindow(hWnd))
        SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    (void)nFlags;
    (void)point;
}

void CUICoolToolBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (IsCustomizing())
        return;
    // Outside the buttons the double click is dropped unless m_bClickAnywhere is set, because the
    // framework's handler can dock or float the bar.
    if (m_bClickAnywhere || HitButton(point) >= 0)
        CMFCToolBar::OnLButtonDblClk(nFlags, point);
}

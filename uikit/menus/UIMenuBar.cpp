/*
 * Shows a frame's menu as tool-bar buttons and runs the popup under each one. A press arrives in
 * OnDropDown, which posts the position to the bar; OnDropPosition passes it to DropPosition, which
 * tracks the popup in a modal loop. During that loop a message-filter hook feeds
 * FilterMenuMessage, which may close the popup and leave a neighbour's position in m_nNext for
 * DropPosition to post next. m_nDropped names the open position until EndTracking clears it.
 * Button command ids are position + 1, so buttons and menu items have to change together.
 */
#include "uikit/menus/UIMenuBar.h"

#include "afx/AfxFormat.h"
#include "afx/Archive.h"
#include "afx/ArchiveException.h"
#include "afx/Dc.h"
#include "afx/DocTemplate.h"
#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "afx/MDIFrameWnd.h"
#include "afx/MemFile.h"
#include "afx/WinApp.h"
#include "uikit/menus/BitmapMenu.h"
#include "uikit/menus/FrameMenuManager.h"
#include "uikit/skins/ToolBarSkin.h"
#include "win/globalmem.h"
#include "win/hooks.h"
#include "win/image.h"
#include "win/sysparams.h"
#include "win/sysparamsinfo.h"
#include "win/toolbar.h"

#include <algorithm>
#include <set>
#include <vector>

IMPLEMENT_DYNAMIC(CUIMenuBar, CUICoolToolBar)

namespace {

// Process-wide: the mouse hook shared by every live bar, the bar under the mouse at the last move, and the bar whose
// popup is being tracked (for the menu-loop filter).
HHOOK g_hMouseHook = nullptr;
// Counts the bars whose m_bHookUser is set; the mouse hook goes when this falls back to 0.
int g_nHookUsers = 0;
HWND g_hWndLastUnderMouse = nullptr;
CUIMenuBar* g_pTrackingBar = nullptr;
// Set by the outermost DropPosition; a nested one finds it set and leaves its removal to the outer
// call.
HHOOK g_hFilterHook = nullptr;

// Windows gives its popup menus the class #32768; a hidden window of that class does not count as
// open.
bool IsPopupMenuWindow(HWND hWnd)
{
    // GetClassName cuts longer names to fit, and a name cut to 15 characters cannot equal the six
    // of "#32768".
    char cls[16] = "";
    ::GetClassName(hWnd, cls, sizeof cls);
    return std::string_view(cls) == "#32768" && ::IsWindowVisible(hWnd);
}

// The visible popup-menu windows, outermost first as the layer stacks them (the newest on top).
std::vector<HWND> OpenPopupWindows()
{
    std::vector<HWND> windows;
    // The walk goes down the Z order from the top, so front() is the topmost popup, the one
    // FilterMenuMessage asks for its menu.
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        if (IsPopupMenuWindow(h))
            windows.push_back(h);
    return windows;
}

} // namespace

BEGIN_MESSAGE_MAP(CUIMenuBar, CUICoolToolBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_MENUBAR_DROPPOSITION, &CUIMenuBar::OnDropPosition)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CUIMenuBar::OnIdleUpdateCmdUI)
    ON_NOTIFY_REFLECT_EX(TBN_DROPDOWN, &CUIMenuBar::OnDropDown)
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_NCMOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_SETTINGCHANGE()
    ON_WM_SIZE()
    ON_MESSAGE(TB_DELETEBUTTON, &CUIMenuBar::OnDeleteButtonMessage)
    ON_MESSAGE(TB_MOVEBUTTON, &CUIMenuBar::OnMoveButtonMessage)
    ON_MESSAGE(TB_INSERTBUTTON, &CUIMenuBar::OnInsertButtonMessage)
    ON_NOTIFY_REFLECT_EX(TBN_BEGINDRAG, &CUIMenuBar::OnBeginDragItem)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CUIMenuBar::CUIMenuBar() { SetStateColour(clrDefaultText, ::GetSysColor(COLOR_MENUTEXT)); }

// Gives up the bar's share of the hook if OnDestroy has not run; OnDestroy clears m_bHookUser, so
// the share is never subtracted twice.
CUIMenuBar::~CUIMenuBar()
{
    // MenuFilterProc calls through this pointer, so it must not outlive the bar.
    if (g_pTrackingBar == this)
        g_pTrackingBar = nullptr;
    if (m_bHookUser && --g_nHookUsers == 0 && g_hMouseHook != nullptr) {
        ::UnhookWindowsHookEx(g_hMouseHook);
        g_hMouseHook = nullptr;
    }
}

int CUIMenuBar::GetHookUsers() { return g_nHookUsers; }

BOOL CUIMenuBar::CreateMenuBar(CFrameWnd* pFrame, UINT nID)
{
    if (pFrame == nullptr || pFrame->m_hWnd == nullptr)
        return FALSE;
    // Set before CreateEx, so that handlers running during creation already find the frame.
    m_pFrame = pFrame;
    if (!CreateEx(pFrame, TBSTYLE_FLAT | TBSTYLE_LIST,
            WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC, CRect(0, 0, 0, 0), nID))
        return FALSE;
    // The buttons carry text only, so the image area shrinks to a single pixel.
    GetToolBarCtrl().SetBitmapSize(CSize(1, 1));
    SetButtonTextType(0, 0xFFFF, 3);
    UpdateFont();
    return TRUE;
}

int CUIMenuBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUICoolToolBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // One hook for every bar: the first live bar installs it, the last one removes it.
    if (!m_bHookUser) {
        m_bHookUser = true;
        if (g_nHookUsers++ == 0 && g_hMouseHook == nullptr)
            g_hMouseHook = ::SetWindowsHookEx(WH_MOUSE, MouseHookProc, nullptr, ::GetCurrentThreadId());
    }
    return 0;
}

void CUIMenuBar::OnDestroy()
{
    if (m_bHookUser) {
        m_bHookUser = false;
        if (--g_nHookUsers == 0 && g_hMouseHook != nullptr) {
            ::UnhookWindowsHookEx(g_hMouseHook);
            g_hMouseHook = nullptr;
        }
    }
    // Windows may give the handle to another window later, so a destroyed bar's handle is not
    // kept.
    if (g_hWndLastUnderMouse == m_hWnd)
        g_hWndLastUnderMouse = nullptr;
    CUICoolToolBar::OnDestroy();
}

// Notices when the mouse goes from one window of the thread to another, which the window left
// behind may get no message about. The event is passed on in every case, so no window loses a
// mouse message.
LRESULT CALLBACK CUIMenuBar::MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE)) {
        const auto* pInfo = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        const HWND hNew = pInfo->hwnd;
        // Any window the mouse crosses is stored here, not just bars, so the handle is checked and
        // then cast before it is used as one.
        if (g_hWndLastUnderMouse != nullptr && g_hWndLastUnderMouse != hNew && ::IsWindow(g_hWndLastUnderMouse)) {
            // The bar the mouse left shows no hot caption button any more.
            auto* pBar = dynamic_cast<CUIMenuBar*>(CWnd::FromHandlePermanent(g_hWndLastUnderMouse));
            if (pBar != nullptr && pBar->GetBarIcon() != nullptr)
                pBar->DrawCaptionButtons();
        }
        g_hWndLastUnderMouse = hNew;
    }
    return ::CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
}

// ---- the menu and its buttons ----

int CUIMenuBar::ItemCount() const { return m_hMenu != nullptr ? std::max(::GetMenuItemCount(m_hMenu), 0) : 0; }

// A handle that is no menu is refused and the present menu stays. Null is accepted and leaves a
// bar without buttons.
BOOL CUIMenuBar::SetMenu(HMENU hMenu)
{
    if (m_hWnd == nullptr)
        return FALSE;
    if (hMenu != nullptr && !::IsMenu(hMenu))
        return FALSE;
    // Comes before the new handle is stored, because the open position and its pressed button
    // belong to the old menu.
    EndTracking();
    m_hMenu = hMenu;
    RebuildButtons();
    return TRUE;
}

void CUIMenuBar::RebuildButtons()
{
    // While this is set, OnDeleteButtonMessage leaves the menu alone; otherwise emptying the bar
    // below would delete the menu's items too.
    m_bRebuilding = true;
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    while (ctrl.GetButtonCount() > 0)
        ctrl.DeleteButton(0);
    const int count = ItemCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON button {};
        button.iBitmap = I_IMAGENONE;
        // Ids start at 1, so 0 is never a button; OnDropDown relies on this when m_nClosedByClick
        // is -1.
        button.idCommand = i + 1;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE;
        // No string index: the text is set by SetButtonText once the button exists.
        button.iString = -1;
        ctrl.InsertButton(i, &button);
        SetButtonText(i, GetItemText(i));
    }
    m_bRebuilding = false;
    RecalcLayout(TRUE, TRUE);
    RepaintVacated();
}

// Returns the text with its ampersands, as the menu holds it. A bad position, a missing menu or an
// item without text gives an empty string.
CString CUIMenuBar::GetItemText(int nPos) const
{
    if (m_hMenu == nullptr || nPos < 0)
        return CString();
    // With a null buffer the call only reports the length.
    const int length = ::GetMenuString(m_hMenu, static_cast<UINT>(nPos), nullptr, 0, MF_BYPOSITION);
    if (length <= 0)
        return CString();
    // Twice the reported length plus two bytes, so the text would still fit if its characters took
    // two bytes each.
    std::vector<char> buffer(static_cast<size_t>(length) * 2 + 2, '\0');
    ::GetMenuString(m_hMenu, static_cast<UINT>(nPos), buffer.data(), static_cast<int>(buffer.size()), MF_BYPOSITION);
    return CString(buffer.data());
}

// Compares without regard to case and returns the first item that matches. For "R&&D &Tools" the
// pair at index 1 is skipped as a literal ampersand, and the one at index 5 makes T the mnemonic.
int CUIMenuBar::MnemonicPosition(TCHAR ch) const
{
    const int count = ItemCount();
    const TCHAR wanted = static_cast<TCHAR>(::toupper(static_cast<unsigned char>(ch)));
    for (int i = 0; i < count; ++i) {
        const CString text = GetItemText(i);
        for (int k = 0; k + 1 < text.GetLength(); ++k) {
            if (text[k] != '&')
                continue;
            if (text[k + 1] == '&') {
                ++k;
                continue;
            }
            if (::toupper(static_cast<unsigned char>(text[k + 1])) == wanted)
                return i;
            // Only the first mnemonic of a text counts; the search goes on with the next item.
            break;
        }
    }
    return -1;
}

// Copies the grayed or disabled state of each menu item to its button. The button is touched only
// when the two differ, so repeated updates cause no needless repainting.
void CUIMenuBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    if (m_hMenu == nullptr)
        return;
    const int count = ItemCount();
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    const int buttons = ctrl.GetButtonCount();
    for (int i = 0; i < buttons; ++i) {
        TBBUTTON button {};
        ctrl.GetButton(i, &button);
        // Position from command id; an id that stands for no menu item is passed over.
        const int pos = button.idCommand - 1;
        if (pos < 0 || pos >= count)
            continue;
        const UINT state = ::GetMenuState(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION);
        const BOOL enable = (state & (MF_GRAYED | MF_DISABLED)) == 0;
        if (ctrl.IsButtonEnabled(button.idCommand) != enable)
            ctrl.EnableButton(button.idCommand, enable);
    }
}

// ---- dropping a position ----

LRESULT CUIMenuBar::OnDropPosition(WPARAM wParam, LPARAM)
{
    // Requests queued behind this one win: the last one is dropped.
    int nPos = static_cast<int>(wParam);
    MSG msg;
    // With requests for 1, 2 and 3 waiting, nPos ends as 3 and a single popup opens.
    while (::PeekMessage(&msg, m_hWnd, WM_MENUBAR_DROPPOSITION, WM_MENUBAR_DROPPOSITION, PM_REMOVE))
        nPos = static_cast<int>(msg.wParam);
    DropPosition(nPos);
    return 0;
}

// Sends the frame what a real menu bar's loop would send. With bEnter FALSE only WM_MENUSELECT
// goes out, as when the user moves from one open popup to the next.
void CUIMenuBar::TellFrameMenuLoop(BOOL bEnter, int nPos, BOOL bSysMenu)
{
    if (m_pFrame == nullptr || m_pFrame->m_hWnd == nullptr)
        return;
    if (bEnter) {
        m_pFrame->SendMessage(WM_ENTERMENULOOP, FALSE);
        m_pFrame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(m_hMenu));
    }
    const WPARAM select = bSysMenu ? MAKEWPARAM(0, MF_SYSMENU) : MAKEWPARAM(nPos, MF_POPUP | MF_HILITE);
    m_pFrame->SendMessage(WM_MENUSELECT, select, reinterpret_cast<LPARAM>(m_hMenu));
}

// Opens the popup of nPos and returns when it has closed. The item count itself is a valid
// position and means the maximised child's icon: with 4 items, 0 to 3 are titles and 4 is the
// icon. The tracking runs a message loop, so the bar may be destroyed before the call comes back.
void CUIMenuBar::DropPosition(int nPos)
{
    if (m_hWnd == nullptr)
        return;
    const BOOL customizing = IsCustomizing();
    if (customizing)
        SaveMenuState(); // a menu changed by customisation is kept before a popup is shown
    const int count = ItemCount();
    const bool iconShown = GetBarIcon() != nullptr;
    UINT nID = 0;
    if (m_hMenu != nullptr && nPos >= 0 && nPos < count)
        nID = ::GetMenuItemID(m_hMenu, nPos);
    // GetMenuItemID gives -1 for an item with a submenu, so another id marks a command with
    // nothing to drop. With 4 items, position 4 is refused unless an icon is shown, and 5 is
    // refused outright.
    const bool plain = m_hMenu == nullptr || nPos < 0 || nPos > count || (nPos == count && !iconShown)
        || (nPos < count && nID != static_cast<UINT>(-1) && nID != 0xFFFF);
    if (plain) {
        // Command items are run here for the keyboard only; OnDropDown runs them for a mouse
        // press.
        if (m_bKeyboardMode && m_hMenu != nullptr && nPos >= 0 && nPos < count)
            AfxGetMainWnd()->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0));
        return;
    }
    // True when the previous popup was closed to make room for this one, because m_nDropped is
    // then still set.
    const bool popupOpen = m_nDropped >= 0 && m_nDropped < GetToolBarCtrl().GetButtonCount();
    // Remembered first, since the next call ends keyboard mode.
    const BOOL bWasKeyboard = m_bKeyboardMode;
    if (m_bKeyboardMode)
        SetKeyboardMode(FALSE, -1);

    HMENU hPopup = nullptr;
    CWnd* pSysMenuOwner = nullptr;
    if (nPos == count) {
        pSysMenuOwner = customizing ? nullptr : GetMaximizedChild();
        if (pSysMenuOwner != nullptr) {
            // FALSE asks for the child's own copy of the system menu, so the states set below stay
            // on that child's menu.
            CMenu* pSys = pSysMenuOwner->GetSystemMenu(FALSE);
            hPopup = pSys != nullptr ? pSys->m_hMenu : nullptr;
            if (hPopup != nullptr) {
                // The states the child's own system menu shows while it is maximised.
                const DWORD style = pSysMenuOwner->GetStyle();
                ::EnableMenuItem(hPopup, SC_RESTORE, MF_BYCOMMAND | MF_ENABLED);
                ::EnableMenuItem(hPopup, SC_MOVE, MF_BYCOMMAND | MF_GRAYED);
                ::EnableMenuItem(hPopup, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
                ::EnableMenuItem(hPopup, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
                ::EnableMenuItem(hPopup, SC_MINIMIZE,
                    MF_BYCOMMAND | (style & WS_MINIMIZEBOX ? MF_ENABLED : MF_GRAYED));
            }
        }
    } else if (!(::GetMenuState(m_hMenu, static_cast<UINT>(nPos), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED))) {
        hPopup = ::GetSubMenu(m_hMenu, nPos);
    }
    // Reached when the title is grayed or there is no maximised child or system menu to show.
    if (hPopup == nullptr) {
        EndTracking();
        return;
    }
    // Going from open popup 1 to 2 makes popupOpen true, so the frame gets a new WM_MENUSELECT but
    // no second WM_ENTERMENULOOP.
    if (!bWasKeyboard || m_bReturnToKeyboard)
        TellFrameMenuLoop(!popupOpen && !m_bReturnToKeyboard, nPos, pSysMenuOwner != nullptr);

    CRect rect;
    // The position is known in client coordinates, but popups are placed in screen coordinates.
    GetPositionRect(nPos, &rect);
    ClientToScreen(&rect);

    CMenu* pMenu = CMenu::FromHandle(hPopup);
    CWnd* pMain = AfxGetMainWnd();
    if (pSysMenuOwner == nullptr && pMain != nullptr) {
        // The manager's bitmap menu draws the popup; a menu it cannot take keeps the system's look.
        if (CFrameMenuManager* pManager = CFrameMenuManager::FromHandle(pMain->m_hWnd))
            if (CUIBitmapMenu* pWrapped = pManager->WrapMenu(hPopup))
                pMenu = pWrapped;
    }
    CPoint pt;
    UINT flags = 0;
    CUIBitmapMenu::CalcPopupPosition(pMenu, rect, GetBarStyle(), &pt, &flags);
    // Runs before m_nNext is cleared. When one popup gives way to another, m_nNext is still set
    // here, and that keeps EndTracking from sending WM_EXITMENULOOP between the two.
    EndTracking();
    // A local copy, because the window may be gone when the popup closes and the check afterwards
    // must not depend on a member.
    const HWND hSelf = m_hWnd;
    m_nDropped = nPos;
    m_nNext = -1;
    if (customizing) {
        // Nothing is tracked: the receiver shows the popup as a customisable window of its own.
        MENUBARPOPUP popup { hPopup, flags, pt.x, pt.y };
        NotifyCustomize(ID_MENUBAR_CUSTOMIZE_POPUP, &popup);
        m_nClosedByClick = -1;
        if (::IsWindow(hSelf))
            EndTracking();
        return;
    }
    // Keeps the button looking pressed while its popup is open; EndTracking releases it.
    GetToolBarCtrl().PressButton(nPos + 1, TRUE);

    CUIMenuBar* pPrevTracking = g_pTrackingBar;
    g_pTrackingBar = this;
    // Only the call that installs the filter hook removes it, so a nested call does not take it
    // from the outer one.
    const bool ownFilter = g_hFilterHook == nullptr;
    if (ownFilter)
        g_hFilterHook = ::SetWindowsHookEx(WH_MSGFILTER, MenuFilterProc, nullptr, ::GetCurrentThreadId());
    if (pSysMenuOwner != nullptr) {
        // The child's own commands go back to it as system commands.
        const HWND hChild = pSysMenuOwner->m_hWnd;
        // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND; 0 means
        // nothing was chosen.
        const UINT command = static_cast<UINT>(
            pMenu->TrackPopupMenu(flags | TPM_RETURNCMD, pt.x, pt.y, pMain != nullptr ? pMain : this, &rect));
        // The child may have been closed while its menu was open, so its handle is tested again.
        if (command != 0 && ::IsWindow(hChild))
            ::PostMessage(hChild, WM_SYSCOMMAND, command, 0);
    } else if (auto* pBitmapMenu = dynamic_cast<CUIBitmapMenu*>(pMenu)) {
        pBitmapMenu->TrackPopupMenuFromButton(this, pMain, nullptr);
    } else {
        pMenu->TrackPopupMenu(flags, pt.x, pt.y, pMain != nullptr ? pMain : this, &rect);
    }
    if (ownFilter && g_hFilterHook != nullptr) {
        ::UnhookWindowsHookEx(g_hFilterHook);
        g_hFilterHook = nullptr;
    }
    // Hands the filter back to the bar that was tracking before, unless that was this one, whose
    // popup has just closed.
    g_pTrackingBar = pPrevTracking == this ? nullptr : pPrevTracking;
    if (!::IsWindow(hSelf))
        return;

    if (m_nNext >= 0) {
        // Posted rather than called, so this call returns before the next popup opens. m_nDropped
        // stays set on purpose: the next DropPosition reads it as a popup still open.
        PostMessage(WM_MENUBAR_DROPPOSITION, static_cast<WPARAM>(m_nNext));
        return;
    }
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // Closed by a press on its own button (still down now), not by the keyboard with the mouse resting there.
    if (GetToolBarCtrl().HitTest(&cursor) == CommandToIndex(static_cast<UINT>(m_nDropped + 1)) && m_nDropped < count
        && (::GetKeyState(VK_LBUTTON) & 0x8000) != 0)
        m_nClosedByClick = m_nDropped;
    EndTracking();
}

// Releases the pressed button and leaves the dropped state; does nothing when no position is
// dropped, so it can be called at any time.
void CUIMenuBar::EndTracking()
{
    if (m_nDropped < 0)
        return;
    const int old = m_nDropped;
    GetToolBarCtrl().PressButton(old + 1, FALSE);
    // Cleared before SetKeyboardMode is called below, which refuses to switch on while a popup of
    // the bar is open.
    m_nDropped = -1;
    // The frame hears that the menu loop is over only if no neighbour is about to open and the bar
    // does not return to keyboard mode.
    if (m_nNext < 0 && !m_bReturnToKeyboard && m_pFrame != nullptr && m_pFrame->m_hWnd != nullptr)
        m_pFrame->SendMessage(WM_EXITMENULOOP, FALSE);
    // Set by Esc on the outer popup: the focus goes back to the title whose popup was just closed.
    if (m_bReturnToKeyboard) {
        SetKeyboardMode(TRUE, old);
        m_nClosedByClick = -1;
    }
    m_bReturnToKeyboard = FALSE;
}

// Decides what a press on a button means: ignore it, drop a popup or run a command. The
// notification is reported as handled in each case.
BOOL CUIMenuBar::OnDropDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = TBDDRET_DEFAULT;
    const int n = reinterpret_cast<NMTOOLBAR*>(pNMHDR)->iItem;
    // The press that closes a popup on its own button also arrives here as a new drop-down.
    // DropPosition noted the position, so that press is swallowed once and the popup stays closed.
    // If position 2 was closed, item 3 is ignored.
    if (n == m_nClosedByClick + 1) {
        m_nClosedByClick = -1;
        return TRUE;
    }
    const int pos = n - 1;
    if (m_hMenu == nullptr || pos < 0 || pos >= ItemCount())
        return TRUE;
    const UINT state = ::GetMenuState(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION);
    if (state & MF_SEPARATOR)
        return TRUE;
    if (::GetSubMenu(m_hMenu, pos) != nullptr) {
        // Posted, so the tool bar finishes its own notification before the popup's modal loop
        // starts.
        PostMessage(WM_MENUBAR_DROPPOSITION, static_cast<WPARAM>(pos));
        return TRUE;
    }
    // A command item on the bar itself.
    EndTracking();
    // Both are set while the command runs: a drop-down on the same button arriving meanwhile is
    // taken as the closing press and ignored.
    m_nClosedByClick = m_nDropped = pos;
    m_nNext = -1;
    GetToolBarCtrl().PressButton(n, TRUE);
    if (m_pFrame != nullptr)
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(::GetMenuItemID(m_hMenu, pos), 0));
    // The command may have destroyed the bar, and then there is no button left to release.
    if (::IsWindow(m_hWnd)) {
        m_nClosedByClick = -1;
        EndTracking();
    }
    return TRUE;
}

// While a popup of the bar is tracked: the mouse moving onto another button, or Left and Right on the outer popup,
// close it so that the neighbour opens; Esc on the outer popup brings keyboard mode back.
LRESULT CALLBACK CUIMenuBar::MenuFilterProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == MSGF_MENU && g_pTrackingBar != nullptr && lParam != 0
        && g_pTrackingBar->FilterMenuMessage(*reinterpret_cast<const MSG*>(lParam)))
        return TRUE;
    return ::CallNextHookEx(g_hFilterHook, nCode, wParam, lParam);
}

// Sees each message of the popup's modal loop before the menu does. TRUE swallows the message;
// FALSE lets the menu handle it as usual.
BOOL CUIMenuBar::FilterMenuMessage(const MSG& msg)
{
    if (m_nDropped < 0 || m_hWnd == nullptr)
        return FALSE;
    const int count = ItemCount();
    const int buttons = GetToolBarCtrl().GetButtonCount();
    auto openNext = [&](int nPos) {
        // Stored before EndMenu, because DropPosition reads it once the tracking call returns.
        m_nNext = nPos;
        ::EndMenu();
        return TRUE;
    };
    const bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK
        || msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCLBUTTONDBLCLK;
    // The unsigned difference stays right even when the tick count wraps past zero between the two
    // clicks.
    if (press && m_nDropped == count && HitTest(msg.pt, hitScreen) == hitIcon
        && msg.time - m_dwIconPressTime <= ::GetDoubleClickTime()) {
        // The second click of a double click on the icon, which the open system menu took: the child closes.
        if (CWnd* pChild = GetMaximizedChild())
            pChild->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
        ::EndMenu();
        return TRUE;
    }
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONDOWN) {
        CPoint pt = msg.pt;
        // Menu messages carry screen coordinates, while the tool bar's hit test wants client ones.
        ScreenToClient(&pt);
        CRect client;
        GetClientRect(&client);
        if (!client.PtInRect(pt))
            return FALSE;
        const int hit = GetToolBarCtrl().HitTest(&pt);
        if (hit < 0 || hit >= buttons)
            return FALSE;
        TBBUTTON button {};
        GetToolBarCtrl().GetButton(hit, &button);
        const int pos = button.idCommand - 1;
        if (pos == m_nDropped || pos < 0 || pos >= count || !(button.fsState & TBSTATE_ENABLED))
            return FALSE; // a press on the open item's own button closes the menu as any press outside it does
        // A command item on the bar has nothing to open, so the present popup stays.
        if (::GetSubMenu(m_hMenu, pos) == nullptr)
            return FALSE;
        return openNext(pos);
    }
    if (msg.message != WM_KEYDOWN || count == 0)
        return FALSE;
    const std::vector<HWND> popups = OpenPopupWindows();
    if (msg.wParam == VK_ESCAPE && popups.size() <= 1) {
        // The message still goes to the menu, which closes itself; the flag makes EndTracking turn
        // keyboard mode on afterwards.
        m_bReturnToKeyboard = TRUE;
        return FALSE;
    }
    if (msg.wParam != VK_LEFT && msg.wParam != VK_RIGHT)
        return FALSE;
    if (popups.size() > 1 && msg.wParam == VK_LEFT)
        return FALSE; // a submenu closes first
    if (msg.wParam == VK_RIGHT && !popups.empty()) {
        // Right opens the selected item's submenu when it has one.
        const auto hMenu = reinterpret_cast<HMENU>(::SendMessage(popups.front(), MN_GETHMENU, 0, 0));
        // If the menu cannot be had, the item count is 0 and Right goes on to the neighbouring
        // title.
        const int items = hMenu != nullptr ? ::GetMenuItemCount(hMenu) : 0;
        for (int i = 0; i < items; ++i)
            if ((::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE)
                && ::GetSubMenu(hMenu, i) != nullptr)
                return FALSE;
    }
    const int step = msg.wParam == VK_LEFT ? -1 : 1;
    int pos = m_nDropped;
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the value from going negative: with 4 items, Left from 0 gives (0 - 1
        // + 4) % 4 = 3. Titles that are grayed or have no submenu are stepped over.
        pos = (pos + step + count) % count;
        if (::GetSubMenu(m_hMenu, pos) != nullptr
            && !(::GetMenuState(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)))
            return openNext(pos);
    }
    return FALSE;
}

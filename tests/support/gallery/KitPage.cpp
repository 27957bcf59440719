// The gallery's kit page (F11): the control kit's parts that the program itself never creates. An owner-drawn menu
// on a right click (type a letter to pick an item), hover buttons (one dropping that menu down, one in check-box
// mode), a flag colour control toggled by a check box, and the Serial Port Setting dialog. What happened last shows
// in the caption.
#include "support/gallery/GalleryPages.h"

#include "appcontrols/FlagColorCtrl.h"
#include "appcontrols/HoverButton.h"
#include "appcontrols/OrlimMenu.h"
#include "appcontrols/SerialPortSettingDlg.h"

#include "afx/afx.h"

#include <cstdio>

namespace {

constexpr UINT kMenuButtonId = 800;
constexpr UINT kCheckButtonId = 801;
constexpr UINT kFlagCheckId = 802;
constexpr UINT kFlagId = 803;
constexpr UINT kSerialButtonId = 804;
constexpr UINT kHintId = 805;
// The menu's commands.
constexpr UINT kRedFlag = 810;
// Stays next to kRedFlag: the message map routes 810 to 811 as one range, and OnFlagCommand takes
// whatever is not red as white.
constexpr UINT kWhiteFlag = 811;
constexpr UINT kSerial = 812;
constexpr UINT kClose = 813;

// A bar with one pop-up, as the hover button takes it; the context menu shows the same pop-up.
HMENU BuildMenu()
{
    // Each call makes a new bar, so the hover button and the context menu do not share a handle.
    // Destroying a bar also destroys the pop-up appended to it.
    const HMENU bar = ::CreateMenu();
    const HMENU popup = ::CreatePopupMenu();
    ::AppendMenu(popup, MF_STRING, kRedFlag, "&Red flag");
    ::AppendMenu(popup, MF_STRING, kWhiteFlag, "&White flag");
    ::AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(popup, MF_STRING, kSerial, "&Serial Port Setting...");
    ::AppendMenu(popup, MF_STRING, kClose, "&Close page");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "Kit");
    return bar;
}

// The page must be made with new, because PostNcDestroy deletes it once its window is gone. Menu
// commands and buttons meet in the same handlers, SetFlag keeps the two flag controls in step, and
// Caption shows the outcome.
class CKitPage : public CWnd {
public:
    BOOL Open(HWND owner);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnFlagCommand(UINT nID);
    afx_msg void OnSerial();
    afx_msg void OnClosePage();
    afx_msg void OnFlagCheck();
    afx_msg void OnCheckButton();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()

private:
    void SetFlag(BOOL bFlag);
    void Caption(const char* what);

    OrlimMenu m_contextMenu;
    CHoverButton m_menuButton;
    CHoverButton m_checkButton;
    CButton m_flagCheck;
    CFlagColorCtrl m_flag;
    CButton m_serialButton;
    CStatic m_hint;
};

// Menu choices and button clicks both arrive as WM_COMMAND, so OnSerial can serve the menu item
// and the button under their separate ids.
BEGIN_MESSAGE_MAP(CKitPage, CWnd)
    ON_WM_CREATE()
    ON_WM_CONTEXTMENU()
    ON_COMMAND_RANGE(kRedFlag, kWhiteFlag, &CKitPage::OnFlagCommand)
    ON_COMMAND(kSerial, &CKitPage::OnSerial)
    ON_COMMAND(kClose, &CKitPage::OnClosePage)
    ON_BN_CLICKED(kSerialButtonId, &CKitPage::OnSerial)
    ON_BN_CLICKED(kFlagCheckId, &CKitPage::OnFlagCheck)
    ON_BN_CLICKED(kCheckButtonId, &CKitPage::OnCheckButton)
END_MESSAGE_MAP()

BOOL CKitPage::Open(HWND owner)
{
    const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // WS_VISIBLE is left out, so OnCreate has made the children, fonts included, before ShowWindow
    // brings up the page.
    if (!CreateEx(0, cls, "Control kit", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 160, 110, 440, 215, owner, nullptr))
        return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

int CKitPage::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Returning -1 from WM_CREATE makes the creation fail, and Open then returns FALSE.
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    const HFONT font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    m_hint.Create("Right-click here for the owner-drawn menu; type R, W, S or C in it.", WS_CHILD | WS_VISIBLE,
                  CRect(12, 10, 420, 28), this, kHintId);

    m_menuButton.Create("Kit menu", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(12, 36, 132, 64), this, kMenuButtonId);
    m_menuButton.SetDropDownMenu(BuildMenu(), m_hWnd);
    m_menuButton.SetColors(CHoverButton::kIn, RGB(255, 255, 225), RGB(0, 0, 128));
    m_checkButton.Create("Check mode", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(144, 36, 264, 64), this,
                         kCheckButtonId);
    m_checkButton.SetCheckBoxMode(TRUE);
    m_checkButton.SetColors(CHoverButton::kIn, RGB(225, 240, 255), RGB(0, 0, 128));

    m_flagCheck.Create("Flag", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, CRect(12, 84, 80, 104), this,
                       kFlagCheckId);
    m_flag.Create(" flag colour", WS_CHILD | WS_VISIBLE | SS_LEFT | WS_BORDER, CRect(90, 80, 264, 108), this,
                  kFlagId);
    m_serialButton.Create("Serial Port Setting...", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(12, 126, 180, 152),
                          this, kSerialButtonId);
    // A new control draws with the system font until it gets WM_SETFONT, so a child added to the
    // page belongs in this list too. The stock font needs no deleting.
    for (CWnd* child : { static_cast<CWnd*>(&m_hint), static_cast<CWnd*>(&m_menuButton),
                         static_cast<CWnd*>(&m_checkButton), static_cast<CWnd*>(&m_flagCheck),
                         static_cast<CWnd*>(&m_flag), static_cast<CWnd*>(&m_serialButton) })
        child->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font));

    // The attached handle is the bar, not the pop-up. TrackPopupMenu needs a pop-up, so
    // OnContextMenu takes the submenu at position 0.
    m_contextMenu.Attach(BuildMenu());
    return 0;
}

void CKitPage::Caption(const char* what)
{
    SetWindowText(CString("Control kit - ") + what);
}

void CKitPage::OnContextMenu(CWnd*, CPoint pos)
{
    // WM_CONTEXTMENU carries -1, -1 when it comes from the keyboard. Otherwise the position is
    // already in screen coordinates, as TrackPopupMenu wants it, which is why the hint's window
    // rectangle is used unconverted.
    if (pos.x == -1 && pos.y == -1) { // from the keyboard: below the hint
        CRect rect;
        m_hint.GetWindowRect(&rect);
        pos = CPoint(rect.left, rect.bottom);
    }
    ::TrackPopupMenu(::GetSubMenu(m_contextMenu.m_hMenu, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, pos.x, pos.y, 0, m_hWnd,
                     nullptr);
}

LRESULT CKitPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The menu class gets each message before the message map does, as an owner-drawn menu asks
    // its owner window to measure and draw its items. When it handles one, its result is returned
    // as it stands and CWnd does not see the message.
    if (OrlimMenu::OnOwnerMessage(message, wParam, lParam, &result))
        return result;
    return CWnd::WindowProc(message, wParam, lParam);
}

void CKitPage::SetFlag(BOOL bFlag)
{
    m_flag.SetFlag(bFlag);
    // SetCheck sends no BN_CLICKED, so this does not lead back into OnFlagCheck. After a menu
    // choice it is what brings the check box into line with the flag.
    m_flagCheck.SetCheck(bFlag ? BST_CHECKED : BST_UNCHECKED);
}

void CKitPage::OnFlagCommand(UINT nID)
{
    SetFlag(nID == kRedFlag);
    Caption(nID == kRedFlag ? "menu: red flag" : "menu: white flag");
}

void CKitPage::OnFlagCheck()
{
    // BS_AUTOCHECKBOX has switched the box before the click is reported, so GetCheck gives the new
    // state.
    SetFlag(m_flagCheck.GetCheck() == BST_CHECKED);
    Caption(m_flag.GetFlag() ? "check box: flag set" : "check box: flag cleared");
}

void CKitPage::OnCheckButton()
{
    Caption(m_checkButton.IsChecked() ? "hover button checked" : "hover button unchecked");
}

void CKitPage::OnSerial()
{
    CSerialPortSettingDlg dlg(this);
    // Any result but IDOK counts as cancelled, and the dialog's fields are then left unread.
    if (dlg.DoModal() != IDOK) {
        Caption("Serial Port Setting cancelled");
        return;
    }
    char text[160];
    // The members are read after the dialog has closed, while the object still lives. Port 3, 9600
    // baud and 8 data bits begin the text "COM3 9600 baud, 8 data bits"; snprintf cuts it at 159
    // characters plus the terminator.
    std::snprintf(text, sizeof text, "COM%d %d baud, %d data bits, parity %d, stop code %d, mode %d", dlg.m_nPort,
                  dlg.m_nBaudRate, dlg.m_nDataBits, dlg.m_nParity, dlg.m_nStopBits, dlg.m_nMode);
    Caption(text);
}

// The object is deleted during this call, so nothing may touch a member after it.
void CKitPage::OnClosePage() { DestroyWindow(); }

void Open(HWND owner)
{
    // The page deletes itself when its window goes.
    (new CKitPage)->Open(owner);
}

// The initialiser runs RegisterPage before the gallery lists its pages. Page::shift is left at
// false, so plain F11 opens this one.
const bool registered = gallery::RegisterPage(
    { VK_F11, "F11 control kit: owner-drawn menu, hover buttons, flag colour, Serial Port Setting", &Open });

} // namespace

/*
 * Shows a bitmap in a borderless popup and removes it after a timer tick or the first key or
 * button press. One static pointer holds the live window, which owns itself: ShowAtStartup
 * allocates it, Dismiss destroys the window, PostNcDestroy then deletes the object, and the
 * destructor clears the pointer. SetEnabled has to come before ShowAtStartup, which does nothing
 * while the flag is FALSE.
 */
#include "afx/afx.h"

#include "app/StartupSplashWnd.h"

#include "afx/Dc.h"
#include "afx/WinApp.h"
#include "resources/resource.h"

namespace {

constexpr UINT_PTR kDismissTimer = 1;
constexpr UINT kShowMilliseconds = 2000;

} // namespace

BEGIN_MESSAGE_MAP(CStartupSplashWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

BOOL CStartupSplashWnd::s_bShowSplashWnd = FALSE;
CStartupSplashWnd* CStartupSplashWnd::s_pSplashWnd = nullptr;

CStartupSplashWnd::~CStartupSplashWnd()
{
    if (s_pSplashWnd == this)
        s_pSplashWnd = nullptr;
}

void CStartupSplashWnd::SetEnabled(BOOL bEnable)
{
    s_bShowSplashWnd = bEnable;
}

void CStartupSplashWnd::ShowAtStartup(CWnd* pParentWnd)
{
    if (!s_bShowSplashWnd || s_pSplashWnd != nullptr)
        return;
    s_pSplashWnd = new CStartupSplashWnd;
    if (!s_pSplashWnd->Create(pParentWnd)) {
        // A window destroyed during creation has deleted its object already, which cleared the pointer.
        delete s_pSplashWnd;
        return;
    }
    // Paints at once instead of waiting for the message loop to deliver WM_PAINT.
    s_pSplashWnd->UpdateWindow();
}

BOOL CStartupSplashWnd::FilterAppMessage(MSG* pMsg)
{
    if (s_pSplashWnd == nullptr)
        return FALSE;
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    // Presses on title bars and borders arrive as the WM_NC messages, so they need cases of their
    // own.
    case WM_NCMBUTTONDOWN:
        s_pSplashWnd->Dismiss();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CStartupSplashWnd::Create(CWnd* pParentWnd)
{
    if (!m_bitmap.LoadBitmap(IDB_SPLASH))
        return FALSE;
    BITMAP bm {};
    m_bitmap.GetBitmap(&bm);
    // The bitmap is loaded first because its pixel size becomes the window size; the position 0, 0
    // is provisional until OnCreate centers the window.
    return CreateEx(0, AfxRegisterWndClass(0, AfxGetApp()->LoadStandardCursor(IDC_ARROW)), nullptr,
        WS_POPUP | WS_VISIBLE, 0, 0, bm.bmWidth, bm.bmHeight, pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr,
        nullptr);
}

void CStartupSplashWnd::Dismiss()
{
    DestroyWindow(); // deletes this
    // The object is gone here, so only the application's data may be used, no member.
    if (CWnd* pMainWnd = AfxGetApp() != nullptr ? AfxGetApp()->m_pMainWnd : nullptr)
        pMainWnd->UpdateWindow();
}

void CStartupSplashWnd::PostNcDestroy()
{
    delete this;
}

int CStartupSplashWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CenterWindow();
    SetTimer(kDismissTimer, kShowMilliseconds, nullptr);
    return 0;
}

void CStartupSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    CDC memDC;
    if (!memDC.CreateCompatibleDC(&dc))
        return;
    BITMAP bm {};
    m_bitmap.GetBitmap(&bm);
    CBitmap* pOld = memDC.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &memDC, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before that DC is destroyed, as it is a member used
    // again by the next paint.
    memDC.SelectObject(pOld);
}

void CStartupSplashWnd::OnTimer(UINT_PTR nIDEvent)
{
    Dismiss();
}

#include "afx/afx.h"

#include "uikit/skins/UISkinnedApp.h"

#include "afx/Wnd.h"

IMPLEMENT_DYNCREATE(CUISkinnedApp, CWinApp)

CUISkinnedApp::CUISkinnedApp()
    : CWinApp(nullptr)
    , m_skins(10)
{
    m_skins.InitHashTable(17);
    AddSkin(new CSkinClassic);
    AddSkin(new CSkinXP);
    AddSkin(new CSkin2003);
    SetCurrentSkin("Office XP");
}

CUISkinnedApp::~CUISkinnedApp()
{
    m_pCurrentSkin = nullptr;
    POSITION pos = m_skins.GetStartPosition();
    while (pos != nullptr) {
        CString name;
        void* pSkin = nullptr;
        m_skins.GetNextAssoc(pos, name, pSkin);
        delete static_cast<CSkin*>(pSkin);
    }
    m_skins.RemoveAll();
}

void CUISkinnedApp::AddSkin(CSkin* pSkin)
{
    if (pSkin == nullptr)
        return;
    const CString name = pSkin->GetName();
    void* pOld = nullptr;
    // The map owns its skins, so one replaced under the same name must go, and must not stay current.
    if (m_skins.Lookup(name, pOld) && pOld != pSkin) {
        if (m_pCurrentSkin == pOld)
            m_pCurrentSkin = pSkin;
        delete static_cast<CSkin*>(pOld);
    }
    m_skins.SetAt(name, pSkin);
}

BOOL CUISkinnedApp::SetCurrentSkin(const CString& strName)
{
    void* pSkin = nullptr;
    if (!m_skins.Lookup(strName, pSkin)) {
        m_pCurrentSkin = nullptr;
        return FALSE;
    }
    m_pCurrentSkin = static_cast<CSkin*>(pSkin);
    if (m_pMainWnd != nullptr && ::IsWindow(m_pMainWnd->m_hWnd)) {
        ApplySkinToFloatingFrames(m_pMainWnd);
        ApplySkinToWindow(m_pMainWnd);
    }
    return TRUE;
}

// Makes the window recompute its non-client area and repaint with the new painters, then its children.
void CUISkinnedApp::ApplySkinToWindow(CWnd* pWnd)
{
    if (pWnd == nullptr || !::IsWindow(pWnd->m_hWnd))
        return;
    CRect rect;
    pWnd->GetClientRect(&rect);
    if ((pWnd->GetStyle() & WS_MAXIMIZE) == 0)
        pWnd->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.Width(), rect.Height()));
    pWnd->SetWindowPos(nullptr, 0, 0, 0, 0,
        SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    pWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    for (HWND hChild = ::GetWindow(pWnd->m_hWnd, GW_CHILD); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        ApplySkinToWindow(CWnd::FromHandle(hChild));
}

namespace {

// Owned by the main window, directly or through its parents and owners.
bool BelongsTo(HWND hWnd, HWND hMain)
{
    for (HWND h = hWnd; h != nullptr;) {
        const HWND hUp = ::GetParent(h) != nullptr ? ::GetParent(h) : ::GetWindow(h, GW_OWNER);
        if (hUp == hMain)
            return true;
        h = hUp;
    }
    return false;
}

} // namespace

// Floating bars live in top-level mini frames that the pass over the main window does not reach.
void CUISkinnedApp::ApplySkinToFloatingFrames(CWnd* pMainWnd)
{
    const CRuntimeClass* pFrameClass = CRuntimeClass::FromName("CUISizableMiniDockFrameWnd");
    if (pFrameClass == nullptr || pMainWnd == nullptr)
        return;
    for (HWND hWnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD); hWnd != nullptr; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd == nullptr || pWnd == pMainWnd || !BelongsTo(hWnd, pMainWnd->m_hWnd))
            continue;
        if (pWnd->IsKindOf(pFrameClass))
            ApplySkinToWindow(pWnd);
    }
}

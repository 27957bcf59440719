#include "uikit/menus/FrameMenuManager.h"

#include "afx/FrameWnd.h"
#include "afx/ToolBar.h"
#include "win/toolbar.h"

namespace {

// Frame window -> its manager, which leads the frames' shared window procedure to the right manager.
std::map<HWND, CFrameMenuManager*>& Managers()
{
    static std::map<HWND, CFrameMenuManager*> managers;
    return managers;
}

} // namespace

CFrameMenuManager::~CFrameMenuManager()
{
    Reset(FALSE);
    DetachFrame();
}

CFrameMenuManager* CFrameMenuManager::FromHandle(HWND hWnd)
{
    const auto it = Managers().find(hWnd);
    return it == Managers().end() ? nullptr : it->second;
}

BOOL CFrameMenuManager::AttachFrame(CFrameWnd* pFrame)
{
    if (m_pFrame != nullptr || pFrame == nullptr || !::IsWindow(pFrame->m_hWnd))
        return FALSE;
    m_pFrame = pFrame;
    m_hWndFrame = pFrame->m_hWnd;
    Managers()[m_hWndFrame] = this;
    m_pfnOldWndProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(m_hWndFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameMenuManagerWndProc)));
    return TRUE;
}

CFrameWnd* CFrameMenuManager::DetachFrame()
{
    CFrameWnd* former = m_pFrame;
    if (m_hWndFrame != nullptr) {
        if (::IsWindow(m_hWndFrame))
            ::SetWindowLongPtr(m_hWndFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOldWndProc));
        const auto it = Managers().find(m_hWndFrame);
        if (it != Managers().end() && it->second == this)
            Managers().erase(it);
    }
    m_pFrame = nullptr;
    m_hWndFrame = nullptr;
    m_pfnOldWndProc = nullptr;
    Reset(TRUE);
    return former;
}

void CFrameMenuManager::Reset(BOOL)
{
    m_commandImages.clear();
    m_imageLists.clear();
}

BOOL CFrameMenuManager::LoadToolBarImages()
{
    if (m_pFrame == nullptr)
        return FALSE;
    Reset(TRUE);
    int key = 0;
    for (POSITION pos = m_pFrame->m_listControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* bar = static_cast<CControlBar*>(m_pFrame->m_listControlBars.GetNext(pos));
        if (bar == nullptr || !bar->IsKindOf(RUNTIME_CLASS(CToolBar)) || bar->m_hWnd == nullptr)
            continue;
        const auto normal = reinterpret_cast<HIMAGELIST>(bar->SendMessage(TB_GETIMAGELIST));
        if (normal == nullptr)
            continue;
        const int normalCount = ImageList_GetImageCount(normal);
        const auto hot = reinterpret_cast<HIMAGELIST>(bar->SendMessage(TB_GETHOTIMAGELIST));
        const int hotCount = hot != nullptr ? ImageList_GetImageCount(hot) : 0;

        // One copy per bar, the hot images after the normal ones: hot image i sits at normalCount + i.
        auto list = std::make_unique<CImageList>();
        if (!list->Attach(ImageList_Duplicate(normal)))
            continue;
        for (int i = 0; i < hotCount; ++i) {
            const HICON icon = ImageList_GetIcon(hot, i, ILD_NORMAL);
            ImageList_ReplaceIcon(list->m_hImageList, -1, icon);
            ::DestroyIcon(icon);
        }
        CImageList* pList = list.get();
        CString name;
        name.Format("%i", ++key);
        m_imageLists[name] = std::move(list);

        auto* toolBar = static_cast<CToolBar*>(bar);
        const int buttons = static_cast<int>(bar->SendMessage(TB_BUTTONCOUNT));
        for (int i = 0; i < buttons; ++i) {
            UINT nID = 0;
            UINT nStyle = 0;
            int iImage = 0;
            toolBar->GetButtonInfo(i, nID, nStyle, iImage);
            if (LOWORD(nStyle) & TBBS_SEPARATOR)
                continue;
            m_commandImages[static_cast<int>(nID)] =
                MenuCommandImage { pList, iImage, 0, hotCount > 0 ? iImage + normalCount : -1 };
        }
    }
    return TRUE;
}

const MenuCommandImage* CFrameMenuManager::LookupCommandImage(int nCommand) const
{
    const auto it = m_commandImages.find(nCommand);
    return it == m_commandImages.end() ? nullptr : &it->second;
}

CImageList* CFrameMenuManager::LookupImageList(LPCTSTR lpszKey) const
{
    const auto it = m_imageLists.find(CString(lpszKey));
    return it == m_imageLists.end() ? nullptr : it->second.get();
}

LRESULT CALLBACK CFrameMenuManager::FrameMenuManagerWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CFrameMenuManager* manager = FromHandle(hWnd);
    if (manager == nullptr)
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    return manager->WindowProc(hWnd, message, wParam, lParam);
}

LRESULT CFrameMenuManager::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The frame's destruction deletes the frame and this manager with it, so nothing of the manager is touched
    // once the frame's own procedure has run.
    return ::CallWindowProc(m_pfnOldWndProc, hWnd, message, wParam, lParam);
}

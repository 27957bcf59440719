// CFrameMenuManager: the manager of one frame window's menus. It subclasses the frame and keeps, for every command
// that has a button on one of the frame's tool bars, that button's image (and hot image), so the frame's menus can
// show the same pictures. The managers of all frames are found by the frame's window handle.
#pragma once

#include "afx/ImageList.h"
#include "afx/Object.h"
#include "afx/String.h"
#include "win/window.h"

#include <map>
#include <memory>

class CFrameWnd;

// The picture of one command in the menus: an image of a list the manager owns.
struct MenuCommandImage {
    CImageList* pImageList = nullptr; // not owned by the record
    int nImage = 0;
    int nCheckMark = 0;  // 1: the command has no picture of its own and shows a check mark
    int nHotImage = -1;  // index of the hot picture in the same list, -1 when none
};

class CFrameMenuManager : public CObject {
public:
    CFrameMenuManager() = default;
    ~CFrameMenuManager() override;
    CFrameMenuManager(const CFrameMenuManager&) = delete;
    CFrameMenuManager& operator=(const CFrameMenuManager&) = delete;

    // FALSE when a frame is attached already or pFrame is null (or has no window); otherwise subclasses it.
    BOOL AttachFrame(CFrameWnd* pFrame);
    // Gives the frame its own window procedure back and forgets it; the former frame (null when none).
    CFrameWnd* DetachFrame();
    CFrameWnd* GetFrame() const { return m_pFrame; }
    // Rebuilds the pictures from the frame's tool bars (a later bar wins for a command on two bars). FALSE without
    // a frame.
    BOOL LoadToolBarImages();
    // Drops every picture and image list.
    void Reset(BOOL bRestoreItems);

    // The picture of a command; null when it has none.
    const MenuCommandImage* LookupCommandImage(int nCommand) const;
    int GetCommandImageCount() const { return static_cast<int>(m_commandImages.size()); }
    // The list kept under a key ("1" for the first tool bar with images, "2" ...); null when none.
    CImageList* LookupImageList(LPCTSTR lpszKey) const;

    // The manager of a frame window, null when it has none.
    static CFrameMenuManager* FromHandle(HWND hWnd);

protected:
    // Every message of the frame; the frame's own procedure answers it.
    virtual LRESULT WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK FrameMenuManagerWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::map<CString, std::unique_ptr<CImageList>> m_imageLists;
    std::map<int, MenuCommandImage> m_commandImages;
    CFrameWnd* m_pFrame = nullptr;
    HWND m_hWndFrame = nullptr;
    WNDPROC m_pfnOldWndProc = nullptr;
};

// A static that shows a link: underlined text in the link colour (purple once followed), a pointing-hand cursor,
// and an action performed when it is clicked.
#pragma once

#include "uikit/skinnedcontrols/UIStatic.h"

// What a link does when it is followed: open, print or explore a target through the shell, write an e-mail to
// it, or send a message to a window.
class CLinkAction {
public:
    enum { actionNone = 0, actionNotify = 1, actionOpen = 2, actionPrint = 3, actionExplore = 4, actionMail = 5 };

    CLinkAction() { Reset(); }
    CLinkAction(const CLinkAction& other) { *this = other; }
    virtual ~CLinkAction() = default;
    CLinkAction& operator=(const CLinkAction& other) = default;

    void Reset();
    void Set(int nAction, LPCTSTR lpszTarget, LPCTSTR lpszParameters, LPCTSTR lpszDirectory, int nShowCmd,
        UINT nNotifyMessage, HWND hNotifyWnd);
    // FALSE when the action failed; the last error then tells why.
    BOOL Perform(BOOL bReportErrors);
    // Beeps and shows the last error's text; nothing when there is none.
    virtual void ReportError();
    // The text ReportError shows for a last error (nAction names the action of a refused notification).
    static CString ErrorText(int nError, int nAction);

    HWND m_hOwnerWnd;
    int m_nAction;
    CString m_strTarget;
    CString m_strParameters;
    CString m_strDirectory;
    int m_nShowCmd;
    UINT m_nNotifyMessage;
    HWND m_hNotifyWnd; // 0xFFFF: every top-level window of this process
    int m_nLastError;  // -1 none; a shell result up to 32, -2 an unknown action, -3 a refused notification
    HINSTANCE m_hInstance;

private:
    // Posts to every top-level window of this process; TRUE when every post succeeded.
    static BOOL PostToOwnTopLevelWindows(UINT nMessage, LPARAM lParam);
};

class CUIStaticHyperLink : public CUIStatic {
    DECLARE_DYNAMIC(CUIStaticHyperLink)
public:
    CUIStaticHyperLink();
    ~CUIStaticHyperLink() override;

    BOOL SetLinkAction(int nAction, LPCTSTR lpszTarget, LPCTSTR lpszParameters, LPCTSTR lpszDirectory,
        int nShowCmd, UINT nNotifyMessage, HWND hNotifyWnd);

    BOOL CopyWindowFont() override;
    BOOL InitializeStatic() override;
    BOOL UpdateToolTipText() override;
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor) override;
    virtual void LoadLinkCursor();
    virtual void FollowLink();

    BOOL IsVisited() const { return m_bVisited; }
    const CLinkAction& GetLinkAction() const { return m_linkAction; }

protected:
    afx_msg void OnClicked();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    COLORREF m_crUnvisited = RGB(0, 0, 255);
    COLORREF m_crVisited = RGB(128, 0, 128);
    BOOL m_bVisited = FALSE;
    CLinkAction m_linkAction;
    HCURSOR m_hLinkCursor = nullptr;
    BOOL m_bUseWindowText = TRUE; // an empty target: the window text serves
    BOOL m_bReportErrors = TRUE;
};

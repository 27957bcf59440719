// CDialog: a framework window over a dialog of the layer's dialog manager. DoModal runs the dialog in the layer's
// modal loop with the owner disabled; Create makes a modeless one whose dialog keys go through PreTranslateMessage.
// OnInitDialog fills combo and list boxes from the template's dialog-init data, then loads the members into the
// controls (UpdateData(FALSE)); OnOK saves and validates them and ends the dialog only when that succeeded.
#pragma once

#include "afx/DataExchange.h"
#include "afx/Wnd.h"
#include "win/dialog.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // A template in memory (the layer's binary form), for DoModal or CreateIndirect.
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr, void* lpDialogInit = nullptr);

    // The EndDialog value; -1 when the template is missing or the dialog could not be created.
    virtual INT_PTR DoModal();
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr,
        void* lpDialogInit = nullptr);

    virtual BOOL OnInitDialog();
    void EndDialog(int nResult);
    // Moves the focus to the control as the dialog manager does for the keyboard (an edit gets its text selected).
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;

    // The framework's modal loop over the layer's: runs until EndModalLoop, returns the result.
    int RunModalLoop(DWORD dwFlags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int nResult);

    // The window a modal dialog or box of pParent is owned by: the top-level ancestor of pParent, else the main
    // window's last active popup. With pWndTop, the top of the owner's family (the main window) is disabled too
    // when it is another window and enabled; pWndTop receives it (NULL when nothing was disabled) and the caller
    // enables it again when its modal window is gone.
    static CWnd* GetSafeOwner(CWnd* pParent = nullptr, HWND* pWndTop = nullptr);

    // TRUE: controls to members, validated; FALSE: members to controls. FALSE when validation failed.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    // Sends the template's dialog-init data (combo and list strings) to the controls; FALSE for damaged data.
    BOOL ExecuteDlgInit(LPCTSTR lpszResourceName);
    BOOL ExecuteDlgInit(const void* lpResource, DWORD nSize = 0);

    BOOL PreTranslateMessage(MSG* pMsg) override;

    LPCTSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
    const void* m_lpDialogInit = nullptr;
    CWnd* m_pParentWnd = nullptr;
    HWND m_hWndTop = nullptr; // the window disabled during DoModal

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();
    virtual void PreInitDialog();
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    int m_nModalResult = -1;
    bool m_bContinueModal = false;
    bool m_bInModalLoop = false;

    DECLARE_MESSAGE_MAP()

    // The template to create from; *pSize is 0 for one given in memory (its size is not known).
    LPCDLGTEMPLATE FindTemplate(DWORD* pSize = nullptr) const;

private:
    CString m_strTemplateName; // keeps a named template's text
};

// The dialog procedure of framework dialogs: OnInitDialog answers WM_INITDIALOG; the rest goes through the
// window's message maps first and reaches the dialog manager's defaults from there.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

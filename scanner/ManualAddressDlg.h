// The Manual Address dialog: the Scanner Module Configuration dialog's Add when "Manual allocation" is checked.
// It lists the nodes of no scan list and places each node's Poll input and output data at the D registers the user
// types. It works on a copy of its parent's working copy; the parent takes the copy back after IDOK.
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"
#include "scanner/NodeMapListCtrl.h"
#include "scanner/ScanListWorkingCopy.h"

class CManualAddressDlg : public CDialog, public ScanListWorkingCopy, private ScanListObserver {
public:
    enum { IDD = IDD_MANUAL_ADDRESS };

    explicit CManualAddressDlg(CWnd* pParent = nullptr);

    // Where the nodes accepted at OK show: the parent's tables and node lists (none: nowhere).
    ScanListObserver* m_pParentView = nullptr;

    CNodeMapListCtrl m_listNodes;

    // Placement of the edited row's Poll data at a register given as decimal text; the end register's text comes
    // back. FALSE, with the reason shown, when it cannot be placed there.
    BOOL PlaceInputAt(LPCTSTR pszRegister, CString& strEndRegister);
    BOOL PlaceOutputAt(LPCTSTR pszRegister, CString& strEndRegister);
    // Gives back the edited row's Poll input (output) bytes.
    void FreeInputPlacement();
    void FreeOutputPlacement();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // The node of the row being edited, while a row is selected; 100 otherwise.
    BYTE EditedNode() const;
    BOOL PlaceAtRegister(ScanTable table, LPCTSTR pszRegister, CString& strEndRegister);
    void FreeRegisters(ScanTable table);
    CString FreeRange(ScanTable table) const;

    void OnMessage(UINT nId, const CString& strText) override;
};

// The Parameters Edit dialog: the EDS parameters of one node. The caller names the node's EDS file and MAC ID and
// runs the dialog; the dialog keeps the edited values in the node itself, so nothing is read back.
//
// The parameter table and the reading of the EDS file work without the window (CParamTableReader): the report
// generator uses the two text operations on a dialog it never shows, and the dialog's initialisation reads the table.
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"
#include "afx/ComboBox.h"
#include "afx/Edit.h"
#include "afx/Button.h"
#include "devices/EdsParamEntry.h"
#include "scanner/ParamGridCtrl.h"
#include "scanner/ParamTableReader.h"

class CNodeConfig;

class CParamEditDlg : public CDialog, public CParamTableReader {
public:
    enum { IDD = IDD_PARAM_EDIT };

    explicit CParamEditDlg(CWnd* pParent = nullptr);

    enum Operation { kOpNone = 0, kOpReadOne = 1, kOpReadAll = 2, kOpWriteOne = 3, kOpWriteAll = 4 };
    static constexpr UINT kExchangeTimer = 2;
    static constexpr UINT kInfoTimer = 1;
    static constexpr UINT kTimerPeriod = 50;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    // Shows the members of the chosen group, or every parameter for "All Parameters".
    afx_msg void OnGroupChange();
    // Back to the EDS defaults: the selected row's parameter ("Single Value") or every shown one.
    afx_msg void OnDefault();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnClose();
    // Starts reading from the node (the selected parameter or every row, by the mode), or stops the running
    // operation when the button reads "Stop".
    afx_msg void OnRead();
    // The same for writing the values to the node.
    afx_msg void OnWrite();

    // ---- online (ParamEditOnline.cpp) ----
    // Token n (from 1) of an EDS link path: tokens are cut at blanks, a closing double quote also ends one.
    static CString GetPathToken(CString path, int n);
    // Class, instance and attribute of a link path "20 cc 24 ii 30 aa" or "20 cc 25 il ih 30 aa"; false for
    // any other form.
    static bool ParseLinkPath(const CString& path, int& classId, int& instanceId, int& attribute);
    // The raw value of a reply's data bytes for a parameter of that data type; false for a length that carries
    // no value (anything but 1, 2, 4 or 8 bytes).
    static bool DecodeReplyValue(const BYTE* data, int length, WORD dataType, int& value);
    // The data of a write: the attribute, then size bytes of the value, least significant first (bytes past the
    // fourth repeat the sign). Answers the length; 0 for a size that cannot be written (0 or above 8).
    static int MakeWriteData(BYTE attribute, int value, int size, BYTE* out);
    // Fill the mailbox for the parameter of index; FALSE (after a message, once per operation) when nothing can
    // be sent for it.
    BOOL BuildReadRequest(int index);
    BOOL BuildWriteRequest(int index);
    // A value read from the node into the selected row's value cell.
    void RefreshValueCell(int index);

    int GetSelectedRow() const { return m_grid.GetSelectedRow(); }
    void SetSelectedRow(int row) { m_grid.SetSelectedRow(row); }
    // Range, default and help of the selected row in the two boxes.
    void ShowValueInfo();
    // The value cell of a row after its value became the default.
    void ShowDefaultValue(int row);
    // Every present parameter's name and value into the node with that number of the selected network; answers
    // whether anything was stored.
    bool StoreToNode(BYTE nNode);
    CParamGridCtrl& Grid() { return m_grid; }
    int GetOperation() const { return m_nOperation; }
    BOOL IsIdle() const { return m_bIdle; }

    BYTE m_nNodeMacId = 0;
    int m_nValueScope = 0; // 1: Read and Write act on the current parameter only; else on all of them

private:
    // Both online bytes of the document are 0 (or there is no document).
    static bool IsOffline();
    // Withdraws this dialog's explicit request and ends any operation: every way of closing does it.
    void EndOperation();
    void EnableCommands(BOOL enable);
    // One step of the exchange with the node, on timer 2.
    void ExchangeStep();
    void StartOperation(bool read);
    // Back to idle: both buttons with their texts and enabled, Default and the combos enabled.
    void FinishOperation();
    BOOL PostRequest(BYTE service, int index, const BYTE* data, int length);
    // A message box shown while the exchange waits (timer ticks meanwhile do no exchange work).
    void ShowBox(const CString& text);
    // A read value into the table, the grid and its cell; a length that carries no value is reported instead.
    void ApplyReply(const BYTE* data, int length);

    CParamGridCtrl m_grid;
    int m_nLastShownRow = -1;
    CButton m_defaultButton;
    CComboBox m_modeCombo;
    CButton m_writeButton;
    CButton m_readButton;
    CEdit m_helpBox;
    CEdit m_valueInfoBox;
    CComboBox m_groupCombo;
    int m_nOperation = kOpNone;
    int m_nRequestIndex = 0;
    int m_nWalkRow = 0;
    BOOL m_bIdle = FALSE;
    bool m_bGridShown = false;
    // The mailbox's request is this dialog's, for the running operation.
    bool m_bAwaiting = false;
    // The mailbox's request is this dialog's, for an operation stopped since: its reply is dropped.
    bool m_bStale = false;
    // A single-value request waits for an idle mailbox.
    bool m_bPostWanted = false;
    bool m_bInBox = false;
    // Messages shown once per operation.
    bool m_bPathReported = false;
    bool m_bSizeReported = false;
    bool m_bLengthReported = false;
    // The first error answer of a walk, shown when the walk ends.
    CString m_strWalkError;

    DECLARE_MESSAGE_MAP()
};

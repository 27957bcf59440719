// The RTU Configuration dialog: one RTU adapter node of the small family, its adapter settings and its eight
// special-module slots. The opener sets the node address and copies the node's RTU block in (SetFromConfig), runs
// the dialog and after IDOK copies the block back (CopyToConfig). The Modbus gateway is not part of the copy: the
// Gateway button and a scan work on the node's own record, so Cancel does not undo them.
//
// The dialog shows the adapter, the eight slots and the digital I/O as ten pictures, opens the sub-dialogs that edit
// them, keeps the data lengths in step with what is configured, and runs four online operations (Scan IO, Download,
// Reset RTU, Diagnostic) as explicit messages through the online engine's mailbox, one per tick of its 50 ms timer.
#pragma once

#include "afx/Button.h"
#include "afx/Dialog.h"
#include "afx/Edit.h"
#include "afx/Static.h"
#include "model/RtuConfig.h"
#include "resources/resource.h"
#include "rtu/RcfFiles.h"

#include <vector>

class CNodeConfig;
class CTessarinDoc;
class CRtuConfigDlg;

// One picture position: the bitmap the dialog gives it, with the dialog's names, counts and selection frame drawn
// over it, so that they show whatever order the windows paint in.
class CRtuPictureStatic : public CStatic {
public:
    CRtuConfigDlg* m_pOwner = nullptr;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

class CRtuConfigDlg : public CDialog {
public:
    enum { IDD = IDD_RTU_CONFIG };
    static constexpr int kPositions = 10; // 1 the adapter, 2-9 slots 1-8, 10 the digital I/O
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTimerMs = 50;
    // The largest data length a node's Poll size holds.
    static constexpr int kMaxDataLength = 255;

    enum Step : int {
        StepNone = 0,
        StepGetAdapterSetup,
        StepGetSpecialModule,
        StepGetGateway,
        StepSetAdapterSetup,
        StepSetSpecialModule,
        StepSetGateway,
        StepResetAdapter,
        StepGetAdapterDiagnosis,
        StepGetModuleStatus,
        StepGetSlaveStatus,
    };

    explicit CRtuConfigDlg(CWnd* pParent = nullptr);

    // The header fields and the eight special-module entries, in and out; the gateway is left alone.
    void SetFromConfig(const CRtuConfig& config);
    void CopyToConfig(CRtuConfig& config) const;

    BYTE m_nMacId = 0;
    // The working copy, in the order of the node's RTU block.
    BYTE m_nInputLength = 0;  // bytes the adapter produces: the node's Poll input size
    BYTE m_nOutputLength = 0; // bytes it consumes: the node's Poll output size
    BYTE m_nDiPoints = 0;
    BYTE m_nDoPoints = 0;
    BYTE m_nSpecialModules = 0;
    int m_nAdapterValue1 = 0; // the adapter's diagnosis word as last scanned
    int m_nAdapterValue2 = 0; // adapter attribute 9 as last scanned
    BYTE m_nDiagInterval = 0; // seconds
    BYTE m_nOfflineTreatment = 0;
    BYTE m_nErrorTreatment = 0;
    BYTE m_bControlStatusWords = 0;
    RtuModuleEntry m_modules[CRtuConfig::kSpecialModules];

    // The data lengths as counted, before they go into their bytes: OK refuses one above kMaxDataLength.
    int m_nInputTotal = 0;
    int m_nOutputTotal = 0;

    std::vector<RcfModelEntry> m_models;
    BYTE m_nSelection = 0; // 0 none, else the picture position
    CString m_strDiagnostics;

    // Online state.
    int m_bBusy = 0;
    int m_nStep = StepNone;
    BYTE m_nAttribute = 0;
    BYTE m_nInstance = 0;
    BYTE m_nProgress = 0;
    int m_nDiagnosisWord = 0;
    int m_setupAttributes[16]{};
    int m_attributeBlock[100]{};
    int m_slaveStatus[8]{};

    CString FindModelName(int nCode) const;
    BOOL IsKnownModel(int nCode) const;
    CString GetRcfModelName(int nCode) const { return ::GetRcfModelName(nCode); }
    CString GetRcfLinkName(int nCode, int nCr) const { return ::GetRcfLinkName(nCode, nCr); }

    // The picture position (1-10) holding a client point, 0 when none; both bounds strict.
    static int HitTest(CPoint point);
    static CRect PositionRect(int nPosition);

    void EditRtuSetup();
    void EditDigitalPoints();
    void EditSpecialModule(int nSlot);
    void RecalcIoLengths();
    void EndOnlineOperation();

    void BuildModuleBlock(int nSlot);
    void BuildGatewayBlock(int nInstance);
    void ApplyAutoLinks(int nCode, int nSlot);
    CString NextProgressMark();
    static CString ModuleOrdinalText(int k);
    static CString ModuleStatusText(int nStatus);
    static CString SlaveStatusText(int nStatus);

    // The names, point counts and selection frame, in client coordinates of the dialog, into a DC whose origin
    // lies at origin of the dialog's client area.
    void DrawOverlay(CDC* pDC, CPoint origin);

    afx_msg void OnScanIo();
    afx_msg void OnDownload();
    afx_msg void OnResetRtu();
    afx_msg void OnDiagnostic();
    afx_msg void OnIoMapping();
    afx_msg void OnGateway();
    afx_msg void OnTimer(UINT_PTR nIDEvent);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CTessarinDoc* Document() const;
    CNodeConfig* Node() const;
    // Revision 1 with a minor revision below 3: no gateway.
    BOOL IsBeforeGateway() const;
    // Either online byte set: the timer works.
    BOOL IsDocumentOnline() const;
    // The first set and the second clear: operations may start.
    BOOL IsOnlineReady() const;
    void EnableOnlineButtons(BOOL bEnable);
    void ShowDiagnostics();
    void StartOperation(int nStep, BYTE nAttribute, BYTE nInstance, UINT nText, const CString& strSuffix = CString());
    void UpdatePictures();
    void Select(int nPosition);
    // Ends the operation with a text (shown by the end).
    void EndWith(const CString& strText);
    void PostStepRequest();
    void OnReply(int nValue);
    void OnAdapterSetupReply(int nValue);
    void OnSpecialModuleReply(int nValue);
    void OnGatewayReply(int nValue);
    void NextScannedSlot();
    void NextDownloadedSlot();
    void GatewayDecision();
    void OnDiagnosisReply(int nValue);
    CString StatusReport(BOOL bSlaves) const;

    CButton m_btnScan;
    CButton m_btnDownload;
    CButton m_btnReset;
    CButton m_btnDiagnostic;
    CButton m_btnGateway;
    CEdit m_editDiagnostics;
    CRtuPictureStatic m_pictures[kPositions];
    CBitmap m_bitmaps[4]; // digital I/O, slot with a module, empty slot, adapter
};

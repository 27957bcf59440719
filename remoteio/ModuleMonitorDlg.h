// The Monitor dialog: the live data of one module of a monitored station. Every 20 ms tick it reads the module's
// output or input block from the PLC's D registers (in turn) and writes the values into its read/write list: the
// channels' values as "H%X", the mapped parameters' by their data type. A write that the Set Value dialog hands
// over goes out on the next tick, between two reads.
//
// The station editor sets the fields below before the run; the blocks start where the Module Configuration dialog
// shows them, and a block without a register is not read.
#pragma once

#include "afx/Dialog.h"
#include "afx/TreeCtrl.h"
#include "model/IoModuleRecord.h"
#include "online/LinkRequestFrame.h"
#include "remoteio/ModuleLibrary.h"
#include "remoteio/ReadWriteListCtrl.h"
#include "resources/resource.h"

#include <vector>

class CRemoteIoConfigDlg;
class CRemoteIoStation;
class CTessarinDoc;

// The link the monitor's frames go through: the main frame's, unless a test gives its own.
class CMonitorLink {
public:
    virtual ~CMonitorLink() = default;
    virtual LinkHeader GetLinkHeader() = 0;
    // As CCommLink::Exchange: the bytes received, or CCommLink::kExchangeFailed.
    virtual int Exchange(const BYTE* pRequest, int nRequestLength, BYTE* pReply, int nReplySize, int nExpected) = 0;
};

class CModuleMonitorDlg : public CDialog {
public:
    enum { IDD = IDD_MODULE_MONITOR };
    enum { kPollStopped = 0, kPollOutput = 1, kPollInput = 2, kPollWrite = 3 };
    static constexpr UINT kTimerId = 0;
    static constexpr UINT kPollMs = 20;
    static constexpr int kRowHeight = 22;
    static constexpr int kChunkWords = 120;   // words of one read request
    static constexpr int kTimeoutsToStop = 3; // unanswered reads in a row after which polling stops
    static constexpr int kFirstExtendedRegister = 32768;

    explicit CModuleMonitorDlg(CWnd* pParent = nullptr);
    ~CModuleMonitorDlg() override;

    // Set by the station editor before each run.
    int m_nMacId = 0;
    CRemoteIoStation* m_pStation = nullptr;
    CIoModuleRecord m_module;
    int m_nModuleIndex = 0;
    CRemoteIoConfigDlg* m_pEditor = nullptr;
    CTessarinDoc* m_pDoc = nullptr;
    int m_nInputStart = 0; // the editor's D addresses of the module's blocks
    int m_nOutputStart = 0;
    CMonitorLink* m_pLink = nullptr; // null: the main frame's link

    // The poll.
    int m_nPollState = kPollStopped;
    int m_nResumeState = kPollStopped;
    BYTE m_writeFrame[256] {};
    int m_nWriteLength = 0;
    int m_nWriteExpected = 0;
    int m_nRequestFamily = 0; // product code of the station's scanner: 0x42 the command-code family
    int m_nTimeouts = 0;
    BOOL m_bTimedOut = FALSE; // polling stopped after unanswered reads

    CModuleLibrary m_library;
    int m_nVersionIndex = 1;
    HTREEITEM m_hRemembered = nullptr;
    CTreeCtrl m_tree;
    CReadWriteListCtrl m_list;

    BOOL IsCommandFamily() const { return m_nRequestFamily == 0x42; }
    BOOL IsDigitalModule() const { return ((m_module.nConfigModuleId >> 11) & 7) == 1; }
    // The version block equal to the record's version (else the first), and its channel rows (bounded by the
    // record's lists and 64).
    const CModuleIoDescription* Version() const;
    int CountInputRows() const;
    int CountOutputRows() const;

    void RefreshList();
    void AddIoRows(CListCtrl& list);
    void AddGroupParameters(CListCtrl& list, int nGroup, const CString& strName);
    void AddParameterRow(CListCtrl& list, int n);

    // The first register of a block (FALSE: the block has none and is not read) and its words.
    BOOL GetInputStart(int& nRegister) const;
    BOOL GetOutputStart(int& nRegister) const;
    int GetInputWords() const;
    int GetOutputWords() const;
    static int ToLinkAddress(int nRegister, BOOL bCommandFamily);

    // The reply's words of a block, from the last good read.
    void ShowInputValues(CListCtrl& list);
    void ShowOutputValues(CListCtrl& list);
    void ShowInputParameterValues(CListCtrl& list);
    void ShowOutputParameterValues(CListCtrl& list);
    // Word index of mapped parameter n in the block of a direction (bInput), and its text there.
    int GetParameterWord(int n, BOOL bInput) const;
    CString FormatParameterValue(int n, BOOL bInput) const;

    // One write frame handed over by the Set Value dialog; FALSE while an earlier one waits to be sent.
    BOOL QueueWrite(const BYTE* pFrame, int nLength, int nExpected);
    BOOL IsWritePending() const { return m_nPollState == kPollWrite; }

    LinkHeader GetLinkHeader();
    int Exchange(const BYTE* pRequest, int nRequestLength, BYTE* pReply, int nReplySize, int nExpected);
    // A manager error reply: reported by the view; the editor then leaves monitoring.
    void ReportLinkError(const BYTE* pReply, int nLength);
    // One tick of the poll.
    void PollOnce();
    BOOL IsDocumentOnline() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Reads count words from register start into words, in requests of at most kChunkWords; FALSE when one failed.
    BOOL ReadBlock(int nStart, int nCount, std::vector<int>& words);
    BOOL ReadChunk(int nStart, int nCount, std::vector<int>& words);
    void StopPolling();
    void ShowChannelValues(CListCtrl& list, BOOL bInput);
    void ShowParameterValues(CListCtrl& list, BOOL bInput);
    const CModuleParamRecord* Param(int n) const;
    static void SetCellText(CListCtrl& list, int nRow, int nColumn, const CString& text);
    static int BlockWord(const std::vector<int>& words, int w);
    static unsigned BlockLong(const std::vector<int>& words, int w);

    std::vector<int> m_inputWords;
    std::vector<int> m_outputWords;
};

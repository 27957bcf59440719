// The network canvas: the one view of the document, and the home of all per-window state that is not saved (the
// online engine, the scan results, the clipboards, the in-place name edit, the EDS wizard, the drawing resources).
// Each area of the view keeps its handlers in a file of its own (TessarinView<Area>.cpp) and its state in a record
// declared in the area's header (TessarinView<Area>.h), held below as one member.
#pragma once

#include "app/TessarinViewClipboard.h"
#include "app/TessarinViewDragDrop.h"
#include "app/TessarinViewDraw.h"
#include "app/TessarinViewEngine.h"
#include "app/TessarinViewLink.h"
#include "app/TessarinViewPrint.h"
#include "app/TessarinViewProjectList.h"
#include "app/TessarinViewScan.h"
#include "app/TessarinViewTransfer.h"
#include "edswizard/EdsWizard.h"
#include "model/HostModuleEntry.h"
#include "online/CommandBlockExchange.h"
#include "online/ManagerErrorReporter.h"
#include "online/OutputMessageSink.h"
#include "resources/resource.h"
#include "uikit/skins/SkinnedScrollView.h"
#include "win/treeview.h"

#include <memory>
#include <vector>

class CCanvasPaintCache;
class CInterfaceUnitTransport;
class CMainFrame;
class CNetworkConfig;
class CNodeConfig;
class COnlineProgressDlg;
class CTessarinDoc;
class CLinkReply;
class CTreeCtrl;
struct DriverRecord;
struct EntryBlockLayout;

// Set while the box of a manager error is open: further manager errors meanwhile show none.
extern BYTE g_bManagerErrorShown;

class CTessarinView : public CSkinnedScrollView, public CManagerErrorReporter, public COutputMessageSink {
    DECLARE_DYNCREATE(CTessarinView)
public:
    static constexpr UINT kNameEditId = IDC_NAME_EDIT;
    static constexpr UINT_PTR kEngineTimer = 1;     // 10 ms: the online step engine
    static constexpr UINT_PTR kConnectTimer = 2;    // 100 ms: connecting to the communication manager
    static constexpr UINT_PTR kHostImportTimer = 3; // 100 ms, once: the host's hardware configuration

    ~CTessarinView() override;

    CTessarinDoc* GetDocument() const;
    // The network g_selectedNetwork names, or null when none is selected or the index is outside the list.
    CNetworkConfig* GetSelectedNetwork() const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    // Printing (TessarinViewPrint.cpp).
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // The printable area in 1/96 inch, the rows the nodes need and the pages they fill, on a printer's DC.
    void ComputePrintLayout(CDC* pDC, CPrintInfo* pInfo);
    void PrintPageNodes(CDC* pDC, CPrintInfo* pInfo);
    void PrintPageNumber(CDC* pDC, CPrintInfo* pInfo);
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    // Drawing (TessarinViewDraw.cpp): one node of the selected network at its anchor, as the canvas and the
    // printout place it.
    void DrawNode(CDC* pDC, int x, int y, BYTE nMacId);
    // Repaints the band of the canvas a node of the selected network paints in; nothing when it is not on the canvas.
    void InvalidateCanvasNode(BYTE nMacId);

    // The manager closed the link (TessarinViewLink.cpp): while online and idle, told as the next command would
    // tell it, and offline. A running operation meets the closed link in its own exchange and reports it there.
    void OnManagerLinkLost();
    // Message Output (TessarinViewOutput.cpp): appends a line with the current local time, the code and the text.
    void AddOutputMessage(int code, CString text) override;
    // Communication errors (TessarinViewErrors.cpp).
    // A reply of nLength bytes received: TRUE when it is the manager's error reply (byte 0 0x80 or 0x81), which
    // takes the document offline and shows the manager's text, one box at a time; FALSE for any other reply.
    // Bytes beyond nLength are never read: a missing code byte reads as unknown.
    BOOL ReportManagerError(const BYTE* pReply, int nLength) override;
    // Rewrites the error-code log beside the program with m_engine.nTxLength bytes sent and m_engine.nRxLength
    // received (each cut to 255, the members keeping the cut value; a failed receive's -1 writes none). A log that
    // cannot be created is reported in the framework's file-error box.
    void WriteErrorCodeLog(const BYTE* pSent, const BYTE* pReceived);
    // Node commands (TessarinViewNodeCommands.cpp).
    // A network is selected and one of its canvas positions is selected.
    BOOL HasSelectedNode();
    // The first selected canvas position, or -1.
    static int FirstSelectedPosition(const CNetworkConfig& network);
    // The canvas position that selection entry k names and the MAC ID drawn there; false for an entry or a position
    // that names nothing (unselected, empty, or damaged).
    static bool SelectedNode(const CNetworkConfig& network, int k, BYTE& position, BYTE& macId);
    // 1 when no canvas position of the selected network holds the MAC ID, else 0.
    int IsNodeAddressFree(BYTE nMacId);
    // The lowest MAC ID no node of the selected network holds, or -1 when all 64 are taken.
    int LowestFreeNodeAddress();
    // The lowest free MAC ID into nMacId; false, after the network-full report, when there is none.
    bool TakeFreeNodeAddress(BYTE& nMacId);
    // Returns node record nMacId of the network to a new node's state, as Remove leaves it; the canvas is not
    // touched. Also run on a free record before a device is staged there, so nothing of an earlier node remains.
    static void ResetNodeRecord(CNetworkConfig& network, BYTE nMacId);
    // Also called directly: the canvas's double click runs Properties, the Device List's double click Add.
    afx_msg void OnEditAdd();
    afx_msg void OnEditRemove();
    afx_msg void OnEditProperties();
    afx_msg void OnUpdateNodeCommand(CCmdUI* pCmdUI);

    // Canvas mouse work (TessarinViewMouse.cpp).
    // The canvas position whose node box holds a client point (the boxes lie in content coordinates, so the
    // vertical scroll position is added), or -1.
    int HitTestPosition(CPoint point) const;
    // The grey band under the header, hit in window coordinates whatever the scroll position.
    BOOL HitTestNameBand(CPoint point) const;

    // Canvas commands (TessarinViewCanvasCommands.cpp) and the node clipboard (TessarinViewClipboard.cpp).
    afx_msg void OnNetworkScannerSetting();
    afx_msg void OnUpdateNetworkScannerSetting(CCmdUI* pCmdUI);
    afx_msg void OnEditParameterEdit();
    afx_msg void OnViewRefresh();
    afx_msg void OnFileGenerateReport();
    afx_msg void OnUpdateFileGenerateReport(CCmdUI* pCmdUI);
    afx_msg void OnEditSelectAll();
    // The EDS wizard (TessarinViewEdsOperation.cpp).
    afx_msg void OnToolsEdsOperation();
    // Tools > Send Explicit Message (TessarinViewMonitor.cpp).
    afx_msg void OnSendExplicitMessage();
    afx_msg void OnNodeEdsOperation();
    afx_msg void OnEditCut();
    afx_msg void OnEditCopy();
    afx_msg void OnEditPaste();

    // Project List (TessarinViewProjectList.cpp).
    // "ZR40DNET-3C , Master , Rack 1 , Slot 3 , Node Address 0 ."; empty for a null network.
    CString FormatNetworkTreeLabel(const CNetworkConfig* pNetwork) const;
    // Appends one network item and selects the last network (selectFirst 0) or the first.
    void InsertNetworkTreeItem(int model, int mode, int rack, int slot, int nodeAddress, int selectFirst, int state);
    // After going online: compares the networks with the scanner modules found in the PLC, adopting the PLC's
    // values when asked, adds the modules no network has, and repaints.
    void RebuildProjectTree(BYTE commandFamily, const std::vector<FoundModuleRecord>& found, int adopt);
    // Relabels the tree's network items in key order and selects the item of network nIndex.
    void SelectProjectTreeItem(CTreeCtrl* pTree, int nIndex);
    // The D-register start of a new modular network; a small-family list gets all its starts instead, and 0.
    static int NextStartAddress(std::vector<CNetworkConfig*>& networks);

    // Node placement (TessarinViewPlacement.cpp). Takes m_scan.nodes[nMacId] into the selected network (or, with
    // bTransferNetwork, the network of the upload under way): a node already on the canvas is only compared with it,
    // any other is placed at the first free position. A bad MAC ID or network index changes nothing.
    void MatchNodeWithEds(BYTE nMacId, BOOL bTransferNetwork);
    // The Output line (code 101) and then the box of a network without room for another node.
    void ReportNetworkFull();
    // The Output line (code 111) naming a node that left its scan list, so that the user maps it again: its
    // connections changed, or (nFormerMacId 0-63) it moved there from that MAC ID.
    void ReportLeftScanList(BYTE nMacId, const CNodeConfig& node, int nFormerMacId = -1);
    // Gives the selected network's node the default I/O connection of the EDS file. Always 1.
    int SetDefaultPollConnection(BYTE nMacId, CString strEdsFile);
    // A device found at a MAC ID not on the selected network's canvas joins as one dropped from the Device List
    // does: the connection defaults, then its EDS file's default connection with that connection's sizes (none
    // without a file, strEdsFile ""). A node on the canvas keeps the connections it has.
    void GiveNewNodeDefaultConnection(BYTE nMacId, const CString& strEdsFile);
    // The identity key of a Device List item's serial, or "".
    CString LookupNodeKey(int nSerial);

    // Host hardware-configuration import and address check (TessarinViewHostImport.cpp).
    // Reads the host's scanner modules into the document's m_hostModules; nothing unless launched by the host.
    void LoadHardwareConfigModules(int nUnused);
    // TRUE when the networks' D-register blocks agree with the host's modules and overlap nowhere; otherwise the
    // conflicts are in the Message Output window, a box told the user, and FALSE. It checks the document's
    // networks; the arguments are not used.
    BOOL CheckAddressConflicts(std::vector<CNetworkConfig*>& networks, int nUnused);
    // Once, after a launch by the host: brings the networks in line with the host's modules and lists them all.
    void MergeHostModules(std::vector<CNetworkConfig*>& networks, std::vector<HostModuleEntry>& modules);

    // The link to the communication manager (TessarinViewLink.cpp).
    // One connect attempt: 10 without a manager window, 1 when connected, 0 when the port is unknown or the
    // connect failed (the manager is greeted again).
    int ConnectManager();
    // The monitor's write-multiple frame of n words the caller has laid out (CRC included): 17 + 2n, or 0 without a
    // usable driver or room.
    int BuildWriteMultipleRequest(const DriverRecord* pDriver, BYTE nStation, BYTE nFunction, int nAddress,
                                  int nWords, const BYTE* pBytes, BYTE* pOut, int nOutSize);
    afx_msg void OnNetworkOnline();
    afx_msg void OnUpdateNetworkOnline(CCmdUI* pCmdUI);
    afx_msg void OnCommunicationSetting();
    afx_msg void OnUpdateCommunicationSetting(CCmdUI* pCmdUI);
    afx_msg void OnEthernetSetting();
    afx_msg void OnUpdateEthernetSetting(CCmdUI* pCmdUI);
    afx_msg void OnUpdateInterfaceUnitSetting(CCmdUI* pCmdUI);
    // Mapped together with the Upload and Download commands.
    afx_msg void OnUpdateNetworkUpload(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNetworkDownload(CCmdUI* pCmdUI);

    // The online operation commands (TessarinViewOnlineCommands.cpp).
    afx_msg void OnScanNetwork();
    afx_msg void OnUpdateScanNetwork(CCmdUI* pCmdUI);
    afx_msg void OnProjectUpdate();
    afx_msg void OnNetworkDownload();
    afx_msg void OnProjectDownload();
    afx_msg void OnNetworkUpload();
    afx_msg void OnProjectUpload();
    // Going online under its progress dialog, the Project List rebuilt with nRebuildMode at the end.
    void RunGoingOnline(UINT nText, int nRebuildMode);
    // m_transfer.networks := the project's only network, or the networks chosen in the selection dialog; FALSE
    // (nothing to do) when none is chosen, or a download's only network does not match the host.
    BOOL ChooseTransferModules(BOOL bUpload);
    // Leaves out, each with its line and box, the networks a node entry cannot describe; FALSE when none is left.
    BOOL DropOversizedModules();
    void RunDownload();
    void RunUpload();
    // A transfer's progress dialog, with its first text, following the chosen networks; the outcome cleared.
    void PrepareTransferProgress(COnlineProgressDlg& progress, UINT nText);
    // After the progress dialog (nResult): the closing step nClosingStep runs next, unless the engine has already
    // taken a waiting explicit message, which keeps its step; a dialog not ended by the transfer finishes it.
    void ArmClosingStep(int nClosingStep, INT_PTR nResult);
    void FinishOfflineTransfer();

    // The online step engine (TessarinViewEngine.cpp): one tick of timer 1 (start counters, watchdog, dispatch).
    void OnEngineTick();
    // Every start and every going offline: the failure counts from 0 and no operation running.
    void ResetEngineCounts();
    // Whether a reply answers the request: it names the station the document's channel asked (system channel), or
    // comes over Ethernet, whose replies name none. Every family and the monitor send any other again.
    bool IsFromRequestedStation(const CLinkReply& reply) const;
    // Going online and browse in the Modbus-code family (TessarinViewModbusOnline.cpp).
    // At most one exchange: the request of m_engine.nStep, then the reply's handling.
    void StepModbusFamily();
    void HandleModbusFamilyReply(BYTE nLength, const BYTE* pReply);
    // 1 when the CRC-16 after the covered bytes of the reply frame's data block matches, else 0 (also when the
    // covered bytes would run past the 40 bytes of the block).
    int CheckBlockCrc(int nType, const CLinkReply& reply);
    // Fills m_scan.foundModules from the unit identifiers (kind 0, eight) or slot identifiers (kind 1, twelve); the
    // count.
    int CountScannerModules(int nKind, const int* pIds);
    // Going online and browse in the command-code family (TessarinViewCommandOnline.cpp).
    void StepCommandFamily();
    void HandleCommandFamilyReply(int nLength, const BYTE* pReply);
    // The text of a PLC's refusal: the command of its reply (bit 15 set) and its error code.
    static CString ReportPlcError(int nCommand, int nCode);
    // Downloads and uploads in the command-code family (TessarinViewCommandTransfer.cpp), stepped by
    // StepTransferFamily.
    void HandleTransferCommandReply(BYTE nLength, const BYTE* pReply);
    // Going online through the PC interface unit (TessarinViewInterfaceUnit.cpp).
    // The unit's transport; null restores the null transport the program runs with.
    void SetInterfaceUnitTransport(std::unique_ptr<CInterfaceUnitTransport> pTransport);
    // Prepares and sends the message of the step in m_scan.nIdentityAttribute for MAC ID currentNode; not ready after
    // it.
    void BuildInterfaceUnitFrame();
    // Decodes the frames the unit received since the last call; a receive failure ends the walk with a box.
    void HandleInterfaceUnitReply();

    // ---- state: one record per area ----
    ViewLinkState m_link;
    ViewEngineState m_engine;
    ViewScanState m_scan;
    ViewTransferState m_transfer;
    CEdsWizard m_edsWizard;
    CMainFrame* m_pMainFrame = nullptr;
    ViewCanvasState m_canvas;
    ViewDragState m_drag;
    ViewPrintState m_print;
    ViewClipboardState m_clipboard;
    ViewTreeEditState m_treeEdit;

protected:
    CTessarinView();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnReservedCommand();
    // Canvas mouse work (TessarinViewMouse.cpp).
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKillFocusNameEdit();
    // Device List drag and drop (TessarinViewDragDrop.cpp).
    afx_msg void OnBeginDragDeviceList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClkDeviceList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    // Message Output (TessarinViewOutput.cpp).
    afx_msg void OnDblClkOutputList(NMHDR* pNMHDR, LRESULT* pResult);

    afx_msg void OnSelChangedProjectTree(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClkProjectTree(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnRClickProjectTree(NMHDR* pNMHDR, LRESULT* pResult);
    // PROJECT menu (TessarinViewProjectCommands.cpp).
    afx_msg void OnProjectAdd();
    afx_msg void OnProjectCopy();
    afx_msg void OnProjectPaste();
    afx_msg void OnProjectDelete();
    afx_msg void OnProjectProperties();
    DECLARE_MESSAGE_MAP()

private:
    // The link to the communication manager (TessarinViewLink.cpp).
    void OnConnectTimer();
    // The connected half of Network > Online: the driver choice, then offline, or going online.
    void GoOnlineOrOffline();
    // The Communication Setting dialog with the frame's driver and the document's station; OK stores them.
    void RunCommSettingDialog();

    // Project List (TessarinViewProjectList.cpp).
    // The frame's Project List; null before the frame has one.
    CTreeCtrl* ProjectTreeCtrl() const;
    // The edit's focus loss keeps its name in the network selected until now.
    void HideNameEdit();
    // Makes the network of a network item the selected one and repaints; FALSE for the root.
    BOOL SelectNetworkOfItem(CTreeCtrl& tree, HTREEITEM hItem);
    // Shows menu IDR_PROJECT_MENU at the screen point, its items enabled for a network item or for the root and empty
    // space.
    void TrackProjectMenu(CPoint point, BOOL bOnNetwork);

    // Canvas commands (TessarinViewCanvasCommands.cpp).
    // The Project List item of the network takes the network's name.
    void RelabelNetworkItem(const CNetworkConfig& network);

    // PROJECT menu (TessarinViewProjectCommands.cpp).
    // Appends the network with its start addresses, lists it with the state's image and selects it.
    void AppendNetwork(std::unique_ptr<CNetworkConfig> network, int nState);

    // Canvas mouse work (TessarinViewMouse.cpp).
    // Keys typed into the name edit that are also the frame's accelerators (Delete, Ctrl+X ...).
    BOOL IsNameEditKey(const MSG* pMsg) const;
    // The identity question and then the scanner dialog or the node's properties, for the node at a position.
    void OpenNodeAtPosition(CNetworkConfig& network, BYTE nPosition);
    void RunScannerModuleConfig(CNetworkConfig& network, BYTE nMacId);
    // Menu IDR_CANVAS_MENU at a screen point.
    void TrackCanvasMenu(CPoint screen);

    // Device List drag and drop (TessarinViewDragDrop.cpp).
    // The frame's Device List; null before the frame has one.
    CTreeCtrl* DeviceTreeCtrl() const;
    // Ends a drag: the drag image, the capture and the drag state go; nothing is dropped.
    void EndDeviceDrag();
    // Places the device of a Device List item as Add does, at the lowest free MAC ID.
    void DropDevice(CNetworkConfig& network, HTREEITEM hItem);
    // Stages the device of an identity key in the free record nMacId and in m_scan.nodes[nMacId]: identity, name,
    // default connection and icon number. FALSE, after the reader's message, when the icon table cannot be read.
    BOOL StageCatalogDevice(CNetworkConfig& network, BYTE nMacId, const CString& key);

    // Printing (TessarinViewPrint.cpp): the MAC IDs of the selected network's canvas, in canvas order.
    std::vector<BYTE> PrintedNodes() const;

    // Drawing (TessarinViewDraw.cpp).
    // Draws an icon file at 48 x 48 through list with the given style; nothing when the file does not load.
    void DrawIconFile(CDC* pDC, CImageList& list, const CString& strFile, POINT topLeft, UINT nStyle);
    // m_canvas's paint cache, made at the first paint.
    CCanvasPaintCache& PaintCache();

    // The online step engine (TessarinViewEngine.cpp).
    void StartGoingOnline();
    void StartBrowse();
    // The family routines the dispatch calls; the transfer and command-code routines come with their operations.
    void StepOnlineFamily();
    void StepTransferFamily();
    void StepMailbox();
    // The exchange of the request in m_engine.txBuffer: TRUE when the reply is to be judged by the family's handler;
    // the failure, manager-error and short-reply rules are applied here.
    // pReply (nReplySize bytes) takes a reply longer than m_engine.rxBuffer, which then gets its first bytes.
    BOOL ExchangeEngineRequest(int nLength, BYTE* pReply = nullptr, int nReplySize = 0);
    // Ends going online or a browse that did not complete (before any box): nothing runs, the dialog may close.
    void EndOnlineFailed();
    // Going online found no scanner module in the PLC: ended, told in the output and in a box.
    void EndNoScannerFound();
    // Five failed exchanges: the MPU's silence in the output and in a box; offline.
    void GiveUpNoMpuResponse();
    // An unexpected reply to the current step; after its poll limit the step restarts at nRestartStep, and the
    // second restart gives up: the network's silence in the output and in a box.
    void CountUnexpectedReply(int nRestartStep);
    // An unexpected reply counted: past nPollLimit of them the step restarts at nRestartStep. True, the counts
    // cleared, when that restart is one more than nMaxRestarts: the caller gives up.
    bool CountStepRestart(int nRestartStep, int nPollLimit, int nMaxRestarts);
    // The status word echoed the block: its reply is read at nReadStep, with the poll and restart counts cleared.
    void BeginReplyRead(int nReadStep);
    // A command-code reply to the block write or the status poll, judged; the step moves on when it is the step's
    // own. The caller counts what the verdict says is unexpected and acts on a refusal.
    CCommandBlockExchange::Verdict AdvanceCommandHandshake(const CLinkReply& reply);
    // The operation ends because the scanner never gave a sound reply: the output line and the box.
    void GiveUpNoScannerResponse();
    // A scanner block of another type or sequence while going online: asked again, the eleventh in a row gives up.
    // True when it gave up.
    bool CountWrongBlock();
    // A data block whose CRC did not match: the block again; above five the operation ends with a box.
    void CountCrcError();
    // A give-up's box, after the exchange log when logging is on.
    void ShowEngineFailure(UINT nText);

    // Going online and browse, Modbus-code family (TessarinViewModbusOnline.cpp).
    int BuildModbusFamilyRequest();
    int BuildModbusBlockRequest(int nSlot);
    // The unit position the step addresses: the module being scanned, else the selected network's; -1 for none.
    int EngineSlot(BOOL bSelectedNetwork) const;
    void HandlePlcIdentification(const CLinkReply& reply);
    void HandleUnitIdentifiers(const CLinkReply& reply);
    void HandleModuleScanBlock(const CLinkReply& reply);
    void HandleBrowseBlock(const CLinkReply& reply);
    void FinishGoingOnline();
    // The module being scanned keeps refusing: the scan goes on with the next one from nFirstPhase, or going online
    // finishes with the modules found.
    void SkipRefusingModule(int nFirstPhase);
    // Fills m_scan.nodes[currentNode] from the EDS folder and the icon table and places the node.
    void CompleteBrowsedNode();
    // The name and icon of an identity from the EDS folder and the icon table into entry: the EDS file's path, or
    // "" (entry untouched) when no file has the identity's exact name.
    CString LookupScannedDevice(ScannedNodeInfo& entry);

    // Downloads and uploads of either family: the networks in turn and what an upload takes
    // (TessarinViewTransfer.cpp).
    // Makes the transfer network the selected one and selects its Project List item; FALSE when the list names no
    // network (empty, or an index a deletion made stale).
    BOOL SelectTransferNetwork();
    // The network at m_transfer.nNetworkIndex of m_transfer.networks; null when there is none.
    CNetworkConfig* GetTransferNetwork() const;
    // Whether a download writes an entry for the node at nMac: a master's own scan-list node, not the scanner.
    static bool DownloadsEntry(const CNetworkConfig& network, int nMac);
    // The next network of m_transfer.networks starts with nOperation at nFirstStep; FALSE past the last one, which
    // stays the one the progress dialog names, with the operation over.
    BOOL StartNextTransferModule(int nOperation, int nFirstStep);
    // The identity fields of an identity or entry block (byte 0 at reply byte nBlockStart) into m_scan.nodes.
    void TakeUploadedIdentity(const CLinkReply& reply, int nBlockStart);
    // A sound identity or entry block of an upload: the scanner placed, or the entry read into its node with the
    // next one asked for. TRUE when the network's last entry was read.
    BOOL TakeUploadedNode(CNetworkConfig& network, const CLinkReply& reply, int nBlockStart,
                          const EntryBlockLayout& layout);
    // A reply block of another type or sequence: the block again, the 11th time the transfer fails.
    void CountBlockRetry();
    // The exchange of a transfer's request, as ExchangeEngineRequest; a link give-up or manager error that ended
    // the transfer leaves no PLC to offer RUN again.
    BOOL ExchangeTransferRequest(int nLength);
    // Ends a transfer as failed with a box; a download that stopped the PLC goes on to offer RUN again.
    void EndTransferFailed(UINT nBox);
    // What a download that fails now leaves behind: the transfer network's scanner (untouched, holding so many of
    // its entries, or incomplete) and a PLC the download stopped. Read from the engine's state before a failure
    // clears it.
    CString DescribeDownloadLeft() const;
    // The line DescribeDownloadLeft gave at the failure, into the Message Output window (once).
    void WriteDownloadLeft();
    // The PLC the link reaches: the driver, the Ethernet target and the station.
    CString LinkedPlcKey() const;
    // A download read the PLC's RUN state: a PLC in STOP that an earlier download left so counts as stopped by this
    // one (m_transfer.bPlcStopped); a running one is no longer remembered as left in STOP.
    void TakeRunCheck(BOOL bRunning);
    // The PLC acknowledged a download's STOP (TRUE), or its RUN request, or the user chose to keep it stopped
    // (FALSE): remembered in m_transfer.stoppedPlcs, and m_transfer.bPlcStopped follows.
    void SetPlcLeftStopped(BOOL bStopped);
    // The closing step of a download: for a PLC it left in STOP, "Do you want to go back to the running state?".
    // TRUE when the RUN request is to go out now at step nClosingStep (also when it goes again, not asked twice);
    // FALSE when the transfer has ended: nothing stopped, the user declined, or the link was lost meanwhile.
    BOOL BeginClosingRunRequest(int nClosingStep);
    // The question itself; a lost link closes it and is reported once it has gone.
    BOOL AskBackToRun(int nClosingStep);
    // The RUN request got no sound answer within its limits: reported while the PLC is known to be in STOP.
    void GiveUpBackToRun();

    // Downloads and uploads, Modbus-code family (TessarinViewModbusTransfer.cpp), stepped by StepTransferFamily.
    void HandleTransferModbusReply(BYTE nLength, const BYTE* pReply);
    int BuildTransferModbusRequest();
    int BuildTransferBlock(int nSlot);
    void NextDownloadNode();
    void NextUploadModule();
    void DecideRunStop(BOOL bRunning);
    void HandleTransferBlock(const CLinkReply& reply);
    // TRUE when the block may be taken; a CRC mismatch sends the block again, or past the limit ends the transfer.
    BOOL PassTransferCrc(int nType, const CLinkReply& reply);
    void CountUnexpectedTransferReply(int nRestartStep);
    void NextBrowseNode();
    // An explicit reply of a browse: its service, MAC byte and the two bytes after them (the attribute value low
    // byte first, or the general status and additional code). FALSE when the browse ended with it.
    BOOL TakeIdentityReply(bool bCurrent, int nService, int nMac, int nFirst, int nSecond);
    // A browse's reply taken: the document is online, and the canvas shows its nodes' states once it went online.
    void TakeBrowseOnline();
    // The identity attribute the browse asks of the current node next, or 0 when none is asked: past the last MAC ID
    // the browse has finished, at nFinishedStep; past the node's last attribute the step is nNodeDoneStep.
    int NextBrowseAttribute(int nFinishedStep, int nNodeDoneStep);

    // Going online and browse, command-code family (TessarinViewCommandOnline.cpp).
    int BuildCommandFamilyRequest();
    // The block the step writes: the module scan's query or the browse's identity request.
    int BuildCommandFamilyBlock(const CCommandBlockExchange& exchange);
    void HandleModuleTable(const CLinkReply& reply);
    void HandleCommandModuleBlock(const CLinkReply& reply);
    void HandleCommandBrowseBlock(const CLinkReply& reply);

    // Downloads and uploads, command-code family (TessarinViewCommandTransfer.cpp).
    int BuildTransferCommandRequest();
    // The block of the phase at pBlock: its word count, or 0 when nothing is sent in this tick.
    int BuildTransferCommandBlock(const CNetworkConfig& network, BYTE* pBlock);
    void NextCommandDownloadNode();
    // Past the last network the upload ends at nEndStep.
    void NextCommandUploadModule(int nEndStep);
    void JudgeTransferCommandReply(const CLinkReply& reply);
    // An unexpected reply at step 8, 9 or 10: after ten the step restarts, the third restart gives up.
    void CountUnexpectedCommandTransferReply(int nRestartStep);
    // The network's silence in the output and a box; the closing step still runs.
    void GiveUpCommandTransfer();
    // The PLC's refusal in a box; a download that stopped the PLC goes on to offer RUN again.
    void EndCommandTransferRefused(int nCommand, int nCode);
    void DecideCommandRunStop(BOOL bRunning);
    void FailCommandDownloadBlock();
    void HandleCommandTransferBlock(const CLinkReply& reply);
    void TakeCommandUploadedSettings(CNetworkConfig& network, const CLinkReply& reply);

    // The PC interface unit's walk (TessarinViewInterfaceUnit.cpp).
    // A ready engine prepares the next message, else it looks at what came back.
    void StepInterfaceUnit();
    void TakeInterfaceUnitFrame(const BYTE* pFrame);
    void CompleteInterfaceUnitNode();
    // The next MAC ID; past 63 the walk ends.
    void NextInterfaceUnitNode();

    // Carrying the mailbox's explicit message to the scanner (TessarinViewMonitor.cpp): one exchange per tick.
    void StepMonitorModbusFamily();
    void HandleMonitorModbusReply(BYTE nLength, const BYTE* pReply);
    void StepMonitorCommandFamily();
    void HandleMonitorCommandReply(BYTE nLength, const BYTE* pReply);
    // The request block of the Modbus-code family into m_engine.txBuffer; 0 when it cannot be sent (the mailbox
    // failed).
    int BuildMonitorModbusBlock(int nSlot);
    // A wrong reply at a step: after nLimit of them the step nRestartStep again; the second restart fails the request.
    void CountMonitorWrongReply(int nRestartStep, int nLimit);
    // A reply of another station to an explicit message: counted as an unexpected one, the step ready again. True
    // when the reply was another station's.
    bool CountMonitorForeignReply(const CLinkReply& reply);
    // The selected network, whose scanner carries the message; without one the request fails at nFailStep.
    const CNetworkConfig* MonitorNetwork(int nFailStep);
    // The command-code family's wrong-reply rule: the block again; the second restart gives up, the network not
    // answering.
    void CountMonitorCommandWrongReply(int nLimit);
    // Ends the taken request as failed with the text of nText (after the exchange log when logging is on).
    void FailMonitor(UINT nText);
    // The response block's service, length and data into the reply record: m stated, at most nHeld arrived. A family
    // whose read carries at most nCarried data bytes shows those of a longer answer, and says so in the Message
    // Output window, when every byte of its read arrived.
    void TakeMonitorReply(const BYTE* pBlock, int nLengthAt, int nHeld, int nCarried = 255);

    std::unique_ptr<CInterfaceUnitTransport> m_pUnitTransport;
};

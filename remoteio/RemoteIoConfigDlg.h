// The editor of one remote-I/O station: its racks and modules, its lower panel of tab pages, its online work.
//
// The dialog edits its own copy of a node's station: the opener copies the station in, runs the dialog and copies
// it back only after OK (RunOn does the whole contract). The object also serves without a window: construction
// resets its station, and the station operations forward to CStationOperations.
//
// Layout model: rack position 0 is the main rack (power module, adapter, I/O slots), positions 1-7 extension racks
// (power module, I/O slots); present racks stay contiguous from 0. The 68 module records are one flat array in rack
// order. Eight racks of twelve slots would name 96 positions, so every walk and every index the layout gives stops
// at record 67: an index beyond it answers "no record".
#pragma once

#include "afx/Button.h"
#include "afx/Dialog.h"
#include "afx/GdiObject.h"
#include "afx/ImageList.h"
#include "afx/ListCtrl.h"
#include "afx/Menu.h"
#include "afx/ScrollBar.h"
#include "afx/Static.h"
#include "afx/TabCtrl.h"
#include "model/RemoteIoStation.h"
#include "model/StationOperations.h"
#include "remoteio/IoMappingPage.h"
#include "remoteio/RemoteIoConfigDlgCommands.h"
#include "remoteio/RemoteIoConfigDlgDrawing.h"
#include "remoteio/RemoteIoConfigDlgMonitor.h"
#include "remoteio/RemoteIoConfigDlgOnline.h"
#include "remoteio/RemoteIoConfigDlgScan.h"
#include "remoteio/RemoteIoConfigDlgSelection.h"
#include "remoteio/RemoteIoConfigDlgSerialDownload.h"
#include "remoteio/ModuleConfigDlg.h"
#include "remoteio/ModuleMonitorDlg.h"
#include "remoteio/ProgressDlg.h"
#include "remoteio/RackInfoPage.h"
#include "remoteio/RtuSetupDlg.h"
#include "remoteio/SelectModuleDlg.h"
#include "remoteio/SerialModuleDownloadInfoDlg.h"
#include "resources/resource.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CTessarinDoc;
class ModuleDescription;
struct ExplicitReplyRecord;

class CRemoteIoConfigDlg : public CDialog {
public:
    enum { IDD = IDD_REMOTE_IO_CONFIG };

    static constexpr int kModuleCount = CRemoteIoStation::kModuleCount;
    static constexpr int kRackCount = CRemoteIoStation::kRackCount;
    static constexpr int kNoRack = CRackRecord::kNone;
    static constexpr int kNoRecord = -1;
    // The type a reset station carries for its main rack until the first online-state check makes it 8 slots.
    static constexpr int kUncheckedRackType = 8;
    static constexpr int kAttributeFlags = CStationRequestState::kAttributeFlags;
    // What the picture's selection is.
    enum SelectionKind { kNone = 0, kMainRack = 1, kExtensionRack = 2, kPower = 3, kAdapter = 4, kEmptySlot = 5,
        kModule = 6 };

    static constexpr UINT_PTR kRequestTimer = 0;
    static constexpr UINT kRequestMs = 20;
    static constexpr UINT_PTR kMonitorTimer = 1;
    static constexpr UINT_PTR kStateTimer = 2;
    static constexpr UINT kStateMs = 100;

    explicit CRemoteIoConfigDlg(CWnd* pParent = nullptr);
    ~CRemoteIoConfigDlg() override;

    // The opener's contract: the node's station copied in, its MAC ID and D bases set, the dialog run, the edited
    // station copied back on IDOK. Returns the dialog's result.
    INT_PTR RunOn(CRemoteIoStation& station, int nMacId, int nInputBase, int nOutputBase);

    // Station operations, on any station (the view uses them without a window).
    static CRemoteIoStation* ResetRemoteIoStation(CRemoteIoStation* pStation);
    static void ClearStationAttributeTable(CRemoteIoStation* pStation);
    static void ClearIoModuleRecord(CIoModuleRecord* pModule);
    static BOOL CopyIoModuleRecord(CIoModuleRecord* pDest, const CIoModuleRecord* pSource);
    static BOOL CopyRemoteIoStation(CRemoteIoStation* pDest, const CRemoteIoStation* pSource);

    // Layout model (RemoteIoConfigDlgLayout.cpp), on the edited station.
    static int GetRackSlotCount(int nType) { return CStationOperations::GetRackSlotCount(nType); }
    // Slots of rack positions first ... last inclusive (positions outside 0-7 count nothing).
    int CountSlots(int nFirst, int nLast) const;
    // Slots of all eight positions: may exceed the 68 records.
    int CountAllSlots() const;
    // Where slot walks end: CountAllSlots, never past the last record.
    int SlotWalkEnd() const;
    int CountPresentRacks() const;
    // The slot in its rack and the rack's row (present racks counted from 0) of a record index; FALSE beyond the
    // last present rack or the last record.
    BOOL ModuleIndexToSlot(int nIndex, int& nSlot, int& nRow) const;
    // The record of a cell column of a rack row, or kNoRecord when that is not a record (outside the racks'
    // numbering or beyond record 67).
    int SlotColumnToModuleIndex(int nRack, int nColumn) const;
    static CString GetAppDir() { return CStationOperations::GetAppDir(); }

    // Where the edited station's node sits: in a scanner's scan list or not, and the D registers its images start
    // at. Looked up in the selected network of the main frame's document on every call (the document may change
    // while the editor is open); no document, network or node reads as not placed.
    struct CStationPlacement {
        BOOL bPlaced = FALSE;
        // The registers the scanner's input and output tables begin at, and the last register of each.
        int nInputBase = 0;
        int nOutputBase = 0;
        int nInputLimit = 0;
        int nOutputLimit = 0;
        // The node's Poll input and output starts in its scanner's tables, bytes.
        int nPollInStart = 0;
        int nPollOutStart = 0;
    };
    CStationPlacement GetStationPlacement() const;

    // Module data (RemoteIoConfigDlgModuleData.cpp); the look-ups in the program folder are CStationOperations'.
    static CString GetModuleName(int nModuleId) { return CStationOperations::GetModuleName(nModuleId); }
    static CString GetPowerName(int nPowerId) { return CStationOperations::GetPowerName(nPowerId); }
    static BOOL GetPowerBitmapName(const CString& strName, CString& strFile)
    {
        return CStationOperations::GetPowerBitmapName(strName, strFile);
    }
    static BOOL IsModuleInCatalogue(const CString& strName) { return CStationOperations::IsModuleInCatalogue(strName); }
    static CString FormatFirmwareVersion(int nVersion) { return CStationOperations::FormatFirmwareVersion(nVersion); }
    // The record takes a version block of its description: version value, present lengths and its channel
    // descriptions (at most 64 of each direction).
    static void TakeVersionBlock(CIoModuleRecord& module, const CModuleIoDescription& version);
    // Fills a module record from the module attributes a scan read into the station's attribute table.
    BOOL FillModuleFromScan(CIoModuleRecord* pModule);
    // The description of a module read from its file into the editor's one library, made at its first use: a
    // description takes over a megabyte, which a new library per scanned or uploaded module would build anew.
    const ModuleDescription& LoadModuleDescription(int nModuleId);
    // Refills the Rack Information page with a rack's head rows and slots and selects row nColumn - 1.
    void FillRackInfoList(int nRack, int nColumn);
    // The power row, and on the main rack the adapter row; returns how many rows it added.
    int FillRackHeadRows(CListCtrl& list, int nRack);

    // Word arithmetic of the station's images (RemoteIoConfigDlgSizes.cpp): CStationOperations' on the edited station.
    static int GetParamWords(const CModuleParamRecord& param) { return CStationOperations::GetParamWords(param); }
    static int SumMappedParamWords(const CIoModuleRecord& module)
    {
        return CStationOperations::SumMappedParamWords(module);
    }
    static int SumMappedParamWordsByField(const CIoModuleRecord& module)
    {
        return CStationOperations::SumMappedParamWordsByField(module);
    }
    static int GetSerialModuleWords(const CSerialModuleConfig* pSerial, BOOL bInput)
    {
        return CStationOperations::GetSerialModuleWords(pSerial, bInput);
    }
    static int GetModuleInputWords(const CIoModuleRecord& module)
    {
        return CStationOperations::GetModuleInputWords(module);
    }
    static int GetModuleOutputWords(const CIoModuleRecord& module)
    {
        return CStationOperations::GetModuleOutputWords(module);
    }
    // Module words of records 0 ... nCount - 1.
    int SumInputLength(int nCount) const { return CStationOperations::SumModuleWords(m_station, nCount, TRUE); }
    int SumOutputLength(int nCount) const { return CStationOperations::SumModuleWords(m_station, nCount, FALSE); }
    static int GetModuleInputLength(const CIoModuleRecord& module)
    {
        return CStationOperations::GetModuleInputLength(module);
    }
    static int GetModuleOutputLength(const CIoModuleRecord& module)
    {
        return CStationOperations::GetModuleOutputLength(module);
    }
    // The station's image sizes in bytes: even, at least 2.
    int GetStationInputSize() const { return CStationOperations::GetStationImageSize(m_station, TRUE); }
    int GetStationOutputSize() const { return CStationOperations::GetStationImageSize(m_station, FALSE); }
    static void AutoAssignIoOffsets(CRemoteIoStation* pStation) { CStationOperations::AutoAssignIoOffsets(pStation); }
    // Whether every configured module with words has its offsets (a download needs it).
    BOOL IsIoMappingComplete() const;
    // The first configured module in slot order that lacks one of them; kNoRecord when there is none.
    int FirstUnmappedModule() const;
    // Fills a module record from its loaded description; nothing changes unless the record is configured with the
    // description's module. bKeepVersion keeps the record's version entry, otherwise the newest one is taken.
    void FillModuleFromLibrary(CIoModuleRecord* pModule, const ModuleDescription& desc, BOOL bKeepVersion);
    // Refills the I/O mapping page: one row per serial module.
    void FillIoMappingList(int nUnused = 0);
    // The index of a record of the edited station or of the scan buffer; kNoRecord for any other.
    int FindModuleIndex(const CIoModuleRecord* pModule) const;

    // Lower panel and control enabling (RemoteIoConfigDlgPanel.cpp).
    void SetupLowerTabs();
    void ShowLowerTab();
    void EnableEditorControls(BOOL bPanelCollapsed, BOOL bOnline);
    void EnableOnlineButtons(BOOL bEnable);
    // A button is enabled only when this dialog handles its click: until then it stays grey whatever the state asks.
    BOOL HasButtonHandler(UINT nID);
    void EnableButton(CWnd& button, BOOL bEnable);
    // How far the panel toggle moves the separator, the toggle and the picture's bottom: the lower panel's height.
    int LowerPanelFold();

    // Online state (RemoteIoConfigDlgOnline.cpp): the mailbox given up (a request the engine has taken finishes there
    // and its reply is dropped), the request state 0, monitoring and its start stopped.
    BOOL EndOnlineOperation();
    // One step of the request machine; run by timer 0 only. An idle mailbox gets the request of the request state
    // (a next state taking over first); a reply goes to the state's handler, an error response or a failure ends
    // the operation with its message.
    void PumpRequest();
    // Requests of the machine, all made pending for the station's node. PostRequest sends the first bytes of
    // b0 ... b3: three in the states that write a word, else as many as are nonzero.
    BOOL PostRequest(BYTE nService, int nClassId, int nInstanceId, BYTE b0, BYTE b1, BYTE b2, BYTE b3);
    BOOL PostItemRequest(BYTE nService, int nClassId, const CModuleRequestItem& item);
    BOOL PostCommitRequest(BYTE nService, int nClassId, const CModuleRequestItem& item);
    // No reply in time (or a handshake that never gets ready): the operation ended, 40001 shown, the progress closed.
    void OnRequestTimeout();
    // After a failed exchange: an open progress dialog closed and a main rack still unchecked made 8 slots.
    void CloseProgressAfterFailure(BOOL bResetCell);
    // An open progress dialog run to its end and closed with OK.
    void FinishProgress();

    // Station picture (RemoteIoConfigDlgDrawing.cpp). Geometry in picture coordinates: rack row n spans y 67n + 3 ...
    // 67n + 68, cell column 0 x 20 ... 35 and column c >= 1 x 30c + 5 ... 30c + 35; the picture's origin sits scroll
    // position x 67 pixels down. Painting and hit testing both use these functions.
    static constexpr int kRowHeight = 67;
    static constexpr int kPictureColumns = 15;
    static constexpr int kPictureRows = 8;
    static constexpr int kScrollRows = 4;
    static constexpr UINT kMonitorMs = 50;
    static constexpr int kActivityStep = 6;
    static CRect CellRect(int nColumn, int nRow);
    // Columns of a rack: its slots + 2 (power, adapter) on the main rack, + 1 (power) on an extension rack.
    int RackColumnCount(int nRack) const;
    // The frame of a whole rack row: x 20 ... 30k + 35 with k the rack's column count, y 67r + 3 ... 67r + 67.
    CRect RackFrameRect(int nRack, int nRow) const;
    // The rack position shown on a picture row (present racks counted from 0), or -1.
    int RowToRack(int nRow) const;
    int RackToRow(int nRack) const;
    // The picture point of a client point: moved down by the scroll position.
    CPoint ClientToPicture(CPoint point) const;
    static CPoint PointToCell(CPoint point);
    CPoint CellToRackSlot(CPoint cell) const;
    BOOL PointToModuleIndex(int& nIndex, int x, int y) const;
    // The cell of a client point: (column, rack position), or (-1, -1).
    CPoint ClientPointToRackCell(CPoint point) const;
    // Repaint region of two cells (column, rack): each cell's frame widened by 2 pixels so that the 3-pixel selection
    // frame is covered, in client coordinates; a negative column or rack gives no rectangle.
    void GetTwoCellRegion(CRgn* pRgn, int nColumn1, int nRack1, int nColumn2, int nRack2) const;
    // The inside of slot nSlot's cell (from 1, over all racks in order) in client coordinates; empty for a number
    // outside the station.
    void GetSlotRegion(CRgn* pRgn, int nSlot) const;
    // The dialog's background but the picture, which the paint handler fills.
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    void SetSelectionRegion(CRgn* pRgn, int nOldColumn, int nOldRack, int nNewColumn, int nNewRack) const;

    BOOL DrawRacks(CDC* pDC);
    BOOL DrawRackLink(CDC* pDC, int nRow);
    void DrawPowerModule(CDC* pDC, int nRow, const CRackRecord& rack);
    void DrawAdapter(CDC* pDC, BYTE nStatus, BOOL bMonitoring);
    void DrawModules(CDC* pDC);
    BOOL DrawSelection(CDC* pDC, CPoint anchor, CPoint current);
    void DrawActivityBar();
    // One monitor reply: the activity bar grows by 6 pixels and is drawn.
    void StepActivityBar();
    static CString GetRackBitmapName(int nRack, int nType);
    static CString GetAdapterBitmapName(BYTE nStatus, BOOL bMonitoring);
    // The icon file (without folder) of a configured record; FALSE when its name gives none.
    static BOOL GetModuleIconName(CString& strName, const CIoModuleRecord& module, BOOL bMonitoring);
    // "DIO", "AIO", "NIO", "PIO" or "SIO" by bits 11-13 of the configured module id.
    static CString GetModuleIconFolder(int nConfigModuleId);
    // The whole picture: off screen, then copied to pDC in one go.
    void PaintModuleArea(CDC* pDC);
    // The picture redrawn at once.
    void RepaintModuleArea();
    // Any record with status code 4 or above or an error code; sets the activity bar's colour.
    BOOL HasModuleFault();
    void SetVScrollPosition(int nPos);

    // Selection and drag and drop (RemoteIoConfigDlgSelection.cpp).
    void HitTest(CPoint point);
    // The hit test of a click; on empty space the previous selection is restored and FALSE returned.
    BOOL HitTestKeepingSelection(CPoint point);
    // Selects a configured module's slot as a click on it would, with its row in the Rack Information list.
    void SelectModuleRecord(int nIndex);
    static void SwapRackEntries(CRackRecord& a, CRackRecord& b) { CStationOperations::SwapRackEntries(a, b); }
    void MoveRackModules(int nLow, int nHigh);
    // The first tab reads "Rack" and the rack's number.
    void SetRackTabLabel(int nRack);
    // Rack and module commands (RemoteIoConfigDlgCommands.cpp), on the current selection; the picture's keys and menu
    // reach them.
    virtual void DeleteSelection();
    // Update of a main rack the scan did not find: its module records nFirst ... nLast - 1 are cleared.
    void ClearMainRackModules(int nFirst, int nLast);
    virtual void CutModule();
    virtual void CopyModule();
    virtual void PasteModule();
    // The Select Module dialog run for the selection; on OK the sizes, the rack count and the views follow.
    void SelectModuleForSelection();
    // The adapter setup dialog on a copy of the station; its OK writes the adapter's settings back.
    void OpenAdapterSetup();
    // Rack nRack takes the type m_selection.nNewRackType, the records after it moving with its slot difference.
    // FALSE with nothing changed when the user keeps the modules that would go, or when the station would exceed 68
    // slots.
    BOOL ChangeRackType(int nRack);
    // The slot in its rack and the rack index of a record index; (0, 0) beyond the last rack.
    void SlotToRack(int nIndex, int& nSlot, int& nRack) const;
    static int GetParamWordsWithLength(const CIoModuleRecord& module, BOOL bOutput)
    {
        return CStationOperations::GetParamWordsWithLength(module, bOutput);
    }
    static float HexTextToFloat(const CString& strText) { return CStationOperations::HexTextToFloat(strText); }
    static CString FloatTextToHex(const CString& strText) { return CStationOperations::FloatTextToHex(strText); }
    // Command handlers: the picture's double click, the popup's and menu 390's items, Update (asks unless an update
    // was requested), Clear-Addr, the run commands 4400-4407, the serial module editor and the panel toggle.
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnSelectModule();
    afx_msg void OnDeleteSelection();
    afx_msg void OnCutModule();
    afx_msg void OnCopyModule();
    afx_msg void OnPasteModule();
    afx_msg void OnUpdateFromScan();
    afx_msg void OnClearAddr();
    afx_msg void OnRunCommand(UINT nID);
    afx_msg void OnConfigureSerialModule();
    afx_msg void OnToggleLowerPanel();
    // The picture's popup menu: emptied and refilled for the monitoring state, then enabled for the selection.
    void BuildRuntimeMenu(CMenu* pMenu, BOOL bMonitoring);
    void EnableRuntimeMenu(CMenu* pMenu);
    BOOL HasCommandHandler(UINT nID);

    // The project document of the main frame, or null (no frame, no document).
    CTessarinDoc* GetDocument() const;
    BOOL IsDocumentOnline() const;

    // Station work file (RemoteIoConfigDlgWorkFile.cpp): "<program>\temp\<MacID>.tmp", what the adapter holds after a
    // committed download or a finished upload. Neither needs a window.
    static CString GetStationFilePath(int nMacId);
    // The file's bytes: [RTU], then per configured module its section and its parameter sections.
    static std::string ComposeStationFile(const CRemoteIoStation& station);
    // Writes the file whole through a temporary file and a rename; FALSE when it could not be written.
    static BOOL SaveStationFile(const CRemoteIoStation* pStation);
    // Resets the station and fills it from the file of nMacId; a missing file or section leaves the reset values.
    static BOOL LoadStationFile(CRemoteIoStation* pStation, int nMacId);
    // SaveStationFile on the edited station; a failure is told in a message naming the file.
    BOOL WriteStationFile();

    // Module attribute images and the download handshake (RemoteIoConfigDlgAttributeImage.cpp). Entry k of the
    // station's attribute table holds attribute k. The adapter's attributes run up to 32, rack r's slot count at
    // 17 + r; a module's begin with its id at 4 and hold its parameter words at 14, its parameter numbers from 16 and
    // its input and output offsets at 41 and 42.
    static constexpr int kLastAdapterAttribute = 32;
    static constexpr int kFirstSlotCountAttribute = 17;
    static constexpr int kModuleIdAttribute = 4;
    static constexpr int kParamWordsAttribute = 14;
    static constexpr int kFirstParamAttribute = 16;
    static constexpr int kInputOffsetAttribute = 41;
    static constexpr int kOutputOffsetAttribute = 42;
    // The bases the module monitor is handed for a station whose node sits in no scan list (it then reads nothing):
    // the tables of a Modbus-code scanner at unit index 0.
    static constexpr int kInputTable = 6037;
    static constexpr int kOutputTable = 6287;
    static constexpr int kMaxListedParamWords = 25; // attributes 16 ... 40, below the offsets at 41
    static constexpr int kMaxParamImageWords = 253; // entries 2 ... 254 after the count in entry 1
    static constexpr int kHandshakeReady = 0x55;
    // The attributes a module download writes, into m_request.attributeFlags.
    void BuildModuleAttributeList(const CIoModuleRecord& module);
    // The next flagged attribute after nAttribute, 0 when none.
    int NextModuleAttribute(int nAttribute) const;
    static int SumParamWords(const CIoModuleRecord& module) { return CStationOperations::SumParamWords(module); }
    static int CountDoubleWordParams(const CIoModuleRecord& module)
    {
        return CStationOperations::CountDoubleWordParams(module);
    }
    // Entry 1 the total words, the values from entry 2 on (at most to entry 254); returns the value words the
    // module's parameters make, which may exceed what the table holds.
    static int BuildParameterImage(CIoModuleRecord& module, int* pTable);
    // The values of a read-back image (entries from 2) into the module's parameters.
    static void ParseParameterImage(CIoModuleRecord& module, const int* pTable);
    // Whether the module's download fits the adapter's attribute numbers and table; FALSE after a message.
    BOOL CheckModuleDownloadLimits(int nIndex);
    void BuildModuleFromAttributes(CIoModuleRecord* pModule);
    void BuildAdapterAttributeTable();
    void BuildModuleAttributeTable(const CIoModuleRecord* pModule);
    // Opens a download: the adapter image built, the handshake state 15 set, the download proper saved to resume
    // at state 2 on the first configured slot's number and attribute 8. FALSE when a module cannot be downloaded.
    BOOL StartStationDownload();
    // Reply handlers of the handshake (15, 16), the commit (17), the discard (18), the parameter upload (14) and
    // of states 4 and 8.
    void OnHandshakeOpenReply(const ExplicitReplyRecord& reply);
    void OnHandshakeReadyReply(const ExplicitReplyRecord& reply);
    void OnCommitReply(const ExplicitReplyRecord& reply);
    void OnDiscardReply(const ExplicitReplyRecord& reply);
    void OnParameterUploadReply(const ExplicitReplyRecord& reply);
    void OnResumeSavedReply(const ExplicitReplyRecord& reply);
    // The download proper (RemoteIoConfigDlgDownload.cpp). NextSlot: nSlot when the station has it (the slot-configured
    // flag set from its record), else 0. DownloadSlot: state 6 on slot nSlot with its image (an empty slot's attribute
    // 4 = 0), or the commit after the last slot.
    int NextSlot(int nSlot);
    void DownloadSlot(int nSlot);
    void OnDownloadAdapterReply(const ExplicitReplyRecord& reply);
    void OnDownloadModuleReply(const ExplicitReplyRecord& reply);
    void OnDownloadParameterReply(const ExplicitReplyRecord& reply);
    // The end of an upload: operation ended, table cleared, work file written, progress closed.
    void FinishUpload();
    void CloseProgress() { FinishProgress(); }

    // The online sequences' buttons and commands (RemoteIoConfigDlgOnline.cpp, RemoteIoConfigDlgScan.cpp,
    // RemoteIoConfigDlgUpload.cpp, RemoteIoConfigDlgDownload.cpp). The buttons ask first where the commands do not.
    afx_msg void OnScan();
    afx_msg void OnUploadButton();
    afx_msg void OnUpload();
    afx_msg void OnDownload();
    afx_msg void OnDownloadScmButton();
    afx_msg void OnResetButton();
    afx_msg void OnReset();
    afx_msg void OnClearConfigButton();
    afx_msg void OnSetDefault();
    afx_msg void OnAutoAddrButton();
    void StartScan();
    void StartUpload();
    void StartDownload();
    void StartSerialModuleDownload(int nKind, int nIndex);
    void RequestReset();
    void RequestSetDefault();
    // A sequence's first state on an idle mailbox (a request the engine still holds is given up) and a fresh wait.
    void BeginRequest(int nState);
    // The Progress dialog run modally while the timer drives the states; its result.
    INT_PTR RunProgress(int nCount, int nPos);
    // The open progress dialog stepped with its text: the text of nText, followed by "%d..." of nSlot when positive.
    void StepProgress(UINT nText, int nSlot = 0);
    void OnScanAdapterReply(const ExplicitReplyRecord& reply);
    void OnScanModuleReply(const ExplicitReplyRecord& reply);
    void OnUploadAdapterReply(const ExplicitReplyRecord& reply);
    void OnUploadModuleReply(const ExplicitReplyRecord& reply);
    // The serial-module download's replies (RemoteIoConfigDlgDownload.cpp): a write (state 19), a read-back (20) and
    // the closing request (22). The module's answer code is the reply's first data byte.
    void OnSerialItemWritten(const ExplicitReplyRecord& reply);
    void OnSerialItemChecked(const ExplicitReplyRecord& reply);
    void OnSerialDownloadClosed(const ExplicitReplyRecord& reply);
    // The item after the current one becomes current (state 19 or 20, the progress moved on); FALSE at the end.
    BOOL NextSerialItem();
    // The end of a download: the operation ended, the progress completed, the information dialog shown.
    void FinishSerialDownload();
    // 40017 shown once at a time; the item stays current and is sent again.
    void ShowSerialException();
    // A busy (or refused) answer counted; past the limit the download stops with 40169. TRUE when it stopped.
    BOOL CountSerialBusy();
    // Sets the "downloaded" bit of an object's closing item (attribute 0xFF) in the port and group words.
    void MarkObjectDownloaded(const CModuleRequestItem* pItem);
    static constexpr int kSerialBusyLimit = 200;
    static constexpr int kSerialAnswerException = 29;
    static constexpr int kSerialAnswerConfirmed = 85;
    static constexpr int kSerialAnswerRefused = 170;
    void ApplyAdapterAttributes();
    void ApplyUploadedAdapterAttributes();
    // The reply's word stored at the current attribute of the attribute table; the word.
    int StoreReplyWord(const ExplicitReplyRecord& reply);
    // The module walk of Scan or Upload: state nState from slot 1 at nAttribute, the progress showing nText and
    // the (slots, nPos) pair.
    void BeginModuleWalk(int nState, int nAttribute, UINT nText, int nPos);
    // What Scan and Upload both take from the adapter's attributes: sizes, firmware, options, racks.
    void ApplyCommonAdapterAttributes();
    // A main rack still of the unchecked type becomes 8 slots and is redrawn; FALSE when it was not.
    BOOL RepairUncheckedMainRack();
    // After a cancelled Scan or Upload: the main rack repaired, the current cell (0, 0), the picture redrawn.
    void RepairAfterCancel();
    // The picture invalidated and painted at once.
    void RepaintNow();
    // A reply's first two data bytes as a word, little-endian unless asked otherwise; missing bytes read as 0.
    static int ReplyWord(const ExplicitReplyRecord& reply, bool bLittleEndian = true);

    // Station monitor (RemoteIoConfigDlgMonitor.cpp). Start: the node must sit in a scan list; a worker compares a
    // snapshot of the edited station with the station's work file and posts its verdict; on a match the monitor
    // acknowledge (state 25) opens the polling cycle of states 3, 7 and 9.
    static constexpr UINT kMonitorResultMessage = WM_USER + 72; // wParam: the start's number, lParam: equal
    static constexpr int kMonitorAccepted = 0xAA;
    static constexpr int kThreadAttempts = 3;
    afx_msg void OnStartMonitorButton();
    void OnStartStopMonitor();
    afx_msg LRESULT OnMonitorResult(WPARAM wParam, LPARAM lParam);
    static DWORD MonitorStartThreadProc(LPVOID pParam);
    // The worker of a start: stopped cooperatively and joined; safe without a worker.
    void StopMonitorWorker();
    static CString GetModuleStatusText(int nStatus);
    // Whether slot nSlot (from 1) lies within the present racks.
    BOOL SlotInStation(int nSlot) const;
    static BOOL IsSameStation(const CRemoteIoStation& edited, const CRemoteIoStation& recorded)
    {
        return CStationOperations::IsSameStation(edited, recorded);
    }
    static BOOL IsSameAdapter(const CRemoteIoStation& edited, const CRemoteIoStation& recorded)
    {
        return CStationOperations::IsSameAdapter(edited, recorded);
    }
    static BOOL IsSameRack(const CRackRecord& edited, const CRackRecord& recorded)
    {
        return CStationOperations::IsSameRack(edited, recorded);
    }
    static BOOL IsSameModule(const CIoModuleRecord& edited, const CIoModuleRecord& recorded)
    {
        return CStationOperations::IsSameModule(edited, recorded);
    }
    static BOOL IsSameParameter(const CModuleParamRecord& edited, const CModuleParamRecord& recorded)
    {
        return CStationOperations::IsSameParameter(edited, recorded);
    }
    void OnMonitorAcknowledgeReply(const ExplicitReplyRecord& reply);
    void OnAdapterStateReply(const ExplicitReplyRecord& reply);
    void OnSlotStateReply(const ExplicitReplyRecord& reply);
    void OnSlotErrorReply(const ExplicitReplyRecord& reply);
    void UpdateModuleStatusRow(int nIndex);
    void UpdateModuleErrorRow(int nIndex);
    // The slot after the current one, or back to the adapter state when the station has no more.
    void NextMonitorSlot();
    void ClearPresence();
    // Test hook: called on the worker after it has read the work file, with the start's cancel flag (a slow read
    // is played there).
    static void (*s_pfnAfterStationRead)(const std::atomic<bool>& bCancel);

    // Serial-module download list (RemoteIoConfigDlgSerialDownload.cpp).
    static void SwapBytePairs(std::vector<BYTE>& bytes) { CStationOperations::SwapBytePairs(bytes); }
    // The list of the serial module at nIndex into m_serial.requests; FALSE after a message when a limit is exceeded.
    BOOL BuildSerialModuleDownload(int nIndex);
    // The list as "<program>\temp\SCM<n>.txt", one section per request.
    void DumpSerialModuleDownload(int nIndex);

    std::unique_ptr<CModuleLibrary> m_pLibrary; // see LoadModuleDescription
    // Status icons: 0 another module reported, 1 configured module missing, 2 a module in an empty slot.
    CImageList m_statusImages;
    // The areas' state, each record declared in its area's header.
    CStationRequestState m_request;
    CStationMonitorState m_monitor;
    CSerialDownloadState m_serial;
    CStationScanResult m_scan;
    CModuleClipboard m_clipboard;
    CPictureSelection m_selection;
    CStationPicture m_picture;

    CRackInfoPage m_rackInfoPage;
    CIoMappingPage m_ioMappingPage;
    CModuleConfigDlg m_moduleConfigDlg;
    CRtuSetupDlg m_rtuSetupDlg;
    CModuleMonitorDlg m_moduleMonitorDlg;
    CSerialModuleDownloadInfoDlg m_serialDownloadInfoDlg;
    CSelectModuleDlg m_selectModuleDlg;
    int m_nMacId = 0;
    BYTE m_bPanelCollapsed = 0;
    CRemoteIoStation m_station;
    // The next rack type change takes the scan's word: modules of vanishing slots go without its question.
    BYTE m_bNoRackQuestion = 0;
    // Update was asked for by a double click's own question: it does not ask again.
    BYTE m_bUpdateRequested = 0;
    CButton m_btnScan;
    CButton m_btnUpload;
    CButton m_btnDownload;
    CButton m_btnDownloadScm;
    CButton m_btnReset;
    CButton m_btnClearConfig;
    CButton m_btnMonitor;
    CButton m_btnAutoAddr;
    CButton m_btnClearAddr;
    CButton m_btnPanelToggle;
    CScrollBar m_scrollPicture;
    CStatic m_rule;
    CTabCtrl m_tabLower;
    CListCtrl m_listModuleStatus;
    CStatic m_activityFrame;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLowerTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPaint();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Timer 1 while monitoring: the controls and the activity bar; when monitoring has ended the timer stops.
    void OnMonitorTimer();
    DECLARE_MESSAGE_MAP()

private:
    // Operation ended, table cleared, work file written, progress closed: the end of a commit and of an upload.
    void EndWithWorkFile();
    void ReportStationFileFailure();
    void CheckOnlineState();
    void SetupModuleStatusList();
    void ClearStatusMarks();
    // Monitoring stopped, the online state ended, the regions and the status images released. Once.
    void CloseEditor();
    void RedrawPicture();

    CTessarinDoc* m_pDoc = nullptr;
    BOOL m_bClosed = FALSE;
};

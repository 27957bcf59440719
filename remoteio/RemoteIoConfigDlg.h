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
#include "remoteio/IoMappingPage.h"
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

// One explicit request of the serial-module download list: a Set carrying the first nCount data bytes, or a Get
// that reads back. The instance's high byte is the module's position, its low byte the object number.
struct CModuleRequestItem {
    static constexpr int kDataSize = 128;

    BOOL bWrite = FALSE;
    int nInstance = 0;
    int nAttribute = 0;
    int nCount = 0;
    BYTE data[kDataSize] {};
};

class CRemoteIoConfigDlg : public CDialog {
public:
    enum { IDD = IDD_REMOTE_IO_CONFIG };

    static constexpr int kModuleCount = CRemoteIoStation::kModuleCount;
    static constexpr int kRackCount = CRemoteIoStation::kRackCount;
    static constexpr int kNoRack = CRackRecord::kNone;
    static constexpr int kNoRecord = -1;
    // The type a reset station carries for its main rack until the first online-state check makes it 8 slots.
    static constexpr int kUncheckedRackType = 8;
    static constexpr int kAttributeFlags = 46;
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

    // Layout model (StationLayout.cpp), on the edited station.
    // Slots of a rack type: 0, 1, 2, 3 give 12, 8, 6, 4; anything else (255 no rack) 0.
    static int GetRackSlotCount(int nType);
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
    // The program's folder without a trailing backslash.
    static CString GetAppDir();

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

    // Module data look-ups (RemoteIoModuleData.cpp): names from the "\zrrtuconf\" files of the program folder, at
    // most 31 characters, empty when the file or the key is missing.
    static CString GetModuleName(int nModuleId);
    static CString GetPowerName(int nPowerId);
    // The bitmap file of a power module's name; FALSE for a blank name.
    static BOOL GetPowerBitmapName(const CString& strName, CString& strFile);
    // Whether the module catalogue lists the name (exactly, case and all).
    static BOOL IsModuleInCatalogue(const CString& strName);
    // A firmware or version word as "d.ddd"; "0.000" for a value of more than four hexadecimal digits.
    static CString FormatFirmwareVersion(int nVersion);
    // The firmware text of a list cell: FormatFirmwareVersion, "0.000" shown as "-".
    static CString FormatFirmwareCell(int nVersion);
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

    // Word arithmetic of the station's images (RemoteIoSizes.cpp). Module offsets count 16-bit words from 1.
    // Enumeration-aware words of one parameter (mapped or not): bit unions of types 2, 4 and 6 take none.
    static int GetParamWords(const CModuleParamRecord& param);
    static int SumMappedParamWords(const CIoModuleRecord& module);
    static int SumMappedParamWordsByField(const CIoModuleRecord& module);
    // The serial input words when bInput is set, else the serial output words; 0 without a configuration.
    static int GetSerialModuleWords(const CSerialModuleConfig* pSerial, BOOL bInput);
    static int GetModuleInputWords(const CIoModuleRecord& module);
    static int GetModuleOutputWords(const CIoModuleRecord& module);
    // Module words of records 0 ... nCount - 1.
    int SumInputLength(int nCount) const;
    int SumOutputLength(int nCount) const;
    static int SumModuleWords(const CRemoteIoStation& station, int nCount, BOOL bInput);
    // A module's own block (ModuleDMapping.cpp): its mapped parameter words and its present length, without the
    // serial words of a serial module.
    static int GetModuleInputLength(const CIoModuleRecord& module);
    static int GetModuleOutputLength(const CIoModuleRecord& module);
    // The station's image sizes in bytes: even, at least 2.
    int GetStationInputSize() const;
    int GetStationOutputSize() const;
    // Auto-Addr: every configured module laid out after the words of the records before it.
    static void AutoAssignIoOffsets(CRemoteIoStation* pStation);
    // Whether every configured module with words has its offsets (a download needs it).
    BOOL IsIoMappingComplete() const;
    // The first configured module in slot order that lacks one of them; kNoRecord when there is none.
    int FirstUnmappedModule() const;
    // Fills a module record from its loaded description; nothing changes unless the record is configured with the
    // description's module. bKeepVersion keeps the record's version entry, otherwise the newest one is taken.
    void FillModuleFromLibrary(CIoModuleRecord* pModule, const ModuleDescription& desc, BOOL bKeepVersion);
    // Refills the I/O mapping page: one row per serial module.
    void FillIoMappingList(int nUnused = 0);
    // A run of words: "##+S ~ ##+E" in the station's own image, "DS ~ DE" in the PLC's registers; one word shows its
    // start alone, an end before the start nothing.
    static CString FormatIoRange(long long nStart, long long nEnd, BOOL bRegisters);
    // The index of a record of the edited station or of the scan buffer; kNoRecord for any other.
    int FindModuleIndex(const CIoModuleRecord* pModule) const;

    // Lower panel and control enabling (StationPanel.cpp).
    void SetupLowerTabs();
    void ShowLowerTab();
    void EnableEditorControls(BOOL bPanelCollapsed, BOOL bOnline);
    void EnableOnlineButtons(BOOL bEnable);
    // A button is enabled only when this dialog handles its click: until then it stays grey whatever the state asks.
    BOOL HasButtonHandler(UINT nID);
    void EnableButton(CWnd& button, BOOL bEnable);
    // How far the panel toggle moves the separator, the toggle and the picture's bottom: the lower panel's height.
    int LowerPanelFold();

    // Online state (StationOnline.cpp): the mailbox given up (a request the engine has taken finishes there and its
    // reply is dropped), the request state 0, monitoring and its start stopped.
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

    // Station picture (StationDrawing.cpp). Geometry in picture coordinates: rack row n spans y 67n + 3 ... 67n + 68,
    // cell column 0 x 20 ... 35 and column c >= 1 x 30c + 5 ... 30c + 35; the picture's origin sits scroll position
    // x 67 pixels down. Painting and hit testing both use these functions.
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

    // Selection and drag and drop (StationSelection.cpp).
    void HitTest(CPoint point);
    // The hit test of a click; on empty space the previous selection is restored and FALSE returned.
    BOOL HitTestKeepingSelection(CPoint point);
    // Selects a configured module's slot as a click on it would, with its row in the Rack Information list.
    void SelectModuleRecord(int nIndex);
    static void SwapRackEntries(CRackRecord& a, CRackRecord& b);
    void MoveRackModules(int nLow, int nHigh);
    // The first tab reads "Rack" and the rack's number.
    void SetRackTabLabel(int nRack);
    // Rack and module commands (StationCommands.cpp), on the current selection; the picture's keys and menu reach
    // them.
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
    // Rack nRack takes the type m_nNewRackType, the records after it moving with its slot difference. FALSE with
    // nothing changed when the user keeps the modules that would go, or when the station would exceed 68 slots.
    BOOL ChangeRackType(int nRack);
    // The slot in its rack and the rack index of a record index; (0, 0) beyond the last rack.
    void SlotToRack(int nIndex, int& nSlot, int& nRack) const;
    // A module's enumeration-aware mapped parameter words and its input (or output) present length.
    static int GetParamWordsWithLength(const CIoModuleRecord& module, BOOL bOutput);
    // The float whose bit pattern is the hexadecimal text; "%X" of the bit pattern of a decimal float text.
    static float HexTextToFloat(const CString& strText);
    static CString FloatTextToHex(const CString& strText);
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

    // Station work file (StationWorkFile.cpp): "<program>\temp\<MacID>.tmp", what the adapter holds after a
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

    // Module attribute images and the download handshake (ModuleAttributeImage.cpp). Entry k of the station's
    // attribute table holds attribute k.
    static constexpr int kFirstParamAttribute = 16;
    static constexpr int kMaxListedParamWords = 25; // attributes 16 ... 40, below the offsets at 41
    static constexpr int kMaxParamImageWords = 253; // entries 2 ... 254 after the count in entry 1
    static constexpr int kHandshakeReady = 0x55;
    // The attributes a module download writes, into m_attributeFlags.
    void BuildModuleAttributeList(const CIoModuleRecord& module);
    // The next flagged attribute after nAttribute, 0 when none.
    int NextModuleAttribute(int nAttribute) const;
    // Enumeration-aware words of all parameters, mapped or not.
    static int SumParamWords(const CIoModuleRecord& module);
    // Parameters plus those of types 4, 5 and 6: the entries their values take when read back.
    static int CountDoubleWordParams(const CIoModuleRecord& module);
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
    // The download proper (StationDownload.cpp). NextSlot: nSlot when the station has it (the slot-configured flag
    // set from its record), else 0. DownloadSlot: state 6 on slot nSlot with its image (an empty slot's attribute
    // 4 = 0), or the commit after the last slot.
    int NextSlot(int nSlot);
    void DownloadSlot(int nSlot);
    void OnDownloadAdapterReply(const ExplicitReplyRecord& reply);
    void OnDownloadModuleReply(const ExplicitReplyRecord& reply);
    void OnDownloadParameterReply(const ExplicitReplyRecord& reply);
    // The end of an upload: operation ended, table cleared, work file written, progress closed.
    void FinishUpload();
    void CloseProgress() { FinishProgress(); }

    // The online sequences' buttons and commands (StationOnline.cpp, StationScan.cpp, StationUpload.cpp,
    // StationDownload.cpp). The buttons ask first where the commands do not.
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
    // The serial-module download's replies (StationDownload.cpp): a write (state 19), a read-back (20) and the
    // closing request (22). The module's answer code is the reply's first data byte.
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
    // Adapter attribute 17 ... 24's slot count as a rack type: 12, 8, 6, 4 give 0 ... 3, anything else no rack.
    static int SlotCountToRackType(int nSlots);
    // A reply's first two data bytes as a word, little-endian unless asked otherwise; missing bytes read as 0.
    static int ReplyWord(const ExplicitReplyRecord& reply, bool bLittleEndian = true);

    // Station monitor (StationMonitor.cpp). Start: the node must sit in a scan list; a worker compares a snapshot
    // of the edited station with the station's work file and posts its verdict; on a match the monitor acknowledge
    // (state 25) opens the polling cycle of states 3, 7 and 9.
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
    static BOOL IsSameStation(const CRemoteIoStation& edited, const CRemoteIoStation& recorded);
    static BOOL IsSameAdapter(const CRemoteIoStation& edited, const CRemoteIoStation& recorded);
    static BOOL IsSameRack(const CRackRecord& edited, const CRackRecord& recorded);
    static BOOL IsSameModule(const CIoModuleRecord& edited, const CIoModuleRecord& recorded);
    static BOOL IsSameParameter(const CModuleParamRecord& edited, const CModuleParamRecord& recorded);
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
    struct MonitorJob;
    HANDLE m_hMonitorThread = nullptr;
    DWORD m_nMonitorThreadId = 0;
    MonitorJob* m_pMonitorJob = nullptr;
    UINT m_nMonitorStart = 0;

    // Serial-module download list (SerialModuleDownload.cpp).
    // Pads an odd list with a 0 byte, then exchanges the bytes of every pair.
    static void SwapBytePairs(std::vector<BYTE>& bytes);
    // The list of the serial module at nIndex into m_serialRequests; FALSE after a message when a limit is exceeded.
    BOOL BuildSerialModuleDownload(int nIndex);
    // The list as "<program>\temp\SCM<n>.txt", one section per request.
    void DumpSerialModuleDownload(int nIndex);
    // Per port: bit 31 protocol mode, bit 0 mode object built, MODBUS bits 2/4/6/8 lists present, protocol bit 2
    // sequence present. The group flag's bit 0: groups present.
    DWORD m_nCom1Summary = 0;
    DWORD m_nCom2Summary = 0;
    DWORD m_nGroupSummary = 0;

    std::unique_ptr<CModuleLibrary> m_pLibrary; // see LoadModuleDescription
    // Scan buffer, filled by a scan before it is compared with the station.
    CIoModuleRecord m_scanModules[kModuleCount];
    CRackRecord m_scanRacks[kRackCount];
    // Status icons: 0 another module reported, 1 configured module missing, 2 a module in an empty slot.
    CImageList m_statusImages;
    CRect m_rcActivity;
    int m_nActivityWidth = 0;
    COLORREF m_crActivity = 0x14FF14;
    CPoint m_ptButtonDown;
    CPoint m_ptButtonUp;
    int m_nSelectionKind = 0;
    int m_nSelectionIndex = 0;
    // Module clipboard: 0 empty, 1 copied, 2 cut.
    int m_nClipboardMode = 0;
    CIoModuleRecord m_clipboardModule;
    CPoint m_ptCutCell;
    CIoModuleRecord* m_pClipboardSource = nullptr;
    CRackInfoPage m_rackInfoPage;
    CIoMappingPage m_ioMappingPage;
    CModuleConfigDlg m_moduleConfigDlg;
    CRtuSetupDlg m_rtuSetupDlg;
    CModuleMonitorDlg m_moduleMonitorDlg;
    CSerialModuleDownloadInfoDlg m_serialDownloadInfoDlg;
    CSelectModuleDlg m_selectModuleDlg;
    std::vector<CModuleRequestItem> m_serialRequests;
    int m_nSerialRequestPos = 0;
    CModuleRequestItem m_serialRequest;
    int m_nSerialModuleIndex = 0;
    // Busy answers in a row to the current item; 40017 open; 40018 shown in this download; a serial reply's handler
    // running (the request timer's ticks then do nothing, so its boxes never see the reply handled again).
    int m_nSerialBusyReplies = 0;
    BYTE m_bSerialExceptionOpen = 0;
    BYTE m_bSerialErrorShown = 0;
    BYTE m_bInSerialHandler = 0;
    int m_nRequestState = 0;
    int m_nSavedState = 0;
    int m_nNextState = 0;
    BYTE m_attributeFlags[kAttributeFlags] {};
    int m_nReplyWait = 0;
    // Consecutive "not ready" answers of the configuration handshake: a handshake that keeps answering times out.
    int m_nNotReadyReplies = 0;
    BYTE m_bTimeoutShown = 0;
    int m_nMacId = 0;
    // Read by the progress dialog's timer; written on the user-interface thread only.
    std::atomic<BYTE> m_bMonitorStarting { 0 };
    BYTE m_bMonitoring = 0;
    CProgressDlg* m_pProgressDlg = nullptr;
    BYTE m_bButtonPressed = 0;
    BYTE m_bPanelCollapsed = 0;
    HCURSOR m_hRackDragCursor = nullptr;
    HCURSOR m_hModuleDragCursor = nullptr;
    CRect m_rcPicture { 8, 2, 458, 270 };
    CRgn m_rgnPicture;
    CRgn m_rgnSelection;
    int m_nDragSource = kNoRecord;
    int m_nDragTarget = kNoRecord;
    int m_nSelectedRack = 0;
    int m_nNewRackType = 0;
    CPoint m_curCell { -1, -1 };
    CPoint m_prevCell { -1, -1 };
    CPoint m_anchorCell { -1, -1 };
    CRemoteIoStation m_station;
    BYTE m_bNoRackQuestion = 0;
    BYTE m_bSlotConfigured = 0;
    BYTE m_bUpdateRequested = 0;
    SCROLLINFO m_scrollInfo {};
    int m_nCurrentAttribute = 0;
    BYTE m_nCurrentSlot = 0;
    int m_nSavedSlot = 0;
    int m_nSavedAttribute = 0;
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
    // The previous selection, restored by a click on empty space.
    int m_nPrevSelectionKind = 0;
    int m_nPrevSelectionIndex = -1;

    CTessarinDoc* m_pDoc = nullptr;
    BOOL m_bClosed = FALSE;
};

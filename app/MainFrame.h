// The program's one top-level window: the single-document frame of the application's template. It owns the two
// tool bars, the colour status bar, the left bar with the Project List and Device List trees on tabs, the bottom bar
// with the Message Output list, the bitmap-menu manager and the link to the communication manager.
#pragma once

#include "afx/FrameWnd.h"
#include "afx/ImageList.h"
#include "afx/ListCtrl.h"
#include "afx/Time.h"
#include "afx/TreeCtrl.h"
#include "app/DeviceCatalog.h"
#include "appcontrols/CoolBar.h"
#include "appcontrols/CoolTabCtrl.h"
#include "model/HostLaunchInfo.h"
#include "online/CommLink.h"
#include "online/LinkOwner.h"
#include "resources/resource.h"
#include "uikit/menus/FrameMenuManager.h"
#include "uikit/skins/UIStatusBar.h"
#include "uikit/toolbars/UICoolToolBar.h"

class CTessarinDoc;

// Window timers of the frame.
constexpr UINT_PTR kTimerFillProjectList = 2;
constexpr UINT_PTR kTimerStatusPanes = 3;
constexpr UINT_PTR kTimerChooseChannel = 4;

class CMainFrame : public CFrameWnd, public CLinkOwner {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Launched by the host: File > New, File > Save As and the Setup menu go.
    void TrimMenusForHost(const HostLaunchInfoRecord& info);
    // The Device List from the installed EDS files (MainFrameCatalog.cpp; the work is CDeviceCatalog's).
    void BuildDeviceCatalog();
    void RefreshDeviceCatalog();
    void FillCatalogByType();
    void FillCatalogByVendor();
    void AddCatalogDevice(HTREEITEM hGroup, CString path, CString name, int nImage);
    HTREEITEM FindChildItem(HTREEITEM hParent, CString text);
    int HasChildItem(HTREEITEM hParent, CString text);
    int FindCatalogItem(HTREEITEM hParent, CString text, int nVendorId, HTREEITEM& hItem);
    void SortCatalog(HTREEITEM hItem);
    // The catalogue tables: the learned names and the serials of the Device List's items.
    CString GetVendorName(int vendorId, CString edsName);
    CString GetDeviceTypeText(CString edsFile);
    void AssignCatalogKey(HTREEITEM hItem, CString key);
    CString LookupCatalogKey(int serial);
    // The link to the communication manager (MainFrameLink.cpp).
    // Launched by the host: the driver list, then the driver and target the host project's "COM_MAN" names.
    void SelectHostDriver();
    // Greets the communication manager; the port it will announce (-1 until then).
    int AnnounceToManager();
    LinkHeader GetLinkHeader() const override;
    CCommLink& GetCommLink() override { return m_commLink; }
    // Request frames with the frame's target and the document's channel and family (0 without a usable driver or
    // room in the buffer).
    int BuildRegisterRequest(const DriverRecord* pDriver, BYTE nStation, BYTE nFunction, int nAddress, int nValue,
                             BYTE* pOut, int nOutSize) const;
    int BuildWriteMultipleRequest(const DriverRecord* pDriver, BYTE nStation, BYTE nFunction, int nAddress,
                                  int nWords, const int* pWords, BYTE* pOut, int nOutSize) const;
    int BuildCommandRequest(const DriverRecord* pDriver, BYTE nStation, int nCommand, int nLength, const BYTE* pData,
                            BYTE* pOut, int nOutSize) const;
    int BuildWordWriteRequest(const DriverRecord* pDriver, BYTE nStation, int nCommand, int nLength,
                              const int* pWords, BYTE* pOut, int nOutSize) const;
    static int GetReplyLength(int nCode, int nCount);
    static int GetWordWriteReplyLength(int nCommand, int a, int b);
    static WORD Crc16(const BYTE* pData, int nLength);
    // Appends a line (local time, code, text) to the Message Output list (MainFrameOutput.cpp).
    void InsertOutputLine(CTime time, int code, CString text);

    BYTE m_targetIp[4] = {};
    BYTE m_targetPort[2] = {};
    CCommLink m_commLink;
    DriverRecord* m_pSelectedDriver = nullptr;
    CCoolBar m_barDevice;
    CCoolBar m_barOutput;
    CListCtrl m_listOutput;
    CImageList m_imageCatalog;
    CImageList m_imageOutput;
    CUIStatusBar m_wndStatusBar;
    LVITEM m_outputItem = {};
    CCoolTabCtrl m_tabCtrl;
    CTreeCtrl m_treeDevices;
    CTreeCtrl m_treeProject;
    CImageList m_imageProject;
    CFrameMenuManager m_menuManager;
    CImageList m_imageStdToolbar;
    CImageList m_imageNetToolbar;
    CUICoolToolBar m_wndToolBar;
    CUICoolToolBar m_wndNetworkToolBar;
    int m_nNextCatalogKey = 1;
    // The Scanner Module Configuration dialog's Manual allocation box, kept between its openings.
    int m_nManualAllocation = 0;
    // The node keys of the last catalogue build: the lookups answer from here even when "SYS\" cannot be written.
    CCatalogKeyMap m_catalogKeys;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // View > Device List, Output, the two tool bars and the status bar.
    afx_msg void OnViewBar(UINT nID);
    afx_msg void OnUpdateViewBar(CCmdUI* pCmdUI);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnUpdateFileNewOpenSaveAs(CCmdUI* pCmdUI);
    afx_msg void OnHelpRevisionHistory();
    afx_msg void OnUpdateFilePrint(CCmdUI* pCmdUI);
    afx_msg void OnUpdateLanguageSetting(CCmdUI* pCmdUI);
    afx_msg void OnLanguageCommand(UINT nID);
    afx_msg void OnHelpUserManual();
    afx_msg LRESULT OnManagerPort(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnManagerClosed(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The project document, also while the frame is created and no view is active yet.
    CTessarinDoc* LinkDocument() const;
    CDeviceCatalog Catalog();
    BOOL CreateToolBars();
    BOOL CreateDeviceBar();
    BOOL CreateOutputBar();
    void AddProjectListImages();
    void AddListTabs();
    void UpdateStatusPanes();
    // The bar a View item shows and hides; nullptr for another command.
    CControlBar* BarOfViewItem(UINT nID);
    // Opens the first existing document of the format (its "%s" the language code, "en", "sc" or "tc", upper-case
    // when asked), the user-interface language's first; IDS_FILE_NOT_FOUND names the last one tried otherwise, and
    // IDS_NO_PROGRAM_FOR_FILE the first that exists when no program of the desktop opened it. A first format, when
    // given, is tried before the format in each language.
    void OpenHelpDocument(LPCTSTR lpszFormat, BOOL bUpperCode, LPCTSTR lpszFirstFormat = nullptr);
};

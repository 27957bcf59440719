// The "Rack Information" page of the station editor's lower panel: the slots of one rack with their modules,
// firmware, descriptions and D ranges. The editor fills the list; the page keeps only what the editor tells it.
#pragma once

#include "remoteio/ValueListCtrl.h"
#include "remoteio/StationListPage.h"
#include "resources/resource.h"

class CRackInfoPage : public CStationListPage {
public:
    enum { IDD = IDD_RACK_INFO_PAGE };
    static constexpr int kColumnCount = 7;

    explicit CRackInfoPage(CWnd* pParent = nullptr);

    // The module's line in section "Brief" (or "Spec") of the module descriptions; empty when the file or the key
    // is missing.
    static CString GetModuleBrief(const CString& strModuleName);
    static CString GetModuleSpec(const CString& strModuleName);

    // Column widths of a list w pixels wide, in column order.
    static void ColumnWidths(int nListWidth, int (&widths)[kColumnCount]);

    CValueListCtrl m_list;
    CString m_strCaption;
    int m_nFirstIndex = 0; // the first module record of the rack shown
    int m_nSelectedRow = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

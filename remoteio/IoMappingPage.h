// The I/O mapping page of the station editor's lower panel: where each module's input and output data lie. The
// editor fills the list.
#pragma once

#include "remoteio/NumberListCtrl.h"
#include "remoteio/StationListPage.h"
#include "resources/resource.h"

class CIoMappingPage : public CStationListPage {
public:
    enum { IDD = IDD_IO_MAPPING_PAGE };
    static constexpr int kColumnCount = 4;

    explicit CIoMappingPage(CWnd* pParent = nullptr);

    static void ColumnWidths(int nListWidth, int (&widths)[kColumnCount]);

    CNumberListCtrl m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

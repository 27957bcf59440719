// The I/O mapping page of the station editor's lower panel: where each module's input and output data lie. The
// editor fills the list.
#pragma once

#include "afx/Dialog.h"
#include "afx/ListCtrl.h"
#include "remoteio/NumberListCtrl.h"
#include "resources/resource.h"

class CIoMappingPage : public CDialog {
public:
    enum { IDD = IDD_IO_MAPPING_PAGE };
    static constexpr int kColumnCount = 4;

    explicit CIoMappingPage(CWnd* pParent = nullptr);

    // Lays a page's list over its owner: left 3, top 5, to 7 short of the owner's width and 30 of its height.
    static void PlaceList(CWnd& page, CListCtrl& list);
    static void ColumnWidths(int nListWidth, int (&widths)[kColumnCount]);

    CNumberListCtrl m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

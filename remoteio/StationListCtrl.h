// The station editor's owner-drawn lists (Rack Information and I/O mapping pages): rows drawn like the Module
// Configuration list, as high as SetRowHeight says, and a few in-place controls over the clicked row that act on the
// module of that row. A list keeps no data of its own: it reaches the station through its page and the page host
// (list, page, tab area, station editor). Vertical scrolling hides the controls; horizontal scrolling and the Left
// and Right keys put them back over the current row.
#pragma once

#include "remoteio/OwnerDrawnListCtrl.h"

class CIoModuleRecord;
class CRemoteIoConfigDlg;

class CStationListCtrl : public COwnerDrawnListCtrl {
public:
    static constexpr int kButtonWidth = 20; // the "..." buttons in the right of their cells

    // Makes the list's in-place controls, each once, visible over an empty rectangle.
    virtual void CreateEditors() {}
    // Moves the controls over row nRow.
    virtual void PlaceEditors(int /*nRow*/) {}
    // The record of a row's module; null when the row names none.
    virtual CIoModuleRecord* FindRowModule(int nRow) = 0;

protected:
    // The station editor the list's page belongs to; null out of it.
    CRemoteIoConfigDlg* Editor() const;
    // The rightmost button-wide part of a cell, one pixel below its top and two above its bottom.
    static CRect ButtonRect(const CRect& cell);
    // The label rectangle of a cell of the current row; FALSE without one.
    BOOL CellRect(int nRow, int nColumn, CRect& rc);
    // Runs the Device Mapping dialog on the module of the current row; nDirection 0 input, 1 output. In data-range
    // mode the dialog edits the serial module's range and stores its length; otherwise the module's own block.
    void RunDeviceMapping(int nDirection, BOOL bDataRange);


private:
    void PutBack() override;
};

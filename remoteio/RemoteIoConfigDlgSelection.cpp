// Working on the station picture: the hit test and the selection kinds, dragging extension racks and modules, the
// picture's context menu and its keys. Everything here changes the edited station only.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Turns mouse, key and menu input on the station picture into selection changes and edits of the
// station's records. A press runs HitTest, which sets the selection's kind, index and cells; the
// release compares the drop cell with that selection and swaps racks or exchanges, moves or clears
// modules. prevCell holds the last accepted cell and is updated only after SetSelectionRegion has
// used it, so that the old frame is repainted too. Module records form one flat array in rack and
// slot order, so swapping two racks also means moving the records between them.
bool CtrlHeld() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

bool IsEditField(HWND hwnd)
{
    // Zeroed, so a failed GetClassName leaves an empty name that matches neither class. A name too
    // long for the buffer is cut and does not match either.
    TCHAR name[32] {};
    ::GetClassName(hwnd, name, 32);
    return _tcsicmp(name, _T("Edit")) == 0 || _tcsicmp(name, _T("RichEdit20A")) == 0;
}

} // namespace

// Maps a client point to a cell and from its column to a kind: column 0 is the rack itself, 1 its
// power supply, 2 the adapter on the main rack only, and the rest are slots. It overwrites the
// selection even on a miss; callers that want to keep the old one go through
// HitTestKeepingSelection.
void CRemoteIoConfigDlg::HitTest(CPoint point)
{
    const CPoint cell = PointToCell(ClientToPicture(point));
    if (cell.x < 0) {
        m_selection.curCell = CPoint(-1, -1);
        m_selection.nKind = kNone;
        m_selection.nIndex = -1;
        return;
    }
    // The anchor keeps the picture's own row, while curCell holds the rack position. Code that
    // sets a cell without a click therefore has to build the anchor with RackToRow.
    m_selection.anchorCell = cell;
    m_selection.curCell = CellToRackSlot(cell);
    const int column = m_selection.curCell.x;
    const int rack = m_selection.curCell.y;
    m_selection.nIndex = -1;
    if (column < 0) {
        m_selection.nKind = kNone;
    } else if (column == 0) {
        m_selection.nKind = rack == 0 ? kMainRack : kExtensionRack;
        m_selection.nIndex = rack == 0 ? 0 : rack;
        if (rack != 0 && m_selection.hRackDragCursor != nullptr)
            ::SetCursor(m_selection.hRackDragCursor);
    } else if (column == 1) {
        m_selection.nKind = kPower;
    } else if (column == 2 && rack == 0) {
        m_selection.nKind = kAdapter;
    } else {
        // A slot column without a record gives kNoRecord. It must be tested before the array is
        // indexed, and such a slot counts as empty.
        m_selection.nDragSource = SlotColumnToModuleIndex(rack, column);
        const bool configured =
            m_selection.nDragSource != kNoRecord
            && std::as_const(m_station.modules)[m_selection.nDragSource].nConfigModuleId != 0;
        if (configured && m_selection.hModuleDragCursor != nullptr)
            ::SetCursor(m_selection.hModuleDragCursor);
        m_selection.nKind = configured ? kModule : kEmptySlot;
        PointToModuleIndex(m_selection.nIndex, point.x, point.y);
    }
    // A miss leaves nSelectedRack as it was, so rack commands still have a rack to work on.
    if (m_selection.nKind != kNone)
        m_selection.nSelectedRack = rack;
}

// Returns TRUE when the point hit something. prevCell is left for the caller to advance, since
// comparing it with curCell tells whether the selection moved.
BOOL CRemoteIoConfigDlg::HitTestKeepingSelection(CPoint point)
{
    const int previousKind = m_selection.nKind;
    const int previousIndex = m_selection.nIndex;
    HitTest(point);
    SetSelectionRegion(&m_picture.rgnSelection, m_selection.prevCell.x, m_selection.prevCell.y,
        m_selection.curCell.x, m_selection.curCell.y);
    if (m_selection.nKind != kNone)
        return TRUE;
    // A click on empty space keeps the selection.
    m_selection.nKind = previousKind;
    m_selection.nIndex = previousIndex;
    m_selection.curCell = m_selection.prevCell;
    m_selection.anchorCell
        = CPoint(m_selection.prevCell.x, m_selection.prevCell.y >= 0 ? RackToRow(m_selection.prevCell.y) : -1);
    InvalidateRgn(&m_picture.rgnSelection, TRUE);
    return FALSE;
}

// Selects a record from code instead of by a click, setting the fields a hit would set. An index
// without a slot changes nothing. Slots count from 0 here: slot 0 is column 3 on the main rack and
// column 2 on an extension rack.
void CRemoteIoConfigDlg::SelectModuleRecord(int nIndex)
{
    int slot = 0;
    int rack = 0;
    if (!ModuleIndexToSlot(nIndex, slot, rack))
        return;
    // The main rack's slots follow its power and adapter columns, an extension rack's its power column.
    const CPoint cell(slot + (rack == 0 ? 3 : 2), rack);
    // Needs the old prevCell, so it has to run before the cells are overwritten below.
    SetSelectionRegion(&m_picture.rgnSelection, m_selection.prevCell.x, m_selection.prevCell.y, cell.x, cell.y);
    m_selection.nKind = kModule;
    m_selection.nIndex = nIndex;
    m_selection.nSelectedRack = rack;
    m_selection.curCell = m_selection.prevCell = cell;
    m_selection.anchorCell = CPoint(cell.x, RackToRow(rack));
    SetRackTabLabel(rack);
    FillRackInfoList(rack, cell.x);
    if (::IsWindow(m_hWnd))
        InvalidateRgn(&m_picture.rgnSelection, TRUE);
}

// Racks count from 0 inside and from 1 on the tab: rack 0 is shown with the number 1. Does nothing
// while the tab control has no window.
void CRemoteIoConfigDlg::SetRackTabLabel(int nRack)
{
    if (m_tabLower.GetSafeHwnd() == nullptr)
        return;
    CString strLabel;
    strLabel.Format(_T("%s%d"), static_cast<LPCTSTR>(CString(MAKEINTRESOURCE(IDS_RACK))), nRack + 1);
    TCITEM item {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(strLabel));
    m_tabLower.SetItem(0, &item);
}

void CRemoteIoConfigDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_picture.rgnPicture.GetSafeHandle() == nullptr || !m_picture.rgnPicture.PtInRegion(point)) {
        CDialog::OnLButtonDown(nFlags, point);
        return;
    }
    m_selection.ptButtonDown = point;
    SetFocus();
    if (!HitTestKeepingSelection(point)) {
        m_selection.bButtonPressed = 0;
    } else {
        // A press on the cell already selected skips the refresh of the label, list and frame, but
        // still arms a drag below.
        if (m_selection.curCell != m_selection.prevCell) {
            SetRackTabLabel(m_selection.curCell.y);
            FillRackInfoList(m_selection.curCell.y, m_selection.curCell.x);
            m_selection.prevCell = m_selection.curCell;
            InvalidateRgn(&m_picture.rgnSelection, TRUE);
        }
        m_selection.bButtonPressed = 1;
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CRemoteIoConfigDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_picture.rgnPicture.GetSafeHandle() == nullptr || !m_picture.rgnPicture.PtInRegion(point)) {
        // Leaving the picture cancels the drag for good: coming back with the button still down
        // does not resume it, and the release then changes nothing.
        m_selection.bButtonPressed = 0;
        CDialog::OnMouseMove(nFlags, point);
        return;
    }
    const CPoint cell = ClientPointToRackCell(point);
    if (m_selection.bButtonPressed && m_selection.nKind == kExtensionRack && m_selection.curCell.x == 0
        && m_selection.curCell.y > 0) {
        // The rack cursor is set only over column 0 of another extension rack, the same places
        // where a release swaps racks.
        if (cell.x == 0 && cell.y > 0 && cell.y != m_selection.curCell.y && m_selection.hRackDragCursor != nullptr)
            ::SetCursor(m_selection.hRackDragCursor);
    } else if (m_selection.nKind == kModule && m_selection.curCell.x > 0) {
        m_selection.nDragSource = SlotColumnToModuleIndex(m_selection.curCell.y, m_selection.curCell.x);
        if (m_selection.bButtonPressed && m_selection.hModuleDragCursor != nullptr)
            ::SetCursor(m_selection.hModuleDragCursor);
    }
    CDialog::OnMouseMove(nFlags, point);
}

// Completes a drag according to what was pressed and where it is released. An extension rack
// dropped on another one swaps with it; a module dropped on a slot is exchanged with its content,
// or moved over it with Ctrl held; a module dropped in the picture but outside the cells is
// removed. While monitoring, nothing is edited.
void CRemoteIoConfigDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_selection.bButtonPressed || m_monitor.bMonitoring || m_picture.rgnPicture.GetSafeHandle() == nullptr
        || !m_picture.rgnPicture.PtInRegion(point)) {
        m_selection.bButtonPressed = 0;
        CDialog::OnLButtonUp(nFlags, point);
        return;
    }
    m_selection.ptButtonUp = point;
    const CPoint drop = ClientPointToRackCell(point);
    const int c = drop.x;
    const int r = drop.y;
    // Built from the source cell and the drop cell before curCell moves to the target, so both get
    // repainted.
    SetSelectionRegion(&m_picture.rgnSelection, m_selection.curCell.x, m_selection.curCell.y, c, r);
    bool rackMoved = false;

    if (m_selection.nKind == kExtensionRack && c == 0 && r > 0 && m_selection.curCell.y > 0
        && r != m_selection.curCell.y) {
        const int from = m_selection.curCell.y;
        SwapRackEntries(m_station.racks[from], m_station.racks[r]);
        m_selection.curCell = CPoint(0, r);
        m_selection.anchorCell = CPoint(0, RackToRow(r));
        m_selection.prevCell = m_selection.curCell;
        m_selection.nIndex = r;
        m_selection.nSelectedRack = r;
        SetRackTabLabel(r);
        // Runs after the two rack entries are swapped, because MoveRackModules reads the new rack
        // sizes. It needs the lower position first, whichever way the rack was dragged.
        MoveRackModules(std::min(from, r), std::max(from, r));
        FillRackInfoList(r, 0);
        rackMoved = true;
    } else if (m_selection.nKind == kModule && c >= 0 && m_selection.nDragSource != kNoRecord) {
        const int s = m_selection.nDragSource;
        // Columns before the first slot are no target: column 2 is the adapter on the main rack
        // but the first slot of an extension rack.
        const int t = c > (r == 0 ? 2 : 1) ? SlotColumnToModuleIndex(r, c) : kNoRecord;
        if (t != kNoRecord && t != s) {
            const bool move = CtrlHeld();
            const bool sourceSerial = CStationOperations::IsSerialModule(std::as_const(m_station.modules)[s]);
            const bool targetSerial = CStationOperations::IsSerialModule(std::as_const(m_station.modules)[t]);
            // Serial modules may stand only in the main rack. The source must not land in an
            // extension rack, and an exchange must not send the target's module back into one. A
            // move overwrites the target, so its module needs no check.
            const bool refused = (sourceSerial && r > 0) || (!move && targetSerial && m_selection.curCell.y > 0);
            if (refused) {
                AfxMessageBox(IDS_SCM_MASTER_RACK_ONLY, MB_OK | MB_ICONEXCLAMATION);
            } else {
                CIoModuleRecord& source = m_station.modules[s];
                CIoModuleRecord& target = m_station.modules[t];
                // A scan mark describes the module that was in the slot when it was compared, so
                // both are dropped when the contents change.
                source.bMark = 0;
                target.bMark = 0;
                if (move) {
                    CopyIoModuleRecord(&target, &source);
                    ClearIoModuleRecord(&source);
                } else {
                    // Each record keeps a configuration of its own: the exchange copies, it never shares.
                    auto held = std::make_unique<CIoModuleRecord>();
                    CopyIoModuleRecord(held.get(), &source);
                    CopyIoModuleRecord(&source, &target);
                    CopyIoModuleRecord(&target, held.get());
                }
                m_selection.curCell = CPoint(c, r);
                m_selection.anchorCell = CPoint(c, RackToRow(r));
                m_selection.prevCell = m_selection.curCell;
                m_selection.nIndex = t;
                m_selection.nSelectedRack = r;
                // The drag source follows the module, so that a further drag starts from its new
                // record.
                m_selection.nDragSource = t;
                SetRackTabLabel(r);
                FillRackInfoList(r, c);
            }
        }
    } else if (m_selection.nKind == kModule && c < 0 && m_selection.nDragSource != kNoRecord) {
        // Dropped outside every cell: the module is removed; its slot stays selected, now empty.
        ClearIoModuleRecord(&m_station.modules[m_selection.nDragSource]);
        m_selection.nKind = kEmptySlot;
        FillRackInfoList(m_selection.curCell.y, m_selection.curCell.x);
    }

    // Equal points mean a plain click, whose repainting the press has already done. A rack swap
    // can shift modules in the racks between as well, so it needs the whole module area and not
    // just the two cells.
    if (m_selection.ptButtonUp != m_selection.ptButtonDown) {
        if (rackMoved)
            RepaintModuleArea();
        else
            InvalidateRgn(&m_picture.rgnSelection, TRUE);
    }
    m_selection.bButtonPressed = 0;
    CDialog::OnLButtonUp(nFlags, point);
}

// Reorders the flat records after racks nLow and nHigh have been swapped in m_station.racks. The
// swap leaves the total slot count of the range unchanged, so its start and length can be taken
// from the new layout although the records still lie in the old one.
void CRemoteIoConfigDlg::MoveRackModules(int nLow, int nHigh)
{
    if (nLow < 0 || nHigh >= kRackCount || nLow >= nHigh)
        return;
    const int start = CountSlots(0, nLow - 1);
    // Records beyond the last one do not exist: they read as empty and what would land there is not kept.
    const int span = std::clamp(CountSlots(nLow, nHigh), 0, std::max(kModuleCount - start, 0));
    if (span == 0)
        return;
    const int lowSlots = GetRackSlotCount(m_station.racks[nLow].nRackId);
    const int highSlots = GetRackSlotCount(m_station.racks[nHigh].nRackId);
    const int fullSpan = CountSlots(nLow, nHigh);
    // Example: after the swap the low rack has 4 slots, the high rack 8, and 5 lie between, 17 in
    // all. The old order was 8, 5, 4. So new places 0 to 3 take old 13 to 16, places 4 to 8 take
    // old 8 to 12, and places 9 to 16 take old 0 to 7.
    const int between = fullSpan - lowSlots - highSlots;

    // Sized by the full span, not the clamped one, because place may read any old position; those
    // past the last record stay default records. The copy is complete before the first write, as
    // source and target ranges overlap.
    auto held = std::make_unique<CIoModuleRecord[]>(static_cast<size_t>(fullSpan));
    for (int i = 0; i < span; ++i)
        CopyIoModuleRecord(&held[i], &std::as_const(m_station.modules)[start + i]);
    auto place = [&](int nTo, int nFrom) {
        if (nTo >= span)
            return;
        CIoModuleRecord& record = m_station.modules[start + nTo];
        CopyIoModuleRecord(&record, &held[nFrom]);
        record.bMark = 0;
    };
    // The new low rack takes the high rack's old modules, the racks between follow the old low rack, and the new
    // high rack takes the low rack's old modules.
    for (int i = 0; i < lowSlots; ++i)
        place(i, fullSpan - lowSlots + i);
    for (int i = 0; i < between; ++i)
        place(lowSlots + i, highSlots + i);
    for (int i = 0; i < highSlots; ++i)
        place(lowSlots + between + i, i);
}

// Unlike a left press, a right press on empty space really clears the selection, which lets the
// context menu offer what fits no selection. prevCell then stays at the old cell.
void CRemoteIoConfigDlg::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_picture.rgnPicture.GetSafeHandle() == nullptr || !m_picture.rgnPicture.PtInRegion(point)) {
        CDialog::OnRButtonDown(nFlags, point);
        return;
    }
    SetFocus();
    HitTest(point);
    SetSelectionRegion(&m_picture.rgnSelection, m_selection.prevCell.x, m_selection.prevCell.y,
        m_selection.curCell.x, m_selection.curCell.y);
    if (m_selection.nKind != kNone) {
        m_selection.prevCell = m_selection.curCell;
        SetRackTabLabel(m_selection.curCell.y);
        FillRackInfoList(m_selection.curCell.y, 0);
    }
    InvalidateRgn(&m_picture.rgnSelection, TRUE);
    CDialog::OnRButtonDown(nFlags, point);
}

void CRemoteIoConfigDlg::OnContextMenu(CWnd* pWnd, CPoint point)
{
    CPoint at = point;
    // Windows passes (-1, -1) when the menu is opened from the keyboard. There is no click
    // position then, so the menu opens near the dialog's top left corner, without the picture
    // test.
    if (point.x == -1 && point.y == -1) {
        at = CPoint(5, 5);
        ClientToScreen(&at);
    } else {
        CPoint client = point;
        ScreenToClient(&client);
        if (!m_picture.rcPicture.PtInRect(client)) {
            CDialog::OnContextMenu(pWnd, point);
            return;
        }
    }
    CMenu menu;
    if (!menu.LoadMenu(IDR_STATION_POPUP))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    BuildRuntimeMenu(pPopup, m_monitor.bMonitoring);
    EnableRuntimeMenu(pPopup);
    CWnd* pOwner = this;
    // The menu's commands go to its owner window. Starting from this dialog, the loop climbs past
    // child windows to the first one that is not a child or has no parent.
    while ((pOwner->GetStyle() & WS_CHILD) != 0 && pOwner->GetParent() != nullptr)
        pOwner = pOwner->GetParent();
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, pOwner);
}

BOOL CRemoteIoConfigDlg::PreTranslateMessage(MSG* pMsg)
{
    // The picture's keys act wherever the focus is in the dialog but in an edit field, where Delete and the clipboard
    // keys keep their usual meaning.
    if (pMsg->message == WM_KEYDOWN && !IsEditField(pMsg->hwnd)) {
        const bool ctrl = CtrlHeld();
        switch (pMsg->wParam) {
        case VK_DELETE:
            DeleteSelection();
            // Delete is consumed here. The Ctrl combinations below act and then still go on to the
            // dialog's normal message handling.
            return TRUE;
        case 'X':
            if (ctrl)
                CutModule();
            break;
        case 'C':
            if (ctrl)
                CopyModule();
            break;
        case 'V':
            if (ctrl)
                PasteModule();
            break;
        default: break;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// ---- the run-time menu ----

void CRemoteIoConfigDlg::BuildRuntimeMenu(CMenu* pMenu, BOOL bMonitoring)
{
    // Deletes at position 0 each time, because the remaining items move up. This drops the
    // resource's own items, so the texts and order come from the code below.
    while (pMenu->GetMenuItemCount() > 0)
        pMenu->DeleteMenu(0, MF_BYPOSITION);
    auto append = [pMenu](UINT nText, UINT nID) {
        pMenu->AppendMenu(MF_STRING, nID, CString(MAKEINTRESOURCE(nText)));
    };
    if (bMonitoring) {
        append(IDS_STATION_RUN, ID_STATION_RUN);
        append(IDS_STATION_STOP, ID_STATION_STOP);
        return;
    }
    append(IDS_STATION_ADD, ID_STATION_ADD);
    append(IDS_STATION_CHANGE, ID_STATION_CHANGE);
    append(IDS_STATION_UPDATE, ID_STATION_UPDATE);
    pMenu->AppendMenu(MF_SEPARATOR);
    append(IDS_STATION_CUT, ID_STATION_CUT);
    append(IDS_STATION_COPY, ID_STATION_COPY);
    append(IDS_STATION_PASTE, ID_STATION_PASTE);
    append(IDS_STATION_DELETE, ID_STATION_DELETE);
    pMenu->AppendMenu(MF_SEPARATOR);
    append(IDS_STATION_SERIAL_CONFIG, ID_STATION_SERIAL_CONFIG);
}

BOOL CRemoteIoConfigDlg::HasCommandHandler(UINT nID)
{
    // With a handler info passed in, MFC's OnCmdMsg only looks up the handler and does not call
    // it, so this test has no side effects.
    AFX_CMDHANDLERINFO info {};
    return OnCmdMsg(nID, CN_COMMAND, nullptr, &info);
}

void CRemoteIoConfigDlg::EnableRuntimeMenu(CMenu* pMenu)
{
    const UINT ids[] = { ID_STATION_RUN, ID_STATION_STOP, ID_STATION_ADD, ID_STATION_CHANGE, ID_STATION_UPDATE,
        ID_STATION_CUT, ID_STATION_COPY, ID_STATION_PASTE, ID_STATION_DELETE, ID_STATION_SERIAL_CONFIG };
    // Everything is greyed first, then what fits the selection is enabled. The list covers both
    // menu forms; an id that the current form lacks is simply not found.
    for (UINT id : ids)
        pMenu->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    std::vector<UINT> enabled;
    const int kind = m_selection.nKind;
    if (m_monitor.bMonitoring) {
        if (kind == kAdapter || kind == kModule)
            enabled = { ID_STATION_RUN, ID_STATION_STOP };
    } else {
        const int rack = std::clamp(m_selection.nSelectedRack, 0, kRackCount - 1);
        const bool rackUpdate = m_station.racks[rack].nReserved1 != 0; // the scan marked the rack
        const bool pasteable = m_clipboard.nMode == 1 || m_clipboard.nMode == 2;
        // nIndex is a record index only for modules; for a rack it is the rack's position. The
        // pointer is therefore used only in the kModule case.
        const CIoModuleRecord* pModule = m_selection.nIndex >= 0 && m_selection.nIndex < kModuleCount
            ? &std::as_const(m_station.modules)[m_selection.nIndex]
            : nullptr;
        // The power supply and the adapter reach the default case, so outside monitoring their
        // whole menu stays grey.
        switch (kind) {
        case kNone: enabled = { ID_STATION_ADD }; break;
        case kMainRack:
        case kExtensionRack:
            enabled = { ID_STATION_CHANGE };
            if (kind == kExtensionRack)
                enabled.push_back(ID_STATION_DELETE); // the main rack stays
            if (rackUpdate)
                enabled.push_back(ID_STATION_UPDATE);
            break;
        case kEmptySlot:
            enabled = { ID_STATION_ADD };
            if (pasteable)
                enabled.push_back(ID_STATION_PASTE);
            break;
        case kModule:
            enabled = { ID_STATION_CHANGE, ID_STATION_DELETE, ID_STATION_CUT, ID_STATION_COPY };
            if (pModule != nullptr && pModule->bMark != 0)
                enabled.push_back(ID_STATION_UPDATE);
            if (pasteable)
                enabled.push_back(ID_STATION_PASTE);
            if (pModule != nullptr && pModule->pSerial != nullptr)
                enabled.push_back(ID_STATION_SERIAL_CONFIG);
            break;
        default: break;
        }
    }
    // An item whose command is not handled stays grey: choosing it would do nothing.
    for (UINT id : enabled)
        if (HasCommandHandler(id))
            pMenu->EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED);
}

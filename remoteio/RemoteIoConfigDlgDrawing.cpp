// The station picture of the editor: racks, power modules, the adapter, module icons with their status marks, the
// selection frame and the activity bar; the geometry that painting and hit testing share; scrolling by rows.
//
// Every paint reads its pictures from "\zrrtuconf\Module_Diagram\" under the program folder and releases them at
// once, so a picture replaced on disk shows at the next paint.
#include "afx/afx.h"

#include "remoteio/RemoteIoConfigDlg.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr int kRackLeft = 20;
constexpr int kRowTop = 3;
constexpr int kIconWidth = 30;
constexpr int kIconHeight = 65;
// kOverlayDy counts from the start of the row, not from the icon's top at kRowTop, so a mark
// begins 45 pixels below the top of its icon.
constexpr int kOverlayDx = 6;
constexpr int kOverlayDy = 48;
constexpr int kSelectionPen = 3;
constexpr COLORREF kSelectionColour = 0x14C814;
// A COLORREF holds red in its lowest byte and blue in its third, so 0x0000FF is pure red.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kFaultColour = 0x0000FF;
constexpr COLORREF kIdleColour = 0x14FF14;
constexpr COLORREF kPictureBackground = 0xFFFFFF;
constexpr int kSerialFamily = 3; // where the serial module's icons lie

CString DiagramPath(LPCTSTR lpszFolder, const CString& strFile)
{
    return CRemoteIoConfigDlg::GetAppDir() + _T("\\zrrtuconf\\Module_Diagram\\") + lpszFolder + strFile;
}

// A bitmap file copied at its own size; FALSE when it does not load or the copy fails. The width it had, for the
// adapter's place.
BOOL CopyBitmapFile(CDC* pDC, const CString& strPath, int x, int y, int* pWidth = nullptr)
{
    // A requested size of 0 by 0 without LR_DEFAULTSIZE keeps the size stored in the file. The
    // bitmap belongs to this function, which deletes it after the copy.
    const auto bitmap = static_cast<HBITMAP>(
        ::LoadImage(nullptr, strPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (bitmap == nullptr)
        return FALSE;
    BITMAP info {};
    ::GetObject(bitmap, sizeof info, &info);
    const HDC source = ::CreateCompatibleDC(pDC->GetSafeHdc());
    const HGDIOBJ old = ::SelectObject(source, bitmap);
    if (pWidth != nullptr)
        *pWidth = info.bmWidth;
    // pWidth is also a switch: when it is given, the picture moves right by its own width. At x =
    // 35 a bitmap 30 wide is drawn from 65, which is the left edge of column 2.
    const int left = pWidth != nullptr ? x + info.bmWidth : x;
    const BOOL copied = ::BitBlt(pDC->GetSafeHdc(), left, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    ::DeleteObject(bitmap);
    return copied;
}

// The caller owns the icon and must release it with DestroyIcon; the result is null when the file
// does not load.
HICON LoadIconFile(const CString& strPath)
{
    return static_cast<HICON>(::LoadImage(nullptr, strPath, IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
}

// A run of a text, clamped to the text: a start before it or a count beyond its end gives what lies inside.
CString ClampedMid(const CString& text, int nStart, int nCount)
{
    const int length = text.GetLength();
    // With a text of 5 characters, start 3 and count 4 give the end 7, cut to 5, so 2 characters
    // come back; start -1 and count 3 give characters 0 and 1. The end is never below the start,
    // so the length passed to Mid cannot be negative.
    const int start = std::clamp(nStart, 0, length);
    const int end = std::clamp(nStart + std::max(nCount, 0), start, length);
    return text.Mid(start, end - start);
}

} // namespace

// ---- geometry ----

CRect CRemoteIoConfigDlg::CellRect(int nColumn, int nRow)
{
    const int top = kRowHeight * nRow + kRowTop;
    // Column 0 is the narrow strip at the head of the rack, 15 pixels wide instead of 30.
    if (nColumn == 0)
        return CRect(kRackLeft, top, 35, top + 65);
    // Column 1 spans 35 to 65 and column 2 spans 65 to 95. PtInRect leaves out the right edge, so
    // a point at x = 65 belongs to column 2 alone.
    return CRect(30 * nColumn + 5, top, 30 * nColumn + 35, top + 65);
}

// Gives the number of the last column, with the head strip as column 0. The slots follow two
// columns in rack 0 and one in the others: with 8 slots the last column is 10 in rack 0 and 9 in
// an extension rack.
int CRemoteIoConfigDlg::RackColumnCount(int nRack) const
{
    if (nRack < 0 || nRack >= kRackCount)
        return 0;
    return GetRackSlotCount(m_station.racks[nRack].nRackId) + (nRack == 0 ? 2 : 1);
}

CRect CRemoteIoConfigDlg::RackFrameRect(int nRack, int nRow) const
{
    const int top = kRowHeight * nRow + kRowTop;
    // The right edge equals that of the last column's cell: 30 * 10 + 35 = 335 for rack 0 with 8
    // slots.
    return CRect(kRackLeft, top, 30 * RackColumnCount(nRack) + 35, top + 64);
}

// Rows count only the racks that are present, so the picture has no gap for an absent one. With
// racks 0 and 2 present, row 1 is rack 2 and row 2 gives -1.
int CRemoteIoConfigDlg::RowToRack(int nRow) const
{
    int row = 0;
    for (int r = 0; r < kRackCount; ++r) {
        if (m_station.racks[r].nRackId == kNoRack)
            continue;
        if (row == nRow)
            return r;
        ++row;
    }
    return -1;
}

// The inverse of RowToRack: the row is the number of present racks before this one, and -1 stands
// for an absent rack or an index out of range.
int CRemoteIoConfigDlg::RackToRow(int nRack) const
{
    if (nRack < 0 || nRack >= kRackCount || m_station.racks[nRack].nRackId == kNoRack)
        return -1;
    int row = 0;
    for (int r = 0; r < nRack; ++r)
        if (m_station.racks[r].nRackId != kNoRack)
            ++row;
    return row;
}

// The scroll position counts whole rows, so each step adds one row height to y. Code that goes
// from the picture back to the window must subtract the same amount.
CPoint CRemoteIoConfigDlg::ClientToPicture(CPoint point) const
{
    return CPoint(point.x, point.y + m_picture.scrollInfo.nPos * kRowHeight);
}

// Expects picture coordinates, so a client point must pass through ClientToPicture first. It tries
// the same CellRect that places the cells, and a point in none of them gives (-1, -1).
CPoint CRemoteIoConfigDlg::PointToCell(CPoint point)
{
    for (int row = 0; row < kPictureRows; ++row)
        for (int column = 0; column < kPictureColumns; ++column)
            if (CellRect(column, row).PtInRect(point))
                return CPoint(column, row);
    return CPoint(-1, -1);
}

// Turns the y of a cell from a picture row into a rack index; x stays the column. The upper bound
// is inclusive because RackColumnCount is the number of the last column.
CPoint CRemoteIoConfigDlg::CellToRackSlot(CPoint cell) const
{
    const int rack = cell.y >= 0 ? RowToRack(cell.y) : -1;
    if (rack < 0 || cell.x < 0 || cell.x > RackColumnCount(rack))
        return CPoint(-1, -1);
    return CPoint(cell.x, rack);
}

CPoint CRemoteIoConfigDlg::ClientPointToRackCell(CPoint point) const
{
    const CPoint cell = PointToCell(ClientToPicture(point));
    return cell.x < 0 ? cell : CellToRackSlot(cell);
}

BOOL CRemoteIoConfigDlg::PointToModuleIndex(int& nIndex, int x, int y) const
{
    // Set before the first return, so the caller finds kNoRecord and no stale index after a miss.
    nIndex = kNoRecord;
    const CPoint cell = ClientPointToRackCell(CPoint(x, y));
    if (cell.x < 0)
        return FALSE;
    nIndex = SlotColumnToModuleIndex(cell.y, cell.x);
    return nIndex != kNoRecord;
}

void CRemoteIoConfigDlg::GetTwoCellRegion(CRgn* pRgn, int nColumn1, int nRack1, int nColumn2, int nRack2) const
{
    // Gives a cell's outline in client coordinates, or the whole rack for column 0. A negative or
    // absent cell gives an empty rectangle, so the union is then just the other cell.
    auto cellFrame = [this](int nColumn, int nRack) {
        const int row = RackToRow(nRack);
        if (nColumn < 0 || nRack < 0 || row < 0)
            return CRect(0, 0, 0, 0);
        CRect rc = nColumn == 0 ? RackFrameRect(nRack, row) : CellRect(nColumn, row);
        // The selection pen is 3 wide and centred on the outline, so part of it lies outside the
        // cell. Without this margin a repaint of the region would leave traces of the frame.
        rc.InflateRect(2, 2);
        rc.OffsetRect(0, -m_picture.scrollInfo.nPos * kRowHeight);
        return rc;
    };
    const CRect first = cellFrame(nColumn1, nRack1);
    const CRect second = cellFrame(nColumn2, nRack2);
    // A region that already has a handle is reshaped in place, because the create call needs an
    // object without one. The caller can therefore pass the same region again and again.
    if (pRgn->GetSafeHandle() == nullptr)
        pRgn->CreateRectRgnIndirect(&first);
    else
        pRgn->SetRectRgn(&first);
    CRgn other;
    other.CreateRectRgnIndirect(&second);
    pRgn->CombineRgn(pRgn, &other, RGN_OR);
}

void CRemoteIoConfigDlg::GetSlotRegion(CRgn* pRgn, int nSlot) const
{
    // The rack holding slot nSlot (from 1, over all racks in order) and the slot's column in it; an empty rectangle
    // for a number outside the station.
    CRect rc(0, 0, 0, 0);
    int before = 0;
    for (int r = 0; r < kRackCount && nSlot >= 1; ++r) {
        const int slots = GetRackSlotCount(m_station.racks[r].nRackId);
        // With 8 slots in rack 0, slot 9 is beyond 0 + 8, so the walk moves on with 8 slots behind
        // it and finds the slot as the first of rack 1.
        if (nSlot > before + slots) {
            before += slots;
            continue;
        }
        // Slot 1 of rack 0 gives 1 - 0 + 1 + 1 = column 3; slot 9 after a rack of 8 gives 9 - 8 +
        // 1 + 0 = column 2. Slot numbers start at 1 here, whereas record indexes start at 0.
        const int column = nSlot - before + 1 + (r == 0 ? 1 : 0);
        const int row = RackToRow(r);
        rc.SetRect(30 * column + 5, kRowHeight * row + kRowTop, 30 * column + 35, kRowHeight * row + kRowHeight);
        rc.DeflateRect(2, 2);
        rc.OffsetRect(0, -m_picture.scrollInfo.nPos * kRowHeight);
        break;
    }
    if (pRgn->GetSafeHandle() == nullptr)
        pRgn->CreateRectRgnIndirect(&rc);
    else
        pRgn->SetRectRgn(&rc);
}

BOOL CRemoteIoConfigDlg::OnEraseBkgnd(CDC* pDC)
{
    // Everything but the picture, which its paint handler fills whole: erasing it too would flicker.
    CRect clip;
    pDC->GetClipBox(&clip);
    CRect picture = m_picture.rcPicture;
    picture.InflateRect(1, 2, 1, 1);
    CRgn rest;
    rest.CreateRectRgnIndirect(&clip);
    CRgn hole;
    hole.CreateRectRgnIndirect(&picture);
    // What is left is the clip box without the picture and a thin margin around it. TRUE is
    // returned below to tell Windows that the background is done, so it does not erase the picture
    // after all.
    rest.CombineRgn(&rest, &hole, RGN_DIFF);
    CBrush face(::GetSysColor(COLOR_BTNFACE));
    pDC->FillRgn(&rest, &face);
    return TRUE;
}

// Covers the cell being left as well as the one being entered, so that a single repaint of the
// region removes the old frame and shows the new one.
void CRemoteIoConfigDlg::SetSelectionRegion(
    CRgn* pRgn, int nOldColumn, int nOldRack, int nNewColumn, int nNewRack) const
{
    GetTwoCellRegion(pRgn, nOldColumn, nOldRack, nNewColumn, nNewRack);
}

// ---- pictures ----

CString CRemoteIoConfigDlg::GetRackBitmapName(int nRack, int nType)
{
    // Rack 0 has pictures of its own, and the extension racks use the files ending in "-1". An
    // empty name makes DrawRacks leave out the whole row, with its number, link and power module.
    if (nRack == 0) {
        switch (nType) {
        case 0: return _T("12Slot.bmp");
        case 1: return _T("8Slot.bmp");
        case 2: return _T("6Slot.bmp");
        case 3: return _T("4Slot.bmp");
        default: return CString();
        }
    }
    switch (nType) {
    case 1: return _T("8Slot-1.bmp");
    case 2: return _T("6Slot-1.bmp");
    default: return CString(); // a 12- or 4-slot extension rack has no picture
    }
}

CString CRemoteIoConfigDlg::GetAdapterBitmapName(BYTE nStatus, BOOL bMonitoring)
{
    if (!bMonitoring)
        return _T("RTU_DEFAULT.bmp");
    const bool running = (nStatus & 0x02) != 0;
    const bool linked = (nStatus & 0x01) != 0;
    // The error bits count only while the running bit is set. Status 0x03 gives RTU_DEFAULT, 0x07
    // gives RTU_SD and 0x02 gives RTU_RD; without the running bit, 0x01 gives RTU_ES and 0x00
    // gives RTU_RE, whatever the error bits say.
    const bool error = (nStatus & (0x04 | 0x10 | 0x20 | 0x80)) != 0;
    if (running)
        return error ? _T("RTU_SD.bmp") : (linked ? _T("RTU_DEFAULT.bmp") : _T("RTU_RD.bmp"));
    return linked ? _T("RTU_ES.bmp") : _T("RTU_RE.bmp");
}

BOOL CRemoteIoConfigDlg::DrawRacks(CDC* pDC)
{
    int row = 0;
    for (int r = 0; r < kRackCount; ++r) {
        const CRackRecord& rack = m_station.racks[r];
        if (rack.nRackId == kNoRack)
            continue;
        const CString strFile = GetRackBitmapName(r, rack.nRackId);
        const int top = kRowHeight * row + kRowTop;
        // The rack picture must come first, since the power module and the adapter are copied on
        // top of it.
        if (!strFile.IsEmpty() && CopyBitmapFile(pDC, DiagramPath(_T("Rack\\"), strFile), kRackLeft, top)) {
            CString strNumber;
            strNumber.Format(_T("%d"), row + 1);
            pDC->TextOut(10, kRowHeight * row + 28, strNumber);
            DrawRackLink(pDC, row);
            DrawPowerModule(pDC, row, rack);
            if (row == 0)
                DrawAdapter(pDC, m_station.nAdapterStatus, m_monitor.bMonitoring);
        }
        // The row is counted even when its picture was not drawn, so later racks stay aligned with
        // the rows that RowToRack and ModuleIndexToSlot compute.
        ++row;
    }
    return TRUE;
}

BOOL CRemoteIoConfigDlg::DrawRackLink(CDC* pDC, int nRow)
{
    if (nRow < 1)
        return FALSE;
    CPen pen;
    pen.CreatePen(PS_SOLID, 2, 0x000000);
    CPen* pOld = pDC->SelectObject(&pen);
    // The line leaves this rack at its left, runs up along x = 10 and enters the rack above. Row 0
    // has no rack above it, hence the early return.
    const POINT line[] = { { 30, kRowHeight * nRow + 23 }, { 10, kRowHeight * nRow + 23 },
        { 10, kRowHeight * (nRow - 1) + 48 }, { 30, kRowHeight * (nRow - 1) + 48 } };
    pDC->Polyline(line, 4);
    pDC->SelectObject(pOld);
    // The status is one byte: only row 1's mark (bit 7) can be set in it.
    const int bit = nRow + 6;
    if (bit < 8 && (m_station.nAdapterStatus & (1u << bit)) != 0) {
        // The old colour is put back because the row numbers of later racks are written with the
        // same device context.
        const COLORREF oldColour = pDC->SetTextColor(kRed);
        pDC->TextOut(10, kRowHeight * nRow - 2, CString(_T("X")));
        pDC->SetTextColor(oldColour);
    }
    return TRUE;
}

void CRemoteIoConfigDlg::DrawPowerModule(CDC* pDC, int nRow, const CRackRecord& rack)
{
    if (rack.nPowerId <= 0)
        return;
    CString strFile;
    if (!GetPowerBitmapName(GetPowerName(rack.nPowerId), strFile))
        return;
    CopyBitmapFile(pDC, DiagramPath(_T("CPU\\"), strFile), 35, kRowHeight * nRow + kRowTop);
}

void CRemoteIoConfigDlg::DrawAdapter(CDC* pDC, BYTE nStatus, BOOL bMonitoring)
{
    int width = 0;
    // The width itself is not used afterwards; passing its address is what makes CopyBitmapFile
    // shift the adapter to the right of the power module's place at 35.
    CopyBitmapFile(pDC, DiagramPath(_T("CPU\\"), GetAdapterBitmapName(nStatus, bMonitoring)), 35, kRowTop, &width);
}

CString CRemoteIoConfigDlg::GetModuleIconFolder(int nConfigModuleId)
{
    // Bits 11 to 13 of the id select the folder: 0x0800 gives 1 and "DIO", 0x1800 gives 3 and
    // "NIO". The values 0, 5, 6 and 7 fall to "SIO".
    switch ((nConfigModuleId >> 11) & 7) {
    case 1: return _T("DIO");
    case 2: return _T("AIO");
    case kSerialFamily: return _T("NIO");
    case 4: return _T("PIO");
    default: return _T("SIO");
    }
}

BOOL CRemoteIoConfigDlg::GetModuleIconName(CString& strName, const CIoModuleRecord& module, BOOL bMonitoring)
{
    // The length is bounded by the array, so a name that fills it without a terminating zero is
    // not read past its end.
    CString name(module.szName, static_cast<int>(strnlen(module.szName, sizeof module.szName)));
    name.Trim();
    if (name.IsEmpty())
        return FALSE;
    CString base = name;
    const int zr = name.Find(_T("ZR"));
    const int dash = name.Find(_T('-'));
    if (zr >= 0 && dash >= 0) {
        const int family = (module.nConfigModuleId >> 11) & 7;
        // For "ZRABCDE-1", families 1 and 2 take four characters, "ABCD", and the others take all
        // up to the dash, "ABCDE". In those other families a dash before "ZR" makes the count
        // negative; ClampedMid then returns an empty text and the function gives FALSE.
        base = family == 1 || family == 2 ? ClampedMid(name, zr + 2, 4) : ClampedMid(name, zr + 2, dash - zr - 2);
    }
    if (base.IsEmpty())
        return FALSE;
    CString suffix = _T("_NS.ico");
    if (bMonitoring) {
        // The error flag changes the icon only in states 1 and 2; the other states have one icon
        // each. Outside monitoring neither field is looked at.
        const bool error = module.nModuleError != 0;
        switch (module.nModuleState) {
        case 0: suffix = _T("_EC.ico"); break;
        case 1: suffix = error ? _T("_ER.ico") : _T("_NR.ico"); break;
        case 2: suffix = error ? _T("_ES.ico") : _T("_NS.ico"); break;
        case 3:
        case 4: suffix = _T("_EX.ico"); break;
        default: suffix.Empty(); break; // no such file: the unknown icon is drawn
        }
    }
    strName = base + suffix;
    return TRUE;
}

void CRemoteIoConfigDlg::DrawModules(CDC* pDC)
{
    // Records are read through the const view first, and the writable record is taken only once a
    // module is known to be in the slot.
    const auto& records = std::as_const(m_station.modules);
    for (int m = 0; m < kModuleCount; ++m) {
        int slot = 0, row = 0;
        if (!ModuleIndexToSlot(m, slot, row))
            continue;
        const int rack = RowToRack(row);
        // Must agree with CellRect, or clicks would miss the icons: slot 0 of rack 0 starts at 30
        // * 2 + 35 = 95, the left edge of column 3, and slot 0 of an extension rack at 65, that of
        // column 2.
        const int x = 30 * (slot + (rack == 0 ? 2 : 1)) + 35;
        const int y = kRowHeight * row + kRowTop;
        const CPoint overlay(x + kOverlayDx, kRowHeight * row + kOverlayDy);
        if (records[m].nConfigModuleId == 0) {
            if (m_monitor.bMonitoring && records[m].bScanMark != 0 && m_statusImages.GetSafeHandle() != nullptr)
                m_statusImages.Draw(pDC, 2, overlay, ILD_TRANSPARENT);
            continue;
        }
        CIoModuleRecord& module = m_station.modules[m];
        // Names follow "Module_ID.ini" at every paint.
        std::snprintf(module.szName, sizeof module.szName, "%s",
            static_cast<LPCTSTR>(GetModuleName(module.nConfigModuleId)));
        CString strIcon;
        HICON icon = nullptr;
        if (GetModuleIconName(strIcon, module, m_monitor.bMonitoring))
            icon = LoadIconFile(DiagramPath(GetModuleIconFolder(module.nConfigModuleId) + _T("\\"), strIcon));
        // Reached both when no icon name could be formed and when the named file did not load.
        if (icon == nullptr)
            icon = LoadIconFile(DiagramPath(_T(""), _T("unknown.ico")));
        if (icon != nullptr) {
            ::DrawIconEx(pDC->GetSafeHdc(), x, y, icon, kIconWidth, kIconHeight, 0, nullptr, DI_NORMAL);
            ::DestroyIcon(icon);
        }
        if (m_statusImages.GetSafeHandle() == nullptr)
            continue;
        if (module.bMark == 1)
            m_statusImages.Draw(pDC, 0, overlay, ILD_TRANSPARENT);
        else if (module.bMark == 2)
            m_statusImages.Draw(pDC, 1, overlay, ILD_TRANSPARENT);
    }
}

BOOL CRemoteIoConfigDlg::DrawSelection(CDC* pDC, CPoint anchor, CPoint current)
{
    if (current.x < 0 || current.y < 0 || anchor.x < 0 || anchor.y < 0)
        return FALSE;
    // The two points use y differently: anchor.y is the picture row that places the frame, while
    // current.y is the rack index that gives its width. Scrolling is not applied here, because the
    // window origin set in PaintModuleArea takes care of it.
    const CRect frame = anchor.x == 0
        ? RackFrameRect(current.y, anchor.y)
        : CRect(30 * anchor.x + 5, kRowHeight * anchor.y + kRowTop, 30 * anchor.x + 35, kRowHeight * anchor.y + 67);
    CPen pen;
    pen.CreatePen(PS_SOLID, kSelectionPen, kSelectionColour);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Rectangle fills its inside with the current brush, so without the null brush the frame would
    // cover the icon it surrounds.
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(&frame);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
    return TRUE;
}

// ---- painting ----

void CRemoteIoConfigDlg::PaintModuleArea(CDC* pDC)
{
    if (m_picture.rgnPicture.GetSafeHandle() == nullptr)
        return;
    CRect area;
    m_picture.rgnPicture.GetRgnBox(&area);
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    // Made from the target context: a fresh memory context holds a monochrome bitmap, and a bitmap
    // compatible with that would lose the colours.
    bitmap.CreateCompatibleBitmap(pDC, area.Width(), area.Height());
    CBitmap* pOldBitmap = memory.SelectObject(&bitmap);
    const CPoint origin(area.left, area.top + m_picture.scrollInfo.nPos * kRowHeight);
    // The window origin lets the drawing methods use picture coordinates on a bitmap only as large
    // as the visible area. With the area's top at 2 and scroll position 1, the origin is 2 plus
    // one row height, so row 1 lands where row 0 was.
    memory.SetWindowOrg(origin);
    memory.FillSolidRect(origin.x, origin.y, area.Width(), area.Height(), kPictureBackground);
    CFont* pFont = GetFont();
    CFont* pOldFont = pFont != nullptr ? memory.SelectObject(pFont) : nullptr;
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(0x000000);

    // The order is the stacking: module icons lie on the racks, and the selection frame lies on
    // both.
    DrawRacks(&memory);
    DrawModules(&memory);
    DrawSelection(&memory, m_selection.anchorCell, m_selection.curCell);

    pDC->SelectClipRgn(&m_picture.rgnPicture);
    pDC->BitBlt(area.left, area.top, area.Width(), area.Height(), &memory, origin.x, origin.y, SRCCOPY);
    pDC->SelectClipRgn(nullptr);
    if (pOldFont != nullptr)
        memory.SelectObject(pOldFont);
    // The bitmap must be out of the context before both are destroyed at the end of the function,
    // since a selected bitmap cannot be deleted.
    memory.SelectObject(pOldBitmap);
}

void CRemoteIoConfigDlg::OnPaint()
{
    // Needed even when PaintModuleArea returns at once: its constructor validates the update
    // region, and without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    PaintModuleArea(&dc);
}

void CRemoteIoConfigDlg::RepaintModuleArea()
{
    if (!::IsWindow(m_hWnd) || m_picture.rgnPicture.GetSafeHandle() == nullptr)
        return;
    InvalidateRgn(&m_picture.rgnPicture, TRUE);
    UpdateWindow();
}

// Besides answering, it stores the bar's colour, which is why DrawActivityBar calls it and ignores
// the result. State 3 without an error is no fault here, although its icon is the same as that of
// state 4.
BOOL CRemoteIoConfigDlg::HasModuleFault()
{
    const auto& records = std::as_const(m_station.modules);
    BOOL fault = FALSE;
    for (int m = 0; m < kModuleCount && !fault; ++m)
        fault = records[m].nModuleState >= 4 || records[m].nModuleError != 0;
    m_picture.crActivity = fault ? kFaultColour : kIdleColour;
    return fault;
}

// ---- activity bar and timer 1 ----

void CRemoteIoConfigDlg::DrawActivityBar()
{
    if (!m_monitor.bMonitoring || !::IsWindow(m_hWnd))
        return;
    HasModuleFault();
    CClientDC dc(this);
    CRect inside = m_picture.rcActivity;
    inside.DeflateRect(1, 1);
    // The width starts over once it exceeds the bar. For a bar 100 wide the inside is 98: a width
    // of 99 is painted as 98, while 101 is reset to 0, and that call only clears the inside and
    // draws the frame.
    if (m_picture.nActivityWidth > m_picture.rcActivity.Width()) {
        m_picture.nActivityWidth = 0;
        dc.FillSolidRect(&inside, 0xFFFFFF);
    }
    CBrush black;
    black.CreateSolidBrush(0x000000);
    dc.FrameRect(&m_picture.rcActivity, &black);
    const int width = std::min(m_picture.nActivityWidth, inside.Width());
    if (width > 0)
        dc.FillSolidRect(inside.left, inside.top, width, inside.Height(), m_picture.crActivity);
}

void CRemoteIoConfigDlg::StepActivityBar()
{
    m_picture.nActivityWidth += kActivityStep;
    DrawActivityBar();
}

// While monitoring runs, a tick refreshes the button, the controls and the bar without making the
// bar grow; only StepActivityBar does that. The first tick after monitoring has ended resets all
// this and stops the timer, so the timer must outlive monitoring by one tick.
void CRemoteIoConfigDlg::OnMonitorTimer()
{
    if (m_monitor.bMonitoring) {
        m_btnMonitor.SetWindowText(CString(MAKEINTRESOURCE(IDS_STOP_MONITOR)));
        EnableEditorControls(m_bPanelCollapsed, TRUE);
        DrawActivityBar();
        return;
    }
    m_btnMonitor.SetWindowText(CString(MAKEINTRESOURCE(IDS_START_MONITOR)));
    InvalidateRect(&m_picture.rcActivity, TRUE);
    m_picture.nActivityWidth = 0;
    RedrawPicture();
    EnableEditorControls(m_bPanelCollapsed, FALSE);
    KillTimer(kMonitorTimer);
}

// ---- scrolling ----

void CRemoteIoConfigDlg::SetVScrollPosition(int nPos)
{
    const int pos = std::clamp(nPos, 0, kScrollRows);
    // An unchanged position ends here, so scrolling against either end causes no repaint.
    if (pos == m_picture.scrollInfo.nPos)
        return;
    m_picture.scrollInfo.nPos = pos;
    if (m_scrollPicture.GetSafeHwnd() != nullptr)
        m_scrollPicture.SetScrollPos(pos, TRUE);
    if (m_picture.rgnPicture.GetSafeHandle() != nullptr)
        InvalidateRgn(&m_picture.rgnPicture, TRUE);
    UpdateWindow();
}

void CRemoteIoConfigDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_bPanelCollapsed) {
        CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    // Starts from the stored position because nPos carries a position only for the thumb codes.
    // Codes not handled below leave it unchanged, and SetVScrollPosition then does nothing.
    int pos = m_picture.scrollInfo.nPos;
    switch (nSBCode) {
    case SB_LINEUP: --pos; break;
    case SB_LINEDOWN: ++pos; break;
    case SB_PAGEUP: pos = 0; break;
    case SB_PAGEDOWN: pos = kScrollRows; break;
    case SB_THUMBTRACK: pos = static_cast<int>(nPos); break;
    default: break;
    }
    SetVScrollPosition(pos);
}

BOOL CRemoteIoConfigDlg::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    CPoint client = pt;
    // The wheel message gives screen coordinates, whereas rcPicture is in client coordinates.
    ScreenToClient(&client);
    if (!m_bPanelCollapsed && m_picture.rcPicture.PtInRect(client))
        SetVScrollPosition(m_picture.scrollInfo.nPos + (zDelta < 1 ? 1 : -1));
    return CDialog::OnMouseWheel(nFlags, zDelta, pt);
}

/*
 * Shows an RTU node as a row of positions, first the adapter, then the special module slots, last
 * the digital I/O, and edits a working copy of its setup. SetFromConfig must run before the dialog
 * opens, because OnInitDialog picks the pictures from the modules; CopyToConfig takes the copy out
 * again. A double click opens the position's own dialog, and each accepted change goes through
 * RecalcIoLengths, whose totals OnOK checks. Gateway settings are the exception: they live in the
 * node itself. Online commands only record a step through StartOperation, and EndOnlineOperation
 * returns the dialog to idle.
 */
#include "afx/afx.h"

#include "rtu/RtuConfigDlg.h"

#include "afx/Dc.h"
#include "appcontrols/WarningDlg.h"
#include "devices/EdsErrorScope.h"
#include "model/FieldLists.h"
#include "model/ModbusGatewayConfig.h"
#include "model/NetworkConfig.h"
#include "model/SelectedNetwork.h"
#include "model/TessarinDoc.h"
#include "online/ExplicitRequestBlock.h"
#include "rtu/DigitalPointsDlg.h"
#include "rtu/ModbusGatewayDlg.h"
#include "rtu/RtuIoMappingDlg.h"
#include "rtu/RtuIoSetupDlg.h"
#include "rtu/SpecialModuleConfigDlg.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace {

// Client pixels, not dialog units: pictures, hit test and selection frame all derive from these.
// The text offsets in DrawOverlay are written as plain numbers and have to be moved along with
// them.
constexpr int kPictureTop = 35;
constexpr int kPictureBottom = 215;
constexpr int kPictureStep = 50;
constexpr COLORREF kSelectionColor = RGB(100, 0, 0);
constexpr int kSelectionPen = 3;

// Index into m_bitmaps.
enum { kDigitalIo, kSlotModule, kSlotEmpty, kAdapter };

} // namespace

BEGIN_MESSAGE_MAP(CRtuPictureStatic, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CRtuPictureStatic::OnPaint()
{
    // Paints in three layers: button-face background, the bitmap at its own size, then the
    // dialog's overlay. The picture is a child window covering the dialog, so captions and frame
    // the dialog paints on itself would not show here.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    if (HBITMAP bitmap = GetBitmap()) {
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        BITMAP bm {};
        ::GetObject(bitmap, sizeof bm, &bm);
        // Several slots share one bitmap handle, and a bitmap can be selected into only one memory
        // DC at a time. The old object therefore goes back before this DC ends.
        const HGDIOBJ old = ::SelectObject(mem.GetSafeHdc(), bitmap);
        dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
        ::SelectObject(mem.GetSafeHdc(), old);
    }
    if (m_pOwner != nullptr) {
        CRect window;
        GetWindowRect(&window);
        m_pOwner->ScreenToClient(&window);
        // The negated position makes DrawOverlay's dialog coordinates land correctly in this
        // control. For the picture at left 70, top 35 the origin is (-70, -35), so a caption at
        // (80, 190) appears at (10, 155) inside it.
        m_pOwner->DrawOverlay(&dc, CPoint(-window.left, -window.top));
    }
}

BEGIN_MESSAGE_MAP(CRtuConfigDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_RTU_SCAN_IO, &CRtuConfigDlg::OnScanIo)
    ON_BN_CLICKED(IDC_RTU_DOWNLOAD, &CRtuConfigDlg::OnDownload)
    ON_BN_CLICKED(IDC_RTU_RESET, &CRtuConfigDlg::OnResetRtu)
    ON_BN_CLICKED(IDC_RTU_DIAGNOSTIC, &CRtuConfigDlg::OnDiagnostic)
    ON_BN_CLICKED(IDC_RTU_IO_MAPPING, &CRtuConfigDlg::OnIoMapping)
    ON_BN_CLICKED(IDC_RTU_GATEWAY, &CRtuConfigDlg::OnGateway)
END_MESSAGE_MAP()

CRtuConfigDlg::CRtuConfigDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
    // Set before any window exists, so the first paint already finds its owner; a picture without
    // one draws its bitmap alone.
    for (CRtuPictureStatic& picture : m_pictures)
        picture.m_pOwner = this;
}

namespace {

// The header fields of the node's RTU block, each beside the dialog's working copy; one list for both directions.
template <class Dlg, class Config, class Visit>
void ForEachHeaderField(Dlg& dlg, Config& config, Visit visit)
{
    // Constness follows the caller: loading passes a const config, saving a const dialog, so an
    // assignment turned the wrong way does not compile. A field added here is both loaded and
    // saved.
    visit(dlg.m_nInputLength, config.nInputLength);
    visit(dlg.m_nOutputLength, config.nOutputLength);
    visit(dlg.m_nDiPoints, config.nDiPoints);
    visit(dlg.m_nDoPoints, config.nDoPoints);
    visit(dlg.m_nSpecialModules, config.nSpecialModules);
    visit(dlg.m_nAdapterValue1, config.nAdapterValue1);
    visit(dlg.m_nAdapterValue2, config.nAdapterValue2);
    visit(dlg.m_nDiagInterval, config.nDiagInterval);
    visit(dlg.m_nOfflineTreatment, config.nOfflineTreatment);
    visit(dlg.m_nErrorTreatment, config.nErrorTreatment);
    visit(dlg.m_bControlStatusWords, config.bControlStatusWords);
}

// The error control the RTU Setup dialog edits, named once for it and this dialog; the setup's other fields are
// shown only.
template <class Fields>
auto ErrorControl(Fields& f)
{
    // A tuple of references, not values: assigning to it writes the dialog's own members, and it
    // must not outlive the object passed in.
    return std::tie(f.m_nDiagInterval, f.m_nErrorTreatment, f.m_nOfflineTreatment, f.m_bControlStatusWords);
}

} // namespace

void CRtuConfigDlg::SetFromConfig(const CRtuConfig& config)
{
    // The totals start from the stored lengths and are not recomputed here. Opening the dialog and
    // pressing OK without an edit thus leaves the stored lengths as they were.
    ForEachHeaderField(*this, config, [](auto& mine, const auto& theirs) { mine = theirs; });
    m_nInputTotal = config.nInputLength;
    m_nOutputTotal = config.nOutputLength;
    std::copy(std::begin(config.specialModules), std::end(config.specialModules), std::begin(m_modules));
}

void CRtuConfigDlg::CopyToConfig(CRtuConfig& config) const
{
    // The gateway block is not copied: OnGateway has already written it to the node when its own
    // dialog was accepted, and OnCancel does not take that back.
    ForEachHeaderField(*this, config, [](const auto& mine, auto& theirs) { theirs = mine; });
    std::copy(std::begin(m_modules), std::end(m_modules), std::begin(config.specialModules));
}

void CRtuConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RTU_SCAN_IO, m_btnScan);
    DDX_Control(pDX, IDC_RTU_DOWNLOAD, m_btnDownload);
    DDX_Control(pDX, IDC_RTU_RESET, m_btnReset);
    DDX_Control(pDX, IDC_RTU_DIAGNOSTIC, m_btnDiagnostic);
    DDX_Control(pDX, IDC_RTU_GATEWAY, m_btnGateway);
    DDX_Control(pDX, IDC_RTU_DIAGNOSTICS, m_editDiagnostics);
    // Relies on the picture control ids being consecutive from IDC_RTU_PICTURE1. Array index p
    // holds position p + 1.
    for (int p = 0; p < kPositions; ++p)
        DDX_Control(pDX, IDC_RTU_PICTURE1 + p, m_pictures[p]);
}

CTessarinDoc* CRtuConfigDlg::Document() const { return SelectedDocument(); }

CNodeConfig* CRtuConfigDlg::Node() const
{
    // Looked up afresh on each call and null when no network is selected or it has no node for
    // this address. Do not keep the pointer across a modal dialog.
    CNetworkConfig* pNetwork = SelectedNetwork();
    return pNetwork != nullptr ? pNetwork->GetNode(m_nMacId) : nullptr;
}

BOOL CRtuConfigDlg::IsBeforeGateway() const
{
    // True for revisions 1.0 to 1.2 and false for 1.3 or 2.0. It is also false when there is no
    // node, so a caller that needs the node must check for it separately.
    const CNodeConfig* pNode = Node();
    return pNode != nullptr && pNode->m_nMajorRev == 1 && pNode->m_nMinorRev < 3;
}

BOOL CRtuConfigDlg::IsDocumentOnline() const
{
    const CTessarinDoc* pDoc = Document();
    return pDoc != nullptr && (pDoc->m_bOnline != 0 || pDoc->m_bOnlineAlt != 0);
}

BOOL CRtuConfigDlg::IsOnlineReady() const
{
    // Stricter than IsDocumentOnline: m_bOnlineAlt must be clear, while that test accepts either
    // flag.
    const CTessarinDoc* pDoc = Document();
    return pDoc != nullptr && pDoc->m_bOnline != 0 && pDoc->m_bOnlineAlt == 0;
}

BOOL CRtuConfigDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    {
        // The scope surrounds the whole listing, so that trouble reading several files ends in one
        // message box.
        CEdsErrorScope scope;
        m_models = rcf::LoadModelList();
    }
    // Same order as the enum that indexes m_bitmaps; they have to be loaded before UpdatePictures
    // hands out their handles.
    const UINT bitmaps[] = { IDB_RTU_DIGITAL_IO, IDB_RTU_SLOT_MODULE, IDB_RTU_SLOT_EMPTY, IDB_RTU_ADAPTER };
    for (int i = 0; i < 4; ++i)
        m_bitmaps[i].LoadBitmap(bitmaps[i]);
    UpdatePictures();
    // The pictures cover their positions exactly, whatever the dialog units came to.
    for (int p = 1; p <= kPositions; ++p)
        m_pictures[p - 1].MoveWindow(PositionRect(p), FALSE);

    if (!IsOnlineReady()) {
        m_btnScan.EnableWindow(FALSE);
        m_btnDownload.EnableWindow(FALSE);
        m_btnReset.EnableWindow(FALSE);
        m_btnDiagnostic.EnableWindow(FALSE);
        m_bBusy = 0;
    }
    // Depends on the revision alone: the gateway settings are edited in the node's stored
    // configuration and need no connection.
    if (IsBeforeGateway())
        m_btnGateway.EnableWindow(FALSE);
    m_nSelection = 0;
    SetTimer(kTimerId, kTimerMs, nullptr);
    m_nDiagnosisWord = 0;
    return TRUE;
}

void CRtuConfigDlg::UpdatePictures()
{
    // Without a window there are no controls to set; OnInitDialog calls this again once they
    // exist.
    if (m_hWnd == nullptr)
        return;
    m_pictures[0].SetBitmap(static_cast<HBITMAP>(m_bitmaps[kAdapter].GetSafeHandle()));
    for (int k = 1; k <= CRtuConfig::kSpecialModules; ++k) {
        const int which = m_modules[k - 1].nCode != 0 ? kSlotModule : kSlotEmpty;
        const auto bitmap = static_cast<HBITMAP>(m_bitmaps[which].GetSafeHandle());
        // A slot whose picture stays the same is not set again.
        if (m_pictures[k].GetBitmap() != bitmap)
            m_pictures[k].SetBitmap(bitmap);
    }
    m_pictures[kPositions - 1].SetBitmap(static_cast<HBITMAP>(m_bitmaps[kDigitalIo].GetSafeHandle()));
    // A static control may resize itself to a bitmap it is given, so each one is put back on its
    // exact rectangle.
    for (int p = 1; p <= kPositions; ++p)
        m_pictures[p - 1].MoveWindow(PositionRect(p), FALSE);
    Invalidate();
}

CRect CRtuConfigDlg::PositionRect(int nPosition)
{
    // Positions count from 1 and neighbours share an edge: position 1 spans x 20 to 70, position 2
    // spans 70 to 120.
    return CRect(kPictureStep * nPosition - 30, kPictureTop, kPictureStep * nPosition + 20, kPictureBottom);
}

int CRtuConfigDlg::HitTest(CPoint point)
{
    for (int p = 1; p <= kPositions; ++p) {
        const CRect rc = PositionRect(p);
        // All four edges are excluded, so a click at x = 70, shared by positions 1 and 2, hits
        // neither and returns 0, which clears the selection.
        if (rc.left < point.x && point.x < rc.right && rc.top < point.y && point.y < rc.bottom)
            return p;
    }
    return 0;
}

CString CRtuConfigDlg::FindModelName(int nCode) const
{
    // The question marks stay when no listed model has the code. The loop runs to the end, so
    // among entries with the same code the last name is taken.
    CString name = "????";
    for (const RcfModelEntry& model : m_models)
        if (model.nCode == nCode)
            name = model.strName;
    return name;
}

BOOL CRtuConfigDlg::IsKnownModel(int nCode) const { return rcf::FindModel(m_models, nCode) >= 0; }

void CRtuConfigDlg::DrawOverlay(CDC* pDC, CPoint origin)
{
    // Called for the dialog and for each picture; all coordinates below are the dialog's, and the
    // saved state undoes the origin, font and pen in one go.
    const int saved = pDC->SaveDC();
    pDC->SetViewportOrg(origin);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SelectObject(GetFont());
    for (int k = 1; k <= CRtuConfig::kSpecialModules; ++k)
        if (m_modules[k - 1].nCode != 0)
            pDC->TextOut(kPictureStep * k + 30, 190, FindModelName(m_modules[k - 1].nCode));
    CString text;
    text.Format("X:%d", m_nDiPoints);
    pDC->TextOut(480, 185, text);
    text.Format("Y:%d", m_nDoPoints);
    pDC->TextOut(480, 200, text);
    if (m_nSelection >= 1 && m_nSelection <= kPositions) {
        CPen pen(PS_SOLID, kSelectionPen, kSelectionColor);
        pDC->SelectObject(&pen);
        const CRect rc = PositionRect(m_nSelection);
        pDC->MoveTo(rc.left, rc.top);
        pDC->LineTo(rc.right, rc.top);
        pDC->LineTo(rc.right, rc.bottom);
        pDC->LineTo(rc.left, rc.bottom);
        pDC->LineTo(rc.left, rc.top);
        // Restored inside this block because the pen is destroyed at its end and must no longer be
        // selected by then.
        pDC->RestoreDC(saved);
        return;
    }
    pDC->RestoreDC(saved);
}

void CRtuConfigDlg::OnPaint()
{
    CPaintDC dc(this);
    DrawOverlay(&dc, CPoint(0, 0));
}

void CRtuConfigDlg::Select(int nPosition)
{
    if (m_nSelection == nPosition)
        return;
    m_nSelection = static_cast<BYTE>(nPosition);
    Invalidate();
    // The frame runs along shared edges and is wider than one pixel, so it reaches into the
    // neighbouring picture. Repainting them all removes the old frame and draws the new one.
    for (CRtuPictureStatic& picture : m_pictures)
        picture.Invalidate();
}

void CRtuConfigDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    Select(HitTest(point));
    CDialog::OnLButtonDown(nFlags, point);
}

void CRtuConfigDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const int p = HitTest(point);
    Select(p);
    if (p == 1) {
        EditRtuSetup();
    } else if (p == kPositions) {
        EditDigitalPoints();
    } else if (p >= 2) {
        const int k = p - 1;
        // Slot k opens when it is the first or the slot before it holds a module, so modules are
        // added from left to right. RecalcIoLengths and OnIoMapping read the first
        // m_nSpecialModules entries and build on that. Position 3 is slot 2 and checks
        // m_modules[0].
        if (k == 1 || m_modules[k - 2].nCode != 0)
            EditSpecialModule(k);
    }
    CDialog::OnLButtonDblClk(nFlags, point);
}

void CRtuConfigDlg::EditRtuSetup()
{
    if (m_bBusy)
        return;
    CRtuIoSetupDlg dlg(this);
    // Only the error control comes back after OK. The wide totals are passed instead of the byte
    // lengths, so the setup shows the real size even when it is past the limit.
    fieldlist::Assign(ErrorControl(dlg), ErrorControl(std::as_const(*this)));
    dlg.m_nSpecialModules = m_nSpecialModules;
    dlg.m_nInputLength = static_cast<UINT>(m_nInputTotal);
    dlg.m_nOutputLength = static_cast<UINT>(m_nOutputTotal);
    dlg.m_nDiPoints = m_nDiPoints;
    dlg.m_nDoPoints = m_nDoPoints;
    if (dlg.DoModal() != IDOK)
        return;
    fieldlist::Assign(ErrorControl(*this), ErrorControl(std::as_const(dlg)));
    RecalcIoLengths();
}

void CRtuConfigDlg::EditDigitalPoints()
{
    CDigitalPointsDlg dlg(this);
    dlg.m_nDiPoints = m_nDiPoints;
    dlg.m_nDoPoints = m_nDoPoints;
    if (dlg.DoModal() != IDOK)
        return;
    // The counts are stored in bytes; without the clamp a value of 256 would wrap to 0.
    m_nDiPoints = static_cast<BYTE>(std::clamp(dlg.m_nDiPoints, 0, 255));
    m_nDoPoints = static_cast<BYTE>(std::clamp(dlg.m_nDoPoints, 0, 255));
    RecalcIoLengths();
    Invalidate();
    m_pictures[kPositions - 1].Invalidate();
}

void CRtuConfigDlg::EditSpecialModule(int nSlot)
{
    if (m_bBusy || nSlot < 1 || nSlot > CRtuConfig::kSpecialModules)
        return;
    RtuModuleEntry& entry = m_modules[nSlot - 1];
    CSpecialModuleConfigDlg dlg(this);
    dlg.SetFromEntry(entry);
    if (dlg.DoModal() != IDOK)
        return;
    dlg.CopyToEntry(entry);
    // Counted anew over all slots, since the edit may have filled, replaced or emptied one. It
    // must precede RecalcIoLengths, which uses the count.
    m_nSpecialModules = static_cast<BYTE>(std::count_if(std::begin(m_modules), std::end(m_modules),
        [](const RtuModuleEntry& e) { return e.nCode != 0; }));
    RecalcIoLengths();
    UpdatePictures();
}

void CRtuConfigDlg::OnIoMapping()
{
    CRtuIoMappingDlg dlg(this);
    dlg.m_nNodeAddress = m_nMacId;
    dlg.m_nSpecialModules = m_nSpecialModules;
    dlg.m_nDiPoints = m_nDiPoints;
    dlg.m_nDoPoints = m_nDoPoints;
    dlg.m_bControlStatusWords = m_bControlStatusWords;
    const int modules = std::min<int>(m_nSpecialModules, CRtuConfig::kSpecialModules);
    for (int k = 0; k < modules; ++k) {
        const RtuModuleEntry& from = m_modules[k];
        RtuModuleEntry& to = dlg.m_modules[k];
        to.nCode = from.nCode;
        // The clamped counts bound the loops below, so a count out of range cannot index past
        // links[].
        to.nInputLinks = std::clamp(from.nInputLinks, 0, RtuModuleEntry::kLinks);
        to.nOutputLinks = std::clamp(from.nOutputLinks, 0, RtuModuleEntry::kLinks);
        for (int j = 0; j < to.nInputLinks; ++j) {
            to.links[j].nInputCr = from.links[j].nInputCr;
            to.links[j].nInputLength = from.links[j].nInputLength;
        }
        for (int j = 0; j < to.nOutputLinks; ++j) {
            to.links[j].nOutputCr = from.links[j].nOutputCr;
            to.links[j].nOutputLength = from.links[j].nOutputLength;
        }
    }
    if (const CNodeConfig* pNode = Node()) {
        dlg.m_nMajorRevision = pNode->m_nMajorRev;
        dlg.m_nMinorRevision = pNode->m_nMinorRev;
        dlg.m_gateway = pNode->m_rtu.gateway;
    }
    // The result is not looked at: nothing is copied back from the mapping.
    dlg.DoModal();
}

void CRtuConfigDlg::OnGateway()
{
    CNodeConfig* pNode = Node();
    if (pNode == nullptr)
        return;
    CModbusGatewayDlg dlg(this);
    dlg.SetFromConfig(pNode->m_rtu.gateway);
    if (dlg.DoModal() != IDOK)
        return;
    // The node may have gone while the dialog was open (a document closed under it): looked up again.
    pNode = Node();
    if (pNode == nullptr)
        return;
    dlg.CopyToConfig(pNode->m_rtu.gateway);
    // Must follow the copy, as the gateway lengths are read from the node.
    RecalcIoLengths();
}

void CRtuConfigDlg::RecalcIoLengths()
{
    // The link lengths come from the project file as any int: the sums are taken wide, and a total past the limit
    // is refused as any too long total is.
    long long input = m_nDiPoints / 8;
    long long output = m_nDoPoints / 8;
    if (m_bControlStatusWords) {
        input += 2;
        output += 2;
    }
    // Each link length counts twice. With 32 input points, status words on and one input link of
    // length 1, the input total is 4 + 2 + 2 = 8.
    const int modules = std::min<int>(m_nSpecialModules, CRtuConfig::kSpecialModules);
    for (int k = 0; k < modules; ++k) {
        const RtuModuleEntry& entry = m_modules[k];
        const int inputs = std::clamp(entry.nInputLinks, 0, RtuModuleEntry::kLinks);
        const int outputs = std::clamp(entry.nOutputLinks, 0, RtuModuleEntry::kLinks);
        for (int j = 0; j < inputs; ++j)
            input += 2LL * entry.links[j].nInputLength;
        for (int j = 0; j < outputs; ++j)
            output += 2LL * entry.links[j].nOutputLength;
    }
    const CNodeConfig* pNode = Node();
    if (pNode != nullptr && !IsBeforeGateway()) {
        long long e = 0;
        long long d = 0;
        for (int s = 0; s < CModbusGatewayDlg::kStations; ++s) {
            const CModbusGatewayStation& station = pNode->m_rtu.gateway.stations[s];
            if (!station.bEnable)
                continue;
            const int reads = std::clamp<int>(station.nReadLinks, 0, CModbusGatewayStation::kLinks);
            const int writes = std::clamp<int>(station.nWriteLinks, 0, CModbusGatewayStation::kLinks);
            for (int i = 0; i < reads; ++i)
                e += station.readLinks[i].nLength;
            for (int i = 0; i < writes; ++i)
                d += station.writeLinks[i].nLength;
        }
        if (e > 0)
            input += 2 * e + (input % 2);
        if (d > 0)
            output += 2 * d + (output % 2);
    }
    constexpr long long kIntMax = std::numeric_limits<int>::max();
    // Kept unclamped by the data limit, so that OnOK can refuse and name the real length; only the
    // byte fields below are capped at kMaxDataLength.
    m_nInputTotal = static_cast<int>(std::clamp(input, -kIntMax, kIntMax));
    m_nOutputTotal = static_cast<int>(std::clamp(output, -kIntMax, kIntMax));
    m_nInputLength = static_cast<BYTE>(std::clamp(m_nInputTotal, 0, kMaxDataLength));
    m_nOutputLength = static_cast<BYTE>(std::clamp(m_nOutputTotal, 0, kMaxDataLength));
}

void CRtuConfigDlg::EnableOnlineButtons(BOOL bEnable)
{
    m_btnScan.EnableWindow(bEnable);
    m_btnDownload.EnableWindow(bEnable);
    m_btnReset.EnableWindow(bEnable);
    m_btnDiagnostic.EnableWindow(bEnable);
    m_btnGateway.EnableWindow(bEnable && !IsBeforeGateway());
}

void CRtuConfigDlg::ShowDiagnostics()
{
    if (m_editDiagnostics.m_hWnd != nullptr)
        m_editDiagnostics.SetWindowText(m_strDiagnostics);
}

void CRtuConfigDlg::StartOperation(int nStep, BYTE nAttribute, BYTE nInstance, UINT nText, const CString& strSuffix)
{
    // Sends nothing itself: it greys the buttons, so that no second operation can be started from
    // them, and records what to do.
    EnableOnlineButtons(FALSE);
    m_bBusy = 1;
    m_nStep = nStep;
    m_nAttribute = nAttribute;
    m_nInstance = nInstance;
    m_strDiagnostics.LoadString(nText);
    m_strDiagnostics += strSuffix;
    ShowDiagnostics();
}

void CRtuConfigDlg::OnScanIo()
{
    CWarningDlg question(this);
    question.m_strLine1.LoadString(IDS_SCAN_CLEARS_SETTINGS);
    question.m_strLine2.LoadString(IDS_CONTINUE_QUESTION);
    if (question.DoModal() != IDOK)
        return;
    m_nSpecialModules = 0;
    m_nDiagInterval = 5;
    m_nDiPoints = 0;
    m_nDoPoints = 0;
    m_nErrorTreatment = 1;
    m_nOfflineTreatment = 1;
    for (RtuModuleEntry& entry : m_modules) {
        // The link values stay in place, but with both counts at zero the loops over them no
        // longer reach them.
        entry.nCode = 0;
        entry.nInputLinks = 0;
        entry.nOutputLinks = 0;
    }
    UpdatePictures();
    StartOperation(StepGetAdapterSetup, 1, 1, IDS_RTU_GET_SETUP, "...");
}

void CRtuConfigDlg::OnDownload()
{
    // The slots carry the attribute numbers, and the operation starts at attribute 10. The values
    // are taken at the click, so later edits do not alter this array.
    m_setupAttributes[10] = m_nDiagInterval;
    m_setupAttributes[11] = m_nOfflineTreatment;
    m_setupAttributes[12] = m_nErrorTreatment;
    m_setupAttributes[15] = m_bControlStatusWords;
    StartOperation(StepSetAdapterSetup, 10, 1, IDS_RTU_DOWNLOAD_SETUP);
}

void CRtuConfigDlg::OnResetRtu()
{
    CWarningDlg question(this);
    question.m_strLine1.LoadString(IDS_RTU_RESET_WARNING);
    question.m_strLine2.LoadString(IDS_CONTINUE_QUESTION);
    if (question.DoModal() != IDOK)
        return;
    // Passes the current attribute and instance back in, which leaves both unchanged.
    StartOperation(StepResetAdapter, m_nAttribute, m_nInstance, IDS_RTU_RESETTING);
}

void CRtuConfigDlg::OnDiagnostic() { StartOperation(StepGetAdapterDiagnosis, m_nAttribute, m_nInstance, IDS_RTU_GET_DIAGNOSIS); }

void CRtuConfigDlg::EndOnlineOperation()
{
    RecalcIoLengths();
    // An operation the link dropped under leaves the online buttons grey until the dialog is opened online again.
    EnableOnlineButtons(IsOnlineReady());
    // Set again because the call above also greys the gateway button when the link is gone, though
    // it is usable offline.
    m_btnGateway.EnableWindow(!IsBeforeGateway());
    m_bBusy = 0;
    ShowDiagnostics();
    m_nStep = StepNone;
    ExplicitMailbox::Withdraw();
}

void CRtuConfigDlg::OnOK()
{
    CString side;
    int length = 0;
    // Input is tested first, so when both totals are too long only the input is reported.
    if (m_nInputTotal > kMaxDataLength) {
        side = "input";
        length = m_nInputTotal;
    } else if (m_nOutputTotal > kMaxDataLength) {
        side = "output";
        length = m_nOutputTotal;
    }
    if (length > 0) {
        CString text;
        CString number;
        number.Format("%d", length);
        // Both inserts go in as string pointers, the number already formatted, because a CString
        // object cannot be passed through variable arguments.
        text.FormatMessage(IDS_RTU_LENGTH_TOO_LARGE, static_cast<LPCTSTR>(side), static_cast<LPCTSTR>(number));
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Reached only when the lengths are accepted: after a refusal the dialog stays open and a
    // running operation keeps its step.
    m_nStep = StepNone;
    ExplicitMailbox::Withdraw();
    CDialog::OnOK();
}

void CRtuConfigDlg::OnCancel()
{
    m_nStep = StepNone;
    ExplicitMailbox::Withdraw();
    CDialog::OnCancel();
}

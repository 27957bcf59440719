// The canvas's mouse work: clicks select nodes, a click on the grey band edits the scanner's name in place, a double
// click opens the selected node (the scanner's own dialog for the network's scanner), and a right click offers the
// node commands.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "afx/Menu.h"
#include "app/CanvasLayout.h"
#include "app/MainFrame.h"
#include "appcontrols/WarningDlg.h"
#include "model/TessarinDoc.h"
#include "model/VendorIds.h"
#include "resources/resource.h"
#include "scanner/ScannerModuleConfigDlg.h"

namespace {

// A node box: around the anchor's x, from the MAC ID below the trunk to the end of the name.
constexpr int kBoxHalfWidth = 30;
constexpr int kBoxTop = 25;
constexpr int kBoxBottom = 125;

// The grey band under the header, in window coordinates; its right end stays clear of the trunk's turn.
constexpr int kBandLeft = 20;
constexpr int kBandRightMargin = 20;
constexpr int kBandTop = 40;
constexpr int kBandBottom = 60;

// The name edit covers the band's text.
constexpr int kEditLeft = 21;
constexpr int kEditTop = 41;
constexpr int kEditRightMargin = 23;
constexpr int kEditHeight = 18;

bool HoldsNode(const CNetworkConfig& network, int position)
{
    return network.m_canvasOrder[position] < CNetworkConfig::kNodeCount;
}

// Takes the identity the network scan found into a node whose identity differed from it.
void TakeScannedIdentity(CNodeConfig& node, const ScannedNodeInfo& scanned)
{
    scanned.TakeInto(node);
    node.m_bInScanList = 0;
    const bool scanner =
        node.m_nVendorId == kHomeVendorId && CNodeConfig::IsScannerProduct(node.m_nDeviceType, node.m_nProductCode);
    node.m_bIsScanner = scanner ? 1 : 0;
}

// The network's own scanner, of the product its model names.
bool IsNetworkScanner(const CNetworkConfig& network, const CNodeConfig& node, BYTE nMacId)
{
    if (!node.m_bIsScanner || node.m_nStatus != CNodeConfig::kStatusMatch || nMacId != network.m_nScannerAddress)
        return false;
    return (node.m_nProductCode == CNodeConfig::kProductModularScanner
               && network.m_nModel == CNetworkConfig::kModularModel)
        || (node.m_nProductCode == CNodeConfig::kProductSmallScanner
            && network.m_nModel == CNetworkConfig::kSmallFamilyModel);
}

} // namespace

int CTessarinView::HitTestPosition(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    const CanvasLayout layout = CanvasLayout::Compute(client.Width());
    const int scroll = (GetStyle() & WS_VSCROLL) ? GetScrollPos(SB_VERT) : 0;
    const int y = point.y + scroll;
    for (int i = 0; i < CanvasLayout::kPositions; ++i) {
        const POINT anchor = layout.anchors[i];
        if (point.x > anchor.x - kBoxHalfWidth && point.x < anchor.x + kBoxHalfWidth && y > anchor.y + kBoxTop
            && y < anchor.y + kBoxBottom)
            return i;
    }
    return -1;
}

BOOL CTessarinView::HitTestNameBand(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    return point.x > kBandLeft && point.x < client.Width() - kBandRightMargin && point.y > kBandTop
        && point.y < kBandBottom;
}

void CTessarinView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr)
        return;
    if (HitTestNameBand(point)) {
        CRect client;
        GetClientRect(&client);
        m_treeEdit.editName.SetWindowText(pNetwork->m_strScannerName);
        m_treeEdit.editName.MoveWindow(kEditLeft, kEditTop, client.Width() - kEditRightMargin, kEditHeight, TRUE);
        m_treeEdit.editName.ShowWindow(SW_SHOW);
        m_treeEdit.editName.SetFocus();
        return;
    }
    HideNameEdit();

    // Only the left Ctrl key extends the selection.
    const bool extending = (::GetAsyncKeyState(VK_LCONTROL) & 0x8000) != 0;
    const int hit = HitTestPosition(point);
    for (int i = 0; i < CNetworkConfig::kNodeCount; ++i) {
        if (i == hit)
            pNetwork->m_selection[i] = HoldsNode(*pNetwork, i) ? static_cast<BYTE>(i) : CNetworkConfig::kEmpty;
        else if (!extending)
            pNetwork->m_selection[i] = CNetworkConfig::kEmpty;
    }
    m_canvas.bHasSelection = FirstSelectedPosition(*pNetwork) >= 0 ? TRUE : FALSE;
    Invalidate(TRUE);
    CSkinnedScrollView::OnLButtonDown(nFlags, point);
}

void CTessarinView::OnKillFocusNameEdit()
{
    CString text;
    m_treeEdit.editName.GetWindowText(text);
    m_treeEdit.editName.ShowWindow(SW_HIDE);
    // The network selected now is the one whose band was clicked: the Project List hides the edit before it changes
    // the selection.
    CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr || pNetwork->m_strScannerName == text)
        return;
    pNetwork->m_strScannerName = text;
    GetDocument()->SetModifiedFlag();
}

BOOL CTessarinView::IsNameEditKey(const MSG* pMsg) const
{
    if (pMsg->message != WM_KEYDOWN || m_treeEdit.editName.GetSafeHwnd() == nullptr || pMsg->hwnd != m_treeEdit.editName.m_hWnd)
        return FALSE;
    switch (pMsg->wParam) {
    case VK_DELETE:
    case VK_BACK:
    case VK_INSERT:
        return TRUE;
    case 'X':
    case 'C':
    case 'V':
    case 'A':
    case 'Z':
        return ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0;
    default:
        return FALSE;
    }
}

void CTessarinView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // No hit test: the first click has already selected the node under the mouse, or cleared the selection.
    CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr || pNetwork->m_nScannerMode == CNetworkConfig::Slave)
        return;
    const int k = FirstSelectedPosition(*pNetwork);
    // A damaged selection entry names no position.
    if (k < 0 || pNetwork->m_selection[k] >= CNetworkConfig::kNodeCount)
        return;
    OpenNodeAtPosition(*pNetwork, pNetwork->m_selection[k]);
    CSkinnedScrollView::OnLButtonDblClk(nFlags, point);
}

void CTessarinView::OpenNodeAtPosition(CNetworkConfig& network, BYTE nPosition)
{
    // A damaged canvas entry names no record: the position counts as empty.
    const BYTE mac = network.m_canvasOrder[nPosition];
    if (mac >= CNetworkConfig::kNodeCount)
        return;
    CNodeConfig& node = network.m_nodes[mac];
    if (node.m_nStatus == CNodeConfig::kStatusMismatch) {
        CWarningDlg question(nullptr);
        question.m_strLine1.LoadString(IDS_KEY_PARAMETERS_DIFFER);
        question.m_strLine2.LoadString(IDS_UPDATE_QUESTION);
        if (question.DoModal() == IDOK)
            TakeScannedIdentity(node, m_scan.nodes[mac]);
    }
    if (IsNetworkScanner(network, node, mac))
        RunScannerModuleConfig(network, mac);
    else
        OnEditProperties();
}

void CTessarinView::RunScannerModuleConfig(CNetworkConfig& network, BYTE nMacId)
{
    CScannerModuleConfigDlg dlg(nullptr);
    dlg.m_pNetwork = &network;
    if (CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd()))
        dlg.m_pRememberedManualAllocation = &pFrame->m_nManualAllocation;
    // The slot as saved: the unit reads the same online and offline (the dialog adds 1 for the small family).
    dlg.m_nScannerSlot = network.m_nSlot;
    dlg.m_nScannerMac = nMacId;
    for (int j = 0; j < CNetworkConfig::kNodeCount; ++j) {
        const BYTE mac = network.m_canvasOrder[j];
        const bool slave = mac < CNetworkConfig::kNodeCount && !network.m_nodes[mac].m_bIsScanner;
        dlg.m_availableMacs[j] = slave ? mac : CNetworkConfig::kEmpty;
    }
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
        const CNodeConfig& node = network.m_nodes[k];
        CScanListEntry& entry = dlg.m_entries[k];
        dlg.m_inScanList[k] = node.m_bInScanList;
        entry.strName = node.m_strName;
        entry.nOwnerScanner = node.m_nOwnerScanner;
        entry.bPolled = node.m_bPolled ? 1 : 0;
        entry.bStrobed = node.m_bStrobed ? 1 : 0;
        entry.bCosCyclic = node.m_bCosCyclic ? 1 : 0;
        entry.bCyclic = node.m_bCyclic ? 1 : 0;
        entry.nPollInStart = node.m_nPollInStart;
        entry.nPollInSize = node.m_nPollInSize;
        entry.nPollOutStart = node.m_nPollOutStart;
        entry.nPollOutSize = node.m_nPollOutSize;
        entry.nStrobeInStart = node.m_nStrobeInStart;
        entry.nStrobeInSize = node.m_nStrobeInSize;
        entry.nCosInStart = node.m_nCosInStart;
        entry.nCosInSize = node.m_nCosInSize;
        entry.nCosOutStart = node.m_nCosOutStart;
        entry.nCosOutSize = node.m_nCosOutSize;
    }
    dlg.m_nOutDevice = network.m_nSlaveOutDevice;
    dlg.m_nOutStart = network.m_nSlaveOutStart;
    dlg.m_nInDevice = network.m_nSlaveInDevice;
    dlg.m_nInStart = network.m_nSlaveInStart;
    if (dlg.DoModal() != IDOK)
        return;

    // The dialog places connections; their sizes, enables and the names stay the node's own.
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
        CNodeConfig& node = network.m_nodes[k];
        const CScanListEntry& entry = dlg.m_entries[k];
        node.m_bInScanList = dlg.m_inScanList[k];
        node.m_nOwnerScanner = entry.nOwnerScanner;
        node.m_bPolled = entry.bPolled;
        node.m_bStrobed = entry.bStrobed;
        node.m_nPollInStart = entry.nPollInStart;
        node.m_nPollOutStart = entry.nPollOutStart;
        node.m_nStrobeInStart = entry.nStrobeInStart;
        node.m_nCosInStart = entry.nCosInStart;
        node.m_nCosOutStart = entry.nCosOutStart;
    }
    network.m_nSlaveOutDevice = static_cast<BYTE>(dlg.m_nOutDevice);
    network.m_nSlaveInDevice = static_cast<BYTE>(dlg.m_nInDevice);
    // The small family's starts follow from its unit; the dialog does not move them.
    if (network.m_nModel == CNetworkConfig::kModularModel) {
        network.m_nSlaveOutStart = dlg.m_nOutStart;
        network.m_nSlaveInStart = dlg.m_nInStart;
    }
    GetDocument()->SetModifiedFlag();
    Invalidate(TRUE);
}

void CTessarinView::OnRButtonUp(UINT nFlags, CPoint point)
{
    CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr || pNetwork->m_nScannerMode == CNetworkConfig::Slave)
        return;
    // A right click on a selected node keeps the whole selection; anywhere else it selects just that node.
    const int hit = HitTestPosition(point);
    const bool keep = hit >= 0 && HoldsNode(*pNetwork, hit) && pNetwork->m_selection[hit] == hit;
    if (!keep) {
        for (BYTE& entry : pNetwork->m_selection)
            entry = CNetworkConfig::kEmpty;
        if (hit >= 0 && HoldsNode(*pNetwork, hit))
            pNetwork->m_selection[hit] = static_cast<BYTE>(hit);
    }
    m_canvas.bHasSelection = FirstSelectedPosition(*pNetwork) >= 0 ? TRUE : FALSE;
    Invalidate(TRUE);

    CPoint screen = point;
    ClientToScreen(&screen);
    TrackCanvasMenu(screen);
    CSkinnedScrollView::OnRButtonUp(nFlags, point);
}

void CTessarinView::TrackCanvasMenu(CPoint screen)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_CANVAS_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    const BOOL bNode = HasSelectedNode();
    const struct {
        UINT id;
        BOOL enabled;
    } items[] = {
        { ID_EDIT_CUT, bNode },
        { ID_EDIT_COPY, bNode },
        { ID_EDIT_PASTE, TRUE },
        { ID_EDIT_REMOVE, bNode },
        { ID_EDIT_PARAMETER, bNode },
        { ID_EDIT_PROPERTIES, bNode },
    };
    // The pop-up belongs to the view, where no command-state pass runs: this table decides every item, and a command
    // nothing handles stays grey.
    for (const auto& item : items) {
        AFX_CMDHANDLERINFO handler {};
        const BOOL handled = OnCmdMsg(item.id, CN_COMMAND, nullptr, &handler);
        pPopup->EnableMenuItem(item.id, MF_BYCOMMAND | (item.enabled && handled ? MF_ENABLED : MF_GRAYED));
    }
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

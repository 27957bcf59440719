// The view's side of the Project List: the tree's events choose the network the canvas shows, its right click
// offers the PROJECT menu, and the view's list functions write the tree through CProjectTree.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "afx/Menu.h"
#include "app/MainFrame.h"
#include "app/ProjectTree.h"
#include "model/TessarinDoc.h"
#include "resources/resource.h"

// The frame the view holds comes first; until it is set, the application's main window is tried,
// and dynamic_cast yields null when that is of another class. Null is also returned while the tree
// has no window, so callers test the result before touching the tree.
CTreeCtrl* CTessarinView::ProjectTreeCtrl() const
{
    CMainFrame* pFrame = m_pMainFrame != nullptr ? m_pMainFrame : dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (pFrame == nullptr || pFrame->m_treeProject.GetSafeHwnd() == nullptr)
        return nullptr;
    return &pFrame->m_treeProject;
}

CString CTessarinView::FormatNetworkTreeLabel(const CNetworkConfig* pNetwork) const
{
    const CTessarinDoc* pDoc = GetDocument();
    return pDoc != nullptr ? pDoc->GetNetworkCaption(pNetwork) : CString();
}

int CTessarinView::NextStartAddress(std::vector<CNetworkConfig*>& networks)
{
    return CProjectTree::NextStartAddress(networks);
}

void CTessarinView::InsertNetworkTreeItem(int model, int mode, int rack, int slot, int nodeAddress, int selectFirst,
    int state)
{
    CTreeCtrl* pTree = ProjectTreeCtrl();
    if (pTree == nullptr || GetDocument() == nullptr)
        return;
    CProjectTree(*pTree, *GetDocument()).InsertNetworkItem(model, mode, rack, slot, nodeAddress, selectFirst, state);
}

void CTessarinView::RebuildProjectTree(BYTE commandFamily, const std::vector<FoundModuleRecord>& found, int adopt)
{
    CTreeCtrl* pTree = ProjectTreeCtrl();
    if (pTree == nullptr || GetDocument() == nullptr)
        return;
    CProjectTree(*pTree, *GetDocument()).Rebuild(commandFamily, found, adopt);
    Invalidate(TRUE);
}

void CTessarinView::SelectProjectTreeItem(CTreeCtrl* pTree, int nIndex)
{
    if (pTree == nullptr || pTree->GetSafeHwnd() == nullptr || GetDocument() == nullptr)
        return;
    CProjectTree(*pTree, *GetDocument()).SelectNetworkItem(nIndex);
}

void CTessarinView::HideNameEdit()
{
    if (m_treeEdit.editName.GetSafeHwnd() != nullptr)
        m_treeEdit.editName.ShowWindow(SW_HIDE);
}

// Returns FALSE for the root only; any other item gives TRUE even when its key finds no network.
// Keys hold the rack above the slot: rack 1, slot 3 is 0x0103, so 259 is stored and then looked
// up.
BOOL CTessarinView::SelectNetworkOfItem(CTreeCtrl& tree, HTREEITEM hItem)
{
    const DWORD_PTR key = tree.GetItemData(hItem);
    // Stored before the root test, so that choosing the root also replaces the key of the network
    // chosen before.
    m_treeEdit.nProjectItemData = static_cast<int>(key);
    if (key == CTessarinDoc::kProjectRootKey)
        return FALSE;

    const CTessarinDoc* pDoc = GetDocument();
    if (pDoc == nullptr || pDoc->m_networks.empty()) {
        // With no networks left an old index would point past the end of the list, so -1 marks
        // that nothing is selected.
        g_selectedNetwork = -1;
    } else {
        // A stale item names no network: the selection stays.
        const int index = CProjectTree::FindNetwork(*pDoc, key);
        if (index >= 0)
            g_selectedNetwork = index;
    }
    Invalidate(TRUE);
    return TRUE;
}

void CTessarinView::OnSelChangedProjectTree(NMHDR*, LRESULT* pResult)
{
    // The edit shows the name of the network selected until now, so it goes before the selection
    // moves on.
    HideNameEdit();
    CTreeCtrl* pTree = ProjectTreeCtrl();
    if (pTree == nullptr)
        return;
    const HTREEITEM item = pTree->GetSelectedItem();
    if (item != nullptr && SelectNetworkOfItem(*pTree, item))
        *pResult = 0;
}

void CTessarinView::OnDblClkProjectTree(NMHDR* pNMHDR, LRESULT* pResult)
{
    OnSelChangedProjectTree(pNMHDR, pResult);
}

void CTessarinView::OnRClickProjectTree(NMHDR*, LRESULT* pResult)
{
    HideNameEdit();
    CTreeCtrl* pTree = ProjectTreeCtrl();
    if (pTree == nullptr)
        return;

    CPoint point;
    ::GetCursorPos(&point);
    // The hit test needs tree coordinates, while the menu is placed in screen coordinates, so
    // point itself stays unconverted.
    CPoint client = point;
    pTree->ScreenToClient(&client);
    const HTREEITEM item = pTree->HitTest(client);

    BOOL bOnNetwork = FALSE;
    if (item != nullptr) {
        // A right click does not itself move a tree's selection. SelectItem sends no change
        // notification for an item already selected, so the network is also taken directly below.
        pTree->SelectItem(item);
        bOnNetwork = SelectNetworkOfItem(*pTree, item);
        // An item that leads to no selected network gets no menu; the root and the empty area
        // still do, with bOnNetwork FALSE.
        if (bOnNetwork && g_selectedNetwork == -1)
            return;
    }
    TrackProjectMenu(point, bOnNetwork);
    if (bOnNetwork)
        *pResult = 0;
}

void CTessarinView::TrackProjectMenu(CPoint point, BOOL bOnNetwork)
{
    const CTessarinDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    const bool online = pDoc->m_bOnline != 0;
    const bool clipboard = m_clipboard.bNetworkFull != 0;

    // These stay false for the root, the empty area and an index outside the list, which greys
    // scan, download and upload. An online slave network whose host matches gets download but
    // neither scan nor upload.
    bool master = false;
    bool slave = false;
    bool ready = false;
    if (bOnNetwork && g_selectedNetwork >= 0 && g_selectedNetwork < static_cast<int>(pDoc->m_networks.size())) {
        const CNetworkConfig& network = *pDoc->m_networks[g_selectedNetwork];
        master = network.m_nScannerMode == CNetworkConfig::Master;
        slave = network.m_nScannerMode == CNetworkConfig::Slave;
        ready = network.m_nHostMatch == CNetworkConfig::kHostMatches;
    }

    // The pop-up belongs to the view, where no command-state pass runs: this table decides every item.
    const struct {
        UINT id;
        bool enabled;
    } items[] = {
        { ID_NETWORK_SCAN, bOnNetwork && online && master && ready },
        { ID_PROJECT_DOWNLOAD, bOnNetwork && online && ready && (master || slave) },
        { ID_PROJECT_UPLOAD, bOnNetwork && online && master && ready },
        { ID_PROJECT_UPDATE, online },
        { ID_PROJECT_ADD, !bOnNetwork },
        { ID_PROJECT_COPY, bOnNetwork != FALSE },
        { ID_PROJECT_PASTE, clipboard },
        { ID_PROJECT_DELETE, bOnNetwork != FALSE },
        { ID_PROJECT_PROPERTIES, bOnNetwork != FALSE },
    };

    CMenu menu;
    if (!menu.LoadMenu(IDR_PROJECT_MENU))
        return;
    // The pop-up belongs to menu, whose destructor destroys it, so menu must live until
    // TrackPopupMenu returns, which is after the pop-up has closed.
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    for (const auto& item : items)
        pPopup->EnableMenuItem(item.id, MF_BYCOMMAND | (item.enabled ? MF_ENABLED : MF_GRAYED));
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

/*
 * Runs the editor on its own copy of the configuration, m_config, which the five pages share by
 * pointer. A tree lists what can be edited, and each item's data is a code for its kind and, for a
 * group, its id. ShowPageForItem turns that code into a page: it points the page at a port or
 * group, fills it and shows it in place of the others. Selecting an item in code opens no page, so
 * callers select first and then call it. The menu commands act on the selected item and update
 * configuration, tree and page together.
 */
#include "afx/afx.h"

#include "serialmodule/SerialModuleConfigDlg.h"

#include "afx/Menu.h"
#include "afx/TreeItemUnderCursor.h"
#include "serialmodule/ScmAddress.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CSerialModuleConfigDlg, CCommitOnOkDlg)
    ON_NOTIFY(NM_CLICK, IDC_SCM_TREE, &CSerialModuleConfigDlg::OnTreeClick)
    ON_NOTIFY(NM_RCLICK, IDC_SCM_TREE, &CSerialModuleConfigDlg::OnTreeRightClick)
    ON_COMMAND(ID_SCM_MODBUS_MODE, &CSerialModuleConfigDlg::OnModbusMode)
    ON_COMMAND(ID_SCM_ZELQORN_MODE, &CSerialModuleConfigDlg::OnZelqornMode)
    ON_COMMAND(ID_SCM_NEW_GROUP, &CSerialModuleConfigDlg::OnNewGroup)
    ON_COMMAND(ID_SCM_COPY_GROUP, &CSerialModuleConfigDlg::OnCopyGroup)
    ON_COMMAND(ID_SCM_CUT_GROUP, &CSerialModuleConfigDlg::OnCutGroup)
    ON_COMMAND(ID_SCM_PASTE_GROUP, &CSerialModuleConfigDlg::OnPasteGroup)
    ON_COMMAND(ID_SCM_DELETE_GROUP, &CSerialModuleConfigDlg::OnDeleteGroup)
END_MESSAGE_MAP()

namespace {

enum Popup { kTreePopup = 0 };

constexpr int kItemHeight = 21;
// An item code has its kind in the top byte. A group adds its id in the low 16 bits, so masking
// gets the id back.
constexpr DWORD kKindMask = 0xFF000000;
constexpr DWORD kGroupIdMask = 0xFFFF;
constexpr int kStatusWords = 4; // the last input words of port 1's four lists

CString GroupLabel(const CProtocolGroup& group)
{
    CString text;
    text.Format("%d-%s", group.wId, group.strName.GetString());
    return text;
}

CString PortLabel(int nPort, int nMode)
{
    CString text;
    text.Format("COM Port %d (%s)", nPort, nMode == CSerialModuleConfig::ModeModbus ? "MODBUS" : "ZELQORN");
    return text;
}

// The Group List item itself and codes with an id part of 0 are not groups, so a group with id 0
// could not be found from the tree.
bool IsGroupCode(DWORD code)
{
    return code > CSerialModuleConfigDlg::kGroupList && code <= 0x4FFFFFF && (code & kGroupIdMask) != 0;
}

bool IdUsed(const std::vector<CProtocolGroup>& groups, int id)
{
    return std::any_of(groups.begin(), groups.end(), [id](const CProtocolGroup& g) { return g.wId == id; });
}

// With ids 1, 2 and 4 in use this gives 3. 0 means that 1 to last are all taken; the callers first
// make sure there are fewer than last groups, which leaves at least one id free.
int SmallestFreeId(const std::vector<CProtocolGroup>& groups, int last)
{
    for (int id = 1; id <= last; ++id)
        if (!IdUsed(groups, id))
            return id;
    return 0;
}

} // namespace

CSerialModuleConfigDlg::CSerialModuleConfigDlg(const CSerialModuleConfig& config, CWnd* pParent)
    : CCommitOnOkDlg(IDD, pParent)
    , m_config(config)
{
}

CSerialModuleConfigDlg::~CSerialModuleConfigDlg() = default;

void CSerialModuleConfigDlg::FreeGroupClipboard() { m_pGroupClipboard.reset(); }

void CSerialModuleConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    CCommitOnOkDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SCM_RANGE_LABEL, m_rangeLabel);
    DDX_Control(pDX, IDC_SCM_TREE, m_tree);
    DDX_Control(pDX, IDC_SCM_TAB, m_tab);
}

// Returned by reference because SwitchPortMode assigns the new mode through it. Any number but 1
// means port 2.
int& CSerialModuleConfigDlg::PortMode(int nPort) { return nPort == 1 ? m_config.nCom1Mode : m_config.nCom2Mode; }

HTREEITEM CSerialModuleConfigDlg::InsertItem(const CString& label, DWORD code, HTREEITEM hParent)
{
    const HTREEITEM hItem = m_tree.InsertItem(label, hParent);
    m_tree.SetItemData(hItem, code);
    return hItem;
}

// Works from the mode stored for the port, so that has to be set first. It adds to what the root
// already holds, so old children have to be deleted before.
void CSerialModuleConfigDlg::InsertPortItems(int nPort)
{
    const DWORD base = nPort == 1 ? kCom1 : kCom2;
    const HTREEITEM hRoot = PortRoot(nPort);
    if (PortMode(nPort) == CSerialModuleConfig::ModeModbus) {
        InsertItem(CString(MAKEINTRESOURCE(IDS_SCM_READ)), base + kRead, hRoot);
        InsertItem(CString(MAKEINTRESOURCE(IDS_SCM_WRITE)), base + kWrite, hRoot);
    } else {
        InsertItem(CString(MAKEINTRESOURCE(IDS_SCM_SEQUENCE)), base + kSequence, hRoot);
    }
    m_tree.Expand(hRoot, TVE_EXPAND);
}

BOOL CSerialModuleConfigDlg::OnInitDialog()
{
    CCommitOnOkDlg::OnInitDialog();
    for (int id : { IDC_SCM_EXPORT, IDC_SCM_IMPORT, IDC_SCM_CHECK_ADDRESS })
        GetDlgItem(id)->ShowWindow(SW_HIDE);

    m_tree.ModifyStyleEx(0, WS_EX_STATICEDGE);
    m_tree.SetItemHeight(kItemHeight);
    m_hRegisterMapping = InsertItem(CString(MAKEINTRESOURCE(IDS_SCM_REGISTER_MAPPING)), kRegisterMapping, TVI_ROOT);
    m_tree.SelectItem(m_hRegisterMapping);
    // m_hCurrent is the item whose page is shown; it starts with register mapping, the page left
    // visible below.
    m_hCurrent = m_hRegisterMapping;
    m_hCom1 = InsertItem(PortLabel(1, m_config.nCom1Mode), kCom1, TVI_ROOT);
    InsertPortItems(1);
    m_hCom2 = InsertItem(PortLabel(2, m_config.nCom2Mode), kCom2, TVI_ROOT);
    InsertPortItems(2);
    m_hGroupList = InsertItem("Group List", kGroupList, TVI_ROOT);
    for (const CProtocolGroup& group : m_config.groups.groups)
        InsertItem(GroupLabel(group), kGroupList + group.wId, m_hGroupList);
    m_tree.Expand(m_hGroupList, TVE_EXPAND);

    CRect rcPage;
    m_tab.GetClientRect(&rcPage);
    rcPage.left += 1;
    rcPage.top += 23;
    rcPage.right -= 3;
    rcPage.bottom -= 3;
    m_tab.InsertItem(0, CString(MAKEINTRESOURCE(IDS_SCM_REGISTER_MAPPING)));

    // Creating a page runs its initialisation, so the pointer and the read flag are set before
    // Create. The pages get the same pointer, so a change made on one is there for the others.
    m_registerMapPage.m_pConfig = &m_config;
    m_readPage.m_pConfig = &m_config;
    m_writePage.m_pConfig = &m_config;
    m_sequencePage.m_pConfig = &m_config;
    m_groupPage.m_pConfig = &m_config;
    m_readPage.m_bRead = 1;
    m_writePage.m_bRead = 0;
    m_registerMapPage.Create(CSerialRegisterMapPage::IDD, &m_tab);
    m_readPage.Create(CModbusListPage::IDD, &m_tab);
    m_writePage.Create(CModbusListPage::IDD, &m_tab);
    m_sequencePage.Create(CProtocolSequencePage::IDD, &m_tab);
    m_groupPage.Create(CProtocolGroupPage::IDD, &m_tab);
    for (CWnd* pPage : std::initializer_list<CWnd*> { &m_registerMapPage, &m_readPage, &m_writePage, &m_sequencePage,
             &m_groupPage }) {
        pPage->MoveWindow(&rcPage);
        pPage->ShowWindow(pPage == &m_registerMapPage ? SW_SHOW : SW_HIDE);
    }
    m_tab.SetCurSel(0);

    m_rangeLabel.SetWindowText(RangeLabelText());
    // GetWindowRect gives screen coordinates, while the InvalidateRect in ShowOnly needs them
    // relative to this dialog.
    m_rangeLabel.GetWindowRect(&m_rcRangeLabel);
    ScreenToClient(&m_rcRangeLabel);

    // The module reports each list's state in the last four words of its input range. A range shorter than that has
    // no such words: the stored addresses stay rather than wrap round.
    const int inputLength = m_config.nDRange[serialrange::kSerialInWords];
    // With 64 input words list 0 gets word 60, list 1 gets 61 and so on. Port 2's lists are not
    // touched here.
    if (inputLength >= kStatusWords)
        for (int i = 0; i < CModbusPortConfig::ListCount; ++i)
            m_config.com1Modbus.lists[i].wStatusAddress = static_cast<WORD>(inputLength - kStatusWords + i);
    return TRUE;
}

CString CSerialModuleConfigDlg::RangeLabelText() const
{
    const int* r = m_config.nDRange;
    const int inLength = r[serialrange::kSerialInWords];
    const int outLength = r[serialrange::kSerialOutWords];
    CString text;
    CString part;
    if (m_config.bAbsoluteAddressing) {
        const int in = scm::AbsoluteStart(m_config, scm::Area::Input);
        const int out = scm::AbsoluteStart(m_config, scm::Area::Output);
        text.LoadString(IDS_SCM_INPUT_ABSOLUTE_RANGE);
        part.Format("D%d~D%d,", in, in + inLength - 1);
        text += part + CString(MAKEINTRESOURCE(IDS_SCM_OUTPUT_ABSOLUTE_RANGE));
        part.Format("D%d~D%d", out, out + outLength - 1);
    } else {
        const int in = r[serialrange::kSerialInStart];
        const int out = r[serialrange::kSerialOutStart];
        text.LoadString(IDS_SCM_INPUT_OFFSET_RANGE);
        part.Format("%d~%d,", in, in + inLength - 1);
        text += part + CString(MAKEINTRESOURCE(IDS_SCM_OUTPUT_OFFSET_RANGE));
        part.Format("%d~%d", out, out + outLength - 1);
    }
    return text + part;
}

BOOL CSerialModuleConfigDlg::PreTranslateMessage(MSG* pMsg)
{
    // The editor closes with its buttons only: Escape would throw away every change at once.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
        return TRUE;
    return CCommitOnOkDlg::PreTranslateMessage(pMsg);
}

void CSerialModuleConfigDlg::SetTabLabel(const CString& label)
{
    TCITEM item {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPTSTR>(label.GetString());
    m_tab.SetItem(0, &item);
}

// An nTabLabel of 0 leaves the tab's text alone: a group's tab carries the group's name, which the
// caller has already set.
void CSerialModuleConfigDlg::ShowOnly(CWnd* pShown, UINT nTabLabel)
{
    if (nTabLabel != 0)
        SetTabLabel(CString(MAKEINTRESOURCE(nTabLabel)));
    for (CWnd* pPage : std::initializer_list<CWnd*> { &m_registerMapPage, &m_readPage, &m_writePage, &m_sequencePage,
             &m_groupPage })
        if (pPage != pShown)
            pPage->ShowWindow(SW_HIDE);
    pShown->ShowWindow(SW_SHOW);
    InvalidateRect(&m_rcRangeLabel);
}

// Searches by id because erasing a group shifts the indexes behind it while the ids stay. -1
// stands for no item, an item that is not a group, or an id that is not in the list.
int CSerialModuleConfigDlg::GroupIndexOfItem(HTREEITEM hItem) const
{
    if (hItem == nullptr)
        return -1;
    const DWORD code = static_cast<DWORD>(m_tree.GetItemData(hItem));
    if (!IsGroupCode(code))
        return -1;
    const auto& groups = m_config.groups.groups;
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].wId == (code & kGroupIdMask))
            return static_cast<int>(i);
    return -1;
}

// Port roots and the Group List have no page: they end in the last branch, which leaves the shown
// page and m_hCurrent as they were.
void CSerialModuleConfigDlg::ShowPageForItem(HTREEITEM hItem)
{
    if (hItem == nullptr)
        return;
    const DWORD code = static_cast<DWORD>(m_tree.GetItemData(hItem));
    const DWORD kind = code & kKindMask;
    const DWORD sub = code & ~kKindMask;
    if (code == kRegisterMapping) {
        ShowOnly(&m_registerMapPage, IDS_SCM_REGISTER_MAPPING);
    } else if ((kind == kCom1 || kind == kCom2) && (sub == kRead || sub == kWrite)) {
        CModbusListPage& page = sub == kRead ? m_readPage : m_writePage;
        page.m_nPort = kind == kCom1 ? 1 : 2;
        page.RefreshStatusAddresses();
        page.FillBitList(-1);
        page.FillWordList(-1);
        ShowOnly(&page, sub == kRead ? IDS_SCM_MODBUS_READ : IDS_SCM_MODBUS_WRITE);
    } else if ((kind == kCom1 || kind == kCom2) && sub == kSequence) {
        m_sequencePage.m_nPort = kind == kCom1 ? 1 : 2;
        m_sequencePage.FillSequenceList(-1);
        ShowOnly(&m_sequencePage, IDS_SCM_SEQUENCE);
    } else if (IsGroupCode(code)) {
        const int index = GroupIndexOfItem(hItem);
        if (index < 0)
            return;
        m_groupPage.m_nGroupIndex = index;
        m_groupPage.ShowGroupHeader();
        m_groupPage.FillCommandList(-1);
        m_groupPage.FillPacketList(-1);
        SetTabLabel(m_config.groups.groups[static_cast<size_t>(index)].strName);
        ShowOnly(&m_groupPage, 0);
    } else {
        return;
    }
    // Reached only once a page has been shown, so m_hCurrent can differ from the tree's selection,
    // for example after a click on a port root.
    m_hCurrent = hItem;
}

// Expects the group page to be on show, so that m_hCurrent is the item of the group at
// m_nGroupIndex. The item's code has to follow a changed id, or GroupIndexOfItem would no longer
// find the group.
void CSerialModuleConfigDlg::UpdateCurrentGroupItem()
{
    const int index = m_groupPage.m_nGroupIndex;
    if (m_hCurrent == nullptr || index < 0 || index >= static_cast<int>(m_config.groups.groups.size()))
        return;
    const CProtocolGroup& group = m_config.groups.groups[static_cast<size_t>(index)];
    m_tree.SetItemText(m_hCurrent, GroupLabel(group));
    m_tree.SetItemData(m_hCurrent, kGroupList + group.wId);
    m_tree.SelectItem(m_hCurrent);
    SetTabLabel(group.strName);
}

void CSerialModuleConfigDlg::OnTreeClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    const HTREEITEM hItem = TreeItemUnderCursor(m_tree);
    if (hItem == nullptr)
        return;
    m_tree.SelectItem(hItem);
    ShowPageForItem(hItem);
}

void CSerialModuleConfigDlg::OnTreeRightClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    const HTREEITEM hItem = TreeItemUnderCursor(m_tree);
    if (hItem == nullptr)
        return;
    // The menu commands act on the tree's selected item, and a right click alone does not move the
    // selection, so it is set before the menu opens.
    m_tree.SelectItem(hItem);
    ShowPageForItem(hItem);
    const DWORD code = static_cast<DWORD>(m_tree.GetItemData(hItem));
    // Register mapping and the items under a port have no menu. The test relies on kGroupList
    // being greater than their codes.
    if (code != kCom1 && code != kCom2 && code < kGroupList)
        return;
    CMenu menu;
    if (!menu.LoadMenu(IDR_SCM_POPUP))
        return;
    CMenu* pPopup = menu.GetSubMenu(kTreePopup);
    if (pPopup == nullptr)
        return;
    const auto gray = [pPopup](std::initializer_list<UINT> ids) {
        for (UINT id : ids)
            pPopup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    };
    if (code == kCom1 || code == kCom2) {
        const bool modbus = PortMode(code == kCom1 ? 1 : 2) == CSerialModuleConfig::ModeModbus;
        pPopup->CheckMenuItem(modbus ? ID_SCM_MODBUS_MODE : ID_SCM_ZELQORN_MODE, MF_BYCOMMAND | MF_CHECKED);
        gray({ ID_SCM_NEW_GROUP, ID_SCM_COPY_GROUP, ID_SCM_CUT_GROUP, ID_SCM_PASTE_GROUP, ID_SCM_DELETE_GROUP });
    } else if (code == kGroupList) {
        gray({ ID_SCM_MODBUS_MODE, ID_SCM_ZELQORN_MODE, ID_SCM_COPY_GROUP, ID_SCM_CUT_GROUP, ID_SCM_PASTE_GROUP,
            ID_SCM_DELETE_GROUP });
    } else {
        gray({ ID_SCM_MODBUS_MODE, ID_SCM_ZELQORN_MODE, ID_SCM_NEW_GROUP });
        if (m_pGroupClipboard == nullptr)
            gray({ ID_SCM_PASTE_GROUP });
    }
    CPoint at;
    ::GetCursorPos(&at);
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

int CSerialModuleConfigDlg::SelectedPortRoot() const
{
    const HTREEITEM hItem = m_tree.GetSelectedItem();
    if (hItem == nullptr)
        return 0;
    const DWORD code = static_cast<DWORD>(m_tree.GetItemData(hItem));
    return code == kCom1 ? 1 : code == kCom2 ? 2 : 0;
}

void CSerialModuleConfigDlg::OnModbusMode() { SwitchPortMode(CSerialModuleConfig::ModeModbus); }

void CSerialModuleConfigDlg::OnZelqornMode() { SwitchPortMode(CSerialModuleConfig::ModeProtocol); }

// Nothing changes until the question is answered with Yes. Then the old mode's entries go, the
// port's children are replaced and the first new one is opened.
void CSerialModuleConfigDlg::SwitchPortMode(int nMode)
{
    const int port = SelectedPortRoot();
    const bool toModbus = nMode == CSerialModuleConfig::ModeModbus;
    // Any mode but MODBUS shows as protocol mode, as the tree labels it.
    if (port == 0 || (PortMode(port) == CSerialModuleConfig::ModeModbus) == toModbus)
        return;
    const UINT question = toModbus ? (port == 1 ? IDS_SCM_COM1_SEQUENCE_LOST : IDS_SCM_COM2_SEQUENCE_LOST)
                                   : (port == 1 ? IDS_SCM_COM1_MODBUS_LOST : IDS_SCM_COM2_MODBUS_LOST);
    if (MessageBox(CString(MAKEINTRESOURCE(question)), "Warning", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // What the other mode kept goes; the sequence's text and the lists' status addresses stay.
    if (toModbus) {
        (port == 1 ? m_config.com1Sequence : m_config.com2Sequence).entries.clear();
    } else {
        for (CModbusItemList& list : (port == 1 ? m_config.com1Modbus : m_config.com2Modbus).lists)
            list.items.clear();
    }
    const HTREEITEM hRoot = PortRoot(port);
    // m_hCurrent may still name one of these deleted children until ShowPageForItem sets it to a
    // new one at the end.
    while (HTREEITEM hChild = m_tree.GetChildItem(hRoot))
        m_tree.DeleteItem(hChild);
    PortMode(port) = nMode;
    m_tree.SetItemText(hRoot, PortLabel(port, nMode));
    InsertPortItems(port);
    const HTREEITEM hFirst = m_tree.GetChildItem(hRoot); // Read, or Sequence
    m_tree.SelectItem(hFirst);
    ShowPageForItem(hFirst);
}

// The group has to be in m_config before ShowPageForItem, which looks it up by id. The argument
// must not be an element of that same list: push_back may move the elements, and the reference is
// read again afterwards.
void CSerialModuleConfigDlg::AppendGroup(const CProtocolGroup& group)
{
    m_config.groups.groups.push_back(group);
    const HTREEITEM hItem = InsertItem(GroupLabel(group), kGroupList + group.wId, m_hGroupList);
    m_tree.SelectItem(hItem);
    m_tree.Expand(m_hGroupList, TVE_EXPAND);
    ShowPageForItem(hItem);
}

void CSerialModuleConfigDlg::OnNewGroup()
{
    auto& groups = m_config.groups.groups;
    if (groups.size() >= kMaxNewGroups)
        return;
    CProtocolGroup group;
    group.wId = static_cast<WORD>(SmallestFreeId(groups, static_cast<int>(kMaxNewGroups)));
    // Takes the lowest free name: with Group1 and Group3 present it is Group2. The number is found
    // apart from the id, so the two can differ.
    for (int n = 1;; ++n) {
        group.strName.Format("Group%d", n);
        const bool taken = std::any_of(groups.begin(), groups.end(),
            [&](const CProtocolGroup& g) { return g.strName == group.strName; });
        if (!taken)
            break;
    }
    AppendGroup(group);
}

void CSerialModuleConfigDlg::OnCopyGroup()
{
    const int index = GroupIndexOfItem(m_tree.GetSelectedItem());
    if (index < 0)
        return;
    m_pGroupClipboard = std::make_unique<CProtocolGroup>(m_config.groups.groups[static_cast<size_t>(index)]);
}

// Sequence entries name groups by id, as wGroupId or wErrorGroupId, so removing a group still in
// use would leave an entry with an id no group has. The search stops at the first hit and reports
// that one. FALSE means the group must stay.
BOOL CSerialModuleConfigDlg::CheckGroupReferences(WORD wId, const CString& label)
{
    const struct {
        int port;
        int mode;
        const CProtocolSequence& sequence;
    } ports[] = { { 1, m_config.nCom1Mode, m_config.com1Sequence }, { 2, m_config.nCom2Mode, m_config.com2Sequence } };
    for (const auto& port : ports) {
        if (port.mode != CSerialModuleConfig::ModeProtocol)
            continue;
        for (size_t i = 0; i < port.sequence.entries.size(); ++i) {
            const CSequenceEntry& entry = port.sequence.entries[i];
            if (entry.wGroupId != wId && entry.wErrorGroupId != wId)
                continue;
            CString text;
            text.Format("[%s] reference by COM Port %d [Sequence No.:%d]", label.GetString(), port.port,
                static_cast<int>(i + 1));
            MessageBox(text, "Warning", MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    return TRUE;
}

// nIndex and hItem must stand for the same group, as one is erased from the list and the other
// from the tree.
void CSerialModuleConfigDlg::RemoveSelectedGroup(int nIndex, HTREEITEM hItem)
{
    auto& groups = m_config.groups.groups;
    groups.erase(groups.begin() + nIndex);
    m_tree.DeleteItem(hItem);
    // The group page must not go on with an index that now names another group or none.
    m_groupPage.m_nGroupIndex = -1;
    // Deleting the selected item lets the tree move its selection. The new item may have no page,
    // such as the Group List, and ShowPageForItem would then leave the removed group's page up, so
    // register mapping is opened instead.
    const HTREEITEM hSelected = m_tree.GetSelectedItem();
    const DWORD code = hSelected != nullptr ? static_cast<DWORD>(m_tree.GetItemData(hSelected)) : 0;
    const DWORD kind = code & kKindMask;
    const bool portPage = (kind == kCom1 || kind == kCom2) && (code & ~kKindMask) != 0;
    // Repeats the conditions of ShowPageForItem, so a new kind of page has to be added in both
    // places.
    const bool hasPage = IsGroupCode(code) ? GroupIndexOfItem(hSelected) >= 0 : code == kRegisterMapping || portPage;
    if (hasPage) {
        ShowPageForItem(hSelected);
        return;
    }
    m_tree.SelectItem(m_hRegisterMapping);
    ShowPageForItem(m_hRegisterMapping);
}

// Unlike Delete, Cut asks no question; both refuse a group that a sequence still names.
void CSerialModuleConfigDlg::OnCutGroup()
{
    const HTREEITEM hItem = m_tree.GetSelectedItem();
    const int index = GroupIndexOfItem(hItem);
    if (index < 0)
        return;
    const CProtocolGroup& group = m_config.groups.groups[static_cast<size_t>(index)];
    if (!CheckGroupReferences(group.wId, m_tree.GetItemText(hItem)))
        return;
    // group refers into the list, so it is copied before RemoveSelectedGroup erases the element.
    m_pGroupClipboard = std::make_unique<CProtocolGroup>(group);
    RemoveSelectedGroup(index, hItem);
}

void CSerialModuleConfigDlg::OnDeleteGroup()
{
    const HTREEITEM hItem = m_tree.GetSelectedItem();
    const int index = GroupIndexOfItem(hItem);
    if (index < 0)
        return;
    if (!CheckGroupReferences(m_config.groups.groups[static_cast<size_t>(index)].wId, m_tree.GetItemText(hItem)))
        return;
    // Asked after the reference check, so that nobody confirms a removal that would then be
    // refused.
    if (MessageBox(CString(MAKEINTRESOURCE(IDS_DELETE_QUESTION)), "Warning", MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    RemoveSelectedGroup(index, hItem);
}

void CSerialModuleConfigDlg::OnPasteGroup()
{
    auto& groups = m_config.groups.groups;
    if (groups.size() >= kMaxGroups || m_pGroupClipboard == nullptr)
        return;
    // The clipboard's group takes a fresh id on each paste: with 1 and 2 in use, two pastes get 3
    // and 4. With a shared id, lookups would find only the first group. The name is kept, so it
    // can occur twice.
    m_pGroupClipboard->wId = static_cast<WORD>(SmallestFreeId(groups, static_cast<int>(kMaxGroups)));
    AppendGroup(*m_pGroupClipboard);
}

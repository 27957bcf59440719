/*
 * Shows and edits the MODBUS operations of one COM port in one direction, as a bit list and a word
 * list. The item vectors in the configuration are the data: handlers change them and call Fill,
 * which rebuilds the control and reassigns the status bits, so a row and its item share one index.
 * Menu and key commands reach the same handlers, which act on the list that has the focus, while
 * double clicks, right clicks and the status fields name their list themselves. Cut and copy fill
 * a clipboard chosen by kind, from which paste inserts.
 */
#include "afx/afx.h"
#include "afx/AfxFormat.h"

#include "serialmodule/ModbusListPage.h"

#include "afx/AfxResources.h"
#include "afx/Menu.h"
#include "serialmodule/ModbusItemDlg.h"
#include "serialmodule/ScmAddress.h"
#include "serialmodule/ScmPages.h"

BEGIN_MESSAGE_MAP(CModbusListPage, CScmPage)
    ON_COMMAND(ID_SCM_ADD_ITEM, &CModbusListPage::OnAddItem)
    ON_COMMAND(ID_SCM_CUT_ITEM, &CModbusListPage::OnCutItem)
    ON_COMMAND(ID_SCM_COPY_ITEM, &CModbusListPage::OnCopyItem)
    ON_COMMAND(ID_SCM_PASTE_ITEM, &CModbusListPage::OnPasteItem)
    ON_COMMAND(ID_SCM_DELETE_ITEM, &CModbusListPage::OnDeleteItem)
    ON_NOTIFY(LVN_KEYDOWN, IDC_MODBUS_BIT_LIST, &CModbusListPage::OnListKeyDown)
    ON_NOTIFY(LVN_KEYDOWN, IDC_MODBUS_WORD_LIST, &CModbusListPage::OnListKeyDown)
    ON_NOTIFY(NM_RCLICK, IDC_MODBUS_BIT_LIST, &CModbusListPage::OnBitListRightClick)
    ON_NOTIFY(NM_RCLICK, IDC_MODBUS_WORD_LIST, &CModbusListPage::OnWordListRightClick)
    ON_NOTIFY(NM_DBLCLK, IDC_MODBUS_BIT_LIST, &CModbusListPage::OnBitListDoubleClick)
    ON_NOTIFY(NM_DBLCLK, IDC_MODBUS_WORD_LIST, &CModbusListPage::OnWordListDoubleClick)
    ON_EN_KILLFOCUS(IDC_MODBUS_BIT_STATUS, &CModbusListPage::OnBitStatusKillFocus)
    ON_EN_KILLFOCUS(IDC_MODBUS_WORD_STATUS, &CModbusListPage::OnWordStatusKillFocus)
END_MESSAGE_MAP()

namespace {

// Position of the item menu within the IDR_SCM_POPUP resource, counted from 0.
enum Popup { kItemPopup = 1 };

struct Column {
    const char* title;
    int width;
};

// The order has to match the order in which Fill writes its cells. Write word lists use this table
// too, since they have no conversion format.
constexpr Column kBitColumns[] = { { "No.", 35 }, { "Master Data", 100 }, { "  ", 35 }, { "Slave ID", 60 },
    { "Slave Data", 100 }, { "Length", 55 }, { "Communication Status", 150 }, { "Description", 110 } };
// One column more than the bit table, in third place; Fill shifts the later cells by one for it.
constexpr Column kReadWordColumns[] = { { "No.", 35 }, { "Master Data", 100 }, { "Conversion Format", 120 },
    { "  ", 35 }, { "Slave ID", 60 }, { "Slave Data", 100 }, { "Length", 55 }, { "Communication Status", 150 },
    { "Description", 110 } };

// N is deduced from the table, so a column added there is inserted without a count to adjust.
template <size_t N>
void SetColumns(CListCtrl& list, const Column (&columns)[N])
{
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (size_t i = 0; i < N; ++i) {
        const CString title = columns[i].title;
        const bool left = title == "No." || title == "Description";
        list.InsertColumn(static_cast<int>(i), title, left ? LVCFMT_LEFT : LVCFMT_CENTER, columns[i].width);
    }
}

// Address 31 gives "M31" in a bit list and "D31" in a word list for format 0, "H001F" for format
// 1, and "010031" with prefix 1 for the six-digit format.
CString SlaveDataText(const CModbusItem& item, BOOL bBit)
{
    CString text;
    switch (item.nSlaveDevice) {
    case 0:
        text.Format(bBit ? "M%d" : "D%d", item.wSlaveAddress);
        break;
    case 1:
        text.Format("H%04X", item.wSlaveAddress);
        break;
    default:
        text.Format("%02d%04d", item.nSlaveDeviceNo, item.wSlaveAddress);
        break;
    }
    return text;
}

} // namespace

CModbusListPage::CModbusListPage()
    : CScmPage(IDD)
{
}

CModbusListPage::~CModbusListPage() = default;

// Returns a reference into the configuration, so changes through it take effect there at once.
// Port 2 selects COM2; any other number selects COM1.
CModbusItemList& CModbusListPage::BitList()
{
    CModbusPortConfig& port = m_nPort == 2 ? m_pConfig->com2Modbus : m_pConfig->com1Modbus;
    return port.lists[m_bRead ? CModbusPortConfig::ReadBit : CModbusPortConfig::WriteBit];
}

CModbusItemList& CModbusListPage::WordList()
{
    CModbusPortConfig& port = m_nPort == 2 ? m_pConfig->com2Modbus : m_pConfig->com1Modbus;
    return port.lists[m_bRead ? CModbusPortConfig::ReadWord : CModbusPortConfig::WriteWord];
}

void CModbusListPage::DoDataExchange(CDataExchange* pDX)
{
    CScmPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MODBUS_WORD_LIST, m_listWord);
    DDX_Control(pDX, IDC_MODBUS_BIT_LIST, m_listBit);
    DDX_Text(pDX, IDC_MODBUS_BIT_STATUS, m_strBitStatus);
    DDV_MaxChars(pDX, m_strBitStatus, kMaxStatusChars);
    DDX_Text(pDX, IDC_MODBUS_WORD_STATUS, m_strWordStatus);
    DDV_MaxChars(pDX, m_strWordStatus, kMaxStatusChars);
}

BOOL CModbusListPage::OnInitDialog()
{
    CScmPage::OnInitDialog();
    SetColumns(m_listBit, kBitColumns);
    // Only read word lists show a conversion format; Fill applies the same condition, and the two
    // have to agree.
    if (m_bRead)
        SetColumns(m_listWord, kReadWordColumns);
    else
        SetColumns(m_listWord, kBitColumns);
    for (int id : { IDC_MODBUS_BIT_STATUS, IDC_MODBUS_WORD_STATUS })
        SendDlgItemMessage(id, EM_LIMITTEXT, kMaxStatusChars);
    return TRUE;
}

// Status words lie in the input area on write pages as well, because the module reports them. Both
// the strings and the controls are set, so a later data exchange does not bring back old texts.
void CModbusListPage::RefreshStatusAddresses()
{
    m_strBitStatus = scm::AddressText(*m_pConfig, scm::Area::Input, BitList().wStatusAddress);
    m_strWordStatus = scm::AddressText(*m_pConfig, scm::Area::Input, WordList().wStatusAddress);
    SetDlgItemText(IDC_MODBUS_BIT_STATUS, m_strBitStatus);
    SetDlgItemText(IDC_MODBUS_WORD_STATUS, m_strWordStatus);
}

void CModbusListPage::FillBitList(int nRow) { Fill(TRUE, nRow); }

void CModbusListPage::FillWordList(int nRow) { Fill(FALSE, nRow); }

// Rebuilds the whole control from the items and then selects nRow; -1 or a row past the end
// selects nothing. It also writes to the items, so it has to run after every insertion, removal or
// change of the status address.
void CModbusListPage::Fill(BOOL bBit, int nRow)
{
    CListCtrl& control = Control(bBit);
    CModbusItemList& list = List(bBit);
    const CSerialModuleConfig& config = *m_pConfig;
    const scm::Area area = m_bRead ? scm::Area::Input : scm::Area::Output;
    const int masterStart = scm::ShownStart(config, area);
    const int statusStart = scm::ShownStart(config, scm::Area::Input);
    const bool withConversion = !bBit && m_bRead;
    control.DeleteAllItems();
    for (size_t i = 0; i < list.items.size(); ++i) {
        CModbusItem& item = list.items[i];
        const int row = static_cast<int>(i);
        CString text;
        text.Format("%02d", row + 1);
        control.InsertItem(row, text);
        // Column 0 is the item text itself, so the cells start at 1. The running index lets the
        // optional conversion column move the rest along.
        int column = 1;
        // The item holds an offset, and the shown address adds the start of the area: start 100,
        // offset 2 and bit 5 give "D102.5" with absolute addressing and "102.5" without.
        if (bBit)
            text.Format(config.bAbsoluteAddressing ? "D%d.%d" : "%d.%d", masterStart + item.wMasterOffset,
                item.nMasterBit);
        else
            text.Format(config.bAbsoluteAddressing ? "D%d" : "%d", masterStart + item.wMasterOffset);
        control.SetItemText(row, column++, text);
        if (withConversion)
            control.SetItemText(row, column++, scm::FormatConversionText(item.nFormat));
        control.SetItemText(row, column++, m_bRead ? "<==" : "==>");
        control.SetItemText(row, column++, AfxDecimalText(item.nSlaveId));
        control.SetItemText(row, column++, SlaveDataText(item, bBit));
        control.SetItemText(row, column++, AfxDecimalText(item.nLength));
        // The status place follows from the position in the list: the item in row 3 (0-based)
        // reports in bit 3 of the list's status address, and moves to bit 2 when an earlier item
        // is removed.
        item.wStatusRegister = list.wStatusAddress;
        item.nStatusBit = static_cast<BYTE>(row);
        text.Format(config.bAbsoluteAddressing ? "D%d.%d" : "%d.%d", statusStart + list.wStatusAddress, row);
        control.SetItemText(row, column++, text);
        control.SetItemText(row, column, item.strDescription);
    }
    if (nRow >= 0 && nRow < control.GetItemCount()) {
        control.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        control.EnsureVisible(nRow, FALSE);
    }
}

// The first selected row, or -1. The check against the item count lets callers use the result as
// an index without testing it again.
int CModbusListPage::Selected(BOOL bBit) const
{
    const CListCtrl& control = bBit ? m_listBit : m_listWord;
    const int row = control.GetNextItem(-1, LVNI_SELECTED);
    const CModbusItemList& list = const_cast<CModbusListPage*>(this)->List(bBit);
    return row >= 0 && row < static_cast<int>(list.items.size()) ? row : -1;
}

// Leaves bBit untouched when neither list has the focus, so callers use it only after TRUE.
BOOL CModbusListPage::FocusedList(BOOL& bBit) const
{
    const HWND focus = ::GetFocus();
    if (focus == nullptr)
        return FALSE;
    if (focus == m_listBit.m_hWnd || focus == m_listWord.m_hWnd) {
        bBit = focus == m_listBit.m_hWnd;
        return TRUE;
    }
    return FALSE;
}

// Copies s and moves its master place behind the data s covers; slave id, slave address and the
// other fields stay the same. If the next word lies outside the area, the offset of s is kept.
CModbusItem CModbusListPage::NextItem(const CModbusItem& s, BOOL bBit) const
{
    const int areaLength = scm::AreaLength(*m_pConfig, m_bRead ? scm::Area::Input : scm::Area::Output);
    CModbusItem next = s;
    if (bBit) {
        // Bits are counted on across word borders: bit 10 with length 10 ends at 20, so the next
        // item starts one word later at bit 4.
        const int end = s.nMasterBit + s.nLength;
        const int word = s.wMasterOffset + end / 16;
        if (word <= areaLength - 1)
            next.wMasterOffset = static_cast<WORD>(word);
        next.nMasterBit = static_cast<BYTE>(end % 16);
    } else {
        const int word = s.wMasterOffset + s.nLength;
        if (word <= areaLength - 1)
            next.wMasterOffset = static_cast<WORD>(word);
    }
    return next;
}

void CModbusListPage::InsertAfterSelection(BOOL bBit, const CModbusItem& item)
{
    CModbusItemList& list = List(bBit);
    if (list.items.size() >= kMaxItems) {
        WarnFull();
        return;
    }
    // Without a selection the item goes to the end. The new row becomes the selected one, so
    // repeated adds or pastes follow each other in order.
    const int selected = Selected(bBit);
    const int at = selected >= 0 ? selected + 1 : static_cast<int>(list.items.size());
    list.items.insert(list.items.begin() + at, item);
    Fill(bBit, at);
}

void CModbusListPage::WarnFull()
{
    // The list keeps the focus: the next command acts on it again.
    const HWND focus = ::GetFocus();
    MessageBox(CString(MAKEINTRESOURCE(IDS_SCM_MAX_ITEMS)), "Warning", MB_OK | MB_ICONEXCLAMATION);
    // Restored only if the window still exists. Without the focus on a list, FocusedList would
    // fail and the next command would do nothing.
    if (focus != nullptr && ::IsWindow(focus))
        ::SetFocus(focus);
}

void CModbusListPage::OnAddItem()
{
    BOOL bBit = FALSE;
    if (!FocusedList(bBit))
        return;
    CModbusItemList& list = List(bBit);
    if (list.items.size() >= kMaxItems) {
        WarnFull();
        return;
    }
    // The new item continues the selected one, else the last one; an empty list starts with a
    // default item of length 1.
    CModbusItem item;
    const int selected = Selected(bBit);
    if (selected >= 0) {
        item = NextItem(list.items[static_cast<size_t>(selected)], bBit);
    } else if (!list.items.empty()) {
        item = NextItem(list.items.back(), bBit);
    } else {
        item.nSlaveDevice = 1; // hexadecimal slave address of an "Other Device"
        item.nLength = 1;
    }
    InsertAfterSelection(bBit, item);
}

void CModbusListPage::RemoveSelected(BOOL bBit, BOOL bToClipboard)
{
    const int selected = Selected(bBit);
    if (selected < 0)
        return;
    CModbusItemList& list = List(bBit);
    // Copied before the erase, which destroys the item. With nothing selected the function has
    // already returned and the clipboard keeps its content.
    if (bToClipboard)
        Clipboard(bBit) = std::make_unique<CModbusItem>(list.items[static_cast<size_t>(selected)]);
    list.items.erase(list.items.begin() + selected);
    const int count = static_cast<int>(list.items.size());
    // Selects the item that moved into the gap, or the new last one: of five items, removing row 2
    // selects row 2 again, and removing row 4 selects row 3.
    Fill(bBit, count == 0 ? -1 : (selected < count ? selected : count - 1));
}

void CModbusListPage::OnCutItem()
{
    BOOL bBit = FALSE;
    if (FocusedList(bBit))
        RemoveSelected(bBit, TRUE);
}

void CModbusListPage::OnDeleteItem()
{
    BOOL bBit = FALSE;
    if (FocusedList(bBit))
        RemoveSelected(bBit, FALSE);
}

void CModbusListPage::OnCopyItem()
{
    BOOL bBit = FALSE;
    if (!FocusedList(bBit))
        return;
    const int selected = Selected(bBit);
    if (selected >= 0)
        Clipboard(bBit) = std::make_unique<CModbusItem>(List(bBit).items[static_cast<size_t>(selected)]);
}

void CModbusListPage::OnPasteItem()
{
    BOOL bBit = FALSE;
    // Inserts a copy, so the same clipboard item can be pasted repeatedly. Its master address is
    // taken as it is, unlike in OnAddItem, which moves on to the next place.
    if (FocusedList(bBit) && Clipboard(bBit) != nullptr)
        InsertAfterSelection(bBit, *Clipboard(bBit));
}

void CModbusListPage::OnListKeyDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    // 0 stands for a key without a command. Others are sent as WM_COMMAND and so run the same
    // handlers as the menu.
    const UINT command = scm::ListKeyCommand(reinterpret_cast<const NMLVKEYDOWN*>(pNMHDR));
    if (command != 0)
        SendMessage(WM_COMMAND, command);
    *pResult = 0;
}

void CModbusListPage::ShowPopup(BOOL bBit)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_SCM_POPUP))
        return;
    CMenu* pPopup = menu.GetSubMenu(kItemPopup);
    if (pPopup == nullptr)
        return;
    // The menu is loaded afresh at each call, so graying an entry never has to be undone.
    const UINT gray = MF_BYCOMMAND | MF_GRAYED;
    if (Clipboard(bBit) == nullptr)
        pPopup->EnableMenuItem(ID_SCM_PASTE_ITEM, gray);
    if (Selected(bBit) < 0)
        for (UINT id : { ID_SCM_CUT_ITEM, ID_SCM_COPY_ITEM, ID_SCM_DELETE_ITEM })
            pPopup->EnableMenuItem(id, gray);
    // The cursor position of the message in screen coordinates, which TrackPopupMenu expects. The
    // GET_ macros keep the sign, needed for monitors left of or above the primary one.
    const DWORD pos = ::GetMessagePos();
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, GET_X_LPARAM(pos), GET_Y_LPARAM(pos), this);
}

void CModbusListPage::OnBitListRightClick(NMHDR*, LRESULT* pResult)
{
    ShowPopup(TRUE);
    *pResult = 0;
}

void CModbusListPage::OnWordListRightClick(NMHDR*, LRESULT* pResult)
{
    ShowPopup(FALSE);
    *pResult = 0;
}

void CModbusListPage::EditItem(BOOL bBit)
{
    const int selected = Selected(bBit);
    if (selected < 0)
        return;
    CModbusItemList& list = List(bBit);
    CModbusItemDlg dlg(this);
    dlg.m_bBit = bBit ? 1 : 0;
    dlg.m_bRead = m_bRead;
    dlg.m_pConfig = m_pConfig;
    // The dialog edits a copy that is written back on OK only, so Cancel leaves the list as it
    // was.
    dlg.m_item = list.items[static_cast<size_t>(selected)];
    if (dlg.DoModal() != IDOK)
        return;
    list.items[static_cast<size_t>(selected)] = dlg.m_item;
    Fill(bBit, selected);
}

void CModbusListPage::OnBitListDoubleClick(NMHDR*, LRESULT* pResult)
{
    EditItem(TRUE);
    *pResult = 0;
}

void CModbusListPage::OnWordListDoubleClick(NMHDR*, LRESULT* pResult)
{
    EditItem(FALSE);
    *pResult = 0;
}

void CModbusListPage::CheckStatusAddress(BOOL bBit)
{
    if (m_bChecking)
        return;
    const int id = bBit ? IDC_MODBUS_BIT_STATUS : IDC_MODBUS_WORD_STATUS;
    CString text;
    GetDlgItemText(id, text);
    CModbusItemList& list = List(bBit);
    int word = 0;
    if (!scm::ParseAreaWord(*m_pConfig, scm::Area::Input, text, word)) {
        // The message box and SetFocus below move the focus and can raise this notification again,
        // for either status field; the flag turns those calls away until the old text is back.
        m_bChecking = TRUE;
        AfxMessageBox(scm::RangeMessage(*m_pConfig, scm::Area::Input), MB_OK);
        SetDlgItemText(id, scm::AddressText(*m_pConfig, scm::Area::Input, list.wStatusAddress));
        CWnd* pEdit = GetDlgItem(id);
        pEdit->SetFocus();
        pEdit->SendMessage(EM_SETSEL, 0, -1);
        m_bChecking = FALSE;
        return;
    }
    m_bChecking = FALSE;
    (bBit ? m_strBitStatus : m_strWordStatus) = text;
    list.wStatusAddress = static_cast<WORD>(word);
    // Runs even though no row was added, because every item carries the status address and shows
    // it. Selected is evaluated before Fill empties the control, so the selection survives.
    Fill(bBit, Selected(bBit));
}

void CModbusListPage::OnBitStatusKillFocus() { CheckStatusAddress(TRUE); }

void CModbusListPage::OnWordStatusKillFocus() { CheckStatusAddress(FALSE); }

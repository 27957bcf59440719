#include "afx/afx.h"

#include "remoteio/EditableListCtrl.h"

#include "afx/AfxResources.h"
#include "model/IoModuleRecord.h"
#include "remoteio/ModuleConfigDlg.h"
#include "remoteio/RemoteIoConfigDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kDropRows = 8; // rows the choice combo's list shows below the cell

CString Loaded(UINT nId)
{
    CString s;
    s.LoadString(nId);
    return s;
}

bool AllOf(const CString& text, const char* allowed)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == '\0' || std::strchr(allowed, text[i]) == nullptr)
            return false;
    return true;
}

// The bits a value of the data type holds: U8 8, S16 and U16 16, any other 32.
int TypeBits(int nDataType)
{
    switch (nDataType) {
    case kModuleTypeU8: return 8;
    case kModuleTypeS16:
    case kModuleTypeU16: return 16;
    default: return 32;
    }
}

unsigned long long TypeMask(int nDataType) { return (1ull << TypeBits(nDataType)) - 1; }

BOOL IsSigned(int nDataType) { return nDataType == kModuleTypeS16 || nDataType == kModuleTypeS32; }

CString Binary(unsigned long long v)
{
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('0' + (v & 1)));
        v >>= 1;
    } while (v != 0);
    return s.c_str();
}

// The decimal text of a stored value, signed for the signed types.
CString DecimalOf(unsigned long long v, int nDataType)
{
    CString out;
    if (nDataType == kModuleTypeS16)
        out.Format("%d", static_cast<int>(static_cast<short>(v & 0xFFFF)));
    else if (nDataType == kModuleTypeS32)
        out.Format("%d", static_cast<int>(static_cast<unsigned>(v)));
    else
        out.Format("%llu", v & TypeMask(nDataType));
    return out;
}

unsigned long long ReadHexText(const CString& text)
{
    const unsigned long long v = std::strtoull(static_cast<LPCTSTR>(text), nullptr, 16);
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v;
}

CEditableListCtrl::Commit Refused(UINT nMessage, const CString& extra = CString())
{
    CEditableListCtrl::Commit c;
    c.nMessage = nMessage;
    c.strExtra = extra;
    return c;
}

CEditableListCtrl::Commit Accepted(const CString& stored, const CString& shown)
{
    CEditableListCtrl::Commit c;
    c.bOk = TRUE;
    c.strStored = stored;
    c.strShown = shown;
    return c;
}

CString Trimmed(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    text.Trim();
    return text;
}

} // namespace

// ---- the owner-drawn pattern ----

namespace ownerdrawnlist {

CRect Inset(const CRect& r, int left, int top, int right, int bottom)
{
    return CRect(r.left + left, r.top + top, r.right - right, r.bottom - bottom);
}

void RemeasureRows(CWnd& list)
{
    CRect rc;
    list.GetWindowRect(&rc);
    WINDOWPOS pos {};
    pos.hwnd = list.GetSafeHwnd();
    pos.cx = rc.Width();
    pos.cy = rc.Height();
    pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER; // 0x216
    list.SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

void DrawRow(CListCtrl& list, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const HDC dc = lpDrawItemStruct->hDC;
    const int item = static_cast<int>(lpDrawItemStruct->itemID);
    const RECT rcRow = lpDrawItemStruct->rcItem;
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkMode(dc, TRANSPARENT);
    const HBRUSH back = ::CreateSolidBrush(item % 2 ? RGB(239, 239, 239) : RGB(255, 255, 255));
    ::FillRect(dc, &rcRow, back);
    ::DeleteObject(back);
    if (lpDrawItemStruct->itemState & ODS_FOCUS) {
        const HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        const HBRUSH grey = ::CreateSolidBrush(RGB(196, 196, 196));
        const HGDIOBJ oldPen = ::SelectObject(dc, pen);
        const HGDIOBJ oldBrush = ::SelectObject(dc, grey);
        ::RoundRect(dc, rcRow.left, rcRow.top, rcRow.right, rcRow.bottom - 1, 8, 8);
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(pen);
        ::DeleteObject(grey);
    }
    CHeaderCtrl* pHeader = list.GetHeaderCtrl();
    const int columns = pHeader != nullptr ? pHeader->GetItemCount() : 0;
    for (int c = 0; c < columns; ++c) {
        CRect rc;
        // Column 0's bounds are the whole row: its label is the cell.
        if (!list.GetSubItemRect(item, c, c == 0 ? LVIR_LABEL : LVIR_BOUNDS, rc))
            continue;
        rc.bottom -= 1;
        rc.left += 5;
        const CString text = list.GetItemText(item, c);
        ::DrawText(dc, text, text.GetLength(), &rc, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
}

} // namespace ownerdrawnlist

// ---- CEditableListCtrl ----

BEGIN_MESSAGE_MAP(COwnerDrawnListCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_WM_KEYUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MEASUREITEM_REFLECT()
    ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

void COwnerDrawnListCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    ModifyStyle(0, LVS_OWNERDRAWFIXED);
}

void COwnerDrawnListCtrl::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CListCtrl::OnKeyUp(nChar, nRepCnt, nFlags);
    if (nChar == VK_LEFT || nChar == VK_RIGHT)
        PutBack();
}

void COwnerDrawnListCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Scrolled first, so that the editors land over the row where it now is.
    CListCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
    PutBack();
}

void COwnerDrawnListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    HideEditors();
    CListCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}

BOOL COwnerDrawnListCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    HideEditors();
    return CListCtrl::OnMouseWheel(nFlags, zDelta, pt);
}

int COwnerDrawnListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CListCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    ModifyStyle(0, LVS_OWNERDRAWFIXED);
    return 0;
}

void COwnerDrawnListCtrl::SetRowHeight(int nHeight)
{
    m_nRowHeight = nHeight;
    if (GetSafeHwnd() != nullptr)
        ownerdrawnlist::RemeasureRows(*this);
}

void COwnerDrawnListCtrl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(m_nRowHeight);
}

void COwnerDrawnListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) { ownerdrawnlist::DrawRow(*this, lpDrawItemStruct); }

int COwnerDrawnListCtrl::TakeClickedRow(NMHDR* pNMHDR)
{
    SetHotItem(reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem);
    return GetHotItem();
}

BOOL COwnerDrawnListCtrl::TakeChangedRow(NMHDR* pNMHDR, int& nRow)
{
    const NMLISTVIEW* pChange = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    // A row whose texts were rewritten (a mapping change refreshes every row of its parameter) is not a row the
    // person chose: the editors stay over the selected row.
    if ((pChange->uChanged & LVIF_STATE) == 0)
        return FALSE;
    const int item = pChange->iItem;
    if (!EnsureVisible(item, FALSE))
        return FALSE;
    nRow = item;
    return TRUE;
}

// ---- CEditableListCtrl ----

BEGIN_MESSAGE_MAP(CEditableListCtrl, COwnerDrawnListCtrl)
    ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, &CEditableListCtrl::OnItemChanged)
    ON_NOTIFY_REFLECT_EX(NM_CLICK, &CEditableListCtrl::OnClick)
    ON_BN_CLICKED(CEditableListCtrl::kIdMappingCheck & 0xFFFF, &CEditableListCtrl::OnMappingCheck)
    ON_BN_CLICKED(CEditableListCtrl::kIdFlagCheck, &CEditableListCtrl::OnFlagCheck)
    ON_EN_KILLFOCUS(CEditableListCtrl::kIdDecimalEdit, &CEditableListCtrl::OnDecimalKillFocus)
    ON_EN_KILLFOCUS(CEditableListCtrl::kIdFloatEdit, &CEditableListCtrl::OnFloatKillFocus)
    ON_CBN_SELCHANGE(CEditableListCtrl::kIdChoiceCombo, &CEditableListCtrl::OnChoiceChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, CEditableListCtrl::kIdDatePicker, &CEditableListCtrl::OnDateChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, CEditableListCtrl::kIdTimePicker, &CEditableListCtrl::OnTimeChange)
    ON_EN_CHANGE(CEditableListCtrl::kIdTextEdit, &CEditableListCtrl::OnTextChange)
    ON_EN_CHANGE(CEditableListCtrl::kIdText8Edit, &CEditableListCtrl::OnText8Change)
    ON_NOTIFY(IPN_FIELDCHANGED, CEditableListCtrl::kIdAddress, &CEditableListCtrl::OnAddressChange)
    ON_EN_CHANGE(CEditableListCtrl::kIdMaskEdit, &CEditableListCtrl::OnMaskChange)
    ON_EN_CHANGE(CEditableListCtrl::kIdBinaryEdit, &CEditableListCtrl::OnBinaryChange)
    ON_EN_CHANGE(CEditableListCtrl::kIdOctalEdit, &CEditableListCtrl::OnOctalChange)
    ON_EN_CHANGE(CEditableListCtrl::kIdHexEdit, &CEditableListCtrl::OnHexChange)
    ON_EN_CHANGE(CEditableListCtrl::kIdCommentEdit & 0xFFFF, &CEditableListCtrl::OnCommentChange)
END_MESSAGE_MAP()

std::array<CWnd*, 15> CEditableListCtrl::Editors()
{
    return { &m_editDecimal, &m_editComment, &m_editFloat, &m_editText, &m_editText8, &m_editBinary, &m_editOctal,
        &m_editHex, &m_comboChoice, &m_checkMapping, &m_checkFlag, &m_address, &m_editMask, &m_pickerDate,
        &m_pickerTime };
}

CEditableListCtrl::~CEditableListCtrl()
{
    for (CWnd* pEditor : Editors())
        if (pEditor->GetSafeHwnd() != nullptr)
            pEditor->DestroyWindow();
}

void CEditableListCtrl::CreateEditors()
{
    const CRect empty(0, 0, 0, 0);
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    const auto edit = [&](CEdit& e, UINT id) {
        if (e.GetSafeHwnd() == nullptr)
            e.Create(shown, empty, this, id);
    };
    edit(m_editDecimal, kIdDecimalEdit);
    edit(m_editComment, kIdCommentEdit);
    edit(m_editFloat, kIdFloatEdit);
    edit(m_editText, kIdTextEdit);
    edit(m_editText8, kIdText8Edit);
    edit(m_editBinary, kIdBinaryEdit);
    edit(m_editOctal, kIdOctalEdit);
    edit(m_editHex, kIdHexEdit);
    if (m_comboChoice.GetSafeHwnd() == nullptr)
        m_comboChoice.Create(shown | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL, empty, this, kIdChoiceCombo);
    if (m_checkMapping.GetSafeHwnd() == nullptr)
        m_checkMapping.Create("", shown | BS_CHECKBOX, empty, this, kIdMappingCheck);
    if (m_checkFlag.GetSafeHwnd() == nullptr)
        m_checkFlag.Create("", shown | BS_CHECKBOX, empty, this, kIdFlagCheck);
    if (m_address.GetSafeHwnd() == nullptr)
        m_address.Create(shown, empty, this, kIdAddress);
    edit(m_editMask, kIdMaskEdit);
    if (m_pickerDate.GetSafeHwnd() == nullptr)
        m_pickerDate.Create(shown | DTS_SHORTDATEFORMAT, empty, this, kIdDatePicker);
    if (m_pickerTime.GetSafeHwnd() == nullptr)
        m_pickerTime.Create(shown | DTS_TIMEFORMAT, empty, this, kIdTimePicker);
    CFont* pFont = GetFont();
    for (CWnd* pEditor : Editors())
        if (pEditor->GetSafeHwnd() != nullptr)
            pEditor->SetFont(pFont);
}

void CEditableListCtrl::HideEditors()
{
    for (CWnd* pEditor : Editors())
        if (pEditor->GetSafeHwnd() != nullptr)
            pEditor->ShowWindow(SW_HIDE);
}

// ---- the owner ----

CModuleConfigDlg* CEditableListCtrl::Owner() const
{
    CWnd* pOwner = GetOwner();
    auto* pDlg = dynamic_cast<CModuleConfigDlg*>(pOwner);
    return pDlg != nullptr ? pDlg : dynamic_cast<CModuleConfigDlg*>(GetParent());
}

CModuleParamRecord* CEditableListCtrl::SelectedEntry() const
{
    CModuleConfigDlg* pDlg = Owner();
    if (pDlg == nullptr || pDlg->m_nRowKind != 3)
        return nullptr;
    const int n = pDlg->m_nRowNumber;
    const int count = std::clamp(pDlg->m_library.GetDescription().nMaxParamInst, 0, ModuleDescription::kParams);
    if (n < 1 || n > count || n > pDlg->m_module.params.GetCount())
        return nullptr;
    return &pDlg->m_module.params.GetAt(pDlg->m_module.params.FindIndex(n - 1));
}

const ModuleParamDef* CEditableListCtrl::SelectedDef() const
{
    if (SelectedEntry() == nullptr)
        return nullptr;
    const CModuleConfigDlg* pDlg = Owner();
    return &pDlg->m_library.GetDescription().params[pDlg->m_nRowNumber - 1];
}

BOOL CEditableListCtrl::IsDigitalModule(const CIoModuleRecord& record)
{
    return ((record.nConfigModuleId >> 11) & 7) == 1;
}

int CEditableListCtrl::CountMappedWords(const CIoModuleRecord& record, int n)
{
    int words = 0;
    int index = 1;
    for (POSITION pos = record.params.GetHeadPosition(); pos != nullptr; ++index) {
        const CModuleParamRecord& entry = record.params.GetNext(pos);
        if (entry.bMapping)
            words += entry.PlainWords();
        if (index == n)
            words += entry.PlainWords();
    }
    return words;
}

BOOL CEditableListCtrl::MayMap(int n)
{
    CModuleConfigDlg* pDlg = Owner();
    if (pDlg == nullptr || n < 1 || n > pDlg->m_module.params.GetCount())
        return FALSE;
    const CModuleParamRecord& entry = pDlg->m_module.params.GetAt(pDlg->m_module.params.FindIndex(n - 1));
    if (entry.PlainWords() == 0) {
        CString text;
        text.Format(Loaded(IDS_PARAMETER_TYPE_ERROR), n);
        AfxMessageBox(text, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    const int limit = pDlg->m_library.GetDescription().nMaxMSToDInst;
    if (CountMappedWords(pDlg->m_module, n) > limit) {
        CString text;
        text.Format("%d", limit);
        AfxMessageBox(Loaded(IDS_MAPPING_LIMIT_HEAD) + text + Loaded(IDS_MAPPING_LIMIT_TAIL), MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    return TRUE;
}

// ---- selecting a row ----

BOOL CEditableListCtrl::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (TakeChangedRow(pNMHDR, m_nCurrentRow))
        SelectRow(m_nCurrentRow);
    return FALSE;
}

BOOL CEditableListCtrl::OnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    m_nCurrentRow = TakeClickedRow(pNMHDR);
    SelectRow(m_nCurrentRow);
    return FALSE;
}

void CEditableListCtrl::SelectRow(int nRow)
{
    CModuleConfigDlg* pDlg = Owner();
    if (nRow < 0 || nRow >= GetItemCount() || pDlg == nullptr) {
        HideEditors();
        return;
    }
    const CIoModuleRecord& module = pDlg->m_module;
    const int inputs = pDlg->CountChannelRows(TRUE);
    const int outputs = pDlg->CountChannelRows(FALSE);
    const HTREEITEM hRemembered = pDlg->GetRememberedItem();
    BOOL bParameter = FALSE;
    if (hRemembered != nullptr && hRemembered == pDlg->m_tree.GetRootItem()) {
        if (nRow < inputs) {
            pDlg->m_nRowKind = 1;
            pDlg->m_nRowNumber = nRow + 1;
        } else if (nRow < inputs + outputs) {
            pDlg->m_nRowKind = 2;
            pDlg->m_nRowNumber = nRow - inputs + 1;
        } else {
            bParameter = TRUE;
        }
    } else {
        CString text = hRemembered != nullptr ? pDlg->m_tree.GetItemText(hRemembered) : CString();
        text.Trim();
        if (text.Find(Loaded(IDS_PRESENT_VALUE)) >= 0) {
            pDlg->m_nRowKind = nRow < inputs ? 1 : 2;
            pDlg->m_nRowNumber = nRow < inputs ? nRow : nRow - inputs;
        } else {
            bParameter = TRUE;
        }
    }
    if (bParameter) {
        if (IsDigitalModule(module)) {
            pDlg->m_nRowKind = 0;
            return; // the editors stay as they were
        }
        pDlg->m_nRowKind = 3;
        pDlg->m_nRowNumber = std::atoi(GetItemText(nRow, 1));
    }
    CModuleParamRecord* pEntry = SelectedEntry();
    if (pDlg->m_nRowKind != 3 || pEntry == nullptr) {
        if (pDlg->m_nRowKind == 3) // a row whose Index names no parameter of the record
            pDlg->m_nRowKind = 0;
        HideEditors();
        return;
    }
    const int n = pDlg->m_nRowNumber;
    const ModuleParamDef& def = *SelectedDef();
    if (def.record.nFieldType == kBitField) {
        const CString name = GetItemText(nRow, 2);
        for (int u = 0; u < ModuleParamDef::kUnionItems; ++u)
            if (def.unionItems[u].strName == name) {
                m_nUnionItem = u;
                break;
            }
    }
    m_header.m_nParamNumber = n;
    m_header.m_pDef = &def;
    m_header.m_pEntry = pEntry;
    if (m_header.m_checkBox.GetSafeHwnd() != nullptr)
        m_header.m_checkBox.SetCheck(pEntry->bMapping ? BST_CHECKED : BST_UNCHECKED);
    PlaceEditors(nRow, n - 1);
    ShowCellEditor(def);
    m_header.PlaceCheckBox(def.record.nFieldType);
}

void CEditableListCtrl::PlaceEditors(int nRow, int nEntry)
{
    CModuleConfigDlg* pDlg = Owner();
    if (pDlg == nullptr || nRow < 0 || nRow > GetItemCount() - 1 || nEntry < 0
        || nEntry >= pDlg->m_module.params.GetCount())
        return;
    const CModuleParamRecord& entry = pDlg->m_module.params.GetAt(pDlg->m_module.params.FindIndex(nEntry));
    ++m_nPlacing;
    CRect rc;
    if (GetSubItemRect(nRow, 0, LVIR_LABEL, rc) && m_checkMapping.GetSafeHwnd() != nullptr) {
        rc.right = rc.left + 16;
        const int top = (rc.top + rc.bottom) / 2 - 9;
        rc.bottom = (top + rc.bottom) / 2 + 7;
        rc.top = top;
        m_checkMapping.MoveWindow(&rc, TRUE);
        m_checkMapping.SetCheck(entry.bMapping ? BST_CHECKED : BST_UNCHECKED);
        m_checkMapping.ShowWindow(SW_SHOW);
    }
    if (GetSubItemRect(nRow, 5, LVIR_LABEL, rc)) {
        const CRect value = ownerdrawnlist::Inset(rc, 2, 1, 2, 2);
        for (CWnd* pEditor : std::initializer_list<CWnd*> { &m_editDecimal, &m_editFloat, &m_editText, &m_editText8,
                 &m_editBinary, &m_editOctal, &m_editHex, &m_pickerDate, &m_pickerTime })
            if (pEditor->GetSafeHwnd() != nullptr)
                pEditor->MoveWindow(&value, TRUE);
        if (m_comboChoice.GetSafeHwnd() != nullptr) {
            // A drop-down list's window height takes its list too.
            CRect combo = value;
            combo.bottom += kDropRows * std::max(value.Height(), 1);
            m_comboChoice.MoveWindow(&combo, TRUE);
        }
        if (m_address.GetSafeHwnd() != nullptr)
            m_address.MoveWindow(CRect(value.left, value.top, value.right - 30, value.bottom), TRUE);
        if (m_editMask.GetSafeHwnd() != nullptr)
            m_editMask.MoveWindow(CRect(value.right - 28, value.top, value.right, value.bottom), TRUE);
        if (m_checkFlag.GetSafeHwnd() != nullptr)
            m_checkFlag.MoveWindow(CRect(value.left, value.top, value.left + 16, value.bottom), TRUE);
    }
    if (GetSubItemRect(nRow, 6, LVIR_LABEL, rc) && m_editComment.GetSafeHwnd() != nullptr) {
        const int u = std::clamp(m_nUnionItem, 0, CModuleParamRecord::kUnionPairs - 1);
        m_editComment.SetWindowText(entry.nFieldType == kBitField ? entry.unionPairs[u].strComment : entry.strParamText);
        m_editComment.MoveWindow(ownerdrawnlist::Inset(rc, 2, 1, 2, 2), TRUE);
    }
    --m_nPlacing;
}

void CEditableListCtrl::FillChoiceCombo(CComboBox& combo, const ModuleParamDef& def)
{
    if (def.record.nFieldType != 3)
        return;
    combo.ResetContent();
    for (const CString& text : def.enumTexts) {
        if (text.IsEmpty())
            break;
        combo.AddString(text);
    }
}

void CEditableListCtrl::ShowCellEditor(const ModuleParamDef& def)
{
    HideEditors();
    const CModuleParamRecord* pEntry = SelectedEntry();
    if (pEntry == nullptr)
        return;
    const CString& value = pEntry->strInitial;
    const int type = def.record.nFieldType;
    CWnd* pEditor = nullptr;
    CWnd* pSecond = nullptr;
    ++m_nPlacing;
    switch (type) {
    case 1:
    case 14:
    case 15:
    case 16:
    case 17:
        m_editDecimal.SetWindowText(DecimalOf(ReadHexText(value), pEntry->nParameterType));
        pEditor = &m_editDecimal;
        break;
    case 2: {
        CString text;
        text.Format("%f", static_cast<double>(CRemoteIoConfigDlg::HexTextToFloat(value)));
        m_editFloat.SetWindowText(text);
        pEditor = &m_editFloat;
        break;
    }
    case 3:
        FillChoiceCombo(m_comboChoice, def);
        m_comboChoice.SetCurSel(std::atoi(value));
        pEditor = &m_comboChoice;
        break;
    case 4:
    case 5: {
        CDateTimeCtrl& picker = type == 4 ? m_pickerDate : m_pickerTime;
        picker.SetFormat(type == 4 ? "yyyy/MM/dd" : "HH/mm/ss");
        SYSTEMTIME st {};
        if (!(type == 4 ? ParseDateText(value, st) : ParseTimeText(value, st)))
            ::GetLocalTime(&st);
        picker.SetTime(&st);
        pEditor = &picker;
        break;
    }
    case 6: m_editText.SetWindowText(value); pEditor = &m_editText; break;
    case 8: m_editText8.SetWindowText(value); pEditor = &m_editText8; break;
    case 13: m_editHex.SetWindowText(value); pEditor = &m_editHex; break;
    case 7: {
        const CString address = GetAddressPart(value);
        unsigned octets[4] {};
        if (std::sscanf(address, "%u.%u.%u.%u", &octets[0], &octets[1], &octets[2], &octets[3]) == 4)
            m_address.SetAddress(static_cast<BYTE>(octets[0]), static_cast<BYTE>(octets[1]),
                static_cast<BYTE>(octets[2]), static_cast<BYTE>(octets[3]));
        else
            m_address.ClearAddress();
        m_editMask.SetWindowText(GetMaskPart(value));
        pEditor = &m_address;
        pSecond = &m_editMask;
        break;
    }
    case 9:
        m_checkFlag.SetCheck(std::atoi(value) != 0 ? BST_CHECKED : BST_UNCHECKED);
        pEditor = &m_checkFlag;
        break;
    case kBitField: {
        const int u = std::clamp(m_nUnionItem, 0, CModuleParamRecord::kUnionPairs - 1);
        m_checkFlag.SetCheck(std::atoi(pEntry->unionPairs[u].strValue) != 0 ? BST_CHECKED : BST_UNCHECKED);
        pEditor = &m_checkFlag;
        break;
    }
    case 11:
        m_editBinary.SetWindowText(Binary(ReadHexText(value)));
        pEditor = &m_editBinary;
        break;
    case 12: {
        CString text;
        text.Format("%llo", ReadHexText(value));
        m_editOctal.SetWindowText(text);
        pEditor = &m_editOctal;
        break;
    }
    default: break;
    }
    --m_nPlacing;
    if (pEditor == nullptr)
        return;
    pEditor->ShowWindow(SW_SHOW);
    if (pSecond != nullptr)
        pSecond->ShowWindow(SW_SHOW);
    m_editComment.ShowWindow(SW_SHOW);
    if (type != kBitField)
        m_checkMapping.ShowWindow(SW_SHOW);
}

// ---- committing ----

CEditableListCtrl::Commit CEditableListCtrl::CommitDecimal(const CString& input, int nDataType, const ModuleParamDef& def)
{
    CString text = input;
    text.Trim();
    CString digits = text;
    const BOOL bNegative = IsSigned(nDataType) && text.GetLength() > 0 && text[0] == '-';
    if (bNegative)
        digits = text.Mid(1);
    if (digits.IsEmpty() || !AllOf(digits, "0123456789"))
        return Refused(IDS_DECIMAL_NUMBER_REQUIRED);
    const int bits = TypeBits(nDataType);
    const long long lo = IsSigned(nDataType) ? -(1ll << (bits - 1)) : 0;
    const long long hi = IsSigned(nDataType) ? (1ll << (bits - 1)) - 1 : (1ll << bits) - 1;
    CString range;
    range.Format("%lld ~ %lld.", lo, hi);
    // More digits than any value of the type has is out of its range, whatever they say.
    digits.TrimLeft('0');
    if (digits.GetLength() > 10)
        return Refused(IDS_VALUE_RANGE, range);
    long long value = digits.IsEmpty() ? 0 : std::strtoll(digits, nullptr, 10);
    if (bNegative)
        value = -value;
    if (value < lo || value > hi)
        return Refused(IDS_VALUE_RANGE, range);
    if (def.bLimited && (value < def.nMin || value > def.nMax)) {
        CString limits;
        limits.Format("0x%X ~ 0x%X.", static_cast<unsigned>(def.nMin), static_cast<unsigned>(def.nMax));
        return Refused(IDS_VALUE_RANGE, limits);
    }
    const unsigned long long stored = static_cast<unsigned long long>(value) & TypeMask(nDataType);
    CString hex;
    hex.Format("%llx", stored);
    return Accepted(hex, DecimalOf(stored, nDataType));
}

CEditableListCtrl::Commit CEditableListCtrl::CommitFloat(const CString& input, const ModuleParamDef& def)
{
    CString text = input;
    text.Trim();
    if (!AllOf(text, "0123456789.-"))
        return Refused(IDS_FLOAT_NUMBER_REQUIRED);
    // A sign only in front, one point at most, and a digit somewhere.
    const int minus = text.ReverseFind('-');
    const int point = text.Find('.');
    const bool oneSign = minus <= 0;
    const bool onePoint = point < 0 || text.Find('.', point + 1) < 0;
    const bool hasDigit = text.FindOneOf("0123456789") >= 0;
    if (!oneSign || !onePoint || !hasDigit)
        return Refused(IDS_FLOAT_NUMBER_REQUIRED);
    const float value = std::strtof(text, nullptr);
    if (!std::isfinite(value))
        return Refused(IDS_FLOAT_NUMBER_REQUIRED);
    if (def.bLimited && (value < def.fMin || value > def.fMax)) {
        CString limits;
        limits.Format("%f ~ %f.", static_cast<double>(def.fMin), static_cast<double>(def.fMax));
        return Refused(IDS_VALUE_RANGE, limits);
    }
    return Accepted(CRemoteIoConfigDlg::FloatTextToHex(text), text);
}

CEditableListCtrl::Commit CEditableListCtrl::CommitDigits(const CString& input, int nDataType, int nFieldType)
{
    CString text = input;
    text.Trim();
    const int bits = TypeBits(nDataType);
    struct Kind {
        UINT nMessage;
        const char* allowed;
        int base;
        int maxDigits;
    };
    const Kind kind = nFieldType == 11 ? Kind { IDS_BINARY_NUMBER_REQUIRED, "01", 2, bits }
        : nFieldType == 12             ? Kind { IDS_OCTAL_NUMBER_REQUIRED, "01234567", 8, (bits + 2) / 3 }
                                       : Kind { IDS_HEX_NUMBER_REQUIRED, "0123456789ABCDEF", 16, bits / 4 };
    if (nFieldType == 13)
        text.MakeUpper();
    if (text.IsEmpty())
        return Refused(0); // nothing typed yet: nothing to store or to say
    if (!AllOf(text, kind.allowed))
        return Refused(kind.nMessage);
    CString significant = text;
    significant.TrimLeft('0');
    if (significant.GetLength() > kind.maxDigits)
        return Refused(kind.nMessage);
    const unsigned long long value = std::strtoull(text, nullptr, kind.base);
    if (value > TypeMask(nDataType))
        return Refused(kind.nMessage);
    if (nFieldType == 13)
        return Accepted(text, "[Hex] " + text);
    CString hex;
    hex.Format("%llx", value);
    if (nFieldType == 11)
        return Accepted(hex, "[Bin] " + Binary(value));
    CString octal;
    octal.Format("[Oct] %llo", value);
    return Accepted(hex, octal);
}

CEditableListCtrl::Commit CEditableListCtrl::CommitAddress(const CString& address, const CString& maskText)
{
    CString mask = maskText;
    mask.Trim();
    if (!AllOf(mask, "0123456789"))
        return Refused(IDS_DECIMAL_NUMBER_REQUIRED);
    CString significant = mask;
    significant.TrimLeft('0');
    if (significant.GetLength() > 3 || std::atoi(significant) > 255)
        return Refused(IDS_MASK_TOO_LARGE);
    CString text = ComposeAddressText(address, mask);
    return Accepted(text, text);
}

BOOL CEditableListCtrl::ParseDateText(const CString& text, SYSTEMTIME& st)
{
    int y = 0;
    int m = 0;
    int d = 0;
    if (std::sscanf(text, "%d/%d/%d", &y, &m, &d) != 3)
        return FALSE;
    static const int days[] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (y < 1601 || y > 9999 || m < 1 || m > 12 || d < 1 || d > days[m - 1])
        return FALSE;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m == 2 && d == 29 && !leap)
        return FALSE;
    st = SYSTEMTIME {};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    return TRUE;
}

BOOL CEditableListCtrl::ParseTimeText(const CString& text, SYSTEMTIME& st)
{
    int h = 0;
    int m = 0;
    int s = 0;
    if (std::sscanf(text, "%d/%d/%d", &h, &m, &s) != 3)
        return FALSE;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return FALSE;
    st = SYSTEMTIME {};
    st.wYear = 1970;
    st.wMonth = 1;
    st.wDay = 1;
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(m);
    st.wSecond = static_cast<WORD>(s);
    return TRUE;
}

CString CEditableListCtrl::GetAddressPart(const CString& text)
{
    const int colon = text.Find(':');
    return colon < 0 ? CString() : text.Left(colon);
}

CString CEditableListCtrl::GetMaskPart(const CString& text)
{
    const int colon = text.Find(':');
    return colon < 0 ? CString() : text.Mid(colon + 1);
}

CString CEditableListCtrl::ComposeAddressText(const CString& address, const CString& mask)
{
    CString a = address;
    a.Trim();
    CString text = a + ":" + mask;
    text.Trim();
    return text;
}

void CEditableListCtrl::Apply(const Commit& commit)
{
    CModuleParamRecord* pEntry = SelectedEntry();
    if (pEntry == nullptr)
        return;
    if (!commit.bOk) {
        if (commit.nMessage != 0 && commit.strExtra.IsEmpty())
            AfxMessageBox(commit.nMessage, MB_OK);
        else if (commit.nMessage != 0)
            AfxMessageBox(Loaded(commit.nMessage) + commit.strExtra, MB_OK);
        return;
    }
    pEntry->strInitial = commit.strStored;
    if (m_nCurrentRow >= 0 && m_nCurrentRow < GetItemCount())
        SetItemText(m_nCurrentRow, 5, commit.strShown);
}

void CEditableListCtrl::OnDecimalKillFocus()
{
    if (m_nPlacing == 0 && SelectedEntry() != nullptr && m_editDecimal.IsWindowVisible())
        Apply(CommitDecimal(Trimmed(m_editDecimal), SelectedEntry()->nParameterType, *SelectedDef()));
}

void CEditableListCtrl::OnFloatKillFocus()
{
    if (m_nPlacing == 0 && SelectedEntry() != nullptr && m_editFloat.IsWindowVisible())
        Apply(CommitFloat(Trimmed(m_editFloat), *SelectedDef()));
}

void CEditableListCtrl::OnChoiceChange()
{
    const ModuleParamDef* pDef = SelectedDef();
    const int sel = m_comboChoice.GetCurSel();
    if (m_nPlacing != 0 || pDef == nullptr || sel < 0 || sel >= ModuleParamDef::kEnumTexts)
        return;
    CString stored;
    stored.Format("%d", sel);
    Apply(Accepted(stored, pDef->enumTexts[sel]));
}

void CEditableListCtrl::OnDateChange(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    *pResult = 0;
    if (m_nPlacing == 0)
        CommitChangedText(m_pickerDate);
}

void CEditableListCtrl::OnTimeChange(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    *pResult = 0;
    if (m_nPlacing == 0)
        CommitChangedText(m_pickerTime);
}

void CEditableListCtrl::CommitChangedText(CWnd& edit)
{
    if (m_nPlacing != 0)
        return;
    const CString text = Trimmed(edit);
    Apply(Accepted(text, text));
}

void CEditableListCtrl::OnTextChange() { CommitChangedText(m_editText); }

void CEditableListCtrl::OnText8Change() { CommitChangedText(m_editText8); }

void CEditableListCtrl::OnAddressChange(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    *pResult = 0;
    OnMaskChange();
}

void CEditableListCtrl::OnMaskChange()
{
    if (m_nPlacing != 0 || SelectedEntry() == nullptr)
        return;
    Apply(CommitAddress(Trimmed(m_address), Trimmed(m_editMask)));
}

void CEditableListCtrl::OnBinaryChange()
{
    if (m_nPlacing == 0 && SelectedEntry() != nullptr)
        Apply(CommitDigits(Trimmed(m_editBinary), SelectedEntry()->nParameterType, 11));
}

void CEditableListCtrl::OnOctalChange()
{
    if (m_nPlacing == 0 && SelectedEntry() != nullptr)
        Apply(CommitDigits(Trimmed(m_editOctal), SelectedEntry()->nParameterType, 12));
}

void CEditableListCtrl::OnHexChange()
{
    if (m_nPlacing == 0 && SelectedEntry() != nullptr)
        Apply(CommitDigits(Trimmed(m_editHex), SelectedEntry()->nParameterType, 13));
}

void CEditableListCtrl::OnCommentChange()
{
    CModuleParamRecord* pEntry = SelectedEntry();
    if (m_nPlacing != 0 || pEntry == nullptr)
        return;
    const CString text = Trimmed(m_editComment);
    if (pEntry->nFieldType == kBitField)
        pEntry->unionPairs[std::clamp(m_nUnionItem, 0, CModuleParamRecord::kUnionPairs - 1)].strComment = text;
    else
        pEntry->strParamText = text;
    if (m_nCurrentRow >= 0 && m_nCurrentRow < GetItemCount())
        SetItemText(m_nCurrentRow, 6, text);
}

// ---- the boxes ----

void CEditableListCtrl::OnMappingCheck()
{
    CModuleParamRecord* pEntry = SelectedEntry();
    CModuleConfigDlg* pDlg = Owner();
    if (pEntry == nullptr || pDlg == nullptr)
        return;
    const BOOL bRow = m_nCurrentRow >= 0 && m_nCurrentRow < GetItemCount();
    if (m_checkMapping.GetCheck() == BST_CHECKED) {
        m_checkMapping.SetCheck(BST_UNCHECKED);
        pEntry->bMapping = 0;
        if (bRow)
            SetItemText(m_nCurrentRow, 0, "");
    } else {
        if (!MayMap(pDlg->m_nRowNumber))
            return;
        m_checkMapping.SetCheck(BST_CHECKED);
        pEntry->bMapping = 1;
        if (bRow)
            SetItemText(m_nCurrentRow, 0, "*");
    }
    AfterMappingChange();
}

void CEditableListCtrl::AfterMappingChange()
{
    CModuleConfigDlg* pDlg = Owner();
    if (pDlg == nullptr)
        return;
    const HTREEITEM hRemembered = pDlg->GetRememberedItem();
    if (hRemembered != nullptr && hRemembered == pDlg->m_tree.GetRootItem())
        pDlg->RefreshParameterList();
    else
        pDlg->ShowGroupParameters(*this, pDlg->m_strGroupText, pDlg->m_nVersionIndex);
}

void CEditableListCtrl::OnFlagCheck()
{
    CModuleParamRecord* pEntry = SelectedEntry();
    const ModuleParamDef* pDef = SelectedDef();
    if (pEntry == nullptr || pDef == nullptr)
        return;
    const BOOL bChecked = m_checkFlag.GetCheck() == BST_CHECKED;
    m_checkFlag.SetCheck(bChecked ? BST_UNCHECKED : BST_CHECKED);
    CString shown;
    if (pEntry->nFieldType == kBitField) {
        const int u = std::clamp(m_nUnionItem, 0, CModuleParamRecord::kUnionPairs - 1);
        pEntry->unionPairs[u].strValue = bChecked ? "0" : "1";
        shown = (bChecked ? "    " : "* ") + pDef->unionItems[u].strText;
    } else {
        // A flag's value maps nothing: it is set freely.
        pEntry->strInitial = bChecked ? "0" : "1";
        shown = bChecked ? "" : "*";
    }
    if (m_nCurrentRow >= 0 && m_nCurrentRow < GetItemCount())
        SetItemText(m_nCurrentRow, 5, shown);
}

// ---- keys and scrolling ----

void CEditableListCtrl::PutBack()
{
    // The selected parameter's entry, which the list remembers through its owner.
    const CModuleConfigDlg* pDlg = Owner();
    if (pDlg != nullptr && SelectedEntry() != nullptr)
        PlaceEditors(m_nCurrentRow, pDlg->m_nRowNumber - 1);
    Invalidate(TRUE);
    UpdateWindow();
}


/*
 * Moves one shared set of in-place controls over the selected parameter row of the module list and
 * writes what the user enters back into that parameter's entry. SelectRow records the chosen row
 * with the owner, PlaceEditors lays the controls over the cells, and ShowCellEditor fills and
 * shows the one that fits the field type. The controls' notifications then go through Apply, or
 * write the entry directly for comments, flags and mapping. Filling a control can raise the same
 * notifications as typing, so m_nPlacing is above zero meanwhile and the value and comment
 * handlers do nothing. CreateEditors has to run before a row can be edited.
 */
#include "afx/afx.h"
#include "afx/AfxFormat.h"

#include "remoteio/EditableListCtrl.h"

#include "afx/AfxResources.h"
#include "model/IoModuleRecord.h"
#include "model/StationOperations.h"
#include "remoteio/ModuleLibrary.h"
#include "remoteio/ParamListOwner.h"
#include "resources/resource.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kDropRows = 8; // rows the choice combo's list shows below the cell

// Works on the window text, so an edit, a date picker and the address control are all read the
// same way.
CString Trimmed(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    text.Trim();
    return text;
}

} // namespace

// WM_COMMAND carries only 16 bits of a control's id, so the two ids above 65535 are masked here:
// 100001 - 65536 = 34465. Decimal and float edits commit when they lose the focus; the other value
// editors commit on each change.
BEGIN_MESSAGE_MAP(CEditableListCtrl, COwnerDrawnListCtrl)
    ON_NOTIFY_REFLECT_EX(LVN_ITEMCHANGED, &CEditableListCtrl::OnRowItemChanged)
    ON_NOTIFY_REFLECT_EX(NM_CLICK, &CEditableListCtrl::OnRowClick)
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
    // Font, hiding and destruction all loop over this list, so a new editor must be added here as
    // well as in CreateEditors.
    return { &m_editDecimal, &m_editComment, &m_editFloat, &m_editText, &m_editText8, &m_editBinary, &m_editOctal,
        &m_editHex, &m_comboChoice, &m_checkMapping, &m_checkFlag, &m_address, &m_editMask, &m_pickerDate,
        &m_pickerTime };
}

// The body runs before the members' destructors, so each window is destroyed while its control
// object is still whole.
CEditableListCtrl::~CEditableListCtrl()
{
    for (CWnd* pEditor : Editors())
        if (pEditor->GetSafeHwnd() != nullptr)
            pEditor->DestroyWindow();
}

// May be called again: a control that already has a window is left alone. The windows are created
// visible but with an empty rectangle, so they cover nothing until PlaceEditors gives them a size.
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
    // BS_CHECKBOX does not change its own mark on a click. OnMappingCheck and OnFlagCheck set it,
    // which lets a refused mapping leave the box as it was.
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
    // Child controls do not take over the list's font by themselves.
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

CParamListOwner* CEditableListCtrl::Owner() const
{
    // Null when neither the owner window nor the parent implements the interface; callers have to
    // test for it.
    auto* pOwner = dynamic_cast<CParamListOwner*>(GetOwner());
    return pOwner != nullptr ? pOwner : dynamic_cast<CParamListOwner*>(GetParent());
}

// The row number counts from 1 and must fit both the library's description and the record's own
// list. With 12 described parameters and 10 in the record, number 11 gives null. The pointer leads
// into the owner's record, so writing through it changes the module at once.
CModuleParamRecord* CEditableListCtrl::SelectedEntry() const
{
    CParamListOwner* pOwner = Owner();
    if (pOwner == nullptr || pOwner->GetRowKind() != CParamListOwner::kParameterRow)
        return nullptr;
    const int n = pOwner->GetRowNumber();
    const int count = std::clamp(pOwner->GetListedDescription().nMaxParamInst, 0, ModuleDescription::kParams);
    CIoModuleRecord& module = pOwner->GetListedModule();
    if (n < 1 || n > count || n > module.params.GetCount())
        return nullptr;
    return &module.params.GetAt(module.params.FindIndex(n - 1));
}

const ModuleParamDef* CEditableListCtrl::SelectedDef() const
{
    // SelectedEntry has already checked the owner and kept the number within the definition array,
    // so the index below needs no test of its own.
    if (SelectedEntry() == nullptr)
        return nullptr;
    const CParamListOwner* pOwner = Owner();
    return &pOwner->GetListedDescription().params[pOwner->GetRowNumber() - 1];
}

BOOL CEditableListCtrl::IsDigitalModule(const CIoModuleRecord& record)
{
    return CStationOperations::IdKindOne(record.nConfigModuleId);
}

// Parameter n is added whether mapped or not, so one that is already mapped counts twice: ask
// before setting its bMapping. With mapped parameters of 2 and 1 words and an unmapped n of 2
// words the result is 5. An n outside the list adds nothing.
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

// A number outside the list is refused without a message; the other two refusals tell the user
// why.
BOOL CEditableListCtrl::MayMap(int n)
{
    CParamListOwner* pOwner = Owner();
    if (pOwner == nullptr || n < 1 || n > pOwner->GetListedModule().params.GetCount())
        return FALSE;
    const CIoModuleRecord& module = pOwner->GetListedModule();
    const CModuleParamRecord& entry = module.params.GetAt(module.params.FindIndex(n - 1));
    if (entry.PlainWords() == 0) {
        CString text;
        text.Format(AfxLoadText(IDS_PARAMETER_TYPE_ERROR), n);
        AfxMessageBox(text, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    // The total may reach the limit but not pass it: with a limit of 4 and 3 words mapped, a
    // parameter of 1 word is accepted and one of 2 words is refused.
    const int limit = pOwner->GetListedDescription().nMaxMSToDInst;
    if (CountMappedWords(module, n) > limit) {
        CString text;
        text.Format("%d", limit);
        AfxMessageBox(AfxLoadText(IDS_MAPPING_LIMIT_HEAD) + text + AfxLoadText(IDS_MAPPING_LIMIT_TAIL), MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    return TRUE;
}

// ---- selecting a row ----

void CEditableListCtrl::SelectRow(int nRow)
{
    CParamListOwner* pOwner = Owner();
    if (nRow < 0 || nRow >= GetItemCount() || pOwner == nullptr) {
        HideEditors();
        return;
    }
    // Module rows come as inputs, outputs, then parameters. With 4 inputs and 2 outputs, row 3 is
    // input 4, row 5 is output 2 and row 6 is the first parameter row.
    const int inputs = pOwner->CountChannelRows(TRUE);
    const int outputs = pOwner->CountChannelRows(FALSE);
    BOOL bParameter = FALSE;
    switch (pOwner->GetRowsShown()) {
    case CParamListOwner::kModuleRows:
        if (nRow < inputs)
            pOwner->SetSelectedRow(CParamListOwner::kInputRow, nRow + 1);
        else if (nRow < inputs + outputs)
            pOwner->SetSelectedRow(CParamListOwner::kOutputRow, nRow - inputs + 1);
        else
            bParameter = TRUE;
        break;
    // Channel numbers count from 0 in this view, but from 1 among the module rows.
    case CParamListOwner::kPresentValueRows:
        if (nRow < inputs)
            pOwner->SetSelectedRow(CParamListOwner::kInputRow, nRow);
        else
            pOwner->SetSelectedRow(CParamListOwner::kOutputRow, nRow - inputs);
        break;
    case CParamListOwner::kEntryRows: bParameter = TRUE; break;
    }
    if (bParameter) {
        // Parameters of such a module cannot be selected. With the row kind cleared SelectedEntry
        // returns null, so an editor that is still visible commits nothing.
        if (IsDigitalModule(pOwner->GetListedModule())) {
            pOwner->SetSelectedRow(CParamListOwner::kNoRow, pOwner->GetRowNumber());
            return; // the editors stay as they were
        }
        // The number comes from the Index column and not from the row's position, because a bit
        // field takes one row per bit. Text that is no number reads as 0, which SelectedEntry
        // rejects.
        pOwner->SetSelectedRow(CParamListOwner::kParameterRow, std::atoi(GetItemText(nRow, 1)));
    }
    CModuleParamRecord* pEntry = SelectedEntry();
    if (pOwner->GetRowKind() != CParamListOwner::kParameterRow || pEntry == nullptr) {
        if (pOwner->GetRowKind() == CParamListOwner::kParameterRow) // an Index naming no parameter of the record
            pOwner->SetSelectedRow(CParamListOwner::kNoRow, pOwner->GetRowNumber());
        HideEditors();
        return;
    }
    const int n = pOwner->GetRowNumber();
    const ModuleParamDef& def = *SelectedDef();
    // The rows of a bit field share one Index, so the bit is found by its name in column 2; the
    // first match wins. This has to come before PlaceEditors and ShowCellEditor, which read
    // m_nUnionItem to pick the bit's comment and value.
    if (def.record.nFieldType == kBitField) {
        const CString name = GetItemText(nRow, 2);
        for (int u = 0; u < ModuleParamDef::kUnionItems; ++u)
            if (def.unionItems[u].strName == name) {
                m_nUnionItem = u;
                break;
            }
    }
    // The header keeps plain pointers into the owner's description and record; they hold only as
    // long as those stay in place.
    m_header.m_nParamNumber = n;
    m_header.m_pDef = &def;
    m_header.m_pEntry = pEntry;
    if (m_header.m_checkBox.GetSafeHwnd() != nullptr)
        m_header.m_checkBox.SetCheck(pEntry->bMapping ? BST_CHECKED : BST_UNCHECKED);
    // The order matters: PlaceEditors shows the mapping box for any parameter, and ShowCellEditor
    // then hides everything and brings the box back only for types other than a bit field.
    PlaceEditors(nRow, n - 1);
    ShowCellEditor(def);
    m_header.PlaceCheckBox(def.record.nFieldType);
}

// Takes the list row and the parameter's index from 0. All the value editors are moved, not just
// the one in use; which of them is visible is left to ShowCellEditor.
void CEditableListCtrl::PlaceEditors(int nRow, int nEntry)
{
    CParamListOwner* pOwner = Owner();
    if (pOwner == nullptr || nRow < 0 || nRow > GetItemCount() - 1 || nEntry < 0
        || nEntry >= pOwner->GetListedModule().params.GetCount())
        return;
    const CIoModuleRecord& module = pOwner->GetListedModule();
    const CModuleParamRecord& entry = module.params.GetAt(module.params.FindIndex(nEntry));
    // SetWindowText sends EN_CHANGE before it returns, and without this count the comment handler
    // would take the fill for typing. Each increment needs its decrement, so do not return in
    // between.
    ++m_nPlacing;
    CRect rc;
    if (GetSubItemRect(nRow, 0, LVIR_LABEL, rc) && m_checkMapping.GetSafeHwnd() != nullptr) {
        rc.right = rc.left + 16;
        // Centres a box of about 16 pixels in the row: for a cell from 40 to 58 the top is 49 - 9
        // = 40 and the bottom (40 + 58) / 2 + 7 = 56.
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
            // A cell 17 pixels high gives a window of 17 + 8 * 17 = 153.
            combo.bottom += kDropRows * std::max(value.Height(), 1);
            m_comboChoice.MoveWindow(&combo, TRUE);
        }
        // Address and mask share the cell with 2 pixels between them: in a cell from 300 to 420
        // the address takes 300 to 390 and the mask 392 to 420.
        if (m_address.GetSafeHwnd() != nullptr)
            m_address.MoveWindow(CRect(value.left, value.top, value.right - 30, value.bottom), TRUE);
        if (m_editMask.GetSafeHwnd() != nullptr)
            m_editMask.MoveWindow(CRect(value.right - 28, value.top, value.right, value.bottom), TRUE);
        if (m_checkFlag.GetSafeHwnd() != nullptr)
            m_checkFlag.MoveWindow(CRect(value.left, value.top, value.left + 16, value.bottom), TRUE);
    }
    if (GetSubItemRect(nRow, 6, LVIR_LABEL, rc) && m_editComment.GetSafeHwnd() != nullptr) {
        // A bit field has a comment for each bit, any other type a single one. The clamp keeps the
        // index inside the pairs.
        const int u = std::clamp(m_nUnionItem, 0, CModuleParamRecord::kUnionPairs - 1);
        m_editComment.SetWindowText(entry.nFieldType == kBitField ? entry.unionPairs[u].strComment : entry.strParamText);
        m_editComment.MoveWindow(ownerdrawnlist::Inset(rc, 2, 1, 2, 2), TRUE);
    }
    --m_nPlacing;
}

// Stops at the first empty text, so a position in the combo equals the index in enumTexts.
// OnChoiceChange stores that position and ShowCellEditor selects by it, so skipping or sorting
// texts would change what stored values mean.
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

// Turns the stored text into the form its editor shows. The type numbers in the cases are the
// definition's field types; a type without a case gets no editor.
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
        m_editDecimal.SetWindowText(
            CParamValueRules::FormatDecimal(CParamValueRules::ReadStoredHex(value), pEntry->nParameterType));
        pEditor = &m_editDecimal;
        break;
    case 2: {
        CString text;
        // Shows six decimals: 1.5 appears as 1.500000.
        text.Format("%f", static_cast<double>(CStationOperations::HexTextToFloat(value)));
        m_editFloat.SetWindowText(text);
        pEditor = &m_editFloat;
        break;
    }
    case 3:
        FillChoiceCombo(m_comboChoice, def);
        // The stored value is the position in the list, so "2" selects the third text.
        m_comboChoice.SetCurSel(std::atoi(value));
        pEditor = &m_comboChoice;
        break;
    case 4:
    case 5: {
        CDateTimeCtrl& picker = type == 4 ? m_pickerDate : m_pickerTime;
        // The format also decides what gets stored, because a change commits the text the picker
        // displays.
        picker.SetFormat(type == 4 ? "yyyy/MM/dd" : "HH/mm/ss");
        SYSTEMTIME st {};
        // Stored text that does not parse makes the picker start at the current local time; the
        // entry keeps its text until the user changes the picker.
        if (!(type == 4 ? CParamValueRules::ParseDateText(value, st) : CParamValueRules::ParseTimeText(value, st)))
            ::GetLocalTime(&st);
        picker.SetTime(&st);
        pEditor = &picker;
        break;
    }
    case 6: m_editText.SetWindowText(value); pEditor = &m_editText; break;
    case 8: m_editText8.SetWindowText(value); pEditor = &m_editText8; break;
    case 13: m_editHex.SetWindowText(value); pEditor = &m_editHex; break;
    case 7: {
        const CString address = CParamValueRules::GetAddressPart(value);
        unsigned octets[4] {};
        // All four numbers must be read, otherwise the address is shown blank.
        if (std::sscanf(address, "%u.%u.%u.%u", &octets[0], &octets[1], &octets[2], &octets[3]) == 4)
            m_address.SetAddress(static_cast<BYTE>(octets[0]), static_cast<BYTE>(octets[1]),
                static_cast<BYTE>(octets[2]), static_cast<BYTE>(octets[3]));
        else
            m_address.ClearAddress();
        m_editMask.SetWindowText(CParamValueRules::GetMaskPart(value));
        pEditor = &m_address;
        pSecond = &m_editMask;
        break;
    }
    case 9:
        m_checkFlag.SetCheck(std::atoi(value) != 0 ? BST_CHECKED : BST_UNCHECKED);
        pEditor = &m_checkFlag;
        break;
    case kBitField: {
        // A bit's value is kept in its own pair, not in strInitial.
        const int u = std::clamp(m_nUnionItem, 0, CModuleParamRecord::kUnionPairs - 1);
        m_checkFlag.SetCheck(std::atoi(pEntry->unionPairs[u].strValue) != 0 ? BST_CHECKED : BST_UNCHECKED);
        pEditor = &m_checkFlag;
        break;
    }
    case 11:
        m_editBinary.SetWindowText(CParamValueRules::FormatBinary(CParamValueRules::ReadStoredHex(value)));
        pEditor = &m_editBinary;
        break;
    case 12: {
        CString text;
        // A stored number of 31 shows as 37.
        text.Format("%llo", CParamValueRules::ReadStoredHex(value));
        m_editOctal.SetWindowText(text);
        pEditor = &m_editOctal;
        break;
    }
    default: break;
    }
    --m_nPlacing;
    // HideEditors has already run, so for such a type the comment editor and the mapping box stay
    // hidden too.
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

void CEditableListCtrl::Apply(const Commit& commit)
{
    // Takes the outcome of a value rule. On a refusal the entry and the cell keep the old value
    // while the editor keeps the typed text.
    CModuleParamRecord* pEntry = SelectedEntry();
    if (pEntry == nullptr)
        return;
    // A refusal with message 0 is silent; strExtra, when present, is appended to the message text.
    if (!commit.bOk) {
        if (commit.nMessage != 0 && commit.strExtra.IsEmpty())
            AfxMessageBox(commit.nMessage, MB_OK);
        else if (commit.nMessage != 0)
            AfxMessageBox(AfxLoadText(commit.nMessage) + commit.strExtra, MB_OK);
        return;
    }
    // Stored and shown text can differ: a choice stores its position but shows its wording. The
    // entry is written even when the current row is not in the list; only the cell update depends
    // on it.
    pEntry->strInitial = commit.strStored;
    if (m_nCurrentRow >= 0 && m_nCurrentRow < GetItemCount())
        SetItemText(m_nCurrentRow, 5, commit.strShown);
}

void CEditableListCtrl::OnDecimalKillFocus()
{
    // Waiting for the focus to leave keeps a half-typed number from being judged. The visibility
    // test stops leftover text in a hidden editor from reaching a parameter of another type.
    if (m_nPlacing == 0 && SelectedEntry() != nullptr && m_editDecimal.IsWindowVisible())
        Apply(CParamValueRules::CommitDecimal(Trimmed(m_editDecimal), SelectedEntry()->nParameterType, *SelectedDef()));
}

void CEditableListCtrl::OnFloatKillFocus()
{
    if (m_nPlacing == 0 && SelectedEntry() != nullptr && m_editFloat.IsWindowVisible())
        Apply(CParamValueRules::CommitFloat(Trimmed(m_editFloat), *SelectedDef()));
}

void CEditableListCtrl::OnChoiceChange()
{
    const ModuleParamDef* pDef = SelectedDef();
    const int sel = m_comboChoice.GetCurSel();
    // GetCurSel gives -1 when nothing is selected, and that must not be stored.
    if (m_nPlacing != 0 || pDef == nullptr || sel < 0 || sel >= ModuleParamDef::kEnumTexts)
        return;
    CString stored;
    stored.Format("%d", sel);
    Apply(CParamValueRules::Accepted(stored, pDef->enumTexts[sel]));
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

// For text, date and time, which have no rule to pass: the trimmed text is both stored and shown,
// and an empty one is accepted. The text handlers rely on the m_nPlacing test here.
void CEditableListCtrl::CommitChangedText(CWnd& edit)
{
    if (m_nPlacing != 0)
        return;
    const CString text = Trimmed(edit);
    Apply(CParamValueRules::Accepted(text, text));
}

void CEditableListCtrl::OnTextChange() { CommitChangedText(m_editText); }

void CEditableListCtrl::OnText8Change() { CommitChangedText(m_editText8); }

void CEditableListCtrl::OnAddressChange(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    *pResult = 0;
    // Address and mask form one stored value, so a change in either commits both.
    OnMaskChange();
}

void CEditableListCtrl::OnMaskChange()
{
    if (m_nPlacing != 0 || SelectedEntry() == nullptr)
        return;
    Apply(CParamValueRules::CommitAddress(Trimmed(m_address), Trimmed(m_editMask)));
}

void CEditableListCtrl::OnBinaryChange()
{
    // The last argument is the field type, 11 for binary, 12 for octal and 13 for hexadecimal, as
    // in ShowCellEditor's cases.
    if (m_nPlacing == 0 && SelectedEntry() != nullptr)
        Apply(CParamValueRules::CommitDigits(Trimmed(m_editBinary), SelectedEntry()->nParameterType, 11));
}

void CEditableListCtrl::OnOctalChange()
{
    if (m_nPlacing == 0 && SelectedEntry() != nullptr)
        Apply(CParamValueRules::CommitDigits(Trimmed(m_editOctal), SelectedEntry()->nParameterType, 12));
}

void CEditableListCtrl::OnHexChange()
{
    if (m_nPlacing == 0 && SelectedEntry() != nullptr)
        Apply(CParamValueRules::CommitDigits(Trimmed(m_editHex), SelectedEntry()->nParameterType, 13));
}

// Comments have no value rule, so they bypass Apply and go straight to the entry, or to the
// selected bit's pair.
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
    CParamListOwner* pOwner = Owner();
    if (pEntry == nullptr || pOwner == nullptr)
        return;
    const BOOL bRow = m_nCurrentRow >= 0 && m_nCurrentRow < GetItemCount();
    // The box still shows its state from before the click, so checked means that the user wants to
    // unmap. Unmapping needs no test.
    if (m_checkMapping.GetCheck() == BST_CHECKED) {
        m_checkMapping.SetCheck(BST_UNCHECKED);
        pEntry->bMapping = 0;
        if (bRow)
            SetItemText(m_nCurrentRow, 0, "");
    } else {
        // Asked while bMapping is still 0, so the parameter's words are counted once. A refusal
        // leaves box, entry and cell unchanged and skips the owner's refresh.
        if (!MayMap(pOwner->GetRowNumber()))
            return;
        m_checkMapping.SetCheck(BST_CHECKED);
        pEntry->bMapping = 1;
        if (bRow)
            SetItemText(m_nCurrentRow, 0, "*");
    }
    AfterMappingChange();
}

// Called once the entry holds its new bMapping, so the owner refreshes from the current state.
void CEditableListCtrl::AfterMappingChange()
{
    if (CParamListOwner* pOwner = Owner())
        pOwner->RefreshAfterMappingChange(*this);
}

void CEditableListCtrl::OnFlagCheck()
{
    CModuleParamRecord* pEntry = SelectedEntry();
    const ModuleParamDef* pDef = SelectedDef();
    if (pEntry == nullptr || pDef == nullptr)
        return;
    // This is the state before the click: a checked box becomes unchecked and stores "0".
    const BOOL bChecked = m_checkFlag.GetCheck() == BST_CHECKED;
    m_checkFlag.SetCheck(bChecked ? BST_UNCHECKED : BST_CHECKED);
    CString shown;
    if (pEntry->nFieldType == kBitField) {
        const int u = std::clamp(m_nUnionItem, 0, CModuleParamRecord::kUnionPairs - 1);
        pEntry->unionPairs[u].strValue = bChecked ? "0" : "1";
        // A bit's cell keeps its text behind the mark, "* " when set and four spaces when clear; a
        // plain flag shows only "*" or nothing.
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
    const CParamListOwner* pOwner = Owner();
    // The value editors are only moved, so unfinished typing in them survives. The comment is
    // filled again from the entry, which OnCommentChange keeps up to date.
    if (pOwner != nullptr && SelectedEntry() != nullptr)
        PlaceEditors(m_nCurrentRow, pOwner->GetRowNumber() - 1);
    // Invalidate only marks the list for painting; UpdateWindow has it redrawn at once.
    Invalidate(TRUE);
    UpdateWindow();
}


/*
 * Converts a constant between the bytes in m_segment.data and the text in the value field, in the
 * way m_segment.nFormat says. OnInitDialog turns bytes into text, OnValueChange filters the text
 * during typing without storing it, and OnValueKillFocus turns it back into bytes. A control code
 * takes another path: the picker writes its byte at once and the field only displays the name.
 * m_segment must be set before the dialog opens, since its class decides the title and whether
 * codes are offered. Two flags keep the handlers from reacting to changes and focus moves they
 * cause themselves.
 */
#include "afx/afx.h"

#include "serialmodule/ConstantEditDlg.h"

#include "afx/DataExchange.h"
#include "serialmodule/PacketSegment.h"
#include "serialmodule/ScmPages.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CConstantEditDlg, CCommitOnOkDlg)
    ON_CBN_SELCHANGE(IDC_SEGMENT_FORMAT, &CConstantEditDlg::OnFormatChange)
    ON_CBN_SELCHANGE(IDC_CONTROL_CODE_PICKER, &CConstantEditDlg::OnPickerChange)
    ON_EN_CHANGE(IDC_SEGMENT_VALUE, &CConstantEditDlg::OnValueChange)
    ON_EN_KILLFOCUS(IDC_SEGMENT_VALUE, &CConstantEditDlg::OnValueKillFocus)
END_MESSAGE_MAP()

namespace {

// Upper case, hexadecimal digits only, at most the first 64.
CString CleanHex(const CString& text)
{
    CString upper = text;
    upper.MakeUpper();
    CString digits;
    // The limit counts the digits kept, not the characters read, so dropped characters take up no
    // room. 64 digits make 32 bytes.
    for (int i = 0; i < upper.GetLength() && digits.GetLength() < CConstantEditDlg::kMaxValueChars; ++i)
        if (_istxdigit(upper[i]))
            digits += upper[i];
    return digits;
}

// Expects an upper-case hexadecimal digit, as CleanHex delivers: '9' gives 9 and 'F' gives 15, but
// a lower-case 'a' would give 42.
int HexValue(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// The bytes of a text constant: one per character, at most 32.
std::vector<BYTE> TextBytes(const CString& text)
{
    std::vector<BYTE> bytes = scm::TextToBytes(text);
    if (bytes.size() > static_cast<size_t>(scm::kMaxConstantBytes))
        bytes.resize(static_cast<size_t>(scm::kMaxConstantBytes));
    return bytes;
}

// The picker entry of a stored code; a code without an entry shows as NULL.
int PickerIndex(BYTE code)
{
    // Codes 0 to 31 sit at their own index and 0x7F follows them at 32: 0x03 gives 3, while 0x41
    // has no entry and gives 0.
    if (code < 32)
        return code;
    return code == 0x7F ? 32 : 0;
}

} // namespace

CConstantEditDlg::CConstantEditDlg(CWnd* pParent)
    : CCommitOnOkDlg(IDD, pParent)
{
}

void CConstantEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CCommitOnOkDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CONTROL_CODE_PICKER, m_comboPicker);
    DDX_Control(pDX, IDC_SEGMENT_FORMAT, m_comboFormat);
    DDX_Text(pDX, IDC_SEGMENT_VALUE, m_strValue);
    DDV_MaxChars(pDX, m_strValue, kMaxValueChars);
}

BOOL CConstantEditDlg::OnInitDialog()
{
    CCommitOnOkDlg::OnInitDialog();
    const BOOL bMessage = m_segment.nClass == scm::MessageConstant;
    SetWindowText(bMessage ? "Message Constant Edit" : "Address Constant Edit");
    SendDlgItemMessage(IDC_SEGMENT_VALUE, EM_LIMITTEXT, kMaxValueChars);
    m_comboFormat.AddString("Hex");
    m_comboFormat.AddString("ASCII");
    if (bMessage)
        m_comboFormat.AddString("Code");
    // The picker is filled for address constants too, where it stays hidden because the Code
    // format is not offered.
    for (int i = 0; i < scm::kControlCodeEntries; ++i)
        m_comboPicker.AddString(scm::ControlCodeName(scm::ControlCodeFromPickerIndex(i)));
    // Formats count from 1 and list entries from 0, hence the shift by one here and back in
    // OnFormatChange. The entries above must keep the order of the format values.
    m_comboFormat.SetCurSel(m_segment.nFormat - 1);
    m_strValue.Empty();
    // A constant of an old file beyond 32 bytes shows its first 32, as many as the field holds.
    const std::vector<BYTE> shown(m_segment.data.begin(),
        m_segment.data.begin() + static_cast<std::ptrdiff_t>(std::min(m_segment.data.size(), size_t { scm::kMaxConstantBytes })));
    switch (m_segment.nFormat) {
    case scm::ConstantHex:
        for (BYTE b : shown) {
            // Two digits per byte keep the leading zero: 0x02 0x1F shows as 021F. The digit count
            // is therefore even, as OnValueKillFocus demands.
            CString digits;
            digits.Format("%02X", b);
            m_strValue += digits;
        }
        break;
    case scm::ConstantAscii: m_strValue = scm::BytesToText(shown); break;
    case scm::ConstantControlCode:
        // A code constant without data leaves the value empty and the picker without a selection.
        if (!m_segment.data.empty()) {
            m_strValue = scm::ControlCodeName(m_segment.data[0]);
            m_comboPicker.SetCurSel(PickerIndex(m_segment.data[0]));
        }
        break;
    default: break;
    }
    ShowPicker(m_segment.nFormat == scm::ConstantControlCode);
    UpdateData(FALSE);
    return TRUE;
}

void CConstantEditDlg::ShowPicker(BOOL bCode)
{
    m_comboPicker.ShowWindow(bCode ? SW_SHOW : SW_HIDE);
    SendDlgItemMessage(IDC_SEGMENT_VALUE, EM_SETREADONLY, bCode);
}

void CConstantEditDlg::TakePickedCode()
{
    const int index = m_comboPicker.GetCurSel();
    // Replaces all former data, so a longer constant shrinks to this single byte.
    m_segment.data.assign(1, scm::ControlCodeFromPickerIndex(index));
    CString entry;
    if (index >= 0)
        m_comboPicker.GetLBText(index, entry);
    // An entry without a bracket is taken whole.
    const int bracket = entry.Find('(');
    m_strValue = bracket >= 0 ? entry.Left(bracket) : entry;
    UpdateData(FALSE);
}

// Choosing Code stores the first picker entry immediately, replacing the former bytes. For the
// other formats only the text is emptied, as the old text would be read differently under the new
// format.
void CConstantEditDlg::OnFormatChange()
{
    const int selected = m_comboFormat.GetCurSel();
    if (selected < 0)
        return;
    m_segment.nFormat = static_cast<BYTE>(selected + 1);
    if (m_segment.nFormat == scm::ConstantControlCode) {
        ShowPicker(TRUE);
        m_comboPicker.SetCurSel(0);
        TakePickedCode();
        return;
    }
    // The bytes stay as they are until the emptied field next loses the focus.
    ShowPicker(FALSE);
    m_strValue.Empty();
    UpdateData(FALSE);
}

void CConstantEditDlg::OnPickerChange() { TakePickedCode(); }

// Runs on each edit of the field and rewrites it only if cleaning changes something: "1g2" becomes
// "12" and "ab" becomes "AB". For a control code the text is left alone.
void CConstantEditDlg::OnValueChange()
{
    if (m_bCleaning)
        return;
    CString text;
    GetDlgItemText(IDC_SEGMENT_VALUE, text);
    if (text.IsEmpty())
        return;
    CString cleaned = text;
    if (m_segment.nFormat == scm::ConstantHex) {
        cleaned = CleanHex(text);
    } else if (m_segment.nFormat == scm::ConstantAscii) {
        // One character per byte, U+0000 to U+00FF: others are dropped, as the hexadecimal field drops non-digits.
        cleaned = scm::BytesToText(TextBytes(text));
    }
    if (cleaned == text)
        return;
    // SetDlgItemText raises the same change notification again; the flag makes that nested call
    // return at once.
    m_bCleaning = TRUE;
    SetDlgItemText(IDC_SEGMENT_VALUE, cleaned);
    // Replacing the text moves the caret to the start, so it is put back at the end for typing to
    // go on.
    SendDlgItemMessage(IDC_SEGMENT_VALUE, EM_SETSEL, cleaned.GetLength(), cleaned.GetLength());
    m_bCleaning = FALSE;
}

// Stores the bytes of the current text. An empty field is valid in both typed formats and leaves
// the constant without data.
void CConstantEditDlg::OnValueKillFocus()
{
    if (m_bChecking)
        return;
    const CString previous = m_strValue;
    CString text;
    GetDlgItemText(IDC_SEGMENT_VALUE, text);
    if (m_segment.nFormat == scm::ConstantHex) {
        const CString digits = CleanHex(text);
        // Two digits make a byte, so "ABC" is refused and the stored data stays as it was.
        if (digits.GetLength() % 2 != 0) {
            scm::RefuseFieldOnce(
                this, IDC_SEGMENT_VALUE, CString(MAKEINTRESOURCE(IDS_SCM_HEX_DIGITS)), previous, m_bChecking);
            return;
        }
        std::vector<BYTE> bytes;
        // Takes the high digit first: "1B" gives 1 << 4 | 11, which is 0x1B.
        for (int i = 0; i + 1 < digits.GetLength(); i += 2)
            bytes.push_back(static_cast<BYTE>(HexValue(digits[i]) << 4 | HexValue(digits[i + 1])));
        m_segment.data = bytes;
    } else if (m_segment.nFormat == scm::ConstantAscii) {
        m_segment.data = TextBytes(text);
    } else {
        // For a control code TakePickedCode has already stored the byte, and the field holds a
        // name, not data.
        return;
    }
    m_strValue = text;
}

/*
 * Lets the user type a value for an output register or a mapped module parameter and writes it to
 * the station through the module monitor. SendValue has one of the three Build...Write methods
 * check the input and fill a ValueWrite, then BuildWrite turns that into a link frame in
 * m_writeFrame. The frame waits there under m_bPending until OnTimer gets the monitor to accept
 * it, so one write is in hand at a time. The row kind is not kept here: RowKind refers to the
 * field in the monitor's list, and both windows share it. The same timer closes the dialog when
 * the document goes offline.
 */
#include "afx/afx.h"
#include "afx/AfxFormat.h"

#include "remoteio/SetValueDlg.h"

#include "afx/AfxResources.h"
#include "model/IoModuleRecord.h"
#include "model/TessarinDoc.h"
#include "online/LinkRequestFrame.h"
#include "remoteio/ModuleDMapping.h"
#include "remoteio/ModuleLibrary.h"
#include "remoteio/ModuleMonitorDlg.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "win/messagebox.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kWordWriteCommand = 0x4204;
constexpr int kWordWriteReply = 7; // 1, 0, station, 0x42, 0x04, result
constexpr int kWriteSingle = 6;
constexpr int kWriteMultiple = 16;

CString Trimmed(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    text.Trim();
    return text;
}

// Any base other than 2 or 10 is treated as hexadecimal; GetValueBase yields just 2, 10 and 16 as
// valid bases. The cast matters because isxdigit is undefined for negative char values.
BOOL IsDigitOf(char c, int base)
{
    if (base == 2)
        return c == '0' || c == '1';
    if (base == 10)
        return c >= '0' && c <= '9';
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// "0x%X to 0x%X." or the signed form of the limits of a width.
void ShowRange(const CString& range) { AfxMessageBox(AfxLoadText(IDS_VALUE_RANGE) + range, MB_OK); }

} // namespace

BEGIN_MESSAGE_MAP(CSetValueDlg, CDialog)
    ON_WM_TIMER()
    ON_CBN_SELCHANGE(IDC_SET_VALUE_DEVICE, &CSetValueDlg::OnDeviceChange)
    ON_EN_CHANGE(IDC_SET_VALUE_FLOAT_TEXT, &CSetValueDlg::OnFloatTextChange)
    ON_BN_CLICKED(IDC_SET_VALUE_FLOAT, &CSetValueDlg::OnFloatCheck)
    ON_EN_KILLFOCUS(IDC_SET_VALUE_TEXT, &CSetValueDlg::OnValueKillFocus)
END_MESSAGE_MAP()

CSetValueDlg::CSetValueDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

CSetValueDlg::~CSetValueDlg() = default;

void CSetValueDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SET_VALUE_FLOAT, m_checkFloat);
    DDX_Control(pDX, IDC_SET_VALUE_CHOICE, m_comboChoice);
    DDX_Control(pDX, IDC_SET_VALUE_FLOAT_TEXT, m_editFloat);
    DDX_Control(pDX, IDC_SET_VALUE_LOG, m_log);
    DDX_Control(pDX, IDC_SET_VALUE_DEVICE, m_comboDevice);
    DDX_Control(pDX, IDC_SET_VALUE_TEXT, m_editValue);
}

// ---- value texts ----

int CSetValueDlg::GetValueBase(const CString& text)
{
    // The prefix letter may be in either case. Empty text and a text without a known prefix both
    // give -1, which callers use as the "no base" answer.
    CString t = text;
    t.Trim();
    if (t.IsEmpty())
        return -1;
    switch (std::toupper(static_cast<unsigned char>(t[0]))) {
    case 'H': return 16;
    case 'B': return 2;
    case 'K': return 10;
    default: return -1;
    }
}

BOOL CSetValueDlg::IsValidValueText(const CString& text)
{
    const int base = GetValueBase(text);
    if (base < 1)
        return FALSE;
    CString t = text;
    t.Trim();
    // Starts after the prefix, so a lone "H" is valid here; callers that need a digit also check
    // for a length of at least 2. No sign is a digit in any base, so a negative number is typed as
    // its two's complement, HFFFF for a 16-bit -1.
    for (int i = 1; i < t.GetLength(); ++i)
        if (!IsDigitOf(t[i], base))
            return FALSE;
    return TRUE;
}

BOOL CSetValueDlg::ParseValue(const CString& text, unsigned& value)
{
    value = 0;
    CString t = text;
    t.Trim();
    if (t.GetLength() < 2 || !IsValidValueText(t))
        return FALSE;
    const int base = GetValueBase(t);
    unsigned long long v = 0;
    for (int i = 1; i < t.GetLength(); ++i) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
        // For "H1F" the value goes 1, then 1 * 16 + 15 = 31. The letters are upper case by now, so
        // anything above '9' is A to F.
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
        // Checked after each digit, which keeps the 64-bit accumulator from ever wrapping:
        // K4294967295 passes and K4294967296 fails. The output stays 0 on failure.
        if (v > 0xFFFFFFFFull)
            return FALSE;
    }
    value = static_cast<unsigned>(v);
    return TRUE;
}

CString CSetValueDlg::FormatWithPrefix(const CString& prefixText, unsigned value, BOOL bSigned)
{
    CString out;
    // Only the prefix letter of prefixText counts, not its digits: "H12" with 255 gives "Hff".
    // Without a known prefix the result is empty. Signedness affects the decimal form alone, where
    // 0xFFFFFFFF is K-1 or K4294967295.
    switch (GetValueBase(prefixText)) {
    case 10:
        if (bSigned)
            out.Format("K%d", static_cast<int>(value));
        else
            out.Format("K%u", value);
        break;
    case 16: out.Format("H%x", value); break;
    case 2: {
        std::string digits;
        // The body runs before the test so that zero still yields "B0". Digits go in at the front,
        // lowest bit first: 6 builds "0", "10", "110".
        do {
            digits.insert(digits.begin(), static_cast<char>('0' + (value & 1)));
            value >>= 1;
        } while (value != 0);
        out = CString("B") + digits.c_str();
        break;
    }
    default: break;
    }
    return out;
}

BOOL CSetValueDlg::IsFloatText(const CString& text)
{
    CString t = text;
    t.Trim();
    // Accepts one leading minus, at most one point and at least one digit: "-.5" and "5." pass,
    // while "-", "1.2.3" and "1e5" do not.
    int i = 0;
    if (i < t.GetLength() && t[i] == '-')
        ++i;
    int digits = 0;
    int points = 0;
    for (; i < t.GetLength(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            ++digits;
        else if (t[i] == '.' && ++points == 1)
            continue;
        else
            return FALSE;
    }
    return digits > 0;
}

// ---- registers ----

int& CSetValueDlg::RowKind() const { return m_pMonitor->m_list.m_nRowKind; }

BOOL CSetValueDlg::IsDigital() const { return m_pMonitor != nullptr && m_pMonitor->IsDigitalModule(); }

int CSetValueDlg::CountOutputEntries() const { return m_pMonitor != nullptr ? m_pMonitor->CountOutputRows() : 0; }

CModuleParamRecord* CSetValueDlg::Entry(int n) const
{
    // Parameter numbers count from 1 and list positions from 0. The pointer leads into the
    // module's own record, so a store through it changes the module; out-of-range numbers,
    // including the -1 that marks "no parameter", give null.
    if (m_pModule == nullptr || n < 1 || n > m_pModule->params.GetCount() || n > ModuleDescription::kParams)
        return nullptr;
    return &m_pModule->params.GetAt(m_pModule->params.FindIndex(n - 1));
}

const ModuleParamDef* CSetValueDlg::Def(int n) const
{
    // The limit here is the size of the description's table, not the module's parameter count, so
    // a definition can exist where Entry returns null. Callers test the two separately.
    if (m_pMonitor == nullptr || n < 1 || n > ModuleDescription::kParams)
        return nullptr;
    return &m_pMonitor->m_library.GetDescription().params[n - 1];
}

int CSetValueDlg::GetParameterWordCount(const CIoModuleRecord& module, int n)
{
    return CModuleDMapping::GetParameterWords(module, n);
}

int CSetValueDlg::GetParameterWordOffset(const CIoModuleRecord& module, int n)
{
    return CModuleDMapping::GetParameterWordOffset(module, n);
}

int CSetValueDlg::GetEntryRegister(int k) const
{
    int d = m_nOutputStart;
    if (m_pModule == nullptr)
        return d;
    // Sums the registers of the entries before k. With a start of D100 and two kind-0 entries of 2
    // and 1 words ahead of it, entry 2 begins at D103.
    for (int i = 0; i < k && i < m_pModule->outputList.GetCount(); ++i) {
        const CModuleListEntry& entry = m_pModule->outputList.GetAt(m_pModule->outputList.FindIndex(i));
        d += entry.nKind == 0 ? entry.nSize : 1;
    }
    return d;
}

int CSetValueDlg::GetParameterRegister(int n) const
{
    // Parameters lie behind the whole configured output block: start 100, output length 8 and a
    // word offset of 2 give D110.
    return m_nOutputStart + (m_pModule != nullptr ? m_pModule->nConfigOutputLength : 0)
        + (m_pModule != nullptr ? GetParameterWordOffset(*m_pModule, n) : 0);
}

int CSetValueDlg::FindMappedParameter(int nRank) const
{
    if (m_pModule == nullptr || nRank < 0)
        return -1;
    int seen = 0;
    // The rank counts mapped parameters from 0, and the short-circuit keeps unmapped ones from
    // advancing seen. If only parameters 1 and 3 are mapped, rank 1 returns 3 and rank 2 returns
    // -1.
    for (int n = 1; n <= m_pModule->params.GetCount() && n <= ModuleDescription::kParams; ++n)
        if (Entry(n)->bMapping != 0 && seen++ == nRank)
            return n;
    return -1;
}

CString CSetValueDlg::RegisterText(int nRegister, int nWords)
{
    CString text;
    // The end register is inclusive: two words from 100 read "D100 ~ D101". Zero words are shown
    // as a single register.
    if (nWords > 1)
        text.Format("D%d ~ D%d", nRegister, nRegister + nWords - 1);
    else
        text.Format("D%d", nRegister);
    return text;
}

// ---- the controls ----

void CSetValueDlg::FillDeviceCombo()
{
    // The item order is a contract with OnDeviceChange: the output entries first, then the mapped
    // parameters in ascending number. Unmapped outputs still add an item, "-", so that indexes
    // keep their meaning.
    m_comboDevice.ResetContent();
    if (m_pModule == nullptr)
        return;
    win::MessageBoxSuppressionScope once;
    const auto add = [&](const CString& text) { m_comboDevice.AddString(m_bOutputMapped ? text : CString("-")); };
    CString previous;
    const int outputs = CountOutputEntries();
    for (int k = 0; k < outputs; ++k) {
        const CModuleListEntry& entry = m_pModule->outputList.GetAt(m_pModule->outputList.FindIndex(k));
        if (entry.nKind == 0)
            previous = RegisterText(m_nOutputStart + entry.nWordOffset, std::max(1, entry.nSize));
        add(previous);
    }
    int mappedBefore = 0;
    int selection = m_nOutputEntry;
    for (int n = 1; n <= m_pModule->params.GetCount() && n <= ModuleDescription::kParams; ++n) {
        if (Entry(n)->bMapping == 0)
            continue;
        ++mappedBefore;
        add(RegisterText(GetParameterRegister(n), GetParameterWordCount(*m_pModule, n)));
        // The parameter's position follows the outputs: with 4 output entries, the second mapped
        // parameter is item 4 + 2 - 1 = 5. For any other row kind the initial choice, the output
        // entry, stands.
        if (n == m_nParameterNumber && m_pMonitor != nullptr && RowKind() == CReadWriteListCtrl::kRowParameter)
            selection = outputs + mappedBefore - 1;
    }
    m_comboDevice.SetCurSel(selection);
}

void CSetValueDlg::ShowEntryEditor()
{
    m_comboChoice.ShowWindow(SW_HIDE);
    m_checkFloat.ShowWindow(SW_SHOW);
    // The check box decides which of the two edit fields is visible, and BuildOutputWrite reads
    // the same box for entries of more than one word. The two must agree, or the hidden field
    // would be sent.
    const BOOL bFloat = m_checkFloat.GetCheck() == BST_CHECKED;
    m_editFloat.ShowWindow(bFloat ? SW_SHOW : SW_HIDE);
    m_editValue.ShowWindow(bFloat ? SW_HIDE : SW_SHOW);
}

void CSetValueDlg::ShowParameterEditor(int nFieldType)
{
    m_checkFloat.ShowWindow(SW_HIDE);
    // Field type 2 uses the float field, 3 the choice list, and any other type the prefixed text.
    // The float check box is hidden because the parameter's type, not the user, decides the
    // format.
    m_editFloat.ShowWindow(nFieldType == 2 ? SW_SHOW : SW_HIDE);
    m_comboChoice.ShowWindow(nFieldType == 3 ? SW_SHOW : SW_HIDE);
    m_editValue.ShowWindow(nFieldType == 2 || nFieldType == 3 ? SW_HIDE : SW_SHOW);
    const CModuleParamRecord* pEntry = Entry(m_nParameterNumber);
    const ModuleParamDef* pDef = Def(m_nParameterNumber);
    const int online = pEntry != nullptr ? pEntry->nParamWordC : 0;
    if (nFieldType == 2) {
        float f = 0;
        // The stored word holds the bit pattern of a float, so it is copied rather than converted:
        // 0x3F800000 shows as 1.000000.
        std::memcpy(&f, &online, sizeof f);
        CString text;
        text.Format("%f", static_cast<double>(f));
        m_editFloat.SetWindowText(text);
    } else if (nFieldType == 3) {
        if (pDef != nullptr && pDef->record.nFieldType == 3) {
            // Cleared first so that the choices of a previously selected parameter do not remain.
            // The first empty text ends the list.
            m_comboChoice.ResetContent();
            for (const CString& text : pDef->enumTexts) {
                if (text.IsEmpty())
                    break;
                m_comboChoice.AddString(text);
            }
        }
        // The stored value doubles as the item index, and BuildIntegerParameterWrite sends that
        // index back. A value outside the list selects item 0.
        m_comboChoice.SetCurSel(online >= 0 && online < m_comboChoice.GetCount() ? online : 0);
    } else {
        CString prefix;
        // The prefix already in the field is kept, so the user's chosen base survives a change of
        // parameter.
        m_editValue.GetWindowText(prefix);
        const BOOL bSigned = pEntry != nullptr
            && (pEntry->nParameterType == kModuleTypeS16 || pEntry->nParameterType == kModuleTypeS32);
        m_editValue.SetWindowText(FormatWithPrefix(prefix, static_cast<unsigned>(online), bSigned));
    }
}

BOOL CSetValueDlg::OnInitDialog()
{
    // The base call attaches the controls through DoDataExchange; everything below depends on
    // that.
    CDialog::OnInitDialog();
    m_nWriteLength = 0;
    m_bPending = 0;
    m_nRequestFamily = m_pMonitor != nullptr ? m_pMonitor->m_nRequestFamily : 0;
    if (IsDigital()) {
        m_comboDevice.ResetContent();
        // On a digital module each output row is one register, so row 3 of a block starting at
        // D100 is D103. BuildDigitalWrite relies on the same index.
        for (int k = 0; k < CountOutputEntries(); ++k)
            m_comboDevice.AddString(m_bOutputMapped ? RegisterText(m_nOutputStart + k, 1) : CString("-"));
        m_comboDevice.SetCurSel(m_nOutputEntry);
        ShowEntryEditor();
    } else {
        FillDeviceCombo();
        if (m_pMonitor != nullptr && RowKind() == CReadWriteListCtrl::kRowParameter) {
            if (const ModuleParamDef* pDef = Def(m_nParameterNumber))
                SetDlgItemText(IDC_SET_VALUE_DESCRIPTION, pDef->strName);
            const CModuleParamRecord* pEntry = Entry(m_nParameterNumber);
            ShowParameterEditor(pEntry != nullptr ? pEntry->nFieldType : 0);
        } else {
            if (m_pModule != nullptr && m_nOutputEntry >= 0 && m_nOutputEntry < m_pModule->outputList.GetCount())
                SetDlgItemText(IDC_SET_VALUE_DESCRIPTION,
                    m_pModule->outputList.GetAt(m_pModule->outputList.FindIndex(m_nOutputEntry)).strText);
            m_editValue.SetWindowText("K0");
            ShowEntryEditor();
        }
    }
    m_editValue.SetWindowText("H");
    m_log.SetBackgroundColor(FALSE, RGB(238, 238, 238));
    // Started last, once the controls are filled, and needed for as long as the dialog is open:
    // without it no built frame would reach the monitor.
    SetTimer(kTimerId, kHandOverMs, nullptr);
    UpdateSendButton();
    return TRUE;
}

void CSetValueDlg::OnFloatCheck()
{
    // For a parameter the editor follows its field type, so the check box must not switch fields.
    if (!IsDigital() && RowKind() == CReadWriteListCtrl::kRowParameter)
        return;
    ShowEntryEditor();
}

void CSetValueDlg::OnDeviceChange()
{
    if (IsDigital()) {
        // GetCurSel gives -1 without a selection, which is taken as the first register.
        m_nOutputEntry = std::max(0, m_comboDevice.GetCurSel());
        ShowEntryEditor();
        return;
    }
    const int s = m_comboDevice.GetCurSel();
    const int outputs = CountOutputEntries();
    if (s >= 0 && s < outputs) {
        // An output entry is now selected, so the old parameter number is invalidated; -1 makes
        // Entry and Def return null.
        m_nParameterNumber = -1;
        m_nOutputEntry = s;
        SetDlgItemText(IDC_SET_VALUE_DESCRIPTION,
            m_pModule->outputList.GetAt(m_pModule->outputList.FindIndex(s)).strText);
        m_editValue.SetWindowText("K0");
        RowKind() = CReadWriteListCtrl::kRowOutput;
        ShowEntryEditor();
        return;
    }
    RowKind() = CReadWriteListCtrl::kRowParameter;
    // The index is turned back into a rank among the mapped parameters: with 4 outputs, item 5 has
    // rank 1, the second mapped one. With no selection the rank is negative and the result is -1.
    m_nParameterNumber = FindMappedParameter(s - outputs);
    if (m_nParameterNumber < 1) {
        // This kind makes SendValue refuse until a usable row is chosen again.
        RowKind() = CReadWriteListCtrl::kRowNone;
        AfxMessageBox(IDS_PARAMETER_INVALID, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (const ModuleParamDef* pDef = Def(m_nParameterNumber))
        SetDlgItemText(IDC_SET_VALUE_DESCRIPTION, pDef->strName);
    const CModuleParamRecord* pEntry = Entry(m_nParameterNumber);
    ShowParameterEditor(pEntry != nullptr ? pEntry->nFieldType : 0);
}

void CSetValueDlg::OnValueKillFocus()
{
    const CString text = Trimmed(m_editValue);
    // This is only a warning and the focus still moves on; ReadTypedValue repeats the check before
    // anything is sent.
    if (text.GetLength() < 2 || !IsValidValueText(text))
        AfxMessageBox(IDS_VALUE_PREFIX_REQUIRED, MB_OK | MB_ICONINFORMATION);
}

void CSetValueDlg::OnFloatTextChange()
{
    const CString text = Trimmed(m_editFloat);
    // Only the character set is checked while typing, because half-finished texts such as "-" or
    // "." must be allowed. ReadFloatBits checks the form when sending.
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        if ((c >= '0' && c <= '9') || c == '.' || c == '-')
            continue;
        AfxMessageBox(IDS_FLOAT_NUMBER_REQUIRED, MB_OK | MB_ICONSTOP);
        CString current;
        m_editFloat.GetWindowText(current);
        // Drops the last character, so "12x" becomes "12", and the caret goes back to the end,
        // since setting the text would otherwise move it to the start.
        current = current.Left(std::max(0, current.GetLength() - 1));
        m_editFloat.SetWindowText(current);
        m_editFloat.SetSel(current.GetLength(), current.GetLength());
        return;
    }
}

// ---- sending ----

BOOL CSetValueDlg::BuildWrite(int nRegister, const std::vector<int>& words)
{
    const LinkHeader header = m_pMonitor != nullptr ? m_pMonitor->GetLinkHeader() : LinkHeader {};
    const CTessarinDoc* pDoc = m_pMonitor != nullptr ? m_pMonitor->m_pDoc : nullptr;
    const BYTE station = pDoc != nullptr ? pDoc->m_comm.m_nStation : 0;
    const int n = static_cast<int>(words.size());
    int length = 0;
    if (m_nRequestFamily == CAdapterImage::kModularScanner) {
        std::vector<int> data;
        const auto range = [&](int d, int first, int count) {
            const int address = CModuleMonitorDlg::ToLinkAddress(d, TRUE);
            // Each block is the address as high and low word, the count twice, then the words
            // themselves. One register therefore takes 5 values, or 10 bytes in the length passed
            // on below.
            data.insert(data.end(), { address >> 16, address & 0xFFFF, count, count });
            data.insert(data.end(), words.begin() + first, words.begin() + first + count);
        };
        // A two-word value whose halves fall on either side of the first extended register is sent
        // as two one-word blocks, so that each half gets its own translated address instead of the
        // second being assumed to follow the first.
        if (n == 2 && nRegister == CModuleMonitorDlg::kFirstExtendedRegister - 1) {
            range(nRegister, 0, 1);
            range(nRegister + 1, 1, 1);
        } else {
            range(nRegister, 0, n);
        }
        length = CLinkRequestFrame::BuildWordWrite(header, station, kWordWriteCommand,
            static_cast<int>(data.size()) * 2, data.data(), m_writeFrame, sizeof m_writeFrame);
        m_nWriteExpected = kWordWriteReply;
    } else {
        const int address = CModuleMonitorDlg::ToLinkAddress(nRegister, FALSE);
        if (n == 1) {
            length = CLinkRequestFrame::BuildRegister(header, station, kWriteSingle, address, words[0], m_writeFrame,
                sizeof m_writeFrame);
            m_nWriteExpected = CLinkRequestFrame::GetReplyLength(kWriteSingle, 1);
        } else {
            std::vector<BYTE> bytes;
            // The bytes go out high byte first: word 0x1234 becomes 0x12, 0x34. The order of the
            // words themselves stays as the caller gave it.
            for (int w : words) {
                bytes.push_back(static_cast<BYTE>((w >> 8) & 0xFF));
                bytes.push_back(static_cast<BYTE>(w & 0xFF));
            }
            length = CLinkRequestFrame::BuildPrebuiltWriteMultiple(header, station, kWriteMultiple, address, n,
                bytes.data(), m_writeFrame, sizeof m_writeFrame);
            m_nWriteExpected = CLinkRequestFrame::GetReplyLength(kWriteMultiple, n);
        }
    }
    // The length and the expected reply length belong to this frame and are handed over with it in
    // OnTimer. A length of zero or less means that no frame was built, and SendValue then leaves
    // nothing pending.
    m_nWriteLength = length;
    return length > 0;
}

void CSetValueDlg::AppendLog(const CString& data, const CString& registers)
{
    CString text;
    m_log.GetWindowText(text);
    text += AfxLoadText(text.IsEmpty() ? IDS_SET_VALUE_DATA : IDS_SET_VALUE_DATA_LINE) + data
        + AfxLoadText(IDS_SET_VALUE_MAPPING) + registers;
    m_log.SetWindowText(text);
    // LineScroll takes a distance, not a target line, hence the subtraction of the first visible
    // line; the newest kLogLines lines end up in view.
    const int lines = m_log.GetLineCount();
    if (lines > kLogLines)
        m_log.LineScroll(lines - kLogLines - m_log.GetFirstVisibleLine());
}

BOOL CSetValueDlg::ReadTypedValue(unsigned limit, unsigned& value) const
{
    // Reports its own errors, so callers just return FALSE. The two messages differ: H10000
    // against a limit of 0xFFFF is well formed and gets the range text, while "10" lacks a prefix.
    if (!ParseValue(Trimmed(m_editValue), value)) {
        AfxMessageBox(IDS_VALUE_PREFIX_REQUIRED, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    if (value > limit) {
        CString range;
        range.Format("0x0 to 0x%X.", limit);
        ShowRange(range);
        return FALSE;
    }
    return TRUE;
}

BOOL CSetValueDlg::ReadFloatBits(unsigned& bits, CString& text) const
{
    text = Trimmed(m_editFloat);
    if (!IsFloatText(text)) {
        AfxMessageBox(IDS_FLOAT_NUMBER_REQUIRED, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    // FloatTextToHex delivers hexadecimal text, which is read back as the 32-bit pattern to send.
    // The typed text is returned as well, for the log.
    bits = static_cast<unsigned>(std::strtoul(CRemoteIoConfigDlg::FloatTextToHex(text), nullptr, 16));
    return TRUE;
}

namespace {

// A 32-bit value as its low word, then its high word.
std::vector<int> SplitWords(unsigned v) { return { int(v & 0xFFFF), int(v >> 16) }; }

} // namespace

BOOL CSetValueDlg::BuildDigitalWrite(ValueWrite& write) const
{
    unsigned value = 0;
    if (!ReadTypedValue(0xFFFF, value))
        return FALSE;
    // The item index is the register offset: start 100, item 2 and "HFF" write 0xFF to D102.
    write.nRegister = m_nOutputStart + std::max(0, m_comboDevice.GetCurSel());
    write.words = { int(value) };
    write.data.Format("Data:0x%X", value);
    return TRUE;
}

BOOL CSetValueDlg::BuildOutputWrite(ValueWrite& write) const
{
    const int k = std::max(0, m_comboDevice.GetCurSel());
    // The combo box also lists parameters behind the outputs, so the index can exceed the output
    // list.
    if (k >= m_pModule->outputList.GetCount())
        return FALSE;
    const CModuleListEntry& entry = m_pModule->outputList.GetAt(m_pModule->outputList.FindIndex(k));
    write.nRegister = GetEntryRegister(k);
    unsigned value = 0;
    if (entry.nKind != 0 || entry.nSize == 1) {
        // A bit entry writes its whole register: the register is the bits'.
        if (!ReadTypedValue(0xFFFF, value))
            return FALSE;
        write.words = { int(value) };
        write.data.Format("0x%X", value);
        return TRUE;
    }
    if (m_checkFloat.GetCheck() == BST_CHECKED) {
        CString text;
        if (!ReadFloatBits(value, text))
            return FALSE;
        write.data = "Float:" + text;
    } else {
        if (!ReadTypedValue(0xFFFFFFFFu, value))
            return FALSE;
        write.data.Format("0x%X", value);
    }
    // The low word goes to the lower register: 0x12345678 at D100 puts 0x5678 in D100 and 0x1234
    // in D101.
    write.words = SplitWords(value);
    return TRUE;
}

BOOL CSetValueDlg::CheckParameterHasWords(int n) const
{
    // A parameter without words, or one after such a parameter, has no register to write.
    win::MessageBoxSuppressionScope once;
    for (int p = 1; p <= n; ++p) {
        const CModuleParamRecord* pOther = Entry(p);
        // Earlier mapped parameters matter because the check covers what lies ahead of n as well
        // as n itself. Unmapped earlier ones are skipped, but n is checked in any case. The
        // message names the first parameter that fails.
        if (pOther == nullptr || (p != n && pOther->bMapping == 0) || pOther->PlainWords() != 0)
            continue;
        CString text;
        text.Format(AfxLoadText(IDS_PARAMETER_TYPE_ERROR), p);
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    return TRUE;
}

BOOL CSetValueDlg::BuildIntegerParameterWrite(ValueWrite& write, CModuleParamRecord& entry,
    const ModuleParamDef& def) const
{
    const int type = entry.nParameterType;
    const BOOL bSigned = type == kModuleTypeS16 || type == kModuleTypeS32;
    const BOOL b16 = type == kModuleTypeS16 || type == kModuleTypeU16;
    unsigned value = 0;
    // For a choice parameter the item index is the value, with 0 when nothing is selected. Other
    // integers are limited by their width before the parameter's own limits apply.
    if (entry.nFieldType == 3)
        value = static_cast<unsigned>(std::max(0, m_comboChoice.GetCurSel()));
    else if (!ReadTypedValue(b16 ? 0xFFFFu : 0xFFFFFFFFu, value))
        return FALSE;
    if (def.bLimited) {
        // Compared with the parameter's signedness: a signed value is its two's complement of the width.
        long long v = value;
        // A typed HFFFE is 65534 unsigned but -2 as a signed 16-bit value, so it lies within
        // limits of -10 to 10. The 64-bit type holds both the signed and the unsigned 32-bit range
        // without wrapping.
        if (bSigned)
            v = b16 ? static_cast<short>(value) : static_cast<int>(value);
        // Unsigned limits are stored in signed fields, so they are reinterpreted first: a stored
        // maximum of -1 means 4294967295.
        const long long lo = bSigned ? static_cast<long long>(def.nMin) : static_cast<unsigned>(def.nMin);
        const long long hi = bSigned ? static_cast<long long>(def.nMax) : static_cast<unsigned>(def.nMax);
        if (v < lo || v > hi) {
            CString range;
            range.Format(b16 ? "0x%X to 0x%X." : "0x%X ~ 0x%X.", static_cast<unsigned>(def.nMin),
                static_cast<unsigned>(def.nMax));
            ShowRange(range);
            return FALSE;
        }
    }
    write.words = b16 ? std::vector<int> { int(value & 0xFFFF) } : SplitWords(value);
    // ShowParameterEditor starts from this word, so selecting the parameter again shows the value
    // entered here. Rejected input has already returned and leaves the record alone.
    entry.nParamWordC = static_cast<int>(value);
    write.data.Format("0x%X", value);
    return TRUE;
}

BOOL CSetValueDlg::BuildFloatParameterWrite(ValueWrite& write, CModuleParamRecord& entry,
    const ModuleParamDef& def) const
{
    unsigned bits = 0;
    CString text;
    if (!ReadFloatBits(bits, text))
        return FALSE;
    float f = 0;
    // The limits are compared with the float rebuilt from the bits, which is the value as rounded
    // for sending rather than the typed text.
    std::memcpy(&f, &bits, sizeof f);
    if (def.bLimited && (f < def.fMin || f > def.fMax)) {
        CString range;
        range.Format("%f ~ %f.", static_cast<double>(def.fMin), static_cast<double>(def.fMax));
        ShowRange(range);
        return FALSE;
    }
    write.words = SplitWords(bits);
    entry.nParamWordC = static_cast<int>(bits);
    write.data = "Float:" + text;
    return TRUE;
}

BOOL CSetValueDlg::BuildParameterWrite(ValueWrite& write) const
{
    const int n = m_nParameterNumber;
    CModuleParamRecord* pEntry = Entry(n);
    const ModuleParamDef* pDef = Def(n);
    // An unmapped parameter has no register to write to. This refusal shows no message, and
    // neither does that of a type the switch below does not list.
    if (pEntry == nullptr || pDef == nullptr || pEntry->bMapping == 0)
        return FALSE;
    if (!CheckParameterHasWords(n))
        return FALSE;
    write.nRegister = GetParameterRegister(n);
    switch (pEntry->nParameterType) {
    case kModuleTypeS16:
    case kModuleTypeU16:
    case kModuleTypeS32:
    case kModuleTypeU32:
        return BuildIntegerParameterWrite(write, *pEntry, *pDef);
    case kModuleTypeFloat:
        return BuildFloatParameterWrite(write, *pEntry, *pDef);
    default:
        return FALSE;
    }
}

BOOL CSetValueDlg::SendValue()
{
    // A frame still waiting for the monitor is kept as it is.
    if (m_pMonitor == nullptr || m_pModule == nullptr || m_bPending || m_pMonitor->IsWritePending())
        return FALSE;
    // The row kind matters only for modules that are not digital; a digital one writes a plain
    // register whatever is selected in the monitor.
    const int kind = RowKind();
    if (!IsDigital() && kind != CReadWriteListCtrl::kRowOutput && kind != CReadWriteListCtrl::kRowParameter)
        return FALSE;
    // Without a mapping there is no D register behind the selection, which is why the combo box
    // shows "-".
    if (!m_bOutputMapped) {
        AfxMessageBox(IDS_SET_VALUE_UNMAPPED, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    ValueWrite write;
    const BOOL bBuilt = IsDigital()             ? BuildDigitalWrite(write)
        : kind == CReadWriteListCtrl::kRowOutput ? BuildOutputWrite(write)
                                                 : BuildParameterWrite(write);
    if (!bBuilt)
        return FALSE;
    std::memset(m_writeFrame, 0, sizeof m_writeFrame);
    if (!BuildWrite(write.nRegister, write.words))
        return FALSE;
    // Set only once the frame is complete, because OnTimer may hand it over from then on. Until
    // the monitor accepts it, the check at the top keeps a second value from overwriting
    // m_writeFrame.
    m_bPending = 1;
    UpdateSendButton();
    // The log records what was queued for sending, not what the station confirmed.
    AppendLog(write.data, RegisterText(write.nRegister, static_cast<int>(write.words.size())));
    return TRUE;
}

// CDialog::OnOK is deliberately not called, as it would close the dialog; the button sends and
// leaves it open for the next value.
void CSetValueDlg::OnOK() { SendValue(); }

void CSetValueDlg::UpdateSendButton()
{
    // Sending is blocked both while a frame waits here and while the monitor still has a write of
    // its own in progress.
    if (CWnd* pSend = GetDlgItem(IDOK))
        pSend->EnableWindow(!m_bPending && (m_pMonitor == nullptr || !m_pMonitor->IsWritePending()));
}

void CSetValueDlg::OnTimer(UINT_PTR)
{
    // Going offline discards a waiting frame. The controls are disabled and the timer stopped
    // before the dialog ends as cancelled.
    if (m_pMonitor == nullptr || !m_pMonitor->IsDocumentOnline()) {
        m_bPending = 0;
        for (UINT id : { UINT(IDOK), UINT(IDC_SET_VALUE_TEXT), UINT(IDC_SET_VALUE_FLOAT) })
            if (CWnd* pItem = GetDlgItem(id))
                pItem->EnableWindow(FALSE);
        KillTimer(kTimerId);
        EndDialog(IDCANCEL);
        return;
    }
    // If the monitor refuses the frame, m_bPending stays set and the next tick tries again with
    // the same bytes.
    if (m_bPending && m_pMonitor->QueueWrite(m_writeFrame, m_nWriteLength, m_nWriteExpected))
        m_bPending = 0;
    // Refreshed on each tick because the monitor's write finishes without notifying this dialog.
    UpdateSendButton();
}

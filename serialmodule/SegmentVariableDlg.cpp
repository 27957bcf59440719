/*
 * Edits one variable of a packet by writing the user's choices straight into m_segment, after
 * which Show rebuilds the view text and the fields. OnInitDialog turns the stored format, sources
 * and registers into list entries and texts. The change handlers go the other way, the lists at
 * once and the number fields when they lose the focus. D registers are kept as words counted from
 * the start of their area, and RegisterText turns them into what the user sees. OnOK looks at the
 * stored D registers once more before the dialog may close.
 */
#include "afx/afx.h"

#include "serialmodule/SegmentVariableDlg.h"

#include "afx/DataExchange.h"
#include "serialmodule/PacketSegment.h"
#include "serialmodule/ScmAddress.h"
#include "serialmodule/ScmPages.h"

BEGIN_MESSAGE_MAP(CSegmentVariableDlg, CCommitOnOkDlg)
    ON_CBN_SELCHANGE(IDC_SEGMENT_FORMAT, &CSegmentVariableDlg::OnFormatChange)
    ON_BN_CLICKED(IDC_VARIABLE_REVERSE, &CSegmentVariableDlg::OnReverseClick)
    ON_CBN_SELCHANGE(IDC_VALUE_FUNCTION, &CSegmentVariableDlg::OnVariableFunctionChange)
    ON_CBN_SELCHANGE(IDC_VALUE_REGISTER_KIND, &CSegmentVariableDlg::OnVariableRegisterKindChange)
    ON_EN_KILLFOCUS(IDC_VALUE_REGISTER, &CSegmentVariableDlg::OnVariableRegisterKillFocus)
    ON_CBN_SELCHANGE(IDC_LENGTH_FUNCTION, &CSegmentVariableDlg::OnLengthFunctionChange)
    ON_CBN_SELCHANGE(IDC_LENGTH_REGISTER_KIND, &CSegmentVariableDlg::OnLengthRegisterKindChange)
    ON_EN_KILLFOCUS(IDC_LENGTH_REGISTER, &CSegmentVariableDlg::OnLengthRegisterKillFocus)
    ON_EN_KILLFOCUS(IDC_LENGTH_CONSTANT, &CSegmentVariableDlg::OnConstantKillFocus)
END_MESSAGE_MAP()

namespace {

// Entries of the function lists; an Rx packet offers the later ones too.
enum { kRead = 0, kWrite = 1, kValueWildcard = 2 };
// The plain kLengthConstant is a list entry, while scm::kLengthConstant is a position in the
// segment's data; leaving out the scope changes which one is meant.
enum { kLengthRead = 0, kLengthConstant = 1, kLengthWildcard = 2 };
// The "D Register" entry of the read and the write kind lists.
constexpr int kReadD = 4;
constexpr int kWriteD = 2;
constexpr int kMaxBlockRegister = 99;
constexpr int kMaxLengthConstant = 200;

bool IsReadSource(int source) { return source >= 1 && source <= scm::ReadD; }
bool IsWriteSource(int source) { return source >= 8 && source <= scm::WriteD; }
bool IsDSource(int source) { return source == scm::ReadD || source == scm::WriteD; }
// The ranges are named from the module's side: a value read comes from its output range, a value
// written goes to its input range.
scm::Area AreaOf(int source) { return source == scm::WriteD ? scm::Area::Input : scm::Area::Output; }

// The source is the low four bits of its byte. The handlers store a new source over the whole
// byte, which clears the upper four.
int Source(const CPacketSegment& s, size_t nByte) { return s.data[nByte] & 0x0F; }

} // namespace

CSegmentVariableDlg::CSegmentVariableDlg(CWnd* pParent)
    : CCommitOnOkDlg(IDD, pParent)
{
}

const CSerialModuleConfig& CSegmentVariableDlg::Config() const { return m_pConfig != nullptr ? *m_pConfig : m_noConfig; }

void CSegmentVariableDlg::DoDataExchange(CDataExchange* pDX)
{
    CCommitOnOkDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VARIABLE_REVERSE, m_checkReverse);
    DDX_Control(pDX, IDC_VALUE_REGISTER_KIND, m_comboValueKind);
    DDX_Control(pDX, IDC_VALUE_FUNCTION, m_comboValueFunction);
    DDX_Control(pDX, IDC_LENGTH_REGISTER_KIND, m_comboLengthKind);
    DDX_Control(pDX, IDC_LENGTH_FUNCTION, m_comboLengthFunction);
    DDX_Control(pDX, IDC_SEGMENT_FORMAT, m_comboFormat);
    DDX_Text(pDX, IDC_LENGTH_CONSTANT, m_strConstant);
    DDV_MaxChars(pDX, m_strConstant, kMaxConstantChars);
    DDX_Text(pDX, IDC_SEGMENT_VALUE, m_strValue);
    DDX_Text(pDX, IDC_LENGTH_REGISTER, m_strLengthRegister);
    DDV_MaxChars(pDX, m_strLengthRegister, kMaxRegisterChars);
    DDX_Text(pDX, IDC_VALUE_REGISTER, m_strValueRegister);
    DDV_MaxChars(pDX, m_strValueRegister, kMaxRegisterChars);
}

// A D register is shown from the area's start: word 5 of an output range starting at D100 reads
// D105 in absolute addressing. Other sources show the plain number.
CString CSegmentVariableDlg::RegisterText(int nSource, int nRegister) const
{
    if (IsDSource(nSource))
        return scm::AddressText(Config(), AreaOf(nSource), nRegister);
    CString text;
    text.Format("%d", nRegister);
    return text;
}

// Resetting the list also drops its selection, so a caller has to select an entry afterwards.
void CSegmentVariableDlg::FillValueKinds(BOOL bRead)
{
    m_comboValueKind.ResetContent();
    m_comboValueKind.AddString("I1");
    m_comboValueKind.AddString("I2");
    if (bRead) {
        m_comboValueKind.AddString("O1");
        m_comboValueKind.AddString("O2");
    }
    m_comboValueKind.AddString("D Register");
}

void CSegmentVariableDlg::EnableValueRegister(BOOL bEnable)
{
    m_comboValueKind.EnableWindow(bEnable);
    GetDlgItem(IDC_VALUE_REGISTER)->EnableWindow(bEnable);
}

void CSegmentVariableDlg::EnableLength(BOOL bRegister, BOOL bConstant)
{
    m_comboLengthKind.EnableWindow(bRegister);
    GetDlgItem(IDC_LENGTH_REGISTER)->EnableWindow(bRegister);
    GetDlgItem(IDC_LENGTH_CONSTANT)->EnableWindow(bConstant);
}

// UpdateData(FALSE) overwrites the fields with the member texts, so a handler sets its member
// before calling this; otherwise the old text comes back.
void CSegmentVariableDlg::Show()
{
    m_strValue = scm::FormatSegmentView(&m_segment, Config()).strView;
    UpdateData(FALSE);
}

BOOL CSegmentVariableDlg::OnInitDialog()
{
    // A variable from an old file with fewer bytes gets the rest of its layout, the missing bytes 0.
    if (m_segment.data.size() < static_cast<size_t>(scm::kVariableBytes))
        m_segment.data.resize(static_cast<size_t>(scm::kVariableBytes), 0);
    // DoDataExchange binds the list members to their windows, so they are filled after the base
    // call.
    CCommitOnOkDlg::OnInitDialog();
    SetWindowText(m_segment.nClass == scm::MessageVariable ? "Message Variable Edit" : "Address Variable Edit");
    SendDlgItemMessage(IDC_LENGTH_CONSTANT, EM_LIMITTEXT, kMaxConstantChars);
    SendDlgItemMessage(IDC_LENGTH_REGISTER, EM_LIMITTEXT, kMaxRegisterChars);
    SendDlgItemMessage(IDC_VALUE_REGISTER, EM_LIMITTEXT, kMaxRegisterChars);

    for (const char* entry : { "NULL", "Hex", "ASCII" })
        m_comboFormat.AddString(entry);
    const BYTE format = m_segment.nFormat;
    // Formats 0 to 2 are NULL, Hex and ASCII, and 3 to 5 are the same three reversed: format 4
    // gives 4 % 3 = 1, Hex, with the reverse box checked. A value above 5 shows as NULL, not
    // reversed.
    m_comboFormat.SetCurSel(format >= 1 && format <= 5 ? format % 3 : 0);
    m_checkReverse.SetCheck(format >= 3 && format <= 5 ? BST_CHECKED : BST_UNCHECKED);

    m_comboValueFunction.AddString("Read R( )");
    m_comboLengthFunction.AddString("Read R( )");
    m_comboLengthFunction.AddString("Constant");
    if (!m_bTx) {
        m_comboValueFunction.AddString("Write W( )");
        m_comboValueFunction.AddString("*");
        m_comboLengthFunction.AddString("*");
    }
    for (const char* entry : { "I1", "I2", "O1", "O2", "D Register" })
        m_comboLengthKind.AddString(entry);

    int source = Source(m_segment, scm::kValueSource);
    if (source <= 2)
        source = scm::ReadD;
    m_segment.data[scm::kValueSource] = static_cast<BYTE>(source);
    FillValueKinds(IsReadSource(source));
    if (IsReadSource(source)) {
        m_comboValueFunction.SetCurSel(kRead);
        m_comboValueKind.SetCurSel(source - scm::ReadI1);
    } else if (IsWriteSource(source)) {
        m_comboValueFunction.SetCurSel(kWrite);
        // The write list has no O1 and O2, so WriteD is given its entry by name; the block sources
        // count up from WriteI1.
        m_comboValueKind.SetCurSel(source == scm::WriteD ? kWriteD : source - scm::WriteI1);
    } else if (source == scm::Wildcard) {
        m_comboValueFunction.SetCurSel(kValueWildcard);
    }
    EnableValueRegister(source != scm::Wildcard);
    m_strValueRegister = RegisterText(source, scm::DataWord(m_segment, scm::kValueRegister));

    const int length = Source(m_segment, scm::kLengthSource);
    if (length == scm::Constant) {
        m_comboLengthFunction.SetCurSel(kLengthConstant);
        EnableLength(FALSE, TRUE);
    } else if (length >= scm::ReadI1 && length <= scm::ReadD) {
        m_comboLengthFunction.SetCurSel(kLengthRead);
        m_comboLengthKind.SetCurSel(length - scm::ReadI1);
        EnableLength(TRUE, FALSE);
    } else {
        if (length == scm::Wildcard)
            m_comboLengthFunction.SetCurSel(kLengthWildcard);
        EnableLength(FALSE, FALSE);
    }
    m_strConstant.Format("%d", scm::DataWord(m_segment, scm::kLengthConstant));
    m_strLengthRegister = RegisterText(length, scm::DataWord(m_segment, scm::kLengthRegister));
    Show();
    return TRUE;
}

void CSegmentVariableDlg::OnFormatChange()
{
    const int selected = m_comboFormat.GetCurSel();
    if (selected < 0)
        return;
    // The reversed half is kept: choosing Hex gives 1 + 3 = 4 from format 5, but 1 from format 2.
    m_segment.nFormat = static_cast<BYTE>(selected + (m_segment.nFormat > 2 ? 3 : 0));
    Show();
}

void CSegmentVariableDlg::OnReverseClick()
{
    const BYTE format = m_segment.nFormat;
    // Checking adds 3 to the format and unchecking takes it off again, so 1 becomes 4 and 4
    // becomes 1. Values not named here end as ASCII, 5 or 2.
    if (m_checkReverse.GetCheck() == BST_CHECKED)
        m_segment.nFormat = format == 0 ? 3 : format == 1 ? 4 : 5;
    else
        m_segment.nFormat = format == 3 ? 0 : format == 4 ? 1 : 2;
    Show();
}

void CSegmentVariableDlg::OnVariableFunctionChange()
{
    const int selected = m_comboValueFunction.GetCurSel();
    if (selected == kValueWildcard) {
        EnableValueRegister(FALSE);
        m_segment.data[scm::kValueSource] = scm::Wildcard;
    } else if (selected == kRead || selected == kWrite) {
        const int source = selected == kRead ? scm::ReadD : scm::WriteD;
        EnableValueRegister(TRUE);
        FillValueKinds(selected == kRead);
        m_comboValueKind.SetCurSel(selected == kRead ? kReadD : kWriteD);
        m_segment.data[scm::kValueSource] = static_cast<BYTE>(source);
        scm::SetDataWord(m_segment, scm::kValueRegister, 0);
        m_strValueRegister = RegisterText(source, 0);
    } else {
        return;
    }
    Show();
}

void CSegmentVariableDlg::OnVariableRegisterKindChange()
{
    const int entry = m_comboValueKind.GetCurSel();
    const int source = Source(m_segment, scm::kValueSource);
    int chosen = 0;
    // Entries count within the list filled for the present direction, so the stored source decides
    // what an entry means: entry 2 is O1 for a read source and the D register for a write source.
    if (IsReadSource(source) && entry >= 0 && entry <= kReadD)
        chosen = scm::ReadI1 + entry;
    else if (IsWriteSource(source) && entry >= 0 && entry <= kWriteD)
        chosen = entry == kWriteD ? scm::WriteD : scm::WriteI1 + entry;
    else
        return;
    m_segment.data[scm::kValueSource] = static_cast<BYTE>(chosen);
    // The old number may not exist for the new kind: word 150 fits a D range of 200 words, but
    // block registers end at 99. The register therefore starts again at 0.
    scm::SetDataWord(m_segment, scm::kValueRegister, 0);
    m_strValueRegister = RegisterText(chosen, 0);
    Show();
}

// Registers count from 0, so in a range of 10 words 9 fits and 10 brings the range message. An
// empty range is told apart first, as it has no register to name.
CString CSegmentVariableDlg::DRegisterFault(int nSource, int nRegister) const
{
    if (!IsDSource(nSource))
        return CString();
    const int length = scm::AreaLength(Config(), AreaOf(nSource));
    if (length <= 0)
        return CString(MAKEINTRESOURCE(IDS_SCM_EMPTY_RANGE));
    return nRegister < length ? CString() : scm::RangeMessage(Config(), AreaOf(nSource));
}

// Serves both the value and the length register: one byte position gives the source that rules the
// number, the other the place it is stored. Nothing is stored until the checks pass; a refusal
// puts back the previous text.
void CSegmentVariableDlg::CommitRegister(int nID, size_t nSourceByte, size_t nRegisterByte, CString& text)
{
    if (m_bChecking)
        return;
    const CString previous = text;
    CString typed;
    GetDlgItemText(nID, typed);
    typed.Trim();
    // The text as shown needs no check: a register a changed range no longer holds (an empty range holds none) is
    // refused by OK, and checking it here would keep the focus in the field for good.
    if (typed == previous)
        return;
    const int source = Source(m_segment, nSourceByte);
    CString refusal;
    int value = 0;
    if (!IsDSource(source)) {
        const long long number = scm::LeadingNumber(typed);
        if (number < 0 || number > kMaxBlockRegister)
            refusal = "Register range is 0 ~ 99";
        value = static_cast<int>(number);
    } else if (scm::AreaLength(Config(), AreaOf(source)) <= 0) {
        // No register fits a range of no words.
        refusal = CString(MAKEINTRESOURCE(IDS_SCM_EMPTY_RANGE));
    } else if (!scm::ParseAreaWord(Config(), AreaOf(source), typed, value)) {
        refusal = scm::RangeMessage(Config(), AreaOf(source));
    }
    if (!refusal.IsEmpty()) {
        scm::RefuseFieldOnce(this, nID, refusal, previous, m_bChecking);
        return;
    }
    // The stored value is the word inside the area, not the number typed: D105 in an area starting
    // at D100 is kept as 5. The text is then rebuilt, so 105 typed without the letter comes back
    // as D105.
    scm::SetDataWord(m_segment, nRegisterByte, static_cast<WORD>(value));
    text = RegisterText(source, value);
    Show();
}

void CSegmentVariableDlg::OnVariableRegisterKillFocus()
{
    CommitRegister(IDC_VALUE_REGISTER, scm::kValueSource, scm::kValueRegister, m_strValueRegister);
}

void CSegmentVariableDlg::OnLengthFunctionChange()
{
    const int selected = m_comboLengthFunction.GetCurSel();
    if (selected == kLengthRead) {
        EnableLength(TRUE, FALSE);
        m_comboLengthKind.SetCurSel(kReadD);
        m_segment.data[scm::kLengthSource] = scm::ReadD;
        scm::SetDataWord(m_segment, scm::kLengthRegister, 0);
        m_strLengthRegister = RegisterText(scm::ReadD, 0);
    } else if (selected == kLengthConstant) {
        EnableLength(FALSE, TRUE);
        m_segment.data[scm::kLengthSource] = scm::Constant;
        // The constant starts at 1, the lowest value OnConstantKillFocus accepts.
        scm::SetDataWord(m_segment, scm::kLengthConstant, 1);
        m_strConstant = "1";
    } else if (selected == kLengthWildcard) {
        EnableLength(FALSE, FALSE);
        m_segment.data[scm::kLengthSource] = scm::Wildcard;
    } else {
        return;
    }
    Show();
}

void CSegmentVariableDlg::OnLengthRegisterKindChange()
{
    const int entry = m_comboLengthKind.GetCurSel();
    const int source = Source(m_segment, scm::kLengthSource);
    if (entry < 0 || entry > kReadD || !IsReadSource(source))
        return;
    const int chosen = scm::ReadI1 + entry;
    m_segment.data[scm::kLengthSource] = static_cast<BYTE>(chosen);
    scm::SetDataWord(m_segment, scm::kLengthRegister, 0);
    m_strLengthRegister = RegisterText(chosen, 0);
    Show();
}

void CSegmentVariableDlg::OnLengthRegisterKillFocus()
{
    CommitRegister(IDC_LENGTH_REGISTER, scm::kLengthSource, scm::kLengthRegister, m_strLengthRegister);
}

void CSegmentVariableDlg::OnConstantKillFocus()
{
    if (m_bChecking)
        return;
    const CString previous = m_strConstant;
    CString typed;
    GetDlgItemText(IDC_LENGTH_CONSTANT, typed);
    // Leading digits count, so 12x is taken as 12 and rewritten that way, while an empty field
    // gives 0 and is refused.
    const long long number = scm::LeadingNumber(typed);
    if (number < 1 || number > kMaxLengthConstant) {
        scm::RefuseFieldOnce(this, IDC_LENGTH_CONSTANT, "Constant range is 1 ~ 200", previous, m_bChecking);
        return;
    }
    scm::SetDataWord(m_segment, scm::kLengthConstant, static_cast<WORD>(number));
    m_strConstant.Format("%d", static_cast<int>(number));
    Show();
}

void CSegmentVariableDlg::OnOK()
{
    // A D register outside its range (a range of no words holds none) would be downloaded as it stands.
    CString fault = DRegisterFault(Source(m_segment, scm::kValueSource), scm::DataWord(m_segment, scm::kValueRegister));
    // The length register matters only when the length is read from a D register. If both
    // registers are out of range, the value's message is the one shown, and returning without the
    // base call keeps the dialog open.
    if (fault.IsEmpty() && Source(m_segment, scm::kLengthSource) == scm::ReadD)
        fault = DRegisterFault(scm::ReadD, scm::DataWord(m_segment, scm::kLengthRegister));
    if (!fault.IsEmpty()) {
        AfxMessageBox(fault, MB_OK);
        return;
    }
    CCommitOnOkDlg::OnOK();
}

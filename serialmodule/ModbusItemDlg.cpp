/*
 * Edits one MODBUS operation in m_item, which holds the accepted values, while the m_str members
 * mirror the texts in the controls. OnInitDialog turns the item into texts; after that the
 * handlers read their control and write the item, and a value out of range goes to Refuse, which
 * puts the stored text back. ShowTexts sends the strings to the controls, so a handler that
 * accepts a value has to update its string too. m_bShowing marks texts written by the code, and
 * m_bChecking keeps focus changes during a check from starting another.
 */
#include "afx/afx.h"

#include "serialmodule/ModbusItemDlg.h"

#include "afx/AfxFormat.h"
#include "afx/AfxResources.h"
#include "appcontrols/ShowingGuard.h"
#include "serialmodule/ConversionFormatDlg.h"

BEGIN_MESSAGE_MAP(CModbusItemDlg, CCommitOnOkDlg)
    ON_EN_KILLFOCUS(IDC_MODBUS_ITEM_MASTER, &CModbusItemDlg::OnMasterAddressKillFocus)
    ON_CBN_SELCHANGE(IDC_MODBUS_ITEM_BIT, &CModbusItemDlg::OnBitChange)
    ON_EN_CHANGE(IDC_MODBUS_ITEM_DESCRIPTION, &CModbusItemDlg::OnDescriptionChange)
    ON_EN_KILLFOCUS(IDC_MODBUS_ITEM_SLAVE_ID, &CModbusItemDlg::OnSlaveIdKillFocus)
    ON_CBN_SELCHANGE(IDC_MODBUS_ITEM_DEVICE_TYPE, &CModbusItemDlg::OnDeviceTypeChange)
    ON_EN_KILLFOCUS(IDC_MODBUS_ITEM_LENGTH, &CModbusItemDlg::OnLengthKillFocus)
    ON_CBN_SELCHANGE(IDC_MODBUS_ITEM_DATA_TYPE, &CModbusItemDlg::OnDataTypeChange)
    ON_EN_KILLFOCUS(IDC_MODBUS_ITEM_START, &CModbusItemDlg::OnStartAddressKillFocus)
    ON_EN_CHANGE(IDC_MODBUS_ITEM_START, &CModbusItemDlg::OnStartAddressChange)
    ON_BN_CLICKED(IDC_MODBUS_ITEM_CONVERSION, &CModbusItemDlg::OnConversionFormat)
END_MESSAGE_MAP()

namespace {

// The order is part of the data: the selected row is stored as nDeviceType, and LastAddressLimit
// tests these numbers. Row 0 is the type that offers a choice of address formats.
constexpr const char* kDeviceTypeRows[CModbusItemDlg::kDeviceTypes] = { "Other Device", "JB/JC/JD", "YB/YC/YD",
    "UB/UB2/UB2-LX/UC", "JB2/JC2/YB2/YC2", "JD2", "UB3/UB3-M/UC2/YF", "ZRCPU720-SP2/ET", "ZR40SCM-3C" };
constexpr int kLastSlaveAddress = 0xFFFF;
constexpr int kHexDigits = 4;
constexpr int kSixDigits = 6;

int DigitValue(TCHAR c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16 && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (base == 16 && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

// Characters other than the base's digits count as 0.
int ReadDigits(const CString& text, int first, int count, int base)
{
    // A text shorter than asked ends the loop early. "12G4" in base 16 reads as 1, 2, 0, 4 and
    // gives 0x1204.
    int value = 0;
    for (int i = first; i < first + count && i < text.GetLength(); ++i)
        value = value * base + DigitValue(text[i], base);
    return value;
}

// Only lengthens: "1F" at width 4 becomes "001F", and a text already that long comes back
// unchanged.
CString PadLeft(CString text, int width)
{
    while (text.GetLength() < width)
        text = "0" + text;
    return text;
}

} // namespace

CModbusItemDlg::CModbusItemDlg(CWnd* pParent)
    : CCommitOnOkDlg(IDD, pParent)
{
}

// Bits and words have separate limits, and a device type without one gets the full 16-bit range:
// type 3 ends at 4095 for bits but at 65535 for words.
int CModbusItemDlg::LastAddressLimit(int nDeviceType, BOOL bBit)
{
    if (bBit) {
        if (nDeviceType == 1)
            return 1279;
        if (nDeviceType >= 2 && nDeviceType <= 6)
            return 4095;
    } else {
        if (nDeviceType == 1)
            return 1311;
        if (nDeviceType == 2 || nDeviceType == 5)
            return 4999;
    }
    return kLastSlaveAddress;
}

// Data read from the slave goes to the module's input range; data written to it comes from the
// output range.
scm::Area CModbusItemDlg::MasterArea() const { return m_bRead ? scm::Area::Input : scm::Area::Output; }

// Address 31 with prefix 1 shows as "31" in the device format, "001F" in hex and "010031" in six
// digits. The prefix appears in the last one only.
CString CModbusItemDlg::StartText() const
{
    CString text;
    if (m_item.nSlaveDevice == DeviceAddress)
        text.Format("%d", m_item.wSlaveAddress);
    else if (m_item.nSlaveDevice == HexAddress)
        text.Format("%04X", m_item.wSlaveAddress);
    else
        text.Format("%02d%04d", m_item.nSlaveDeviceNo, m_item.wSlaveAddress);
    return text;
}

CString CModbusItemDlg::LimitMessage(int limit) const
{
    CString text;
    text.Format("[Slave Start Address + Length] range is 0~%d", limit);
    return text;
}

void CModbusItemDlg::DoDataExchange(CDataExchange* pDX)
{
    CCommitOnOkDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MODBUS_ITEM_LEFT_ARROW, m_pictureLeft);
    DDX_Control(pDX, IDC_MODBUS_ITEM_RIGHT_ARROW, m_pictureRight);
    DDX_Control(pDX, IDC_MODBUS_ITEM_BIT, m_comboBit);
    DDX_Control(pDX, IDC_MODBUS_ITEM_DEVICE_TYPE, m_comboDeviceType);
    DDX_Control(pDX, IDC_MODBUS_ITEM_DATA_TYPE, m_comboDataType);
    DDX_Text(pDX, IDC_MODBUS_ITEM_CONVERSION_TEXT, m_strConversion);
    DDX_Text(pDX, IDC_MODBUS_ITEM_DESCRIPTION, m_strDescription);
    DDV_MaxChars(pDX, m_strDescription, kMaxDescription);
    DDX_Text(pDX, IDC_MODBUS_ITEM_LENGTH, m_strLength);
    DDV_MaxChars(pDX, m_strLength, 10);
    DDX_Text(pDX, IDC_MODBUS_ITEM_MASTER, m_strMaster);
    DDV_MaxChars(pDX, m_strMaster, 10);
    DDX_Text(pDX, IDC_MODBUS_ITEM_PLC_TYPE, m_strPlcType);
    DDX_Text(pDX, IDC_MODBUS_ITEM_START, m_strStart);
    DDV_MaxChars(pDX, m_strStart, kSixDigits);
    DDX_Text(pDX, IDC_MODBUS_ITEM_SLAVE_ID, m_strSlaveId);
    DDV_MaxChars(pDX, m_strSlaveId, 5);
}

BOOL CModbusItemDlg::OnInitDialog()
{
    m_strPlcType = "UNKNOWN";
    m_strMaster = scm::AddressText(*m_pConfig, MasterArea(), m_item.wMasterOffset);
    m_strDescription = m_item.strDescription;
    m_strSlaveId = AfxDecimalText(m_item.nSlaveId);
    m_strLength = AfxDecimalText(m_item.nLength);
    m_strStart = StartText();
    m_strConversion = scm::FormatConversionText(m_item.nFormat);
    // The strings have to be set before this call, whose data exchange copies them to the
    // controls. It runs under the guard because filling the edits raises change notifications that
    // the handlers would take for typing.
    CShowingGuard::Run(m_bShowing, [this] { CCommitOnOkDlg::OnInitDialog(); });
    const struct {
        int id;
        int chars;
    } limits[] = { { IDC_MODBUS_ITEM_DESCRIPTION, kMaxDescription }, { IDC_MODBUS_ITEM_LENGTH, 10 },
        { IDC_MODBUS_ITEM_MASTER, 10 }, { IDC_MODBUS_ITEM_START, kSixDigits }, { IDC_MODBUS_ITEM_SLAVE_ID, 5 } };
    // The same limits as in the DDV_MaxChars calls of DoDataExchange, set on the edits so that
    // typing stops there. Change both together.
    for (const auto& limit : limits)
        SendDlgItemMessage(limit.id, EM_LIMITTEXT, static_cast<WPARAM>(limit.chars));
    m_pictureLeft.ShowWindow(m_bRead ? SW_SHOW : SW_HIDE);
    m_pictureRight.ShowWindow(m_bRead ? SW_HIDE : SW_SHOW);
    GetDlgItem(IDC_MODBUS_ITEM_LENGTH_BIT)->ShowWindow(m_bBit ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_MODBUS_ITEM_LENGTH_WORD)->ShowWindow(m_bBit ? SW_HIDE : SW_SHOW);
    if (m_bBit) {
        for (int bit = 0; bit < 16; ++bit) {
            CString text;
            text.Format("Bit%d", bit);
            m_comboBit.AddString(text);
        }
        m_comboBit.SetCurSel(m_item.nMasterBit);
    } else {
        m_comboBit.ShowWindow(SW_HIDE);
    }
    for (const char* row : kDeviceTypeRows)
        m_comboDeviceType.AddString(row);
    m_comboDeviceType.SetCurSel(m_item.nDeviceType);
    FillDataTypes();
    // Formats 1 and 2 of device type 0 are rows 0 and 1 of its list; the other types have a single
    // row.
    if (m_item.nDeviceType == 0)
        m_comboDataType.SetCurSel(m_item.nSlaveDevice == HexAddress ? 0 : 1);
    else
        m_comboDataType.SetCurSel(0);
    const int show = m_bRead && !m_bBit ? SW_SHOW : SW_HIDE;
    GetDlgItem(IDC_MODBUS_ITEM_CONVERSION)->ShowWindow(show);
    GetDlgItem(IDC_MODBUS_ITEM_CONVERSION_TEXT)->ShowWindow(show);
    return TRUE;
}

// Goes by nDeviceType, so that is set first. Refilling leaves no row selected; the caller selects
// one afterwards.
void CModbusItemDlg::FillDataTypes()
{
    m_comboDataType.ResetContent();
    if (m_item.nDeviceType == 0) {
        m_comboDataType.AddString("Hex");
        m_comboDataType.AddString("Modbus 6 Digit");
    } else {
        m_comboDataType.AddString(m_bBit ? "M" : "D");
    }
}

void CModbusItemDlg::ShowTexts() { CShowingGuard::ShowData(*this, m_bShowing); }

// Leaves the item alone. Taking the focus back makes the field the user moved to lose it again, so
// callers keep m_bChecking set until this returns.
void CModbusItemDlg::Refuse(int nID, const CString& message, const CString& storedText)
{
    AfxMessageBox(message, MB_OK);
    CShowingGuard::SetItemText(*this, m_bShowing, nID, storedText);
    CWnd* pEdit = GetDlgItem(nID);
    pEdit->SetFocus();
    pEdit->SendMessage(EM_SETSEL, 0, -1);
}

void CModbusItemDlg::OnMasterAddressKillFocus()
{
    if (m_bChecking)
        return;
    // The message box and the SetFocus in Refuse move the focus while this handler is still
    // running. The flag is shared by the four checked edits, so none of them starts a second check
    // and a second message meanwhile.
    m_bChecking = TRUE;
    CString text;
    GetDlgItemText(IDC_MODBUS_ITEM_MASTER, text);
    int word = 0;
    if (!scm::ParseAreaWord(*m_pConfig, MasterArea(), text, word)) {
        Refuse(IDC_MODBUS_ITEM_MASTER, scm::RangeMessage(*m_pConfig, MasterArea()),
            scm::AddressText(*m_pConfig, MasterArea(), m_item.wMasterOffset));
    } else {
        // The item keeps an offset into the area, not the address as typed, so the shown text is
        // built again from the offset.
        m_item.wMasterOffset = static_cast<WORD>(word);
        m_strMaster = scm::AddressText(*m_pConfig, MasterArea(), word);
        CShowingGuard::SetItemText(*this, m_bShowing, IDC_MODBUS_ITEM_MASTER, m_strMaster);
    }
    m_bChecking = FALSE;
}

void CModbusItemDlg::OnBitChange()
{
    const int row = m_comboBit.GetCurSel();
    if (row >= 0)
        m_item.nMasterBit = static_cast<BYTE>(row);
}

void CModbusItemDlg::OnDescriptionChange()
{
    // There is no range to check here, so the text is taken over at every change rather than when
    // the focus leaves.
    if (m_bShowing)
        return;
    GetDlgItemText(IDC_MODBUS_ITEM_DESCRIPTION, m_strDescription);
    m_item.strDescription = m_strDescription;
}

void CModbusItemDlg::OnSlaveIdKillFocus()
{
    if (m_bChecking)
        return;
    m_bChecking = TRUE;
    CString text;
    GetDlgItemText(IDC_MODBUS_ITEM_SLAVE_ID, text);
    const long long value = scm::LeadingNumber(text);
    // Compared in the wide type before the cast: as a BYTE, 256 would wrap to 0 and pass.
    if (value < 0 || value > kMaxSlaveId) {
        Refuse(IDC_MODBUS_ITEM_SLAVE_ID, "Slave ID range is 0~255", AfxDecimalText(m_item.nSlaveId));
    } else {
        m_item.nSlaveId = static_cast<BYTE>(value);
        m_strSlaveId = text;
    }
    m_bChecking = FALSE;
}

void CModbusItemDlg::OnLengthKillFocus()
{
    if (m_bChecking)
        return;
    m_bChecking = TRUE;
    CString text;
    GetDlgItemText(IDC_MODBUS_ITEM_LENGTH, text);
    const long long value = scm::LeadingNumber(text);
    // The last address used is start + length - 1. With the limit 4999 a start of 4990 accepts
    // length 10, which ends at 4999, and refuses 11.
    const int limit = LastAddressLimit(m_item.nDeviceType, m_bBit);
    if (value < 1 || value > kMaxLength)
        Refuse(IDC_MODBUS_ITEM_LENGTH, "Length range is 1~100", AfxDecimalText(m_item.nLength));
    else if (m_item.wSlaveAddress + value - 1 > limit)
        Refuse(IDC_MODBUS_ITEM_LENGTH, LimitMessage(limit), AfxDecimalText(m_item.nLength));
    else {
        m_item.nLength = static_cast<BYTE>(value);
        m_strLength = text;
    }
    m_bChecking = FALSE;
}

void CModbusItemDlg::OnStartAddressKillFocus()
{
    if (m_bChecking)
        return;
    m_bChecking = TRUE;
    CString text;
    GetDlgItemText(IDC_MODBUS_ITEM_START, text);
    text.Trim();
    const int limit = LastAddressLimit(m_item.nDeviceType, m_bBit);
    long long start = 0;
    int prefix = m_item.nSlaveDeviceNo;
    // Hex and six-digit texts are padded and read by position. The device format is read as a
    // plain decimal number and keeps the stored prefix.
    const bool typed = m_item.nDeviceType == 0 && m_item.nSlaveDevice != DeviceAddress;
    if (typed && m_item.nSlaveDevice == HexAddress) {
        start = ReadDigits(PadLeft(text, kHexDigits), 0, kHexDigits, 16);
    } else if (typed) {
        // "10005" becomes "010005", which is prefix 1 and address 5; without the padding the
        // prefix would read as 10. An empty text reads as all zeros.
        const CString digits = PadLeft(text, kSixDigits);
        prefix = ReadDigits(digits, 0, 2, 10);
        start = ReadDigits(digits, 2, 4, 10);
    } else {
        start = scm::LeadingNumber(text);
    }
    // Both parts are checked before either is stored, so a refusal leaves prefix and address as
    // they were and StartText still gives the old text.
    if (prefix > kMaxPrefix)
        Refuse(IDC_MODBUS_ITEM_START, CString(MAKEINTRESOURCE(IDS_SCM_PREFIX_RANGE)), StartText());
    else if (start < 0 || start + m_item.nLength - 1 > limit)
        Refuse(IDC_MODBUS_ITEM_START, LimitMessage(limit), StartText());
    else {
        m_item.wSlaveAddress = static_cast<WORD>(start);
        m_item.nSlaveDeviceNo = static_cast<BYTE>(prefix);
        // Positional formats come back at full width, "1F" as "001F"; a decimal text stays as
        // entered, apart from the trimmed blanks.
        m_strStart = typed ? StartText() : text;
        CShowingGuard::SetItemText(*this, m_bShowing, IDC_MODBUS_ITEM_START, m_strStart);
    }
    m_bChecking = FALSE;
}

void CModbusItemDlg::OnStartAddressChange()
{
    // Filters while the user types, for device type 0 alone. Texts set by the code are skipped,
    // which also stops the rewrite below from calling this handler again.
    if (m_bShowing || m_item.nDeviceType != 0)
        return;
    CString text;
    GetDlgItemText(IDC_MODBUS_ITEM_START, text);
    if (text.IsEmpty())
        return;
    CString clean;
    if (m_item.nSlaveDevice == HexAddress) {
        text.MakeUpper();
        // "1g2F5a" is uppercased, loses the G and is cut at four digits, leaving "12F5".
        for (int i = 0; i < text.GetLength() && clean.GetLength() < kHexDigits; ++i)
            if ((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'A' && text[i] <= 'F'))
                clean += text[i];
    } else if (m_item.nSlaveDevice == SixDigitAddress) {
        for (int i = 0; i < text.GetLength() && clean.GetLength() < kSixDigits; ++i)
            if (text[i] >= '0' && text[i] <= '9')
                clean += text[i];
    } else {
        return;
    }
    // Read again because the copy above may have been uppercased. If nothing changes the control
    // is left alone, so the caret stays where the user is typing.
    CString shown;
    GetDlgItemText(IDC_MODBUS_ITEM_START, shown);
    if (clean == shown)
        return;
    CShowingGuard::SetItemText(*this, m_bShowing, IDC_MODBUS_ITEM_START, clean);
    // Setting the text puts the caret at the start; this moves it behind the last character so
    // that typing goes on there.
    SendDlgItemMessage(IDC_MODBUS_ITEM_START, EM_SETSEL, static_cast<WPARAM>(clean.GetLength()), clean.GetLength());
}

void CModbusItemDlg::OnDeviceTypeChange()
{
    const int row = m_comboDeviceType.GetCurSel();
    if (row < 0)
        return;
    m_item.nDeviceType = static_cast<BYTE>(row);
    // Type 0 starts with hex, the first row of its list; the others know the device format only.
    // Address and prefix restart at 0, as the old ones belong to another format and limit.
    m_item.nSlaveDevice = row == 0 ? HexAddress : DeviceAddress;
    FillDataTypes();
    m_comboDataType.SetCurSel(0);
    m_item.wSlaveAddress = 0;
    m_item.nSlaveDeviceNo = 0;
    m_strStart = StartText();
    ShowTexts();
}

void CModbusItemDlg::OnDataTypeChange()
{
    const int row = m_comboDataType.GetCurSel();
    if (row < 0)
        return;
    // The reverse of the row choice in OnInitDialog: for device type 0, row 0 is format 1 and row
    // 1 is format 2; for the others the single row 0 is format 0.
    m_item.nSlaveDevice = static_cast<BYTE>(m_item.nDeviceType == 0 ? row + 1 : row);
    m_item.wSlaveAddress = 0;
    m_item.nSlaveDeviceNo = 0;
    m_strStart = StartText();
    ShowTexts();
}

void CModbusItemDlg::OnConversionFormat()
{
    CConversionFormatDlg dlg(this);
    // The dialog gets its own copy of the flags, so Cancel leaves the item unchanged.
    dlg.m_nFlags = m_item.nFormat;
    if (dlg.DoModal() != IDOK)
        return;
    m_item.nFormat = dlg.m_nFlags;
    m_strConversion = scm::FormatConversionText(m_item.nFormat);
    ShowTexts();
}

/*
 * Shows a serial module's record in edit fields and stores each address or quantity when its field
 * loses focus. OnInitDialog copies the record into the members, and DoDataExchange moves members
 * to and from the controls. Each kill-focus handler keeps the old member value, reads the fields,
 * tests the area against the length scm gives for its side, and then either writes the record or
 * restores the old value and calls Refuse. Both handlers stand still while m_bChecking is set.
 */
#include "afx/afx.h"

#include "serialmodule/SerialRegisterMapPage.h"

#include "afx/DataExchange.h"
#include "serialmodule/ScmAddress.h"
#include "serialmodule/ScmPages.h"

// The handlers subtract the first id of a range to get the area index, so the four ids of each
// range must be consecutive and in the order I1, I2, O1, O2.
BEGIN_MESSAGE_MAP(CSerialRegisterMapPage, CScmPage)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_SCM_I1_ADDRESS, IDC_SCM_O2_ADDRESS, &CSerialRegisterMapPage::OnAddressKillFocus)
    ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_SCM_I1_QUANTITY, IDC_SCM_O2_QUANTITY, &CSerialRegisterMapPage::OnQuantityKillFocus)
END_MESSAGE_MAP()

namespace {

constexpr int kAddressIds[CSerialModuleConfig::AreaCount]
    = { IDC_SCM_I1_ADDRESS, IDC_SCM_I2_ADDRESS, IDC_SCM_O1_ADDRESS, IDC_SCM_O2_ADDRESS };
constexpr int kQuantityIds[CSerialModuleConfig::AreaCount]
    = { IDC_SCM_I1_QUANTITY, IDC_SCM_I2_QUANTITY, IDC_SCM_O1_QUANTITY, IDC_SCM_O2_QUANTITY };

// Relies on the two input areas being numbered before the output areas; I1 and I2 share one range
// of words, O1 and O2 the other.
scm::Area RangeOf(int area) { return area <= CSerialModuleConfig::AreaI2 ? scm::Area::Input : scm::Area::Output; }

} // namespace

CSerialRegisterMapPage::CSerialRegisterMapPage()
    : CScmPage(IDD)
    , m_nQuantity {}
{
}

// Exchanges the whole page at once, so a handler's UpdateData(TRUE) reads the other fields too and
// fails if one of them does not pass.
void CSerialRegisterMapPage::DoDataExchange(CDataExchange* pDX)
{
    CScmPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SCM_MODULE_NAME, m_strModuleName);
    DDX_Text(pDX, IDC_SCM_RACK, m_nRack);
    DDX_Text(pDX, IDC_SCM_SLOT, m_nSlot);
    for (int area = 0; area < CSerialModuleConfig::AreaCount; ++area) {
        DDX_Text(pDX, kAddressIds[area], m_strAddress[area]);
        DDV_MaxChars(pDX, m_strAddress[area], kMaxAddressChars);
        DDX_Text(pDX, kQuantityIds[area], m_nQuantity[area]);
    }
    DDX_Text(pDX, IDC_SCM_ADDRESS_HEADING, m_strHeading);
}

BOOL CSerialRegisterMapPage::OnInitDialog()
{
    // The members are filled before the base call, whose first exchange puts them into the
    // controls. Without a record the page shows the constructor's zeros and empty texts.
    if (m_pConfig != nullptr) {
        const CSerialModuleConfig& config = *m_pConfig;
        m_strModuleName = config.strModuleName;
        m_nRack = config.nRack;
        m_nSlot = config.nSlot;
        m_strHeading = CString(MAKEINTRESOURCE(config.bAbsoluteAddressing ? IDS_SCM_ABSOLUTE_HEADING : IDS_SCM_OFFSET_HEADING));
        for (int area = 0; area < CSerialModuleConfig::AreaCount; ++area) {
            m_strAddress[area] = scm::AddressText(config, RangeOf(area), config.areas[area].nOffset);
            m_nQuantity[area] = config.areas[area].nWords;
        }
    }
    CScmPage::OnInitDialog();
    // Stops typing at the length that DDV_MaxChars accepts; the controls exist only after the base
    // call.
    for (int id : kAddressIds)
        SendDlgItemMessage(id, EM_LIMITTEXT, kMaxAddressChars);
    return TRUE;
}

BOOL CSerialRegisterMapPage::PreTranslateMessage(MSG* pMsg)
{
    // This page holds only fields: Enter in one presses the editor's OK, which checks the field first.
    CWnd* pEditor = GetTopLevelParent();
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && pEditor != nullptr && pEditor != this) {
        pEditor->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return TRUE;
    }
    return CScmPage::PreTranslateMessage(pMsg);
}

// Reads the record without a null test, so callers check m_pConfig first. With a shown start of
// 1000 and a length of 10 the absolute text ends in D1000~D1009.
CString CSerialRegisterMapPage::RangeMessage(int nArea, BOOL bWithQuantity) const
{
    const CSerialModuleConfig& config = *m_pConfig;
    const BOOL bAbsolute = config.bAbsoluteAddressing != 0;
    const UINT id = bAbsolute ? (bWithQuantity ? IDS_SCM_ABSOLUTE_QUANTITY_RANGE : IDS_SCM_ABSOLUTE_ADDRESS_RANGE)
                              : (bWithQuantity ? IDS_SCM_OFFSET_QUANTITY_RANGE : IDS_SCM_OFFSET_ADDRESS_RANGE);
    const int start = scm::ShownStart(config, RangeOf(nArea));
    const int last = start + scm::AreaLength(config, RangeOf(nArea)) - 1;
    CString range;
    range.Format(bAbsolute ? " D%d~D%d" : " %d~%d", start, last);
    return CString(MAKEINTRESOURCE(id)) + range;
}

void CSerialRegisterMapPage::Refuse(int nID, const CString& message, const CString& previousText)
{
    scm::RefuseFieldOnce(this, nID, message, previousText, m_bChecking);
}

void CSerialRegisterMapPage::OnAddressKillFocus(UINT nID)
{
    const int area = static_cast<int>(nID) - IDC_SCM_I1_ADDRESS;
    if (m_pConfig == nullptr || m_bChecking || area < 0 || area >= CSerialModuleConfig::AreaCount)
        return;
    // Taken before UpdateData overwrites the member; it serves both as the comparison value and as
    // the text to restore.
    const CString previous = m_strAddress[area];
    if (!UpdateData(TRUE))
        return;
    // The address as shown changes nothing; it is not refused again where no address fits (no granted words), so
    // that the user can still leave the field.
    if (CString(m_strAddress[area]).Trim() == previous)
        return;
    CSerialModuleConfig& config = *m_pConfig;
    const int length = scm::AreaLength(config, RangeOf(area));
    const int words = config.areas[area].nWords;
    int offset = 0;
    // A range of no words refuses every address (the parse sees no offset below its length).
    if (!scm::ParseAreaWord(config, RangeOf(area), m_strAddress[area], offset)) {
        // UpdateData has already put the refused text into the member; left there, the next check
        // would take it for the last accepted address.
        m_strAddress[area] = previous;
        Refuse(static_cast<int>(nID), RangeMessage(area, FALSE), previous);
        return;
    }
    // The area's last word must lie within the range: with a length of 10, 5 words at offset 5 end
    // at 9 and fit, at offset 6 they end at 10 and are refused. An area of no words may start at
    // any offset in range.
    if (words != 0 && offset + words - 1 > length - 1) {
        m_strAddress[area] = previous;
        Refuse(static_cast<int>(nID), RangeMessage(area, TRUE), previous);
        return;
    }
    config.areas[area].nOffset = offset;
    // Rebuilds the text from the stored offset, so the field shows the standard form and the next
    // comparison is made against it.
    m_strAddress[area] = scm::AddressText(config, RangeOf(area), offset);
    UpdateData(FALSE);
}

void CSerialRegisterMapPage::OnQuantityKillFocus(UINT nID)
{
    const int area = static_cast<int>(nID) - IDC_SCM_I1_QUANTITY;
    if (m_pConfig == nullptr || m_bChecking || area < 0 || area >= CSerialModuleConfig::AreaCount)
        return;
    const UINT previous = m_nQuantity[area];
    if (!UpdateData(TRUE))
        return;
    CSerialModuleConfig& config = *m_pConfig;
    const UINT quantity = m_nQuantity[area];
    // Computed in 64 bits with sign: offset 0 and quantity 0 give -1, where unsigned arithmetic
    // would wrap to a huge number. Quantity 0 skips the range test below and is stored.
    const long long last = static_cast<long long>(config.areas[area].nOffset) + quantity - 1;
    CString refusal;
    if (quantity > kMaxQuantity)
        refusal = CString(MAKEINTRESOURCE(IDS_SCM_QUANTITY_RANGE)); // the byte would wrap (300 would keep 44)
    else if (quantity != 0 && (last < 0 || last > scm::AreaLength(config, RangeOf(area)) - 1))
        refusal = RangeMessage(area, TRUE);
    if (!refusal.IsEmpty()) {
        m_nQuantity[area] = previous;
        CString text;
        text.Format("%u", previous);
        Refuse(static_cast<int>(nID), refusal, text);
        return;
    }
    config.areas[area].nWords = static_cast<BYTE>(quantity);
}

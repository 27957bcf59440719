/*
 * Edits one module slot, with the members as working copy between the opener's entry and the
 * controls. A new model, work mode or link count leads, while a known model is chosen, to
 * LoadLinks, which refills a side's CR choices from the description table and shows its links.
 * Combo positions double as indexes into m_models and m_crList, so a list and its combos have to
 * change together. OK goes the other way: SaveLinks takes the links from the controls, and a
 * refused length on either side keeps the dialog open.
 */
#include "afx/afx.h"

#include "rtu/SpecialModuleConfigDlg.h"

#include "afx/AfxResources.h"
#include "appcontrols/ShowingGuard.h"
#include "devices/EdsErrorScope.h"
#include "win/crt.h"

#include <algorithm>
#include <iterator>

BEGIN_MESSAGE_MAP(CSpecialModuleConfigDlg, CDialog)
    ON_EN_CHANGE(IDC_RTU_INPUT_LINK_NUMBER, &CSpecialModuleConfigDlg::OnChangeInputLinkNumber)
    ON_EN_CHANGE(IDC_RTU_OUTPUT_LINK_NUMBER, &CSpecialModuleConfigDlg::OnChangeOutputLinkNumber)
    ON_CBN_SELCHANGE(IDC_RTU_MODEL_NAME, &CSpecialModuleConfigDlg::OnSelchangeModelName)
    ON_CBN_SELCHANGE(IDC_RTU_WORK_MODE, &CSpecialModuleConfigDlg::OnSelchangeWorkMode)
END_MESSAGE_MAP()

namespace {

constexpr int kMaxLinkLength = 16;
const TCHAR kUnknownModel[] = "Unknown";

// The side picks the row and k - 1 the column, here and in kLinkEdits. The rows must follow the
// values of rcf::Side and the columns the link order, or a link's CR would be paired with another
// link's length.
constexpr int kLinkCombos[2][RtuModuleEntry::kLinks] = {
    { IDC_RTU_INPUT_LINK1, IDC_RTU_INPUT_LINK2, IDC_RTU_INPUT_LINK3, IDC_RTU_INPUT_LINK4, IDC_RTU_INPUT_LINK5,
        IDC_RTU_INPUT_LINK6, IDC_RTU_INPUT_LINK7, IDC_RTU_INPUT_LINK8 },
    { IDC_RTU_OUTPUT_LINK1, IDC_RTU_OUTPUT_LINK2, IDC_RTU_OUTPUT_LINK3, IDC_RTU_OUTPUT_LINK4, IDC_RTU_OUTPUT_LINK5,
        IDC_RTU_OUTPUT_LINK6, IDC_RTU_OUTPUT_LINK7, IDC_RTU_OUTPUT_LINK8 },
};
constexpr int kLinkEdits[2][RtuModuleEntry::kLinks] = {
    { IDC_RTU_INPUT_LENGTH1, IDC_RTU_INPUT_LENGTH2, IDC_RTU_INPUT_LENGTH3, IDC_RTU_INPUT_LENGTH4,
        IDC_RTU_INPUT_LENGTH5, IDC_RTU_INPUT_LENGTH6, IDC_RTU_INPUT_LENGTH7, IDC_RTU_INPUT_LENGTH8 },
    { IDC_RTU_OUTPUT_LENGTH1, IDC_RTU_OUTPUT_LENGTH2, IDC_RTU_OUTPUT_LENGTH3, IDC_RTU_OUTPUT_LENGTH4,
        IDC_RTU_OUTPUT_LENGTH5, IDC_RTU_OUTPUT_LENGTH6, IDC_RTU_OUTPUT_LENGTH7, IDC_RTU_OUTPUT_LENGTH8 },
};

} // namespace

CSpecialModuleConfigDlg::CSpecialModuleConfigDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

// The two link-number texts are not set here; LoadLinks formats them from the counts. All eight
// links are copied, including those past the counts, so raising a count later brings their values
// back.
void CSpecialModuleConfigDlg::SetFromEntry(const RtuModuleEntry& entry)
{
    m_nCode = entry.nCode;
    m_nWorkMode = entry.nWorkMode;
    m_nInputLength = static_cast<UINT>(entry.nInputLength);
    m_nOutputLength = static_cast<UINT>(entry.nOutputLength);
    m_nInputLinks = entry.nInputLinks;
    m_nOutputLinks = entry.nOutputLinks;
    std::copy(std::begin(entry.links), std::end(entry.links), std::begin(m_links));
}

void CSpecialModuleConfigDlg::CopyToEntry(RtuModuleEntry& entry) const
{
    entry.nCode = m_nCode;
    entry.nWorkMode = static_cast<BYTE>(m_nWorkMode);
    entry.nInputLength = static_cast<int>(m_nInputLength);
    entry.nOutputLength = static_cast<int>(m_nOutputLength);
    entry.nInputLinks = m_nInputLinks;
    entry.nOutputLinks = m_nOutputLinks;
    std::copy(std::begin(m_links), std::end(m_links), std::begin(entry.links));
}

void CSpecialModuleConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RTU_MODEL_NAME, m_comboModel);
    for (const rcf::Side side : { rcf::Input, rcf::Output })
        for (int k = 0; k < kLinks; ++k)
            DDX_Control(pDX, kLinkCombos[side][k], m_comboLinks[side][k]);
    DDX_CBIndex(pDX, IDC_RTU_WORK_MODE, m_nWorkMode);
    DDX_Text(pDX, IDC_RTU_INPUT_LINK_NUMBER, m_strInputLinkNumber);
    DDX_Text(pDX, IDC_RTU_OUTPUT_LINK_NUMBER, m_strOutputLinkNumber);
    DDX_Text(pDX, IDC_RTU_INPUT_DATA_LENGTH, m_nInputLength);
    DDX_Text(pDX, IDC_RTU_OUTPUT_DATA_LENGTH, m_nOutputLength);
}

BOOL CSpecialModuleConfigDlg::OnInitDialog()
{
    // Filling the controls changes the link-number edits. The guard flag makes OnChangeLinkNumber
    // return at once, before the model list and the CR lists exist.
    CShowingGuard::Run(m_bShowing, [this] { CDialog::OnInitDialog(); });
    m_crList[rcf::Input].clear();
    m_crList[rcf::Output].clear();
    CEdsErrorScope scope; // opening is one action: a file that cannot be read is reported once
    m_models = rcf::LoadModelList();
    for (const RcfModelEntry& model : m_models)
        m_comboModel.AddString(model.strName);
    m_comboModel.AddString(kUnknownModel);
    // Several files may carry one code: the first in list order stands for it.
    const int chosen = rcf::FindModel(m_models, m_nCode);
    // No description carries the slot's code, so the entry after the last model is selected and no
    // links are loaded. The code and links keep the opener's values.
    if (chosen < 0) {
        m_comboModel.SetCurSel(static_cast<int>(m_models.size()));
        return TRUE;
    }
    m_comboModel.SetCurSel(chosen);
    ReadTable();
    LoadOutputLinks(m_nCode);
    LoadInputLinks(m_nCode);
    return TRUE;
}

BOOL CSpecialModuleConfigDlg::IsKnownModel(int nCode) const { return rcf::FindModel(m_models, nCode) >= 0; }

// "Unknown" sits at index m_models.size(): with five models, 0 to 4 are models and 5 is not. The
// selection has to be tested as well as the code, because choosing "Unknown" leaves m_nCode at the
// last model.
BOOL CSpecialModuleConfigDlg::IsModelChosen() const
{
    const int selected = m_comboModel.GetCurSel();
    return selected >= 0 && selected < static_cast<int>(m_models.size()) && IsKnownModel(m_nCode);
}

// The search runs from the end, so a repeated number gives its last position: 5 in {5, 9, 5} gives
// 2. A result of 0 can also mean "not found", so an unlisted CR shows the first choice.
int CSpecialModuleConfigDlg::FindCrIndex(int nSide, int nCr) const
{
    const std::vector<int>& list = m_crList[nSide == rcf::Input ? rcf::Input : rcf::Output];
    for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
        if (list[i] == nCr)
            return i;
    return 0;
}

int& CSpecialModuleConfigDlg::LinkCr(RtuModuleLink& link, rcf::Side side)
{
    return side == rcf::Input ? link.nInputCr : link.nOutputCr;
}

int& CSpecialModuleConfigDlg::LinkLength(RtuModuleLink& link, rcf::Side side)
{
    return side == rcf::Input ? link.nInputLength : link.nOutputLength;
}

void CSpecialModuleConfigDlg::ReadTable() { m_table.Read(m_nCode); }

void CSpecialModuleConfigDlg::LoadInputLinks(int nCode)
{
    m_nCode = nCode;
    LoadLinks(rcf::Input);
}

void CSpecialModuleConfigDlg::LoadOutputLinks(int nCode)
{
    m_nCode = nCode;
    LoadLinks(rcf::Output);
}

// Appends to the side's combos and m_crList without emptying them, so both must be empty on entry;
// ReloadLinks and OnInitDialog see to that. It reads the file only if the table does not already
// hold the current code.
void CSpecialModuleConfigDlg::LoadLinks(rcf::Side side)
{
    if (!m_table.IsReadFor(m_nCode))
        ReadTable();
    std::vector<int>& list = m_crList[side];
    for (const RcfCrEntry& entry : m_table.m_entries) {
        if (static_cast<int>(list.size()) >= rcf::kMaxCrChoices)
            break;
        if (!rcf::IsOnSide(entry.strAccess, side))
            continue;
        // The list's size before push_back is the new entry's position, which keeps combo index i
        // and list[i] on the same CR. SaveLinks depends on this when it turns a selection back
        // into a number.
        for (CComboBox& combo : m_comboLinks[side])
            combo.InsertString(static_cast<int>(list.size()), entry.strName);
        list.push_back(entry.nCr);
    }
    int& count = LinkCount(side);
    // In Auto mode the table dictates the first link and the count. A link length of 6 gives one
    // link of 6; a length of 0 gives no link at all.
    if (m_nWorkMode == RtuModuleEntry::Auto) {
        LinkCr(m_links[0], side) = m_table.m_nLinkCr[side];
        LinkLength(m_links[0], side) = m_table.m_nLinkLen[side];
        count = m_table.m_nLinkLen[side] != 0 ? 1 : 0;
    }
    LinkNumberText(side).Format("%d", count);
    UINT& length = DataLength(side);
    length = 0;
    // Link k is in use when count >= k. With a count of 3 and lengths 2, 4 and 1, links 8 to 4 are
    // disabled and the data length becomes 7. Disabled edits keep their old text, which SaveLinks
    // skips.
    for (int k = kLinks; k >= 1; --k) {
        RtuModuleLink& link = m_links[k - 1];
        CComboBox& combo = m_comboLinks[side][k - 1];
        CWnd* edit = GetDlgItem(kLinkEdits[side][k - 1]);
        const BOOL used = count >= k;
        combo.EnableWindow(used);
        edit->EnableWindow(used);
        if (!used)
            continue;
        combo.SetCurSel(FindCrIndex(side, LinkCr(link, side)));
        CString text;
        text.Format("%d", LinkLength(link, side));
        edit->SetWindowText(text);
        length += static_cast<UINT>(LinkLength(link, side));
    }
    ShowValues();
}

void CSpecialModuleConfigDlg::ReloadLinks(rcf::Side side)
{
    for (CComboBox& combo : m_comboLinks[side])
        combo.ResetContent();
    m_crList[side].clear();
    if (IsModelChosen())
        LoadLinks(side);
}

void CSpecialModuleConfigDlg::ReloadInputLinks() { ReloadLinks(rcf::Input); }
void CSpecialModuleConfigDlg::ReloadOutputLinks() { ReloadLinks(rcf::Output); }

void CSpecialModuleConfigDlg::ShowValues() { CShowingGuard::ShowData(*this, m_bShowing); }

void CSpecialModuleConfigDlg::OnChangeLinkNumber(rcf::Side side)
{
    if (m_bShowing)
        return;
    int& count = LinkCount(side);
    // Kept so that a refused count can be put back in both the member and the edit.
    const int previous = count;
    if (!UpdateData(TRUE))
        return;
    CString& text = LinkNumberText(side);
    // An empty edit is a number being retyped, so the count and the links stay as they are until a
    // digit arrives.
    if (text.IsEmpty())
        return;
    count = _ttoi(text);
    if (count > kLinks || count < 0) {
        AfxMessageBox(side == rcf::Input ? IDS_RTU_INPUT_LINKS_LIMIT : IDS_RTU_OUTPUT_LINKS_LIMIT);
        count = previous;
        text.Format("%d", count);
        ShowValues();
        return;
    }
    ReloadLinks(side);
}

void CSpecialModuleConfigDlg::OnChangeInputLinkNumber() { OnChangeLinkNumber(rcf::Input); }
void CSpecialModuleConfigDlg::OnChangeOutputLinkNumber() { OnChangeLinkNumber(rcf::Output); }

void CSpecialModuleConfigDlg::OnSelchangeModelName()
{
    const int selected = m_comboModel.GetCurSel();
    // "Unknown" leaves m_nCode alone. The reloads below then empty the combos and CR lists and
    // stop there, since IsModelChosen is false.
    if (selected >= 0 && selected < static_cast<int>(m_models.size()))
        m_nCode = m_models[selected].nCode;
    CEdsErrorScope scope;
    if (IsModelChosen())
        ReadTable();
    ReloadInputLinks();
    ReloadOutputLinks();
}

void CSpecialModuleConfigDlg::OnSelchangeWorkMode()
{
    // UpdateData has to come first: LoadLinks decides between the table's link and the user's
    // links by m_nWorkMode, which still holds the old mode until then.
    if (!UpdateData(TRUE) || !IsModelChosen())
        return;
    CEdsErrorScope scope;
    ReadTable();
    ReloadOutputLinks();
    ReloadInputLinks();
}

// Works from link 8 down, so of several bad lengths the highest-numbered link is reported. Links
// already passed keep their new values after a refusal, but the side's data length is stored only
// when all its links pass.
BOOL CSpecialModuleConfigDlg::SaveLinks(rcf::Side side)
{
    const std::vector<int>& list = m_crList[side];
    const int count = LinkCount(side);
    UINT total = 0;
    for (int k = kLinks; k >= 1; --k) {
        if (count < k)
            continue;
        RtuModuleLink& link = m_links[k - 1];
        const int selected = m_comboLinks[side][k - 1].GetCurSel();
        // A link without choices keeps the CR it had (0 for a new one).
        if (selected >= 0 && selected < static_cast<int>(list.size()))
            LinkCr(link, side) = list[selected];
        CString text;
        GetDlgItemText(kLinkEdits[side][k - 1], text);
        // The length edits take no part in DoDataExchange, so their text is read here. 1 and 16
        // pass, 17 gets the limit message, and 0 or a text without a number gets the range
        // message.
        const int length = _ttoi(text);
        // Zero and negative lengths would shrink the adapter's data.
        if (length > kMaxLinkLength || length < 1) {
            AfxMessageBox(length > kMaxLinkLength ? IDS_RTU_LINK_LENGTH_LIMIT : IDS_RTU_LINK_LENGTH_RANGE);
            GotoDlgCtrl(GetDlgItem(kLinkEdits[side][k - 1]));
            return FALSE;
        }
        LinkLength(link, side) = length;
        total += static_cast<UINT>(length);
    }
    DataLength(side) = total;
    return TRUE;
}

void CSpecialModuleConfigDlg::OnOK()
{
    // "Unknown" (after the model names) describes nothing that could be confirmed.
    if (m_comboModel.GetCurSel() >= static_cast<int>(m_models.size())) {
        OnCancel();
        return;
    }
    if (!UpdateData(TRUE))
        return;
    // Sets the counts by the same rule as LoadLinks before SaveLinks runs, because the counts
    // decide which controls it reads.
    if (m_nWorkMode == RtuModuleEntry::Auto) {
        if (!m_table.IsReadFor(m_nCode)) {
            CEdsErrorScope scope;
            ReadTable();
        }
        for (const rcf::Side side : { rcf::Input, rcf::Output }) {
            LinkCr(m_links[0], side) = m_table.m_nLinkCr[side];
            LinkLength(m_links[0], side) = m_table.m_nLinkLen[side];
            LinkCount(side) = m_table.m_nLinkLen[side] != 0 ? 1 : 0;
        }
    }
    if (!SaveLinks(rcf::Input) || !SaveLinks(rcf::Output))
        return;
    m_strInputLinkNumber.Format("%d", m_nInputLinks);
    m_strOutputLinkNumber.Format("%d", m_nOutputLinks);
    // The base OnOK reads the controls into the members again. The new totals must be on screen by
    // then, or the old data lengths would overwrite them.
    ShowValues();
    CDialog::OnOK();
}

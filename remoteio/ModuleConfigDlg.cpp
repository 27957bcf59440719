/*
 * Edits one I/O module's record against the description loaded for it: a tree picks what to show
 * and a list shows channel or parameter rows. OnInitDialog loads the description, chooses a
 * version block, aligns the record with it and then builds the tree, and each step needs the one
 * before. A tree selection clears the list and refills it from the version block's channels or
 * from one group entry, whose members become parameter rows. The description is only read, while
 * changes go into m_module. Version, group and parameter numbers are 1-based; channel numbers and
 * array positions are 0-based.
 */
#include "afx/afx.h"
#include "afx/AfxFormat.h"

#include "remoteio/ModuleConfigDlg.h"

#include "afx/DataExchange.h"
#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "model/RemoteIoStation.h"
#include "model/TessarinDoc.h"
#include "model/UiLanguage.h"
#include "remoteio/ModuleDMapping.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "win/profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// AppendRow is declared in the class with seven cells, so this count and that declaration must
// change together.
constexpr int kColumns = 7;
// The field type that is listed as one row per bit item, not as a single value.
constexpr int kBitField = 10;

// A value text read as an unsigned 32-bit hexadecimal number; a text beyond 32 bits saturates at 0xFFFFFFFF.
unsigned ReadHex(const CString& text)
{
    const char* p = static_cast<LPCTSTR>(text);
    char* end = nullptr;
    // strtoull leaves errno alone on success, so an ERANGE left by an earlier call would make a
    // good value saturate.
    errno = 0;
    const unsigned long long v = std::strtoull(p, &end, 16);
    // Both tests are needed: ERANGE catches text beyond 64 bits, and the comparison catches a
    // value such as 123456789 hex, which fits 64 bits but not 32. Text without hex digits reads as
    // 0.
    if (errno == ERANGE || v > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;
    return static_cast<unsigned>(v);
}

// Puts each remainder in front of the digits found so far: 10 in base 2 gives 0, 1, 0, 1 and so
// the text 1010. The base must lie between 2 and 16, the reach of the digit table.
CString Digits(unsigned v, unsigned base)
{
    // The loop below adds no digit for zero and would return an empty text.
    if (v == 0)
        return "0";
    std::string s;
    while (v != 0) {
        s.insert(s.begin(), "0123456789abcdef"[v % base]);
        v /= base;
    }
    return s.c_str();
}

} // namespace

BEGIN_MESSAGE_MAP(CModuleConfigDlg, CCommitOnOkDlg)
    ON_WM_CTLCOLOR()
    ON_NOTIFY(TVN_SELCHANGED, IDC_MODULE_CONFIG_TREE, &CModuleConfigDlg::OnTreeSelChanged)
    ON_NOTIFY(NM_CLICK, IDC_MODULE_CONFIG_LIST, &CModuleConfigDlg::OnListClick)
    ON_CBN_SELCHANGE(IDC_MODULE_ERROR_PROCESS, &CModuleConfigDlg::OnErrorProcessChange)
    ON_CBN_SELCHANGE(IDC_MODULE_VERSION, &CModuleConfigDlg::OnVersionChange)
END_MESSAGE_MAP()

CModuleConfigDlg::CModuleConfigDlg(CWnd* pParent)
    : CCommitOnOkDlg(IDD, pParent)
{
    // Created with the object, so each run of the dialog can use it again. Controls do not own a
    // font they are given, so it has to outlive the windows that OnInitDialog gives it to.
    m_font.CreateFont(14, 0, 0, 0, 100, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        DEFAULT_QUALITY, DEFAULT_PITCH | FF_ROMAN, "Times New Roman");
}

void CModuleConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    CCommitOnOkDlg::DoDataExchange(pDX);
    // The first exchange, run from the base class's OnInitDialog, attaches these members to their
    // controls; before it they have no window.
    DDX_Control(pDX, IDC_MODULE_CONFIG_LIST, m_list);
    DDX_Control(pDX, IDC_MODULE_VERSION, m_comboVersion);
    DDX_Control(pDX, IDC_MODULE_CONFIG_TREE, m_tree);
    DDX_Control(pDX, IDC_MODULE_ERROR_PROCESS, m_comboErrorProcess);
}

// ---- description lookups, bounded by the description's own counts ----

const CModuleIoDescription* CModuleConfigDlg::Version(int nVersionIndex) const
{
    // The count is read from the description, so it is limited to the array size before the index
    // is tested against it. Index 0, which ChooseVersionIndex returns when there are no blocks,
    // gives null, and callers then show nothing.
    const ModuleDescription& desc = m_library.GetDescription();
    const int count = std::clamp(desc.nVerNumber, 0, ModuleDescription::kVersions);
    if (nVersionIndex < 1 || nVersionIndex > count)
        return nullptr;
    return &desc.versions[nVersionIndex - 1];
}

// Field 1 of the version block holds the 1-based number of its group. Zero or a number above
// kGroups means no group, so callers must expect null.
const ModuleParamGroup* CModuleConfigDlg::Group(int nVersionIndex) const
{
    const CModuleIoDescription* pVersion = Version(nVersionIndex);
    if (pVersion == nullptr)
        return nullptr;
    const int g = pVersion->nFields[1];
    if (g < 1 || g > ModuleDescription::kGroups)
        return nullptr;
    return &m_library.GetDescription().groups[g - 1]; // section "Groups" + g
}

// Counts up to the first unnamed entry, so an entry behind a gap is not reached.
int CModuleConfigDlg::GroupEntryCount(const ModuleParamGroup& group) const
{
    int count = 0;
    while (count < ModuleParamGroup::kEntries && !group.entries[count].strName.IsEmpty())
        ++count;
    return count;
}

int CModuleConfigDlg::ChooseVersionIndex() const
{
    const ModuleDescription& desc = m_library.GetDescription();
    const int count = std::clamp(desc.nVerNumber, 0, ModuleDescription::kVersions);
    // With blocks numbered 100, 105 and 110, a record of version 105 gives index 2. If two blocks
    // carry the same number, the first one is taken.
    for (int i = 0; i < count; ++i)
        if (desc.versions[i].nFields[0] == m_module.nVersion)
            return i + 1;
    // The kept index may stem from a run with another module, whose description had more blocks.
    if (m_nVersionIndex >= 1 && m_nVersionIndex <= count)
        return m_nVersionIndex;
    return count;
}

// The pointer leads into the record's own list, so a write through it changes m_module. The range
// test comes first because GetAt needs a valid position.
CModuleParamRecord* CModuleConfigDlg::ParamEntry(int n)
{
    if (n < 1 || n > m_module.params.GetCount())
        return nullptr;
    return &m_module.params.GetAt(m_module.params.FindIndex(n - 1));
}

// ---- texts ----

CString CModuleConfigDlg::FormatVersionText(int nVersion)
{
    // Splits from the right: the last digit, then up to two digits, then the rest. 12345 becomes
    // 5, 34 and 12, giving 12.34.5. The sign is dropped.
    std::string digits = std::to_string(nVersion < 0 ? -nVersion : nVersion);
    const std::string c = digits.substr(digits.size() - 1);
    digits.pop_back();
    // A single middle digit is not padded: 12 gives 0.1.2. Only a missing middle part becomes 00.
    std::string b = digits.size() >= 2 ? digits.substr(digits.size() - 2) : digits;
    digits.erase(digits.size() - b.size());
    if (b.empty())
        b = "00";
    const std::string a = digits.empty() ? "0" : digits;
    return (a + "." + b + "." + c).c_str();
}

// The field type selects the presentation. For the plain number types the parameter type then
// decides width and sign.
CString CModuleConfigDlg::FormatValueText(const CModuleParamRecord& entry, const ModuleParamDef& def)
{
    const CString& t = entry.strInitial;
    CString out;
    switch (entry.nFieldType) {
    case 1:
    case 14:
    case 15:
    case 16:
    case 17: {
        const unsigned v = ReadHex(t);
        switch (entry.nParameterType) {
        // The low 16 bits are kept and then read as signed or unsigned: FFFE gives -2 here and
        // 65534 in the next case.
        case kModuleTypeS16: out.Format("%d", static_cast<int>(static_cast<short>(v & 0xFFFF))); break;
        case kModuleTypeU16: out.Format("%u", v & 0xFFFF); break;
        case kModuleTypeS32: out.Format("%d", static_cast<int>(v)); break;
        case kModuleTypeU32: out.Format("%u", v); break;
        default: out = AfxLoadText(IDS_UNKNOWN_PARAMETER_TYPE); break;
        }
        break;
    }
    case 2: out.Format("%f", static_cast<double>(CRemoteIoConfigDlg::HexTextToFloat(t))); break;
    case 3: {
        // The stored text is the decimal position of the choice. Text without a number reads as 0
        // and shows the first choice; a position outside the table leaves the cell empty.
        const int index = std::atoi(t);
        if (index >= 0 && index < ModuleParamDef::kEnumTexts)
            out = def.enumTexts[index];
        break;
    }
    case 4:
    case 5:
    case 6:
    case 7:
    case 8: out = t; break;
    case 9: out = std::atoi(t) != 0 ? "*" : ""; break;
    // No single text exists for a bit field; AddParameterRows lists its items itself and returns
    // before it would call this method.
    case kBitField: break;
    // The stored text is hexadecimal in all three cases: 1F shows as 11111 in binary, 37 in octal
    // and 1f in hexadecimal, without leading zeros.
    case 11: out = "[Bin] " + Digits(ReadHex(t), 2); break;
    case 12: out = "[Oct] " + Digits(ReadHex(t), 8); break;
    case 13: out = "[Hex] " + Digits(ReadHex(t), 16); break;
    default: out = AfxLoadText(IDS_UNKNOWN_PARAMETER_TYPE); break;
    }
    return out;
}

// ---- addresses, through the station's mapping rules ----

int CModuleConfigDlg::GetParameterWords(int n) const { return CModuleDMapping::GetParameterWords(m_module, n); }

// Adds up the words of the mapped parameters before n; unmapped ones take no room. If parameter 1
// is mapped with 2 words, 2 is unmapped and 3 is mapped with 1 word, parameter 4 has offset 3.
int CModuleConfigDlg::GetParameterWordOffset(int n) const
{
    return CModuleDMapping::GetParameterWordOffset(m_module, n);
}

// The first word is the module's block start, plus its configured length in that direction, plus
// the mapped words before n: 101 + 4 + 3 gives 108. The configured lengths must therefore match
// the version in use. An input text is empty when offsets are automatic and the words run past the
// adapter's image. A parameter type without a word count raises a message box, even while rows are
// being listed.
CString CModuleConfigDlg::FormatParameterMapping(int n, BOOL bInput) const
{
    CString out;
    CModuleDMapping(m_pDoc, m_nMacId, m_pStation, m_nModuleIndex).FormatParameterMapping(out, m_module, n, bInput);
    return out;
}

// The 0-based s counts in the record's inputList, not in the description, and a channel the record
// lacks gives an empty text.
CString CModuleConfigDlg::FormatInputChannelMapping(int s) const
{
    CString out;
    CModuleDMapping(m_pDoc, m_nMacId, m_pStation, m_nModuleIndex).FormatInputChannelMapping(out, m_module, s);
    return out;
}

CString CModuleConfigDlg::FormatOutputChannelMapping(int s) const
{
    CString out;
    CModuleDMapping(m_pDoc, m_nMacId, m_pStation, m_nModuleIndex).FormatOutputChannelMapping(out, m_module, s);
    return out;
}

// ---- opening ----

void CModuleConfigDlg::SyncRecordWithDescription(CIoModuleRecord& record, const ModuleDescription& desc) const
{
    // The lookup goes through m_library, so desc must be that library's description. Parameter
    // addresses start behind these lengths, so they have to be set before rows are listed.
    if (const CModuleIoDescription* pVersion = Version(m_nVersionIndex)) {
        record.nConfigInputLength = pVersion->nFields[2];
        record.nConfigOutputLength = pVersion->nFields[5];
    }
    const int count = std::clamp(desc.nMaxParamInst, 0, ModuleDescription::kParams);
    POSITION pos = record.params.GetHeadPosition();
    // Records and definitions are paired by position, and the walk stops at the end of the shorter
    // side.
    for (int i = 0; i < count && pos != nullptr; ++i) {
        CModuleParamRecord& entry = record.params.GetNext(pos);
        const ModuleParamDef& def = desc.params[i];
        entry.nFieldType = def.record.nFieldType;
        // A text already in the record is kept; only an empty one takes the description's name.
        if (entry.strParamText.IsEmpty())
            entry.strParamText = def.strName;
        if (entry.nFieldType == kBitField)
            for (int j = 0; j < CModuleParamRecord::kUnionPairs; ++j)
                entry.unionPairs[j].strComment = def.unionItems[j].strName;
    }
}

BOOL CModuleConfigDlg::OnInitDialog()
{
    CCommitOnOkDlg::OnInitDialog();
    auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // Without a main frame or a document of this class the pointer is null, which the mapping code
    // accepts.
    m_pDoc = pFrame != nullptr ? dynamic_cast<CTessarinDoc*>(pFrame->GetActiveDocument()) : nullptr;
    m_hSelected = nullptr;

    m_library.LoadModule(m_module.nModuleId);
    m_nVersionIndex = ChooseVersionIndex();
    SyncRecordWithDescription(m_module, m_library.GetDescription());
    FillVersionCombo();
    const CString strMdsPath = GetMdsFilePath();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP
        | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB | LVS_EX_INFOTIP);
    LoadVersionTree(m_nVersionIndex);
    InitListColumns();
    // Has to follow LoadVersionTree, which sets the window caption too and would overwrite this
    // one.
    ShowMdsVersionCaption(strMdsPath);

    // The rows are as high as a drop-down list in the dialog's font, so that an editor fits a row.
    m_comboAux.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL, CRect(0, 0, 40, 0), this,
        IDC_MODULE_CONFIG_AUX_COMBO);
    // A drop-down list takes its closed height from its font, so the font is set before the window
    // is measured. A height of 21 gives rows of 24.
    m_comboAux.SetFont(&m_font);
    CRect rcCombo;
    m_comboAux.GetWindowRect(&rcCombo);
    m_nListRowHeight = rcCombo.Height() + 3;
    m_comboAux.ShowWindow(SW_HIDE);
    // The header is attached only when m_header has no window yet, since one object cannot be
    // attached twice. The calls below need that window.
    if (CHeaderCtrl* pHeader = m_list.GetHeaderCtrl(); pHeader != nullptr && m_list.m_header.GetSafeHwnd() == nullptr)
        m_list.m_header.SubclassWindow(pHeader->GetSafeHwnd());
    m_list.m_header.CreateCheckBox();
    m_list.m_header.SetRowHeight(25);
    m_list.m_header.m_checkBox.ShowWindow(SW_HIDE);
    m_list.SetRowHeight(m_nListRowHeight);
    m_list.CreateEditors();
    m_list.HideEditors();

    const ModuleDescription& desc = m_library.GetDescription();
    // Lines "Info1" to "Info3" of the MDS information, and the first text of the second device line.
    SetDlgItemText(IDC_MDS_MODULE_NAME, desc.mdsInfo[0].strSecond);
    SetDlgItemText(IDC_MDS_VERSION, desc.mdsInfo[1].strSecond);
    SetDlgItemText(IDC_MDS_BUILD_DATE, desc.mdsInfo[2].strSecond);
    SetDlgItemText(IDC_MDS_DESCRIPTION, desc.devInfo[1].texts[0]);

    m_editAux.Create(WS_CHILD, CRect(0, 0, 0, 0), this, IDC_MODULE_CONFIG_AUX_EDIT);
    m_editAux.SetFont(&m_font);
    m_editAux.ShowWindow(SW_HIDE);

    // The record stores the combo position itself, and OnErrorProcessChange writes it back in the
    // same form. A value beyond the list leaves nothing selected.
    m_comboErrorProcess.SetCurSel(m_module.nErrorProcess);

    if (CWnd* pLabel = GetDlgItem(IDC_MODULE_VERSION_LABEL))
        pLabel->ShowWindow(SW_HIDE);
    m_comboVersion.ShowWindow(SW_HIDE);
    // Opens on the module's information panel, the same view that selecting the root item gives.
    ShowParameterView(FALSE);
    return TRUE;
}

// Gives the number shown behind the module's name: fields 2 and 5 of the version block plus the
// member counts of its group's entries. Fields of 4 and 2 with entries of 3 and 5 members give 14.
int CModuleConfigDlg::CountModuleItems(int nVersionIndex) const
{
    const CModuleIoDescription* pVersion = Version(nVersionIndex);
    if (pVersion == nullptr)
        return 0;
    int count = pVersion->nFields[2] + pVersion->nFields[5];
    // Entries end here at the first count that is not positive, whereas GroupEntryCount goes by
    // the first empty name.
    if (const ModuleParamGroup* pGroup = Group(nVersionIndex))
        for (int k = 0; k < ModuleParamGroup::kEntries && pGroup->entries[k].nCount > 0; ++k)
            count += pGroup->entries[k].nCount;
    return count;
}

void CModuleConfigDlg::LoadVersionTree(int nVersionIndex)
{
    const CString strName = m_module.szName;
    SetWindowText(AfxLoadText(IDS_MODULE_CONFIGURATION_CAPTION) + strName);
    SetDlgItemText(IDC_MODULE_SELECTION_TEXT, "");
    SetDlgItemText(IDC_MODULE_CONFIG_NAME, strName);
    m_tree.DeleteAllItems();
    // The remembered handle died with the items; GetRowsShown would otherwise ask the tree for the
    // text of a deleted item.
    m_hSelected = nullptr;
    const CModuleIoDescription* pVersion = Version(nVersionIndex);
    FillModuleTree(pVersion != nullptr ? pVersion->nFields[1] : 0);
}

// nGroup only tells whether there is a group to list. The block and the group are looked up
// through m_nVersionIndex, so that field must be set before the tree is loaded.
void CModuleConfigDlg::FillModuleTree(int nGroup)
{
    const CString strName = m_module.szName;
    const HTREEITEM hRoot
        = m_tree.InsertItem(strName + "[ " + AfxDecimalText(CountModuleItems(m_nVersionIndex)) + " ]");
    // A description without version blocks has nothing to show below the module.
    if (const CModuleIoDescription* pVersion = Version(m_nVersionIndex)) {
        const int channels = pVersion->nFields[CModuleIoDescription::kInputCountField]
            + pVersion->nFields[CModuleIoDescription::kOutputCountField];
        // This item must stay the first child: ShowTreeSelection and RefreshParameterList
        // recognise it by its having no previous sibling.
        m_tree.InsertItem(AfxLoadText(IDS_PRESENT_VALUE) + "[ " + AfxDecimalText(channels) + " ]", hRoot);
        const ModuleParamGroup* pGroup = nGroup > 0 ? Group(m_nVersionIndex) : nullptr;
        const int entries = pGroup != nullptr ? GroupEntryCount(*pGroup) : 0;
        // ListSelectedEntry gets the name back by cutting the label at its first bracket, so
        // nothing may stand between the name and the bracket, and a name must not contain one.
        for (int k = 0; k < entries; ++k)
            m_tree.InsertItem(
                pGroup->entries[k].strName + "[ " + AfxDecimalText(pGroup->entries[k].nCount) + " ]", hRoot);
    }
    m_tree.Expand(hRoot, TVE_EXPAND);
}

void CModuleConfigDlg::InitListColumns()
{
    const bool english = GetUiLanguageId() == CModuleLibrary::kLangEnglish;
    CRect rc;
    m_list.GetWindowRect(&rc);
    // The order is fixed by the code that fills rows by cell number: 1 is the index, 3 and 4 the
    // input and output mapping, 5 the value, 6 the comment. The description column takes what the
    // list's width leaves after 460.
    const struct {
        UINT nText;
        int nWidth;
    } columns[kColumns] = {
        { IDS_MAPPING_TO_DEVICE, english ? 140 : 100 },
        { IDS_PARAMETER_INDEX, 50 },
        { IDS_DESCRIPTION, rc.Width() - 460 },
        { IDS_PARAMETER_INPUT, english ? 110 : 120 },
        { IDS_PARAMETER_OUTPUT, english ? 110 : 120 },
        { IDS_PARAMETER_INITIAL, 90 },
        { IDS_COMMENT, 150 },
    };
    // Deleting column 0 moves the others down by one, so the loop runs until no column is left and
    // the call fails.
    while (m_list.DeleteColumn(0)) {
    }
    for (int i = 0; i < kColumns; ++i)
        m_list.InsertColumn(i, AfxLoadText(columns[i].nText), LVCFMT_CENTER, columns[i].nWidth);
}

void CModuleConfigDlg::FillVersionCombo()
{
    m_comboVersion.ResetContent();
    const ModuleDescription& desc = m_library.GetDescription();
    const int count = std::clamp(desc.nVerNumber, 0, ModuleDescription::kVersions);
    for (int i = 0; i < count; ++i)
        m_comboVersion.AddString(FormatVersionText(desc.versions[i].nFields[0]));
    // Position 0 stands for version index 1, and OnVersionChange adds the 1 back, so the combo has
    // to keep its entries in the order they were added.
    if (m_comboVersion.GetCount() > 0)
        m_comboVersion.SetCurSel(m_nVersionIndex - 1);
}

CString CModuleConfigDlg::GetMdsFilePath() const
{
    CString strFolder;
    CModuleLibrary::GetProgramFolder(strFolder);
    static const char* const kCategories[] = { "SIO", "DIO", "AIO", "NAIO", "PIO" };
    // Bits 11 to 13 of the module id pick the folder: 0x1000 gives 2 and so AIO. The values 0 and
    // 5 to 7 fall back to the first folder.
    const int category = (m_module.nConfigModuleId >> 11) & 7;
    const char* folder = category >= 1 && category <= 4 ? kCategories[category] : kCategories[0];
    return strFolder + "\\zrrtuconf\\Module\\" + folder + "\\Eng\\" + m_module.szName + ".mds";
}

void CModuleConfigDlg::ShowMdsVersionCaption(const CString& strPath)
{
    char buffer[1024] {};
    // If the file or the key is missing, the default text comes back. It has no comma, so the
    // caption stays as LoadVersionTree set it.
    GetPrivateProfileString("Version", "Version1", "HelloWorld", buffer, sizeof buffer, strPath);
    CString text = buffer;
    text.Trim();
    // Only the part before the first comma is shown: "1.05,abc" puts 1.05 into the caption.
    const int comma = text.Find(',');
    if (!text.IsEmpty() && comma >= 0)
        SetWindowText(AfxLoadText(IDS_PARAMETERS_SETTING) + " [ MDS Version:" + text.Left(comma) + " ]");
}

// ---- the tree selection ----

void CModuleConfigDlg::OnTreeSelChanged(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    SetDlgItemText(IDC_MODULE_SELECTION_TEXT, m_tree.GetItemText(m_tree.GetSelectedItem()));
    // Index -1 addresses all rows at once, clearing selection and focus wherever they are.
    m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ShowTreeSelection();
    *pResult = 0;
}

void CModuleConfigDlg::ShowTreeSelection()
{
    // Kind and number describe a row of the old list, which no longer exists once the list is
    // refilled.
    m_nRowKind = 0;
    m_nRowNumber = 0;
    m_hSelected = m_tree.GetSelectedItem();
    if (m_hSelected == nullptr)
        return;
    // The editors and the current row belong to the rows about to be deleted, so they are reset
    // first.
    m_list.HideEditors();
    m_list.m_nCurrentRow = -1;
    m_list.DeleteAllItems();
    if (m_hSelected == m_tree.GetRootItem()) {
        ShowParameterView(FALSE);
    } else {
        ShowParameterView(TRUE);
        if (m_tree.GetPrevSiblingItem(m_hSelected) != nullptr) {
            ListSelectedEntry();
        } else {
            AddPresentValueRows(m_list, m_nVersionIndex);
            m_list.m_header.m_checkBox.ShowWindow(SW_HIDE);
        }
    }
    m_comboAux.ShowWindow(SW_HIDE);
    m_list.SetFocus();
}

// Cuts the label at its bracket, so "Filter[ 3 ]" gives "Filter". The name stays in
// m_strGroupText, from which ShowEntryMappings later finds the same parameters again.
void CModuleConfigDlg::ListSelectedEntry()
{
    const CString text = m_tree.GetItemText(m_hSelected);
    const int bracket = text.Find('[');
    m_strGroupText = bracket >= 0 ? text.Left(bracket) : text;
    AddEntryRows(m_list, m_strGroupText, m_nVersionIndex);
}

void CModuleConfigDlg::ShowParameterView(BOOL bShow)
{
    m_list.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    for (const int id : { IDC_MDS_GROUP, IDC_MDS_MODULE_NAME_LABEL, IDC_MDS_VERSION_LABEL, IDC_MDS_BUILD_DATE_LABEL,
             IDC_MDS_MODULE_NAME, IDC_MDS_VERSION, IDC_MDS_BUILD_DATE })
        if (CWnd* pItem = GetDlgItem(id))
            pItem->ShowWindow(bShow ? SW_HIDE : SW_SHOW);
    // These two controls stay hidden in both views.
    for (const int id : { IDC_MDS_DESCRIPTION_LABEL, IDC_MDS_DESCRIPTION })
        if (CWnd* pItem = GetDlgItem(id))
            pItem->ShowWindow(SW_HIDE);
}

// ---- rows ----

int CModuleConfigDlg::AppendRow(CListCtrl& list, const CString (&cells)[kColumns])
{
    // The remaining cells go to the row that InsertItem returns, which need not be the last one if
    // the list sorts.
    const int row = list.InsertItem(list.GetItemCount(), cells[0]);
    for (int c = 1; c < kColumns; ++c)
        list.SetItemText(row, c, cells[c]);
    return row;
}

// Applies the same limits as AddPresentValueRows, so the result equals the rows that method adds
// for this direction. The two must be changed together.
int CModuleConfigDlg::CountChannelRows(BOOL bInput) const
{
    const CModuleIoDescription* pVersion = Version(m_nVersionIndex);
    if (pVersion == nullptr)
        return 0;
    return std::clamp(
        pVersion->nFields[bInput ? CModuleIoDescription::kInputCountField : CModuleIoDescription::kOutputCountField], 0,
        CModuleIoDescription::kEntries);
}

void CModuleConfigDlg::AddPresentValueRows(CListCtrl& list, int nVersionIndex)
{
    const CModuleIoDescription* pVersion = Version(nVersionIndex);
    if (pVersion == nullptr)
        return;
    // Inputs come first: with 4 input channels in an empty list, the first output is row 4.
    for (const BOOL bInput : { TRUE, FALSE }) {
        const auto& channels = bInput ? pVersion->inputs : pVersion->outputs;
        const auto& entries = bInput ? m_module.inputList : m_module.outputList;
        const int count = std::clamp(
            pVersion->nFields[bInput ? CModuleIoDescription::kInputCountField : CModuleIoDescription::kOutputCountField],
            0, CModuleIoDescription::kEntries);
        for (int s = 0; s < count; ++s) {
            // The index cell holds no number, so UpdateMappingCells, which looks rows up by that
            // text, passes channel rows by.
            CString cells[kColumns] = { "*", "---", std::as_const(channels)[s].strText };
            cells[bInput ? 3 : 4] = bInput ? FormatInputChannelMapping(s) : FormatOutputChannelMapping(s);
            // The record may hold fewer channels than the description; the row is still listed,
            // with an empty comment.
            if (s < entries.GetCount())
                cells[6] = entries.GetAt(entries.FindIndex(s)).strText;
            AppendRow(list, cells);
        }
    }
}

void CModuleConfigDlg::ForEachMember(const CString& strName, int nVersionIndex, BOOL bAllForEmpty,
    const std::function<void(int nMember, int nParam)>& visit) const
{
    const ModuleParamGroup* pGroup = Group(nVersionIndex);
    if (pGroup == nullptr)
        return;
    const bool all = bAllForEmpty && strName.IsEmpty();
    const int entries = GroupEntryCount(*pGroup);
    for (int k = 0; k < entries; ++k) {
        const ModuleGroupEntry& entry = pGroup->entries[k];
        if (!all && entry.strName != strName)
            continue;
        const int members = std::clamp(entry.nCount, 0, ModuleGroupEntry::kMembers);
        // The visitor receives the 0-based place within the entry and the 1-based parameter number
        // stored there. That number is not checked here, so visitors must do it.
        for (int m = 0; m < members; ++m)
            visit(m, entry.members[m]);
        // A name selects the first entry that carries it; a later entry of the same name is not
        // visited.
        if (!all)
            return;
    }
}

void CModuleConfigDlg::AddEntryRows(CListCtrl& list, const CString& strName, int nVersionIndex)
{
    // With FALSE an empty name matches no entry and adds no rows, unlike in ShowGroupParameters.
    ForEachMember(strName, nVersionIndex, FALSE, [&](int, int n) { AddParameterRows(list, n); });
}

void CModuleConfigDlg::AddParameterRows(CListCtrl& list, int n)
{
    const ModuleDescription& desc = m_library.GetDescription();
    // A member outside the description or the record cannot be listed.
    if (n < 1 || n > std::clamp(desc.nMaxParamInst, 0, ModuleDescription::kParams))
        return;
    const CModuleParamRecord* pEntry = ParamEntry(n);
    if (pEntry == nullptr)
        return;
    const ModuleParamDef& def = desc.params[n - 1];
    // Only the dialog's own list has this header. Each parameter overwrites the fields, so after
    // an entry is listed they refer to its last listable parameter. The pointers lead into
    // m_library and m_module and hold only while those keep their contents.
    if (&list == &m_list) {
        m_list.m_header.m_nParamNumber = n;
        m_list.m_header.m_pDef = &def;
        m_list.m_header.m_pEntry = ParamEntry(n);
        m_list.m_header.UpdateCheckBox();
    }
    const bool mapped = pEntry->bMapping != 0;
    CString cells[kColumns] = { mapped ? "*" : "", AfxDecimalText(n) };
    if (mapped) {
        cells[3] = FormatParameterMapping(n, TRUE);
        cells[4] = FormatParameterMapping(n, FALSE);
    }
    if (def.record.nFieldType == kBitField) {
        // All rows of a bit field share the mapping star, index and addresses set above; only
        // description, value and comment change from row to row.
        for (int u = 0; u < ModuleParamDef::kUnionItems; ++u) {
            const ModuleUnionItem& item = def.unionItems[u];
            // Skipped items still count in u, because unionPairs is matched to unionItems by
            // position.
            if (item.strKey.IsEmpty() || item.nValueA != 0)
                continue;
            cells[2] = item.strName;
            // A value text with a 1 anywhere counts as set: 01 gives a star, 00 gives two spaces
            // that keep the texts aligned.
            cells[5] = (pEntry->unionPairs[u].strValue.Find('1') >= 0 ? "* " : "  ") + item.strText;
            cells[6] = pEntry->unionPairs[u].strComment;
            AppendRow(list, cells);
        }
        return;
    }
    cells[2] = def.strName;
    cells[5] = FormatValueText(*pEntry, def);
    cells[6] = pEntry->strParamText;
    AppendRow(list, cells);
}

// ---- refreshing after a mapping change ----

void CModuleConfigDlg::UpdateMappingCells(CListCtrl& list, int /*nRow*/, int n)
{
    const CModuleParamRecord* pEntry = ParamEntry(n);
    if (pEntry == nullptr || n > std::clamp(m_library.GetDescription().nMaxParamInst, 0, ModuleDescription::kParams))
        return;
    // The cells of an unmapped parameter are emptied, not left alone, so old addresses vanish when
    // its mapping is switched off.
    const bool mapped = pEntry->bMapping != 0;
    const CString input = mapped ? FormatParameterMapping(n, TRUE) : CString();
    const CString output = mapped ? FormatParameterMapping(n, FALSE) : CString();
    const CString index = AfxDecimalText(n);
    // A parameter's rows are found by their Index text: a bit field before it takes several rows.
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (list.GetItemText(row, 1).CompareNoCase(index) != 0)
            continue;
        list.SetItemText(row, 3, input);
        list.SetItemText(row, 4, output);
    }
}

// Switching one parameter's mapping moves the addresses of the mapped parameters with higher
// numbers, so the cells of all the entry's members are rewritten, not just those of the changed
// one.
void CModuleConfigDlg::ShowGroupParameters(CListCtrl& list, const CString& strName, int nVersionIndex)
{
    ForEachMember(strName, nVersionIndex, TRUE, [&](int m, int n) { UpdateMappingCells(list, m, n); });
}

void CModuleConfigDlg::SetSelectedRow(int nKind, int nNumber)
{
    m_nRowKind = nKind;
    m_nRowNumber = nNumber;
}

// Decides by the remembered item, to which the listed rows belong, and not by the tree's current
// selection. Without a remembered item the answer is kEntryRows.
CParamListOwner::RowsShown CModuleConfigDlg::GetRowsShown() const
{
    if (m_hSelected != nullptr && m_hSelected == m_tree.GetRootItem())
        return kModuleRows;
    CString text = m_hSelected != nullptr ? m_tree.GetItemText(m_hSelected) : CString();
    text.Trim();
    return text.Find(AfxLoadText(IDS_PRESENT_VALUE)) >= 0 ? kPresentValueRows : kEntryRows;
}

void CModuleConfigDlg::RefreshAfterMappingChange(CListCtrl& list)
{
    // The module view is refilled as a whole. Otherwise the cells are rewritten in place, which
    // keeps the rows and the scroll position.
    if (GetRowsShown() == kModuleRows)
        RefreshParameterList();
    else
        ShowEntryMappings(list);
}

void CModuleConfigDlg::ShowEntryMappings(CListCtrl& list)
{
    ShowGroupParameters(list, m_strGroupText, m_nVersionIndex);
}

void CModuleConfigDlg::RefreshParameterList()
{
    m_hSelected = m_tree.GetSelectedItem();
    // Must be read before the rows are deleted, which resets the scroll position.
    const int top = m_list.GetTopIndex();
    if (m_hSelected == nullptr)
        return;
    m_list.DeleteAllItems();
    if (m_hSelected == m_tree.GetRootItem()) {
        // For the module itself the channels and the parameters of all named entries are listed
        // here, whereas ShowTreeSelection shows the information panel for it.
        AddPresentValueRows(m_list, m_nVersionIndex);
        if (const ModuleParamGroup* pGroup = Group(m_nVersionIndex)) {
            const int entries = GroupEntryCount(*pGroup);
            for (int k = 0; k < entries; ++k)
                AddEntryRows(m_list, pGroup->entries[k].strName, m_nVersionIndex);
        }
    } else if (m_tree.GetPrevSiblingItem(m_hSelected) == nullptr) {
        AddPresentValueRows(m_list, m_nVersionIndex);
    } else {
        ListSelectedEntry();
    }
    m_list.SetFocus();
    // The refilled list starts at the top, so scrolling a row 11 below the old top into view
    // brings that top back when twelve rows fit: top 20 asks for row 31. The minimum keeps the row
    // inside a list that became shorter.
    if (m_list.GetItemCount() > kKeepTopRows)
        m_list.EnsureVisible(std::min(top + 11, m_list.GetItemCount() - 1), FALSE);
}

// ---- other controls ----

void CModuleConfigDlg::OnListClick(NMHDR* /*pNMHDR*/, LRESULT* pResult) { *pResult = 0; }

void CModuleConfigDlg::OnErrorProcessChange()
{
    const int sel = m_comboErrorProcess.GetCurSel();
    // Without a selection the position is -1, which must not reach the unsigned byte in the
    // record.
    if (sel >= 0)
        m_module.nErrorProcess = static_cast<BYTE>(sel);
}

void CModuleConfigDlg::OnVersionChange()
{
    const int sel = m_comboVersion.GetCurSel();
    // No selection gives -1 and so index 0, for which Version returns null; the record then stays
    // as it is.
    if (Version(sel + 1) == nullptr)
        return;
    m_nVersionIndex = sel + 1;
    // Parameter addresses are counted from behind these lengths, so they change together with the
    // version.
    m_module.nConfigInputLength = Version(m_nVersionIndex)->nFields[2];
    m_module.nConfigOutputLength = Version(m_nVersionIndex)->nFields[5];
    LoadVersionTree(m_nVersionIndex);
}

HBRUSH CModuleConfigDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    const HBRUSH brush = CCommitOnOkDlg::OnCtlColor(pDC, pWnd, nCtlColor);
    // The colour is set after the base call, which may choose one of its own for the control; the
    // base class's brush is kept.
    if (pWnd != nullptr && pWnd->GetDlgCtrlID() == IDC_MODULE_SELECTION_TEXT)
        pDC->SetTextColor(RGB(0, 0, 0));
    return brush;
}

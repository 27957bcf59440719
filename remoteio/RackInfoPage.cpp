/*
 * Looks up one-line module texts in an ini file below the program folder and sets up the column
 * layout of a rack's slot list. Both look-ups go through one helper and need no page object. The
 * list control is attached by the data exchange that the base class's OnInitDialog starts, so
 * columns are added only after that call.
 */
#include "afx/afx.h"

#include "remoteio/RackInfoPage.h"

#include "afx/DataExchange.h"
#include "remoteio/ModuleLibrary.h"

#include <algorithm>
#include <iterator>

namespace {

CString ModuleDescLine(LPCTSTR lpszSection, const CString& strModuleName)
{
    CString strFolder;
    if (!CModuleLibrary::GetProgramFolder(strFolder))
        return CString();
    const CString strFile = strFolder + _T("\\zrrtuconf\\Module\\ModuleDesc_ENG.ini");
    if (::GetFileAttributes(strFile) == INVALID_FILE_ATTRIBUTES)
        return CString();
    // The size passed counts the terminating null, so a longer text is cut to 254 characters.
    TCHAR buffer[256] {};
    ::GetPrivateProfileString(lpszSection, strModuleName, _T(""), buffer, 255, strFile);
    return buffer;
}

} // namespace

CRackInfoPage::CRackInfoPage(CWnd* pParent)
    : CStationListPage(IDD, pParent)
{
}

CString CRackInfoPage::GetModuleBrief(const CString& strModuleName) { return ModuleDescLine(_T("Brief"), strModuleName); }

CString CRackInfoPage::GetModuleSpec(const CString& strModuleName) { return ModuleDescLine(_T("Spec"), strModuleName); }

void CRackInfoPage::ColumnWidths(int nListWidth, int (&widths)[kColumnCount])
{
    // Input and Output share what the formula leaves: a list 725 wide gives (725 - 125) / 3 = 200
    // for both.
    const int io = (nListWidth - 125) / 3;
    const int fixed[kColumnCount] = { 20, 70, 70, 50, io, io, 200 };
    std::copy(std::begin(fixed), std::end(fixed), widths);
}

void CRackInfoPage::DoDataExchange(CDataExchange* pDX)
{
    CStationListPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATION_RACK_INFO_LIST, m_list);
}

BOOL CRackInfoPage::OnInitDialog()
{
    CStationListPage::OnInitDialog();
    int widths[kColumnCount];
    ColumnWidths(SetUpList(m_list, 0), widths);
    static constexpr UINT kTitles[kColumnCount] = { IDS_STATION_SLOT, IDS_NAME, IDS_FIRMWARE, IDS_DESCRIPTION,
        IDS_INPUT, IDS_OUTPUT, IDS_COMMENT };
    AddColumns(m_list, kTitles, widths);
    return TRUE;
}

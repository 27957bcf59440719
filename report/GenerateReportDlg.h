// The Generate Report dialog: reports the selected network's selected nodes, in detail or briefly, into a new
// workbook of the spreadsheet application. Nothing is passed in or read back; the dialog reads the document and the
// selection itself, and writes nothing of them.
#pragma once

#include "afx/Dialog.h"
#include "devices/EdsParamEntry.h"
#include "resources/resource.h"

#include <map>
#include <vector>

class CExcelDriver;
class CNetworkConfig;
class CNodeConfig;

class CGenerateReportDlg : public CDialog {
public:
    enum { IDD = IDD_GENERATE_REPORT };
    static constexpr int kPositions = 64;
    static constexpr int kMaxParams = 4096;

    explicit CGenerateReportDlg(CWnd* pParent = nullptr);
    ~CGenerateReportDlg() override;

    // Reports the network's selected nodes as m_nReportType says: warnings for nodes without their EDS file, then
    // the workbook. FALSE after telling the user why it could not be started or finished.
    BOOL BuildReport(const CNetworkConfig& network);
    // Reads one node's EDS file: its [Params] entries into m_params (m_nParamCount the largest number read) and its
    // [EnumPar] texts. FALSE after the framework's file-error box when the file cannot be opened.
    BOOL ReadNodeParams(const CString& path, const CNodeConfig& node);
    // The value column's text of parameter n (from 1): its enumeration text and "(value)", or the bare value.
    CString ValueText(int n) const;

    int m_nReportType = -1; // 0 detailed, 1 brief
    CString m_strUnused;
    CString m_strEdsFiles[kPositions];
    // Parameter n in entry n - 1, as the report reads it: link path, name, help, read-only, range, default and the
    // node's value; m_bPresent: the file has the entry.
    std::vector<CEdsParamEntry> m_params;
    int m_nParamCount = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    struct NodeBlock {
        int position = 0;
        BYTE address = 0;
        CString vendor;
        CString deviceType;
        CString productName;
        CString productCode;
        CString majorRev;
        CString minorRev;
    };

    void ClearParams();
    // The nodes to report, in canvas order, after a warning for each whose EDS file is not installed.
    std::vector<NodeBlock> CollectNodes(const CNetworkConfig& network);
    void WriteReport(CExcelDriver& application, const CNetworkConfig& network,
        const std::vector<NodeBlock>& nodes);

    std::map<int, CString> m_enumTexts; // [EnumPar] entry text by parameter number, of the node being read
};

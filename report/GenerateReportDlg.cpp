/*
 * Collects the selected nodes' properties from their installed EDS files and writes them as blocks
 * of framed cells into a new workbook. OnOK passes the selected network to BuildReport, which runs
 * CollectNodes and then WriteReport. CollectNodes also fills m_strEdsFiles, which the detailed
 * report indexes by each block's position, so it must run first. The detailed report calls
 * ReadNodeParams for each node; that refills m_params and m_enumTexts, so a node's rows must be
 * written before the next node is read.
 */
#include "afx/afx.h"

#include "report/GenerateReportDlg.h"

#include "afx/FileException.h"
#include "afx/OleVariant.h"
#include "afx/StdioFile.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "model/NetworkConfig.h"
#include "model/NodeConfig.h"
#include "report/ExcelDriver.h"
#include "devices/EdsParamEntry.h"
#include "scanner/ParamEditDlg.h"
#include "scanner/ParamGridCtrl.h"
#include "model/SelectedNetwork.h"

namespace {

// Alignment codes, line style, weight and colour index as the spreadsheet takes them.
constexpr short kAlignLeft = 2;
constexpr short kAlignCentre = 3;
// The same number as kAlignLeft but a separate code: it goes only to SetVerticalAlignment.
constexpr short kAlignMiddle = 2;
constexpr short kLineContinuous = 1;
constexpr long kWeightThin = 2;
constexpr long kColourBlack = 1;

// The rows a detailed block takes besides its parameters, and a brief block in all.
constexpr int kDetailedRows = 16;
constexpr int kBriefRows = 11;

// An error variant with DISP_E_PARAMNOTFOUND is how Automation marks an optional argument as left
// out.
COleVariant Missing() { return COleVariant(static_cast<long>(DISP_E_PARAMNOTFOUND), VT_ERROR); }
COleVariant Short(short n) { return COleVariant(n, VT_I2); }

// Cell('B', 7) gives "B7". The column is a single letter, and rows count from 1.
CString Cell(char column, int row)
{
    CString name;
    name.Format(_T("%c%d"), column, row);
    return name;
}

// One worksheet and the range operations the report makes on it: each block of cells is one range driver, released
// before the next.
class CSheetWriter {
public:
    explicit CSheetWriter(CExcelDriver& sheet) : m_sheet(sheet) {}

    // The two names are opposite corners; the same name twice gives a single cell.
    CExcelDriver Range(const CString& first, const CString& last)
    {
        const COleVariant a(first.GetString());
        const COleVariant b(last.GetString());
        return CExcelDriver(m_sheet.GetRange(a, b));
    }

    // A title over a merged, centred range.
    void Title(const CString& first, const CString& last, const CString& text)
    {
        CExcelDriver range = Range(first, last);
        range.SetHorizontalAlignment(Short(kAlignCentre));
        // The argument is Across, which merges row by row; the ranges used here are one row high,
        // so each becomes a single cell.
        range.Merge(Short(1));
        // Written after the merge: before it, the text would go into every cell of the range and
        // the merge would meet several values.
        range.SetValue(COleVariant(text.GetString()));
    }

    // A framed cell (or merged range) with its text and alignment; width 0 leaves the column alone.
    void Framed(const CString& first, const CString& last, const CString& text, short horizontal, bool merge,
        short width)
    {
        CExcelDriver range = Range(first, last);
        // A merged range ignores width and gets no vertical alignment.
        if (merge) {
            range.Merge(Short(1));
            range.SetHorizontalAlignment(Short(horizontal));
            range.SetValue(COleVariant(text.GetString()));
            Border(range);
            return;
        }
        range.SetValue(COleVariant(text.GetString()));
        Border(range);
        range.SetHorizontalAlignment(Short(horizontal));
        range.SetVerticalAlignment(Short(kAlignMiddle));
        if (width != 0)
            range.SetColumnWidth(Short(width));
    }

private:
    static void Border(CExcelDriver& range)
    {
        // The colour is given by index, so the Color argument is left out.
        VARIANT result = range.BorderAround(Short(kLineContinuous), kWeightThin, kColourBlack, Missing());
        VariantClear(&result);
    }

    // Held by reference: the sheet's driver must outlive the writer.
    CExcelDriver& m_sheet;
};

// Label k pairs with value k of PropertyValues in WriteReport. Both report loops count to a
// literal 7, so another label also means changing the loops, the values and the row offsets after
// them.
const char* const kPropertyLabels[] = { "NodeAddress : ", "Vendor : ", "DeviceType : ", "ProdCode : ",
    "ProdName : ", "Major Rev : ", "Min Rev : " };

} // namespace

// All kMaxParams entries exist from the start, so entry n - 1 is valid for each number
// ReadNodeParams accepts and the vector never grows.
CGenerateReportDlg::CGenerateReportDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
    , m_params(kMaxParams)
{
}

CGenerateReportDlg::~CGenerateReportDlg() = default;

void CGenerateReportDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The id names the group's first button; the member receives the index of the chosen button
    // within the group.
    DDX_Radio(pDX, IDC_REPORT_DETAILED, m_nReportType);
}

BOOL CGenerateReportDlg::OnInitDialog()
{
    // Every run opens on the detailed report: set before the controls are loaded from the members.
    m_nReportType = 0;
    CDialog::OnInitDialog();
    // Every entry is reset here, which lets ClearParams stop at m_nParamCount later.
    for (CEdsParamEntry& entry : m_params)
        entry.Reset();
    m_nParamCount = 0;
    m_enumTexts.clear();
    return TRUE;
}

void CGenerateReportDlg::ClearParams()
{
    // Only entries up to the count are ever filled: the rest are still as the dialog started.
    for (int k = 0; k < m_nParamCount; ++k)
        m_params[k].Reset();
    m_nParamCount = 0;
    m_enumTexts.clear();
}

void CGenerateReportDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    const CNetworkConfig* network = SelectedNetwork();
    if (network == nullptr) {
        AfxMessageBox(IDS_NO_NODE_SELECTED);
        return;
    }
    // After a failure the dialog stays open, so the user can try again or cancel.
    if (BuildReport(*network))
        CDialog::OnOK();
}

// An empty node list is no error: the workbook then gets its main title alone and the result is
// TRUE.
BOOL CGenerateReportDlg::BuildReport(const CNetworkConfig& network)
{
    // Every warning comes before the spreadsheet application is started.
    const std::vector<NodeBlock> nodes = CollectNodes(network);

    CExcelDriver application;
    if (!application.CreateDispatch(_T("excel.application"))) {
        AfxMessageBox(IDS_REPORT_NO_SPREADSHEET);
        return FALSE;
    }
    try {
        WriteReport(application, network, nodes);
    } catch (CException* e) {
        // The drivers of the sheet, its ranges and collections are gone with the stack; the application's goes on
        // return, and with it what was written is kept.
        e->ReportError();
        // MFC exceptions are caught by pointer and released through their own Delete, which knows
        // whether the object is on the heap.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

std::vector<CGenerateReportDlg::NodeBlock> CGenerateReportDlg::CollectNodes(const CNetworkConfig& network)
{
    CEdsReader reader;
    const CString folder = reader.GetAppDir() + _T("\\EDS\\");
    std::vector<NodeBlock> nodes;
    for (int p = 0; p < kPositions; ++p) {
        // Two lookups lead to a node: the selection gives an index into m_canvasOrder, and that
        // gives the address. With m_selection[0] = 2 and m_canvasOrder[2] = 5, position 0 reports
        // node 5. A value of kNodeCount or more at either step names no node and would overrun the
        // next array.
        const BYTE mark = network.m_selection[p];
        if (mark >= CNetworkConfig::kNodeCount)
            continue;
        const BYTE address = network.m_canvasOrder[mark];
        if (address >= CNetworkConfig::kNodeCount)
            continue;
        const CNodeConfig& node = network.m_nodes[address];
        // The file name is the device's identity, four hex digits a field: vendor 1, type 12,
        // product code 300, revision 2.1 gives 0001000C012C00020001.eds.
        m_strEdsFiles[p].Format(_T("%04X%04X%04X%04X%04X.eds"), node.m_nVendorId, node.m_nDeviceType,
            node.m_nProductCode, node.m_nMajorRev, node.m_nMinorRev);
        // A node without its file costs a warning and is left out; the others are still reported.
        if (!reader.IsEdsInstalled(m_strEdsFiles[p])) {
            CString warning;
            warning.Format(IDS_REPORT_EDS_MISSING, static_cast<int>(address));
            AfxMessageBox(warning, MB_OK);
            continue;
        }
        const CString path = folder + m_strEdsFiles[p];
        NodeBlock block;
        block.position = p;
        block.address = address;
        block.vendor = reader.GetDeviceValue(path, _T("VendName")) + _T("(") + reader.GetDeviceValue(path, _T("VendCode"))
            + _T(")");
        block.deviceType = reader.GetDeviceValue(path, _T("ProdTypeStr")) + _T("(")
            + reader.GetDeviceValue(path, _T("ProdType")) + _T(")");
        // Taken from the node's own record, while the other texts come from the EDS file.
        block.productName = node.m_strName;
        block.productCode = reader.GetDeviceValue(path, _T("ProdCode"));
        block.majorRev = reader.GetDeviceValue(path, _T("MajRev"));
        block.minorRev = reader.GetDeviceValue(path, _T("MinRev"));
        nodes.push_back(block);
    }
    return nodes;
}

void CGenerateReportDlg::WriteReport(
    CExcelDriver& application, const CNetworkConfig& network, const std::vector<NodeBlock>& nodes)
{
    application.SetVisible(TRUE);
    CExcelDriver workbooks(application.GetWorkbooks());
    CExcelDriver workbook(workbooks.Add(Missing()));
    CExcelDriver active;
    // The application's Application property returns a further reference, which TRUE makes this
    // driver release.
    active.AttachDispatch(application.GetApplication(), TRUE);
    // Sheets asked of the application are those of the active workbook, which is the one Add has
    // just created.
    CExcelDriver sheets(active.GetSheets());
    // The collection counts from 1.
    CExcelDriver sheet(sheets.GetItem(Short(1)));
    sheet.Activate();
    CSheetWriter out(sheet);

    // The seven property values, in the order of their labels.
    const auto PropertyValues = [](const NodeBlock& node) {
        std::vector<CString> values(7);
        values[0].Format(_T("%02d"), static_cast<int>(node.address));
        values[1] = node.vendor;
        values[2] = node.deviceType;
        values[3].Format(_T("%d"), CEdsReader().ParseNumber(node.productCode));
        values[4] = node.productName;
        values[5] = node.majorRev;
        values[6] = node.minorRev;
        return values;
    };
    const CString folder = CEdsReader().GetAppDir() + _T("\\EDS\\");
    const bool detailed = m_nReportType == 0;
    CString text;
    if (detailed) {
        out.Title(_T("A1"), _T("D1"), _T("Detailed report for selected device"));
        // r is the row of the block's title. With r = 3 the properties fill rows 5 to 11, the
        // parameter title is in row 13, the column headings in row 15 and parameter 1 in row 16.
        int r = 3;
        for (const NodeBlock& node : nodes) {
            // If the file cannot be opened, m_nParamCount stays 0 and the block ends at its column
            // headings.
            ReadNodeParams(folder + m_strEdsFiles[node.position], network.m_nodes[node.address]);
            text.Format(_T("Node %02d  Device Properties"), static_cast<int>(node.address));
            out.Title(Cell('A', r), Cell('D', r), text);
            const std::vector<CString> values = PropertyValues(node);
            for (int k = 0; k < 7; ++k) {
                const int row = r + 2 + k;
                out.Framed(Cell('A', row), Cell('A', row), kPropertyLabels[k], kAlignLeft, false, 12);
                out.Framed(Cell('B', row), Cell('D', row), values[k], kAlignLeft, true, 0);
            }
            text.Format(_T("Node %02d  Parameters"), static_cast<int>(node.address));
            out.Title(Cell('A', r + 10), Cell('D', r + 10), text);
            const int header = r + 12;
            // These cells set the width of their whole columns; the parameter rows below pass 0
            // and leave it.
            out.Framed(Cell('A', header), Cell('A', header), _T("ID"), kAlignCentre, false, 12);
            out.Framed(Cell('B', header), Cell('B', header), _T("Type"), kAlignCentre, false, 8);
            out.Framed(Cell('C', header), Cell('C', header), _T("ParaName"), kAlignLeft, false, 30);
            out.Framed(Cell('D', header), Cell('D', header), _T("Value"), kAlignLeft, false, 32);
            for (int k = 0; k < m_nParamCount; ++k) {
                const CEdsParamEntry& entry = m_params[k];
                // Unused numbers keep their row: with r = 3 and only parameters 1 and 3 named,
                // rows 16 and 18 are filled and row 17 stays blank.
                if (entry.m_strName.IsEmpty())
                    continue;
                const int row = r + 13 + k;
                text.Format(_T("%d"), k + 1);
                out.Framed(Cell('A', row), Cell('A', row), text, kAlignCentre, false, 0);
                out.Framed(Cell('B', row), Cell('B', row), entry.m_bReadOnly ? _T("R") : _T("R/W"), kAlignCentre,
                    false, 0);
                out.Framed(Cell('C', row), Cell('C', row), entry.m_strName, kAlignLeft, false, 0);
                out.Framed(Cell('D', row), Cell('D', row), ValueText(k + 1), kAlignLeft, false, 0);
            }
            // The count includes the gaps. Ten parameters from r = 3 end in row 25 and the next
            // title goes to row 29, leaving three blank rows.
            r += m_nParamCount + kDetailedRows;
        }
        return;
    }
    out.Title(_T("A1"), _T("B1"), _T("Brief report for selected device"));
    // Here r is the row before the block's title, unlike in the detailed report.
    int r = 2;
    // What CollectNodes gathered is enough here, so no parameters are read.
    for (const NodeBlock& node : nodes) {
        text.Format(_T("Node %02d Brief information"), static_cast<int>(node.address));
        out.Title(Cell('A', r + 1), Cell('B', r + 1), text);
        const std::vector<CString> values = PropertyValues(node);
        for (int k = 0; k < 7; ++k) {
            const int row = r + 3 + k;
            out.Framed(Cell('A', row), Cell('A', row), kPropertyLabels[k], kAlignLeft, false, 12);
            out.Framed(Cell('B', row), Cell('B', row), values[k], kAlignLeft, false, 30);
        }
        // From r = 2 the title is in row 3 and the properties in rows 5 to 11; r becomes 13, so
        // the next title is in row 14 after two blank rows.
        r += kBriefRows;
    }
}

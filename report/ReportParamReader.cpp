// CGenerateReportDlg: one node's EDS parameters and enumeration texts, read in one pass over its file.
#include "afx/afx.h"

#include "report/GenerateReportDlg.h"

#include "afx/FileException.h"
#include "afx/StdioFile.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsParamEntry.h"
#include "devices/EdsReader.h"
#include "devices/EdsStrings.h"
#include "devices/EdsTextRules.h"
#include "model/NodeConfig.h"
#include "scanner/ParamEditDlg.h"
#include "scanner/ParamGridCtrl.h"

namespace {

enum class Section { kOther, kParams, kEnumPar };

bool EndsWith(const CString& text, TCHAR c) { return !text.IsEmpty() && text[text.GetLength() - 1] == c; }

} // namespace

BOOL CGenerateReportDlg::ReadNodeParams(const CString& path, const CNodeConfig& node)
{
    ClearParams();
    CStdioFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText, &error)) {
        CEdsErrorScope::ReportFileError(error);
        return FALSE;
    }
    CEdsReader reader;
    CParamEditDlg fields(nullptr); // only its two text operations are used; it is never shown
    Section section = Section::kOther;
    bool entryOpen = false;
    int number = 0; // the open entry's, 0 when the entry is one the table cannot hold
    CString text;
    const auto complete = [&] {
        entryOpen = false;
        if (number == 0)
            return;
        if (section == Section::kEnumPar) {
            m_enumTexts[number] = text;
            return;
        }
        CEdsParamEntry& entry = m_params[number - 1];
        entry.m_strLinkPath = fields.GetParamField(text, 3);
        entry.m_bReadOnly = (reader.ParseNumber(fields.GetParamField(text, 4)) & 0x10) ? 1 : 0;
        entry.m_strName = reader.TrimToken(fields.GetParamField(text, 7));
        entry.m_strHelp = reader.TrimToken(fields.GetParamField(text, 9));
        entry.m_nMinimum = reader.ParseNumber(fields.GetParamField(text, 10));
        entry.m_nMaximum = reader.ParseNumber(fields.GetParamField(text, 11));
        entry.m_nDefault = reader.ParseNumber(fields.GetParamField(text, 12));
        entry.m_nValue = node.HoldsParamValue(number - 1) ? node.m_params[number - 1].m_nValue : entry.m_nDefault;
    };
    CString line;
    while (file.ReadString(line)) {
        if (line.IsEmpty() || reader.IsCommentLine(line))
            continue;
        const CString stripped = reader.StripBlanks(line);
        // Every header ends the section before it; the ones the report does not read start a section it skips.
        if (eds::IsSectionHeader(eds::View(stripped))) {
            // An entry left open by its section ends with it, unread.
            entryOpen = false;
            section = stripped == "[Params]" ? Section::kParams
                : stripped == "[EnumPar]"    ? Section::kEnumPar
                                             : Section::kOther;
            continue;
        }
        if (section == Section::kOther)
            continue;
        if (!entryOpen) {
            const int equals = line.Find('=');
            if (equals < 0)
                continue;
            const CString key = CParamEditDlg::StripParamPrefix(reader.TrimToken(line.Left(equals)));
            if (key.IsEmpty())
                continue;
            const int n = reader.ParseNumber(key);
            if (n < 1 || n > kMaxParams)
                continue;
            number = n;
            if (section == Section::kParams) {
                m_params[n - 1].m_bPresent = 1;
                m_nParamCount = std::max(m_nParamCount, n);
            }
            // The first line is read as the lines after it are: one layout or the other gives the same fields.
            text = reader.StripBlanks(line.Mid(equals + 1));
            entryOpen = true;
            if (EndsWith(text, ';'))
                complete();
            continue;
        }
        if (EndsWith(stripped, ';')) {
            text += stripped;
            complete();
        } else if (EndsWith(stripped, ',')) {
            text += stripped;
        }
    }
    file.Close();
    return TRUE;
}

CString CGenerateReportDlg::ValueText(int n) const
{
    const CEdsParamEntry& entry = m_params[n - 1];
    CString text;
    const auto found = m_enumTexts.find(n);
    if (found != m_enumTexts.end()) {
        CEdsParamEntry range;
        range.m_nMinimum = entry.m_nMinimum;
        text = CParamGridCtrl::GetOptionText(range, CParamGridCtrl::SplitOptions(found->second), entry.m_nValue);
        text.Trim();
    }
    CString value;
    if (text.IsEmpty())
        value.Format(_T("%d"), entry.m_nValue);
    else
        value.Format(_T("%s(%d)"), text.GetString(), entry.m_nValue);
    return value;
}

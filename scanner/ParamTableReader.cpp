// CParamEditDlg: the parameter table read from the node's EDS file in three passes ([Groups], [Params], [EnumPar]),
// and the two text operations that split EDS entries. Nothing here needs the dialog's window.
#include "afx/afx.h"

#include "scanner/ParamEditDlg.h"

#include "afx/FileException.h"
#include "afx/StdioFile.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "devices/EdsStrings.h"
#include "devices/EdsTextRules.h"
#include "model/NodeConfig.h"

#include <string>
#include <string_view>

namespace {

using eds::ToCString;
using eds::View;

constexpr std::string_view kPrefix = "Param";

std::string_view StripPrefix(std::string_view text)
{
    if (text.size() <= kPrefix.size() || text.substr(0, kPrefix.size()) != kPrefix)
        return {};
    return text.substr(kPrefix.size());
}

// Field n (from 1) by the rule of GetParamField.
std::string_view Field(std::string_view entry, int n)
{
    if (n < 1)
        return {};
    int k = 1;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i < entry.size(); ++i) {
        const char c = entry[i];
        if (c == ';')
            return k == n ? entry.substr(start, i - start) : std::string_view();
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            if (k == n)
                return entry.substr(start, i - start);
            ++k;
            start = i + 1;
        }
    }
    // No ';': a field past the last one is the last one.
    return entry.substr(start);
}

// The text after the second comma outside quotes: a group's members after its name and member count.
std::string_view AfterSecondField(std::string_view entry)
{
    int commas = 0;
    bool quoted = false;
    for (size_t i = 0; i < entry.size(); ++i) {
        if (entry[i] == '"')
            quoted = !quoted;
        else if (entry[i] == ',' && !quoted && ++commas == 2)
            return entry.substr(i + 1);
    }
    return {};
}

int FieldNumber(std::string_view entry, int n) { return eds::ParseNumber(Field(entry, n)); }

std::string WithoutChar(std::string_view text, char drop)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != drop)
            out += c;
    return out;
}

// What a pass does with a line that opens an entry.
enum class Opening { kNothing, kEntry, kStopPass };

// One pass over a section of the file: the line rules common to the three passes. open(key) answers for each line
// with '=' while no entry is open; complete(text) gets each entry opened that ends with its ';'. FALSE when the
// file cannot be opened (after the file-error box unless silent).
template <class Open, class Complete>
BOOL ReadSection(const CString& path, std::string_view header, bool silent, Open open, Complete complete)
{
    CStdioFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText, &error)) {
        if (!silent)
            CEdsErrorScope::ReportFileError(error);
        return FALSE;
    }
    CString line;
    bool inside = false;
    bool entryOpen = false;
    // Gathered apart from CString: an entry without its ';' may run on for the rest of the file.
    std::string text;
    while (file.ReadString(line)) {
        const std::string_view raw = View(line);
        if (raw.empty() || eds::IsCommentLine(raw))
            continue;
        // Only a line holding '[' can be a header: the others need no stripping to be told apart.
        if (eds::MayBeHeader(raw)) {
            const std::string stripped = eds::StripBlanks(raw);
            if (!inside) {
                inside = stripped == header;
                continue;
            }
            // Another known header ends the section; unknown bracketed lines and its own header do not.
            if (stripped != header && eds::IsKnownHeader(stripped))
                break;
        } else if (!inside) {
            continue;
        }
        if (!entryOpen) {
            const size_t equals = raw.find('=');
            if (equals == std::string_view::npos)
                continue;
            const Opening opening = open(eds::TrimToken(raw.substr(0, equals)));
            if (opening == Opening::kStopPass)
                break;
            if (opening == Opening::kNothing)
                continue;
            entryOpen = true;
            text = eds::StripBlanks(raw.substr(equals + 1));
        } else {
            // A continuation line counts only when it ends a field or the entry; any other is dropped.
            const std::string more = eds::StripBlanks(raw);
            if (more.empty() || (more.back() != ',' && more.back() != ';'))
                continue;
            text += more;
        }
        if (!text.empty() && text.back() == ';') {
            entryOpen = false;
            complete(std::string_view(text));
        }
    }
    return TRUE;
}

} // namespace

CString CParamEditDlg::StripParamPrefix(CString line) { return ToCString(StripPrefix(View(line))); }

CString CParamEditDlg::GetParamField(CString entry, int n) { return ToCString(Field(View(entry), n)); }

CString CParamEditDlg::GetEdsPath() const { return CEdsReader().GetAppDir() + _T("\\EDS\\") + m_strEdsFile; }

CParamEditDlg::ReadResult CParamEditDlg::ReadParamTable(const CNodeConfig& node)
{
    if (!ReadGroups())
        return kReadNoFile;
    if (!ReadParams(node) || !ReadEnumPars())
        return kReadFailed;
    return kReadDone;
}

BOOL CParamEditDlg::ReadGroups()
{
    m_groups.clear();
    // The key is not read: the k-th entry is group k, whatever it is called.
    return ReadSection(
        GetEdsPath(), "[Groups]", true, [](const std::string&) { return Opening::kEntry; },
        [this](std::string_view text) {
            CParamGroup group;
            group.m_strName = ToCString(eds::TrimToken(Field(text, 1)));
            group.m_strMembers = ToCString(AfterSecondField(text));
            m_groups.push_back(group);
        });
}

BOOL CParamEditDlg::ReadParams(const CNodeConfig& node)
{
    m_nParamCount = 0;
    m_paramTable.ClearFlags();
    const bool stored = node.m_nNodeFlag != 0;
    int index = -1; // the open entry's, -1 while it is one the table cannot hold
    const auto open = [&](const std::string& key) {
        const std::string_view number = StripPrefix(key);
        if (number.empty())
            return Opening::kNothing;
        const int n = eds::ParseNumber(number);
        // A number the table cannot hold is read past: its lines are no one else's entry.
        index = CEdsParamTable::IsIndex(n - 1) ? n - 1 : -1;
        if (index < 0)
            return Opening::kEntry;
        m_nParamCount = n;
        CEdsParamEntry& entry = m_paramTable[index];
        entry.Reset();
        entry.m_bPresent = 1;
        return Opening::kEntry;
    };
    const auto complete = [&](std::string_view text) {
        if (index < 0)
            return;
        CEdsParamEntry& entry = m_paramTable[index];
        CEdsReader reader;
        const CString whole = ToCString(text);
        entry.m_strLinkPath = ToCString(Field(text, 3));
        entry.m_nDescriptor = static_cast<DWORD>(reader.GetParamDescriptor(whole));
        entry.m_bReadOnly = (entry.m_nDescriptor & CEdsParamEntry::kDescReadOnly) ? 1 : 0;
        entry.m_nDataType = static_cast<WORD>(FieldNumber(text, 5));
        entry.m_nDataSize = static_cast<WORD>(FieldNumber(text, 6));
        entry.m_strUnits = ToCString(WithoutChar(Field(text, 8), '"'));
        entry.m_strHelp = ToCString(eds::TrimToken(Field(text, 9)));
        entry.m_nMinimum = FieldNumber(text, 10);
        entry.m_nMaximum = FieldNumber(text, 11);
        entry.m_nDefault = FieldNumber(text, 12);
        reader.GetParamScaling(ToCString(WithoutChar(text, ';')), entry.m_nMultiplier, entry.m_nDivisor,
            entry.m_nBase, entry.m_nOffset);
        entry.m_nDecimals = static_cast<BYTE>(reader.GetParamPrecision(whole));
        if (stored) {
            const CNodeParamValue& value = node.m_params[index];
            entry.m_strName = value.m_strText;
            entry.m_nValue = value.m_nValue;
        } else {
            entry.m_strName = ToCString(eds::TrimToken(Field(text, 7)));
            entry.m_nValue = entry.m_nDefault;
        }
    };
    return ReadSection(GetEdsPath(), "[Params]", false, open, complete);
}

BOOL CParamEditDlg::ReadEnumPars()
{
    const auto open = [this](const std::string& key) {
        const std::string_view number = StripPrefix(key);
        if (number.empty())
            return Opening::kNothing;
        const int n = eds::ParseNumber(number);
        if (n == 0) {
            AfxMessageBox(IDS_READ_EDS_FAILED);
            return Opening::kStopPass;
        }
        // Any parameter [Params] declared, whatever order the file lists them in.
        if (CEdsParamTable::IsIndex(n - 1) && m_paramTable[n - 1].m_bPresent)
            m_paramTable[n - 1].m_bHasEnum = 1;
        return Opening::kEntry;
    };
    return ReadSection(GetEdsPath(), "[EnumPar]", false, open, [](std::string_view) {});
}

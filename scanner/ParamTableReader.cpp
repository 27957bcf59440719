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

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The fields of an entry text by the rule of GetParamField, split once: the reader takes a dozen of each entry.
class CEntryFields {
public:
    CEntryFields() = default;
    explicit CEntryFields(std::string_view entry) { Split(entry); }

    // Fields past the first `fields` are not looked for: asked for, they read as past the last.
    void Split(std::string_view entry, size_t fields = SIZE_MAX)
    {
        m_entry = entry;
        m_ends.clear();
        m_bEnded = false;
        bool quoted = false;
        for (size_t i = 0; i < entry.size() && m_ends.size() < fields; ++i) {
            const char c = entry[i];
            if (c == ';') {
                m_bEnded = true;
                m_ends.push_back(i);
                return;
            }
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                m_ends.push_back(i);
        }
        if (m_ends.size() < fields)
            m_ends.push_back(entry.size());
    }

    // Field n, from 1; past the last one "" when the entry is ended by a ';', else the last field.
    std::string_view operator[](int n) const
    {
        if (n < 1)
            return {};
        const size_t count = m_ends.size();
        if (static_cast<size_t>(n) > count) {
            if (m_bEnded)
                return {};
            n = static_cast<int>(count);
        }
        const size_t start = n == 1 ? 0 : m_ends[n - 2] + 1;
        return m_entry.substr(start, m_ends[n - 1] - start);
    }
    // The text after field n's separator, to the end of the text; "" when field n is the last.
    std::string_view After(int n) const
    {
        if (n < 1 || static_cast<size_t>(n) >= m_ends.size())
            return {};
        return m_entry.substr(m_ends[n - 1] + 1);
    }

private:
    std::string_view m_entry;
    std::vector<size_t> m_ends; // where each field ends: at a separator, the ';' or the end of the text
    bool m_bEnded = false;
};

// The last [Params] field the table takes by number; the scaling and decimals come from the reader's own rules.
constexpr size_t kLastFieldRead = 12;

int FieldNumber(const CEntryFields& fields, int n) { return eds::ParseNumber(fields[n]); }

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
        if (!inside) {
            // Before the section only its header counts; only a line holding '[' can strip to it.
            inside = eds::MayBeHeader(raw) && eds::StripBlanks(raw) == header;
            continue;
        }
        if (raw.empty() || eds::IsCommentLine(raw))
            continue;
        // Another known header ends the section; unknown bracketed lines and its own header do not.
        if (eds::MayBeHeader(raw)) {
            const std::string stripped = eds::StripBlanks(raw);
            if (stripped != header && eds::IsKnownHeader(stripped))
                break;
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
            text.clear();
            eds::AppendStripBlanks(raw.substr(equals + 1), text);
        } else {
            // A continuation line counts only when it ends a field or the entry; any other is dropped.
            const size_t before = text.size();
            eds::AppendStripBlanks(raw, text);
            if (text.size() == before || (text.back() != ',' && text.back() != ';')) {
                text.resize(before);
                continue;
            }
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

CString CParamEditDlg::GetParamField(CString entry, int n) { return ToCString(CEntryFields(View(entry))[n]); }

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
            const CEntryFields fields(text);
            CParamGroup group;
            group.m_strName = ToCString(eds::TrimToken(fields[1]));
            group.m_strMembers = ToCString(fields.After(2));
            m_groups.push_back(group);
        });
}

BOOL CParamEditDlg::ReadParams(const CNodeConfig& node)
{
    m_nParamCount = 0;
    m_paramTable.ClearFlags();
    const bool stored = node.m_nNodeFlag != 0;
    int index = -1; // the open entry's, -1 while it is one the table cannot hold
    CEntryFields fields;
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
        fields.Split(text, kLastFieldRead);
        // The reader's scaling wants the text without its ';'s; its descriptor and decimals read the same from it.
        const std::string_view body = text.substr(0, text.size() - 1); // a complete entry ends with its ';'
        const CString plain = ToCString(body.find(';') == std::string_view::npos ? body : WithoutChar(body, ';'));
        CEdsReader reader;
        entry.m_strLinkPath = ToCString(fields[3]);
        entry.m_nDescriptor = static_cast<DWORD>(reader.GetParamDescriptor(plain));
        entry.m_bReadOnly = (entry.m_nDescriptor & CEdsParamEntry::kDescReadOnly) ? 1 : 0;
        entry.m_nDataType = static_cast<WORD>(FieldNumber(fields, 5));
        entry.m_nDataSize = static_cast<WORD>(FieldNumber(fields, 6));
        entry.m_strUnits = ToCString(WithoutChar(fields[8], '"'));
        entry.m_strHelp = ToCString(eds::TrimToken(fields[9]));
        entry.m_nMinimum = FieldNumber(fields, 10);
        entry.m_nMaximum = FieldNumber(fields, 11);
        entry.m_nDefault = FieldNumber(fields, 12);
        reader.GetParamScaling(plain, entry.m_nMultiplier, entry.m_nDivisor, entry.m_nBase, entry.m_nOffset);
        entry.m_nDecimals = static_cast<BYTE>(reader.GetParamPrecision(plain));
        if (stored) {
            const CNodeParamValue& value = node.m_params[index];
            entry.m_strName = value.m_strText;
            entry.m_nValue = value.m_nValue;
        } else {
            entry.m_strName = ToCString(eds::TrimToken(fields[7]));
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

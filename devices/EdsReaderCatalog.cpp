// CEdsReader: the identity key of an EDS file and the icon table "SYS\deviceicon.cfg" (fixed columns: key 0-19,
// five blanks, icon number 25-29).
#include "devices/EdsReader.h"

#include "afx/AfxResources.h"
#include "afx/File.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsStrings.h"
#include "devices/EdsText.h"
#include "devices/EdsTextCache.h"
#include "devices/TextFileReplace.h"
#include "resources/resource.h"

#include <string>
#include <vector>

namespace {

constexpr int kNumberColumn = 25;
constexpr const char* kKeyNumberGap = "     ";

using eds::ToCString;
using eds::View;

// Appends one line to the table, on a line of its own even when the table does not end with a line break.
bool AppendIconLine(LPCTSTR path, const CString& line)
{
    CFile table;
    if (!table.Open(path, CFile::modeReadWrite | CFile::shareDenyWrite | CFile::typeBinary))
        return false;
    try {
        CString bytes;
        if (table.GetLength() > 0) {
            char last = 0;
            table.Seek(-1, CFile::end);
            if (table.Read(&last, 1) == 1 && last != '\n')
                bytes = "\r\n";
        }
        bytes += line + "\r\n";
        table.SeekToEnd();
        table.Write(bytes.GetString(), static_cast<UINT>(bytes.GetLength()));
        table.Close();
    } catch (CFileException* e) {
        e->Delete();
        table.Abort();
        return false;
    }
    return true;
}

} // namespace

CString CEdsReader::MakeIdentityKey(const CString& file)
{
    static const char* const keywords[] = { "VendCode", "ProdType", "ProdCode", "MajRev", "MinRev" };
    CString key;
    for (const char* keyword : keywords) {
        const CString value = GetDeviceValue(file, keyword);
        if (value.IsEmpty())
            return CString();
        const int number = ParseNumber(value);
        // Five digits would break the table columns and the "%04X..." file names: no installable identity.
        if (number < 0 || number > 0xFFFF)
            return CString();
        key.AppendFormat("%04X", number);
    }
    return key;
}

BOOL CEdsReader::MatchIconConfigLine(const CString& line, const CString& key, CString& number)
{
    if (line.IsEmpty() || line.Left(kIdentityKeyLength) != key)
        return FALSE;
    number = line.Mid(kNumberColumn, kIconNumberLength);
    return TRUE;
}

CString CEdsReader::GetIconConfigEntry(CString path, CString key)
{
    const auto text = CEdsTextCache::Load(path);
    if (!text)
        return CString();
    CString number;
    for (size_t i = 0; i < text->GetLineCount(); ++i)
        if (MatchIconConfigLine(ToCString(text->GetLine(i)), key, number))
            return number;
    return CString();
}

int CEdsReader::SetIconConfigEntry(CString path, CString key, CString number)
{
    // A line of other widths would shift the columns every reader relies on.
    if (key.GetLength() != kIdentityKeyLength || number.GetLength() != kIconNumberLength)
        return 0;
    // The table must exist and be writable; it is never created here.
    CFile probe;
    CFileException error;
    if (!probe.Open(path, CFile::modeReadWrite | CFile::shareDenyNone, &error)) {
        CEdsErrorScope::ReportFileError(error);
        return 0;
    }
    probe.Close();
    const auto text = CEdsTextCache::Load(path);
    if (!text)
        return 0;
    const CString newLine = key + kKeyNumberGap + number;
    std::vector<std::string> lines;
    int matches = 0;
    CString unused;
    for (size_t i = 0; i < text->GetLineCount(); ++i) {
        const CString line = ToCString(text->GetLine(i));
        const bool match = MatchIconConfigLine(line, key, unused);
        matches += match ? 1 : 0;
        lines.emplace_back(View(match ? newLine : line));
    }
    if (matches > 1) {
        AfxMessageBox(IDS_ICON_CONFIG_CHANGED);
        return 0;
    }
    if (matches == 0) {
        const bool appended = AppendIconLine(path, newLine);
        CEdsTextCache::Invalidate(path);
        if (!appended) {
            AfxMessageBox(IDS_ICON_CONFIG_OPEN_FAILED);
            return 0;
        }
        return 1;
    }
    return eds::ReplaceLines(path, lines) ? 1 : 0;
}

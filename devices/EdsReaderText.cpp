// CEdsReader: the character rules, [Device] and ini values, numbers, the program folder, file counts and line
// deletion.
#include "devices/EdsReader.h"

#include "devices/EdsErrorScope.h"
#include "devices/EdsStrings.h"
#include "devices/EdsText.h"
#include "devices/EdsTextCache.h"
#include "devices/EdsTextRules.h"
#include "devices/TextFileReplace.h"
#include "afx/File.h"
#include "afx/WinApp.h"
#include "win/crt.h"
#include "win/fileapi.h"
#include "win/process.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

using eds::ToCString;
using eds::Upper;
using eds::View;

// Lets through what is neither a folder nor the "." and ".." entries, so a subfolder whose name
// fits the pattern, such as "old.eds", is neither counted nor matched.
bool IsRegularEntry(const WIN32_FIND_DATA& data)
{
    const std::string_view name(data.cFileName);
    return name != "." && name != ".." && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Calls visit with every regular file matching pattern until it returns true; a missing folder lists nothing.
template <class Visit>
bool ForEachFile(const CString& pattern, Visit visit)
{
    WIN32_FIND_DATA data {};
    const HANDLE find = FindFirstFile(pattern, &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool stopped = false;
    do {
        // The entry is tested first, so visit never sees a folder. A true answer leaves by break,
        // not by return, because the find handle must still be closed below.
        if (IsRegularEntry(data) && visit(data)) {
            stopped = true;
            break;
        }
    } while (FindNextFile(find, &data));
    FindClose(find);
    return stopped;
}

} // namespace

// These four only convert between CString and views. The rules are the eds:: functions, and
// CEdsText builds its index with some of them, so a change there also changes which device values
// and entries are found.
BOOL CEdsReader::IsCommentLine(CString line) { return eds::IsCommentLine(View(line)); }
CString CEdsReader::StripBlanks(CString text) { return ToCString(eds::StripBlanks(View(text))); }
CString CEdsReader::TrimToken(CString text) { return ToCString(eds::TrimToken(View(text))); }
CString CEdsReader::StripToSemicolon(CString text) { return ToCString(eds::StripToSemicolon(View(text))); }

// An unreadable file, an absent keyword and a keyword with nothing after its "=" all give the
// empty string, so callers cannot tell them apart.
CString CEdsReader::GetDeviceValue(const CString& file, const CString& keyword)
{
    const auto text = CEdsTextCache::Load(file);
    std::string value;
    if (!text || !text->FindDeviceValue(View(keyword), value))
        return CString();
    return ToCString(value);
}

// The section is compared with the whole stripped line, so it is passed with its brackets, as
// "[Name]". Within the section the last matching key wins: "A=1" followed by "A=2" gives "2",
// whereas GetDeviceValue keeps the first.
CString CEdsReader::GetIniValue(CString section, CString file, CString key)
{
    const auto text = CEdsTextCache::Load(file);
    if (!text)
        return CString();
    const std::string_view wantedSection = View(section);
    const std::string_view wantedKey = View(key);
    std::string_view result;
    bool inSection = false;
    for (size_t i = 0; i < text->GetLineCount(); ++i) {
        const std::string_view line = eds::StripToSemicolon(text->GetLine(i));
        if (inSection) {
            // A bracket anywhere in the stripped line ends the search, even within a value: after
            // "Name=a[1]" no further key is read. A second section of the same name is not reached
            // either.
            if (line.find_first_of("[]") != std::string_view::npos)
                break;
            const size_t equals = line.find('=');
            // The key is not trimmed: "Key =" names "Key ", which no caller asks for.
            if (equals != std::string_view::npos && win::EqualNoCase(line.substr(0, equals), wantedKey))
                result = eds::StripToSemicolon(line.substr(equals + 1));
        }
        // Tested after the key step, so the header's own brackets do not end the section it opens.
        if (win::EqualNoCase(line, wantedSection))
            inSection = true;
    }
    return ToCString(result);
}

int CEdsReader::ParseNumber(CString text) { return eds::ParseNumber(View(text)); }
// Shares eds::ParseNumber with ParseNumber, so a change to that rule reaches both.
int CEdsReader::ParseIniNumber(CString text) { return eds::ParseNumber(View(text)); }
int CEdsReader::ParseHex(CString text) { return eds::ParseHex(View(text)); }
int CEdsReader::HexDigitValue(TCHAR c) { return eds::HexDigitValue(c); }

CString CEdsReader::GetAppDir() { return AfxGetProgramFolder(); }

int CEdsReader::CountFiles(CString folder, CString suffix)
{
    int count = 0;
    // The suffix follows "*", so ".eds" lists "folder\*.eds". Returning false keeps the walk going
    // to the last file.
    ForEachFile(folder + _T("\\*") + suffix, [&count](const WIN32_FIND_DATA&) {
        ++count;
        return false;
    });
    return count;
}

// The name is a bare file name with its extension. Upper folds only a to z, so "abc.eds" matches
// "ABC.EDS", while other bytes must be equal.
BOOL CEdsReader::IsEdsInstalled(CString name)
{
    if (name.IsEmpty())
        return FALSE;
    const std::string wanted = Upper(View(name));
    return ForEachFile(GetAppDir() + _T("\\EDS\\*.eds"),
        [&wanted](const WIN32_FIND_DATA& data) { return Upper(data.cFileName) == wanted; });
}

// The match is a case-sensitive substring: "Slot1" also removes a line holding "Slot10".
void CEdsReader::DeleteLinesContaining(CString file, CString text)
{
    // Every line contains the empty text: deleting by it would wipe the file.
    if (text.IsEmpty())
        return;
    // The rewrite replaces the file, so it must exist and be writable, as an open for writing would require.
    CFile probe;
    CFileException error;
    if (!probe.Open(file, CFile::modeReadWrite | CFile::shareDenyNone, &error)) {
        CEdsErrorScope::ReportFileError(error);
        return;
    }
    probe.Close();
    const auto source = CEdsTextCache::Load(file);
    if (!source)
        return;
    // Holds copies of the lines, so the list does not depend on the loaded text while the file is
    // replaced.
    std::vector<std::string> kept;
    const std::string_view wanted = View(text);
    for (size_t i = 0; i < source->GetLineCount(); ++i) {
        const std::string_view line = source->GetLine(i);
        if (line.find(wanted) == std::string_view::npos)
            kept.emplace_back(line);
    }
    eds::ReplaceLines(file, kept);
}

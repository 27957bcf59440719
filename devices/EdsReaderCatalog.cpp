// CEdsReader: the identity key of an EDS file and the icon table "SYS\deviceicon.cfg" (fixed columns: key 0-19,
// five blanks, icon number 25-29).
#include "devices/EdsReader.h"
#include "devices/EdsReaderIconConfig.h"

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

// Appends lines (each ended by CR LF) to the table, the first on a line of its own even when the table does not end
// with a line break.
bool AppendIconLines(LPCTSTR path, const std::string& lines)
{
    CFile table;
    if (!table.Open(path, CFile::modeReadWrite | CFile::shareDenyWrite | CFile::typeBinary))
        return false;
    try {
        std::string bytes;
        if (table.GetLength() > 0) {
            char last = 0;
            table.Seek(-1, CFile::end);
            if (table.Read(&last, 1) == 1 && last != '\n')
                bytes = "\r\n";
        }
        bytes += lines;
        table.SeekToEnd();
        table.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        table.Close();
    } catch (CFileException* e) {
        e->Delete();
        table.Abort();
        return false;
    }
    return true;
}

// Opens the table for writing, as every change needs; false after the file-error box.
bool ProbeWritable(LPCTSTR path, CFile& table)
{
    CFileException error;
    if (!table.Open(path, CFile::modeReadWrite | CFile::shareDenyNone, &error)) {
        CEdsErrorScope::ReportFileError(error);
        return false;
    }
    return true;
}

// A table this large, or one whose data a Ctrl-Z ends before the end of the file, is changed one call at a time: its
// lines added later would not all be read back (see CEdsTextCache), which the held lines could not follow.
constexpr uint64_t kBatchLimit = CEdsTextCache::kMaxFileBytes / 4;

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
    if (!ProbeWritable(path, probe))
        return 0;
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
        const bool appended = AppendIconLines(path, std::string(View(newLine)) + "\r\n");
        CEdsTextCache::Invalidate(path);
        if (!appended) {
            AfxMessageBox(IDS_ICON_CONFIG_OPEN_FAILED);
            return 0;
        }
        return 1;
    }
    return eds::ReplaceLines(path, lines) ? 1 : 0;
}

CIconConfigEdit::CIconConfigEdit(const CString& path) : m_path(path) {}

CIconConfigEdit::~CIconConfigEdit() { Write(); }

void CIconConfigEdit::Forget()
{
    m_loaded = false;
    m_lines.clear();
    m_keyLines.clear();
    m_size = 0;
    m_lineBytes = 0;
    m_rewrite = false;
    m_appended.clear();
}

void CIconConfigEdit::AddLine(std::string line)
{
    if (line.size() >= static_cast<size_t>(CEdsReader::kIdentityKeyLength))
        m_keyLines[line.substr(0, CEdsReader::kIdentityKeyLength)].push_back(static_cast<uint32_t>(m_lines.size()));
    m_lineBytes += line.size() + 2;
    m_lines.push_back(std::move(line));
}

CIconConfigEdit::LoadResult CIconConfigEdit::Load()
{
    Forget();
    CFile table;
    if (!ProbeWritable(m_path, table))
        return LoadResult::Failed;
    bool oneAtATime = true;
    try {
        m_size = table.GetLength();
        if (m_size <= kBatchLimit) {
            std::string bytes(static_cast<size_t>(m_size), '\0');
            const UINT read = bytes.empty() ? 0 : table.Read(bytes.data(), static_cast<UINT>(bytes.size()));
            oneAtATime = read != bytes.size() || bytes.find('\x1A') != std::string::npos;
            m_endsLine = bytes.empty() || bytes.back() == '\n';
        }
        table.Close();
    } catch (CFileException* e) {
        e->Delete();
        table.Abort();
    }
    if (oneAtATime)
        return LoadResult::OneAtATime;
    const auto text = CEdsTextCache::Load(m_path);
    if (!text)
        return LoadResult::Failed;
    m_lines.reserve(text->GetLineCount());
    for (size_t i = 0; i < text->GetLineCount(); ++i)
        AddLine(std::string(text->GetLine(i)));
    m_loaded = true;
    return LoadResult::Loaded;
}

int CIconConfigEdit::Set(const CString& key, const CString& number)
{
    if (key.GetLength() != CEdsReader::kIdentityKeyLength || number.GetLength() != CEdsReader::kIconNumberLength)
        return 0;
    if (m_loaded && m_size > kBatchLimit)
        Write();
    if (!m_loaded) {
        switch (Load()) {
        case LoadResult::Failed:
            return 0;
        case LoadResult::OneAtATime:
            return CEdsReader().SetIconConfigEntry(m_path, key, number);
        case LoadResult::Loaded:
            break;
        }
    }
    std::string line = std::string(View(key)) + kKeyNumberGap + std::string(View(number));
    const auto found = m_keyLines.find(std::string(View(key)));
    const size_t matches = found == m_keyLines.end() ? 0 : found->second.size();
    if (matches > 1) {
        Write();
        AfxMessageBox(IDS_ICON_CONFIG_CHANGED);
        return 0;
    }
    if (matches == 1) {
        // The table is written anew from its lines, each ended by CR LF.
        std::string& old = m_lines[found->second.front()];
        m_lineBytes = m_lineBytes - old.size() + line.size();
        old = std::move(line);
        m_rewrite = true;
        m_appended.clear();
        m_size = m_lineBytes;
        m_endsLine = true;
        return 1;
    }
    if (!m_rewrite) {
        m_size += (m_endsLine ? 0 : 2) + line.size() + 2;
        m_endsLine = true;
        m_appended += line + "\r\n";
    } else {
        m_size += line.size() + 2;
    }
    AddLine(std::move(line));
    return 1;
}

BOOL CIconConfigEdit::Write()
{
    if (!m_loaded || (!m_rewrite && m_appended.empty())) {
        if (m_loaded && m_size > kBatchLimit)
            Forget();
        return TRUE;
    }
    BOOL done = TRUE;
    if (m_rewrite) {
        done = eds::ReplaceLines(m_path, m_lines);
    } else {
        done = AppendIconLines(m_path, m_appended) ? TRUE : FALSE;
        CEdsTextCache::Invalidate(m_path);
        if (!done)
            AfxMessageBox(IDS_ICON_CONFIG_OPEN_FAILED);
    }
    m_rewrite = false;
    m_appended.clear();
    // After a failure the table is read again; a table grown past the batch's bound goes one call at a time.
    if (!done || m_size > kBatchLimit)
        Forget();
    return done;
}

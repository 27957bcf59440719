/*
 * Installs one device at a time from paths chosen elsewhere. InstallableKey turns an EDS path into
 * a key, CopyEds stores the file under that key, IconNumberFor turns an icon path into a table
 * number, and RecordIcon ties the number to the key in m_records. Paths are compared only after
 * Normalised, so that different spellings of one file match. The numbers given out depend on what
 * earlier calls on the same installer left in m_nNextIcon, m_iconNames and m_copiedIcons, so a
 * batch must share one installer.
 */
#include "afx/afx.h"

#include "edswizard/EdsInstaller.h"

#include "afx/FileFind.h"
#include "devices/CatalogTables.h"
#include "devices/EdsReader.h"
#include "devices/EdsStrings.h"
#include "edswizard/SelectIconDlg.h"
#include "resources/resource.h"
#include "win/fileapi.h"
#include "win/formatmessage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

// ConfigPath reads m_strAppDir, so m_strAppDir must stay declared before m_records: members are
// initialised in the order of their declaration.
CEdsInstaller::CEdsInstaller() : m_strAppDir(CEdsReader().GetAppDir()), m_records(ConfigPath()) {}

namespace {

bool IsRegularFile(const CString& path)
{
    const DWORD attributes = ::GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CString FolderOf(const CString& path)
{
    // ReverseFind gives -1 for a missing separator, so the larger result is the last separator of
    // either kind.
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    return slash < 0 ? CString() : path.Left(slash);
}

CString NameOf(const CString& path)
{
    const int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    // Without a separator slash is -1 and Mid(0) returns the whole path.
    return path.Mid(slash + 1);
}

} // namespace

std::string CEdsInstaller::Normalised(const CString& path)
{
    TCHAR full[4096] = {};
    const DWORD length = ::GetFullPathName(path, sizeof full, full, nullptr);
    // GetFullPathName returns 0 on failure and the size it needs when the buffer is too small;
    // either way the path is used as it was given.
    std::string text = length > 0 && length < sizeof full ? std::string(full, length) : std::string(path);
    for (char& c : text)
        c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The limit of 3 keeps the backslash of a drive root: "C:\" stays, while "C:\EDS\" becomes
    // "C:\EDS".
    while (text.size() > 3 && text.back() == '\\')
        text.pop_back();
    return text;
}

CString CEdsInstaller::InstallableKey(const CString& edsPath)
{
    if (edsPath.IsEmpty() || !IsRegularFile(edsPath))
        return CString();
    const CString key = CEdsReader().MakeIdentityKey(edsPath);
    // A key of any other length counts as no identity, so callers need only test for an empty
    // string.
    return key.GetLength() == CEdsReader::kIdentityKeyLength ? key : CString();
}

CString CEdsInstaller::CopyFailure(const CString& from, const CString& to)
{
    TCHAR cause[512] = {};
    ::FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ::GetLastError(), 0, cause,
                    sizeof cause, nullptr);
    CString text;
    AfxFormatString2(text, IDS_EDS_COPY_FAILED, from, to);
    CString reason(cause);
    // System messages end in a line break, which would otherwise split the sentence.
    reason.TrimRight();
    text.Replace("%3", reason);
    return text;
}

BOOL CEdsInstaller::CopyEds(const CString& edsPath, const CString& key, CString& strError) const
{
    const CString target = EdsFolder() + "\\" + key + ".eds";
    if (Normalised(edsPath) == Normalised(target))
        return TRUE; // the installed file itself was chosen: it is in place
    // FALSE lets the copy replace an existing file, so installing a device again updates its EDS
    // file.
    if (::CopyFile(edsPath, target, FALSE))
        return TRUE;
    strError = CopyFailure(edsPath, target);
    return FALSE;
}

int CEdsInstaller::LibraryNumber(const CString& iconPath) const
{
    if (Normalised(FolderOf(iconPath)) != Normalised(IconFolder()))
        return -1;
    return IconLibraryNumber(NameOf(iconPath));
}

int CEdsInstaller::NextIconNumber() const
{
    // The default icon 99999 is counted too but lies outside the running numbers, hence less one:
    // 00000 to 00010 and 99999 make 12 files, and the search starts at 11. An empty folder gives 0
    // instead of -1.
    return FreeIconNumber(std::max(0, CEdsReader().CountFiles(IconFolder(), "ico") - 1));
}

int CEdsInstaller::FreeIconNumber(int from) const
{
    CString name;
    // Gaps or foreign files can make the count point at a used number, so the search goes up until
    // a name has no attributes.
    for (int number = from;; ++number) {
        name.Format("%s\\%05d.ICO", static_cast<LPCTSTR>(IconFolder()), number);
        if (::GetFileAttributes(name) == INVALID_FILE_ATTRIBUTES)
            return number;
    }
}

namespace {

// The upper-case name of icon number's file: names compare so in the listed icon folder.
std::string IconFileKey(int number)
{
    char name[32];
    // The padding must match the names written into the icon folder: 7 gives "00007.ICO".
    std::snprintf(name, sizeof name, "%05d.ICO", number);
    return name;
}

} // namespace

int CEdsInstaller::FreeListedIconNumber(int from)
{
    if (!m_bIconsListed) {
        m_bIconsListed = TRUE;
        CFileFind finder;
        for (BOOL more = finder.FindFile(IconFolder() + "\\*"); more;) {
            // FindNextFile loads the current entry and tells whether another follows, so the entry
            // is used after the call, even when the result is FALSE.
            more = finder.FindNextFile();
            if (!finder.IsDots())
                m_iconNames.insert(eds::Upper(eds::View(finder.GetFileName())));
        }
    }
    int number = from;
    // With 00012.ICO and 00013.ICO in the set, a search from 12 gives 14.
    while (m_iconNames.count(IconFileKey(number)))
        ++number;
    return number;
}

CString CEdsInstaller::IconNumberFor(const CString& iconPath, CString& strError)
{
    CString number;
    const int library = LibraryNumber(iconPath);
    if (library >= 0) {
        number.Format("%05d", library);
        return number;
    }
    // The normalised path is the map key, so one icon named in two spellings is copied once.
    const std::string source = Normalised(iconPath);
    const auto copied = m_copiedIcons.find(source);
    if (copied != m_copiedIcons.end())
        return copied->second;
    // Each copy adds one icon, so a new count would start one higher; the numbers up to the last copy are in use.
    const int next = m_nNextIcon < 0 ? NextIconNumber() : FreeListedIconNumber(m_nNextIcon);
    number.Format("%05d", next);
    const CString target = IconFolder() + "\\" + number + ".ICO";
    // TRUE makes the copy fail rather than overwrite a file that took this number in the meantime.
    if (!IsRegularFile(iconPath) || !::CopyFile(iconPath, target, TRUE)) {
        // The number was not used, so the next new icon tries it again. The source is not
        // remembered, so a later call attempts its copy anew.
        m_nNextIcon = next;
        strError = CopyFailure(iconPath, target);
        return CString();
    }
    m_nNextIcon = next + 1;
    // The folder may not be listed yet; the listing later finds the same name, and the set keeps
    // it once.
    m_iconNames.insert(IconFileKey(next));
    m_copiedIcons.emplace(source, number);
    return number;
}

BOOL CEdsInstaller::RecordIcon(const CString& key, const CString& number)
{
    if (!m_records.Set(key, number))
        return FALSE;
    // While records are held, TRUE means only that m_records took the line, not that it is on
    // disk.
    return m_bHoldRecords || m_records.Write();
}

CString CEdsInstaller::InstalledKey(const CString& edsPath) { return CCatalogTables::CatalogKeyFromPath(edsPath); }

BOOL CEdsInstaller::IsTableKey(const CString& key)
{
    if (key.GetLength() != CEdsReader::kIdentityKeyLength)
        return FALSE;
    for (int i = 0; i < key.GetLength(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(key[i])))
            return FALSE;
    return TRUE;
}

CString CEdsInstaller::RecordedIcon(const CString& key) const
{
    // This asks the table through CEdsReader, not m_records.
    return IsTableKey(key) ? CEdsReader().GetIconConfigEntry(ConfigPath(), key) : CString();
}

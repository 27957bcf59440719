// Ini files the station editor writes whole: composed in memory with the bytes that profile writes into an emptied
// file would leave (sections in order, "key=value" lines, CR LF breaks, a value ending at its first line break), then
// written once through a temporary file in the target's folder and renamed over the target.
#pragma once

#include "afx/afx.h"

#include <string>
#include <string_view>

class CProfileText {
public:
    void Section(LPCTSTR pszName);
    void Key(LPCTSTR pszKey, LPCTSTR pszValue);
    void Key(LPCTSTR pszKey, std::string_view value);
    void Key(LPCTSTR pszKey, int nValue);
    // Room for nBytes more text, for a writer that knows roughly how much it will add.
    void Reserve(size_t nBytes) { m_text.reserve(m_text.size() + nBytes); }
    const std::string& Text() const { return m_text; }

    // Written through a temporary file renamed over the target, so a reader sees the old file or the whole new one;
    // the folder is made when it is missing; FALSE when the file could not be written (the old one then stays).
    // Durable: the new file is on the disk before it replaces the old one, so a crash cannot leave an empty file
    // (a diagnostic file need not wait for that).
    BOOL WriteFile(const CString& strPath, const CString& strFolder, BOOL bDurable = TRUE) const;

private:
    std::string m_text;
};

// Ini files the station editor writes whole: composed in memory with the bytes that profile writes into an emptied
// file would leave (sections in order, "key=value" lines, CR LF breaks, a value ending at its first line break), then
// written once through a temporary file in the target's folder and renamed over the target.
#pragma once

#include "afx/afx.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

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

// A section or key name made of text and numbers ("RackID3", "Module7~Parameter12"), built in place: a full station
// names some 75,000 keys on every save and load, and a module description some thousands on every load; a format
// pass for each would cost more than the file's own bytes.
class NumberedName {
public:
    NumberedName(std::string_view stem, int nIndex) { Append(stem).Append(nIndex); }
    NumberedName& Append(std::string_view text)
    {
        const size_t n = std::min(text.size(), sizeof(m_text) - 1 - m_length);
        text.copy(m_text + m_length, n);
        m_length += n;
        m_text[m_length] = '\0';
        return *this;
    }
    NumberedName& Append(int nValue)
    {
        const std::to_chars_result r = std::to_chars(m_text + m_length, m_text + sizeof(m_text) - 1, nValue);
        if (r.ec == std::errc())
            m_length = static_cast<size_t>(r.ptr - m_text);
        m_text[m_length] = '\0';
        return *this;
    }
    operator LPCTSTR() const { return m_text; }

private:
    char m_text[64];
    size_t m_length = 0;
};

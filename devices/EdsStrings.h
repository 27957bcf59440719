// CString and byte-string views, for the reader's files that work on both.
#pragma once

#include "afx/String.h"

#include <string>
#include <string_view>

namespace eds {

inline std::string_view View(const CString& s)
{
    return std::string_view(s.GetString(), static_cast<size_t>(s.GetLength()));
}

inline CString ToCString(std::string_view s) { return CString(s.data(), static_cast<int>(s.size())); }

inline std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

} // namespace eds

#include "afx/afx.h"

#include "scanner/ParamGridCtrl.h"

#include <cstdint>
#include <string_view>

CString CParamGridCtrl::FormatDecimals(double x, BYTE decimals)
{
    static const LPCTSTR kFormats[] = { _T("%10.0f"), _T("%10.1f"), _T("%10.2f"), _T("%10.3f"), _T("%10.4f"),
        _T("%10.5f") };
    CString text;
    text.Format(kFormats[decimals < 5 ? decimals : 5], x);
    text.TrimLeft(' ');
    return text;
}

CString CParamGridCtrl::FormatParamValue(const CEdsParamEntry& entry, int which)
{
    const int raw = entry.GetRaw(which);
    if (!(entry.m_nDescriptor & CEdsParamEntry::kDescScaled))
        return FormatDecimals(static_cast<double>(raw), entry.m_nDecimals);
    if (entry.m_nDivisor == 0)
        return _T("0");
    // The product in 64 bits; a file's extreme numbers wrap rather than overflow.
    const uint64_t product = (static_cast<uint64_t>(raw) + static_cast<uint64_t>(entry.m_nOffset))
        * static_cast<uint64_t>(entry.m_nMultiplier) * static_cast<uint64_t>(entry.m_nBase);
    const double scaled = static_cast<double>(static_cast<int64_t>(product)) / entry.m_nDivisor;
    return FormatDecimals(scaled, entry.m_nDecimals);
}

CString CParamGridCtrl::SplitOptions(CString enumEntry)
{
    CString list;
    CString option;
    int quotes = 0;
    const auto endOption = [&] {
        option.Trim(_T(" \t"));
        list += option + _T("\n");
        option.Empty();
        quotes = 0;
    };
    for (const char c : std::string_view(enumEntry.GetString(), static_cast<size_t>(enumEntry.GetLength()))) {
        if (c == ';') {
            endOption();
            break;
        }
        if (c == '"')
            ++quotes;
        else if (c == ',' && quotes == 2)
            endOption();
        else
            option += c;
    }
    return list;
}

CString CParamGridCtrl::GetOptionLine(CString list, int n)
{
    if (n < 0)
        return CString();
    int start = 0;
    for (int line = 0; line < n; ++line) {
        const int end = list.Find('\n', start);
        if (end < 0)
            return CString();
        start = end + 1;
    }
    const int end = list.Find('\n', start);
    return end < 0 ? list.Mid(start) : list.Mid(start, end - start);
}

CString CParamGridCtrl::GetOptionText(const CEdsParamEntry& entry, CString list, int raw)
{
    const int64_t k = static_cast<int64_t>(raw) - entry.m_nMinimum;
    if (k < 0 || k > INT32_MAX)
        return CString();
    return GetOptionLine(list, static_cast<int>(k));
}

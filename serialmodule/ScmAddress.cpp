/*
 * Converts between word offsets within the serial input or output area and the addresses shown to
 * the user. ShownStart chooses the absolute or the relative base, and the text, message and
 * parsing functions all build on it, so what is displayed can be typed back.
 */
#include "afx/afx.h"

#include "serialmodule/ScmAddress.h"

namespace scm {

namespace {

using enum serialrange::Index;

// Digits are ignored once the value reaches this bound, so it stays below ten times the bound and
// long input cannot overflow.
constexpr long long kNumberCeiling = 10'000'000'000LL;

} // namespace

int AbsoluteStart(const CSerialModuleConfig& config, Area area)
{
    const int* r = config.nDRange;
    // Three offsets add up: 1000 + 20 + 5 gives 1025.
    return area == Area::Input ? r[kInputDBase] + r[kStationInputBase] + r[kSerialInStart]
                               : r[kOutputDBase] + r[kStationOutputBase] + r[kSerialOutStart];
}

int ShownStart(const CSerialModuleConfig& config, Area area)
{
    if (config.bAbsoluteAddressing)
        return AbsoluteStart(config, area);
    return config.nDRange[area == Area::Input ? kSerialInStart : kSerialOutStart];
}

int AreaLength(const CSerialModuleConfig& config, Area area)
{
    return config.nDRange[area == Area::Input ? kSerialInWords : kSerialOutWords];
}

CString AddressText(const CSerialModuleConfig& config, Area area, int word)
{
    CString text;
    text.Format(config.bAbsoluteAddressing ? "D%d" : "%d", ShownStart(config, area) + word);
    return text;
}

CString RangeMessage(const CSerialModuleConfig& config, Area area)
{
    const int start = ShownStart(config, area);
    // The last word is inclusive: start 100 with length 10 ends at 109.
    const int last = start + AreaLength(config, area) - 1;
    CString text;
    if (config.bAbsoluteAddressing)
        text.Format("D[Absolute Address] range is D%d~D%d", start, last);
    else
        text.Format("[Offset Address] range is %d~%d", start, last);
    return text;
}

BOOL ParseAreaWord(const CSerialModuleConfig& config, Area area, CString text, int& word)
{
    text.Trim();
    if (config.bAbsoluteAddressing && !text.IsEmpty() && (text[0] == 'D' || text[0] == 'd')) {
        text = text.Mid(1);
        text.Trim();
    }
    // With start 100 and length 10, "D105" in absolute mode gives word 5; word is left untouched
    // on failure.
    const long long value = LeadingNumber(text) - ShownStart(config, area);
    if (value < 0 || value > AreaLength(config, area) - 1)
        return FALSE;
    word = static_cast<int>(value);
    return TRUE;
}

long long LeadingNumber(const CString& text)
{
    CString t = text;
    t.Trim();
    int i = 0;
    bool negative = false;
    if (i < t.GetLength() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    long long value = 0;
    for (; i < t.GetLength() && t[i] >= '0' && t[i] <= '9'; ++i)
        if (value < kNumberCeiling)
            value = value * 10 + (t[i] - '0');
    return negative ? -value : value;
}

CString FormatConversionText(BYTE flags)
{
    CString text = (flags & 0x01) ? "S" : "U";
    text += (flags & 0x02) ? "32" : "16";
    if (flags & 0x30)
        text += "B";
    if (flags & 0xC0)
        text += "F";
    text += "-";
    if (flags & 0x04)
        text += "B";
    if (flags & 0x08)
        text += "W";
    // Neither 0x04 nor 0x08 was set: flags 0x31 give "S16B-S", while 0x0C gives "U16-BW".
    if (text.Right(1) != "-")
        text += "S";
    return text;
}

} // namespace scm

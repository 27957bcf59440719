/*
 * Turns typed parameter values into the text to store and the text to show, or into a refusal with
 * its message. The integer commits test the characters first, then the count of significant
 * digits, then the value, because strtoll and strtoull would stop silently at a wrong character
 * and saturate on a long number. Integers and floats are stored as hexadecimal text; ReadStoredHex
 * with FormatDecimal or FormatBinary leads back from it to an editor's form. Nothing is kept
 * between calls, so the functions can be called in any order.
 */
#include "remoteio/ParamValueRules.h"

#include "model/StationOperations.h"
#include "remoteio/ModuleLibrary.h"
#include "resources/resource.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// An empty text passes, so a caller that needs a digit has to test for one itself. The '\0' test
// is there because strchr also finds the terminator of the allowed set, which would let an
// embedded null through.
bool AllOf(const CString& text, const char* allowed)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == '\0' || std::strchr(allowed, text[i]) == nullptr)
            return false;
    return true;
}

// The bits a value of the data type holds: U8 8, S16 and U16 16, any other 32.
int TypeBits(int nDataType)
{
    switch (nDataType) {
    case kModuleTypeU8: return 8;
    case kModuleTypeS16:
    case kModuleTypeU16: return 16;
    default: return 32;
    }
}

// The 64-bit 1 keeps the shift defined for the 32-bit types: (1ull << 32) - 1 is 0xFFFFFFFF, and
// U8 gives 0xFF.
unsigned long long TypeMask(int nDataType) { return (1ull << TypeBits(nDataType)) - 1; }

BOOL IsSigned(int nDataType) { return nDataType == kModuleTypeS16 || nDataType == kModuleTypeS32; }

CString BinaryOf(unsigned long long v)
{
    std::string s;
    // Testing at the end gives "0" for zero instead of an empty text. The lowest bit is taken
    // first and each later one goes in front, so 5 becomes "101".
    do {
        s.insert(s.begin(), static_cast<char>('0' + (v & 1)));
        v >>= 1;
    } while (v != 0);
    return s.c_str();
}

} // namespace

CParamValueRules::Commit CParamValueRules::Refused(UINT nMessage, const CString& extra)
{
    Commit c;
    c.nMessage = nMessage;
    c.strExtra = extra;
    return c;
}

CParamValueRules::Commit CParamValueRules::Accepted(const CString& stored, const CString& shown)
{
    Commit c;
    c.bOk = TRUE;
    c.strStored = stored;
    c.strShown = shown;
    return c;
}

// The decimal text of a stored value, signed for the signed types.
CString CParamValueRules::FormatDecimal(unsigned long long v, int nDataType)
{
    // The same bits read differently by type: 0xFFFF is "-1" as S16 and "65535" as U16.
    CString out;
    if (nDataType == kModuleTypeS16)
        out.Format("%d", static_cast<int>(static_cast<short>(v & 0xFFFF)));
    else if (nDataType == kModuleTypeS32)
        out.Format("%d", static_cast<int>(static_cast<unsigned>(v)));
    else
        out.Format("%llu", v & TypeMask(nDataType));
    return out;
}

unsigned long long CParamValueRules::ReadStoredHex(const CString& text)
{
    const unsigned long long v = std::strtoull(static_cast<LPCTSTR>(text), nullptr, 16);
    // Anything wider than 32 bits is capped, not cut: "1FFFFFFFF" gives 0xFFFFFFFF.
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v;
}

CString CParamValueRules::FormatBinary(unsigned long long v) { return BinaryOf(v); }

CParamValueRules::Commit CParamValueRules::CommitDecimal(const CString& input, int nDataType, const ModuleParamDef& def)
{
    CString text = input;
    text.Trim();
    CString digits = text;
    // For an unsigned type the minus stays in digits and fails the character test below. A lone
    // "-" of a signed type leaves digits empty and is refused there too.
    const BOOL bNegative = IsSigned(nDataType) && text.GetLength() > 0 && text[0] == '-';
    if (bNegative)
        digits = text.Mid(1);
    if (digits.IsEmpty() || !AllOf(digits, "0123456789"))
        return Refused(IDS_DECIMAL_NUMBER_REQUIRED);
    const int bits = TypeBits(nDataType);
    // S16 gives -32768 to 32767 and U8 gives 0 to 255. The 64-bit arithmetic also holds the limits
    // of the 32-bit types.
    const long long lo = IsSigned(nDataType) ? -(1ll << (bits - 1)) : 0;
    const long long hi = IsSigned(nDataType) ? (1ll << (bits - 1)) - 1 : (1ll << bits) - 1;
    CString range;
    range.Format("%lld ~ %lld.", lo, hi);
    // More digits than any value of the type has is out of its range, whatever they say.
    digits.TrimLeft('0');
    // Ten digits is the length of 4294967295, the largest value of any type here, and strtoll
    // cannot overflow on them. A shorter number such as 300 for U8 is caught by the range test.
    if (digits.GetLength() > 10)
        return Refused(IDS_VALUE_RANGE, range);
    // The text had at least one digit, so an empty one here was all zeros.
    long long value = digits.IsEmpty() ? 0 : std::strtoll(digits, nullptr, 10);
    if (bNegative)
        value = -value;
    if (value < lo || value > hi)
        return Refused(IDS_VALUE_RANGE, range);
    if (def.bLimited && (value < def.nMin || value > def.nMax)) {
        CString limits;
        limits.Format("0x%X ~ 0x%X.", static_cast<unsigned>(def.nMin), static_cast<unsigned>(def.nMax));
        return Refused(IDS_VALUE_RANGE, limits);
    }
    // The mask turns a negative value into its two's complement at the type's width: -1 as S16 is
    // stored as "ffff" and shown as "-1".
    const unsigned long long stored = static_cast<unsigned long long>(value) & TypeMask(nDataType);
    CString hex;
    hex.Format("%llx", stored);
    return Accepted(hex, FormatDecimal(stored, nDataType));
}

CParamValueRules::Commit CParamValueRules::CommitFloat(const CString& input, const ModuleParamDef& def)
{
    CString text = input;
    text.Trim();
    if (!AllOf(text, "0123456789.-"))
        return Refused(IDS_FLOAT_NUMBER_REQUIRED);
    // A sign only in front, one point at most, and a digit somewhere.
    const int minus = text.ReverseFind('-');
    const int point = text.Find('.');
    // ReverseFind gives the last minus: -1 for none, 0 for one in front. "1-2" gives 1 and "-1-2"
    // gives 2, so both are refused.
    const bool oneSign = minus <= 0;
    const bool onePoint = point < 0 || text.Find('.', point + 1) < 0;
    const bool hasDigit = text.FindOneOf("0123456789") >= 0;
    if (!oneSign || !onePoint || !hasDigit)
        return Refused(IDS_FLOAT_NUMBER_REQUIRED);
    const float value = std::strtof(text, nullptr);
    // A number too large for a float comes back from strtof as infinity and is refused here.
    if (!std::isfinite(value))
        return Refused(IDS_FLOAT_NUMBER_REQUIRED);
    if (def.bLimited && (value < def.fMin || value > def.fMax)) {
        CString limits;
        limits.Format("%f ~ %f.", static_cast<double>(def.fMin), static_cast<double>(def.fMax));
        return Refused(IDS_VALUE_RANGE, limits);
    }
    return Accepted(CStationOperations::FloatTextToHex(text), text);
}

CParamValueRules::Commit CParamValueRules::CommitDigits(const CString& input, int nDataType, int nFieldType)
{
    CString text = input;
    text.Trim();
    const int bits = TypeBits(nDataType);
    struct Kind {
        UINT nMessage;
        const char* allowed;
        int base;
        int maxDigits;
    };
    // The most significant digits a value of the type can need, with octal rounded up: U16 allows
    // 16 binary, 6 octal or 4 hexadecimal digits.
    const Kind kind = nFieldType == 11 ? Kind { IDS_BINARY_NUMBER_REQUIRED, "01", 2, bits }
        : nFieldType == 12             ? Kind { IDS_OCTAL_NUMBER_REQUIRED, "01234567", 8, (bits + 2) / 3 }
                                       : Kind { IDS_HEX_NUMBER_REQUIRED, "0123456789ABCDEF", 16, bits / 4 };
    // Has to come before the character test, which knows only the upper-case letters.
    if (nFieldType == 13)
        text.MakeUpper();
    if (text.IsEmpty())
        return Refused(0); // nothing typed yet: nothing to store or to say
    if (!AllOf(text, kind.allowed))
        return Refused(kind.nMessage);
    CString significant = text;
    significant.TrimLeft('0');
    if (significant.GetLength() > kind.maxDigits)
        return Refused(kind.nMessage);
    const unsigned long long value = std::strtoull(text, nullptr, kind.base);
    // The digit count is not enough for octal: "777" has the three digits U8 allows but is 511,
    // while "377" is 255 and fits.
    if (value > TypeMask(nDataType))
        return Refused(kind.nMessage);
    // Hexadecimal is stored as typed apart from its case, leading zeros included: "0a" is stored
    // as "0A". The other two bases are converted, so binary "101" is stored as "5".
    if (nFieldType == 13)
        return Accepted(text, "[Hex] " + text);
    CString hex;
    hex.Format("%llx", value);
    if (nFieldType == 11)
        return Accepted(hex, "[Bin] " + BinaryOf(value));
    CString octal;
    octal.Format("[Oct] %llo", value);
    return Accepted(hex, octal);
}

CParamValueRules::Commit CParamValueRules::CommitAddress(const CString& address, const CString& maskText)
{
    CString mask = maskText;
    mask.Trim();
    if (!AllOf(mask, "0123456789"))
        return Refused(IDS_DECIMAL_NUMBER_REQUIRED);
    CString significant = mask;
    significant.TrimLeft('0');
    // The length is tested first, so atoi sees three digits at most. Leading zeros do not count,
    // but they stay in the stored text.
    if (significant.GetLength() > 3 || std::atoi(significant) > 255)
        return Refused(IDS_MASK_TOO_LARGE);
    CString text = ComposeAddressText(address, mask);
    return Accepted(text, text);
}

BOOL CParamValueRules::ParseDateText(const CString& text, SYSTEMTIME& st)
{
    int y = 0;
    int m = 0;
    int d = 0;
    if (std::sscanf(text, "%d/%d/%d", &y, &m, &d) != 3)
        return FALSE;
    static const int days[] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // The month is checked before it indexes days. February is allowed 29 here, and the leap year
    // test below narrows it: 2000 passes, 1900 does not.
    if (y < 1601 || y > 9999 || m < 1 || m > 12 || d < 1 || d > days[m - 1])
        return FALSE;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (m == 2 && d == 29 && !leap)
        return FALSE;
    st = SYSTEMTIME {};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    return TRUE;
}

BOOL CParamValueRules::ParseTimeText(const CString& text, SYSTEMTIME& st)
{
    int h = 0;
    int m = 0;
    int s = 0;
    if (std::sscanf(text, "%d/%d/%d", &h, &m, &s) != 3)
        return FALSE;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return FALSE;
    // st is written only once the text has passed. The fixed date makes it a complete, valid
    // SYSTEMTIME; only the time of day comes from the text.
    st = SYSTEMTIME {};
    st.wYear = 1970;
    st.wMonth = 1;
    st.wDay = 1;
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(m);
    st.wSecond = static_cast<WORD>(s);
    return TRUE;
}

CString CParamValueRules::GetAddressPart(const CString& text)
{
    const int colon = text.Find(':');
    return colon < 0 ? CString() : text.Left(colon);
}

CString CParamValueRules::GetMaskPart(const CString& text)
{
    const int colon = text.Find(':');
    return colon < 0 ? CString() : text.Mid(colon + 1);
}

CString CParamValueRules::ComposeAddressText(const CString& address, const CString& mask)
{
    // Trimmed before joining, since the trim of the whole text cannot reach blanks in front of the
    // colon: " 10 " and "24" give "10:24".
    CString a = address;
    a.Trim();
    CString text = a + ":" + mask;
    text.Trim();
    return text;
}

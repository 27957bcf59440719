/*
 * Provides language ids, locale strings and conversion between code pages and UTF-16 on a host
 * that has locale variables and iconv. The language is read from the environment on every request
 * and mapped to an id, which selects a row of a fixed table for the locale queries. Both
 * conversion functions check their arguments, resolve code page aliases to an iconv name and pass
 * the whole input through Convert. They convert into a temporary string first, so a size query and
 * a real call share one path and a failed call leaves the caller's text buffer untouched.
 */
#include "win/nls.h"
#include "win/numberlocale.h"

#include "win/crt.h"
#include "win/errors.h"
#include "win/resources.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct LocaleEntry {
    LANGID id;
    const char* abbreviation; // LOCALE_SABBREVLANGNAME
    const char* english;      // LOCALE_SENGLANGUAGE
    const char* localised;    // LOCALE_SLANGUAGE, in the language itself
    UINT ansiCodePage;        // 0: a language Windows writes in Unicode only
    UINT oemCodePage;
};

// Specific languages and their neutral forms.
constexpr LocaleEntry kLocales[] = {
    { 0x0409, "ENU", "English", "English (United States)", 1252, 437 },
    { 0x0809, "ENG", "English", "English (United Kingdom)", 1252, 850 },
    { 0x0009, "ENU", "English", "English", 1252, 437 },
    { 0x0804, "CHS", "Chinese", "中文(中华人民共和国)", 936, 936 },
    { 0x0004, "CHS", "Chinese", "中文(简体)", 936, 936 },
    { 0x0404, "CHT", "Chinese", "中文(台灣)", 950, 950 },
    { 0x7C04, "CHT", "Chinese", "中文(繁體)", 950, 950 },
    { 0x0407, "DEU", "German", "Deutsch (Deutschland)", 1252, 850 },
    { 0x0007, "DEU", "German", "Deutsch", 1252, 850 },
    { 0x040C, "FRA", "French", "Français (France)", 1252, 850 },
    { 0x000C, "FRA", "French", "Français", 1252, 850 },
    { 0x0411, "JPN", "Japanese", "日本語", 932, 932 },
    { 0x0011, "JPN", "Japanese", "日本語", 932, 932 },
    { 0x0412, "KOR", "Korean", "한국어", 949, 949 },
    { 0x0012, "KOR", "Korean", "한국어", 949, 949 },
    { 0x0439, "HIN", "Hindi", "हिंदी (भारत)", 0, 1 },
    { 0x0039, "HIN", "Hindi", "हिंदी", 0, 1 },
};

constexpr LANGID kFallbackLanguage = 0x0409;

// A host locale name ("zh_CN.UTF-8", "de", "C") as a language id; 0 for one the table does not know.
LANGID LanguageOfLocaleName(std::string_view name)
{
    // Codeset and modifier are cut off first so that they cannot end up in the territory:
    // "zh_CN.UTF-8" becomes "zh_CN", then language "zh" and territory "CN".
    const size_t cut = name.find_first_of(".@");
    name = name.substr(0, cut);
    if (name.empty() || name == "C" || name == "POSIX")
        return kFallbackLanguage;
    std::string language(name.substr(0, name.find_first_of("_-")));
    std::string territory;
    if (const size_t sep = name.find_first_of("_-"); sep != std::string_view::npos)
        territory = std::string(name.substr(sep + 1));
    for (char& c : language)
        c = win::AsciiLower(c);
    for (char& c : territory)
        c = win::AsciiUpper(c);
    if (language == "en")
        return territory == "GB" ? 0x0809 : 0x0409;
    // Territories written with traditional characters give 0x0404. Anything else, a bare "zh"
    // included, gives 0x0804.
    if (language == "zh")
        return (territory == "TW" || territory == "HK" || territory == "MO" || territory == "HANT") ? 0x0404 : 0x0804;
    if (language == "de")
        return 0x0407;
    if (language == "fr")
        return 0x040C;
    if (language == "ja")
        return 0x0411;
    if (language == "ko")
        return 0x0412;
    if (language == "hi")
        return 0x0439;
    return 0;
}

// The first of the locale variables that is set, as the host's programs read them.
LANGID EnvironmentLanguage()
{
    // The order is the precedence. LANGUAGE may hold a colon-separated list, of which only the
    // first entry counts: "de:en" gives 0x0407. If that entry is empty, the search moves on to the
    // next variable.
    for (const char* variable : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" }) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        std::string_view text(value);
        if (std::string_view(variable) == "LANGUAGE")
            text = text.substr(0, text.find(':'));
        if (text.empty())
            continue;
        const LANGID id = LanguageOfLocaleName(text);
        // The first variable with a name ends the search even when its language is unknown; later
        // variables are not tried.
        return id ? id : kFallbackLanguage;
    }
    return kFallbackLanguage;
}

// The default locales and id 0 stand for the environment's language, and every id
// EnvironmentLanguage can return has a row in the table. Null therefore means that the caller
// named a language the table lacks.
const LocaleEntry* FindLocale(LCID locale)
{
    LANGID id = LANGIDFROMLCID(locale);
    if (id == LOCALE_USER_DEFAULT || id == LOCALE_SYSTEM_DEFAULT || id == 0)
        id = EnvironmentLanguage();
    for (const LocaleEntry& entry : kLocales)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// Sizes include the terminating zero. For "ENU", size 0 returns 4 without touching the buffer,
// size 3 fails with ERROR_INSUFFICIENT_BUFFER, and size 4 copies everything. Text is never
// truncated.
int CopyOut(const std::string& value, LPTSTR buffer, int size)
{
    const int needed = static_cast<int>(value.size()) + 1;
    if (size == 0)
        return needed;
    if (!buffer || size < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, value.c_str(), static_cast<size_t>(needed));
    return needed;
}

// The host's name of a code page; null for one the layer does not convert.
const char* HostCharset(UINT codePage)
{
    // This list also defines what IsValidCodePage accepts, so adding a case here changes both.
    switch (codePage) {
    case 1252: return "CP1252";
    case 936: return "CP936";
    case 950: return "CP950";
    case 932: return "CP932";
    case 949: return "CP949";
    case 437: return "CP437";
    case 850: return "CP850";
    case CP_UTF8: return "UTF-8";
    default: return nullptr;
    }
}

UINT ResolveCodePage(UINT codePage)
{
    switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP: return GetACP();
    case CP_OEMCP: return GetOEMCP();
    default: return codePage;
    }
}

// Converts with the host's converter; false on input it cannot convert. With substitute, characters the target
// lacks become that text (and usedDefault is set) instead of failing.
bool Convert(const char* from, const char* to, const char* input, size_t inputSize, std::string& output,
    const std::string* substitute, bool* usedDefault, size_t substituteUnit)
{
    // iconv_open takes the target first, the reverse of this function's parameters.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    output.clear();
    char* in = const_cast<char*>(input);
    size_t inLeft = inputSize;
    std::vector<char> buffer(inputSize * 4 + 16);
    bool ok = true;
    while (inLeft > 0) {
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        const size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        // iconv can produce output before it stops on an error, so what it wrote is kept before
        // the result is examined.
        output.append(buffer.data(), buffer.size() - outLeft);
        if (result != static_cast<size_t>(-1))
            continue;
        // The output buffer was full. It has just been emptied into output and iconv has advanced
        // in, so the next round resumes where this one stopped.
        if (errno == E2BIG)
            continue;
        // The substitute is appended as raw bytes and must already be in the target encoding.
        // substituteUnit is the input skipped for it: one byte for multibyte text, two for a
        // UTF-16 unit. An incomplete sequence at the end of the input reports EINVAL instead and
        // fails below, even with a substitute.
        if (errno == EILSEQ && substitute && inLeft >= substituteUnit) {
            output += *substitute;
            if (usedDefault)
                *usedDefault = true;
            in += substituteUnit;
            inLeft -= substituteUnit;
            continue;
        }
        ok = false;
        break;
    }
    iconv_close(cd);
    return ok;
}

// Hands the kernel's language functions to programs that look them up by name.
const bool s_kernel32 = [] {
    // The registration runs while this file's statics are initialised; the constant exists only to
    // trigger it.
    win::RegisterPseudoModule("kernel32.dll",
        {
            { "GetUserDefaultUILanguage", &GetUserDefaultUILanguage },
            { "GetSystemDefaultUILanguage", &GetSystemDefaultUILanguage },
            { "GetUserDefaultLangID", &GetUserDefaultLangID },
            { "GetSystemDefaultLangID", &GetSystemDefaultLangID },
        },
        { .resident = true });
    return true;
}();

} // namespace

// Number formats are handed over before the language lookup, so a locale missing from the table
// does not fail here for them. For the rest, the return value counts the terminating zero, and 0
// means failure.
int GetLocaleInfo(LCID Locale, LCTYPE LCType, LPTSTR lpLCData, int cchData)
{
    if (win::IsNumberLocaleType(LCType))
        return win::GetNumberLocaleInfo(Locale, LCType, lpLCData, cchData);
    const LocaleEntry* entry = FindLocale(Locale);
    if (!entry) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string value;
    // The override flag is masked out because the strings come from a fixed table; with the flag
    // left in, no case would match.
    switch (LCType & ~static_cast<LCTYPE>(LOCALE_NOUSEROVERRIDE)) {
    case LOCALE_SLANGUAGE: value = entry->localised; break;
    case LOCALE_SABBREVLANGNAME: value = entry->abbreviation; break;
    case LOCALE_SNATIVELANGNAME: value = entry->localised; break;
    case LOCALE_SENGLANGUAGE: value = entry->english; break;
    // The table's code page for the language, as decimal text, and not the value of GetACP. Locale
    // 0x0409 gives "1252", which needs 5 characters with its terminator.
    case LOCALE_IDEFAULTANSICODEPAGE: value = std::to_string(entry->ansiCodePage); break;
    case LOCALE_IDEFAULTCODEPAGE: value = std::to_string(entry->oemCodePage); break;
    default: SetLastError(ERROR_INVALID_FLAGS); return 0;
    }
    return CopyOut(value, lpLCData, cchData);
}

LANGID GetUserDefaultUILanguage() { return EnvironmentLanguage(); }
LANGID GetSystemDefaultUILanguage() { return EnvironmentLanguage(); }
LANGID GetUserDefaultLangID() { return EnvironmentLanguage(); }
LANGID GetSystemDefaultLangID() { return EnvironmentLanguage(); }
LCID GetSystemDefaultLCID() { return MAKELCID(EnvironmentLanguage(), SORT_DEFAULT); }

// Makes CP_ACP and CP_THREAD_ACP mean UTF-8 in both conversion functions.
UINT GetACP() { return CP_UTF8; }
UINT GetOEMCP() { return CP_UTF8; }

// Aliases are not resolved here, so CP_ACP gives FALSE although the conversion functions accept
// it.
BOOL IsValidCodePage(UINT CodePage) { return HostCharset(CodePage) != nullptr; }

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
    int cchWideChar)
{
    const char* charset = HostCharset(ResolveCodePage(CodePage));
    if (!charset || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0
        || (cchWideChar > 0 && !lpWideCharStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (dwFlags & ~static_cast<DWORD>(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // A length of -1 includes the terminator in the conversion and in the result: "Hi" returns 3.
    // With an explicit length of 2 it returns 2 and no terminator is written.
    const size_t size = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    // Without MB_ERR_INVALID_CHARS a byte that is no character becomes U+FFFD, as Windows does.
    static const std::string replacement("\xFD\xFF", 2);
    std::string units;
    const bool strict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;
    // One input byte is skipped per replacement, so the UTF-8 bytes 41 FF 42 become three units:
    // A, U+FFFD and B.
    if (!Convert(charset, "UTF-16LE", lpMultiByteStr, size, units, strict ? nullptr : &replacement, nullptr, 1)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    // Counts UTF-16 units, not characters; a character beyond U+FFFF takes two.
    const int count = static_cast<int>(units.size() / 2);
    if (cchWideChar == 0)
        return count;
    if (cchWideChar < count) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Units are assembled from their bytes, low byte first, so the result does not depend on the
    // host's byte order: 2D 4E becomes 0x4E2D.
    for (int i = 0; i < count; ++i)
        lpWideCharStr[i] = static_cast<WCHAR>(static_cast<unsigned char>(units[2 * i])
            | (static_cast<unsigned char>(units[2 * i + 1]) << 8));
    return count;
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
    int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar)
{
    const UINT codePage = ResolveCodePage(CodePage);
    const char* charset = HostCharset(codePage);
    if (!charset || !lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0
        || (cbMultiByte > 0 && !lpMultiByteStr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // UTF-8 represents every character: a default character makes no sense there.
    if (codePage == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (dwFlags & ~static_cast<DWORD>(WC_NO_BEST_FIT_CHARS | WC_ERR_INVALID_CHARS)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // As in the other direction, -1 counts the terminator and an explicit length adds none.
    size_t count = 0;
    if (cchWideChar == -1) {
        while (lpWideCharStr[count] != 0)
            ++count;
        ++count;
    } else {
        count = static_cast<size_t>(cchWideChar);
    }
    std::string units;
    units.reserve(count * 2);
    // Writes the low byte first to match the "UTF-16LE" name given to Convert, whatever the host's
    // byte order.
    for (size_t i = 0; i < count; ++i) {
        units += static_cast<char>(lpWideCharStr[i] & 0xFF);
        units += static_cast<char>(lpWideCharStr[i] >> 8);
    }
    const std::string substitute = lpDefaultChar ? std::string(lpDefaultChar) : std::string("?");
    BOOL used = FALSE;
    bool usedDefault = false;
    std::string bytes;
    // Without a substitute the first unit that cannot be converted fails the whole call. That
    // holds for WC_ERR_INVALID_CHARS and for UTF-8, where only malformed UTF-16, such as a lone
    // surrogate, can cause it.
    const bool allowSubstitute = codePage != CP_UTF8 && !(dwFlags & WC_ERR_INVALID_CHARS);
    if (!Convert("UTF-16LE", charset, units.data(), units.size(), bytes, allowSubstitute ? &substitute : nullptr,
            &usedDefault, 2)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    used = usedDefault ? TRUE : FALSE;
    // Set before the size checks, so a size query reports it too, as does a call that then fails
    // because the buffer is too small.
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = used;
    // Counts bytes: the single unit 0x4E2D gives 3 in UTF-8.
    const int length = static_cast<int>(bytes.size());
    if (cbMultiByte == 0)
        return length;
    if (cbMultiByte < length) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpMultiByteStr, bytes.data(), bytes.size());
    return length;
}

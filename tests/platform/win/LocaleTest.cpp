// The locale table, the languages the environment gives, the kernel's language functions by name, and code-page
// conversions.
#include "win/errors.h"
#include "win/nls.h"
#include "win/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Checks locale queries, the UI language chosen from environment variables, and conversions
// between code pages and UTF-16. Info and Wide turn a failed call into the text <fail>, so one
// string comparison covers success and failure alike. The fixture empties four language variables
// before its test and puts them back afterwards, since the environment belongs to the whole
// process. Where an error code matters, it is read right after the failing call, before another
// call can replace it.
std::string Info(LCID locale, LCTYPE type)
{
    char buffer[64] = {};
    return GetLocaleInfo(locale, type, buffer, sizeof buffer) ? buffer : "<fail>";
}

TEST(Locale, TableOfLanguages)
{
    struct Row {
        LCID locale;
        const char* abbreviation;
        const char* english;
        const char* codePage;
    };
    // Some rows give only the primary language: 0x0409 is primary 0x09 with sublanguage 1 (1 << 10
    // = 0x400), and bare 0x0009 must answer the same. For Chinese the sublanguage matters: 0x0804
    // and 0x0404 share primary 0x04 but differ in code page, and bare 0x0004 goes with 0x0804.
    // Hindi has no ANSI code page, which is reported as "0".
    for (const Row& r : { Row { 0x0409, "ENU", "English", "1252" }, Row { 0x0009, "ENU", "English", "1252" },
             Row { 0x0804, "CHS", "Chinese", "936" }, Row { 0x0004, "CHS", "Chinese", "936" },
             Row { 0x0404, "CHT", "Chinese", "950" }, Row { 0x0407, "DEU", "German", "1252" },
             Row { 0x0007, "DEU", "German", "1252" }, Row { 0x0439, "HIN", "Hindi", "0" } }) {
        SCOPED_TRACE(r.locale);
        EXPECT_EQ(Info(r.locale, LOCALE_SABBREVLANGNAME), r.abbreviation);
        EXPECT_EQ(Info(r.locale, LOCALE_SENGLANGUAGE), r.english);
        EXPECT_EQ(Info(r.locale, LOCALE_IDEFAULTANSICODEPAGE), r.codePage);
        EXPECT_NE(Info(r.locale, LOCALE_SLANGUAGE), "<fail>");
    }
    EXPECT_EQ(Info(0x0804, LOCALE_SLANGUAGE), "中文(中华人民共和国)");
    // Unknown languages and types fail; a short buffer fails and the size is asked with 0.
    char buffer[4] = {};
    for (LCID unknown : { 0x0455u, 0xFFFFu, 0x03FFu }) {
        // Cleared on each pass, so the code checked below can't be left over from the previous id.
        SetLastError(0);
        EXPECT_EQ(GetLocaleInfo(unknown, LOCALE_SABBREVLANGNAME, buffer, 4), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(GetLocaleInfo(0x0409, 0x7777, buffer, 4), 0);
    // The count includes the terminator: three letters and a null fill the four bytes exactly.
    EXPECT_EQ(GetLocaleInfo(0x0409, LOCALE_SABBREVLANGNAME, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer), "ENU");
    EXPECT_EQ(GetLocaleInfo(0x0409, LOCALE_SENGLANGUAGE, buffer, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // "English" has seven letters, so the size asked for with its terminator is 8, which is why
    // four bytes were too few above.
    EXPECT_EQ(GetLocaleInfo(0x0409, LOCALE_SENGLANGUAGE, nullptr, 0), 8);
}

class EnvironmentLanguage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied into a string before unsetenv, because the pointer from getenv need
        // not outlive the change.
        for (const char* v : kVariables) {
            const char* value = std::getenv(v);
            m_saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(v);
        }
    }
    void TearDown() override
    {
        // Puts each variable back by index, removing those that were unset before, so that a value
        // from the test does not reach later tests.
        for (size_t i = 0; i < std::size(kVariables); ++i) {
            if (m_saved[i])
                ::setenv(kVariables[i], m_saved[i]->c_str(), 1);
            else
                ::unsetenv(kVariables[i]);
        }
    }
    static constexpr const char* kVariables[] = { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };
    // Runs parallel to kVariables, one entry per name. An empty optional means the variable was
    // unset, which differs from one set to an empty string.
    std::vector<std::optional<std::string>> m_saved;
};

TEST_F(EnvironmentLanguage, FirstSetVariableNamesTheLanguage)
{
    using GetLanguage = LANGID (*)();
    const HMODULE kernel = GetModuleHandle("kernel32.dll");
    ASSERT_NE(kernel, nullptr) << "resident from the start";
    // GetProcAddress gives an untyped function pointer, so the cast has to match the real
    // signature: no parameters and a LANGID result.
    const auto user = reinterpret_cast<GetLanguage>(GetProcAddress(kernel, "GetUserDefaultUILanguage"));
    const auto system = reinterpret_cast<GetLanguage>(GetProcAddress(kernel, "GetSystemDefaultUILanguage"));
    ASSERT_NE(user, nullptr);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(user(), 0x0409) << "unset";
    struct Row {
        const char* variable;
        const char* value;
        LANGID expected;
    };
    // The rows build on each other, as nothing is unset between them. LANG is still "xx_YY" when
    // LC_MESSAGES takes over, LC_ALL then has to beat LC_MESSAGES, and LANGUAGE has to beat
    // LC_ALL. Moving a LANG row to the end would make it fail. For the list "zh_TW:en" the first
    // entry counts.
    for (const Row& r : { Row { "LANG", "zh_CN.UTF-8", 0x0804 }, Row { "LANG", "zh_TW.Big5", 0x0404 },
             Row { "LANG", "de_DE@euro", 0x0407 }, Row { "LANG", "C", 0x0409 }, Row { "LANG", "POSIX", 0x0409 },
             Row { "LANG", "xx_YY", 0x0409 }, Row { "LC_MESSAGES", "zh_CN", 0x0804 },
             Row { "LC_ALL", "de_DE.UTF-8", 0x0407 }, Row { "LANGUAGE", "zh_TW:en", 0x0404 } }) {
        SCOPED_TRACE(std::string(r.variable) + "=" + r.value);
        ::setenv(r.variable, r.value, 1);
        EXPECT_EQ(user(), r.expected);
        EXPECT_EQ(system(), r.expected);
        EXPECT_EQ(GetUserDefaultLangID(), r.expected);
        EXPECT_EQ(GetSystemDefaultLangID(), r.expected);
    }
}

// Converts in two calls: the first asks for the size, the second fills a string of exactly that
// many UTF-16 units. The byte count is passed explicitly, so no terminator is converted or
// counted.
std::u16string Wide(UINT codePage, const std::string& bytes, DWORD flags = MB_ERR_INVALID_CHARS)
{
    const int n = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0)
        return u"<fail>";
    std::u16string out(static_cast<size_t>(n), u'\0');
    EXPECT_EQ(MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
    return out;
}

TEST(CodePages, ConvertBothWays)
{
    // 65001 is CP_UTF8, which is why CP_ACP below reads the two bytes C3 A9 as one "é", while 1252
    // needs only E9.
    EXPECT_EQ(GetACP(), 65001u);
    EXPECT_EQ(Wide(936, "\xCF\xEE\xC4\xBF"), u"项目");
    EXPECT_EQ(Wide(950, "\xB6\xB5\xA5\xD8"), u"項目");
    EXPECT_EQ(Wide(1252, "caf\xE9"), u"café");
    EXPECT_EQ(Wide(CP_ACP, "caf\xC3\xA9"), u"café");
    // Invalid input fails with the flag and turns into U+FFFD without it; an unknown code page fails.
    EXPECT_EQ(Wide(CP_UTF8, "\xFF"), u"<fail>");
    // This works because Wide returns straight after the failed size query, with no call in
    // between that could set another error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    EXPECT_EQ(Wide(CP_UTF8, "a\xFF", 0), u"a\xFFFD");
    EXPECT_EQ(Wide(12345, "abc"), u"<fail>");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // Back: a character the code page lacks becomes the default character, and says so.
    const std::u16string text = u"A中B";
    char out[16] = {};
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(1252, 0, text.data(), 3, out, sizeof out, "X", &used), 3);
    EXPECT_EQ(std::string(out, 3), "AXB");
    EXPECT_TRUE(used);
    used = FALSE;
    // One byte each for A and B and two for the Chinese character make 4. The flag was reset
    // first, so the TRUE from the 1252 call can't be mistaken for this result.
    EXPECT_EQ(WideCharToMultiByte(936, 0, text.data(), 3, out, sizeof out, "X", &used), 4);
    // The literal is split because a hex escape takes every hex digit that follows, and B is one.
    EXPECT_EQ(std::string(out, 4), "A\xD6\xD0" "B");
    EXPECT_FALSE(used);
    // UTF-8 writes everything and takes no default character; -1 converts the terminator too.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"A中", -1, out, sizeof out, nullptr, nullptr), 5);
    // Readable as a C string because the terminator was converted too: 1 + 3 + 1 = 5 bytes.
    EXPECT_EQ(std::string(out), "A中");
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"A", -1, out, sizeof out, "X", nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Three bytes are needed and two are offered, so the call fails instead of returning a
    // shortened result.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"ABC", 3, out, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

} // namespace

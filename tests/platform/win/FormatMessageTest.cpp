/*
 * Checks FormatMessage on caller-supplied strings, on system error texts and on its failure codes.
 * The string cases go through one helper that turns a failure into text, so that success and error
 * are compared in the same way. The remaining cases call the function directly, because they need
 * a small buffer, another message source or a buffer allocated by the call.
 */
#include "win/win32.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the formatted text, or "<failed N>" with the last error when the call yields no
// characters. With FORMAT_MESSAGE_ARGUMENT_ARRAY the last parameter is read as a plain array of
// DWORD_PTR, which is why the pointer can be cast to va_list*.
std::string FromString(const char* text, const DWORD_PTR* args, DWORD extraFlags = 0)
{
    char buffer[512];
    const DWORD n = FormatMessage(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY | extraFlags, text, 0,
                                  0, buffer, sizeof buffer, reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(args)));
    return n == 0 ? "<failed " + std::to_string(GetLastError()) + ">" : std::string(buffer, n);
}

TEST(FormatMessageTest, InsertsAndEscapes)
{
    // Inserts count from one: %1 is the file name, %2 is 42, %3 is -1 and %4 is "x". The -1 fills
    // all bits, so !d! prints -1 and !u! prints 4294967295.
    const DWORD_PTR args[] = { reinterpret_cast<DWORD_PTR>("file.eds"), 42, static_cast<DWORD_PTR>(-1),
                               reinterpret_cast<DWORD_PTR>("x") };
    struct Case {
        const char* text;
        const char* expected;
    };
    // Widths work as in printf: "file.eds" has 8 characters, so !-10s! adds two spaces after it,
    // and !3s! puts two before "x".
    const Case cases[] = {
        { "%1 is missing", "file.eds is missing" },
        { "%2!d! of %2!04x! and %3!d! %3!u!", "42 of 002a and -1 4294967295" },
        { "[%1!-10s!][%4!3s!]", "[file.eds  ][  x]" },
        { "100%% done%.%!%b%t|", "100% done.! \t|" },
        { "a%nb%rc", "a\r\nb\rc" },
        { "kept%0dropped", "kept" },
        { "line one\r\nline two", "line one\r\nline two" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromString(c.text, args), c.expected) << c.text;
    // With this flag, line breaks in the source become spaces, while a break asked for by %n
    // stays.
    EXPECT_EQ(FromString("one\r\ntwo\nthree%nfour", args, FORMAT_MESSAGE_MAX_WIDTH_MASK), "one two three\r\nfour");
    // Ignoring inserts copies %1 and %2!d! unchanged and needs no arguments, but the %% escape is
    // still reduced to one percent sign.
    EXPECT_EQ(FromString("%1 and %2!d! 50%%", nullptr, FORMAT_MESSAGE_IGNORE_INSERTS), "%1 and %2!d! 50%");
}

TEST(FormatMessageTest, FailsCleanly)
{
    char buffer[8];
    SetLastError(0);
    // The text has 15 characters plus the terminator, and the buffer holds 8.
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_STRING, "too long for it", 0, 0, buffer, sizeof buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // An insert without an argument array is an error; 87 is ERROR_INVALID_PARAMETER, checked by
    // name below.
    EXPECT_EQ(FromString("needs %1", nullptr), "<failed 87>");
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_STRING, "%1", 0, 0, buffer, sizeof buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, 0, buffer, sizeof buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
    EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_HMODULE, nullptr, 1, 0, buffer, sizeof buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

TEST(FormatMessageTest, SystemTextsInAnAllocatedBuffer)
{
    const DWORD errors[] = { ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                             ERROR_SHARING_VIOLATION, ERROR_ALREADY_EXISTS, ERROR_MORE_DATA };
    for (DWORD error : errors) {
        // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer parameter is really the address of this
        // pointer, hence the cast. The size 0 is then a minimum, and the caller owns the block and
        // frees it with LocalFree, which returns null on success.
        LPTSTR text = nullptr;
        const DWORD n = FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                          | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                      reinterpret_cast<LPTSTR>(&text), 0, nullptr);
        // Must stop the test on failure: n is unsigned, so n - 2 below would wrap for a shorter
        // text.
        ASSERT_GT(n, 2u) << error;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text).substr(n - 2), "\r\n") << error;
        EXPECT_EQ(LocalFree(text), nullptr);
    }
    char buffer[128];
    FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, sizeof buffer, nullptr);
    EXPECT_STREQ(buffer, "The system cannot find the file specified.\r\n");
}

} // namespace

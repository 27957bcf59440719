/*
 * Runs printf-style formatting by two routes and checks that both give the same text and the same
 * log. FormatBothWays packs the arguments into one list, hands it to FormatChecked and then to
 * FormatCheckedGeneral, and keeps what each wrote. The test walks a table of such calls, then
 * compares two results with literal text, since agreement alone would not show that either is
 * right.
 */
#include "win/printfinternal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// What FormatChecked and the general path alone give for one format and its arguments, with the log each wrote.
struct Outputs {
    std::string quick, quickLog, general, generalLog;
};

template <class... Args>
Outputs FormatBothWays(const char* fmt, const Args&... args)
{
    // The empty last element keeps the array from having no elements when there are no arguments.
    // It is not counted: two arguments make a list of three and a count of 2.
    const win::FormatArg list[] = { win::MakeFormatArg(args)..., win::FormatArg {} };
    // Both strings start with text, so a route that overwrites its output instead of appending is
    // noticed.
    Outputs o { "before|", "", "before|", "" };
    // GoogleTest allows one stderr capture at a time, so the first is read out before the second
    // starts.
    testing::internal::CaptureStderr();
    win::FormatChecked(o.quick, fmt, list, sizeof...(Args), "test");
    o.quickLog = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    win::FormatCheckedGeneral(o.general, fmt, list, sizeof...(Args), "test");
    o.generalLog = testing::internal::GetCapturedStderr();
    return o;
}

TEST(PrintfTest, CommonFormatsGiveWhatTheGeneralPathGives)
{
    const std::string text("a std::string");
    const char* const null = nullptr;
    // Wrapping the calls lets different argument types share one vector and delays them until the
    // loop. Reading the low 32 bits turns LLONG_MIN into 0, 0x1FFFFFFFF into -1 and 0x100000005
    // into 5.
    const std::vector<std::function<Outputs()>> cases = {
        // The formats the quick path serves, at the ends of each integer type.
        [] { return FormatBothWays("Param%d", 1); },
        [] { return FormatBothWays("%d", INT_MIN); },
        [] { return FormatBothWays("%i|%d", INT_MAX, -1); },
        [] { return FormatBothWays("%u", 0u); },
        [] { return FormatBothWays("%u|%u", UINT_MAX, -1); },
        [] { return FormatBothWays("%d|%u", LLONG_MIN, LLONG_MAX); }, // an int reads the low 32 bits, as on Windows
        [] { return FormatBothWays("%d %u", 0x1FFFFFFFFLL, 0x100000005ULL); },
        [] { return FormatBothWays("%d%d", static_cast<short>(-7), static_cast<unsigned char>(200)); },
        [] { return FormatBothWays("%d", true); },
        [] { return FormatBothWays("<%s>", "text"); },
        [&] { return FormatBothWays("%s=%s;", text, ""); },
        [] { return FormatBothWays("100%% of %s, %d%%", "it", 5); },
        [] { return FormatBothWays("no conversion at all"); },
        [] { return FormatBothWays(""); },
        // Those left to the general path: flags, widths, precisions, sizes, other types, mismatches.
        [] { return FormatBothWays("%5d|%-5d|%05d|%+d|% d", 42, 42, 42, 42, 42); },
        [] { return FormatBothWays("%.3d|%*d|%-*s|", INT_MIN, 6, 7, 4, "s"); },
        [] { return FormatBothWays("%ld %lld %I64d %hd %hhu", 0x100000005LL, LLONG_MIN, LLONG_MIN, 70000, 300); },
        [] { return FormatBothWays("%x %X %o %c %.2f", 255, 255, 8, 'k', 2.5); },
        [] { return FormatBothWays("%10s|%.2s|%ls", "r", "cut", "w"); },
        [&] { return FormatBothWays("%s", null); },
        [] { return FormatBothWays("%s", nullptr); },
        [] { return FormatBothWays("%s and %d", 5, "x"); },
        [] { return FormatBothWays("%d and %d", 1); },
        [] { return FormatBothWays("%d", 1.5); },
        [] { return FormatBothWays("ends with %"); },
        [] { return FormatBothWays("%n", 1); },
        [] { return FormatBothWays("%y", 1); },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Outputs o = cases[i]();
        EXPECT_EQ(o.quick, o.general) << "case " << i;
        EXPECT_EQ(o.quickLog, o.generalLog) << "case " << i;
    }
    EXPECT_EQ(FormatBothWays("Param%d|%d|%u", INT_MIN, 0, UINT_MAX).quick, "before|Param-2147483648|0|4294967295");
    EXPECT_EQ(FormatBothWays("%s:%d%%", "x", -12).quick, "before|x:-12%");
}

} // namespace

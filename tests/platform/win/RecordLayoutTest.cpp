#include "win/commctrl.h"
#include "win/listview.h"
#include "win/process.h"
#include "win/treeview.h"
#include "win/win32.h"
#include <gtest/gtest.h>

#include <cstddef>

namespace {

template <class Record, class Field>
std::ptrdiff_t OffsetOf(const Record& record, const Field& field)
{
    return reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&record);
}

} // namespace

// A record that extends another one keeps the offsets and the size it has on 64-bit Windows: programs pass these
// records by pointer with a size field or a message that says which one they are.
TEST(RecordLayout, ExtendedRecordsKeepTheirOffsets)
{
    if (sizeof(void*) != 8)
        GTEST_SKIP() << "offsets written for 64-bit pointers";
    const NMITEMACTIVATE activate {};
    const TVITEMEXA itemex {};
    const OSVERSIONINFOEX version {};
    struct Case {
        const char* field;
        std::ptrdiff_t offset;
        std::ptrdiff_t expected;
    };
    const Case cases[] = {
        { "NMITEMACTIVATE::lParam", OffsetOf(activate, activate.lParam), 56 },
        { "NMITEMACTIVATE::uKeyFlags", OffsetOf(activate, activate.uKeyFlags), 64 },
        { "sizeof NMITEMACTIVATE", sizeof activate, 72 },
        { "TVITEMEXA::lParam", OffsetOf(itemex, itemex.lParam), 48 },
        { "TVITEMEXA::iIntegral", OffsetOf(itemex, itemex.iIntegral), 56 },
        { "TVITEMEXA::hwnd", OffsetOf(itemex, itemex.hwnd), 64 },
        { "sizeof TVITEMEXA", sizeof itemex, 80 },
        { "OSVERSIONINFOEX::szCSDVersion", OffsetOf(version, version.szCSDVersion), 20 },
        { "OSVERSIONINFOEX::wServicePackMajor", OffsetOf(version, version.wServicePackMajor), 148 },
        { "OSVERSIONINFOEX::wReserved", OffsetOf(version, version.wReserved), 155 },
        { "sizeof OSVERSIONINFOEX", sizeof version, 156 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.offset, c.expected) << c.field;
}

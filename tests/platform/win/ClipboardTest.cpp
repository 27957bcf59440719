// The process clipboard: open and close rules, text and registered formats, ownership of the blocks.
#include "win/clipboard.h"
#include "win/errors.h"
#include "win/globalmem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

// Builds a movable block holding the text and its terminating zero, unlocked again as the
// clipboard expects. Once SetClipboardData accepts the block, it belongs to the clipboard and the
// caller must not free it.
HGLOBAL Text(const char* text)
{
    const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::memcpy(GlobalLock(mem), text, std::strlen(text) + 1);
    GlobalUnlock(mem);
    return mem;
}

// Copies the text out while the block is locked. The handle must not be null, and it still belongs
// to the clipboard afterwards.
std::string Read(HANDLE mem)
{
    const std::string text(static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(mem))));
    GlobalUnlock(static_cast<HGLOBAL>(mem));
    return text;
}

TEST(Clipboard, TextAndRegisteredFormatsRoundTrip)
{
    const UINT custom = RegisterClipboardFormat("Veltrane Nodes");
    ASSERT_GE(custom, 0xC000u);
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_NE(SetClipboardData(CF_TEXT, Text("first")), nullptr);
    EXPECT_NE(SetClipboardData(CF_TEXT, Text("second")), nullptr); // replaces and frees the first
    EXPECT_NE(SetClipboardData(custom, Text("nodes")), nullptr);
    // Three blocks were set, but the second CF_TEXT took the place of the first, which leaves two
    // formats.
    EXPECT_EQ(CountClipboardFormats(), 2);
    // Enumeration starts from 0, continues from the format returned last, and ends with 0.
    EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), custom);
    EXPECT_EQ(EnumClipboardFormats(custom), 0u);
    ASSERT_TRUE(CloseClipboard());

    // Availability can be asked without opening the clipboard.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(Read(GetClipboardData(CF_TEXT)), "second");
    EXPECT_EQ(Read(GetClipboardData(custom)), "nodes");
    EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(CloseClipboard());
}

TEST(Clipboard, CallsOutsideAnOpenClipboardFail)
{
    // The calls run while the array is being filled, in the order listed, so they are over before
    // the clipboard is opened below.
    const struct {
        const char* call;
        bool ok;
    } cases[] = {
        { "close", CloseClipboard() != FALSE },
        { "empty", EmptyClipboard() != FALSE },
        { "set", SetClipboardData(CF_TEXT, Text("x")) != nullptr },
        { "get", GetClipboardData(CF_TEXT) != nullptr },
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.ok) << c.call;
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr); // no rendering on demand
    EXPECT_EQ(SetClipboardData(0, Text("x")), nullptr);
    // Starts as true so that the check below passes just when the thread has really been turned
    // away.
    bool otherThreadOpened = true;
    std::thread([&] { otherThreadOpened = OpenClipboard(nullptr) != FALSE; }).join();
    EXPECT_FALSE(otherThreadOpened);
    ASSERT_TRUE(CloseClipboard());
    // The clipboard is held by a thread, so this one has to close what it opened.
    std::thread([&] {
        otherThreadOpened = OpenClipboard(nullptr) != FALSE;
        CloseClipboard();
    }).join();
    EXPECT_TRUE(otherThreadOpened);
}

} // namespace

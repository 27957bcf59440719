// Accelerator tables: keys and characters become WM_COMMAND (1 in the high word) or WM_SYSCOMMAND; an item the
// window's menu shows disabled sends nothing; tables from resources, copies, stale handles and damaged tables.
#include "MenuTestSupport.h"

#include "support/Input.h"
#include "win/handles.h"

#include <gtest/gtest.h>

using menutest::MakeBar;
using menutest::MakeOwner;
using menutest::TheOwner;
using testsupport::Input;
using Lines = std::vector<std::string>;

namespace {

// What tools/rcgen.py writes for "^C", 57634 / "a", 1 / "n", 57600, VIRTKEY, CONTROL /
// VK_DELETE, 57632, VIRTKEY, SHIFT, NOINVERT (rcgen's own test checks the same bytes).
const unsigned char kTable[] = { 0x00, 0x00, 0x03, 0x00, 0x22, 0xe1, 0x00, 0x00, 0x00, 0x00, 0x61, 0x00, 0x01, 0x00,
    0x00, 0x00, 0x09, 0x00, 0x4e, 0x00, 0x00, 0xe1, 0x00, 0x00, 0x87, 0x00, 0x2e, 0x00, 0x20, 0xe1, 0x00, 0x00 };
const unsigned char kNeverEnds[] = { 0x01, 0x00, 0x41, 0x00, 0x01, 0x00, 0x00, 0x00 };
const win::ResourceItem kItems[] = {
    { 9, nullptr, 1, nullptr, kTable, sizeof kTable },
    { 9, nullptr, 2, nullptr, kNeverEnds, sizeof kNeverEnds },
    { 9, nullptr, 3, nullptr, kTable, 7 },
};
const win::ResourceModuleData& Table()
{
    static const win::ResourceModuleData data { "veltraneACC", 0, nullptr, 0, kItems, 3 };
    return data;
}
const win::ResourceModuleRegistration s_register(&Table);

// The application's loop with its accelerators translated first.
void RunWithAccelerators(HWND window, HACCEL table)
{
    MSG msg {};
    for (int i = 0; i < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (TranslateAccelerator(window, table, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

TEST(AcceleratorTest, KeysAndCharactersBecomeCommands)
{
    const HWND owner = MakeOwner(MakeBar());
    ACCEL entries[] = {
        { FVIRTKEY | FCONTROL, 'O', 101 },     // Open, in the bar
        { FVIRTKEY | FSHIFT, VK_F5, 501 },
        { FVIRTKEY | FALT, 'X', 502 },
        { 0, 'a', 503 },                        // the character itself
        { 0, 3, 504 },                          // Ctrl+C as its character
        { FVIRTKEY, VK_DELETE, 201 },           // Cut, grayed in the bar
        { FVIRTKEY | FALT, VK_F4, SC_CLOSE },
    };
    const HACCEL table = CreateAcceleratorTable(entries, 7);
    TheOwner().names[GetSystemMenu(owner, FALSE)] = "sys";
    ASSERT_NE(table, nullptr);
    struct Case {
        const char* keys;
        bool typed;
        Lines expected;
    } const cases[] = {
        { "Ctrl+O", false, { "INIT bar", "INITPOPUP file 0 0", "COMMAND 101 1" } },
        { "Shift+F5", false, { "COMMAND 501 1" } },
        { "F5", false, {} },
        { "Ctrl+Shift+O", false, {} },
        { "Alt+X", false, { "COMMAND 502 1" } },
        { "a", true, { "COMMAND 503 1" } },
        { "b", true, {} },
        { "Ctrl+C", false, { "COMMAND 504 1" } },
        { "Delete", false, { "INIT bar", "INITPOPUP edit 1 0" } },
        { "Alt+F4", false, { "INIT sys", "SYSCOMMAND 0xF060" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        if (c.typed)
            Input::Text(c.keys);
        else
            Input::Chord(c.keys);
        RunWithAccelerators(owner, table);
        EXPECT_EQ(TheOwner().Take(), c.expected);
    }
    EXPECT_TRUE(DestroyAcceleratorTable(table));
}

TEST(AcceleratorTest, TablesFromResourcesCopiesAndBadInput)
{
    const HMODULE module = LoadLibrary("veltraneACC.dll");
    ASSERT_NE(module, nullptr);
    const HACCEL table = LoadAccelerators(module, MAKEINTRESOURCE(1));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(CopyAcceleratorTable(table, nullptr, 0), 4);
    ACCEL copy[4] {};
    ASSERT_EQ(CopyAcceleratorTable(table, copy, 2), 2);
    EXPECT_EQ(copy[0].fVirt, 0);
    EXPECT_EQ(copy[0].key, 3);
    EXPECT_EQ(copy[0].cmd, 57634);
    EXPECT_EQ(copy[1].key, 'a');
    ASSERT_EQ(CopyAcceleratorTable(table, copy, 9), 4);
    EXPECT_EQ(copy[2].fVirt, FVIRTKEY | FCONTROL);
    EXPECT_EQ(copy[2].key, 'N');
    EXPECT_EQ(copy[3].fVirt, FVIRTKEY | FSHIFT | FNOINVERT);
    EXPECT_EQ(copy[3].key, VK_DELETE);

    // A destroyed table is stale for good.
    ASSERT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_FALSE(DestroyAcceleratorTable(table));
    EXPECT_EQ(CopyAcceleratorTable(table, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ACCEL_HANDLE));
    MSG msg {};
    msg.message = WM_CHAR;
    msg.wParam = 'a';
    EXPECT_EQ(TranslateAccelerator(MakeOwner(), table, &msg), 0);

    // Damaged tables (no last entry, cut short), missing ones and bad arguments fail cleanly.
    for (int id : { 2, 3 }) {
        SetLastError(0);
        EXPECT_EQ(LoadAccelerators(module, MAKEINTRESOURCE(id)), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    }
    EXPECT_EQ(LoadAccelerators(module, MAKEINTRESOURCE(4)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(CreateAcceleratorTable(nullptr, 1), nullptr);
    ACCEL one { FVIRTKEY, 'A', 1 };
    EXPECT_EQ(CreateAcceleratorTable(&one, 0), nullptr);
    EXPECT_EQ(TranslateAccelerator(nullptr, nullptr, nullptr), 0);
    FreeLibrary(module);
}

} // namespace

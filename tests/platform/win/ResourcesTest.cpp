/*
 * Tests modules and their resources without library files: a small table is registered before main
 * under a made-up name, and the module calls then find it by that name. Loading yields a counted
 * handle, and strings, resources and procedures are reached through it until the last use is
 * freed. The registered tables and the handle table are shared by the whole process, so each test
 * gives back the uses it takes; the counting test depends on starting with the library unloaded.
 * Procedures come from a second kind of module, registered as a list of names and functions.
 */
#include "support/Harness.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/process.h"
#include "win/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A language library as the generator would write it, registered before main like a generated table.
const win::ResourceString kLibraryStrings[] = {
    { 1, "Hello", 5 },
    { 2, "\xE4\xB8\xAD\xE6\x96\x87", 6 }, // two Chinese characters, three bytes each
    { 17, "block two", 9 },
    { 40, "", 0 },
};
// Holds a zero byte on purpose: the length has to come from the table, not from a terminator.
const unsigned char kRawBytes[] = { 'a', 'b', 1, 0 };
const unsigned char kNamedBytes[] = { 'X', 'Y', 'Z' };
// A type or a name is given either as a number or as text, with 0 or null in the unused place. The
// first item is type 10, which is RT_RCDATA, with number 100.
const win::ResourceItem kLibraryItems[] = {
    { 10, nullptr, 100, nullptr, kRawBytes, sizeof kRawBytes },
    { 0, "MYTYPE", 0, "IDR_NAMED", kNamedBytes, sizeof kNamedBytes },
};
const win::ResourceModuleData& LibraryTable()
{
    // A local static is built on the first call, so the table is ready whenever the registration
    // asks for it, whatever order the globals start in. The counts 4 and 2 must follow the lengths
    // of the two arrays.
    static const win::ResourceModuleData data { "veltraneTST", 0x0804, kLibraryStrings, 4, kLibraryItems, 2 };
    return data;
}
const win::ResourceModuleRegistration s_registerLibrary(&LibraryTable);

int Add(int a, int b) { return a + b; }
int Subtract(int a, int b) { return a - b; }
int Multiply(int a, int b) { return a * b; }

// Holds one use of the registered library during a test and frees it afterwards, so that later
// tests find it unloaded again.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder doesn't exist and the case differs: a registered module is matched by file
        // name alone.
        library = LoadLibrary("Z:\\somewhere\\VELTRANETST.DLL");
        ASSERT_NE(library, nullptr);
    }
    void TearDown() override { FreeLibrary(library); }

    HMODULE library = nullptr;
};

// One LoadString call: bufferMax counts the terminator, result and text don't.
struct LoadStringCase {
    UINT id;
    int bufferMax;
    int result;
    std::string text;
    DWORD error; // checked when result is 0
};

// A buffer of n bytes takes at most n - 1 bytes of text, and the cut falls between characters.
TEST_F(LibraryTest, LoadStringCopiesAndTruncates)
{
    // For id 2 a size of 5 leaves room for 4 bytes; the second character would end at byte 6, so 3
    // bytes are copied. Id 0x10001 has 1 in its low 16 bits and must not be taken for string 1.
    const LoadStringCase cases[] = {
        { 1, 64, 5, "Hello", 0 },
        { 1, 6, 5, "Hello", 0 },          // exact fit
        { 1, 5, 4, "Hell", 0 },           // size - 1 bytes copied
        { 1, 1, 0, "", 0 },               // room for the terminator only
        { 2, 5, 3, "\xE4\xB8\xAD", 0 },   // never half a character
        { 2, 3, 0, "", 0 },
        { 17, 64, 9, "block two", 0 },
        { 99, 16, 0, "", ERROR_RESOURCE_NAME_NOT_FOUND },
        { 40, 16, 0, "", ERROR_RESOURCE_NAME_NOT_FOUND }, // an empty entry is no entry
        { 0x10001, 16, 0, "", ERROR_RESOURCE_NAME_NOT_FOUND },
    };
    for (const LoadStringCase& c : cases) {
        SCOPED_TRACE("id " + std::to_string(c.id) + ", size " + std::to_string(c.bufferMax));
        // Exactly bufferMax bytes on the heap, so any write past them is caught by the sanitizer.
        std::vector<char> buffer(static_cast<size_t>(c.bufferMax), 'Z');
        SetLastError(0);
        EXPECT_EQ(LoadString(library, c.id, buffer.data(), c.bufferMax), c.result);
        // Reading up to the terminator also proves that one was written, even when nothing fitted,
        // because the buffer was filled with Z.
        EXPECT_EQ(std::string(buffer.data()), c.text);
        // A result of 0 also comes from a buffer too small for one character; those rows carry no
        // error and skip this check.
        if (c.result == 0 && c.error) {
            EXPECT_EQ(GetLastError(), c.error);
        }
    }
}

// With size 0 the buffer argument is really the address of a pointer, which receives the place of
// the text itself.
TEST_F(LibraryTest, LoadStringSizeZeroGivesTheStringItselfAndBadArgumentsFail)
{
    LPCTSTR text = nullptr;
    EXPECT_EQ(LoadString(library, 1, reinterpret_cast<LPTSTR>(&text), 0), 5);
    ASSERT_NE(text, nullptr);
    // The length is passed because text reached this way need not be terminated.
    EXPECT_EQ(std::string(text, 5), "Hello");

    text = nullptr;
    EXPECT_EQ(LoadString(library, 99, reinterpret_cast<LPTSTR>(&text), 0), 0);
    EXPECT_EQ(text, nullptr);

    char buffer[8];
    EXPECT_EQ(LoadString(library, 1, buffer, -1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(LoadString(library, 1, nullptr, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The program's own module is found by null, by name or by path, and surplus frees don't end it.
TEST(Resources, ProgramModuleHoldsTheProgramTable)
{
    const HMODULE program = GetModuleHandle(nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(GetModuleHandle("veltrane.exe"), program);
    EXPECT_EQ(GetModuleHandle("Z:\\any\\folder\\VELTRANE.EXE"), program);
    EXPECT_EQ(LoadLibrary("veltrane.exe"), program);
    EXPECT_TRUE(FreeLibrary(program));
    EXPECT_TRUE(FreeLibrary(program)); // the program is never unloaded
    EXPECT_EQ(GetModuleHandle(nullptr), program);

    char buffer[64];
    // A null module means the program here. The text is 22 characters long.
    EXPECT_EQ(LoadString(nullptr, 40000, buffer, sizeof buffer), 22);
    EXPECT_STREQ(buffer, "Can not open the file.");
    EXPECT_EQ(LoadString(program, 40000, buffer, sizeof buffer), 22);
    // The framework's texts are a module of their own, not the program's.
    EXPECT_EQ(LoadString(program, 61858, buffer, sizeof buffer), 0);
}

TEST(Resources, UnknownModuleFailsWithModNotFound)
{
    // The last two names leave nothing to look up after the folder is taken off, and they fail
    // like an unknown name.
    for (const char* name : { "nosuch.dll", "nosuch", "C:\\Windows\\nosuch.dll", "", "\\" }) {
        SCOPED_TRACE(name);
        SetLastError(0);
        EXPECT_EQ(LoadLibrary(name), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
        SetLastError(0);
        EXPECT_EQ(GetModuleHandle(name), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    }
    // Null is a bad argument for loading, although GetModuleHandle takes it to mean the program.
    EXPECT_EQ(LoadLibrary(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The module exists, so the failure comes from the flag alone.
    EXPECT_EQ(LoadLibraryEx("veltraneTST", nullptr, 0x80000000), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Two loads need two frees. After the last one the handle is dead for good, and a new load gets
// another value, so an old copy can't reach the new module by accident.
TEST(Resources, FreeLibraryCountsUsesAndNeverReusesAHandle)
{
    EXPECT_EQ(GetModuleHandle("veltraneTST.dll"), nullptr); // not loaded yet

    const HMODULE first = LoadLibrary("veltraneTST.dll");
    ASSERT_NE(first, nullptr);
    // The extension, the case and the data-file flag make no difference: this is a second use of
    // the same module.
    EXPECT_EQ(LoadLibraryEx("veltranetst", nullptr, LOAD_LIBRARY_AS_DATAFILE), first);
    EXPECT_EQ(GetModuleHandle("VeltraneTst.DLL"), first);

    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(GetModuleHandle("veltraneTST.dll"), first); // one use left
    // Looked up while the library is still loaded, to check below that it is useless afterwards.
    const HRSRC info = FindResource(first, MAKEINTRESOURCE(100), RT_RCDATA);
    ASSERT_NE(info, nullptr);

    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(GetModuleHandle("veltraneTST.dll"), nullptr);
    char buffer[16];
    EXPECT_EQ(LoadString(first, 1, buffer, sizeof buffer), 0);
    EXPECT_EQ(SizeofResource(first, info), 0u); // its resources went with it
    SetLastError(0);
    EXPECT_FALSE(FreeLibrary(first));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    const HMODULE second = LoadLibrary("veltraneTST.dll");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(LoadString(second, 1, buffer, sizeof buffer), 5);
    EXPECT_TRUE(FreeLibrary(second));
}

// A module made of registered functions: parts registered under the same name are merged, whatever
// the case or extension.
TEST(Resources, PseudoModuleOffersItsProcedures)
{
    // Sub points to Add at first, so the replacement can be seen: sub(2, 3) would give 5 instead
    // of -1.
    win::RegisterPseudoModule("mathlib", { { "Add", &Add }, { "Sub", &Add } });
    win::RegisterPseudoModule("MATHLIB.DLL", { { "Sub", &Subtract } }); // a later part replaces Sub

    const HMODULE module = LoadLibrary("mathlib.dll");
    ASSERT_NE(module, nullptr);
    using BinaryOp = int (*)(int, int);
    // The stored address carries no signature, so the cast must name the function's real one.
    const auto add = reinterpret_cast<BinaryOp>(GetProcAddress(module, "Add"));
    const auto sub = reinterpret_cast<BinaryOp>(GetProcAddress(module, "Sub"));
    ASSERT_NE(add, nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(sub(2, 3), -1);

    // Procedure names, unlike module names, are matched by case, and neither null nor a number
    // finds one.
    for (LPCSTR missing : { "add", "Mul", static_cast<LPCSTR>(nullptr), MAKEINTRESOURCE(1) }) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(module, missing), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    }
    EXPECT_EQ(GetProcAddress(nullptr, "Add"), nullptr); // the program exports nothing
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetProcAddress(module, "Add"), nullptr);
    // A dead module is reported as a bad handle, not as a missing procedure.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A resident module can be found without being loaded first, and frees don't remove it.
TEST(Resources, ResidentPseudoModuleIsLoadedFromTheStart)
{
    win::RegisterPseudoModule("kernelish", { { "Multiply", &Multiply } }, { .resident = true });
    const HMODULE module = GetModuleHandle("kernelish.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandle("kernelish"), module);
    EXPECT_NE(GetProcAddress(module, "Multiply"), nullptr);
}

// Names and types match as numbers, as "#" with decimal digits, or as text in any case. A failed
// look-up tells a type the module lacks from a name missing within a type it has.
TEST_F(LibraryTest, FindResourceByNumberNameAndType)
{
    struct Case {
        LPCSTR type;
        LPCSTR name;
        const void* data; // null: not found
        DWORD error;
    };
    // IDR_NAMED exists, but under MYTYPE, so asking for it as RT_RCDATA is a missing name. "#" has
    // no digits, and "#99999" doesn't fit in 16 bits.
    const Case cases[] = {
        { RT_RCDATA, MAKEINTRESOURCE(100), kRawBytes, 0 },
        { RT_RCDATA, "#100", kRawBytes, 0 },
        { "mytype", "idr_named", kNamedBytes, 0 },
        { "#10", "#100", kRawBytes, 0 },
        { RT_RCDATA, MAKEINTRESOURCE(101), nullptr, ERROR_RESOURCE_NAME_NOT_FOUND },
        { RT_RCDATA, "IDR_NAMED", nullptr, ERROR_RESOURCE_NAME_NOT_FOUND },
        { RT_BITMAP, MAKEINTRESOURCE(100), nullptr, ERROR_RESOURCE_TYPE_NOT_FOUND },
        { RT_RCDATA, "#", nullptr, ERROR_RESOURCE_NAME_NOT_FOUND },
        { RT_RCDATA, "#99999", nullptr, ERROR_RESOURCE_NAME_NOT_FOUND },
        { RT_RCDATA, nullptr, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND },
    };
    for (const Case& c : cases) {
        // A numeric name is a small integer in a pointer and would crash if printed as text, so it
        // is turned into digits first.
        SCOPED_TRACE(IS_INTRESOURCE(c.name) ? std::to_string(reinterpret_cast<uintptr_t>(c.name)) : c.name);
        SetLastError(0);
        const HRSRC info = FindResource(library, c.name, c.type);
        if (!c.data) {
            EXPECT_EQ(info, nullptr);
            EXPECT_EQ(GetLastError(), c.error);
            continue;
        }
        ASSERT_NE(info, nullptr);
        const HGLOBAL loaded = LoadResource(library, info);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(LoadResource(library, info), loaded);
        // Compares addresses, not content: locking gives the table's own bytes without a copy.
        EXPECT_EQ(LockResource(loaded), c.data);
        EXPECT_FALSE(FreeResource(loaded));
        EXPECT_EQ(LockResource(loaded), c.data); // FreeResource does nothing
    }
    EXPECT_EQ(SizeofResource(library, FindResource(library, "#100", RT_RCDATA)), sizeof kRawBytes);
    // The same resource is found as the same handle, so repeated look-ups do not pile up handles.
    EXPECT_EQ(FindResource(library, "#100", RT_RCDATA), FindResource(library, MAKEINTRESOURCE(100), RT_RCDATA));
}

// Strings are also reachable as blocks of 16. Block n holds the ids from (n - 1) * 16 to n * 16 -
// 1, and an id without a text still takes up a slot.
TEST_F(LibraryTest, StringBlocksAreSixteenCountedStrings)
{
    const HRSRC info = FindResource(library, MAKEINTRESOURCE(1), RT_STRING); // ids 0..15
    ASSERT_NE(info, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(library, info)));
    ASSERT_NE(bytes, nullptr);
    std::vector<std::string> slots;
    size_t at = 0;
    // Each slot is a two-byte little-endian length followed by that many bytes, without a
    // terminator, so a slot can be reached only by stepping over those before it.
    for (int i = 0; i < 16; ++i) {
        const size_t length = bytes[at] | (bytes[at + 1] << 8);
        slots.emplace_back(reinterpret_cast<const char*>(bytes + at + 2), length);
        at += 2 + length;
    }
    // Nothing may follow the last slot: 16 lengths of 2 bytes plus texts of 5 and 6 make 43.
    EXPECT_EQ(at, SizeofResource(library, info));
    EXPECT_EQ(slots[0], "");
    EXPECT_EQ(slots[1], "Hello");
    EXPECT_EQ(slots[2], "\xE4\xB8\xAD\xE6\x96\x87");

    // 17 / 16 + 1 = 2, and for id 40 the block is 40 / 16 + 1 = 3. An empty text doesn't bring a
    // block into being.
    EXPECT_NE(FindResource(library, MAKEINTRESOURCE(2), RT_STRING), nullptr); // id 17
    EXPECT_EQ(FindResource(library, MAKEINTRESOURCE(3), RT_STRING), nullptr); // id 40 is empty
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

// Language 0 accepts whatever the module has; another language must equal the module's own, here
// 0x0804.
TEST_F(LibraryTest, FindResourceExMatchesTheModulesLanguage)
{
    EXPECT_NE(FindResourceEx(library, RT_RCDATA, MAKEINTRESOURCE(100), 0), nullptr);
    EXPECT_NE(FindResourceEx(library, RT_RCDATA, MAKEINTRESOURCE(100), 0x0804), nullptr);
    SetLastError(0);
    EXPECT_EQ(FindResourceEx(library, RT_RCDATA, MAKEINTRESOURCE(100), 0x0409), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));
    // The program's table is neutral: any language finds it.
    EXPECT_NE(FindResourceEx(nullptr, RT_STRING, MAKEINTRESOURCE(40000 / 16 + 1), 0x0409), nullptr);
}

// Registration can refuse a table: one whose ids don't rise, or one whose name is taken. It
// reports the name on stderr and carries on.
TEST(Resources, BadTablesAreRefused)
{
    // The ids go from 5 down to 4.
    static const win::ResourceString unsorted[] = { { 5, "b", 1 }, { 4, "a", 1 } };
    static const win::ResourceModuleData unsortedTable { "unsorted", 0, unsorted, 2, nullptr, 0 };
    static const win::ResourceString other[] = { { 1, "other", 5 } };
    static const win::ResourceModuleData sameName { "veltraneTST", 0, other, 1, nullptr, 0 };

    testing::internal::CaptureStderr();
    win::RegisterResourceModule(unsortedTable);
    win::RegisterResourceModule(sameName);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("unsorted"), std::string::npos);
    EXPECT_NE(log.find("veltraneTST"), std::string::npos);

    EXPECT_EQ(LoadLibrary("unsorted"), nullptr);
    const HMODULE library = LoadLibrary("veltraneTST");
    char buffer[16];
    EXPECT_EQ(LoadString(library, 1, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Hello"); // the first table stays
    FreeLibrary(library);
}

// Gives the path on the host system, with forward slashes: the executable itself for the program,
// and a file in the same folder for a library.
TEST(Resources, ModuleHostPathIsTheExecutableOrAFileBesideIt)
{
    const std::string executable = win::ProgramExecutableHostPath();
    const std::string folder = executable.substr(0, executable.rfind('/') + 1);
    std::string path;
    ASSERT_TRUE(win::ModuleHostPath(GetModuleHandle(nullptr), path));
    EXPECT_EQ(path, executable);

    const HMODULE library = LoadLibrary("veltraneTST");
    ASSERT_TRUE(win::ModuleHostPath(library, path));
    // The extension is added, as the table's name has none.
    EXPECT_EQ(path, folder + "veltraneTST.dll");
    FreeLibrary(library);
    SetLastError(0);
    EXPECT_FALSE(win::ModuleHostPath(library, path));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// When no handle value is left, a load must fail as out of memory and leave the module unloaded,
// not counted as used without a handle to free it.
TEST(Resources, ExhaustedHandleTableFailsCleanly)
{
    // Puts the next value at the limit, so the load below can't get one.
    win::HandleTable::Instance().SetNextValueForTesting(win::HandleTable::kLimit);
    SetLastError(0);
    EXPECT_EQ(LoadLibrary("veltraneTST"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(GetModuleHandle("veltraneTST"), nullptr); // no use was counted
}

} // namespace

/*
 * Exercises the registry calls against hive files, text files kept one per root key under the test
 * home folder. Values go in through the Windows functions and are read back three ways: through
 * the same calls, through a dump of the tree, and from the raw text of the file. Dropping the
 * in-memory cache between a write and a read forces the data to come from disk, which is how the
 * tests tell stored state from remembered state. The tests share the roots, so they work under
 * different subkeys or remove what they made. The damage test goes the other way and plants broken
 * files before the cache is dropped.
 */
#include "support/Harness.h"
#include "support/RegistryDump.h"
#include "win/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

std::string HivePath(const char* name) { return testsupport::Folders().home + "/registry/" + name + ".hive"; }

// Opens or creates a key with full access and returns its handle, which the caller closes. A
// failure is recorded without stopping the test, and the handle may then be null.
HKEY Create(HKEY root, const char* path, DWORD* disposition = nullptr)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition), ERROR_SUCCESS)
        << path;
    return key;
}

// Asks for the size with a null buffer first, then reads into a string of that size. The result
// keeps the stored terminator, so callers compare with literals such as "2\0"s. A failed size
// query, for whatever reason, gives "<missing>".
std::string Query(HKEY key, const char* name, DWORD* type = nullptr)
{
    DWORD size = 0;
    if (RegQueryValueEx(key, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS)
        return "<missing>";
    std::string data(size, '\0');
    EXPECT_EQ(RegQueryValueEx(key, name, nullptr, type, reinterpret_cast<LPBYTE>(data.data()), &size), ERROR_SUCCESS);
    return data.substr(0, size);
}

// Writes one value for each type, reads them back from memory and then from disk, and last checks
// how some of them look in the file.
TEST(Registry, EveryTypeRoundTripsThroughTheHiveFile)
{
    struct Case {
        const char* name;
        DWORD type;
        std::string data;
        std::string stored; // what a reader gets back
    };
    // The s suffix keeps embedded NULs in the data. Two rows mark the limits of fixing up: "abc"
    // without a terminator gains one, but a REG_DWORD of one byte stays one byte. A type without a
    // name (0x1234) and the unnamed default value must survive as well.
    const Case cases[] = {
        { "Sz", REG_SZ, "hello\0"s, "hello\0"s },
        { "Unterminated", REG_SZ, "abc"s, "abc\0"s },
        { "Expand", REG_EXPAND_SZ, "%HOME%\\x\0"s, "%HOME%\\x\0"s },
        { "Multi", REG_MULTI_SZ, "a\0bc\0\0"s, "a\0bc\0\0"s },
        { "Binary", REG_BINARY, "\x00\xFF\x10\n"s, "\x00\xFF\x10\n"s },
        { "Dword", REG_DWORD, "\x2A\x00\x00\x80"s, "\x2A\x00\x00\x80"s },
        { "Qword", REG_QWORD, "\x01\x02\x03\x04\x05\x06\x07\x08"s, "\x01\x02\x03\x04\x05\x06\x07\x08"s },
        { "ShortDword", REG_DWORD, "\x01"s, "\x01"s },
        { "None", REG_NONE, ""s, ""s },
        { "Odd \"name\"\t\\", 0x1234, "\x7F"s, "\x7F"s },
        { "", REG_SZ, "default\0"s, "default\0"s },
    };
    const HKEY key = Create(HKEY_CURRENT_USER, "Software\\Types");
    for (const Case& c : cases)
        ASSERT_EQ(RegSetValueEx(key, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                      static_cast<DWORD>(c.data.size())),
            ERROR_SUCCESS)
            << c.name;
    for (const bool fromFile : { false, true }) {
        // The second pass drops the cache, so the same open handle has to find its values again
        // from the hive file.
        if (fromFile)
            win::ForgetRegistryCacheForTesting();
        for (const Case& c : cases) {
            // Starts from a type that no row uses, so a query that fails to report the type can't
            // pass by luck.
            DWORD type = 0xFFFF;
            EXPECT_EQ(Query(key, c.name, &type), c.stored) << c.name << (fromFile ? " from the file" : "");
            EXPECT_EQ(type, c.type) << c.name;
        }
    }
    const std::string hive = testsupport::ReadHostFile(HivePath("HKEY_CURRENT_USER"));
    // The text form leaves out the terminator of a string; the reader puts it back.
    EXPECT_NE(hive.find("[Software\\Types]\n\"Sz\"=sz:\"hello\"\n"), std::string::npos) << hive;
    EXPECT_NE(hive.find("\"Binary\"=binary:00ff100a\n"), std::string::npos) << hive;
    // Numbers are written by value, not byte by byte: the little-endian bytes 2A 00 00 80 become
    // 0x8000002a.
    EXPECT_NE(hive.find("\"Dword\"=dword:0x8000002a\n"), std::string::npos) << hive;
    // The default value has an empty name and is written as @.
    EXPECT_NE(hive.find("@=sz:\"default\"\n"), std::string::npos) << hive;
    RegCloseKey(key);
}

// Covers the size protocol: on input the size is the room in the buffer, on output the bytes the
// value needs or has.
TEST(Registry, SizesAndBuffersFollowQueryRules)
{
    const HKEY key = Create(HKEY_CURRENT_USER, "Software\\Sizes");
    ASSERT_EQ(RegSetValueEx(key, "Name", 0, REG_SZ, reinterpret_cast<const BYTE*>("hello"), 6), ERROR_SUCCESS);

    char buffer[16] = "xxxxxxxxxxxxxx";
    DWORD size = 3;
    DWORD type = 0;
    // Three bytes of room for six: the call fails but still reports the needed size and the type,
    // so a caller can allocate and ask again.
    EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(type, DWORD(REG_SZ));
    size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 6u);
    size = 6;
    EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "hello");

    // Exactly as long as the text "Name", which leaves no room for the terminator.
    char name[4];
    DWORD nameSize = sizeof name;
    size = 2;
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size),
        ERROR_MORE_DATA); // the name needs 5 characters with its NUL
    char wide[8];
    nameSize = sizeof wide;
    // Now the name fits and the data doesn't. The size isn't set again, so this also relies on the
    // failed call above leaving it below 6.
    EXPECT_EQ(RegEnumValue(key, 0, wide, &nameSize, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size),
        ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    // On input the name length counts the terminator, on output it doesn't: 8 goes in and 4 comes
    // out, even though the data was too long.
    EXPECT_EQ(nameSize, 4u);
    EXPECT_EQ(RegEnumValue(key, 1, wide, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

// Look-ups ignore case, but a name keeps the spelling it was created with, as the dump at the end
// shows.
TEST(Registry, NamesMatchInAnyCaseAndKeepTheirFirstCase)
{
    DWORD disposition = 0;
    const HKEY created = Create(HKEY_CURRENT_USER, "Software\\Acme Corp\\Tool", &disposition);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    ASSERT_EQ(RegSetValueEx(created, "Port", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2), ERROR_SUCCESS);
    // Overwrites the value "Port" instead of adding a second one, and does not rename it.
    ASSERT_EQ(RegSetValueEx(created, "PORT", 0, REG_SZ, reinterpret_cast<const BYTE*>("2"), 2), ERROR_SUCCESS);

    HKEY opened = nullptr;
    // One trailing backslash is accepted here; a leading one is refused, as the error test below
    // shows.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\acme corp\\TOOL\\", 0, KEY_READ, &opened), ERROR_SUCCESS);
    EXPECT_EQ(Query(opened, "port"), "2\0"s);
    const HKEY again = Create(HKEY_CURRENT_USER, "software\\ACME CORP", &disposition);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    // The top line repeats the path as it was asked for, while the names beneath it come from the
    // registry in their first spelling.
    EXPECT_EQ(testsupport::DumpRegistry(HKEY_CURRENT_USER, "software"),
        "software\n"
        "software\\Acme Corp\n"
        "software\\Acme Corp\\Tool\n"
        "  Port = REG_SZ \"2\"\n");
    for (const HKEY key : { created, opened, again })
        RegCloseKey(key);
}

// Walks through the failures that callers tell apart by code. The order matters: the child key
// must exist for the refused delete, and must be gone before its parent can be deleted.
TEST(Registry, ErrorsAreTheOnesWindowsReturns)
{
    const HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Errors\\Child");
    // Closing the handle leaves the key itself in place.
    RegCloseKey(parent);
    HKEY key = nullptr;
    const HKEY bogus = reinterpret_cast<HKEY>(uintptr_t(0x7777770));
    EXPECT_EQ(RegOpenKeyEx(bogus, "x", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(bogus, "x", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nothing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "\\Software", 0, KEY_READ, &key), ERROR_BAD_PATHNAME);

    const HKEY errors = Create(HKEY_CURRENT_USER, "Software\\Errors");
    EXPECT_EQ(RegQueryValueEx(errors, "none", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValue(errors, "none"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Errors"), ERROR_ACCESS_DENIED); // it has a subkey
    char name[64];
    DWORD size = sizeof name;
    EXPECT_EQ(RegEnumKeyEx(errors, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Child");
    size = sizeof name;
    EXPECT_EQ(RegEnumKeyEx(errors, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(errors, "Child", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(readOnly, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>("\1\0\0\0"), 4),
        ERROR_ACCESS_DENIED);
    // A key can be deleted while a handle to it is open. The handle then answers ERROR_KEY_DELETED
    // until it is closed, and it still has to be closed once.
    EXPECT_EQ(RegDeleteKey(errors, "child"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(readOnly, "v", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Errors"), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(readOnly), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(readOnly), ERROR_INVALID_HANDLE);
    RegCloseKey(errors);
}

// Two processes share a hive: the parent must notice the child's write without being told, and its
// own next write must not throw that write away.
TEST(Registry, AnotherProcessWriteIsSeenAndKept)
{
    const HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Shared");
    ASSERT_EQ(RegSetValueEx(key, "Mine", 0, REG_SZ, reinterpret_cast<const BYTE*>("a"), 2), ERROR_SUCCESS);
    // Reading before the child runs gives the parent a state that is about to go stale.
    EXPECT_EQ(Query(key, "Theirs"), "<missing>");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HKEY theirs = nullptr;
        const bool ok = RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\SHARED", 0, nullptr, 0, KEY_WRITE, nullptr,
                            &theirs, nullptr) == ERROR_SUCCESS
            && RegSetValueEx(theirs, "Theirs", 0, REG_SZ, reinterpret_cast<const BYTE*>("b"), 2) == ERROR_SUCCESS;
        // Leaves without running the exit handlers or flushing the buffers copied from the parent.
        // The exit code carries the result, as assertions made in the child would not reach the
        // parent's test run.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // No cache is dropped here: the open handle has to pick up the change by itself.
    EXPECT_EQ(Query(key, "Theirs"), "b\0"s);
    ASSERT_EQ(RegSetValueEx(key, "Later", 0, REG_SZ, reinterpret_cast<const BYTE*>("c"), 2), ERROR_SUCCESS);
    // Reads the file afresh, to prove that all three values reached it and not just the parent's
    // memory.
    win::ForgetRegistryCacheForTesting();
    EXPECT_EQ(testsupport::DumpRegistry(HKEY_LOCAL_MACHINE, "Software\\Shared"),
        "Software\\Shared\n"
        "  Later = REG_SZ \"c\"\n"
        "  Mine = REG_SZ \"a\"\n"
        "  Theirs = REG_SZ \"b\"\n");
    RegCloseKey(key);
}

// A hive that can't be parsed counts as empty for reading. The first write after that moves it
// aside under a .bad name, so the old bytes are kept, and starts a new file.
TEST(Registry, DamagedHiveReadsEmptyAndIsMovedAside)
{
    // In turn: binary data, a value before the first key, an unknown escape, an odd number of hex
    // digits, a key path ending in two backslashes, and a wrong first line.
    const std::string cases[] = {
        "\x89PNG\r\n\x1a\n\0\0binary"s,
        "veltrane-hive 1\n\"orphan\"=sz:\"no key\"\n"s,
        "veltrane-hive 1\n[Software]\n\"bad\"=sz:\"\\q\"\n"s,
        "veltrane-hive 1\n[Software]\n\"odd\"=binary:abc\n"s,
        "veltrane-hive 1\n[Software\\\\]\n"s,
        "something else\n"s,
    };
    for (const std::string& bytes : cases) {
        std::filesystem::create_directories(testsupport::Folders().home + "/registry");
        const std::string hive = HivePath("HKEY_CURRENT_USER");
        // A copy left by the previous round would hide a failure to move this one.
        std::filesystem::remove(hive + ".bad");
        std::ofstream(hive, std::ios::binary | std::ios::trunc) << bytes;
        win::ForgetRegistryCacheForTesting();

        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND) << bytes;
        testing::internal::CaptureStderr();
        key = Create(HKEY_CURRENT_USER, "Software\\Fresh");
        const std::string err = testing::internal::GetCapturedStderr();
        // One line of warning per damaged file, and it names where the old content went.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(".bad"), std::string::npos) << err;
        EXPECT_EQ(testsupport::ReadHostFile(hive + ".bad"), bytes);
        RegCloseKey(key);
        win::ForgetRegistryCacheForTesting();
        EXPECT_EQ(testsupport::DumpRegistry(HKEY_CURRENT_USER, "Software"), "Software\nSoftware\\Fresh\n");
        // The child goes first, since a key with subkeys can't be deleted.
        RegDeleteKey(HKEY_CURRENT_USER, "Software\\Fresh");
        RegDeleteKey(HKEY_CURRENT_USER, "Software");
    }
}

// HKEY_CLASSES_ROOT is a view of Software\Classes under HKEY_LOCAL_MACHINE: what is written
// through one is dumped through the other. The older calls here work on a key's default value.
TEST(Registry, ClassesRootAndOldForms)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, ".vlt", &key), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".vlt", REG_SZ, "Veltrane.Project", 0), ERROR_SUCCESS);
    char text[32];
    LONG size = sizeof text;
    ASSERT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, ".VLT", text, &size), ERROR_SUCCESS);
    EXPECT_STREQ(text, "Veltrane.Project");
    // Sixteen characters and the terminator; the 0 passed as the length when setting did not
    // shorten the text.
    EXPECT_EQ(size, 17);
    EXPECT_EQ(testsupport::DumpRegistry(HKEY_LOCAL_MACHINE, "Software\\Classes"),
        "Software\\Classes\nSoftware\\Classes\\.vlt\n  @ = REG_SZ \"Veltrane.Project\"\n");
    RegCloseKey(key);
}

} // namespace

// Resource libraries as files: a compiled translation loaded from beside the program, its strings and version
// information, its release, and files that are not valid libraries.
#include "support/Harness.h"
#include "support/SourcePaths.h"
#include "win/errors.h"
#include "win/fileapi.h"
#include "win/process.h"
#include "win/resources.h"
#include "win/version.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the whole library from the build tree in binary mode. If the file can't be opened the
// result is empty, which the tests check before they use it.
std::string CompiledBundle()
{
    std::ifstream in(testsupport::BuildFile("tests/platform/win/lang") + "/veltraneCHS.dll", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Keeps the trailing backslash, so a file name can be appended directly.
std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileName(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

// The buffer starts zeroed, so a failed load shows up as an empty string.
std::string Text(HMODULE module, UINT id)
{
    char buffer[128] = {};
    LoadString(module, id, buffer, sizeof buffer);
    return buffer;
}

// Follows one file through its life: two loads share a handle, the first free leaves it usable,
// the second ends it. Reading the version information afterwards must not bring the module back.
TEST(ResourceBundle, LoadsFromBesideTheProgramAndGoesWithItsLastUse)
{
    const std::string bytes = CompiledBundle();
    ASSERT_FALSE(bytes.empty());
    testsupport::WriteProgramFile("veltraneCHS.dll", bytes);
    const std::string path = ProgramFolder() + "veltraneCHS.dll";

    const HMODULE module = LoadLibrary(path.c_str());
    ASSERT_NE(module, nullptr) << GetLastError();
    EXPECT_EQ(Text(module, 40000), "无法打开文件。");
    // Finds the module by bare name in any case. It adds no use: the two frees below match the two
    // loads alone.
    EXPECT_EQ(GetModuleHandle("VELTRANECHS.DLL"), module);
    EXPECT_EQ(LoadLibrary(path.c_str()), module) << "a second use of the same file";
    const HRSRC found = FindResource(module, MAKEINTRESOURCE(1), RT_VERSION);
    ASSERT_NE(found, nullptr);
    EXPECT_GT(SizeofResource(module, found), 6u);

    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(Text(module, 40000), "无法打开文件。");
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(Text(module, 40000), "") << "the handle died with the last use";
    // A free without a use left fails instead of going below zero.
    EXPECT_FALSE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandle("veltraneCHS.dll"), nullptr);

    // The version information of the file, read without keeping it loaded.
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSize(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfo(path.c_str(), handle, size, block.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4u);
    const BYTE* p = static_cast<const BYTE*>(value);
    // The translation entry is two little-endian 16-bit numbers, language then code page. Bytes 04
    // 08 give 0x0804, and A8 03 give 936.
    EXPECT_EQ(p[0] | (p[1] << 8), 0x0804);
    EXPECT_EQ(p[2] | (p[3] << 8), 936);
    EXPECT_EQ(GetModuleHandle("veltraneCHS.dll"), nullptr);

    // A new file under the same name is read afresh.
    testsupport::WriteProgramFile("veltraneCHS.dll", "junk");
    // The earlier content was good, so a load that succeeded here would have come from something
    // remembered.
    EXPECT_EQ(LoadLibrary(path.c_str()), nullptr);
}

// Damages a good library in several ways; each must be refused as a whole, both for loading and
// for reading its version.
TEST(ResourceBundle, FilesThatAreNoLibraryFailAsBadFormat)
{
    const std::string bytes = CompiledBundle();
    // Makes sure that the bytes edited below and the cuts lie within the file.
    ASSERT_GT(bytes.size(), 40u);
    std::string outOfOrder = bytes;
    // The first string's id (after the 20-byte header) raised above the second's.
    outOfOrder[20] = '\xFF';
    // With both low bytes at FF the first id reads 65535, and ids have to rise from one string to
    // the next.
    outOfOrder[21] = '\xFF';
    std::string hugeCount = bytes;
    hugeCount[12] = hugeCount[13] = hugeCount[14] = '\x7F';
    struct Row {
        const char* what;
        std::string content;
    };
    for (const Row& r : { Row { "empty", "" }, Row { "foreign", "MZ\x90\x00\x03\x00\x00\x00 a program of elsewhere" },
             Row { "truncated", bytes.substr(0, bytes.size() - 3) }, Row { "header only", bytes.substr(0, 12) },
             Row { "bytes left over", bytes + "x" }, Row { "strings out of order", outOfOrder },
             Row { "counts beyond the file", hugeCount },
             Row { "oversized", std::string(16u * 1024 * 1024 + 1, '\0') } }) {
        SCOPED_TRACE(r.what);
        testsupport::WriteProgramFile("veltraneBAD.dll", r.content);
        // Clears the last error, so the code checked below must come from this load.
        SetLastError(0);
        EXPECT_EQ(LoadLibrary((ProgramFolder() + "veltraneBAD.dll").c_str()), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
        EXPECT_EQ(GetFileVersionInfoSize((ProgramFolder() + "veltraneBAD.dll").c_str(), nullptr), 0u);
    }
    // A missing file is no module at all.
    EXPECT_EQ(LoadLibrary((ProgramFolder() + "veltraneNONE.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

// Each ? stands for one character, so the pattern takes CHT and CHS but not LONGER. The files are
// written with CHT first, yet the listing comes back sorted by name.
TEST(ResourceBundle, ListedInTheFoldersOrder)
{
    for (const char* name : { "veltraneCHT.dll", "veltraneCHS.dll", "veltraneLONGER.dll", "other.dll" })
        testsupport::WriteProgramFile(name, "x");
    WIN32_FIND_DATA found {};
    const HANDLE find = FindFirstFile((ProgramFolder() + "veltrane???.dll").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    std::vector<std::string> names;
    // FindFirstFile has already filled in the first match, so it is stored before the next one is
    // asked for.
    do
        names.push_back(found.cFileName);
    while (FindNextFile(find, &found));
    FindClose(find);
    EXPECT_EQ(names, (std::vector<std::string> { "veltraneCHS.dll", "veltraneCHT.dll" }));
}

} // namespace

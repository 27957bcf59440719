// The program's version information, as the language choice and the About box read it.
#include "afx/afx.h"

#include "app/LanguageSupport.h"
#include "win/version.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::string ProgramPath()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileName(nullptr, path, MAX_PATH);
    return path;
}

TEST(VersionInfo, TheProgramCarriesItsVersionAndLanguage)
{
    // Starts at 1 so that the check for 0 below proves the call wrote to it; a variable that began
    // at 0 would pass either way.
    DWORD handle = 1;
    const DWORD size = ::GetFileVersionInfoSize(ProgramPath().c_str(), &handle);
    ASSERT_GT(size, 0u) << ::GetLastError();
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(::GetFileVersionInfo(ProgramPath().c_str(), 0, size, block.data()));
    void* value = nullptr;
    UINT length = 0;
    // The root path gives the fixed part. The pointer returned leads into block, so block has to
    // stay alive and unresized while value is read.
    ASSERT_TRUE(::VerQueryValue(block.data(), "\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, static_cast<DWORD>(VS_FFI_SIGNATURE));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    // The table is named by language 0409 and code page 04B0, the same language that
    // GetModuleLanguage must report below.
    ASSERT_TRUE(::VerQueryValue(block.data(), "\\StringFileInfo\\040904B0\\ProductName", &value, &length));
    EXPECT_EQ(std::string(static_cast<const char*>(value), length), "Veltrane");
    EXPECT_FALSE(::VerQueryValue(block.data(), "\\StringFileInfo\\040904B0\\Missing", &value, &length));
    EXPECT_EQ(GetModuleLanguage(ProgramPath().c_str()), 0x0409);
    // A module that cannot be found gives language 0.
    EXPECT_EQ(GetModuleLanguage("nothere.dll"), 0);
}

} // namespace

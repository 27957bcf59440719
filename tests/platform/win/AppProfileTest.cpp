/*
 * Stores settings through the win profile functions in two places, the registry and an ini file,
 * and checks both what lands in the store and what comes back. The registry test and the ini test
 * write first, compare the raw store with literal text, then read through the getters and finish
 * by deleting. The first test leaves Count and Blob behind, while the second expects to find no
 * Count, so the tests depend on starting with a fresh store.
 */
#include "support/Harness.h"
#include "support/RegistryDump.h"
#include "win/appprofile.h"
#include "win/registry.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const win::AppProfile kRegistry { "Acme", "Veltrane", "" };

TEST(AppProfile, RegistryProfileRoundTripsAndDeletesByNull)
{
    const BYTE blob[] = { 0x00, 0x1F, 0xA5 };
    ASSERT_TRUE(win::WriteAppProfileInt(kRegistry, "Settings", "Count", -2));
    ASSERT_TRUE(win::WriteAppProfileString(kRegistry, "Settings", "Name", "Node \"1\""));
    ASSERT_TRUE(win::WriteAppProfileBinary(kRegistry, "Settings", "Blob", blob, sizeof blob));
    ASSERT_TRUE(win::WriteAppProfileString(kRegistry, "Recent File List", "File1", "Z:\\a.vlt"));
    EXPECT_EQ(testsupport::DumpRegistry(HKEY_CURRENT_USER, "Software\\Acme"),
        "Software\\Acme\n"
        "Software\\Acme\\Veltrane\n"
        "Software\\Acme\\Veltrane\\Recent File List\n"
        "  File1 = REG_SZ \"Z:\\\\a.vlt\"\n"
        "Software\\Acme\\Veltrane\\Settings\n"
        "  Blob = REG_BINARY 00 1f a5\n"
        "  Count = REG_DWORD 0xfffffffe\n"
        "  Name = REG_SZ \"Node \\\"1\\\"\"\n");

    // Names match whatever their case. The value -2 was stored as the DWORD 0xFFFFFFFE and returns
    // as that unsigned number, not as the default 7.
    EXPECT_EQ(win::GetAppProfileInt(kRegistry, "settings", "COUNT", 7), 0xFFFFFFFEu);
    EXPECT_EQ(win::GetAppProfileString(kRegistry, "Settings", "name", "-"), "Node \"1\"");
    std::vector<BYTE> data;
    ASSERT_TRUE(win::GetAppProfileBinary(kRegistry, "Settings", "Blob", data));
    EXPECT_EQ(data, std::vector<BYTE>(blob, blob + sizeof blob));

    // Another type, or nothing at all, gives the default.
    EXPECT_EQ(win::GetAppProfileInt(kRegistry, "Settings", "Name", 7), 7u);
    // Count exists, but as a REG_DWORD; the string getter does not turn the number into text.
    EXPECT_EQ(win::GetAppProfileString(kRegistry, "Settings", "Count", "-"), "-");
    EXPECT_FALSE(win::GetAppProfileBinary(kRegistry, "Settings", "Name", data));
    EXPECT_EQ(win::GetAppProfileString(kRegistry, "Nowhere", "x", nullptr), "");

    // A null value deletes the entry, so the same call two lines below fails because nothing is
    // left to delete.
    ASSERT_TRUE(win::WriteAppProfileString(kRegistry, "Settings", "Name", nullptr));
    EXPECT_EQ(win::GetAppProfileString(kRegistry, "Settings", "Name", "gone"), "gone");
    EXPECT_FALSE(win::WriteAppProfileString(kRegistry, "Settings", "Name", nullptr));
    // A null entry name removes the whole section, its key included, and not just File1.
    ASSERT_TRUE(win::WriteAppProfileString(kRegistry, "Recent File List", nullptr, nullptr));
    EXPECT_EQ(testsupport::DumpRegistry(HKEY_CURRENT_USER, "Software\\Acme\\Veltrane\\Recent File List"), "");
}

TEST(AppProfile, ReadsCreateNothing)
{
    EXPECT_EQ(win::GetAppProfileInt(kRegistry, "Settings", "Count", 3), 3u);
    EXPECT_EQ(win::GetAppProfileString(kRegistry, "Settings", "Name", "d"), "d");
    EXPECT_FALSE(std::filesystem::exists(testsupport::Folders().home + "/registry/HKEY_CURRENT_USER.hive"));
}

TEST(AppProfile, IniProfileWritesBinaryAsNibbles)
{
    const win::AppProfile ini { "", "Veltrane", testsupport::Folders().program + "/veltrane.ini" };
    const BYTE blob[] = { 0x00, 0x1F, 0xA5 };
    ASSERT_TRUE(win::WriteAppProfileBinary(ini, "Window", "Placement", blob, sizeof blob));
    ASSERT_TRUE(win::WriteAppProfileInt(ini, "Window", "Zoom", -5));
    const std::string longText(5000, 'L');
    ASSERT_TRUE(win::WriteAppProfileString(ini, "Window", "Long", longText.c_str()));
    // A byte becomes two letters counted from A, low nibble first: 0x1F gives P (15) then B (1),
    // and 0xA5 gives F (5) then K (10).
    EXPECT_EQ(testsupport::ReadHostFile(ini.iniFile),
        "[Window]\r\nPlacement=AAPBFK\r\nZoom=-5\r\nLong=" + longText + "\r\n");

    std::vector<BYTE> data;
    ASSERT_TRUE(win::GetAppProfileBinary(ini, "window", "placement", data));
    EXPECT_EQ(data, std::vector<BYTE>(blob, blob + sizeof blob));
    EXPECT_EQ(win::GetAppProfileInt(ini, "Window", "Zoom", 0), UINT(-5));
    EXPECT_EQ(win::GetAppProfileString(ini, "Window", "Long", ""), longText);

    // AAP has an odd number of letters, ab is lower case, and the Z in AZ lies beyond P, the
    // letter for 15.
    for (const char* bad : { "AAP", "ab", "AZ", "" }) {
        ASSERT_TRUE(win::WriteAppProfileString(ini, "Window", "Bad", bad));
        EXPECT_FALSE(win::GetAppProfileBinary(ini, "Window", "Bad", data)) << bad;
    }
    ASSERT_TRUE(win::WriteAppProfileString(ini, "Window", nullptr, nullptr));
    EXPECT_EQ(testsupport::ReadHostFile(ini.iniFile), "");
}

} // namespace

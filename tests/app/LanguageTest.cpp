// The user-interface language: which resources a start uses (environment, profile, host, the libraries beside the
// program), the Setup > Language Setting sub-menu and a choice in it, and the languages' display names.
#include "StartupFixture.h"

#include "support/Harness.h"
#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/SourcePaths.h"
#include "win/nls.h"
#include "win/process.h"
#include "win/registry.h"
#include "win/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

using namespace apptest;
using testsupport::MenuScript;
using testsupport::MessageBoxScript;

// WriteProfileLanguage and ProfileLanguage both use this key under HKEY_CURRENT_USER, so a test
// can seed the LanguageId a start finds and later read back what a menu choice stored.
constexpr const char* kAppKey = "Software\\Local AppWizard-Generated Applications\\Tarvo Veltrane";

// Reads a built language library whole, in binary mode. A missing or empty file gives an empty
// string and a recorded failure naming the abbreviation; the caller still goes on, because gtest's
// ASSERT macros cannot be used in a function that returns a value.
std::string BundleBytes(const std::string& abbreviation)
{
    std::ifstream in(testsupport::BuildFile("tests/app/lang") + "/veltrane" + abbreviation + ".dll", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_FALSE(bytes.str().empty()) << abbreviation;
    return bytes.str();
}

// Places a compiled library beside the test's program under the name of the language it stands for.
void PlaceBundle(const std::string& abbreviation, const std::string& as = "")
{
    // An empty second argument keeps the library's own abbreviation: PlaceBundle("CHS") writes
    // veltraneCHS.dll.
    testsupport::WriteProgramFile("veltrane" + (as.empty() ? abbreviation : as) + ".dll", BundleBytes(abbreviation));
}

// LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG when a message language is looked up,
// so they are cleared to let LANG decide alone. Call it before StartProgram, since the start is
// what picks the language.
void SetLocaleEnvironment(const char* lang)
{
    for (const char* variable : { "LANGUAGE", "LC_ALL", "LC_MESSAGES" })
        ::unsetenv(variable);
    ::setenv("LANG", lang, 1);
}

void WriteProfileLanguage(DWORD value)
{
    HKEY hKey = nullptr;
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(::RegCreateKey(HKEY_CURRENT_USER, kAppKey, &hKey), ERROR_SUCCESS);
    ::RegSetValueEx(hKey, "LanguageId", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    ::RegCloseKey(hKey);
}

// Gives 0 both when the key is missing and when it has no LanguageId: value starts at 0 and a
// failed query leaves it so. 0 therefore means that nothing is stored.
DWORD ProfileLanguage()
{
    HKEY hKey = nullptr;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return 0;
    ::RegQueryValueEx(hKey, "LanguageId", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    ::RegCloseKey(hKey);
    return value;
}

// Loads through the resources in use at the moment of the call, which lets a test see by the text
// which library is answering.
CString LoadedText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Keeps the locale variables of the test process from leaking between tests: SetUp records them
// and starts from the C locale, and TearDown puts them back and releases the language library.
class LanguageTest : public StartupTest {
protected:
    void SetUp() override
    {
        for (const char* variable : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" }) {
            const char* value = std::getenv(variable);
            // An unset variable is kept as nullopt, apart from one set to an empty string, so that
            // TearDown can unset it again instead of setting it empty.
            m_saved.emplace_back(variable, value ? std::optional<std::string>(value) : std::nullopt);
        }
        SetLocaleEnvironment("C");
    }
    void TearDown() override
    {
        StartupTest::TearDown();
        // theApp is shared by the tests, so a library left loaded here would still be held when
        // the next one starts.
        theApp.m_language.FreeSatelliteDll();
        for (const auto& [variable, value] : m_saved) {
            if (value)
                ::setenv(variable.c_str(), value->c_str(), 1);
            else
                ::unsetenv(variable.c_str());
        }
    }

    // Opens Setup the way the menu loop does and returns the Language Setting item's sub-menu as it then stands.
    testsupport::MenuItemSnapshot OpenLanguageMenu()
    {
        CMainFrame* pFrame = Frame();
        // Setup is the sixth top-level menu, position 5 counted from zero. A host launch has no
        // Setup menu, so this needs a stand-alone start.
        const HMENU hSetup = ::GetSubMenu(::GetMenu(pFrame->m_hWnd), 5);
        // The message carries the popup's handle and its position, as Windows sends it before a
        // popup is shown. The language list is filled in answer to it, so a snapshot taken without
        // it could show an older list.
        pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSetup), 5);
        const testsupport::MenuSnapshot snapshot = MenuScript::Snapshot(hSetup, pFrame->m_hWnd);
        const testsupport::MenuItemSnapshot* item = snapshot.Find(ID_SETUP_LANGUAGE);
        // A missing item comes back as a default snapshot, which is why a caller checks hasSubmenu
        // before reading the entries.
        return item ? *item : testsupport::MenuItemSnapshot {};
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

struct DetectionCase {
    const char* what;
    const char* lang;                   // the host's LANG
    DWORD profile;                      // 0: none
    bool host;                          // launched by the host with language 1028
    std::vector<std::string> bundles;   // CHS, CHT; "BAD" places a damaged file as veltraneCHS.dll
    WORD expected;
    const char* cannotOpen;             // IDS_CANNOT_OPEN_FILE in the resources in use
};

// gtest prints a failing parameter through this function; without it the struct would appear as
// raw bytes.
void PrintTo(const DetectionCase& c, std::ostream* os) { *os << c.what; }

class Detection : public LanguageTest, public ::testing::WithParamInterface<DetectionCase> { };

// Environment, profile and libraries must all be in place before StartProgram, because the
// language is settled during the start.
TEST_P(Detection, ChoosesTheFirstLanguageWhoseResourcesLoad)
{
    const DetectionCase& c = GetParam();
    SetLocaleEnvironment(c.lang);
    if (c.profile != 0)
        WriteProfileLanguage(c.profile);
    for (const std::string& bundle : c.bundles) {
        // The damaged file takes the CHS library's name, so under zh_CN it is a candidate that
        // exists but does not load, and the start has to end at 0x0409.
        if (bundle == "BAD")
            testsupport::WriteProgramFile("veltraneCHS.dll", "MZ\x90\x00 not a resource library");
        else
            PlaceBundle(bundle);
    }
    // The host's first number is the language in decimal: 1028 is 0x0404, Traditional Chinese.
    ASSERT_TRUE(StartProgram(c.host ? std::vector<std::string> { "1028 'Plant_A' 1 0 0 0 0 0" }
                                    : std::vector<std::string> {}));
    testsupport::Pump();
    EXPECT_EQ(theApp.m_language.m_wLangId, c.expected);
    EXPECT_EQ(std::string(LoadedText(IDS_CANNOT_OPEN_FILE)), c.cannotOpen);
    // The English text is the program's own, so a satellite handle must be held exactly when
    // another text is expected.
    EXPECT_EQ(theApp.m_language.m_hSatellite != nullptr, std::string(c.cannotOpen) != "Can not open the file.");
}

// Together the rows fix the order: host, profile, system, then the program's own language. With
// profile 0x0804 and host 1028 the result is 0x0404; with the unusable profile 0xFFFF under zh_CN,
// the system's 0x0804 is taken.
INSTANTIATE_TEST_SUITE_P(Language, Detection,
    ::testing::Values(
        DetectionCase { "English, no profile", "C", 0, false, {}, 0x0409, "Can not open the file." },
        DetectionCase { "en_US with both libraries", "en_US.UTF-8", 0, false, { "CHS", "CHT" }, 0x0409,
            "Can not open the file." },
        // 0x0804, then 0x0004 (both CHS), then 0x0404.
        DetectionCase { "zh_CN with only CHT", "zh_CN.UTF-8", 0, false, { "CHT" }, 0x0404, "無法開啟檔案。" },
        DetectionCase { "profile beats the system", "C", 0x0804, false, { "CHS", "CHT" }, 0x0804, "无法打开文件。" },
        DetectionCase { "host 1028 beats the profile", "C", 0x0804, true, { "CHS", "CHT" }, 0x0404,
            "無法開啟檔案。" },
        // Every German candidate fails; the program's own language loads last.
        DetectionCase { "German, no libraries", "de_DE.UTF-8", 0, false, {}, 0x0409, "Can not open the file." },
        DetectionCase { "profile 0xFFFF", "zh_CN", 0xFFFF, false, { "CHS" }, 0x0804, "无法打开文件。" },
        DetectionCase { "unknown profile id", "zh_TW", 0x0455, false, { "CHT" }, 0x0404, "無法開啟檔案。" },
        DetectionCase { "damaged file named like a library", "zh_CN", 0, false, { "BAD" }, 0x0409,
            "Can not open the file." }));

TEST_F(LanguageTest, TraditionalChineseStartHasItsTabCaptions)
{
    SetLocaleEnvironment("zh_TW.UTF-8");
    PlaceBundle("CHT");
    ASSERT_TRUE(StartProgram());
    testsupport::Pump();
    // Stops here if the start fell back to English, so that a caption mismatch below can only
    // concern the captions.
    ASSERT_EQ(theApp.m_language.m_wLangId, 0x0404);
    CMainFrame* pFrame = Frame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(std::string(pFrame->m_tabCtrl.GetTab(0)->m_strCaption), "\xE9\xA0\x85\xE7\x9B\xAE"); // 項目
    EXPECT_EQ(std::string(pFrame->m_tabCtrl.GetTab(1)->m_strCaption), "\xE8\xA8\xAD\xE5\x82\x99"); // 設備
}

TEST_F(LanguageTest, MenuListsTheProgramsLanguageAndEachLibraryWithVersionInformation)
{
    PlaceBundle("CHS");
    PlaceBundle("JPN"); // no version information: left out
    testsupport::WriteProgramFile("veltraneXYZ.dll", "garbage");
    ASSERT_TRUE(StartProgram());
    testsupport::Pump();
    testsupport::MenuItemSnapshot item = OpenLanguageMenu();
    ASSERT_TRUE(item.hasSubmenu);
    EXPECT_TRUE(item.enabled);
    // Four candidates, two entries: the program's English and CHS. Neither JPN nor the garbage XYZ
    // file may appear.
    ASSERT_EQ(item.submenu.size(), 2u);
    EXPECT_EQ(item.submenu[0].label, "English (ENU)");
    EXPECT_TRUE(item.submenu[0].checked);
    EXPECT_EQ(item.submenu[0].id, CLanguageSupport::kFirstLanguageCommand);
    EXPECT_EQ(item.submenu[1].label, "Chinese (CHS)");
    EXPECT_FALSE(item.submenu[1].checked);

    // A library placed while the program runs is there at the next opening, in the folder's order.
    PlaceBundle("CHT");
    // The earlier item is a copy, so the menu has to be opened again to see the new library.
    item = OpenLanguageMenu();
    ASSERT_EQ(item.submenu.size(), 3u);
    EXPECT_EQ(item.submenu[1].label, "Chinese (CHS)");
    EXPECT_EQ(item.submenu[2].label, "Chinese (CHT)");
    EXPECT_EQ(item.submenu[2].id, CLanguageSupport::kFirstLanguageCommand + 2);
}

TEST_F(LanguageTest, ChoosingALanguageStoresItAndTellsTheUserInThatLanguage)
{
    PlaceBundle("CHS");
    PlaceBundle("CHT");
    ASSERT_TRUE(StartProgram());
    testsupport::Pump();
    ASSERT_EQ(theApp.m_language.m_wLangId, 0x0409);
    // The answer is queued before the choice because the box appears while the command is being
    // handled. The text is the chosen language's, although the program still runs in English.
    MessageBoxScript::ExpectText("请重新启动Tarvo Veltrane，使语言设置生效！", IDOK);
    MenuScript::ChoosePath("Setup/Language Setting/Chinese (CHS)");
    testsupport::Input::Chord("Alt+S");
    testsupport::Pump();
    // Command ids follow the position in the list: English is the first, CHS the first plus 1.
    EXPECT_EQ(MenuScript::Chosen(), std::vector<UINT> { CLanguageSupport::kFirstLanguageCommand + 1 });
    ASSERT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MessageBoxScript::Shown()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(ProfileLanguage(), 0x0804u);
    // The choice waits for the next start.
    EXPECT_EQ(theApp.m_language.m_wLangId, 0x0409);
    EXPECT_EQ(std::string(LoadedText(IDS_CANNOT_OPEN_FILE)), "Can not open the file.");

    // A translation that names a second insert keeps it as text.
    MessageBoxScript::ExpectText("請重新啟動Tarvo Veltrane，使語言設定生效！%2", IDOK);
    // Sent straight to the frame without opening the menu; the list from the opening above still
    // stands, so plus 2 is CHT.
    Frame()->SendMessage(WM_COMMAND, CLanguageSupport::kFirstLanguageCommand + 2);
    EXPECT_EQ(ProfileLanguage(), 0x0404u);
    EXPECT_EQ(std::string(LoadedText(IDS_CANNOT_OPEN_FILE)), "Can not open the file.");

    // An id past the list does nothing.
    Frame()->SendMessage(WM_COMMAND, CLanguageSupport::kFirstLanguageCommand + 3);
    EXPECT_EQ(ProfileLanguage(), 0x0404u);
    // Still two boxes, one for CHS and one for CHT: the id past the list showed none and left the
    // stored value alone.
    EXPECT_EQ(MessageBoxScript::Shown().size(), 2u);
}

TEST_F(LanguageTest, TheNoticeComesBackToTheLibraryInUse)
{
    SetLocaleEnvironment("zh_TW");
    PlaceBundle("CHS");
    PlaceBundle("CHT");
    ASSERT_TRUE(StartProgram());
    testsupport::Pump();
    ASSERT_EQ(theApp.m_language.m_wLangId, 0x0404);
    // The list: English, CHS, CHT; the notice for English is the program's own text.
    theApp.m_language.FindLanguageDlls();
    MessageBoxScript::ExpectText("In order to make language setup effective, please restart the software!", IDOK);
    // Index 0 is English, which has no library of its own. The notice must come from the program's
    // resources while CHT is in use, and the checks below show that CHT is answering again
    // afterwards.
    theApp.m_language.OnLanguageCommand(CLanguageSupport::kFirstLanguageCommand, FALSE);
    EXPECT_EQ(ProfileLanguage(), 0x0409u);
    EXPECT_EQ(theApp.m_language.m_wLangId, 0x0404);
    EXPECT_EQ(std::string(LoadedText(IDS_CANNOT_OPEN_FILE)), "無法開啟檔案。");
}

TEST(LanguageDisplayName, NamesByLocaleTable)
{
    EXPECT_EQ(std::string(GetLanguageDisplayName(0x0409)), "English (ENU)");
    EXPECT_EQ(std::string(GetLanguageDisplayName(0x0804)), "Chinese (CHS)");
    EXPECT_EQ(std::string(GetLanguageDisplayName(0x0404)), "Chinese (CHT)");
    // A primary language without a sublanguage still gets a full name.
    EXPECT_EQ(std::string(GetLanguageDisplayName(0x0007)), "German (DEU)");
    // A language without an ANSI code page is named in its own words.
    EXPECT_EQ(std::string(GetLanguageDisplayName(0x0439)), "हिंदी (भारत)");
    // An unknown id is shown in decimal: 0x0455 is 1109.
    EXPECT_EQ(std::string(GetLanguageDisplayName(0x0455)), "1109 - ???");
    EXPECT_EQ(std::string(GetLanguageDisplayName(0xFFFF)), "65535 - ???");
}

// Without the kernel's GetSystemDefaultUILanguage only the 9x family looks in the user's desktop settings.
TEST(SystemUiLanguage, WithoutTheKernelFunctionOnlyThe9xFamilyReadsTheResourceLocale)
{
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKey(HKEY_CURRENT_USER, "Control Panel\\Desktop\\ResourceLocale", &key), ERROR_SUCCESS);
    // Hexadecimal digits without a prefix, stored as the key's default value; sizeof counts the
    // terminating null, which REG_SZ data includes.
    const char value[] = "00000804";
    ::RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    ::RegCloseKey(key);
    win::HidePseudoProc("kernel32.dll", "GetSystemDefaultUILanguage", true);
    // The registry value is present for this call and the next, so only the version family can
    // make their results differ.
    const WORD nt = GetSystemUiLanguage();
    win::SetVersionFamily9x(true);
    const WORD family9x = GetSystemUiLanguage();
    ::RegDeleteKey(HKEY_CURRENT_USER, "Control Panel\\Desktop\\ResourceLocale");
    // Still in the 9x family but with the key deleted, so 0 here comes from the missing setting.
    const WORD missing = GetSystemUiLanguage();
    // Both switches outlast the calls above and are put back, or later tests in the same process
    // would run under them.
    win::SetVersionFamily9x(false);
    win::HidePseudoProc("kernel32.dll", "GetSystemDefaultUILanguage", false);
    EXPECT_EQ(nt, 0);
    EXPECT_EQ(family9x, 0x0804);
    EXPECT_EQ(missing, 0);
}

} // namespace

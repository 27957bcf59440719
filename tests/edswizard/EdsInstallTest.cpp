// Installing EDS files through the wizard: one file with its icon, the numbering of new icons and what is in the
// library, the refusal of files without an identity, and a folder of files with the work table and its summary box.
#include "edswizard/EdsInstaller.h"
#include "edswizard/EdsWizard.h"
#include "edswizard/EdsWorkTable.h"

#include "devices/EdsReader.h"
#include "grid/GridCellArea.h"
#include "support/Input.h"
#include "resources/resource.h"
#include "support/DialogScript.h"
#include "support/FileDialogScript.h"
#include "support/Harness.h"
#include "support/IconFile.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/SourcePaths.h"
#include "support/WindowsPath.h"

#include "win/listview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using testsupport::DialogScript;
using testsupport::FileDialogScript;
using testsupport::MessageBoxScript;

namespace {

namespace fs = std::filesystem;

// Builds the text of a small EDS whose [Device] section holds the five numbers the installer turns
// into a key. The vendor code varies between tests so that devices get different keys. With minRev
// false the MinRev line is left out, which gives a file that has no complete identity.
std::string Eds(const std::string& vendCode, const std::string& product, bool minRev = true)
{
    return "[File]\r\n\tDescText = \"test\";\r\n[Device]\r\n\tVendCode = " + vendCode
        + ";\r\n\tVendName = \"Test Vendor\";\r\n\tProdType = 12;\r\n\tProdCode = 66;\r\n\tMajRev = 1;\r\n"
        + (minRev ? "\tMinRev = 2;\r\n" : "") + "\tProdName = \"" + product + "\";\r\n";
}

std::string Icon(COLORREF colour) { return testsupport::IconFileBytes({32}, colour); }

// Each test runs against its own program folder and a separate home folder that plays the user's
// disk. Installed results are checked through program, and sources are created under home, so a
// copy shows up as a change in the program folder alone.
struct EdsInstallTest : ::testing::Test {
    CEdsWizard wizard;
    std::string program;
    std::string home;

    void SetUp() override
    {
        // MFC needs wizard mode set before DoModal, since the sheet's buttons and page order
        // depend on it when the window is created.
        wizard.SetWizardMode();
        program = testsupport::Folders().program;
        home = testsupport::Folders().home + "/drive_c";
        fs::create_directories(program + "/EDS");
        // Six icons: a gap-free run from 0 to 4, and 99999, which is recorded for a device when no
        // icon is chosen. Tests that count the ICON folder start from these six.
        for (const char* n : {"00000", "00001", "00002", "00003", "00004", "99999"})
            testsupport::WriteProgramFile(std::string("ICON/") + n + ".ICO", Icon(RGB(0, 0, 255)));
        // The icon table must exist, even if empty: a Finish without it reports the missing table
        // and does not create it, as the last test checks.
        testsupport::WriteProgramFile("SYS/deviceicon.cfg", "");
        fs::create_directories(home);
    }

    // Writes a source file below the home folder and returns its path in the Windows form that the
    // dialogs and the installer take. The host form, home plus the name, is still needed to remove
    // the file later.
    std::string HomeFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = home + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        // Binary mode keeps the icon bytes and the line ends as given. The stream is a temporary,
        // so the file is flushed and closed before the path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return testsupport::WindowsPath(path);
    }
    std::string Read(const std::string& relative) const { return testsupport::ReadHostFile(program + "/" + relative); }
    // Lists names in a set because directory order is unspecified. Subfolders are listed as well
    // as files, so a folder standing where an EDS should go also appears here.
    std::set<std::string> Names(const std::string& folder) const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(program + "/" + folder))
            names.insert(e.path().filename().string());
        return names;
    }

    // Page 0 to page 3 in the mode given, the path typed, then Next.
    void ToSourcePage(int mode, const std::string& path)
    {
        // These calls just queue steps, which run in the order queued once DoModal opens the
        // wizard. A test therefore calls this first, then queues its own steps for the following
        // page, and calls DoModal last.
        DialogScript::Expect([](DialogScript& s) {
            s.ActivePage().Tick(IDC_EDS_INSTALL);
            s.Click(ID_WIZNEXT);
        });
        // mode and path are captured by value because this step runs after ToSourcePage has
        // returned.
        DialogScript::Expect([mode, path](DialogScript& s) {
            s.ActivePage().Tick(mode == 0 ? IDC_EDS_SINGLE_FILE : IDC_EDS_FOLDER);
            s.ActivePage().Type(IDC_EDS_SOURCE_PATH, path);
            s.Click(ID_WIZNEXT);
        });
    }
};

// The key of Eds("0x0044", ...): vendor code, product type, product code, major and minor
// revision, each as four hex digits. Type 12 gives 000C, code 66 gives 0042, and the revisions 1
// and 2 give 0001 and 0002.
constexpr const char* kKey = "0044000C004200010002";

TEST_F(EdsInstallTest, NumberingAndLibraryRules)
{
    CEdsInstaller installer;
    const std::string icons = program + "/ICON/";
    // The cases build on each other, because files removed or added by one stay so for the next.
    // The results fit a count of the .ico files less one, moved past numbers already taken. In the
    // second case 00000, 00002 and 99999 remain: 3 - 1 = 2 is taken, so 3. In the third 00000,
    // 99999 and x.ico remain: 2 is free, so 2.
    struct Case {
        const char* name;
        std::vector<std::string> remove, add;
        int next;
    } const cases[] = {
        {"gap-free", {}, {}, 5},
        {"a gap", {"00001.ICO", "00003.ICO", "00004.ICO"}, {}, 3},
        {"an extra ico", {"00002.ICO"}, {"x.ico"}, 2},
    };
    for (const Case& c : cases) {
        for (const std::string& r : c.remove)
            fs::remove(icons + r);
        for (const std::string& a : c.add)
            std::ofstream(icons + a) << "x";
        EXPECT_EQ(installer.NextIconNumber(), c.next) << c.name;
    }
    const CString library = installer.IconFolder();
    // A path has a library number only if it lies directly in the icon folder and its name is a
    // plain number, with the extension in either case. The folder name with an S added guards
    // against a bare prefix comparison, and sub against accepting deeper files.
    struct Library {
        CString path;
        int number;
    } const paths[] = {{library + "\\00003.ICO", 3}, {library + "\\00003.ico", 3}, {library + "\\00017-1.ICO", -1},
        {library + "S\\00003.ICO", -1}, {library + "\\sub\\00003.ICO", -1}, {"Z:\\elsewhere\\00003.ICO", -1}};
    for (const Library& p : paths)
        EXPECT_EQ(installer.LibraryNumber(p.path), p.number) << static_cast<LPCTSTR>(p.path);
}

// One installer numbering several new icons gives each the number a fresh count would give just before its copy:
// names of any case taken, a failed copy using no number, a source copied once.
TEST_F(EdsInstallTest, NewIconsOfOneInstallerTakeTheNumbersAFreshCountWouldGive)
{
    fs::remove(program + "/ICON/00003.ICO");
    std::ofstream(program + "/ICON/00006.ico") << "x";
    const std::string a = HomeFile("pics/a.ico", Icon(RGB(1, 0, 0)));
    const std::string b = HomeFile("pics/b.ico", Icon(RGB(2, 0, 0)));
    const std::string c = HomeFile("pics/c.ico", Icon(RGB(3, 0, 0)));
    const std::string gone = testsupport::WindowsPath(home + "/pics/gone.ico");
    // At the start there are six .ico files, so the first number is 5. With 00005 copied there are
    // seven, and 6 is taken by the lower-case 00006.ico, so b gets 7. The missing file in between
    // uses up nothing, and the second a gets its earlier 00005 back.
    const struct {
        std::string source;
        const char* number;
    } steps[] = {{a, "00005"}, {gone, ""}, {b, "00007"}, {a, "00005"}, {c, "00008"}};
    // One installer must serve all the steps, since the repeated source is recognised across
    // calls.
    CEdsInstaller installer;
    std::set<std::string> copied;
    for (const auto& step : steps) {
        // True the first time a source gets a number. The missing file is excluded before the
        // insert, and the repeated a is excluded by it: its number stays 5 while a fresh count has
        // by then moved on to 8.
        const bool fresh = step.number[0] != 0 && copied.insert(step.source).second;
        // Counted before IconNumberFor, which copies the icon and so changes what a new installer
        // would count.
        const int counted = CEdsInstaller().NextIconNumber();
        CString problem;
        EXPECT_EQ(std::string(installer.IconNumberFor(step.source.c_str(), problem)), step.number) << step.source;
        EXPECT_EQ(problem.IsEmpty(), step.number[0] != 0) << step.source;
        if (fresh) {
            EXPECT_EQ(std::atoi(step.number), counted) << step.source;
        }
    }
}

TEST_F(EdsInstallTest, TheShippedIconFolderNumbersTheNextIcon25)
{
    // The fixture's own icons have to go first, or they would mix with the shipped ones and change
    // the count.
    fs::remove_all(program + "/ICON");
    fs::copy(testsupport::DataDir() + "/ICON", program + "/ICON");
    EXPECT_EQ(CEdsInstaller().NextIconNumber(), 25);
}

TEST_F(EdsInstallTest, OneFileWithTheDefaultALibraryOrABrowsedIcon)
{
    const std::string source = Eds("0x0044", "Valve One");
    const std::string edsPath = HomeFile("dev/valve.eds", source);
    const std::string browsed = HomeFile("pics/mine.ico", Icon(RGB(0, 200, 0)));
    // The order matters because nothing is cleaned up between cases. The browsed icon comes last
    // as it adds 00005.ICO, which the other two expected sets lack. Each case expects a single
    // line in the table, so installing the same device again must replace its line and not append
    // a second.
    struct Case {
        const char* name;
        std::string icon; // "" none clicked, "library 3" the fourth item, else a file browsed
        std::string line;
        std::set<std::string> icons;
    } const cases[] = {
        {"default", "", std::string(kKey) + "     99999\r\n",
            {"00000.ICO", "00001.ICO", "00002.ICO", "00003.ICO", "00004.ICO", "99999.ICO"}},
        {"library", "library 3", std::string(kKey) + "     00003\r\n",
            {"00000.ICO", "00001.ICO", "00002.ICO", "00003.ICO", "00004.ICO", "99999.ICO"}},
        {"browsed", browsed, std::string(kKey) + "     00005\r\n",
            {"00000.ICO", "00001.ICO", "00002.ICO", "00003.ICO", "00004.ICO", "00005.ICO", "99999.ICO"}},
    };
    for (const Case& c : cases) {
        ToSourcePage(0, edsPath);
        DialogScript::Expect([&](DialogScript& s) {
            EXPECT_EQ(wizard.GetActiveIndex(), 5) << c.name;
            // rfind with position 0 tests for a prefix, so this branch takes the "library N"
            // cases. substr(8) then skips "library " and leaves the list index, 3 for "library 3".
            if (c.icon.rfind("library ", 0) == 0) {
                const HWND list = s.ActivePage().Item(IDC_EDS_ICON_LIST);
                const int item = std::stoi(c.icon.substr(8));
                ListView_SetItemState(list, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                s.Click(ID_WIZNEXT);
            } else if (!c.icon.empty()) {
                s.ActivePage().Click(IDC_EDS_BROWSE); // accepted, it moves on to the confirmation
            } else {
                s.Click(ID_WIZNEXT);
            }
        });
        // The answer to the file dialog is queued for the browsed case alone, the one that opens
        // it, and before DoModal, because the dialog appears while the wizard is running.
        if (!c.icon.empty() && c.icon.rfind("library ", 0) != 0)
            FileDialogScript::Answer(c.icon);
        DialogScript::Expect([&](DialogScript& s) {
            EXPECT_EQ(wizard.GetActiveIndex(), 6) << c.name;
            EXPECT_EQ(s.ActivePage().Text(IDC_EDS_PRODUCT_NAME), "Valve One") << c.name;
            EXPECT_EQ(s.ActivePage().Text(IDC_EDS_VENDOR_NAME), "Test Vendor") << c.name;
            s.Click(ID_WIZFINISH);
        });
        EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH) << c.name;
        // The EDS is compared byte for byte: installing renames the file to its key but leaves its
        // content as it was.
        EXPECT_EQ(Read(std::string("EDS/") + kKey + ".eds"), source) << c.name;
        EXPECT_EQ(Read("SYS/deviceicon.cfg"), c.line) << c.name;
        EXPECT_EQ(Names("ICON"), c.icons) << c.name;
        EXPECT_EQ(Names("EDS"), std::set<std::string>{std::string(kKey) + ".eds"}) << c.name;
    }
    // The installed file chosen as the source stays intact.
    ToSourcePage(0, testsupport::WindowsPath(program + "/EDS/" + kKey + ".eds"));
    // The source already bears the name that its identity leads to, so source and target are one
    // file. A copy that emptied its target before reading would lose the content.
    DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZNEXT); });
    DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZFINISH); });
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(Read(std::string("EDS/") + kKey + ".eds"), source);
}

TEST_F(EdsInstallTest, AFileWithoutAnIdentityIsRefusedOnThePage)
{
    // Three ways to have no usable identity: a number is missing, 0x12345 does not fit the four
    // hex digits a key has for it, or there is no file to read. All three lead to the same
    // message.
    const std::string cases[] = {HomeFile("a.eds", Eds("0x0044", "No MinRev", false)),
        HomeFile("b.eds", Eds("0x12345", "Too big")), testsupport::WindowsPath(home + "/missing.eds")};
    for (const std::string& path : cases) {
        ToSourcePage(0, path);
        MessageBoxScript::ExpectContaining("cannot be installed: its [Device] section");
        // Next was already clicked by the step before. Page 3 still being active here shows that
        // the refusal kept the wizard from moving on.
        DialogScript::Expect([&](DialogScript& s) {
            EXPECT_EQ(wizard.GetActiveIndex(), 3) << path;
            s.Cancel();
        });
        EXPECT_EQ(wizard.DoModal(), IDCANCEL) << path;
        EXPECT_TRUE(Names("EDS").empty()) << path;
    }
}

TEST_F(EdsInstallTest, AFolderIsListedAndInstalledWithOneBoxForTheFilesLeftOut)
{
    // Three of the five entries count as devices. The keyless file is listed too and is left out
    // only at Finish, while other.xeds and the directory named folder.eds never reach the list.
    HomeFile("set/one.eds", Eds("0x0001", "First"));
    HomeFile("set/two.eds", Eds("0x0002", "Second"));
    HomeFile("set/keyless.eds", Eds("0x0003", "Keyless", false));
    HomeFile("set/other.xeds", "not listed");
    fs::create_directories(home + "/set/folder.eds");
    ToSourcePage(1, testsupport::WindowsPath(home + "/set"));
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_EQ(wizard.GetActiveIndex(), 4);
        EXPECT_EQ(wizard.m_selMultiIconDlg.m_grid.GetRowCount(), 3);
        EXPECT_EQ(s.ActivePage().Text(IDC_EDS_COUNT_LINE), "You would install 3 devcies. Are you sure?");
        // The work table is already on disk when the list page is shown, before anything is
        // installed.
        EXPECT_TRUE(fs::exists(program + "/SYS/deviceIconTable.ini"));
        MessageBoxScript::ExpectContaining("1 of the EDS files were not installed");
        s.Click(ID_WIZFINISH);
    });
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(Names("EDS"), (std::set<std::string>{"0001000C004200010002.eds", "0002000C004200010002.eds"}));
    const std::string table = Read("SYS/deviceicon.cfg");
    EXPECT_NE(table.find("0001000C004200010002     99999"), std::string::npos) << table;
    EXPECT_NE(table.find("0002000C004200010002     99999"), std::string::npos) << table;
    // The box about the file left out was the only one, so two successful installs and one refusal
    // do not each raise their own.
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
}

TEST_F(EdsInstallTest, AFolderInstallAsksBeforeInstallingADeviceAgainAndKeepsItsIcon)
{
    const std::string installedKey = "0001000C004200010002";
    testsupport::WriteProgramFile("EDS/" + installedKey + ".eds", Eds("0x0001", "Installed"));
    // Recording icon 3 beforehand gives the device an icon that differs from the default, so a
    // reinstall that reset it would be noticed.
    ASSERT_EQ(CEdsReader().SetIconConfigEntry(CEdsInstaller().ConfigPath(), installedKey.c_str(), "00003"), 1);
    HomeFile("set/one.eds", Eds("0x0001", "Again"));
    HomeFile("set/two.eds", Eds("0x0002", "New"));
    // The answers share one program folder, so their order counts. Cancel installs nothing, No
    // then adds the second device, and by Yes both are installed, which is why the expected count
    // goes from 1 to 2.
    for (const int answer : { IDCANCEL, IDNO, IDYES }) {
        SCOPED_TRACE(answer);
        // Hides the fixture's wizard so that each answer starts with pages that hold nothing from
        // the round before.
        CEdsWizard wizard;
        wizard.SetWizardMode();
        ToSourcePage(1, testsupport::WindowsPath(home + "/set"));
        DialogScript::Expect([&](DialogScript& s) {
            const CEdsWorkTableView table(CEdsSelMultiIconDlg::WorkTablePath());
            for (int row = 0; row < 2; ++row) {
                // Rows are told apart by their source file, as the order in which the folder is
                // read is not assumed. The device with a recorded icon is offered it again, the
                // other the default.
                const bool again = std::string(table.Read("device", row)).find("one.eds") != std::string::npos;
                EXPECT_EQ(CEdsInstaller().LibraryNumber(table.Read("icon", row)), again ? 3 : 99999) << row;
            }
            // After No, the other device is installed too.
            const std::string count = answer == IDYES ? "2" : "1";
            MessageBoxScript::ExpectContaining(count + " of these devices are already installed", answer);
            s.Click(ID_WIZFINISH);
            if (answer == IDCANCEL) {
                EXPECT_EQ(wizard.GetActiveIndex(), 4) << "Cancel stays on the list";
                s.Cancel();
            }
        });
        EXPECT_EQ(wizard.DoModal(), answer == IDCANCEL ? IDCANCEL : ID_WIZFINISH);
        const std::string product = answer == IDYES ? "Again" : "Installed";
        EXPECT_NE(Read("EDS/" + installedKey + ".eds").find(product), std::string::npos);
        // The device that was new at first is there after No and after Yes, since No skips just
        // the devices already installed.
        EXPECT_EQ(fs::exists(program + "/EDS/0002000C004200010002.eds"), answer != IDCANCEL);
        EXPECT_EQ(std::string(CEdsInstaller().RecordedIcon(installedKey.c_str())), "00003");
    }
    // A box that was expected but never shown would still be pending here.
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
}

} // namespace

namespace {

// Takes the middle of the cell, away from its borders. The cell rectangle is used relative to the
// cell area's window, not to the grid around it.
POINT IconCellPoint(CEdsDeviceGrid& grid, int row)
{
    RECT r = {};
    grid.GetCellRect(kEdsIconCol, row, &r);
    return testsupport::Input::At(grid.GetCellArea()->m_hWnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The picker's step: the library icon numbered number clicked into the choice, then OK.
void PickLibraryIcon(int number)
{
    DialogScript::Expect("Select A Icon", [number](DialogScript& s) {
        const HWND list = s.Item(IDC_ICON_LIBRARY_LIST);
        const int count = ListView_GetItemCount(list);
        for (int i = 0; i < count; ++i) {
            // The icon's number is read from the item's lParam, because its position in the list
            // need not equal its number.
            LVITEM item {};
            item.mask = LVIF_PARAM;
            item.iItem = i;
            SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
            if (item.lParam == number)
                ListView_SetItemState(list, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        }
        s.Ok();
    });
}

} // namespace

TEST_F(EdsInstallTest, IconsChosenForAllDevicesOrOneAndTheCloseBoxMeaningOne)
{
    for (int n = 1; n <= 3; ++n)
        HomeFile("set/d" + std::to_string(n) + ".eds", Eds("0x000" + std::to_string(n), "P" + std::to_string(n)));
    CEdsMultiIconGrid& grid = wizard.m_selMultiIconDlg.m_grid;
    // Filled from the grid once the page is up, since the rows may stand in another order than the
    // files were written in.
    std::vector<std::string> keyOfRow;
    ToSourcePage(1, testsupport::WindowsPath(home + "/set"));
    // Row 0: icon 3 for all; row 1: icon 1 for itself; row 2: icon 4, "All" ticked but the box closed.
    const struct {
        int row;
        int icon;
        bool all;
        bool closeBox;
    } choices[] = {{0, 3, true, false}, {1, 1, false, false}, {2, 4, true, true}};
    // Each choice queues three steps in the order their windows open: the double click on the icon
    // cell, the picker, and the box asking whether the icon is for one device or all.
    for (const auto& c : choices) {
        DialogScript::Expect([&grid, &keyOfRow, c](DialogScript&) {
            // Done at the first choice only. The product name in column 1 gives the vendor digit:
            // "P2" becomes "2", and so the key 0002000C004200010002.
            if (keyOfRow.empty())
                for (int row = 0; row < grid.GetRowCount(); ++row)
                    keyOfRow.push_back("000" + std::string(grid.GetCellText(1, row)).substr(1)
                        + "000C004200010002");
            testsupport::Input::DoubleClick(IconCellPoint(grid, c.row));
        });
        PickLibraryIcon(c.icon);
        DialogScript::Expect("Installed Multi Device ", [c](DialogScript& s) {
            EXPECT_EQ(s.Checked(IDC_APPLY_SINGLE), 1u);
            if (c.all)
                s.Tick(IDC_APPLY_ALL);
            // Lets the tick be handled before the box is closed, so the close box is tried with
            // "All" really chosen.
            testsupport::Pump();
            if (c.closeBox)
                ::PostMessage(s.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
            else
                s.Ok();
        });
    }
    DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZFINISH); });
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    ASSERT_EQ(keyOfRow.size(), 3u);
    const std::string table = Read("SYS/deviceicon.cfg");
    // Icon 3 first goes to all rows, then row 1 gets 1 and row 2 gets 4. Had the close box applied
    // the ticked "All", every row would end with 00004.
    const char* const expected[] = {"00003", "00001", "00004"};
    for (int row = 0; row < 3; ++row)
        EXPECT_NE(table.find(keyOfRow[static_cast<size_t>(row)] + "     " + expected[row]), std::string::npos)
            << row << "\n" << table;
    EXPECT_EQ(Names("ICON").size(), 6u) << "library icons are not copied";
}

TEST_F(EdsInstallTest, FailedCopiesAreReportedAndRecordedSoundly)
{
    const std::string edsPath = HomeFile("dev/valve.eds", Eds("0x0044", "Valve One"));
    // The EDS copy fails (its target is a folder): a box, nothing recorded, the wizard stays on the last page.
    fs::create_directories(program + "/EDS/" + kKey + ".eds");
    ToSourcePage(0, edsPath);
    DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZNEXT); });
    MessageBoxScript::ExpectContaining("could not be copied to");
    DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZFINISH); });
    // This step is reached only if the wizard is still open after the failed Finish. It then has
    // to be cancelled for DoModal to return.
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_EQ(wizard.GetActiveIndex(), 6);
        s.Cancel();
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_EQ(Read("SYS/deviceicon.cfg"), "");
    // The blocking folder is removed so that the next run can copy its EDS to that name.
    fs::remove_all(program + "/EDS/" + kKey + ".eds");

    // The browsed icon is gone by Finish: the device is installed with the default icon, and a box says so.
    const std::string browsed = HomeFile("pics/gone.ico", Icon(RGB(0, 200, 0)));
    ToSourcePage(0, edsPath);
    DialogScript::Expect([](DialogScript& s) { s.ActivePage().Click(IDC_EDS_BROWSE); });
    FileDialogScript::Answer(browsed);
    DialogScript::Expect([&](DialogScript& s) {
        // Removed after the browse was accepted and before Finish, so the loss is met while
        // installing and not while choosing.
        fs::remove(home + "/pics/gone.ico");
        MessageBoxScript::ExpectContaining("installed with the default icon");
        s.Click(ID_WIZFINISH);
    });
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(Read("SYS/deviceicon.cfg"), std::string(kKey) + "     99999\r\n");
    EXPECT_TRUE(fs::exists(program + "/EDS/" + kKey + ".eds"));
    EXPECT_EQ(Names("ICON").size(), 6u);

    // The icon table is missing: a folder Finish of three devices installs their files and reports the table once.
    fs::remove(program + "/SYS/deviceicon.cfg");
    for (int n = 1; n <= 3; ++n)
        HomeFile("set/d" + std::to_string(n) + ".eds", Eds("0x000" + std::to_string(n), "P" + std::to_string(n)));
    // Boxes from the earlier runs of this test are still in the list, so the check below compares
    // with the number shown so far.
    const size_t before = MessageBoxScript::Shown().size();
    ToSourcePage(1, testsupport::WindowsPath(home + "/set"));
    DialogScript::Expect([](DialogScript& s) {
        MessageBoxScript::ExpectContaining("deviceicon.cfg");
        s.Click(ID_WIZFINISH);
    });
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    // One more box for three devices: the missing table is reported once per Finish.
    EXPECT_EQ(MessageBoxScript::Shown().size(), before + 1);
    EXPECT_FALSE(fs::exists(program + "/SYS/deviceicon.cfg"));
    // The three files from the folder and the valve installed earlier in this test.
    EXPECT_EQ(Names("EDS").size(), 4u);
}

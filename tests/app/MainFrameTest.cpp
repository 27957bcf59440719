// The main frame after start-up: its bars, trees, list and tabs as created, the tool bars' buttons and command
// states, the tab captions by language, the Project List's pictures, and start-up ending cleanly when a window of
// the frame cannot be made.
#include "StartupFixture.h"

#include "afx/DockBar.h"
#include "devices/EdsReader.h"
#include "resources/resource.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/SourcePaths.h"
#include "support/ToolBarButtons.h"
#include "support/TreeDump.h"
#include "win/commctrl.h"
#include "win/hostfs.h"
#include "win/image.h"

#include <filesystem>

namespace {

using namespace apptest;

// Gives the id of the dock bar that holds the bar, which names the side of the frame. A bar
// without a dock bar gives 0, which equals none of the AFX_IDW_DOCKBAR ids compared with it.
UINT DockedAt(const CControlBar& bar)
{
    return bar.m_pDockBar != nullptr ? static_cast<UINT>(bar.m_pDockBar->GetDlgCtrlID()) : 0;
}

// Window rectangles come in screen coordinates. Turning them all into the frame's client
// coordinates lets edges of windows with different parents be compared directly.
CRect InFrame(const CWnd& wnd)
{
    CRect rect;
    wnd.GetWindowRect(&rect);
    Frame()->ScreenToClient(&rect);
    return rect;
}

// Reads the style left by the last command update, not the command's state at this moment, so
// after a change to the document an idle pass must run first. The id must be on the bar, since its
// index is used unchecked.
bool Enabled(const CToolBar& bar, UINT id)
{
    return (bar.GetButtonStyle(bar.CommandToIndex(id)) & TBBS_DISABLED) == 0;
}

class MainFrameTest : public StartupTest {
protected:
    // The program folder's scanner icons, which the Project List shows.
    static void CopyScannerIcons()
    {
        // The files must be in place before Start, as the frame loads them while it is being
        // created.
        const std::filesystem::path to = std::filesystem::path(testsupport::Folders().program) / "ICON";
        std::filesystem::create_directories(to);
        for (const char* name : { "00017", "00017-1", "00017-2", "00017-3", "00017-4", "00006", "00006-1",
                 "00006-2", "00006-3" })
            std::filesystem::copy_file(testsupport::DataDir() + "/ICON/" + name + ".ICO",
                to / (std::string(name) + ".ICO"), std::filesystem::copy_options::overwrite_existing);
    }

    // Starts the program and handles what start-up posted before giving out the frame. It returns
    // a value, so it can use EXPECT only: googletest's ASSERT macros need a void function.
    CMainFrame& Start(const std::vector<std::string>& args = {})
    {
        EXPECT_TRUE(StartProgram(args));
        testsupport::Pump();
        return *Frame();
    }
};

TEST_F(MainFrameTest, WindowsOfAStandAloneStart)
{
    CMainFrame& f = Start();
    EXPECT_EQ(WindowText(f.m_hWnd), "Tarvo Veltrane - Untitled");

    // Both tool bars carry the tool-bar id and dock at the top, the standard bar first.
    for (CUICoolToolBar* bar : { &f.m_wndToolBar, &f.m_wndNetworkToolBar }) {
        // Both bars carry the same id, so other code that looks for one by id alone finds only one
        // of them.
        EXPECT_EQ(bar->GetDlgCtrlID(), AFX_IDW_TOOLBAR);
        EXPECT_TRUE(bar->IsWindowVisible());
        EXPECT_EQ(DockedAt(*bar), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
    }
    const CRect standard = InFrame(f.m_wndToolBar);
    const CRect network = InFrame(f.m_wndNetworkToolBar);
    // Either in a row below or further right in the same row: the order is fixed, the layout is
    // not.
    EXPECT_TRUE(network.top > standard.top || network.left >= standard.right);

    // The status bar: seven panes, 1 to 3 as wide as their indicator strings.
    EXPECT_EQ(f.m_wndStatusBar.GetDlgCtrlID(), AFX_IDW_STATUS_BAR);
    ASSERT_EQ(f.m_wndStatusBar.GetCount(), 7);
    EXPECT_EQ(f.m_wndStatusBar.GetItemID(4), static_cast<UINT>(ID_INDICATOR_CAPS));
    // A device context of the whole screen, enough for measuring text. The font selected next must
    // be the status bar's, or the widths would not agree.
    CClientDC dc(nullptr);
    // A control that was never given a font answers null here, and the default interface font then
    // stands in.
    const auto font = reinterpret_cast<HGDIOBJ>(f.m_wndStatusBar.SendMessage(WM_GETFONT));
    ::SelectObject(dc.m_hDC, font != nullptr ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    for (int i = 1; i <= 3; ++i) {
        UINT id = 0, style = 0;
        int width = 0;
        f.m_wndStatusBar.GetPaneInfo(i, id, style, width);
        CString text;
        // A pane's id is also the id of its string resource, so the expected width is that of the
        // string loaded by the id the pane reports.
        text.LoadString(id);
        EXPECT_EQ(width, dc.GetTextExtent(text).cx) << i;
    }
    EXPECT_EQ(f.m_wndStatusBar.GetItemID(1), ID_INDICATOR_CHANNEL);
    EXPECT_EQ(f.m_wndStatusBar.GetItemID(3), ID_INDICATOR_STATE);

    // The left bar holds the tab control with the Project List (shown) and the Device List (hidden).
    EXPECT_EQ(f.m_barDevice.GetDlgCtrlID(), IDC_BAR_DEVICE);
    EXPECT_EQ(DockedAt(f.m_barDevice), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(WindowText(f.m_barDevice.m_hWnd), "Deivce");
    EXPECT_EQ(f.m_tabCtrl.GetParent(), &f.m_barDevice);
    EXPECT_EQ(f.m_tabCtrl.GetDlgCtrlID(), IDC_TAB_LISTS);
    // The trees are children of the tab control, not of the bar, so their notifications start
    // their way there.
    EXPECT_EQ(f.m_treeProject.GetParent(), &f.m_tabCtrl);
    EXPECT_EQ(f.m_treeProject.GetDlgCtrlID(), IDC_TREE_PROJECT);
    EXPECT_TRUE(f.m_treeProject.IsWindowVisible());
    EXPECT_TRUE(f.m_treeProject.GetStyle() & TVS_SHOWSELALWAYS);
    EXPECT_TRUE(f.m_treeProject.GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_EQ(f.m_treeDevices.GetParent(), &f.m_tabCtrl);
    EXPECT_EQ(f.m_treeDevices.GetDlgCtrlID(), IDC_TREE_DEVICES);
    EXPECT_FALSE(f.m_treeDevices.IsWindowVisible());
    EXPECT_FALSE(f.m_treeDevices.GetStyle() & TVS_SHOWSELALWAYS);

    // The bottom bar holds the output list.
    EXPECT_EQ(f.m_barOutput.GetDlgCtrlID(), IDC_BAR_OUTPUT);
    EXPECT_EQ(DockedAt(f.m_barOutput), static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM));
    EXPECT_EQ(WindowText(f.m_barOutput.m_hWnd), "Output");
    EXPECT_EQ(f.m_listOutput.GetParent(), &f.m_barOutput);
    EXPECT_EQ(f.m_listOutput.GetDlgCtrlID(), IDC_LIST_OUTPUT);
    EXPECT_TRUE(f.m_listOutput.IsWindowVisible());
    EXPECT_EQ(f.m_listOutput.GetStyle() & LVS_TYPEMASK, static_cast<DWORD>(LVS_REPORT));
    EXPECT_TRUE(f.m_listOutput.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(f.m_listOutput.GetExStyle() & WS_EX_CLIENTEDGE);

    // The view fills what the bars leave.
    CWnd* view = f.GetDlgItem(AFX_IDW_PANE_FIRST);
    // An assertion, since the pointer is dereferenced next.
    ASSERT_NE(view, nullptr);
    const CRect canvas = InFrame(*view);
    // Edges are compared with the dock bars and not with the bars inside them, because the dock
    // bar is what takes space from the view.
    EXPECT_EQ(canvas.left, InFrame(*f.m_barDevice.m_pDockBar).right);
    EXPECT_EQ(canvas.bottom, InFrame(*f.m_barOutput.m_pDockBar).top);
    EXPECT_EQ(canvas.top, InFrame(*f.m_wndToolBar.m_pDockBar).bottom);
    EXPECT_EQ(canvas.right, InFrame(f.m_wndStatusBar).right);
}

TEST_F(MainFrameTest, ToolBarButtonsAndTheirCommandStates)
{
    CMainFrame& f = Start();
    const std::vector<UINT> standard = { ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_SEPARATOR,
        ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT_SETUP, ID_FILE_PRINT_PREVIEW,
        ID_FILE_PRINT, ID_SEPARATOR, ID_VIEW_DEVICE_LIST, ID_VIEW_OUTPUT, ID_SEPARATOR, ID_APP_ABOUT };
    const std::vector<UINT> network = { ID_EDIT_ADD, ID_EDIT_REMOVE, ID_SEPARATOR, ID_NETWORK_ONLINE, ID_NETWORK_SCAN,
        ID_NETWORK_DOWNLOAD, ID_NETWORK_UPLOAD, ID_SEPARATOR, ID_TOOLS_EDS_OPERATION, ID_NETWORK_SCANNER_SETTING,
        ID_SETUP_COMMUNICATION, ID_SEPARATOR, ID_FILE_REPORT, ID_TOOLS_EXPLICIT_MESSAGE, ID_VIEW_REFRESH, ID_SEPARATOR,
        ID_NETWORK_UNAVAILABLE1, ID_NETWORK_UNAVAILABLE2 };
    EXPECT_EQ(testsupport::ToolBarButtonIds(f.m_wndToolBar), standard);
    EXPECT_EQ(testsupport::ToolBarButtonIds(f.m_wndNetworkToolBar), network);
    // The list above has 17 entries, 4 of them separators, which leaves 13 commands with a picture
    // each.
    EXPECT_EQ(f.m_imageStdToolbar.GetImageCount(), 13);
    // The network bar has 18 entries with 4 separators, so 14 commands share 12 pictures. The
    // count cannot be taken from the number of buttons.
    EXPECT_EQ(f.m_imageNetToolbar.GetImageCount(), 12);

    EXPECT_FALSE(Enabled(f.m_wndNetworkToolBar, ID_NETWORK_UNAVAILABLE1));
    EXPECT_FALSE(Enabled(f.m_wndNetworkToolBar, ID_NETWORK_UNAVAILABLE2));
    for (const UINT id : { ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE_AS })
        EXPECT_TRUE(Enabled(f.m_wndToolBar, id)) << id;
    // The document has no network yet, so there is nothing to print.
    EXPECT_FALSE(Enabled(f.m_wndToolBar, ID_FILE_PRINT));
    EXPECT_FALSE(Enabled(f.m_wndToolBar, ID_FILE_PRINT_PREVIEW));

    Doc()->m_networks.push_back(new CNetworkConfig);
    CTessarinDoc::InitNetworkDefaults(Doc()->m_networks.back());
    // Buttons are enabled and disabled in idle processing. Without this pass the checks below
    // would still read the state from before the network was added.
    theApp.OnIdle(0);
    // With a network to print, the view's printing takes the commands.
    EXPECT_TRUE(Enabled(f.m_wndToolBar, ID_FILE_PRINT));
    EXPECT_TRUE(Enabled(f.m_wndToolBar, ID_FILE_PRINT_PREVIEW));

    // The menus show the tool bars' pictures: the manager knows every tool-bar command.
    for (const std::vector<UINT>* bar : { &standard, &network })
        for (const UINT id : *bar) {
            // Separators have no command and so no picture to look up.
            if (id == ID_SEPARATOR)
                continue;
            EXPECT_NE(f.m_menuManager.LookupCommandImage(static_cast<int>(id)), nullptr) << id;
        }
}

TEST_F(MainFrameTest, NewOpenAndSaveAsAreDisabledUnderAHostLaunch)
{
    // The program gets a single argument whose fields are parted by blanks, with the path in
    // quotes. This form of start marks it as launched by a host.
    CMainFrame& f = Start({ "1033 '" + DrivePath("work\\line_a_b") + "' 1 0 0 0 0 0" });
    for (const UINT id : { ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE_AS })
        EXPECT_FALSE(Enabled(f.m_wndToolBar, id)) << id;
    // Saving stays possible under a host: only the commands that would change to another document
    // or file name are off.
    EXPECT_TRUE(Enabled(f.m_wndToolBar, ID_FILE_SAVE));
}

// One language id with the captions expected for the two tabs. The captions are compared as bytes,
// in UTF-8.
struct TabCase {
    WORD language;
    const char* project;
    const char* device;
};

// googletest finds this overload by its name and uses it to print the parameter of a failing case,
// here as a hexadecimal language id.
void PrintTo(const TabCase& c, std::ostream* os)
{
    *os << std::hex << "0x" << c.language;
}

class TabCaptions : public MainFrameTest, public ::testing::WithParamInterface<TabCase> { };

TEST_P(TabCaptions, FollowTheLanguage)
{
    const TabCase& c = GetParam();
    // Set before Start, because the captions are chosen while the frame creates its tabs.
    theApp.m_language.m_wProgramLangId = c.language;
    CMainFrame& f = Start();
    // Shows that the program took the language over. If it had not, the captions below would prove
    // nothing about it.
    ASSERT_EQ(theApp.m_language.m_wLangId, c.language);
    ASSERT_EQ(f.m_tabCtrl.GetTabCount(), 2);
    EXPECT_EQ(std::string(f.m_tabCtrl.GetTab(0)->m_strCaption), c.project);
    EXPECT_EQ(std::string(f.m_tabCtrl.GetTab(1)->m_strCaption), c.device);
    EXPECT_EQ(f.m_tabCtrl.GetActiveTab(), 0);
    // The two tabs are equally wide although captions such as "Project" and "Device" differ in
    // length.
    EXPECT_EQ(f.m_tabCtrl.GetTab(0)->m_rect.Width(), f.m_tabCtrl.GetTab(1)->m_rect.Width());
}

// The last case is a language without captions of its own, which gets the same ones as 0x0409. The
// other two are written as UTF-8 escapes, two characters of three bytes each.
INSTANTIATE_TEST_SUITE_P(MainFrame, TabCaptions,
    ::testing::Values(TabCase { 0x0409, "Project", "Device" },
        TabCase { 0x0804, "\xE9\xA1\xB9\xE7\x9B\xAE", "\xE8\xAE\xBE\xE5\xA4\x87" },
        TabCase { 0x0404, "\xE9\xA0\x85\xE7\x9B\xAE", "\xE8\xA8\xAD\xE5\x82\x99" },
        TabCase { 0x0407, "Project", "Device" }));

// The picture at index of a list, as 16 x 16 pixels drawn on white.
std::vector<COLORREF> Picture(CImageList& list, int index)
{
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // Made compatible with the screen and not with the memory context: a new memory context holds
    // a monochrome bitmap, and the copy would lose the colours.
    bitmap.CreateCompatibleBitmap(&screen, 16, 16);
    CBitmap* old = dc.SelectObject(&bitmap);
    // Masked pixels are not drawn, so the background must be a known colour for two pictures to
    // compare equal.
    dc.FillSolidRect(0, 0, 16, 16, RGB(255, 255, 255));
    list.Draw(&dc, index, CPoint(0, 0), ILD_NORMAL);
    // Row by row from the top, 16 times 16, so 256 values.
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.push_back(dc.GetPixel(x, y));
    // The bitmap must be out of the context before both are destroyed at the end of the function,
    // as a selected bitmap cannot be deleted.
    dc.SelectObject(old);
    return pixels;
}

// The picture of an icon file of the program folder, as the Project List loads it.
std::vector<COLORREF> FilePicture(const char* name)
{
    CImageList list;
    // The picture passes through an 8-bit list with a mask, so it goes through the same reduction
    // of colours as the one it is compared with.
    list.Create(16, 16, ILC_COLOR8 | ILC_MASK, 1, 0);
    const std::string path = std::string(CEdsReader().GetAppDir()) + "\\ICON\\" + name;
    const auto icon = static_cast<HICON>(::LoadImage(nullptr, path.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
    // A missing file is reported with its path, so a wrong folder is not mistaken for a wrong
    // picture.
    EXPECT_NE(icon, nullptr) << path;
    // The list keeps its own copy of the picture, which is why the icon can be destroyed right
    // after.
    list.Add(icon);
    ::DestroyIcon(icon);
    return Picture(list, 0);
}

TEST_F(MainFrameTest, ProjectListRootAndItsTenPictures)
{
    CopyScannerIcons();
    CMainFrame& f = Start();
    // One picture for the root at index 0 and one for each of the nine files copied above.
    EXPECT_EQ(f.m_imageProject.GetImageCount(), 10);
    EXPECT_EQ(f.m_treeProject.GetImageList(TVSIL_NORMAL), &f.m_imageProject);
    // The files' pictures begin at index 1. The last, at index 9, is checked too, which would show
    // a shift anywhere between them.
    EXPECT_EQ(Picture(f.m_imageProject, 1), FilePicture("00017.ICO"));
    EXPECT_EQ(Picture(f.m_imageProject, 9), FilePicture("00017-4.ICO"));
    // The root carries the data value 65535, and picture 0 both as normal and as selected image.
    EXPECT_EQ(testsupport::DumpTree(f.m_treeProject.m_hWnd, { true, true, false, true }),
        "Project List data=65535 image=0/0\n");
}

TEST_F(MainFrameTest, AMissingIconFileLeavesABlankPictureInItsPlace)
{
    CopyScannerIcons();
    // The second file in the order of loading, whose picture belongs at index 2.
    std::filesystem::remove(std::filesystem::path(testsupport::Folders().program) / "ICON" / "00017-1.ICO");
    CMainFrame& f = Start();
    EXPECT_EQ(f.m_imageProject.GetImageCount(), 10);
    // All 256 pixels keep the white that Picture filled in, so the blank entry draws nothing.
    EXPECT_EQ(Picture(f.m_imageProject, 2), std::vector<COLORREF>(256, RGB(255, 255, 255)));
    // The pictures after the gap keep their indices. If the missing one were simply left out,
    // 00017-2 would move to index 2 and each item would show its neighbour's picture.
    EXPECT_EQ(Picture(f.m_imageProject, 3), FilePicture("00017-2.ICO"));
    EXPECT_EQ(Picture(f.m_imageProject, 9), FilePicture("00017-4.ICO"));
}

TEST_F(MainFrameTest, OutputListColumnsAndImage)
{
    CMainFrame& f = Start();
    const char* titles[] = { "Time", "Message Code", "Description" };
    for (int i = 0; i < 3; ++i) {
        char text[64] = {};
        LVCOLUMN column {};
        // Only the fields named in the mask are filled in; the text goes into the buffer given, up
        // to cchTextMax characters.
        column.mask = LVCF_TEXT | LVCF_FMT;
        column.pszText = text;
        column.cchTextMax = sizeof text;
        ASSERT_TRUE(f.m_listOutput.GetColumn(i, &column)) << i;
        EXPECT_STREQ(text, titles[i]);
        // The format can carry other bits, for instance for images, so only the justification is
        // compared.
        EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    }
    EXPECT_EQ(f.m_listOutput.GetColumnWidth(0), 140);
    EXPECT_EQ(f.m_listOutput.GetColumnWidth(1), 100);
    // The frame's client width at creation, before it was maximised.
    EXPECT_GT(f.m_listOutput.GetColumnWidth(2), 0);
    // The size of the small pictures also sets the row height of a report list.
    CImageList* small = f.m_listOutput.GetImageList(LVSIL_SMALL);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetImageCount(), 1);
}

// Fails the creation of a window of a class (any class when empty) and id, after letting skip of them through.
struct CreationFault {
    // The members are static because a hook procedure is a plain function that gets no pointer to
    // an object. The test must fill them in before it sets the hook.
    static inline std::string cls;
    static inline int id = 0;
    static inline int seen = 0;
    static inline int skip = 0;
    // Windows calls this for each window about to be created on the thread. A result other than 0
    // for HCBT_CREATEWND refuses the window, and its creator gets a null handle; other calls go on
    // to the next hook.
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND) {
            const CREATESTRUCT* cs = reinterpret_cast<CBT_CREATEWND*>(lParam)->lpcs;
            char name[128] = {};
            ::GetClassName(reinterpret_cast<HWND>(wParam), name, sizeof name);
            // For a child window hMenu holds the control id, while for other windows it is a real
            // menu handle. The test for WS_CHILD keeps such a handle from being taken for an id.
            const bool match = (cls.empty() || cls == name) && static_cast<int>(reinterpret_cast<INT_PTR>(cs->hMenu)) == id
                && (cs->style & WS_CHILD);
            // The count rises on matches only. With skip 1 the first match finds 0 and passes, the
            // second finds 1 and is refused, and a third would find 2 and pass again.
            if (match && seen++ == skip)
                return 1;
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
};

// The window to refuse, as CreationFault takes it. The first member is the name of the case and
// goes into the test's name.
struct FaultCase {
    const char* what;
    const char* cls;
    int id;
    int skip;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.what;
}

// Inherits the frame's fixture and adds the parameter, so each case starts the program anew.
class CreationFailures : public MainFrameTest, public ::testing::WithParamInterface<FaultCase> { };

TEST_P(CreationFailures, EndStartUpWithNoWindowLeft)
{
    const FaultCase& c = GetParam();
    CreationFault::cls = c.cls;
    CreationFault::id = c.id;
    CreationFault::skip = c.skip;
    CreationFault::seen = 0; // counted afresh for each case of the process
    testsupport::MessageBoxScript::Expect(61700); // the framework's: no document without its frame
    // Set for this thread only, just before start-up, and removed right after it so that windows
    // made later are not counted.
    const HHOOK hook = ::SetWindowsHookEx(WH_CBT, &CreationFault::Hook, nullptr, ::GetCurrentThreadId());
    EXPECT_FALSE(StartProgram());
    ::UnhookWindowsHookEx(hook);
    testsupport::Pump();
    // Proves that the fault struck: with skip 1 at least two matching windows must have been asked
    // for. Otherwise start-up would have failed for another reason.
    EXPECT_GT(CreationFault::seen, c.skip);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    // Without a parent GetTopWindow gives the first top-level window, so null means that none was
    // left, not even a hidden one.
    EXPECT_EQ(::GetTopWindow(nullptr), nullptr) << WindowText(::GetTopWindow(nullptr));
}

// The two tool bars share class and id and differ only in the order of creation, hence skip 0 and
// 1. The docked bars are found by id alone, with an empty class name.
INSTANTIATE_TEST_SUITE_P(MainFrame, CreationFailures,
    ::testing::Values(FaultCase { "StandardToolBar", TOOLBARCLASSNAME, AFX_IDW_TOOLBAR, 0 },
        FaultCase { "NetworkToolBar", TOOLBARCLASSNAME, AFX_IDW_TOOLBAR, 1 },
        FaultCase { "StatusBar", STATUSCLASSNAME, AFX_IDW_STATUS_BAR, 0 },
        FaultCase { "DeviceBar", "", IDC_BAR_DEVICE, 0 },
        FaultCase { "OutputBar", "", IDC_BAR_OUTPUT, 0 },
        FaultCase { "ProjectList", WC_TREEVIEW, IDC_TREE_PROJECT, 0 },
        FaultCase { "DeviceList", WC_TREEVIEW, IDC_TREE_DEVICES, 0 }),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.what); });

} // namespace

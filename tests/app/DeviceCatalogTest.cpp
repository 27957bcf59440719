// The Device List built on a tree of its own: shape, item data, images, the node-key table, the learned tables,
// refresh, failures and pixels.
#include "CatalogFixture.h"

#include "afx/Dc.h"
#include "afx/WinApp.h"
#include "app/DeviceCatalog.h"
#include "devices/CatalogTables.h"
#include "devices/DevicesTestSupport.h"
#include "resources/resource.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/SourcePaths.h"
#include "support/TreeDump.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace catalogtest;
using testsupport::Folders;
using testsupport::MessageBoxScript;

namespace {

// Reads the file's bytes as they are on disk, so the expected texts of the tables spell out their
// CR LF line ends and an empty file compares equal to "".
std::string ProgramBytes(const std::string& relative)
{
    return testsupport::ReadHostFile(Folders().program + "/" + relative);
}

// Keeps everything a catalogue works on: the tree, the image list, the next serial and the
// serial-to-key map. The catalogue objects themselves are temporaries over these four members, so
// what a build leaves behind is still there for a later refresh, a lookup or a single branch fill.
class CatalogTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with a
        // tree that has no window.
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "catalogue", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420,
                                    760, nullptr, nullptr));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                                CRect(0, 0, 400, 720), &parent, IDC_TREE_DEVICES));
    }
    void TearDown() override
    {
        // TearDown runs even when SetUp failed, hence the check for a window. Destroying the
        // parent takes the child tree with it while the members that wrap both windows are still
        // alive.
        if (parent.GetSafeHwnd())
            parent.DestroyWindow();
    }

    // A new object at every call, working on the fixture's members. A lookup through one object
    // therefore sees the serials that another one gave out.
    CDeviceCatalog Catalog() { return CDeviceCatalog(tree, images, nextKey, keys); }
    void Build() { Catalog().BuildDeviceCatalog(); }
    void Refresh() { Catalog().RefreshDeviceCatalog(); }
    std::string Dump() { return testsupport::DumpTree(tree); }
    // Texts and item data: the shape and the serials.
    std::string Shape()
    {
        // Leaves images and expansion state out of the dump, so a test of the shape does not
        // change with the order in which images were added.
        testsupport::TreeDumpOptions options;
        options.images = options.state = false;
        return testsupport::DumpTree(tree, options);
    }
    // Index 0 is the Device Type branch, 1 the Vendor branch.
    HTREEITEM Branch(int index) { return catalogtest::Branch(tree, index); }
    // Looks below the given item at any depth, as a revision lies several levels under its branch,
    // and gives null when no row has the text. The parameter hides the window member of the same
    // name.
    HTREEITEM Find(HTREEITEM parent, const char* text) { return FindItem(tree, parent, text); }
    std::multiset<std::string> DeviceKeys(HTREEITEM parent)
    {
        // Serials are turned back into file stems, so two branches can be compared by the devices
        // they list. The multiset keeps duplicates: a device listed twice makes the comparison
        // fail.
        return catalogtest::DeviceKeys(tree, parent, [this](int serial) { return Catalog().LookupCatalogKey(serial); });
    }
    int ImageOf(HTREEITEM item)
    {
        // The selected image is fetched because the call delivers both, then dropped. A row
        // without an image gives -1, which differs from 0, the slot of the first folder image.
        int image = 0, selected = 0;
        tree.GetItemImage(item, image, selected);
        return image;
    }

    CWnd parent;
    CTreeCtrl tree;
    CImageList images;
    // Serials start at 1 because item data 0 marks the rows that are no device: root, branches,
    // types, vendors and product folders.
    int nextKey = 1;
    CCatalogKeyMap keys;
};

TEST_F(CatalogTreeTest, EmptyOrMissingEdsFolderGivesTheBranchesAlone)
{
    // Both passes run on the same tree, so the second refresh also has to clear away the rows and
    // images of the first.
    for (const bool removeFolder : { false, true }) {
        SCOPED_TRACE(removeFolder ? "missing EDS folder" : "empty EDS folder");
        InstallCatalogFixture({});
        if (removeFolder)
            std::filesystem::remove_all(Folders().program + "/EDS");
        // On the first pass nothing has been built yet, which makes this a refresh of an empty
        // tree as well.
        Refresh();
        // Expanding a branch without children changes nothing, as the control documents.
        EXPECT_EQ(Dump(), "Device List data=0 image=0/0 [expanded,once]\n"
                          "  Device Type data=0 image=0/0\n"
                          "  Vendor data=0 image=0/0\n");
        EXPECT_EQ(images.GetImageCount(), 3); // the build's folder image and one per branch
        // A build without devices still has to create the table, so its existence is checked apart
        // from its empty content.
        EXPECT_TRUE(std::filesystem::exists(Folders().program + "/SYS/nodeKey.ini"));
        EXPECT_EQ(ProgramBytes("SYS/nodeKey.ini"), "");
        // SetUp asks for no extended style, so the sunken edge must have been set during the
        // refresh.
        EXPECT_TRUE(tree.GetExStyle() & WS_EX_CLIENTEDGE);
    }
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

TEST_F(CatalogTreeTest, RevisionsOfOneProductFormAFolderInBothBranches)
{
    InstallCatalogFixture({ kTarvoRev11, kTarvoRev12 });
    // Slots in order: 0 for the build, 1 the first branch's folder, 2 and 3 the two revisions as
    // they are read, 4 the product folder and 5 the first revision again once the leaf becomes a
    // folder. The second branch repeats this from 6 to 10.
    Build();
    // Per branch: its folder image, each file's image, and at the change to a folder a folder image and the
    // first revision's image again.
    EXPECT_EQ(Dump(), "Device List data=0 image=0/0 [expanded,once]\n"
                      "  Device Type data=0 image=0/0 [expanded,once]\n"
                      "    Communication Adapter data=0 image=1/1\n"
                      "      ZR40DNET-3C data=0 image=4/4\n"
                      "        Rev1.1 data=1 image=5/5\n"
                      "        Rev1.2 data=2 image=3/3\n"
                      "  Vendor data=0 image=0/0 [expanded,once]\n"
                      "    Tarvo data=0 image=6/6\n"
                      "      Communication Adapter data=0 image=6/6\n"
                      "        ZR40DNET-3C data=0 image=9/9\n"
                      "          Rev1.1 data=1 image=10/10\n"
                      "          Rev1.2 data=2 image=8/8\n");
    // One slot for the build and five per branch, 1 + 2 * 5. Slots 2 and 7, taken by the first
    // revision while it was still a leaf, stay in the list although no row points to them any
    // more.
    EXPECT_EQ(images.GetImageCount(), 11);
    EXPECT_EQ(ProgramBytes("SYS/nodeKey.ini"), "[file]\r\n0F0F000C004200010001=1\r\n0F0F000C004200010002=2\r\n");

    // The third revision finds the product folder already made, so it adds one image per branch
    // and no second folder.
    InstallEds(kTarvoRev13);
    Refresh();
    EXPECT_EQ(Shape(), "Device List data=0\n"
                       "  Device Type data=0\n"
                       "    Communication Adapter data=0\n"
                       "      ZR40DNET-3C data=0\n"
                       "        Rev1.1 data=1\n"
                       "        Rev1.2 data=2\n"
                       "        Rev1.3 data=3\n"
                       "  Vendor data=0\n"
                       "    Tarvo data=0\n"
                       "      Communication Adapter data=0\n"
                       "        ZR40DNET-3C data=0\n"
                       "          Rev1.1 data=1\n"
                       "          Rev1.2 data=2\n"
                       "          Rev1.3 data=3\n");
    // Now 1 + 2 * 6. The new revision comes last in its branch, so it has slot 6 in the first and,
    // with that branch's folder at 7, slot 12 in the second.
    EXPECT_EQ(images.GetImageCount(), 13);
    EXPECT_EQ(ImageOf(Find(Branch(0), "Rev1.3")), 6);
    EXPECT_EQ(ImageOf(Find(Branch(1), "Rev1.3")), 12);
}

TEST_F(CatalogTreeTest, OneProductNameFromTwoVendorsStaysApart)
{
    InstallCatalogFixture({ kBlockOfExample, kBlockOfSensor });
    Build();
    // Same type and same product name, yet two leaves and no folder of revisions. In the type
    // branch the two rows differ by serial alone.
    EXPECT_EQ(Shape(), "Device List data=0\n"
                       "  Device Type data=0\n"
                       "    General Purpose Discrete I/O data=0\n"
                       "      IO16 Block data=1\n"
                       "      IO16 Block data=2\n"
                       "  Vendor data=0\n"
                       "    Example Devices data=0\n"
                       "      General Purpose Discrete I/O data=0\n"
                       "        IO16 Block data=1\n"
                       "    Sample Sensor Works data=0\n"
                       "      General Purpose Discrete I/O data=0\n"
                       "        IO16 Block data=2\n");
}

// The other vendor's file of the product name sorts first: each vendor's revisions still gather under their own
// item, the new one joining the leaf of its vendor.
TEST_F(CatalogTreeTest, RevisionsJoinTheItemOfTheirOwnVendor)
{
    InstallCatalogFixture({ kPartnerRev11, kTarvoRev11, kTarvoRev12 });
    Build();
    // Files are numbered in the order of their names: the partner's 0044 file gets 1, Tarvo's two
    // 0F0F files get 2 and 3. The partner has a single revision and stays a leaf, so its serial
    // sits on the product row itself.
    EXPECT_EQ(Shape(), "Device List data=0\n"
                       "  Device Type data=0\n"
                       "    Communication Adapter data=0\n"
                       "      ZR40DNET-3C data=1\n"
                       "      ZR40DNET-3C data=0\n"
                       "        Rev1.1 data=2\n"
                       "        Rev1.2 data=3\n"
                       "  Vendor data=0\n"
                       "    Sample Scanner Partners data=0\n"
                       "      Communication Adapter data=0\n"
                       "        ZR40DNET-3C data=1\n"
                       "    Tarvo data=0\n"
                       "      Communication Adapter data=0\n"
                       "        ZR40DNET-3C data=0\n"
                       "          Rev1.1 data=2\n"
                       "          Rev1.2 data=3\n");

    // With a second revision the partner's leaf must turn into a folder of its own. All serials
    // move, since the refresh numbers from 1 again: the partner takes 1 and 2, Tarvo 3 to 5.
    InstallEds(kPartnerRev12);
    InstallEds(kTarvoRev13);
    Refresh();
    EXPECT_EQ(Shape(), "Device List data=0\n"
                       "  Device Type data=0\n"
                       "    Communication Adapter data=0\n"
                       "      ZR40DNET-3C data=0\n"
                       "        Rev1.1 data=1\n"
                       "        Rev1.2 data=2\n"
                       "      ZR40DNET-3C data=0\n"
                       "        Rev1.1 data=3\n"
                       "        Rev1.2 data=4\n"
                       "        Rev1.3 data=5\n"
                       "  Vendor data=0\n"
                       "    Sample Scanner Partners data=0\n"
                       "      Communication Adapter data=0\n"
                       "        ZR40DNET-3C data=0\n"
                       "          Rev1.1 data=1\n"
                       "          Rev1.2 data=2\n"
                       "    Tarvo data=0\n"
                       "      Communication Adapter data=0\n"
                       "        ZR40DNET-3C data=0\n"
                       "          Rev1.1 data=3\n"
                       "          Rev1.2 data=4\n"
                       "          Rev1.3 data=5\n");
}

TEST_F(CatalogTreeTest, TypesAndVendorsMissingFromTheTablesAreLearned)
{
    InstallCatalogFixture({ kNewType, kObsoleteType, kNoTypeText });
    Build();
    // A line with nothing but spaces before "data=" is a row with an empty text. Rows stand in the
    // order of their texts, which puts the empty type first, while the serials follow the order of
    // the files.
    EXPECT_EQ(Shape(), "Device List data=0\n"
                       "  Device Type data=0\n"
                       "     data=0\n"
                       "      No Type Text data=1\n"
                       "    Legacy Discrete Module data=0\n"
                       "      DDS-LM1 Legacy Module data=2\n"
                       "    Resolver data=0\n"
                       "      RS-9 Resolver data=3\n"
                       "  Vendor data=0\n"
                       "    Demo Drive Systems data=0\n"
                       "      Legacy Discrete Module data=0\n"
                       "        DDS-LM1 Legacy Module data=2\n"
                       "    Resolver Makers data=0\n"
                       "      Resolver data=0\n"
                       "        RS-9 Resolver data=3\n"
                       "    Sample Sensor Works data=0\n"
                       "       data=0\n"
                       "        No Type Text data=1\n");
    // The type without ProdTypeStr is learned empty; the obsolete one is never written.
    EXPECT_EQ(ProgramBytes("SYS/deviceType.ini"),
        "[new]\r\n6=Photoelectric Sensor\r\n7=General Purpose Discrete I/O\r\n12=Communication Adapter\r\n"
        "99=\r\n9=Resolver\r\n\r\n[obsolete]\r\n100=Legacy Discrete Module\r\n");
    // Looks for the one learned line instead of comparing the whole table, so the vendors that
    // were there before do not matter here.
    EXPECT_NE(ProgramBytes("SYS/vendName.ini").find("1004=Resolver Makers\r\n"), std::string::npos);

    // The next build reads what was learned, even when the file now says otherwise.
    testsupport::WriteProgramFile("SYS/deviceType.ini",
        "[new]\r\n9=Resolver (learned)\r\n\r\n[obsolete]\r\n100=Legacy Discrete Module\r\n");
    // The EDS file still says "Resolver", so a row reading "Resolver (learned)" can have come from
    // the table alone.
    Refresh();
    EXPECT_NE(Find(Branch(0), "Resolver (learned)"), nullptr);
}

TEST_F(CatalogTreeTest, FilesNotNamedByTheirKey)
{
    InstallCatalogFixture({ kRenamed, kDotted });
    // Stems the node-key table could not hold as keys are left out.
    const std::string eds = ProgramBytes(std::string("EDS/") + kDotted);
    // In an ini file spaces around a key are dropped, "=" ends the key, ";" starts a comment and
    // "[" opens a section. Each file is a copy of a good one, so its name is the sole reason for
    // leaving it out.
    for (const char* name : { " lead.eds", "trail .eds", "x=y.eds", ";note.eds", "[section.eds" })
        testsupport::WriteProgramFile(std::string("EDS/") + name, eds);
    Build();
    // The stem is cut at the last dot, so "a.b.eds" gives "a.b". The copies would show here as
    // further entries.
    EXPECT_EQ(DeviceKeys(Branch(0)), (std::multiset<std::string> { "a.b", "my device" }));
    EXPECT_EQ(DeviceKeys(Branch(1)), (std::multiset<std::string> { "a.b", "my device" }));
    const HTREEITEM renamed = Find(Branch(0), "Renamed Sensor");
    ASSERT_NE(renamed, nullptr);
    // Goes from the row to its serial and from there to the stem, as the row's text says nothing
    // about the file's name.
    EXPECT_EQ(std::string(Catalog().LookupCatalogKey(static_cast<int>(tree.GetItemData(renamed)))), "my device");
    // A space inside a key is kept, unlike one at either end.
    EXPECT_EQ(ProgramBytes("SYS/nodeKey.ini"), "[file]\r\na.b=1\r\nmy device=2\r\n");
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

// A file without a [Device] section lands under empty texts in both branches, with a serial, and without a box.
TEST_F(CatalogTreeTest, DamagedFilesLandUnderEmptyTexts)
{
    InstallCatalogFixture({ kBlockOfExample });
    // Begins with a zero byte and opens a section without closing its bracket.
    static const char garbage[] = "\x00\xff[Device\r\n\x1a garbage";
    // The length is passed because a string made from the pointer alone would end at the leading
    // zero byte and leave an empty file. The 1 taken off is the literal's terminator. The name
    // sorts after the good file's, so this one gets serial 2 although its empty texts put it first
    // in the tree.
    testsupport::WriteProgramFile("EDS/0BAD0000000000000000.eds", std::string(garbage, sizeof garbage - 1));
    Build();
    EXPECT_EQ(Shape(), "Device List data=0\n"
                       "  Device Type data=0\n"
                       "     data=0\n"
                       "       data=2\n"
                       "    General Purpose Discrete I/O data=0\n"
                       "      IO16 Block data=1\n"
                       "  Vendor data=0\n"
                       "     data=0\n"
                       "       data=0\n"
                       "         data=2\n"
                       "    Example Devices data=0\n"
                       "      General Purpose Discrete I/O data=0\n"
                       "        IO16 Block data=1\n");
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

TEST_F(CatalogTreeTest, RefreshStartsAnewAndRepeats)
{
    InstallCatalogFixture({ kPartnerRev11, kBlockOfExample, kTarvoRev11 });
    Build();
    // The bare handle is kept to compare with later, since the CImageList member is given a new
    // list by the refresh.
    const HIMAGELIST first = images.GetSafeHandle();
    const std::string before = Dump();

    Refresh();
    // Equal with images and serials included, so both counters start over and do not run on from
    // the first build.
    EXPECT_EQ(Dump(), before);
    EXPECT_NE(images.GetSafeHandle(), first);
    EXPECT_EQ(ImageList_GetImageCount(first), 0); // destroyed, not leaked
    // The tree must be handed the new list, as its rows would otherwise draw from the destroyed
    // one.
    EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL)->GetSafeHandle(), images.GetSafeHandle());

    RemoveEds(kPartnerRev11);
    InstallEds(kBlockOfSensor);
    Refresh();
    // Before, the partner had 1, the block 2 and Tarvo 3. Now the blocks take 1 and 2, and the
    // removed file's line is gone: the table is written anew, not added to.
    EXPECT_EQ(ProgramBytes("SYS/nodeKey.ini"),
        "[file]\r\n03E90007000100010001=1\r\n03EA0007000100010001=2\r\n0F0F000C004200010001=3\r\n");
    EXPECT_EQ(std::string(Catalog().LookupCatalogKey(3)), "0F0F000C004200010001");
    // A serial that was not given out yields an empty key, not an error.
    EXPECT_EQ(std::string(Catalog().LookupCatalogKey(4)), "");
}

// Serials run on through both branches: a device that appears between them gets a serial of its own.
TEST_F(CatalogTreeTest, SerialsAreNotGivenAgainInTheSecondBranch)
{
    InstallCatalogFixture({ kBlockOfExample, kTarvoRev11 });
    Build();
    InstallEds(kPartnerRev11); // sorts before both
    // Fills one branch without a refresh, so the serials 1 and 2 of the first fill stay valid. The
    // new file sorts first but takes 3, the next free one, where numbering by position would have
    // given it 1.
    Catalog().FillCatalogByVendor();
    // The search goes through the vendor first, because Tarvo has a product of the same name in
    // this branch.
    const HTREEITEM partner = Find(Find(Branch(1), "Sample Scanner Partners"), "ZR40DNET-3C");
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(tree.GetItemData(partner), 3u);
    EXPECT_EQ(std::string(Catalog().LookupCatalogKey(3)), "0044000C004200010001");
    EXPECT_EQ(std::string(Catalog().LookupCatalogKey(1)), "03E90007000100010001");
}

TEST_F(CatalogTreeTest, MissingAndCorruptIconsGiveNoImageAndNoBox)
{
    InstallCatalogFixture({ kObsoleteType, kNoTypeText, kRenamed, kBlockOfExample });
    Build();
    for (const char* name : { "DDS-LM1 Legacy Module", "No Type Text", "Renamed Sensor" }) {
        // It has to be -1, as 0 would make the row show the folder image.
        EXPECT_EQ(ImageOf(Find(Branch(0), name)), -1) << name;
        EXPECT_EQ(ImageOf(Find(Branch(1), name)), -1) << name;
    }
    // An icon that cannot be loaded takes no slot, so the indexes of the others do not shift.
    EXPECT_EQ(images.GetImageCount(), 5); // three folders and the one good icon twice
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

// A table that cannot be read or written is reported once per build; the tree is complete and its serials still
// name their files.
TEST_F(CatalogTreeTest, UnusableTablesAreReportedOnce)
{
    // The way to spoil a table is a plain function pointer: the lambdas capture nothing and ask
    // for the program folder when they run.
    struct Case {
        const char* name;
        void (*spoil)();
        const char* file;
        UINT cause;
    };
    const Case cases[] = {
        { "icon table missing", [] { std::filesystem::remove(Folders().program + "/SYS/deviceicon.cfg"); },
          "deviceicon.cfg", 61858 },
        { "node-key table read-only",
          [] {
              // The file has to exist before its permissions can be taken away.
              testsupport::WriteProgramFile("SYS/nodeKey.ini", "");
              std::filesystem::permissions(Folders().program + "/SYS/nodeKey.ini", std::filesystem::perms::owner_read
                      | std::filesystem::perms::group_read | std::filesystem::perms::others_read);
          },
          "nodeKey.ini", 61861 },
        { "node-key table a folder",
          [] { std::filesystem::create_directories(Folders().program + "/SYS/nodeKey.ini"); }, "nodeKey.ini", 61861 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind, such as a read-only table or a folder in its
        // place.
        std::filesystem::remove_all(Folders().program + "/SYS");
        InstallCatalogFixture({ kPartnerRev11, kTarvoRev11, kTarvoRev12, kObsoleteType });
        // After the install, so that the damage is done to the tables this case will use.
        c.spoil();
        // Set up before the refresh, since the box comes up while the refresh is running.
        devicestest::ExpectFileError(c.cause, devicestest::ProgramPath(std::string("SYS/") + c.file));
        // The count is taken per case and compared as a difference, so boxes of earlier cases do
        // not matter.
        const size_t shown = MessageBoxScript::Shown().size();
        Refresh();
        // Four files in two branches meet the same bad table, and one box must come of it.
        EXPECT_EQ(MessageBoxScript::Shown().size(), shown + 1);
        // The keys are found even where nodeKey.ini could not be written, so a lookup must rest on
        // the map in memory and not on the file.
        EXPECT_EQ(DeviceKeys(Branch(0)), (std::multiset<std::string> { "0044000C004200010001",
                      "0F0F000C004200010001", "0F0F000C004200010002", "03EB0064000200010001" }));
        EXPECT_EQ(DeviceKeys(Branch(1)), DeviceKeys(Branch(0)));
    }
}

// With the default program folder and one device without an icon line: each device row shows its icon's key
// colour, a folder row the folder image, the row without an image the tree's background.
TEST_F(CatalogTreeTest, RowsShowTheirImages)
{
    InstallSampleProgramFolder();
    InstallEds(kRenamed);
    Build();
    const HTREEITEM adapters = Find(Branch(0), "Communication Adapter");
    const HTREEITEM sensors = Find(Branch(0), "Photoelectric Sensor");
    ASSERT_TRUE(adapters && sensors);
    // Rows under a collapsed item are not drawn, so both groups are opened before pixels are read.
    tree.Expand(adapters, TVE_EXPAND);
    tree.Expand(sensors, TVE_EXPAND);
    // Lets the pending paint messages through, as the colours are read from what has been drawn.
    testsupport::Pump();

    EXPECT_EQ(ImageCentre(tree, Find(adapters, "KMQDNET-LX")), RGB(0xFF, 0xCC, 0x00));
    EXPECT_EQ(ImageCentre(tree, Find(sensors, "SSW-PE20 Photo Sensor")), RGB(0xFF, 0x66, 0x00));
    EXPECT_EQ(ImageCentre(tree, Find(sensors, "Renamed Sensor")), ::GetSysColor(COLOR_WINDOW));

    // The folder image as the list itself draws it on the window colour.
    CClientDC screen(&tree);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // Made to match the screen and not the memory DC: a new memory DC holds a monochrome bitmap,
    // and one compatible with it would have no colours.
    bitmap.CreateCompatibleBitmap(&screen, 16, 16);
    CBitmap* old = memory.SelectObject(&bitmap);
    // The image may leave pixels untouched, so the ground gets the same colour the tree has behind
    // its rows.
    memory.FillSolidRect(0, 0, 16, 16, ::GetSysColor(COLOR_WINDOW));
    images.Draw(&memory, 0, CPoint(0, 0), ILD_NORMAL);
    const COLORREF folder = memory.GetPixel(8, 8);
    // The bitmap is destroyed before the DC, in reverse order of declaration, and a bitmap cannot
    // be deleted while it is selected.
    memory.SelectObject(old);
    EXPECT_EQ(ImageCentre(tree, adapters), folder);
    // Without this a folder image that draws nothing would pass, with background equal to
    // background.
    EXPECT_NE(folder, ::GetSysColor(COLOR_WINDOW));
}

// Each build is a user action of its own: what it read once for both branches is read again at the next, so an EDS
// file or an icon changed on disk in between shows, even when the change keeps the file's size and is dated back.
TEST_F(CatalogTreeTest, FilesChangedOnDiskShowAtTheNextBuild)
{
    namespace fs = std::filesystem;
    InstallCatalogFixture({ kBlockOfExample, kTarvoRev11 });
    const fs::path eds = fs::path(Folders().program) / "EDS" / kBlockOfExample;
    const fs::path icon = fs::path(Folders().program) / "ICON" / "00001.ICO";
    // Both dates lie well in the past. The changed files are later dated one minute on, still
    // almost two hours before the first build, so comparing a file's date with the time of the
    // last build would miss the change.
    const auto settled = fs::file_time_type::clock::now() - std::chrono::hours(2);
    fs::last_write_time(eds, settled);
    fs::last_write_time(icon, settled);
    const auto imageOf = [&](int branch) {
        // In the vendor branch the type row lies one level deeper and stays hidden until its
        // vendor is open.
        if (branch == 1)
            tree.Expand(Find(Branch(1), "Example Devices"), TVE_EXPAND);
        const HTREEITEM group = Find(Branch(branch), "General Purpose Discrete I/O");
        tree.Expand(group, TVE_EXPAND);
        testsupport::Pump();
        // Takes the first child, the group's one device, by position, because its text changes
        // between the two builds.
        return ImageCentre(tree, tree.GetChildItem(group));
    };
    Build();
    ASSERT_NE(Find(Branch(0), "IO16 Block"), nullptr);
    // One colour serves for both branches later on, as both show the same icon file.
    const COLORREF before = imageOf(0);

    std::string text = ProgramBytes(std::string("EDS/") + kBlockOfExample);
    // Both names are ten characters long, which keeps the file's size. If the text were missing,
    // rfind would give npos and replace would throw, so the test cannot go on with an unchanged
    // file.
    text.replace(text.rfind("IO16 Block"), 10, "IO16 Brick"); // ProdName, the last of the file
    testsupport::WriteProgramFile(std::string("EDS/") + kBlockOfExample, text);
    testsupport::WriteProgramFile("ICON/00001.ICO",
        testsupport::ReadHostFile(testsupport::DataDir() + "/ICON/00017.ICO"));
    // Comes after the writes, since writing a file sets its date to the present.
    fs::last_write_time(eds, settled + std::chrono::minutes(1));
    fs::last_write_time(icon, settled + std::chrono::minutes(1));
    Refresh();

    for (const int branch : { 0, 1 }) {
        EXPECT_EQ(Find(Branch(branch), "IO16 Block"), nullptr) << branch;
        EXPECT_NE(Find(Branch(branch), "IO16 Brick"), nullptr) << branch;
        EXPECT_NE(imageOf(branch), before) << branch;
    }
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

// The default program folder: no box, and every sample device in both branches.
TEST_F(CatalogTreeTest, SampleProgramFolderListsEveryDevice)
{
    InstallSampleProgramFolder();
    Build();
    const std::multiset<std::string> all = InstalledKeys();
    // Fatal, so that two equal but incomplete lists cannot pass the comparisons below.
    ASSERT_EQ(all.size(), 14u);
    EXPECT_EQ(DeviceKeys(Branch(0)), all);
    EXPECT_EQ(DeviceKeys(Branch(1)), all);
    // The partner's scanner sorts first and stays a leaf beside the maker's folder of two revisions.
    std::vector<std::string> scanners;
    for (HTREEITEM item = tree.GetChildItem(Find(Branch(0), "Communication Adapter")); item;
         item = tree.GetNextSiblingItem(item)) {
        // Keeps the rows of the one product name that two vendors share and passes over the other
        // adapters.
        if (tree.GetItemText(item) != "ZR40DNET-3C")
            continue;
        // Serial 0 tells a folder from a leaf. A leaf is noted by its key, a folder by the texts
        // of its first two children.
        const int serial = static_cast<int>(tree.GetItemData(item));
        scanners.push_back(serial ? std::string(Catalog().LookupCatalogKey(serial))
                                  : "folder " + std::string(tree.GetItemText(tree.GetChildItem(item))) + " "
                    + std::string(tree.GetItemText(tree.GetNextSiblingItem(tree.GetChildItem(item)))));
    }
    // Compared as a vector, so the order of the two rows counts as well as their content.
    EXPECT_EQ(scanners, (std::vector<std::string> { "0044000C004200010001", "folder Rev1.1 Rev1.2" }));
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

} // namespace

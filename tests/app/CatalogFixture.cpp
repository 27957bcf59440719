/*
 * Builds a device catalogue in the test's program folder and reads back the tree control that
 * lists it. A static table holds one row per known device; an install looks up the row by file
 * name, turns it into EDS text and writes it below EDS, next to the SYS tables and icons. The tree
 * helpers walk the items recursively and take item data 0 to mean "no device", passing other
 * values to the caller's lookup to get the identity key. Files must be installed before the code
 * under test reads the folder.
 */
#include "CatalogFixture.h"

#include "support/Harness.h"
#include "support/PixelGrab.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace catalogtest {
namespace {

namespace fs = std::filesystem;

// One row holds what EdsText prints. Vendor code and revisions are kept as text, so a row decides
// their notation: "0x0F0F" goes into the file as hexadecimal, "68" as decimal.
struct FixtureDevice {
    const char* file;
    const char* vendCode;
    const char* vendName;
    int type;
    const char* typeText; // null: the file has no ProdTypeStr
    int product;
    const char* majRev;
    const char* minRev;
    const char* prodName;
};

// For the key-named files the numbers must agree with the name, five groups of four hex digits:
// 03EB 0064 0002 0001 0001 is vendor 1003, type 100, product 2, revision 1.1. The renamed and
// dotted files carry their identity in their contents alone.
const FixtureDevice kDevices[] = {
    { kTarvoRev11, "0x0F0F", "Tarvo", 12, "Communication Adapter", 66, "1", "1", "ZR40DNET-3C" },
    { kTarvoRev12, "0x0F0F", "Tarvo", 12, "Communication Adapter", 66, "1", "2", "ZR40DNET-3C" },
    { kTarvoRev13, "0x0F0F", "Tarvo", 12, "Communication Adapter", 66, "1", "3", "ZR40DNET-3C" },
    { kPartnerRev11, "68", "Sample Scanner Partners", 12, "Communication Adapter", 66, "1", "1", "ZR40DNET-3C" },
    { kPartnerRev12, "68", "Sample Scanner Partners", 12, "Communication Adapter", 66, "1", "2", "ZR40DNET-3C" },
    { kBlockOfExample, "1001", "Example Devices", 7, "General Purpose Discrete I/O", 1, "1", "1", "IO16 Block" },
    { kBlockOfSensor, "1002", "Sample Sensor Works", 7, "General Purpose Discrete I/O", 1, "1", "1", "IO16 Block" },
    { kNewType, "1004", "Resolver Makers", 9, "Resolver", 1, "1", "1", "RS-9 Resolver" },
    { kObsoleteType, "1003", "Demo Drive Systems", 100, "Legacy (from the file)", 2, "1", "1",
      "DDS-LM1 Legacy Module" },
    { kNoTypeText, "1002", "Sample Sensor Works", 99, nullptr, 1, "1", "1", "No Type Text" },
    { kRenamed, "1002", "Sample Sensor Works", 6, "Photoelectric Sensor", 5, "2", "0", "Renamed Sensor" },
    { kDotted, "1001", "Example Devices", 7, "General Purpose Discrete I/O", 9, "1", "0", "Dotted Name" },
};

// Icon 00050 is a corrupt copy; 00077 does not exist; the renamed and dotted files have no line.
constexpr const char* kIconTable =
    "0044000C004200010001     00006\r\n"
    "0044000C004200010002     00006\r\n"
    "03E90007000100010001     00001\r\n"
    "03EA0007000100010001     00002\r\n"
    "03EA0063000100010001     00077\r\n"
    "03EB0064000200010001     00050\r\n"
    "03EC0009000100010001     00005\r\n"
    "0F0F000C004200010001     00017\r\n"
    "0F0F000C004200010002     00017\r\n"
    "0F0F000C004200010003     00017\r\n";

// Types 9 and 99 are in neither section. The text for 100 differs from the one in the EDS file, so
// a test can tell which of the two was shown.
constexpr const char* kTypeTable = "[new]\r\n6=Photoelectric Sensor\r\n7=General Purpose Discrete I/O\r\n"
                                   "12=Communication Adapter\r\n\r\n[obsolete]\r\n100=Legacy Discrete Module\r\n";

// Vendor 1004 has no entry, which leaves the VendName of its EDS file as the one source of a name.
constexpr const char* kVendorTable = "[vendor name]\r\n68=Sample Scanner Partners\r\n1001=Example Devices\r\n"
                                     "1002=Sample Sensor Works\r\n1003=Demo Drive Systems\r\n3855=Tarvo\r\n";

std::string EdsText(const FixtureDevice& d)
{
    std::string text = "$ Electronic Data Sheet of the catalogue tests\r\n\r\n[File]\r\n\tDescText = \"";
    text += std::string(d.prodName) + "\";\r\n\r\n[Device]\r\n";
    text += std::string("\tVendCode = ") + d.vendCode + ";\r\n";
    text += std::string("\tVendName = \"") + d.vendName + "\";\r\n";
    text += "\tProdType = " + std::to_string(d.type) + ";\r\n";
    // A null typeText drops the whole ProdTypeStr line instead of writing an empty string, so the
    // key is really absent.
    if (d.typeText)
        text += std::string("\tProdTypeStr = \"") + d.typeText + "\";\r\n";
    text += "\tProdCode = " + std::to_string(d.product) + ";\r\n";
    text += std::string("\tMajRev = ") + d.majRev + ";\r\n\tMinRev = " + d.minRev + ";\r\n";
    text += std::string("\tProdName = \"") + d.prodName + "\";\r\n";
    return text;
}

void CopyFolder(const std::string& name)
{
    testsupport::CopyIntoProgramFolder(testsupport::DataDir() + "/" + name, name);
}

} // namespace

// Names are compared by content, so an equal string from elsewhere works too. An unknown name
// fails the test but does not throw, and nothing is written.
void InstallEds(const char* edsFile)
{
    for (const FixtureDevice& d : kDevices) {
        if (std::string(d.file) == edsFile) {
            testsupport::WriteProgramFile(std::string("EDS/") + d.file, EdsText(d));
            return;
        }
    }
    ADD_FAILURE() << "no fixture EDS file " << edsFile;
}

// Removing a file that is not there is no failure: fs::remove just returns false.
void RemoveEds(const char* edsFile)
{
    fs::remove(fs::path(testsupport::Folders().program) / "EDS" / edsFile);
}

void InstallCatalogFixture(std::initializer_list<const char*> edsFiles)
{
    testsupport::WriteProgramFile("SYS/deviceicon.cfg", kIconTable);
    testsupport::WriteProgramFile("SYS/deviceType.ini", kTypeTable);
    testsupport::WriteProgramFile("SYS/vendName.ini", kVendorTable);
    CopyFolder("ICON");
    const std::string good = testsupport::ReadHostFile(testsupport::DataDir() + "/ICON/00001.ICO");
    // 40 bytes hold the 6-byte ICO header and a 16-byte directory entry but end inside the image
    // data, so the file exists and starts correctly yet cannot be decoded whole.
    testsupport::WriteProgramFile("ICON/00050.ICO", good.substr(0, 40));
    for (const char* file : edsFiles)
        InstallEds(file);
}

void InstallSampleProgramFolder()
{
    for (const char* folder : { "EDS", "ICON", "SYS" })
        CopyFolder(folder);
}

// stem() strips the last extension alone, so "a.b.eds" gives "a.b". The iterator throws when there
// is no EDS folder.
std::multiset<std::string> InstalledKeys()
{
    std::multiset<std::string> keys;
    for (const auto& entry : fs::directory_iterator(fs::path(testsupport::Folders().program) / "EDS"))
        keys.insert(entry.path().stem().string());
    return keys;
}

// Any index other than 0 gives the second child of the root.
HTREEITEM Branch(const CTreeCtrl& tree, int index)
{
    const HTREEITEM byType = tree.GetChildItem(tree.GetRootItem());
    return index == 0 ? byType : tree.GetNextSiblingItem(byType);
}

// An item is tested before its children, and its children before its next sibling, so the topmost
// match in display order wins.
HTREEITEM FindItem(const CTreeCtrl& tree, HTREEITEM parent, const char* text)
{
    for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child)) {
        if (tree.GetItemText(child) == text)
            return child;
        if (const HTREEITEM below = FindItem(tree, child, text))
            return below;
    }
    return nullptr;
}

HTREEITEM FindDeviceItem(const CTreeCtrl& tree, HTREEITEM parent, const CString& key,
    const std::function<CString(int)>& lookup)
{
    for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child)) {
        const DWORD_PTR serial = tree.GetItemData(child);
        // Items with data 0 are not passed to lookup, but their children are still searched.
        if (serial != 0 && lookup(static_cast<int>(serial)) == key)
            return child;
        if (const HTREEITEM below = FindDeviceItem(tree, child, key, lookup))
            return below;
    }
    return nullptr;
}

// Being a multiset, the result keeps a device as often as it is listed below parent, so duplicates
// show up in a comparison.
std::multiset<std::string> DeviceKeys(const CTreeCtrl& tree, HTREEITEM parent,
    const std::function<CString(int)>& lookup)
{
    std::multiset<std::string> found;
    for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child)) {
        if (const int serial = static_cast<int>(tree.GetItemData(child)))
            found.insert(std::string(lookup(serial)));
        found.merge(DeviceKeys(tree, child, lookup));
    }
    return found;
}

// The 16 x 16 image stands left of the label, centred in the row.
COLORREF ImageCentre(const CTreeCtrl& tree, HTREEITEM item)
{
    CRect label;
    EXPECT_TRUE(tree.GetItemRect(item, &label, TRUE));
    // With label.left 60, top 100 and a row height of 20 this gives x = 60 - 1 - 8 = 51 and y =
    // 100 + 2 + 8 = 110.
    const int x = label.left - 1 - 8, y = label.top + (label.Height() - 16) / 2 + 8;
    return testsupport::ClientPixel(tree.GetSafeHwnd(), x, y);
}

} // namespace catalogtest

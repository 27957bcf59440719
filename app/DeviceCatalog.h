// CDeviceCatalog: the Device List's content, built from the EDS files in "EDS\" on a tree control, its image list,
// the serial counter and the node keys of the build. The main frame owns those four and calls this for its catalogue
// members; any tree will do, so the catalogue can be built and checked without the frame.
//
//   Device List                      root, folder image, data 0
//     Device Type                    folder
//       <type text>                  folder
//         <ProdName>                 device image, data = serial ...
//         <ProdName>                 ... or a product folder (data 0) of one vendor's revisions:
//           Rev<MajRev>.<MinRev>     device image, data = serial
//     Vendor                         folder
//       <vendor name>                folder
//         <type text>                folder
//           products and revisions as above
#pragma once

#include "afx/ImageList.h"
#include "afx/String.h"
#include "afx/TreeCtrl.h"
#include "devices/CatalogTables.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CDeviceCatalog {
public:
    CDeviceCatalog(CTreeCtrl& tree, CImageList& images, int& nNextCatalogKey, CCatalogKeyMap& keys);
    ~CDeviceCatalog();
    CDeviceCatalog(const CDeviceCatalog&) = delete;
    CDeviceCatalog& operator=(const CDeviceCatalog&) = delete;

    // Fills the empty tree: a new image list, an emptied node-key table, both branches, sorted and expanded.
    void BuildDeviceCatalog();
    // Deletes every item, then builds anew.
    void RefreshDeviceCatalog();
    void FillCatalogByType();
    void FillCatalogByVendor();
    // Puts the device of the EDS file path under group: a leaf, a revision in its vendor's product folder, or a
    // leaf of its vendor turned into a product folder.
    void AddCatalogDevice(HTREEITEM hGroup, const CString& path, const CString& name, int nImage);
    // The last child of hParent with exactly this text, or null.
    HTREEITEM FindChildItem(HTREEITEM hParent, const CString& text) const;
    int HasChildItem(HTREEITEM hParent, const CString& text) const;
    // Among the children of hParent with this text, the one of the vendor: 1 for a product folder of its revisions,
    // 0 for a leaf of it (hItem set in both cases); -1 when none is of the vendor.
    int FindCatalogItem(HTREEITEM hParent, const CString& text, int nVendorId, HTREEITEM& hItem);
    // Sorts the children of each child, grandchild and great-grandchild of hItem (not hItem's own list).
    void SortCatalog(HTREEITEM hItem);

    // The frame's table members, on this catalogue's key map and counter.
    void AssignCatalogKey(HTREEITEM hItem, const CString& key);
    CString LookupCatalogKey(int serial) const;
    static CString GetVendorName(int vendorId, const CString& edsName);
    static CString GetDeviceTypeText(const CString& edsFile);

private:
    // The [Device] values of one EDS file the build uses, read once per catalogue object.
    struct DeviceFacts {
        CString prodName, vendCode, vendName, prodType, prodTypeStr, majRev, minRev;
    };
    // The items a fill pass inserts, by parent and text in insertion order, so finding a sibling does not walk the
    // tree's texts (which made a build quadratic). A parent's list is taken from the tree at its first use.
    class SiblingIndex;

    HTREEITEM TypeBranch() const;
    HTREEITEM VendorBranch() const;
    void FillBranch(HTREEITEM hBranch, const std::function<HTREEITEM(HTREEITEM, const CString&)>& groupOf);
    // The last child folder of hParent with the text, or a new one at its end.
    HTREEITEM FindOrInsertGroup(const CString& text, HTREEITEM hParent);
    HTREEITEM InsertDevice(const CString& text, int nImage, HTREEITEM hParent, const CString& key);
    HTREEITEM InsertItem(const CString& text, int nImage, HTREEITEM hParent);
    // The children of hParent with exactly this text, in tree order.
    std::vector<HTREEITEM> ChildrenWithText(HTREEITEM hParent, const CString& text) const;
    int AddFolderImage();
    // The device image of an EDS file's name (by the icon table's key, its first 20 characters), or -1.
    int AddDeviceImage(const CString& fileName);
    std::optional<int> VendorOfSerial(int serial);
    const DeviceFacts& FactsOf(const CString& path);
    const CString& AppDir(); // the program folder, asked once per object
    CString RevisionText(const CString& path);
    int VendorOfFile(const CString& path);
    CString DeviceTypeTextOf(const CString& path);
    CString VendorNameOf(int vendorId, const CString& edsName);

    CTreeCtrl& m_tree;
    CImageList& m_images;
    int& m_nNextCatalogKey;
    CCatalogKeyMap& m_keys;

    // Read once per catalogue object (one user action), so a build reads each file, the icon table and each icon
    // once, and asks the tables once per vendor and type.
    HICON m_hFolderIcon = nullptr;
    int m_nFolderImage = -1; // the folder image added at the start of the current fill pass
    bool m_bIconTableRead = false;
    std::unordered_map<std::string, CString> m_iconNumbers;
    std::unordered_map<std::string, HICON> m_icons; // by icon number; null for one that cannot be loaded
    std::unordered_map<int, std::optional<int>> m_vendorOfSerial;
    CString m_appDir;
    bool m_bFilesListed = false;
    std::vector<std::pair<CString, ULONGLONG>> m_files; // the EDS files and sizes, listed once for both branches
    // Paths are looked up by their text as it stands, without a copy of it for each question.
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view path) const { return std::hash<std::string_view>()(path); }
    };
    std::unordered_map<std::string, ULONGLONG, PathHash, std::equal_to<>> m_fileSizes; // by path
    std::unordered_map<std::string, DeviceFacts, PathHash, std::equal_to<>> m_facts;   // by path
    std::map<int, CString> m_typeTexts;   // texts the type table gave
    std::map<int, CString> m_vendorNames; // names the vendor table gave
    SiblingIndex* m_pSiblings = nullptr;  // while a fill pass runs
};

#include "app/DeviceCatalog.h"

#include "afx/AfxResources.h"
#include "afx/FileFind.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "devices/EdsText.h"
#include "devices/EdsTextCache.h"
#include "resources/resource.h"
#include "win/image.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kImageSize = 16;

// The EDS files of the catalogue in the listing's order (sorted without regard to case, so every build sees the
// same order). A file whose stem the node-key table cannot hold is left out: it could never be looked up again.
std::vector<std::pair<CString, ULONGLONG>> CatalogFiles(const CString& appDir)
{
    std::vector<std::pair<CString, ULONGLONG>> files;
    CFileFind finder;
    BOOL more = finder.FindFile(appDir + "\\EDS\\*.eds");
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots() || finder.IsDirectory())
            continue;
        const CString path = finder.GetFilePath();
        if (CCatalogTables::IsCatalogKey(CCatalogTables::CatalogKeyFromPath(path)))
            files.emplace_back(path, finder.GetLength());
    }
    return files;
}

std::string Key(const CString& text)
{
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength()));
}

CString FileNameOf(const CString& path)
{
    return path.Mid(path.ReverseFind('\\') + 1);
}

CString EdsPathOfKey(const CString& appDir, const CString& key)
{
    return appDir + "\\EDS\\" + key + ".eds";
}

} // namespace

class CDeviceCatalog::SiblingIndex {
public:
    explicit SiblingIndex(const CTreeCtrl& tree)
        : m_tree(tree)
    {
    }
    // The children of hParent with the text, in tree order.
    std::vector<HTREEITEM>& Children(HTREEITEM hParent, const CString& text)
    {
        auto parent = m_parents.find(hParent);
        if (parent == m_parents.end()) {
            parent = m_parents.try_emplace(hParent).first;
            for (HTREEITEM child = m_tree.GetChildItem(hParent); child; child = m_tree.GetNextSiblingItem(child))
                parent->second[Key(m_tree.GetItemText(child))].push_back(child);
        }
        return parent->second[Key(text)];
    }

private:
    const CTreeCtrl& m_tree;
    std::unordered_map<HTREEITEM, std::unordered_map<std::string, std::vector<HTREEITEM>>> m_parents;
};

CDeviceCatalog::CDeviceCatalog(CTreeCtrl& tree, CImageList& images, int& nNextCatalogKey, CCatalogKeyMap& keys)
    : m_tree(tree)
    , m_images(images)
    , m_nNextCatalogKey(nNextCatalogKey)
    , m_keys(keys)
{
}

CDeviceCatalog::~CDeviceCatalog()
{
    if (m_hFolderIcon)
        ::DestroyIcon(m_hFolderIcon);
    for (const auto& [path, icon] : m_icons)
        if (icon)
            ::DestroyIcon(icon);
}

void CDeviceCatalog::BuildDeviceCatalog()
{
    // One user action: a file that cannot be read is reported once, however often the build reads it.
    CEdsErrorScope scope;
    // Serials restart once per build, not per branch: both branches must give one device one serial.
    m_nNextCatalogKey = 1;
    m_keys.RemoveAll();
    CCatalogTables().ClearNodeKeyTable();

    // The old list goes first; the tree lets go of it before it is destroyed.
    m_tree.SetImageList(nullptr, TVSIL_NORMAL);
    m_images.DeleteImageList();
    m_images.Create(kImageSize, kImageSize, ILC_COLOR8 | ILC_MASK, 1, 1);
    const int folder = AddFolderImage();
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    m_tree.ModifyStyleEx(0, WS_EX_CLIENTEDGE);

    const auto insertFolder = [&](UINT textId, HTREEITEM parent) {
        return m_tree.InsertItem(CString(MAKEINTRESOURCE(textId)), folder, folder, parent, TVI_LAST);
    };
    const HTREEITEM root = insertFolder(IDS_DEVICE_LIST, TVI_ROOT);
    const HTREEITEM byType = insertFolder(IDS_DEVICE_TYPE, root);
    const HTREEITEM byVendor = insertFolder(IDS_VENDOR, root);

    FillCatalogByType();
    FillCatalogByVendor();
    m_keys.WriteNodeKeyTable();

    SortCatalog(root);
    SortCatalog(byType);
    SortCatalog(byVendor);
    m_tree.Expand(root, TVE_EXPAND);
    m_tree.Expand(byType, TVE_EXPAND);
    m_tree.Expand(byVendor, TVE_EXPAND);
}

void CDeviceCatalog::RefreshDeviceCatalog()
{
    m_tree.DeleteAllItems();
    BuildDeviceCatalog();
}

void CDeviceCatalog::FillCatalogByType()
{
    FillBranch(TypeBranch(), [this](HTREEITEM branch, const CString& path) {
        return FindOrInsertGroup(DeviceTypeTextOf(path), branch);
    });
}

void CDeviceCatalog::FillCatalogByVendor()
{
    FillBranch(VendorBranch(), [this](HTREEITEM branch, const CString& path) {
        const CString vendorText = VendorNameOf(VendorOfFile(path), FactsOf(path).vendName);
        return FindOrInsertGroup(DeviceTypeTextOf(path), FindOrInsertGroup(vendorText, branch));
    });
}

// One fill pass: its folder image, then each file's device image, group and device.
void CDeviceCatalog::FillBranch(HTREEITEM hBranch, const std::function<HTREEITEM(HTREEITEM, const CString&)>& groupOf)
{
    m_nFolderImage = AddFolderImage();
    if (!hBranch)
        return;
    SiblingIndex siblings(m_tree);
    m_pSiblings = &siblings;
    // The index lives for this pass only, however it ends.
    struct Release {
        SiblingIndex*& index;
        ~Release() { index = nullptr; }
    } release { m_pSiblings };
    if (!m_bFilesListed) {
        m_files = CatalogFiles(AppDir());
        for (const auto& [path, size] : m_files)
            m_fileSizes.emplace(Key(path), size);
        m_bFilesListed = true;
    }
    for (const auto& [path, size] : m_files) {
        const int image = AddDeviceImage(FileNameOf(path));
        const HTREEITEM group = groupOf(hBranch, path);
        AddCatalogDevice(group, path, FactsOf(path).prodName, image);
    }
}

void CDeviceCatalog::AddCatalogDevice(HTREEITEM hGroup, const CString& path, const CString& name, int nImage)
{
    const CString key = CCatalogTables::CatalogKeyFromPath(path);
    if (!HasChildItem(hGroup, name)) {
        InsertDevice(name, nImage, hGroup, key);
        return;
    }
    // Products of one name are gathered per vendor: a revision joins its own vendor's item, never another's.
    HTREEITEM product = nullptr;
    switch (FindCatalogItem(hGroup, name, VendorOfFile(path), product)) {
    case 1:
        InsertDevice(RevisionText(path), nImage, product, key);
        return;
    case 0: {
        // The vendor's leaf becomes a product folder holding its own revision and the new one.
        const int serial = static_cast<int>(m_tree.GetItemData(product));
        const CString leafKey = LookupCatalogKey(serial);
        const int folder = AddFolderImage();
        m_tree.SetItemImage(product, folder, folder);
        m_tree.SetItemData(product, 0);
        const CString leafFile = leafKey + ".eds";
        const int leafImage = AddDeviceImage(leafFile);
        InsertDevice(RevisionText(EdsPathOfKey(AppDir(), leafKey)), leafImage, product, leafKey);
        InsertDevice(RevisionText(path), nImage, product, key);
        return;
    }
    default:
        InsertDevice(name, nImage, hGroup, key);
        return;
    }
}

HTREEITEM CDeviceCatalog::FindChildItem(HTREEITEM hParent, const CString& text) const
{
    const std::vector<HTREEITEM> found = ChildrenWithText(hParent, text);
    return found.empty() ? nullptr : found.back();
}

std::vector<HTREEITEM> CDeviceCatalog::ChildrenWithText(HTREEITEM hParent, const CString& text) const
{
    if (m_pSiblings)
        return m_pSiblings->Children(hParent, text);
    std::vector<HTREEITEM> found;
    for (HTREEITEM child = m_tree.GetChildItem(hParent); child; child = m_tree.GetNextSiblingItem(child))
        if (m_tree.GetItemText(child) == text)
            found.push_back(child);
    return found;
}

int CDeviceCatalog::HasChildItem(HTREEITEM hParent, const CString& text) const
{
    return FindChildItem(hParent, text) ? 1 : 0;
}

int CDeviceCatalog::FindCatalogItem(HTREEITEM hParent, const CString& text, int nVendorId, HTREEITEM& hItem)
{
    hItem = nullptr;
    for (const HTREEITEM child : ChildrenWithText(hParent, text)) {
        const HTREEITEM revision = m_tree.GetChildItem(child);
        if (!revision) {
            if (VendorOfSerial(static_cast<int>(m_tree.GetItemData(child))) == nVendorId) {
                hItem = child;
                return 0;
            }
            continue;
        }
        for (HTREEITEM r = revision; r; r = m_tree.GetNextSiblingItem(r)) {
            if (VendorOfSerial(static_cast<int>(m_tree.GetItemData(r))) == nVendorId) {
                hItem = child;
                return 1;
            }
        }
    }
    return -1;
}

void CDeviceCatalog::SortCatalog(HTREEITEM hItem)
{
    for (HTREEITEM child = m_tree.GetChildItem(hItem); child; child = m_tree.GetNextSiblingItem(child)) {
        m_tree.SortChildren(child);
        for (HTREEITEM grand = m_tree.GetChildItem(child); grand; grand = m_tree.GetNextSiblingItem(grand)) {
            m_tree.SortChildren(grand);
            for (HTREEITEM great = m_tree.GetChildItem(grand); great; great = m_tree.GetNextSiblingItem(great))
                m_tree.SortChildren(great);
        }
    }
}

void CDeviceCatalog::AssignCatalogKey(HTREEITEM hItem, const CString& key)
{
    m_tree.SetItemData(hItem, static_cast<DWORD_PTR>(m_keys.Assign(key, m_nNextCatalogKey)));
}

CString CDeviceCatalog::LookupCatalogKey(int serial) const
{
    return m_keys.KeyOf(serial);
}

CString CDeviceCatalog::GetVendorName(int vendorId, const CString& edsName)
{
    return CCatalogTables().GetVendorName(vendorId, edsName);
}

CString CDeviceCatalog::GetDeviceTypeText(const CString& edsFile)
{
    return CCatalogTables().GetDeviceTypeText(edsFile);
}

HTREEITEM CDeviceCatalog::TypeBranch() const
{
    return m_tree.GetChildItem(m_tree.GetRootItem());
}

HTREEITEM CDeviceCatalog::VendorBranch() const
{
    const HTREEITEM byType = TypeBranch();
    return byType ? m_tree.GetNextSiblingItem(byType) : nullptr;
}

HTREEITEM CDeviceCatalog::FindOrInsertGroup(const CString& text, HTREEITEM hParent)
{
    const HTREEITEM found = FindChildItem(hParent, text);
    return found ? found : InsertItem(text, m_nFolderImage, hParent);
}

HTREEITEM CDeviceCatalog::InsertDevice(const CString& text, int nImage, HTREEITEM hParent, const CString& key)
{
    const HTREEITEM item = InsertItem(text, nImage, hParent);
    AssignCatalogKey(item, key);
    return item;
}

HTREEITEM CDeviceCatalog::InsertItem(const CString& text, int nImage, HTREEITEM hParent)
{
    const HTREEITEM item = m_tree.InsertItem(text, nImage, nImage, hParent, TVI_LAST);
    // Filed under the text the tree keeps, as a scan of the tree would see it: a text of a few hundred characters
    // without a NUL in it is kept as given; only another one is asked back (the tree may shorten it).
    if (item && m_pSiblings) {
        constexpr int kKeptAsGiven = 256;
        const bool asGiven = text.GetLength() < kKeptAsGiven
            && std::char_traits<char>::length(text.GetString()) == static_cast<size_t>(text.GetLength());
        m_pSiblings->Children(hParent, asGiven ? text : m_tree.GetItemText(item)).push_back(item);
    }
    return item;
}

int CDeviceCatalog::AddFolderImage()
{
    if (!m_hFolderIcon)
        m_hFolderIcon = static_cast<HICON>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_CATALOG_FOLDER),
            IMAGE_ICON, kImageSize, kImageSize, 0));
    return m_hFolderIcon ? m_images.Add(m_hFolderIcon) : -1;
}

int CDeviceCatalog::AddDeviceImage(const CString& fileName)
{
    if (!m_bIconTableRead) {
        m_iconNumbers = CCatalogTables::ReadIconTable();
        m_bIconTableRead = true;
    }
    // The table's key: the name's first characters after its leading blanks.
    LPCTSTR name = fileName;
    int start = 0;
    while (start < fileName.GetLength() && _istspace(name[start]))
        ++start;
    const int keyLength = std::min(fileName.GetLength() - start, CEdsReader::kIdentityKeyLength);
    const auto number = m_iconNumbers.find(std::string(name + start, static_cast<size_t>(keyLength)));
    if (number == m_iconNumbers.end())
        return -1;
    // Both branches show every device: its icon is decoded once and added to the list for each. The number names
    // the file, whose path is made only for that one load.
    auto [icon, added] = m_icons.try_emplace(Key(number->second), nullptr);
    if (added)
        icon->second = static_cast<HICON>(::LoadImage(nullptr, AppDir() + "\\ICON\\" + number->second + ".ICO",
            IMAGE_ICON, kImageSize, kImageSize, LR_LOADFROMFILE));
    return icon->second ? m_images.Add(icon->second) : -1;
}

std::optional<int> CDeviceCatalog::VendorOfSerial(int serial)
{
    const auto known = m_vendorOfSerial.find(serial);
    if (known != m_vendorOfSerial.end())
        return known->second;
    const CString key = LookupCatalogKey(serial);
    // A serial without a key (0, a group) has no vendor: no id matches it.
    std::optional<int> vendor;
    if (!key.IsEmpty())
        vendor = VendorOfFile(EdsPathOfKey(AppDir(), key));
    m_vendorOfSerial.emplace(serial, vendor);
    return vendor;
}

const CDeviceCatalog::DeviceFacts& CDeviceCatalog::FactsOf(const CString& path)
{
    const std::string_view name(path.GetString(), static_cast<size_t>(path.GetLength()));
    if (const auto known = m_facts.find(name); known != m_facts.end())
        return known->second;
    const auto facts = m_facts.try_emplace(std::string(name)).first;
    // One read of the file for every value the build needs, with the reader's rules for each. A file the listing
    // gave is read past the cache, which it would only churn.
    const auto listed = m_fileSizes.find(facts->first);
    const auto text = listed != m_fileSizes.end() ? CEdsTextCache::Read(path, listed->second) : CEdsTextCache::Load(path);
    if (!text)
        return facts->second;
    const auto value = [&](const char* keyword) {
        std::string found;
        return text->FindDeviceValue(keyword, found) ? CString(found.data(), static_cast<int>(found.size())) : CString();
    };
    DeviceFacts& f = facts->second;
    f.prodName = value("ProdName");
    f.vendCode = value("VendCode");
    f.vendName = value("VendName");
    f.prodType = value("ProdType");
    f.prodTypeStr = value("ProdTypeStr");
    f.majRev = value("MajRev");
    f.minRev = value("MinRev");
    return f;
}

CString CDeviceCatalog::RevisionText(const CString& path)
{
    const DeviceFacts& facts = FactsOf(path);
    CString text;
    text.Format(IDS_REVISION, static_cast<LPCTSTR>(facts.majRev), static_cast<LPCTSTR>(facts.minRev));
    return text;
}

int CDeviceCatalog::VendorOfFile(const CString& path)
{
    return CEdsReader().ParseNumber(FactsOf(path).vendCode);
}

// The tables' answers are kept for the object's action; one they do not know is learned (written) as before and
// asked again next time, as the tables may then normalise what was written.
CString CDeviceCatalog::DeviceTypeTextOf(const CString& path)
{
    const DeviceFacts& facts = FactsOf(path);
    const int type = CEdsReader().ParseNumber(facts.prodType);
    const auto known = m_typeTexts.find(type);
    if (known != m_typeTexts.end())
        return known->second;
    CCatalogTables tables;
    const CString text = tables.LookupDeviceTypeText(type);
    if (text.IsEmpty())
        return tables.GetDeviceTypeTextOf(type, facts.prodTypeStr);
    m_typeTexts.emplace(type, text);
    return text;
}

CString CDeviceCatalog::VendorNameOf(int vendorId, const CString& edsName)
{
    const auto known = m_vendorNames.find(vendorId);
    if (known != m_vendorNames.end())
        return known->second;
    CCatalogTables tables;
    const CString name = tables.LookupVendorName(vendorId);
    if (name.IsEmpty())
        return tables.GetVendorName(vendorId, edsName);
    m_vendorNames.emplace(vendorId, name);
    return name;
}

const CString& CDeviceCatalog::AppDir()
{
    if (m_appDir.IsEmpty())
        m_appDir = CEdsReader().GetAppDir();
    return m_appDir;
}

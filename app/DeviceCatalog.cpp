#include "app/DeviceCatalog.h"

#include "afx/AfxResources.h"
#include "afx/FileFind.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "resources/resource.h"
#include "win/image.h"

#include <vector>

namespace {

constexpr int kImageSize = 16;

// The EDS files of the catalogue in the listing's order (sorted without regard to case, so every build sees the
// same order). A file whose stem the node-key table cannot hold is left out: it could never be looked up again.
std::vector<CString> CatalogFiles()
{
    std::vector<CString> files;
    CFileFind finder;
    BOOL more = finder.FindFile(CEdsReader().GetAppDir() + "\\EDS\\*.eds");
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots() || finder.IsDirectory())
            continue;
        const CString path = finder.GetFilePath();
        if (CCatalogTables::IsCatalogKey(CCatalogTables::CatalogKeyFromPath(path)))
            files.push_back(path);
    }
    return files;
}

CString FileNameOf(const CString& path)
{
    return path.Mid(path.ReverseFind('\\') + 1);
}

CString EdsPathOfKey(const CString& key)
{
    return CEdsReader().GetAppDir() + "\\EDS\\" + key + ".eds";
}

CString RevisionText(const CString& path)
{
    CEdsReader reader;
    CString text;
    text.Format(IDS_REVISION, static_cast<LPCTSTR>(reader.GetDeviceValue(path, "MajRev")),
        static_cast<LPCTSTR>(reader.GetDeviceValue(path, "MinRev")));
    return text;
}

int VendorOfFile(const CString& path)
{
    CEdsReader reader;
    return reader.ParseNumber(reader.GetDeviceValue(path, "VendCode"));
}

} // namespace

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
        return FindOrInsertGroup(GetDeviceTypeText(path), branch);
    });
}

void CDeviceCatalog::FillCatalogByVendor()
{
    FillBranch(VendorBranch(), [this](HTREEITEM branch, const CString& path) {
        CEdsReader reader;
        const int vendorId = reader.ParseNumber(reader.GetDeviceValue(path, "VendCode"));
        const CString vendorText = GetVendorName(vendorId, reader.GetDeviceValue(path, "VendName"));
        return FindOrInsertGroup(GetDeviceTypeText(path), FindOrInsertGroup(vendorText, branch));
    });
}

// One fill pass: its folder image, then each file's device image, group and device.
void CDeviceCatalog::FillBranch(HTREEITEM hBranch, const std::function<HTREEITEM(HTREEITEM, const CString&)>& groupOf)
{
    m_nFolderImage = AddFolderImage();
    if (!hBranch)
        return;
    CEdsReader reader;
    for (const CString& path : CatalogFiles()) {
        const int image = AddDeviceImage(FileNameOf(path));
        const HTREEITEM group = groupOf(hBranch, path);
        AddCatalogDevice(group, path, reader.GetDeviceValue(path, "ProdName"), image);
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
        InsertDevice(RevisionText(EdsPathOfKey(leafKey)), leafImage, product, leafKey);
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
    HTREEITEM found = nullptr;
    for (HTREEITEM child = m_tree.GetChildItem(hParent); child; child = m_tree.GetNextSiblingItem(child))
        if (m_tree.GetItemText(child) == text)
            found = child;
    return found;
}

int CDeviceCatalog::HasChildItem(HTREEITEM hParent, const CString& text) const
{
    return FindChildItem(hParent, text) ? 1 : 0;
}

int CDeviceCatalog::FindCatalogItem(HTREEITEM hParent, const CString& text, int nVendorId, HTREEITEM& hItem)
{
    hItem = nullptr;
    for (HTREEITEM child = m_tree.GetChildItem(hParent); child; child = m_tree.GetNextSiblingItem(child)) {
        if (m_tree.GetItemText(child) != text)
            continue;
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
    return found ? found : m_tree.InsertItem(text, m_nFolderImage, m_nFolderImage, hParent, TVI_LAST);
}

HTREEITEM CDeviceCatalog::InsertDevice(const CString& text, int nImage, HTREEITEM hParent, const CString& key)
{
    const HTREEITEM item = m_tree.InsertItem(text, nImage, nImage, hParent, TVI_LAST);
    AssignCatalogKey(item, key);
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
    CString iconKey = fileName;
    iconKey.TrimLeft();
    iconKey = iconKey.Left(CEdsReader::kIdentityKeyLength);
    const auto number = m_iconNumbers.find(std::string(iconKey.GetString(), static_cast<size_t>(iconKey.GetLength())));
    if (number == m_iconNumbers.end())
        return -1;
    const CString iconPath = CEdsReader().GetAppDir() + "\\ICON\\" + number->second + ".ICO";
    const auto icon = static_cast<HICON>(
        ::LoadImage(nullptr, iconPath, IMAGE_ICON, kImageSize, kImageSize, LR_LOADFROMFILE));
    if (!icon)
        return -1;
    const int index = m_images.Add(icon);
    ::DestroyIcon(icon);
    return index;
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
        vendor = VendorOfFile(EdsPathOfKey(key));
    m_vendorOfSerial.emplace(serial, vendor);
    return vendor;
}

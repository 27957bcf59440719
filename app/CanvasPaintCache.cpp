#include "afx/afx.h"

#include "app/CanvasPaintCache.h"

#include "devices/EdsReader.h"
#include "devices/EdsStrings.h"
#include "devices/EdsText.h"
#include "devices/EdsTextCache.h"
#include "win/clock.h"
#include "win/fileapi.h"
#include "win/image.h"

namespace {

using eds::View;

constexpr size_t kNumberColumn = 25;

} // namespace

CCanvasPaintCache::~CCanvasPaintCache()
{
    for (auto& [path, icon] : m_icons)
        if (icon.handle != nullptr)
            ::DestroyIcon(icon.handle);
}

CCanvasPaintCache::Pass::Pass(CCanvasPaintCache& cache)
    : m_cache(cache)
{
    if (m_cache.m_depth++ == 0)
        m_cache.Begin();
}

CCanvasPaintCache::Pass::~Pass() { --m_cache.m_depth; }

void CCanvasPaintCache::Begin()
{
    ++m_pass;
    m_appDir = CEdsReader().GetAppDir();
    if (m_icons.size() <= kMaxIcons)
        return;
    // Icons the last paint did not draw go.
    for (auto it = m_icons.begin(); it != m_icons.end();) {
        if (it->second.pass + 1 >= m_pass) {
            ++it;
            continue;
        }
        if (it->second.handle != nullptr)
            ::DestroyIcon(it->second.handle);
        it = m_icons.erase(it);
    }
}

CString CCanvasPaintCache::IconNumber(const CString& key)
{
    if (m_tablePass != m_pass) {
        m_tablePass = m_pass;
        // The reader's text cache hands back the same text while the file is unchanged, and a new one when not.
        std::shared_ptr<const CEdsText> text = CEdsTextCache::Load(m_appDir + "\\SYS\\deviceicon.cfg");
        if (text != m_table) {
            m_numbers.clear();
            m_table = std::move(text);
            // A line's key is its first 20 characters and its number the 5 from column 25; the first line wins.
            for (size_t i = 0; m_table && i < m_table->GetLineCount(); ++i) {
                const std::string_view line = m_table->GetLine(i);
                if (line.empty())
                    continue;
                const std::string_view number = line.size() > kNumberColumn
                    ? line.substr(kNumberColumn, CEdsReader::kIconNumberLength)
                    : std::string_view();
                m_numbers.try_emplace(std::string(line.substr(0, CEdsReader::kIdentityKeyLength)), number);
            }
        }
    }
    const auto found = m_numbers.find(View(key));
    return found == m_numbers.end() ? CString() : eds::ToCString(found->second);
}

HICON CCanvasPaintCache::Icon(const CString& path)
{
    IconEntry& icon = m_icons[std::string(View(path))];
    if (icon.pass == m_pass)
        return icon.handle;
    icon.pass = m_pass;
    // Stamped before the read: a change during it shows as a changed stamp at the next paint.
    const Stamp stamp = CEdsTextCache::StampOf(path);
    if (icon.trusted && icon.stamp == stamp)
        return icon.handle;
    if (icon.handle != nullptr)
        ::DestroyIcon(icon.handle);
    icon.handle = stamp.valid
        ? static_cast<HICON>(::LoadImage(nullptr, path, IMAGE_ICON, 48, 48, LR_LOADFROMFILE))
        : nullptr;
    icon.stamp = stamp;
    icon.trusted = stamp.valid && CEdsTextCache::Trusted(stamp);
    return icon.handle;
}

CBitmap* CCanvasPaintCache::KeptBitmap(CSize clientSize)
{
    if (m_depth != 1)
        return nullptr;
    if (clientSize != m_bitmapClient) {
        m_bitmap.DeleteObject();
        m_bitmapClient = clientSize;
    }
    return &m_bitmap;
}

// What the canvas's paint keeps from one paint to the next: the device icon table indexed by identity key, the icon
// files loaded at 48 x 48, and the off-screen bitmap. The table and every icon file are checked at each paint (size
// and modification time) and read again when they changed, appeared or went, or when their time is too recent to
// tell a rewrite from the last read; so each paint still shows what is on disk, without scanning and decoding anew.
#pragma once

#include "afx/GdiObject.h"
#include "afx/String.h"
#include "devices/EdsTextCache.h"
#include "win/wintypes.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class CEdsText;

class CCanvasPaintCache {
public:
    CCanvasPaintCache() = default;
    ~CCanvasPaintCache();
    CCanvasPaintCache(const CCanvasPaintCache&) = delete;
    CCanvasPaintCache& operator=(const CCanvasPaintCache&) = delete;

    // One paint: the table and the icon files are checked once, when the outermost pass begins.
    class Pass {
    public:
        explicit Pass(CCanvasPaintCache& cache);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        CCanvasPaintCache& m_cache;
    };

    // The program folder, as the pass found it.
    const CString& AppDir() const { return m_appDir; }
    // The icon number the table gives an identity key (its first line for the key); empty when none.
    CString IconNumber(const CString& key);
    // The icon file loaded at 48 x 48 (the cache keeps it); null when it does not load.
    HICON Icon(const CString& path);
    // The off-screen bitmap of the outermost pass, dropped when the view's client size changes; null in a nested
    // pass, which must make its own.
    CBitmap* KeptBitmap(CSize clientSize);

    // Icons kept beyond this are let go when no longer drawn.
    static constexpr size_t kMaxIcons = 256;

private:
    using Stamp = CEdsTextCache::FileStamp;
    struct IconEntry {
        Stamp stamp;
        bool trusted = false; // the stamp tells a later rewrite apart
        ULONGLONG pass = 0;   // the pass that last checked it
        HICON handle = nullptr;
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    void Begin();

    int m_depth = 0;
    ULONGLONG m_pass = 0;
    CString m_appDir;
    ULONGLONG m_tablePass = 0;
    std::shared_ptr<const CEdsText> m_table; // the text the index was made from
    std::unordered_map<std::string, std::string_view, Hash, std::equal_to<>> m_numbers; // views into m_table
    std::unordered_map<std::string, IconEntry> m_icons;
    CBitmap m_bitmap;
    CSize m_bitmapClient;
};

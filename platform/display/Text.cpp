// Host fonts for the GDI. Faces map to the installed font files through a fixed table; each file is registered
// with the toolkit by its path, and glyphs are rendered once without antialiasing and kept as masks.
#include "display/Text.h"

#include "display/Marlett.h"
#include "display/TextHost.h"
#include "display/QtRuntime.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace display {
namespace {

// The folders are searched in this order, so a file present in several of them is taken from the
// first.
const char* const kFontFolders[] = { "/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/truetype/wqy", "/usr/share/fonts/truetype/liberation2" };

enum class Family { Sans, Serif, Mono };

// Lower-cased ASCII, so face names compare without case as the font mapper does.
std::string Lower(const std::string& s)
{
    // Only the bytes A to Z change, so the multi-byte characters of a name such as 宋体 pass through
    // intact.
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Expects a name already lowered by Lower and matches it whole, so a longer name that merely
// contains one of these is not recognised.
bool IsCjkFace(const std::string& lower)
{
    static const char* const names[] = { "宋体", "simsun", "新宋体", "nsimsun", "黑体", "simhei", "微软雅黑",
        "microsoft yahei", "楷体", "kaiti", "仿宋", "fangsong", "ms gothic", "ms mincho", "gulim", "batang",
        "mingliu", "pmingliu", "细明体", "新細明體" };
    for (const char* n : names)
        if (lower == n)
            return true;
    return false;
}

// The name decides first; the pitch and family bits count only when the name is empty. An empty
// name with 0x12 gives Serif and with 0x31 gives Mono, while an unlisted name such as "Arial"
// gives Sans whatever the bits say.
Family FamilyFor(const std::string& face, int pitchAndFamily)
{
    const std::string lower = Lower(face);
    static const char* const serif[] = { "times new roman", "times", "ms serif", "roman", "georgia", "liberation serif" };
    static const char* const mono[] = { "courier new", "courier", "fixedsys", "terminal", "lucida console",
        "consolas", "liberation mono", "ms gothic" };
    for (const char* n : serif)
        if (lower == n)
            return Family::Serif;
    for (const char* n : mono)
        if (lower == n)
            return Family::Mono;
    if (lower.empty()) {
        if ((pitchAndFamily & 0xF0) == 0x10)
            return Family::Serif;
        if ((pitchAndFamily & 0xF0) == 0x30 || (pitchAndFamily & 0x3) == 1)
            return Family::Mono;
    }
    return Family::Sans;
}

const char* FamilyStem(Family f)
{
    switch (f) {
    case Family::Serif: return "LiberationSerif";
    case Family::Mono: return "LiberationMono";
    case Family::Sans: break;
    }
    return "LiberationSans";
}

// Opening the file tests that it exists and can be read. The result is empty when no folder has
// it, which LoadFile turns into an entry with ok false.
std::string FindFontFile(const std::string& fileName)
{
    for (const char* folder : kFontFolders) {
        const std::string path = std::string(folder) + "/" + fileName;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            return path;
        }
    }
    return {};
}

// The combined style has to be tested first, or a bold italic request would stop at "-Bold". With
// FamilyStem this forms names such as "LiberationMono-Bold.ttf".
std::string StyleSuffix(bool bold, bool italic)
{
    if (bold && italic)
        return "-BoldItalic";
    if (bold)
        return "-Bold";
    if (italic)
        return "-Italic";
    return "-Regular";
}

// A font file registered with the toolkit by its path: the family name it answers to.
struct LoadedFile {
    QString family;
    bool ok = false;
    double cellPerEm = 1.0; // (ascent + descent) / em, for cell heights
    int avgWidthUnits = 0;  // OS/2 xAvgCharWidth
    int unitsPerEm = 2048;
};

// Reads a signed big-endian value, as font tables store them: the bytes 0x04 0x86 give 1158. The
// casts to uint8_t keep a byte of 0x80 or more from being sign-extended into the high half. A
// missing or short table gives 0, which the caller takes as no value.
int BigEndian16(const QByteArray& table, int offset)
{
    if (table.size() < offset + 2)
        return 0;
    return static_cast<int16_t>((static_cast<uint8_t>(table[offset]) << 8) | static_cast<uint8_t>(table[offset + 1]));
}

// Registers a path once and remembers failures too, so a missing font is not tried again. The map
// has no lock of its own; callers hold TextMutex. Returned references stay valid because map nodes
// do not move and no entry is erased, which lets HostFont keep its main file while it loads the
// fallbacks.
const LoadedFile& LoadFile(const std::string& path)
{
    // Never destroyed: fonts may still be in use while static objects are torn down at exit.
    static auto* files = new std::map<std::string, LoadedFile>;
    auto it = files->find(path);
    if (it != files->end())
        return it->second;
    const KeptForTheRun kept;
    LoadedFile file;
    const int id = path.empty() ? -1 : QFontDatabase::addApplicationFont(QString::fromStdString(path));
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) {
        file.family = families.front();
        file.ok = true;
        // Measured at 1000 pixels per em, so dividing by 1000 gives a ratio that holds at any
        // size: an ascent of 905 and a descent of 212 give 1.117. If the raw font is invalid, the
        // defaults of LoadedFile stay.
        const QRawFont raw(QString::fromStdString(path), 1000.0);
        if (raw.isValid()) {
            file.cellPerEm = (raw.ascent() + raw.descent()) / 1000.0;
            file.unitsPerEm = static_cast<int>(raw.unitsPerEm());
            file.avgWidthUnits = BigEndian16(raw.fontTable("OS/2"), 2);
        }
    }
    return files->emplace(path, file).first->second;
}

// Font merging is off so that the toolkit does not substitute a face by itself; Render picks the
// fallback. Kerning is off because advances are taken one character at a time.
QFont MakeQFont(const LoadedFile& file, int pixels, bool bold, bool italic)
{
    QFont font(file.family);
    font.setPixelSize(pixels);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    return font;
}

// A glyph without ink, such as a space, keeps its advance but has zero width, zero height and an
// empty mask. The mask is row-major, width * height bytes, cropped to the ink; left and top may be
// negative when ink overhangs the cell.
struct Glyph {
    int advance = 0;
    int left = 0; // mask position relative to the pen x and the cell top
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> mask; // 1 where ink
};

// One face at one size, with its fallbacks for characters it lacks (DejaVu Sans, then WenQuanYi Micro Hei).
class HostFont : public Font {
public:
    // Resolves the face to a file, turns the requested height into an em size, builds the fallback
    // chain and then fills the metrics, which do not change afterwards. Runs under TextMutex,
    // taken by FindFont, because LoadFile needs it.
    HostFont(const FontRequest& request)
    {
        const KeptForTheRun kept;
        const Family family = FamilyFor(request.face, request.pitchAndFamily);
        const bool bold = request.weight >= 600;
        const std::string mainPath = FindFontFile(std::string(FamilyStem(family)) + StyleSuffix(bold, request.italic) + ".ttf");
        const LoadedFile& main = LoadFile(mainPath);
        int pixels = 12;
        // A negative height is the em size itself, so -16 gives 16 pixels. A positive one is the
        // whole cell and is divided by the face's cell-to-em ratio: 16 / 1.117 is 14.3, which
        // rounds to 14. Zero keeps the default of 12.
        if (request.height < 0)
            pixels = -request.height;
        else if (request.height > 0)
            pixels = static_cast<int>(std::lround(request.height / (main.ok ? main.cellPerEm : 1.117)));
        pixels = std::clamp(pixels, kMinFontPixels, kMaxFontPixels);
        pixels_ = pixels;

        // The main font goes in even when its file failed to load, so fonts_ is never empty and
        // index 0 is valid for the metrics and for Render. Fallbacks join only when they loaded,
        // and are never italic.
        fonts_.push_back(MakeQFont(main, pixels, bold, request.italic));
        const LoadedFile& dejavu = LoadFile(FindFontFile(std::string("DejaVuSans") + (bold ? "-Bold" : "") + ".ttf"));
        if (dejavu.ok)
            fonts_.push_back(MakeQFont(dejavu, pixels, bold, false));
        const LoadedFile& cjk = LoadFile(FindFontFile("wqy-microhei.ttc"));
        if (cjk.ok)
            fonts_.push_back(MakeQFont(cjk, pixels, bold, false));
        // Kept parallel to fonts_: Render finds an index in raws_ and uses it in fonts_.
        for (const QFont& f : fonts_)
            raws_.push_back(QRawFont::fromFont(f));

        const QFontMetrics m(fonts_.front());
        metrics_.ascent = m.ascent();
        metrics_.descent = m.descent();
        metrics_.height = metrics_.ascent + metrics_.descent;
        // The part of the cell beyond the em: a cell of 18 pixels for a 16-pixel em gives 2.
        metrics_.internalLeading = std::max(0, metrics_.height - pixels);
        metrics_.externalLeading = m.leading();
        // Scales the font's own average from design units to pixels: 1024 units at 16 pixels with
        // 2048 units per em gives 8. Without a value in the file, the toolkit's estimate is used.
        metrics_.aveCharWidth = main.avgWidthUnits > 0
            ? std::max(1, static_cast<int>(std::lround(double(main.avgWidthUnits) * pixels / main.unitsPerEm)))
            : m.averageCharWidth();
        metrics_.maxCharWidth = m.maxWidth();
        metrics_.weight = bold ? 700 : 400;
        metrics_.italic = request.italic;
        metrics_.underline = request.underline;
        metrics_.strikeOut = request.strikeOut;
        metrics_.fixedPitch = family == Family::Mono;
        metrics_.pitchAndFamily = request.pitchAndFamily;
        metrics_.face = request.face.empty() ? main.family.toStdString() : request.face;
        underlinePos_ = std::max(1, m.underlinePos());
        strikePos_ = m.strikeOutPos();
        lineWidth_ = std::max(1, m.lineWidth());
    }

    const FontMetrics& Metrics() const override { return metrics_; }

    int Advance(char32_t code) override { return GlyphFor(code).advance; }

    void Faces(HostFaces& out) const
    {
        out.raws = raws_;
        out.ascent = metrics_.ascent;
        out.underline = metrics_.underline;
        out.strikeOut = metrics_.strikeOut;
        out.underlinePos = underlinePos_;
        out.strikePos = strikePos_;
        out.lineWidth = lineWidth_;
    }

    // The pen moves by the caller's advances when given, else by the glyph's own; the glyph images
    // are the same either way. The lines are drawn last because they run from x to the final pen
    // position: advances of 7, 7 and 10 from x = 20 give a line from 20 to 44.
    RasterRect Draw(Raster& raster, int x, int y, const char32_t* codes, int count, const int* advances,
        uint32_t color, const std::vector<RasterRect>& clip) override
    {
        RasterRect touched {};
        int penX = x;
        for (int i = 0; i < count; ++i) {
            const Glyph& g = GlyphFor(codes[i]);
            DrawMask(raster, penX + g.left, y + g.top, g, color, clip, touched);
            penX += advances ? advances[i] : g.advance;
        }
        if (metrics_.underline)
            DrawLine(raster, x, penX, y + metrics_.ascent + underlinePos_, color, clip, touched);
        if (metrics_.strikeOut)
            DrawLine(raster, x, penX, y + metrics_.ascent - strikePos_, color, clip, touched);
        return touched;
    }

private:
    // Empty rectangles are skipped and the first real one replaces the initial value, since a
    // plain union with the default rectangle would stretch the bounds to the origin.
    static void Grow(RasterRect& touched, const RasterRect& r)
    {
        if (r.IsEmpty())
            return;
        if (touched.IsEmpty()) {
            touched = r;
            return;
        }
        touched = { std::min(touched.left, r.left), std::min(touched.top, r.top), std::max(touched.right, r.right),
            std::max(touched.bottom, r.bottom) };
    }

    // Paints the ink once for each clip rectangle, limited to the raster, so reads stay inside the
    // mask and writes inside the pixels. The colour is stored without blending, so overlapping
    // clip rectangles do no harm. The bounds grow by the clipped glyph box, not just by its inked
    // pixels.
    void DrawMask(Raster& raster, int left, int top, const Glyph& g, uint32_t color,
        const std::vector<RasterRect>& clip, RasterRect& touched)
    {
        const RasterRect box { left, top, left + g.width, top + g.height };
        for (const RasterRect& c : clip) {
            const RasterRect r = Intersect(Intersect(box, c), raster.Bounds());
            if (r.IsEmpty())
                continue;
            for (int yy = r.top; yy < r.bottom; ++yy) {
                // Subtracting left lets the mask be indexed by raster x: with left = 10, m[12] is
                // column 2 of this mask row.
                const uint8_t* m = g.mask.data() + static_cast<size_t>(yy - top) * g.width - left;
                uint32_t* row = raster.Row(yy);
                for (int xx = r.left; xx < r.right; ++xx)
                    if (m[xx])
                        row[xx] = color;
            }
            Grow(touched, r);
        }
    }

    void DrawLine(Raster& raster, int x0, int x1, int y, uint32_t color, const std::vector<RasterRect>& clip,
        RasterRect& touched)
    {
        const RasterRect line { x0, y, x1, y + lineWidth_ };
        for (const RasterRect& c : clip) {
            const RasterRect r = Intersect(Intersect(line, c), raster.Bounds());
            FillRect(raster, r, color);
            Grow(touched, r);
        }
    }

    // The returned reference lasts only until the next call, which may clear the cache; Draw
    // finishes with each glyph before asking for another. The size is tested before inserting, so
    // at most 4097 glyphs are held.
    const Glyph& GlyphFor(char32_t code)
    {
        auto it = glyphs_.find(code);
        if (it != glyphs_.end())
            return it->second;
        if (glyphs_.size() > 4096)
            glyphs_.clear(); // a text of many distinct characters must not grow the cache without bound
        return glyphs_.emplace(code, Render(code)).first->second;
    }

    // Draws the character into a padded scratch image with the first font of the chain that
    // supports it, then crops the result to a mask. When none supports it, index stays 0 and the
    // main font draws whatever it has for it.
    Glyph Render(char32_t code)
    {
        size_t index = 0;
        for (size_t i = 0; i < raws_.size(); ++i) {
            if (raws_[i].supportsCharacter(code)) {
                index = i;
                break;
            }
        }
        const KeptForTheRun kept;
        const QFont& font = fonts_[index];
        const QString text = QString::fromUcs4(&code, 1);
        const QFontMetrics m(font);
        Glyph g;
        g.advance = m.horizontalAdvance(text);
        // Ink may overhang the advance and the cell, so each side gets a margin of one em plus two
        // pixels. The margin is subtracted again when left and top are set.
        const int pad = pixels_ + 2;
        const int w = std::max(g.advance, 1) + 2 * pad;
        const int h = metrics_.height + 2 * pad;
        QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setFont(font);
            painter.setPen(Qt::black);
            // The toolkit positions text by its baseline, so adding the ascent puts the top of the
            // cell at row pad.
            painter.drawText(QPoint(pad, pad + metrics_.ascent), text);
        }
        int minX = w, minY = h, maxX = -1, maxY = -1;
        for (int yy = 0; yy < h; ++yy) {
            const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(yy));
            for (int xx = 0; xx < w; ++xx) {
                if ((row[xx] >> 24) >= 128) {
                    minX = std::min(minX, xx);
                    maxX = std::max(maxX, xx);
                    minY = std::min(minY, yy);
                    maxY = std::max(maxY, yy);
                }
            }
        }
        // Nothing was inked: the empty glyph keeps its advance, and its empty box makes DrawMask
        // skip it.
        if (maxX < 0)
            return g;
        // Back to pen and cell coordinates: at 12 pixels pad is 14, so ink starting at column 13
        // gives left = -1.
        g.left = minX - pad;
        g.top = minY - pad;
        g.width = maxX - minX + 1;
        g.height = maxY - minY + 1;
        g.mask.assign(static_cast<size_t>(g.width) * g.height, 0);
        for (int yy = 0; yy < g.height; ++yy) {
            const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(minY + yy));
            for (int xx = 0; xx < g.width; ++xx)
                g.mask[static_cast<size_t>(yy) * g.width + xx] = (row[minX + xx] >> 24) >= 128;
        }
        return g;
    }

    int pixels_ = 12;
    std::vector<QFont> fonts_;
    std::vector<QRawFont> raws_;
    FontMetrics metrics_;
    int underlinePos_ = 1;
    int strikePos_ = 3;
    int lineWidth_ = 1;
    // Filled by Advance as well as Draw, so even measuring text changes the font and needs
    // LockedFont's lock.
    std::unordered_map<char32_t, Glyph> glyphs_;
};

// "Marlett": the layer draws its symbols; each is a square of the cell height.
class SymbolFont : public Font {
public:
    explicit SymbolFont(const FontRequest& request)
    {
        // The sign makes no difference here, because a symbol's cell and em are the same square:
        // -16 and 16 both give 16.
        int cell = request.height < 0 ? -request.height : request.height;
        if (cell == 0)
            cell = 13;
        cell = std::clamp(cell, kMinFontPixels, kMaxFontPixels);
        metrics_.height = cell;
        // An eighth of the cell, rounded down, lies below the baseline: 16 splits into 14 and 2,
        // and a cell under 8 pixels has no descent.
        metrics_.ascent = cell - cell / 8;
        metrics_.descent = cell - metrics_.ascent;
        metrics_.aveCharWidth = cell;
        metrics_.maxCharWidth = cell;
        metrics_.weight = request.weight;
        metrics_.symbol = true;
        metrics_.face = request.face;
        metrics_.pitchAndFamily = request.pitchAndFamily;
    }
    const FontMetrics& Metrics() const override { return metrics_; }
    int Advance(char32_t) override { return metrics_.height; }
    RasterRect Draw(Raster& raster, int x, int y, const char32_t* codes, int count, const int* advances,
        uint32_t color, const std::vector<RasterRect>& clip) override
    {
        RasterRect touched {};
        int penX = x;
        for (int i = 0; i < count; ++i) {
            // The square always has the font's cell size; given advances change only the spacing
            // between symbols.
            const RasterRect cell { penX, y, penX + metrics_.height, y + metrics_.height };
            const RasterRect r = DrawMarlett(raster, cell, codes[i], color, clip);
            if (!r.IsEmpty())
                touched = touched.IsEmpty() ? r
                                            : RasterRect { std::min(touched.left, r.left), std::min(touched.top, r.top),
                                                  std::max(touched.right, r.right), std::max(touched.bottom, r.bottom) };
            penX += advances ? advances[i] : metrics_.height;
        }
        return touched;
    }

private:
    FontMetrics metrics_;
};

// Orders by every field of FontRequest. A field left out would make requests differing only in it
// share one font. Faces compare with case, so "Arial" and "arial" get separate entries and each
// keeps its own spelling in the metrics.
struct RequestLess {
    bool operator()(const FontRequest& a, const FontRequest& b) const
    {
        return std::tie(a.face, a.height, a.weight, a.italic, a.underline, a.strikeOut, a.pitchAndFamily)
            < std::tie(b.face, b.height, b.weight, b.italic, b.underline, b.strikeOut, b.pitchAndFamily);
    }
};

// One lock for the font cache, the loaded files and the glyph caches. It is not recursive, so code
// holding it must not call Advance, Draw or Faces on a LockedFont.
std::mutex& TextMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

// Serialises every use of a host font: glyph caches are shared by all threads.
class LockedFont : public Font {
public:
    explicit LockedFont(std::unique_ptr<Font> inner) : inner_(std::move(inner)) {}
    // Needs no lock, since both font classes set their metrics in the constructor and leave them
    // alone afterwards.
    const FontMetrics& Metrics() const override { return inner_->Metrics(); }
    int Advance(char32_t code) override
    {
        std::lock_guard lock(TextMutex());
        return inner_->Advance(code);
    }
    RasterRect Draw(Raster& raster, int x, int y, const char32_t* codes, int count, const int* advances,
        uint32_t color, const std::vector<RasterRect>& clip) override
    {
        std::lock_guard lock(TextMutex());
        return inner_->Draw(raster, x, y, codes, count, advances, color, clip);
    }
    // Returns false and leaves out untouched when the wrapped font is a SymbolFont, which has no
    // host faces.
    bool Faces(HostFaces& out) const
    {
        std::lock_guard lock(TextMutex());
        const auto* host = dynamic_cast<const HostFont*>(inner_.get());
        if (host)
            host->Faces(out);
        return host != nullptr;
    }

private:
    std::unique_ptr<Font> inner_;
};

} // namespace

bool IsSymbolFace(const std::string& face) { return Lower(face) == "marlett"; }

// FindFont wraps each font it makes in a LockedFont, so the cast succeeds for those; any other
// Font gives false.
bool HostFacesOf(Font& font, HostFaces& out)
{
    const auto* locked = dynamic_cast<const LockedFont*>(&font);
    return locked && locked->Faces(out);
}

// CJK names resolve to a Liberation Sans file, and their ideographs come from the fallbacks. The
// result is empty when the file is not installed.
std::string FontFileForFace(const std::string& face, int weight, bool italic, int pitchAndFamily)
{
    if (IsCjkFace(Lower(face)))
        return FindFontFile(std::string("LiberationSans") + StyleSuffix(weight >= 600, italic) + ".ttf");
    return FindFontFile(std::string(FamilyStem(FamilyFor(face, pitchAndFamily))) + StyleSuffix(weight >= 600, italic)
        + ".ttf");
}

// Checks the regular style only. Empty text counts as covered; if no font file loads, the chain is
// empty and any character makes the result false.
bool FaceCoversText(const std::string& face, const std::string& utf8)
{
    EnsureQtApplication();
    std::lock_guard lock(TextMutex());
    const KeptForTheRun kept;
    // The same chain a font of this face draws with: its own file, then DejaVu Sans, then WenQuanYi Micro Hei.
    std::vector<QRawFont> chain;
    for (const std::string& path : { FontFileForFace(face, 400, false, 0), FindFontFile("DejaVuSans.ttf"),
             FindFontFile("wqy-microhei.ttc") }) {
        if (path.empty() || !LoadFile(path).ok)
            continue;
        QRawFont raw(QString::fromStdString(path), 12.0);
        if (raw.isValid())
            chain.push_back(raw);
    }
    std::vector<TextChar> chars;
    DecodeText(utf8.data(), static_cast<int>(utf8.size()), chars);
    for (const TextChar& c : chars) {
        const bool covered = std::any_of(chain.begin(), chain.end(),
            [&](const QRawFont& raw) { return raw.supportsCharacter(c.code); });
        if (!covered)
            return false;
    }
    return true;
}

// Looks the request up and builds the font on a miss, all under one lock, so two threads asking
// for the same request get the same font.
std::shared_ptr<Font> FindFont(const FontRequest& request)
{
    EnsureQtApplication();
    std::lock_guard lock(TextMutex());
    // Never destroyed, and holding every font in use: a font record of a global object may outlive the toolkit
    // at exit, and the host font must not be freed after it.
    static auto* cache = new std::map<FontRequest, std::shared_ptr<Font>, RequestLess>;
    auto it = cache->find(request);
    if (it != cache->end())
        return it->second;
    // A use count of 1 means that only the cache holds the font. Fonts in use stay, so the cache
    // can exceed 256 entries when all of them are held elsewhere.
    if (cache->size() >= 256) {
        for (auto i = cache->begin(); i != cache->end();) {
            if (i->second.use_count() == 1)
                i = cache->erase(i);
            else
                ++i;
        }
    }
    std::unique_ptr<Font> font;
    if (IsSymbolFace(request.face))
        font = std::make_unique<SymbolFont>(request);
    else
        font = std::make_unique<HostFont>(request);
    auto shared = std::make_shared<LockedFont>(std::move(font));
    cache->emplace(request, shared);
    return shared;
}

} // namespace display

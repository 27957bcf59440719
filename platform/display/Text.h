// Fonts and text for the GDI: host fonts loaded from the installed font files by path (so nothing depends on the
// machine's font aliases), glyphs drawn without antialiasing at whole-pixel advances as classic GDI draws them,
// and byte strings decoded as UTF-8 with Windows-1252 for bytes that are not UTF-8.
#pragma once

#include "display/Raster.h"

#include <memory>
#include <string>
#include <vector>

namespace display {

// One character of a byte string and where its bytes are.
struct TextChar {
    char32_t code;
    int offset; // first byte
    int length; // bytes
};
// Decodes bytes: well-formed UTF-8 sequences as themselves, every other byte as its Windows-1252 character.
void DecodeText(const char* bytes, int length, std::vector<TextChar>& out);
// The Windows-1252 character of one byte.
char32_t Windows1252(unsigned char byte);

struct FontRequest {
    std::string face;     // as the program names it (UTF-8)
    int height = 0;       // < 0: character (em) height in pixels; > 0: cell height; 0: the default size
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int pitchAndFamily = 0;
    bool operator==(const FontRequest&) const = default;
};

struct FontMetrics {
    int height = 0; // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool fixedPitch = false;
    bool symbol = false; // the "Marlett" symbols, drawn by the caller
    int pitchAndFamily = 0;
    std::string face;   // the face name the program asked for, or the substitute's for an empty name
};

// Pixel heights are clamped to this range; absurd requests get the nearest size, never a huge allocation.
constexpr int kMinFontPixels = 1;
constexpr int kMaxFontPixels = 800;

class Font : public std::enable_shared_from_this<Font> {
public:
    virtual ~Font() = default;
    virtual const FontMetrics& Metrics() const = 0;
    // The whole-pixel advance of a character.
    virtual int Advance(char32_t code) = 0;
    // Draws the characters with their cells' top-left corner at (x, y), the n-th at x plus the sum of the advances
    // before it (advances[i] when given, else the font's), in colour, only where clip (raster coordinates) holds.
    // Underline and strike-out lines are drawn too. Returns the bounds of what was touched.
    virtual RasterRect Draw(Raster& raster, int x, int y, const char32_t* codes, int count, const int* advances,
        uint32_t color, const std::vector<RasterRect>& clip)
        = 0;
};

// The host font for a request, shared and cached per request: a font made on every paint costs a look-up.
std::shared_ptr<Font> FindFont(const FontRequest& request);

// The font file a face name resolves to (for tests and diagnostics): "Liberation Sans" file path etc.
std::string FontFileForFace(const std::string& face, int weight, bool italic, int pitchAndFamily);
// True when the fonts a face draws with (its file and the fallbacks) have a glyph for every character of the text:
// a CJK face such as "宋体" must show real glyphs, never boxes.
bool FaceCoversText(const std::string& face, const std::string& utf8);
// TRUE when the face is one the layer draws itself ("Marlett").
bool IsSymbolFace(const std::string& face);

} // namespace display

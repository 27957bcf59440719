// The toolkit's side of a GDI font, for display's own writers (PDF): the font files a Font draws with, at its pixel
// size, and where its underline and strike-out lie. Only platform/display includes this.
#pragma once

#include "display/Text.h"

#include <QRawFont>

#include <vector>

namespace display {

struct HostFaces {
    std::vector<QRawFont> raws; // the face, then its fallbacks: a character is drawn in the first that has it
    int ascent = 0;
    bool underline = false;
    bool strikeOut = false;
    int underlinePos = 1; // below the baseline
    int strikePos = 3;    // above the baseline
    int lineWidth = 1;
};

// False for a font the layer draws itself (the "Marlett" symbols).
bool HostFacesOf(Font& font, HostFaces& out);

} // namespace display

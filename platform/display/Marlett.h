// The "Marlett" symbols the layer draws itself: caption-button glyphs, arrows, check marks and bullets, scaled to
// the cell (a square of the font height) and drawn without antialiasing.
#pragma once

#include "display/Raster.h"

#include <vector>

namespace display {

// Draws symbol code in cell, only inside clip; returns what it touched. Codes without a symbol draw nothing.
RasterRect DrawMarlett(Raster& raster, const RasterRect& cell, char32_t code, uint32_t color,
    const std::vector<RasterRect>& clip);

} // namespace display

// The canvas's drawing resources (TessarinViewDraw.cpp, also the printout's font) and whether the canvas shows a
// selection, which the node commands and File > Generate Report ask.
#pragma once

#include "afx/GdiObject.h"
#include "afx/ImageList.h"

#include <memory>

class CCanvasPaintCache;

struct ViewCanvasState {
    CImageList imageNodes;    // the nodes' icons
    CImageList imageSelected; // the highlight drawn over a selected node's icon
    CFont font;               // the canvas's and the printout's texts, and the name edit's
    // The icon table, icons and off-screen bitmap kept between paints; made at the first paint.
    std::unique_ptr<CCanvasPaintCache> pPaintCache;
    // A node was selected after the last click, right click or Select All.
    BOOL bHasSelection = FALSE;
};

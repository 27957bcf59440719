// The view's print layout (TessarinViewPrint.cpp), computed on the printer's DC before the pages are counted and
// read by every page printed after it. Lengths are in 1/96 inch.
#pragma once

struct ViewPrintState {
    int nPageWidth = 0;
    int nPageHeight = 0;  // already less the 20 kept free at the foot
    int nRows = 0;        // the trunk rows the nodes need at nPageWidth
    int nRowsPerPage = 0; // set only when the rows fill more than one page
};

// PDF files made of page images: each page of a printed document is a raster at the printer's resolution, placed
// to fill a page of the paper's size.
#pragma once

#include "display/Raster.h"

#include <memory>
#include <string>

namespace display {

class PdfDocument {
public:
    PdfDocument();
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Creates the file at hostPath for pages of pageWidth x pageHeight pixels at dpiX x dpiY; false when the file
    // cannot be created or the page is absurd.
    bool Begin(const std::string& hostPath, int pageWidth, int pageHeight, int dpiX, int dpiY,
        const std::string& title);
    // Adds a page; a raster of another size is scaled to the page.
    bool AddPage(const Raster& page);
    // Finishes the file; false when anything could not be written.
    bool End();
    // Closes without finishing; the caller removes the file.
    void Abandon();
    bool IsOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace display

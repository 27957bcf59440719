// PDF files of printed pages: each page's record (what the GDI drew on it, in the printer's pixels) is written as
// vector drawing, text in its fonts (embedded as subsets, so it can be searched and copied) and images at their own
// resolution, on a page of the paper's size.
#pragma once

#include "display/PageRecord.h"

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
    // Adds a page; a record of another sheet size is scaled to the page.
    bool AddPage(const PageRecord& page);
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

// PDF through the host toolkit's writer. Images are written losslessly: icons and bitmaps keep their pixels.
#include "display/Pdf.h"

#include "display/PdfPagePainter.h"
#include "display/QtRuntime.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace display {

// The painter draws on the writer and the writer writes to the file, so they must go in the order
// painter, writer, file. The player lives as long as the document, which lets pages share its
// cached images.
struct PdfDocument::Impl {
    QFile file;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    QRectF target; // the page in the painter's units (points)
    PdfPagePainter player;
    int pages = 0;
    bool failed = false;
};

PdfDocument::PdfDocument() = default;

PdfDocument::~PdfDocument() { Abandon(); }

bool PdfDocument::IsOpen() const { return impl_ && impl_->painter; }

bool PdfDocument::Begin(const std::string& hostPath, int pageWidth, int pageHeight, int dpiX, int dpiY,
    const std::string& title)
{
    Abandon();
    if (pageWidth <= 0 || pageHeight <= 0 || pageWidth > kMaxRasterSide || pageHeight > kMaxRasterSide || dpiX <= 0
        || dpiY <= 0)
        return false;
    EnsureQtApplication();
    auto impl = std::make_unique<Impl>();
    impl->file.setFileName(QString::fromStdString(hostPath));
    if (!impl->file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A page 4960 pixels wide at 600 dpi becomes 595.2 points. The resolution of 72 set below
    // makes one painter unit one point, so target can use the same numbers.
    const QSizeF points(pageWidth * 72.0 / dpiX, pageHeight * 72.0 / dpiY);
    impl->writer = std::make_unique<QPdfWriter>(&impl->file);
    impl->writer->setResolution(72);
    impl->writer->setTitle(QString::fromStdString(title));
    impl->writer->setCreator(QStringLiteral("Veltrane"));
    impl->writer->setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    impl->target = QRectF(QPointF(0, 0), points);
    impl->painter = std::make_unique<QPainter>();
    // On failure impl_ stays null and IsOpen() false, but the file has already been created or
    // truncated.
    if (!impl->painter->begin(impl->writer.get())) {
        impl->painter.reset();
        impl->writer.reset();
        impl->file.close();
        return false;
    }
    impl->painter->setRenderHint(QPainter::LosslessImageRendering);
    impl_ = std::move(impl);
    return true;
}

bool PdfDocument::AddPage(const PageRecord& page)
{
    if (!IsOpen() || page.width <= 0 || page.height <= 0)
        return false;
    // Starting the painter already opened the first page, so only later ones ask for a new page.
    if (impl_->pages > 0 && !impl_->writer->newPage()) {
        impl_->failed = true;
        return false;
    }
    impl_->player.Play(*impl_->painter, page, impl_->target);
    ++impl_->pages;
    return true;
}

bool PdfDocument::End()
{
    if (!IsOpen())
        return false;
    // Ending the painter completes the PDF. The flush then pushes out buffered bytes, so the
    // file's error state must be read after it and before close().
    const bool ended = impl_->painter->end();
    impl_->painter.reset();
    impl_->writer.reset();
    impl_->file.flush();
    const bool ok = ended && !impl_->failed && impl_->file.error() == QFileDevice::NoError;
    impl_->file.close();
    impl_.reset();
    return ok;
}

void PdfDocument::Abandon()
{
    if (!impl_)
        return;
    // Also runs from Begin and the destructor, so it must cope with no open document.
    if (impl_->painter)
        impl_->painter->end();
    impl_->painter.reset();
    impl_->writer.reset();
    impl_->file.close();
    impl_.reset();
}

} // namespace display

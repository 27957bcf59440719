// PDF through the host toolkit's writer. Pages are images only, so no font of the host enters the file.
#include "display/Pdf.h"

#include "display/QtRuntime.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace display {

struct PdfDocument::Impl {
    QFile file;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    QRectF target; // the page in the painter's units (points)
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
    const QSizeF points(pageWidth * 72.0 / dpiX, pageHeight * 72.0 / dpiY);
    impl->writer = std::make_unique<QPdfWriter>(&impl->file);
    impl->writer->setResolution(72);
    impl->writer->setTitle(QString::fromStdString(title));
    impl->writer->setCreator(QStringLiteral("Veltrane"));
    impl->writer->setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    impl->target = QRectF(QPointF(0, 0), points);
    impl->painter = std::make_unique<QPainter>();
    if (!impl->painter->begin(impl->writer.get())) {
        impl->painter.reset();
        impl->writer.reset();
        impl->file.close();
        return false;
    }
    impl_ = std::move(impl);
    return true;
}

bool PdfDocument::AddPage(const Raster& page)
{
    if (!IsOpen() || page.IsEmpty())
        return false;
    if (impl_->pages > 0 && !impl_->writer->newPage()) {
        impl_->failed = true;
        return false;
    }
    // The raster's pixels are 0xAARRGGBB words: the host's RGB32 layout, wrapped without a copy.
    const QImage image(reinterpret_cast<const uchar*>(page.pixels.data()), page.width, page.height,
        static_cast<qsizetype>(page.width) * 4, QImage::Format_RGB32);
    impl_->painter->drawImage(impl_->target, image);
    ++impl_->pages;
    return true;
}

bool PdfDocument::End()
{
    if (!IsOpen())
        return false;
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
    if (impl_->painter)
        impl_->painter->end();
    impl_->painter.reset();
    impl_->writer.reset();
    impl_->file.close();
    impl_.reset();
}

} // namespace display

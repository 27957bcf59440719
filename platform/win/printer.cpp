// Printer DCs and documents: CreateDC/CreateIC for the PDF printer, the page raster a printer DC draws on and the
// record of what is drawn on each page, and StartDoc ... EndDoc writing the pages' records into a PDF file as
// drawings and text (through a temporary beside it, renamed at the end, so an abandoned job never damages a file of
// the same name).
#include "win/printer.h"

#include "display/PageRecord.h"
#include "display/Pdf.h"
#include "display/Raster.h"
#include "win/errors.h"
#include "win/fileapi.h"
#include "win/gdidc.h"
#include "win/gdiinternal.h"
#include "win/hostfs.h"
#include "win/printerinternal.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>
#include <unistd.h>
#include <utility>

namespace win::printer {

// Keeps a PrinterDc record for each live printer DC and takes it through a document's life.
// Creation fixes the geometry; StartDoc opens a temporary PDF, StartPage gives the DC a fresh page
// record and a white raster, EndPage writes that record to the PDF and shows the raster to the
// sink, and EndDoc renames the temporary over the target. The calls must come in that order: a
// non-null pdf marks an open document and inPage an open page, and DropDocument returns the record
// to idle when a document ends, fails or is aborted. g_mutex guards the table, setup, sink and job
// counter.
const std::vector<PaperForm>& PaperForms()
{
    // Sizes are portrait, in tenths of a millimetre, and MakeGeometry swaps them for landscape.
    // The first entry doubles as the fallback of FormOf, so reordering the list changes what an
    // unknown paper number gives.
    static const std::vector<PaperForm> forms {
        { DMPAPER_A4, "A4", 2100, 2970 },
        { DMPAPER_LETTER, "Letter", 2159, 2794 },
    };
    return forms;
}

const PaperForm& FormOf(int paper)
{
    const auto& forms = PaperForms();
    for (const PaperForm& form : forms)
        if (form.paper == paper)
            return form;
    // An unknown number gives A4, the first form, so callers need no failure path; this relies on
    // the list not being empty.
    return forms.front();
}

namespace {

constexpr uint32_t kPaperWhite = 0xFFFFFFFFu;
constexpr int kMaxDpi = 1200;

struct Geometry {
    int paper = DMPAPER_A4;
    int orientation = DMORIENT_PORTRAIT;
    int dpiX = 600;
    int dpiY = 600;
    int width = 0;  // the whole sheet, device pixels
    int height = 0;
    int offsetX = 0; // the printable area's top left on the sheet
    int offsetY = 0;
    // The unprintable margin is taken off both sides: an A4 sheet 4961 pixels wide with an offset
    // of 150 leaves 4661.
    int HorzRes() const { return width - 2 * offsetX; }
    int VertRes() const { return height - 2 * offsetY; }
};

// Everything one printer DC carries between calls. Functions hold it through a shared_ptr, so it
// outlives its removal from the table by ForgetDC while a call is still using it.
struct PrinterDc {
    Geometry geometry;
    // Set for an information context; StartDoc refuses such a DC, so no page can be opened on it
    // either.
    bool info = false;
    std::string output;
    // Empty between pages: StartPage gives it the sheet's size and EndPage shrinks it to nothing
    // again, so an idle DC holds no page-sized pixel buffer.
    std::shared_ptr<display::Raster> page = std::make_shared<display::Raster>();
    std::shared_ptr<display::PageRecord> record; // the open page's
    // Belongs to the DC rather than to a document: DropDocument leaves it set, so it also serves
    // later documents.
    ABORTPROC abortProc = nullptr;
    // The open document.
    std::unique_ptr<display::PdfDocument> pdf;
    std::string targetHost;
    // Non-empty while a temporary file is there to delete; EndDoc clears it after the rename so
    // that DropDocument removes nothing.
    std::string tempHost;
    std::string docName;
    int pageNumber = 0;
    bool inPage = false;
    int jobId = 0;
};

std::mutex g_mutex;
PrinterSetup g_setup;
PageSink g_sink;
int g_nextJob = 1;

// Callers must hold g_mutex while they use the returned reference.
std::map<uintptr_t, std::shared_ptr<PrinterDc>>& Table()
{
    static std::map<uintptr_t, std::shared_ptr<PrinterDc>> table;
    return table;
}

// The shared_ptr is copied under the lock and used after it is released, so callers can go on to
// functions that take g_mutex themselves; the mutex is not recursive.
std::shared_ptr<PrinterDc> Find(HDC dc)
{
    std::lock_guard lock(g_mutex);
    const auto it = Table().find(reinterpret_cast<uintptr_t>(dc));
    return it == Table().end() ? nullptr : it->second;
}

std::shared_ptr<PrinterDc> FindOrFail(HDC dc)
{
    std::shared_ptr<PrinterDc> found = Find(dc);
    if (!found)
        SetLastError(ERROR_INVALID_HANDLE);
    return found;
}

int Pixels(double inches, int dpi) { return static_cast<int>(std::lround(inches * dpi)); }

constexpr double kTenthsMmPerInch = 254.0;

// Starts from the setup, lets the DEVMODE override the fields its dmFields flags, then forces the
// result into range. A4 at 600 dpi: 2100 / 254 * 600 rounds to 4961 pixels across and 2970 / 254 *
// 600 to 7016 down; 250 mils of offset make 150 pixels.
Geometry MakeGeometry(const PrinterSetup& setup, const DEVMODE* devmode)
{
    Geometry g;
    g.paper = setup.paper;
    g.orientation = setup.orientation;
    g.dpiX = setup.dpiX;
    g.dpiY = setup.dpiY;
    if (devmode) {
        if ((devmode->dmFields & DM_PAPERSIZE) && devmode->dmPaperSize > 0)
            g.paper = devmode->dmPaperSize;
        if (devmode->dmFields & DM_ORIENTATION)
            g.orientation = devmode->dmOrientation;
        // Zero or negative values leave the setup's resolution standing; in a Windows DEVMODE a
        // negative quality is a symbolic level, not a dpi count.
        if ((devmode->dmFields & DM_PRINTQUALITY) && devmode->dmPrintQuality > 0)
            g.dpiX = devmode->dmPrintQuality;
        if ((devmode->dmFields & DM_YRESOLUTION) && devmode->dmYResolution > 0)
            g.dpiY = devmode->dmYResolution;
    }
    // The number is written back from the form found, so an unsupported size ends up as A4 in both
    // paper and pixels.
    const PaperForm& form = FormOf(g.paper);
    g.paper = form.paper;
    if (g.orientation != DMORIENT_LANDSCAPE)
        g.orientation = DMORIENT_PORTRAIT;
    g.dpiX = std::clamp(g.dpiX, 1, kMaxDpi);
    g.dpiY = std::clamp(g.dpiY, 1, kMaxDpi);
    double w = form.width / kTenthsMmPerInch;
    double h = form.height / kTenthsMmPerInch;
    if (g.orientation == DMORIENT_LANDSCAPE)
        std::swap(w, h);
    g.width = Pixels(w, g.dpiX);
    g.height = Pixels(h, g.dpiY);
    // The upper bound keeps at least one printable pixel: with a width of 9 the offset stops at 4
    // and 9 - 2 * 4 leaves 1, so HorzRes and VertRes stay above zero.
    g.offsetX = std::clamp(Pixels(setup.offsetXMils / 1000.0, g.dpiX), 0, (g.width - 1) / 2);
    g.offsetY = std::clamp(Pixels(setup.offsetYMils / 1000.0, g.dpiY), 0, (g.height - 1) / 2);
    return g;
}

// The device name decides when one is given; the driver name alone is enough when device is null
// or empty. Both comparisons are exact, including case.
bool NamesPrinter(LPCSTR driver, LPCSTR device)
{
    auto same = [](LPCSTR a, const char* b) { return a && std::strcmp(a, b) == 0; };
    return same(device, kDeviceName) || (!(device && *device) && same(driver, kDriverName))
        || (same(driver, kDriverName) && same(device, kDeviceName));
}

HDC MakePrinterDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devmode, bool info)
{
    // A copy taken before the table is locked further down, since GetPrinterSetup takes the same
    // mutex.
    const PrinterSetup setup = GetPrinterSetup();
    if (!NamesPrinter(driver, device) || setup.failCreateDC) {
        SetLastError(1801); // ERROR_INVALID_PRINTER_NAME
        return nullptr;
    }
    auto record = std::make_shared<PrinterDc>();
    record->geometry = MakeGeometry(setup, devmode);
    record->info = info;
    record->output = output ? output : "";
    const Geometry& g = record->geometry;
    const RECT printable { g.offsetX, g.offsetY, g.width - g.offsetX, g.height - g.offsetY };
    // The surface is the whole sheet, while the origin and region passed along describe the
    // printable area, so the DC's point (0, 0) corresponds to (offsetX, offsetY) on the sheet.
    HDC dc = gdi::CreateSurfaceDC(nullptr, record->page, POINT { g.offsetX, g.offsetY }, Region(printable));
    if (!dc) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::lock_guard lock(g_mutex);
    Table()[reinterpret_cast<uintptr_t>(dc)] = record;
    return dc;
}

// A file name made from a document's title: characters Windows refuses in names become '_'.
std::string SafeFileName(std::string name)
{
    // A NUL inside the title is replaced as well, because strchr also matches the terminator of
    // its list.
    for (char& c : name)
        if (std::strchr("\\/:*?\"<>|", c) || static_cast<unsigned char>(c) < 32)
            c = '_';
    // Windows drops trailing spaces and dots from file names, so they go before the extension is
    // added. "Q1: plan." becomes "Q1_ plan", and "..." is left empty and becomes "Untitled".
    while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
        name.pop_back();
    return name.empty() ? std::string("Untitled") : name;
}

bool EndsWithPdf(const std::string& name)
{
    return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".pdf") == 0;
}

// The document's own output wins over the DC's, and the default file comes last. The port name
// counts as no file at either level, since it is the placeholder DEVNAMES carries until a file is
// named.
std::string OutputFor(const PrinterDc& record, const DOCINFO* info, const std::string& docName)
{
    if (info && info->lpszOutput && *info->lpszOutput && std::strcmp(info->lpszOutput, kPortName) != 0)
        return info->lpszOutput;
    if (!record.output.empty() && record.output != kPortName)
        return record.output;
    return DefaultOutputFor(docName);
}

// "/x/y.pdf" gives "/x", "/y.pdf" gives "/" and a bare "y.pdf" gives ".".
std::string FolderOfHost(const std::string& hostPath)
{
    const size_t slash = hostPath.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : hostPath.substr(0, slash));
}

// Why the target cannot be written, as a last error; 0 when it can be.
DWORD TargetProblem(const std::string& hostPath)
{
    const hostfs::HostStat folder = hostfs::Stat(FolderOfHost(hostPath));
    if (!folder.exists || !folder.isDirectory)
        return ERROR_PATH_NOT_FOUND;
    // The folder itself must be writable, because the temporary is created there and the rename
    // changes the folder's entries.
    if (access(FolderOfHost(hostPath).c_str(), W_OK) != 0)
        return ERROR_ACCESS_DENIED;
    const hostfs::HostStat target = hostfs::Stat(hostPath);
    // Checked here because rename needs write permission on the folder, not on the file it
    // replaces, and so would overwrite a read-only target.
    if (target.exists && (!target.isRegular || access(hostPath.c_str(), W_OK) != 0))
        return ERROR_ACCESS_DENIED;
    return 0;
}

// The DC stops recording; the page's record, if any, is handed back.
std::shared_ptr<display::PageRecord> EndRecording(HDC dc, PrinterDc& record)
{
    gdi::SetPageRecord(dc, nullptr);
    return std::exchange(record.record, nullptr);
}

// Brings the record back to idle from any stage. The PDF is abandoned before its file is removed;
// docName and pageNumber stay, as StartDoc sets them anew. With no document open it does no harm,
// which ForgetDC and AbortDoc rely on.
void DropDocument(PrinterDc& record)
{
    if (record.pdf)
        record.pdf->Abandon();
    record.pdf.reset();
    if (!record.tempHost.empty()) {
        std::remove(record.tempHost.c_str());
        hostfs::NotifyWrite(record.tempHost);
    }
    record.tempHost.clear();
    record.targetHost.clear();
    record.inPage = false;
    record.page->Reset(0, 0);
    record.record.reset();
    record.jobId = 0;
}

// Called after the page raster changes size, so that the DC does not go on with a clip worked out
// for the old surface.
void NoteClipChanged(HDC dc)
{
    if (std::shared_ptr<gdi::DeviceContext> found = gdi::FindDC(dc))
        found->InvalidateClip();
}

} // namespace

void SetPrinterSetup(const PrinterSetup& setup)
{
    std::lock_guard lock(g_mutex);
    g_setup = setup;
}

PrinterSetup GetPrinterSetup()
{
    std::lock_guard lock(g_mutex);
    return g_setup;
}

// Returns the sink that was installed before, so a caller can put it back afterwards.
PageSink SetPageSink(PageSink sink)
{
    std::lock_guard lock(g_mutex);
    std::swap(g_sink, sink);
    return sink;
}

std::string DocumentsFolder()
{
    const std::string folder = "C:\\Documents";
    CreateDirectory(folder.c_str(), nullptr); // fails harmlessly when it exists
    return folder;
}

// "a/b" becomes "a_b.pdf" in the documents folder; a title already ending in .pdf, in whatever
// case, gets no second extension.
std::string DefaultOutputFor(const std::string& docName)
{
    const std::string file = SafeFileName(docName);
    return DocumentsFolder() + "\\" + (EndsWithPdf(file) ? file : file + ".pdf");
}

BOOL IsPrinterDC(HDC dc) { return Find(dc) ? TRUE : FALSE; }

bool DeviceCaps(HDC dc, int index, int& value)
{
    const std::shared_ptr<PrinterDc> record = Find(dc);
    if (!record)
        return false;
    const Geometry& g = record->geometry;
    switch (index) {
    case TECHNOLOGY: value = DT_RASPRINTER; break;
    case HORZRES: value = g.HorzRes(); break;
    case VERTRES: value = g.VertRes(); break;
    // Millimetres of the printable area, not of the sheet: 4661 pixels at 600 dpi give 197.
    case HORZSIZE: value = static_cast<int>(std::lround(g.HorzRes() * 25.4 / g.dpiX)); break;
    case VERTSIZE: value = static_cast<int>(std::lround(g.VertRes() * 25.4 / g.dpiY)); break;
    case LOGPIXELSX: value = g.dpiX; break;
    case LOGPIXELSY: value = g.dpiY; break;
    case PHYSICALWIDTH: value = g.width; break;
    case PHYSICALHEIGHT: value = g.height; break;
    case PHYSICALOFFSETX: value = g.offsetX; break;
    case PHYSICALOFFSETY: value = g.offsetY; break;
    case BITSPIXEL: value = 24; break;
    case PLANES: value = 1; break;
    // The axes cross over on purpose: these are the relative width and height of one pixel, and a
    // pixel gets narrower as the horizontal dpi grows. At 600 by 300 dpi the pixel is twice as
    // high as wide, so 300 and 600.
    case ASPECTX: value = g.dpiY; break;
    case ASPECTY: value = g.dpiX; break;
    case ASPECTXY: value = static_cast<int>(std::lround(std::hypot(g.dpiX, g.dpiY))); break;
    case RASTERCAPS: value = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB; break;
    case VREFRESH:
    case DESKTOPHORZRES:
    case DESKTOPVERTRES:
    case SCALINGFACTORX:
    case SCALINGFACTORY: value = 0; break;
    default: return false; // the display's answers hold for the rest
    }
    return true;
}

SIZE Resolution(HDC dc)
{
    const std::shared_ptr<PrinterDc> record = Find(dc);
    if (!record)
        return SIZE { 96, 96 };
    return SIZE { record->geometry.dpiX, record->geometry.dpiY };
}

// The entry leaves the table under the lock, and the clean-up runs after it is released. A
// document still open is abandoned and its temporary deleted.
void ForgetDC(HDC dc)
{
    std::shared_ptr<PrinterDc> record;
    {
        std::lock_guard lock(g_mutex);
        const auto it = Table().find(reinterpret_cast<uintptr_t>(dc));
        if (it == Table().end())
            return;
        record = it->second;
        Table().erase(it);
    }
    EndRecording(dc, *record);
    DropDocument(*record);
}

} // namespace win::printer

using namespace win::printer;

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devmode)
{
    return MakePrinterDC(driver, device, output, devmode, false);
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devmode)
{
    return MakePrinterDC(driver, device, output, devmode, true);
}

// Settles the target and checks it before anything is created. The record is changed after Begin
// succeeds, so a failed call leaves the DC idle and ready for another StartDoc.
int StartDoc(HDC dc, const DOCINFO* info)
{
    const std::shared_ptr<PrinterDc> record = FindOrFail(dc);
    if (!record)
        return SP_ERROR;
    if (record->info || record->pdf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    const std::string docName = info && info->lpszDocName ? info->lpszDocName : "";
    const std::string output = OutputFor(*record, info, docName);
    std::string host;
    if (!win::hostfs::ToHostPath(output.c_str(), host))
        return SP_ERROR;
    if (const DWORD problem = TargetProblem(host)) {
        SetLastError(problem);
        return SP_ERROR;
    }
    const Geometry& g = record->geometry;
    auto pdf = std::make_unique<display::PdfDocument>();
    // A sibling of the target keeps both names in one folder, so EndDoc can rename instead of
    // copying.
    const std::string temp = win::hostfs::TempSiblingPath(host);
    win::hostfs::NotifyWrite(temp);
    if (!pdf->Begin(temp, g.width, g.height, g.dpiX, g.dpiY, docName)) {
        std::remove(temp.c_str());
        SetLastError(ERROR_ACCESS_DENIED);
        return SP_ERROR;
    }
    record->pdf = std::move(pdf);
    record->tempHost = temp;
    record->targetHost = host;
    record->docName = docName;
    record->pageNumber = 0;
    std::lock_guard lock(g_mutex);
    record->jobId = g_nextJob++;
    return record->jobId;
}

int StartPage(HDC dc)
{
    const std::shared_ptr<PrinterDc> record = FindOrFail(dc);
    if (!record)
        return SP_ERROR;
    if (!record->pdf || record->inPage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    const Geometry& g = record->geometry;
    // Back to white on each page, since the raster was emptied after the last one. A failure here
    // leaves the document open with no page started.
    if (!record->page->Reset(g.width, g.height, kPaperWhite)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return SP_ERROR;
    }
    record->record = std::make_shared<display::PageRecord>();
    record->record->width = g.width;
    record->record->height = g.height;
    win::gdi::SetPageRecord(dc, record->record);
    NoteClipChanged(dc);
    record->inPage = true;
    ++record->pageNumber;
    return 1;
}

// Writes the page's record to the PDF, then shows the raster to the sink, then asks the abort
// procedure. A page that cannot be written costs the whole document, not just that page.
int EndPage(HDC dc)
{
    const std::shared_ptr<PrinterDc> record = FindOrFail(dc);
    if (!record)
        return SP_ERROR;
    if (!record->pdf || !record->inPage) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    record->inPage = false;
    // Recording stops before the page is written, so later drawing on the DC cannot add to the
    // record.
    const std::shared_ptr<display::PageRecord> page = EndRecording(dc, *record);
    if (!page || !record->pdf->AddPage(*page)) {
        DropDocument(*record);
        NoteClipChanged(dc);
        // Set after the clean-up, so that calls made there cannot replace the error the caller
        // reads.
        SetLastError(ERROR_DISK_FULL);
        return SP_ERROR;
    }
    // Copied out and called without the lock, so the sink may itself call functions that take
    // g_mutex, such as SetPageSink.
    PageSink sink;
    {
        std::lock_guard lock(g_mutex);
        sink = g_sink;
    }
    if (sink) {
        const Geometry& g = record->geometry;
        sink(PrintedPage { record->targetHost, record->docName, record->pageNumber, g.dpiX, g.dpiY,
            record->page.get() });
    }
    record->page->Reset(0, 0);
    NoteClipChanged(dc);
    // Asked after each finished page; a zero answer throws away the pages already written too.
    if (record->abortProc && !record->abortProc(dc, 0)) {
        DropDocument(*record);
        return SP_APPABORT;
    }
    return 1;
}

int EndDoc(HDC dc)
{
    const std::shared_ptr<PrinterDc> record = FindOrFail(dc);
    if (!record)
        return SP_ERROR;
    if (!record->pdf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return SP_ERROR;
    }
    // A page left open is finished first. The test covers SP_ERROR and SP_APPABORT alike; after
    // either the document is already dropped and pdf is null, so going on would dereference it.
    if (record->inPage && EndPage(dc) < 0)
        return SP_ERROR;
    const bool written = record->pdf->End();
    record->pdf.reset();
    // On POSIX the rename replaces an earlier file in one step, so a reader sees the old document
    // or the new one whole.
    if (!written || std::rename(record->tempHost.c_str(), record->targetHost.c_str()) != 0) {
        DropDocument(*record);
        SetLastError(ERROR_CANTWRITE);
        return SP_ERROR;
    }
    win::hostfs::NotifyWrite(record->targetHost);
    record->tempHost.clear();
    DropDocument(*record);
    return 1;
}

// Also succeeds with no document open; an open page is discarded with the rest.
int AbortDoc(HDC dc)
{
    const std::shared_ptr<PrinterDc> record = FindOrFail(dc);
    if (!record)
        return SP_ERROR;
    EndRecording(dc, *record);
    DropDocument(*record);
    NoteClipChanged(dc);
    return 1;
}

int SetAbortProc(HDC dc, ABORTPROC proc)
{
    const std::shared_ptr<PrinterDc> record = FindOrFail(dc);
    if (!record)
        return SP_ERROR;
    record->abortProc = proc;
    return 1;
}

LONG GetPrinterDefaults(DEVMODE* devmode)
{
    if (!devmode)
        return static_cast<LONG>(sizeof(DEVMODE));
    const PrinterSetup setup = GetPrinterSetup();
    // Zeroing comes first because strncpy below copies at most 31 characters and relies on the
    // last byte already being NUL.
    std::memset(devmode, 0, sizeof(DEVMODE));
    std::strncpy(reinterpret_cast<char*>(devmode->dmDeviceName), kDeviceName, CCHDEVICENAME - 1);
    devmode->dmSpecVersion = DM_SPECVERSION;
    devmode->dmSize = sizeof(DEVMODE);
    devmode->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION | DM_COLOR;
    devmode->dmOrientation = static_cast<short>(setup.orientation);
    devmode->dmPaperSize = static_cast<short>(setup.paper);
    devmode->dmCopies = 1;
    devmode->dmPrintQuality = static_cast<short>(setup.dpiX);
    devmode->dmYResolution = static_cast<short>(setup.dpiY);
    devmode->dmColor = DMCOLOR_COLOR;
    devmode->dmScale = 100;
    return static_cast<LONG>(sizeof(DEVMODE));
}

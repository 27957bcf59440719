// Printing: one printer, which writes PDF files. Its settings travel in DEVMODE and DEVNAMES blocks of global memory;
// CreateDC makes a printer DC that draws through the GDI into a page raster at the printer's resolution and records
// each page's drawing calls, and the document calls (StartDoc ... EndDoc) write those records into a PDF file as
// drawings, text and images. PrintDlg is the layer's print and print-setup dialog.
#pragma once

#include "win/gdi.h"
#include "win/globalmem.h"
#include "win/window.h"

#include <functional>
#include <string>
#include <vector>

namespace display {
struct Raster;
}

#define CCHDEVICENAME 32
#define CCHFORMNAME 32

#define DM_ORIENTATION 0x00000001L
#define DM_PAPERSIZE 0x00000002L
#define DM_PAPERLENGTH 0x00000004L
#define DM_PAPERWIDTH 0x00000008L
#define DM_SCALE 0x00000010L
#define DM_COPIES 0x00000100L
#define DM_DEFAULTSOURCE 0x00000200L
#define DM_PRINTQUALITY 0x00000400L
#define DM_COLOR 0x00000800L
#define DM_DUPLEX 0x00001000L
#define DM_YRESOLUTION 0x00002000L
#define DM_COLLATE 0x00008000L
#define DM_FORMNAME 0x00010000L

#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_A4 9
#define DMCOLOR_MONOCHROME 1
#define DMCOLOR_COLOR 2
#define DM_SPECVERSION 0x0401

struct DEVMODE {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength; // tenths of a millimetre
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality; // dots per inch across
    short dmColor;
    short dmDuplex;
    short dmYResolution; // dots per inch down
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
};
typedef DEVMODE* LPDEVMODE;
typedef DEVMODE DEVMODEA;

#define DN_DEFAULTPRN 0x0001

// Offsets (in characters from the start of the block) of the driver, device and output names that follow.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
typedef DEVNAMES* LPDEVNAMES;

typedef UINT_PTR(CALLBACK* LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPSETUPHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPRINTHOOKPROC lpfnPrintHook;
    LPSETUPHOOKPROC lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};
typedef PRINTDLG* LPPRINTDLG;
typedef PRINTDLG PRINTDLGA;

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_SHOWHELP 0x00000800
#define PD_ENABLEPRINTHOOK 0x00001000
#define PD_ENABLESETUPHOOK 0x00002000
#define PD_ENABLEPRINTTEMPLATE 0x00004000
#define PD_ENABLESETUPTEMPLATE 0x00008000
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000
#define PD_NONETWORKBUTTON 0x00200000

#define PDERR_SETUPFAILURE 0x1001
#define PDERR_PARSEFAILURE 0x1002
#define PDERR_RETDEFFAILURE 0x1003
#define PDERR_LOADDRVFAILURE 0x1004
#define PDERR_GETDEVMODEFAIL 0x1005
#define PDERR_INITFAILURE 0x1006
#define PDERR_NODEVICES 0x1007
#define PDERR_NODEFAULTPRN 0x1008
#define PDERR_DNDMMISMATCH 0x1009
#define PDERR_CREATEICFAILURE 0x100A
#define PDERR_PRINTERNOTFOUND 0x100B

// The dialog's controls, with the ids Windows gives them (the output file box is this layer's).
#define IDC_PRINTDLG_PRINTER 1136     // cmb1: printer name
#define IDC_PRINTDLG_PAPER 1137       // cmb2: paper size (setup)
#define IDC_PRINTDLG_ALL 1056         // rad1: all pages (print) / portrait (setup)
#define IDC_PRINTDLG_SELECTION 1057   // rad2: selection (print) / landscape (setup)
#define IDC_PRINTDLG_PAGES 1058       // rad3: pages from-to
#define IDC_PRINTDLG_PORTRAIT 1056
#define IDC_PRINTDLG_LANDSCAPE 1057
#define IDC_PRINTDLG_FROM 1152        // edt1
#define IDC_PRINTDLG_TO 1153          // edt2
#define IDC_PRINTDLG_COPIES 1154      // edt3
#define IDC_PRINTDLG_OUTPUT 1155      // the PDF file written
#define IDC_PRINTDLG_SETUP 1024       // psh1: the setup dialog from the print dialog

// TRUE when the user pressed OK (or PD_RETURNDEFAULT found the printer); FALSE on Cancel (CommDlgExtendedError 0)
// or failure: PDERR_CREATEICFAILURE when the DC asked for by PD_RETURNDC/PD_RETURNIC could not be made.
BOOL PrintDlg(LPPRINTDLG lppd);
inline BOOL PrintDlgA(LPPRINTDLG lppd) { return PrintDlg(lppd); }

struct DOCINFO {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput; // the PDF file; NULL: the DC's output, else "<document name>.pdf" in the documents folder
    LPCSTR lpszDatatype;
    DWORD fwType;
};
typedef DOCINFO* LPDOCINFO;
typedef DOCINFO DOCINFOA;

typedef BOOL(CALLBACK* ABORTPROC)(HDC, int);

#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

// A DC for the printer named by device (or driver): NULL for anything else, or when the printer cannot be opened.
// output may name the PDF file. devmode NULL: the printer's defaults.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devmode);
// As CreateDC, but an information context: it answers GetDeviceCaps and draws nothing.
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devmode);
inline HDC CreateDCA(LPCSTR a, LPCSTR b, LPCSTR c, const DEVMODE* d) { return CreateDC(a, b, c, d); }
// A job id above 0, or SP_ERROR with the last error set (the file cannot be created, a document already open).
int StartDoc(HDC dc, const DOCINFO* info);
inline int StartDocA(HDC dc, const DOCINFO* info) { return StartDoc(dc, info); }
int StartPage(HDC dc);
// Above 0, or SP_ERROR / SP_APPABORT (the abort procedure said stop: the document is abandoned).
int EndPage(HDC dc);
// Finishes the file; SP_ERROR when it could not be written (nothing is left behind then).
int EndDoc(HDC dc);
// Abandons the document: no file is written, an earlier file of that name stays as it was.
int AbortDoc(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);
// A DEVMODE for DocumentProperties-style callers: fills devmode with the printer's defaults; its size when NULL.
LONG GetPrinterDefaults(DEVMODE* devmode);

namespace win::printer {

// The printer's identity: what DEVNAMES carries.
inline constexpr const char* kDriverName = "PDF";
inline constexpr const char* kDeviceName = "Veltrane PDF Printer";
inline constexpr const char* kPortName = "PDF:"; // the output when no file is named yet

// A sheet the printer takes: its DMPAPER number, the name its setup dialog shows and its size in tenths of a
// millimetre, portrait.
struct PaperForm {
    short paper;
    const char* name;
    int width;
    int height;
};
// The printer's forms, in the order its setup dialog lists them.
const std::vector<PaperForm>& PaperForms();
// The form of a DMPAPER number; the first form for a number the printer does not take.
const PaperForm& FormOf(int paper);

// What the printer is (the program's defaults; tests change them). Offsets are in thousandths of an inch.
struct PrinterSetup {
    int paper = DMPAPER_A4;
    int orientation = DMORIENT_PORTRAIT;
    int dpiX = 600;
    int dpiY = 600;
    int offsetXMils = 250;
    int offsetYMils = 250;
    bool failCreateDC = false; // CreateDC and CreateIC fail (ERROR_INVALID_PRINTER_NAME)
};
void SetPrinterSetup(const PrinterSetup& setup);
PrinterSetup GetPrinterSetup();

// A page as the printer wrote it, at the printer's resolution, for the tests' capture.
struct PrintedPage {
    std::string output; // the PDF file's host path
    std::string docName;
    int pageNumber = 0; // 1-based within the document
    int dpiX = 0;
    int dpiY = 0;
    // Valid during the call. The page's raster is done with once the sink returns: the sink may take its pixels
    // (std::move) instead of copying them, and the next page starts on a raster of its own.
    display::Raster* image = nullptr;
};
using PageSink = std::function<void(const PrintedPage&)>;
PageSink SetPageSink(PageSink sink);

// The user's documents folder (created when missing): "C:\Documents".
std::string DocumentsFolder();
// The file a document is printed to when none is named: "<documents>\<title>.pdf".
std::string DefaultOutputFor(const std::string& docName);

// Blocks of global memory (GMEM_MOVEABLE) holding the printer's defaults, and a DEVNAMES naming it with output.
HGLOBAL MakeDefaultDevMode();
HGLOBAL MakeDevNames(const std::string& output, bool isDefault = true);
// The names a DEVNAMES block holds; FALSE for a block that is not one (too small, offsets outside it).
BOOL ReadDevNames(HGLOBAL devNames, std::string& driver, std::string& device, std::string& output);

// TRUE for a live printer DC or IC.
BOOL IsPrinterDC(HDC dc);

// Why the last PrintDlg failed on this thread (its CommDlgExtendedError code; 0 for Cancel).
DWORD LastPrintDlgError();

} // namespace win::printer

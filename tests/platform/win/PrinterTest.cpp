// The PDF printer: device capabilities for each paper and resolution, pages drawn through the GDI into the PDF and
// the captured page images, documents that cannot be written, CreateDC failing, and PrintDlg's answers.
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/PixelGrab.h"
#include "support/PrintCapture.h"
#include "support/Pump.h"
#include "win/dialog.h"
#include "win/messagebox.h"
#include "win/errors.h"
#include "win/hostfs.h"
#include "win/printer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using testsupport::Folders;
using testsupport::PrintCapture;

namespace {

// The checks below use host paths, while DOCINFO and the dialog are given Windows paths, so a path
// passes through here on its way to the API.
std::string Win(const std::string& hostPath) { return win::hostfs::ToWindowsPath(hostPath); }

// The DEVMODE is null, so the DC takes the settings last given to PrintCapture::SetPrinter.
HDC PrinterDC(const char* output = nullptr) { return CreateDC(win::printer::kDriverName, win::printer::kDeviceName, output, nullptr); }

// A document of pages; each page gets a black 40 x 20 block at its own place (page n at (10 n, 10 n)).
int PrintBlocks(HDC dc, const std::string& output, int pages)
{
    // lpszOutput points into the caller's string, which lives until EndDoc has run.
    DOCINFO info {};
    info.cbSize = sizeof info;
    info.lpszDocName = "Blocks";
    info.lpszOutput = output.c_str();
    const int job = StartDoc(dc, &info);
    // A failed StartDoc goes back to the caller unchanged, and no page is begun without a
    // document.
    if (job <= 0)
        return job;
    // A stock brush belongs to the system, so it is not deleted after use.
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (int n = 1; n <= pages; ++n) {
        EXPECT_GT(StartPage(dc), 0);
        // FillRect leaves out the right and bottom edges: on page 2 the rectangle (20, 20, 60, 40)
        // blackens x 20 to 59 and y 20 to 39.
        const RECT block { 10 * n, 10 * n, 10 * n + 40, 10 * n + 20 };
        FillRect(dc, &block, black);
        EXPECT_GT(EndPage(dc), 0);
    }
    return EndDoc(dc);
}

// How many colours a window shows on the desktop: a control hidden under another window shows one.
size_t ColoursShown(HWND hwnd)
{
    // The set drops repeated pixel values, so a flat area counts as 1 whatever its size.
    const display::Raster shown = testsupport::GrabWindow(hwnd, false);
    return std::set<uint32_t>(shown.pixels.begin(), shown.pixels.end()).size();
}

} // namespace

// Sets a new printer for each row, compares its DC's capabilities with the row, then turns the
// sheet through a DEVMODE. The screen is asked last, while the last row's printer is still set.
TEST(Printer, DeviceCapsFollowPaperResolutionAndOffsets)
{
    // Sheet sizes are the paper's measures times the resolution, rounded to the nearest pixel. A4
    // is 210 mm wide, so 210 / 25.4 * 600 = 4960.6 gives 4961. The last row turns the sheet before
    // scaling: 297 mm at 50 dpi gives 585 across, and 210 mm at 40 dpi gives 331 down, so mixed-up
    // axes would show.
    struct Case {
        int paper, orientation, dpiX, dpiY, offsetMils;
        int width, height; // the sheet in device pixels
    } const cases[] = {
        { DMPAPER_A4, DMORIENT_PORTRAIT, 600, 600, 250, 4961, 7016 },
        { DMPAPER_LETTER, DMORIENT_PORTRAIT, 600, 600, 250, 5100, 6600 },
        { DMPAPER_LETTER, DMORIENT_LANDSCAPE, 300, 300, 200, 3300, 2550 },
        { DMPAPER_A4, DMORIENT_PORTRAIT, 72, 72, 250, 595, 842 },
        { DMPAPER_A4, DMORIENT_LANDSCAPE, 50, 40, 0, 585, 331 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper << "/" << c.orientation << " " << c.dpiX << "x" << c.dpiY);
        win::printer::PrinterSetup setup;
        setup.paper = c.paper;
        setup.orientation = c.orientation;
        setup.dpiX = c.dpiX;
        setup.dpiY = c.dpiY;
        setup.offsetXMils = setup.offsetYMils = c.offsetMils;
        // The setup must be in place before the DC is created from it.
        PrintCapture::SetPrinter(setup);
        HDC dc = PrinterDC();
        ASSERT_NE(dc, nullptr);
        // Mils are thousandths of an inch, and the added 500 rounds to the nearest pixel: 250 mils
        // at 600 dpi is (150000 + 500) / 1000 = 150.
        const int offX = (c.offsetMils * c.dpiX + 500) / 1000, offY = (c.offsetMils * c.dpiY + 500) / 1000;
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpiX);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpiY);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.width);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.height);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), offX);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), offY);
        // The margin is taken off both sides: A4 at 600 dpi leaves 4961 - 2 * 150 = 4661 printable
        // pixels across.
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width - 2 * offX);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.height - 2 * offY);
        // a DEVMODE overrides the printer's own settings
        DEVMODE dm {};
        // Starting from the defaults leaves orientation as the one field that differs from the
        // setup.
        GetPrinterDefaults(&dm);
        dm.dmOrientation = static_cast<short>(c.orientation == DMORIENT_PORTRAIT ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
        // An information context is enough here, as nothing is drawn.
        HDC turned = CreateIC(win::printer::kDriverName, win::printer::kDeviceName, nullptr, &dm);
        ASSERT_NE(turned, nullptr);
        // Both sides are true when the row was landscape, because the DEVMODE then asks for
        // portrait. Even the uneven 50 x 40 dpi row holds: 413 pixels across and 468 down.
        EXPECT_EQ(GetDeviceCaps(turned, PHYSICALHEIGHT) > GetDeviceCaps(turned, PHYSICALWIDTH), c.orientation == DMORIENT_LANDSCAPE);
        EXPECT_TRUE(DeleteDC(turned));
        EXPECT_TRUE(DeleteDC(dc));
    }
    // the screen keeps its own answers
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    // A screen has no sheet of paper, so its physical width is 0.
    EXPECT_EQ(GetDeviceCaps(screen, PHYSICALWIDTH), 0);
    ReleaseDC(nullptr, screen);
}

// Draws two pages through PrintBlocks, then checks the job twice: by the page count of the PDF on
// disk and by the pixels of the captured images.
TEST(Printer, TwoPagesGoIntoThePdfAndTheCapturedImages)
{
    HDC dc = PrinterDC();
    ASSERT_NE(dc, nullptr);
    const std::string pdf = Folders().home + "/blocks.pdf";
    EXPECT_GT(PrintBlocks(dc, Win(pdf), 2), 0);
    EXPECT_EQ(PrintCapture::CountPdfPages(pdf), 2);
    const auto& pages = PrintCapture::Pages();
    ASSERT_EQ(pages.size(), 2u);
    // Drawing coordinates start at the corner of the printable area, but the image covers the
    // whole sheet. At is therefore given the offset as well, and (-off, -off) names the sheet's
    // own corner. The horizontal offset serves both axes, so the test printer needs equal ones.
    const int off = GetDeviceCaps(dc, PHYSICALOFFSETX);
    for (const auto& page : pages) {
        SCOPED_TRACE(page.pageNumber);
        EXPECT_EQ(page.output, pdf);
        EXPECT_EQ(page.image.width, GetDeviceCaps(dc, PHYSICALWIDTH));
        const int at = 10 * page.pageNumber;
        // The four points sit on the block's edges. On page 2, (20, 20) and (59, 39) are black,
        // while (60, 20) and (19, 20) are already white.
        EXPECT_EQ(page.At(at, at, off, off), RGB(0, 0, 0));
        EXPECT_EQ(page.At(at + 39, at + 19, off, off), RGB(0, 0, 0));
        EXPECT_EQ(page.At(at + 40, at, off, off), RGB(255, 255, 255));
        EXPECT_EQ(page.At(at - 1, at, off, off), RGB(255, 255, 255));
        // the margins outside the printable area stay blank
        EXPECT_EQ(page.At(-off, -off, off, off), RGB(255, 255, 255));
    }
    // no temporary is left beside the file
    int files = 0;
    // Counts a file once if it has the .pdf extension or "blocks" in its name, so a temporary with
    // another extension is found too.
    for (const auto& entry : fs::directory_iterator(Folders().home))
        files += entry.path().extension() == ".pdf" || entry.path().filename().string().find("blocks") != std::string::npos;
    EXPECT_EQ(files, 1);
    EXPECT_TRUE(DeleteDC(dc));
}

// In MM_LOENGLISH a logical unit is 0.01 inch and y grows upwards, so (100, -100) lies one inch
// right and one inch down. At 60 dpi that is (60, 60); the screen's resolution would give (96,
// 96).
TEST(Printer, FixedMappingModesUseThePrintersResolution)
{
    win::printer::PrinterSetup setup = PrintCapture::TestPrinter();
    setup.dpiX = setup.dpiY = 60; // below the screen's 96
    PrintCapture::SetPrinter(setup);
    HDC dc = PrinterDC();
    ASSERT_NE(dc, nullptr);
    SetMapMode(dc, MM_LOENGLISH);
    POINT inch { 100, -100 };
    LPtoDP(dc, &inch, 1);
    EXPECT_EQ(inch.x, 60);
    EXPECT_EQ(inch.y, 60);
    DeleteDC(dc);
}

// One DC goes through all the failures in turn, so the later StartDoc calls also prove that a
// refused or aborted job leaves it usable.
TEST(Printer, DocumentsThatCannotBeWrittenFailCleanly)
{
    HDC dc = PrinterDC();
    ASSERT_NE(dc, nullptr);
    // a folder that does not exist
    DOCINFO info {};
    info.cbSize = sizeof info;
    info.lpszDocName = "x";
    const std::string missing = Win(Folders().home + "/no such folder/x.pdf");
    info.lpszOutput = missing.c_str();
    EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    // a folder in the file's place
    fs::create_directory(Folders().home + "/dir.pdf");
    const std::string folder = Win(Folders().home + "/dir.pdf");
    info.lpszOutput = folder.c_str();
    // This refusal must leave no job open, since the page calls that follow count on there being
    // none.
    EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);
    // pages outside a document fail
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    // an abandoned job leaves an earlier file of its name as it was, and nothing beside it
    const std::string kept = Folders().home + "/kept.pdf";
    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // StartDoc.
    std::ofstream(kept) << "earlier";
    const std::string keptWin = Win(kept);
    info.lpszOutput = keptWin.c_str();
    ASSERT_GT(StartDoc(dc, &info), 0);
    // The page is left open on purpose: AbortDoc has to end the job from the middle of a page.
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_EQ(testsupport::ReadHostFile(kept), "earlier");
    for (const auto& entry : fs::directory_iterator(Folders().home)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.find("kept") == std::string::npos || name == "kept.pdf") << name;
    }
    // deleting a DC in the middle of a document abandons it too
    const std::string middle = Folders().home + "/middle.pdf";
    const std::string middleWin = Win(middle);
    info.lpszOutput = middleWin.c_str();
    ASSERT_GT(StartDoc(dc, &info), 0);
    EXPECT_TRUE(DeleteDC(dc));
    // No earlier file had this name, so an abandoned job must leave nothing under it.
    EXPECT_FALSE(fs::exists(middle));
}

// Another driver name, another device name and the failCreateDC switch each give a null DC.
// PrintDlg then has to report the same failure through its own error code.
TEST(Printer, CreateDCFailsWhenTheSwitchSaysSoAndForOtherDevices)
{
    EXPECT_EQ(CreateDC("DISPLAY", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateDC("PDF", "Another Printer", nullptr, nullptr), nullptr);
    win::printer::PrinterSetup setup = PrintCapture::TestPrinter();
    setup.failCreateDC = true;
    PrintCapture::SetPrinter(setup);
    EXPECT_EQ(PrinterDC(), nullptr);
    PRINTDLG pd {};
    pd.lStructSize = sizeof pd;
    // PD_RETURNDEFAULT shows no dialog, so no script is queued for this call.
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(win::printer::LastPrintDlgError(), static_cast<DWORD>(PDERR_CREATEICFAILURE));
    EXPECT_EQ(pd.hDC, nullptr);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
}

// One PRINTDLG passes through four calls: the defaults, a refused repeat, the print dialog and
// print setup. The DEVMODE and device name blocks carry over between them and are freed once, at
// the end.
TEST(Printer, PrintDlgDefaultsAndTheDialogsAnswers)
{
    PRINTDLG pd {};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlg(&pd));
    std::string driver, device, output;
    ASSERT_TRUE(win::printer::ReadDevNames(pd.hDevNames, driver, device, output));
    EXPECT_EQ(device, win::printer::kDeviceName);
    EXPECT_EQ(output, win::printer::kPortName);
    // The first call filled hDevMode and hDevNames, and PD_RETURNDEFAULT requires both to be null,
    // so the same structure is now refused.
    EXPECT_FALSE(PrintDlg(&pd)) << "PD_RETURNDEFAULT wants no blocks";
    EXPECT_EQ(win::printer::LastPrintDlgError(), static_cast<DWORD>(PDERR_RETDEFFAILURE));

    // the print dialog: pages 2 to 3 of 1..5, a file of our own
    const std::string pdf = Win(Folders().home + "/chosen.pdf");
    pd.Flags = PD_RETURNDC | PD_USEDEVMODECOPIES | PD_NOSELECTION;
    pd.nMinPage = 1;
    pd.nMaxPage = 5;
    pd.nFromPage = 1;
    pd.nToPage = 5;
    // Scripts are queued before PrintDlg because it does not return until the dialog closes. This
    // one's OK is refused, since 9 lies outside 1 to 5; the message box is answered, and the
    // second script finishes the dialog.
    testsupport::DialogScript::Expect("Print", [](testsupport::DialogScript& d) {
        d.Tick(IDC_PRINTDLG_PAGES);
        d.Type(IDC_PRINTDLG_FROM, "9"); // outside the range: a box, the dialog stays
        d.Ok();
    });
    testsupport::MessageBoxScript::ExpectContaining("not within the range", IDOK);
    testsupport::DialogScript::Expect("Print", [pdf](testsupport::DialogScript& d) {
        d.Type(IDC_PRINTDLG_FROM, "2");
        d.Type(IDC_PRINTDLG_TO, "3");
        d.Type(IDC_PRINTDLG_OUTPUT, pdf);
        d.Ok();
    });
    ASSERT_TRUE(PrintDlg(&pd));
    // The flags passed in did not hold PD_PAGENUMS, so it comes from the choice of a page range.
    EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
    EXPECT_EQ(pd.nFromPage, 2);
    EXPECT_EQ(pd.nToPage, 3);
    ASSERT_NE(pd.hDC, nullptr);
    EXPECT_TRUE(win::printer::IsPrinterDC(pd.hDC));
    ASSERT_TRUE(win::printer::ReadDevNames(pd.hDevNames, driver, device, output));
    EXPECT_EQ(output, pdf);
    // PD_RETURNDC hands the DC to the caller, who must delete it.
    DeleteDC(pd.hDC);

    // print setup: Letter, landscape into the DEVMODE
    pd.Flags = PD_PRINTSETUP;
    // The old handle was deleted above and must not stay in the structure.
    pd.hDC = nullptr;
    testsupport::DialogScript::Expect("Print Setup", [](testsupport::DialogScript& d) {
        d.Pick(IDC_PRINTDLG_PAPER, "Letter");
        d.Tick(IDC_PRINTDLG_LANDSCAPE);
        d.Ok();
    });
    ASSERT_TRUE(PrintDlg(&pd));
    const auto* dm = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
    GlobalUnlock(pd.hDevMode);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
}

// Hands print setup a Letter landscape DEVMODE, checks inside the dialog that it shows those
// choices, then changes the paper alone.
TEST(Printer, PrintSetupShowsThePrintersFormsAndTheOrientationInsideTheirBoxes)
{
    DEVMODE start {};
    GetPrinterDefaults(&start);
    start.dmPaperSize = DMPAPER_LETTER;
    start.dmOrientation = DMORIENT_LANDSCAPE;
    PRINTDLG pd {};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_PRINTSETUP;
    // GHND gives a movable, zeroed block, so it has to be locked to get an address and unlocked
    // before PrintDlg uses it.
    pd.hDevMode = GlobalAlloc(GHND, sizeof start);
    std::memcpy(GlobalLock(pd.hDevMode), &start, sizeof start);
    GlobalUnlock(pd.hDevMode);
    testsupport::DialogScript::Expect("Print Setup", [](testsupport::DialogScript& d) {
        const HWND paper = d.Item(IDC_PRINTDLG_PAPER);
        std::vector<std::string> forms;
        for (LRESULT i = 0; i < SendMessage(paper, CB_GETCOUNT, 0, 0); ++i) {
            // CB_GETLBTEXT takes no buffer size, so a form's name must fit in 63 characters and
            // its NUL.
            char name[64] {};
            SendMessage(paper, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
            forms.push_back(name);
        }
        EXPECT_EQ(forms, (std::vector<std::string> { "A4", "Letter" }));
        EXPECT_EQ(d.Text(IDC_PRINTDLG_PAPER), "Letter");
        EXPECT_EQ(d.Checked(IDC_PRINTDLG_LANDSCAPE), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(d.Checked(IDC_PRINTDLG_PORTRAIT), static_cast<UINT>(BST_UNCHECKED));
        // The group boxes come after the controls they frame, so they paint later: their insides stay the controls'.
        for (const int id : { IDC_PRINTDLG_PAPER, IDC_PRINTDLG_PORTRAIT, IDC_PRINTDLG_LANDSCAPE })
            EXPECT_GT(ColoursShown(d.Item(id)), 2u) << "control " << id << " is not shown";
        // The orientation is left untouched, so the landscape checked below must have come through
        // from the starting DEVMODE.
        d.Pick(IDC_PRINTDLG_PAPER, "A4");
        d.Ok();
    });
    ASSERT_TRUE(PrintDlg(&pd));
    const auto* dm = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
    GlobalUnlock(pd.hDevMode);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
}

// Printing from a view: a two-page view printed to PDF (pages and page images as drawn, OnPrepareDC before every
// page), the printer DC the application makes, a PDF path that cannot be written and a printer DC that cannot be
// made (both end in the printing error box, nothing printed).
#include "PrintTestView.h"

#include "afx/PrintInfo.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/PrintCapture.h"
#include "support/Pump.h"
#include "win/hostfs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using printtest::CPagesView;
using printtest::PrintFrame;
using testsupport::DialogScript;
using testsupport::Folders;
using testsupport::PrintCapture;

namespace {

std::string DocumentsHost() { return Folders().home + "/drive_c/Documents"; }

} // namespace

TEST(Print, TwoPageViewPrintsToPdfAsDrawn)
{
    PrintFrame f;
    DialogScript::Expect("Print", [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_PRINTDLG_OUTPUT), "C:\\Documents\\Pages.pdf");
        d.Ok();
    });
    f.frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    testsupport::Pump();
    const std::string pdf = DocumentsHost() + "/Pages.pdf";
    EXPECT_EQ(PrintCapture::CountPdfPages(pdf), 2);
    EXPECT_EQ(f.view->m_log, (std::vector<std::string> { "begin", "prepare 1", "print 1 (0,0)-(746,1075)", "prepare 2",
                                 "print 2 (0,0)-(746,1075)", "end" }));
    const auto& pages = PrintCapture::Pages();
    ASSERT_EQ(pages.size(), 2u);
    const int off = (250 * testsupport::kTestDpi + 500) / 1000;
    // page n: a block an inch wide and half an inch high, n inches from the left, an inch down
    const int dpi = testsupport::kTestDpi;
    for (const auto& page : pages) {
        SCOPED_TRACE(page.pageNumber);
        const int left = dpi * page.pageNumber;
        EXPECT_EQ(page.At(left + 2, dpi + 2, off, off), RGB(0, 0, 0));
        EXPECT_EQ(page.At(left + dpi - 2, dpi + dpi / 2 - 2, off, off), RGB(0, 0, 0));
        EXPECT_EQ(page.At(left - 2, dpi + 2, off, off), RGB(255, 255, 255));
        EXPECT_EQ(page.At(left + dpi + 2, dpi + 2, off, off), RGB(255, 255, 255));
    }
    EXPECT_TRUE(::IsWindowEnabled(f.frame->m_hWnd)) << "the frame comes back after the abort dialog";
}

TEST(Print, TheApplicationsPrinterDC)
{
    PrintFrame f;
    CDC dc;
    ASSERT_TRUE(f.app.CreatePrinterDC(dc));
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), testsupport::kTestDpi);
    PRINTDLG pd {};
    ASSERT_TRUE(f.app.GetPrinterDeviceDefaults(&pd));
    EXPECT_EQ(pd.hDevNames, f.app.m_hDevNames);
    // print setup changes what the application's printer makes
    DialogScript::Expect("Print Setup", [](DialogScript& d) {
        d.Tick(IDC_PRINTDLG_LANDSCAPE);
        d.Ok();
    });
    f.app.OnFilePrintSetup();
    CDC turned;
    ASSERT_TRUE(f.app.CreatePrinterDC(turned));
    EXPECT_GT(turned.GetDeviceCaps(PHYSICALWIDTH), turned.GetDeviceCaps(PHYSICALHEIGHT));
}

namespace {

// The job fails at StartDoc (a PDF path in a missing folder) or before it (no printer DC): one error box, no page.
void ExpectFailedJob(bool failCreateDC, bool unwritablePath)
{
    win::printer::PrinterSetup setup = PrintCapture::TestPrinter();
    setup.failCreateDC = failCreateDC;
    PrintCapture::SetPrinter(setup);
    PrintFrame f;
    const std::string target = win::hostfs::ToWindowsPath(Folders().home + "/missing folder/out.pdf");
    DialogScript::Expect("Print", [&](DialogScript& d) {
        if (unwritablePath)
            d.Type(IDC_PRINTDLG_OUTPUT, target);
        d.Ok();
    });
    testsupport::MessageBoxScript::Expect(AFX_IDP_FAILED_TO_START_PRINT, IDOK);
    f.frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    testsupport::Pump();
    EXPECT_TRUE(PrintCapture::Pages().empty());
    EXPECT_FALSE(fs::exists(DocumentsHost() + "/Pages.pdf"));
    EXPECT_FALSE(fs::exists(Folders().home + "/missing folder"));
    for (const std::string& line : f.view->m_log)
        EXPECT_EQ(line.find("print "), std::string::npos) << line;
    EXPECT_TRUE(::IsWindowEnabled(f.frame->m_hWnd));
}

} // namespace

TEST(Print, UnwritablePdfPathShowsThePrintingErrorBox) { ExpectFailedJob(false, true); }

TEST(Print, PrinterDCThatCannotBeMadeShowsThePrintingErrorBox) { ExpectFailedJob(true, false); }

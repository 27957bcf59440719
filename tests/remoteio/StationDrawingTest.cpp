// The station picture: racks and their parts, the adapter's state, module icons and their names, status marks,
// cells and scrolling, the activity bar. Pictures are flat colours, so a pixel tells which file was drawn.
#include "StationPictureFixture.h"

#include "support/Input.h"

#include <gtest/gtest.h>

namespace {

using namespace picturetest;
using testsupport::DialogScript;

// Rows: a 12-slot extension rack on row 1 draws nothing but keeps its row; numbers and links from row 1 on.
TEST_F(StationPictureTest, RacksAreDrawnRowByRowAndA12SlotExtensionRackOnlyKeepsItsRow)
{
    // The numbers are rack types: 1 has 8 slots, 0 has 12 and 2 has 6. The 12-slot rack stands in
    // the middle, so the row after it shows whether an undrawn rack still takes up its row.
    SetRacks(dlg->m_station, { 1, 0, 2 });
    dlg->m_station.racks[0].nPowerId = 1;
    // Rack 1 gets a power module too, so the white pixel probed there shows that the whole row is
    // skipped and not just that nothing was fitted.
    dlg->m_station.racks[1].nPowerId = 1;
    dlg->m_station.racks[2].nPowerId = 2;
    // Probes run inside the dialog step and only collect their texts, which are reported once Run
    // has returned. One failed probe does not keep the later ones from running.
    std::vector<std::string> failures;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok)
            failures.push_back(what);
    };
    Run({ [&](DialogScript& d) {
        dlg->RepaintModuleArea();
        const HWND h = d.Dialog();
        expect(Pixel(d, 28, 5) == Colour("Rack/8Slot.bmp"), "row 0: the 8-slot main rack at (20, 3)");
        expect(Pixel(d, 20, 3) == Colour("Rack/8Slot.bmp"), "row 0: the bitmap's corner");
        expect(Pixel(d, 19, 3) != Colour("Rack/8Slot.bmp"), "row 0: nothing left of x 20");
        expect(Pixel(d, 50, 10) == Colour("CPU/PWR1.bmp"), "row 0: power module 1");
        expect(Pixel(d, 80, 10) == Colour("CPU/RTU_DEFAULT.bmp"), "row 0: the adapter beside the power module");
        expect(Pixel(d, 28, kRow + 5) == kWhite, "row 1: no picture for a 12-slot extension rack");
        expect(Pixel(d, 50, kRow + 10) == kWhite, "row 1: no power module");
        // A row's number is looked for as any black pixel in a 10 x 14 box left of the rack, so
        // the check does not depend on the exact shape of the digit.
        expect(!AnyPixel(h, RECT { 10, kRow + 28, 20, kRow + 42 }, 0x000000), "row 1: no number");
        expect(Pixel(d, 28, 2 * kRow + 5) == Colour("Rack/6Slot-1.bmp"), "row 2: the 6-slot extension rack");
        expect(Pixel(d, 20, 2 * kRow + 3) == Colour("Rack/6Slot-1.bmp"), "row 2 starts at 67 x 2 + 3");
        expect(Pixel(d, 50, 2 * kRow + 10) == Colour("CPU/PWR.bmp"), "row 2: power module 2");
        expect(Pixel(d, 80, 2 * kRow + 10) != Colour("CPU/RTU_DEFAULT.bmp"), "row 2: no adapter");
        expect(AnyPixel(h, RECT { 10, 2 * kRow + 28, 20, 2 * kRow + 42 }, 0x000000), "row 2: its number");
        expect(Pixel(d, 10, 2 * kRow + 5) == 0x000000, "row 2: the link to the row above");
        expect(AnyPixel(h, RECT { 10, 28, 20, 42 }, 0x000000), "row 0: its number");
        expect(Pixel(d, 10, 5) == kWhite, "row 0: no link");
        expect(Pixel(d, 28, 3 * kRow + 5) == kWhite, "row 3: nothing");
    } });
    for (const std::string& f : failures)
        ADD_FAILURE() << f;
}

TEST(StationAdapterTest, TheStatusByteChoosesTheAdapterBitmap)
{
    // While monitoring, bit 1 chooses D over E, and bit 0, 2 or 5 chooses S over R: 0x06 has bits
    // 1 and 2 and gives SD, while 0x4A has bits 1, 3 and 6 and gives RD. Exactly 0x03 is an
    // exception that keeps the default bitmap, but 0x83 does not. Without monitoring the byte is
    // ignored.
    const struct {
        BOOL monitoring;
        BYTE status;
        const char* file;
    } cases[] = {
        { FALSE, 0x83, "RTU_DEFAULT.bmp" }, { TRUE, 0x03, "RTU_DEFAULT.bmp" }, { TRUE, 0x83, "RTU_SD.bmp" },
        { TRUE, 0x01, "RTU_ES.bmp" }, { TRUE, 0x02, "RTU_RD.bmp" }, { TRUE, 0x00, "RTU_RE.bmp" },
        { TRUE, 0x06, "RTU_SD.bmp" }, { TRUE, 0x22, "RTU_SD.bmp" }, { TRUE, 0x13, "RTU_SD.bmp" },
        { TRUE, 0x05, "RTU_ES.bmp" }, { TRUE, 0x80, "RTU_RE.bmp" }, { TRUE, 0x4A, "RTU_RD.bmp" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRemoteIoConfigDlg::GetAdapterBitmapName(c.status, c.monitoring), c.file)
            << "status " << int(c.status) << (c.monitoring ? " monitoring" : "");
}

TEST_F(StationPictureTest, TheAdapterShowsItsStateAndBit7MarksRowOnesLink)
{
    SetRacks(dlg->m_station, { 1, 1, 1 });
    // Boxes of 16 x 16 pixels around the upper end of the links of rows 1 and 2. With rows 67
    // pixels apart the first covers y 63 to 78.
    const RECT linkMark1 { 8, kRow - 4, 24, kRow + 12 };
    const RECT linkMark2 { 8, 2 * kRow - 4, 24, 2 * kRow + 12 };
    COLORREF monitored = 0, idle = 0;
    // Each flag starts as the opposite of what is expected, so a dialog step that never ran would
    // fail the test instead of passing it.
    bool red1 = false, red2 = true, redBefore = true;
    Run({ [&](DialogScript& d) {
        dlg->m_station.nAdapterStatus = 0x03;
        dlg->RepaintModuleArea();
        idle = Pixel(d, 80, 10);
        // A COLORREF holds blue, green and red from the high byte down, so 0x0000FF is pure red.
        redBefore = AnyPixel(d.Dialog(), linkMark1, 0x0000FF);
        dlg->m_monitor.bMonitoring = 1;
        dlg->m_station.nAdapterStatus = 0x83;
        dlg->RepaintModuleArea();
        monitored = Pixel(d, 80, 10);
        // With only bit 7 left, the mark on row 1's link cannot come from the low bits that choose
        // the adapter bitmap.
        dlg->m_station.nAdapterStatus = 0x80;
        dlg->RepaintModuleArea();
        red1 = AnyPixel(d.Dialog(), linkMark1, 0x0000FF);
        red2 = AnyPixel(d.Dialog(), linkMark2, 0x0000FF);
        dlg->m_monitor.bMonitoring = 0;
    } });
    EXPECT_EQ(idle, Colour("CPU/RTU_DEFAULT.bmp"));
    EXPECT_EQ(monitored, Colour("CPU/RTU_SD.bmp"));
    EXPECT_FALSE(redBefore);
    EXPECT_TRUE(red1) << "bit 7: the red X on row 1's link";
    EXPECT_FALSE(red2) << "row 2's bit lies beyond the byte";
}

TEST(StationIconNameTest, NamesComeFromTheModuleNameFamilyAndState)
{
    // The name is trimmed first. Without a "-" it is used whole, as with PLAIN and ZR1. Otherwise
    // the part after "ZR" counts: ids 0x0801 and 0x1001 take at most four characters, so
    // ZR40XD16-3C gives 40XD, while 0x1801 runs up to the "-", so ZRTEMP4-A gives TEMP4. An empty
    // result makes the call return FALSE.
    const struct {
        const char* name;
        int id;
        BOOL monitoring;
        // Without monitoring the suffix is NS. While monitoring, state 0 gives EC whatever the
        // error, 1 gives NR or, with an error, ER, 2 gives NS or ES, and 3 and 4 give EX. State 7
        // has no suffix: the bare name comes back without ".ico", yet the call still returns TRUE.
        int state;
        int error;
        BOOL ok;
        const char* icon;
    } cases[] = {
        { "ZR40XD16-3C", 0x0801, FALSE, 0, 0, TRUE, "40XD_NS.ico" },
        { "  ZR40XD16-3C ", 0x1001, FALSE, 0, 0, TRUE, "40XD_NS.ico" },
        { "ZRNX02-3C", 0x1801, FALSE, 0, 0, TRUE, "NX02_NS.ico" },
        { "ZRTEMP4-A", 0x1801, FALSE, 0, 0, TRUE, "TEMP4_NS.ico" },
        { "PLAIN", 0x0801, FALSE, 0, 0, TRUE, "PLAIN_NS.ico" },
        // Clamped runs: a "-" before "ZR", or fewer than four characters after it.
        { "AB-ZR", 0x1801, FALSE, 0, 0, FALSE, "" },
        { "AB-ZR", 0x0801, FALSE, 0, 0, FALSE, "" },
        { "ZR1-", 0x0801, FALSE, 0, 0, TRUE, "1-_NS.ico" },
        { "ZR1", 0x0801, FALSE, 0, 0, TRUE, "ZR1_NS.ico" },
        { "   ", 0x0801, FALSE, 0, 0, FALSE, "" },
        // Monitoring: by the status code and the error code.
        { "ZR40XD16-3C", 0x0801, TRUE, 0, 0, TRUE, "40XD_EC.ico" },
        { "ZR40XD16-3C", 0x0801, TRUE, 0, 5, TRUE, "40XD_EC.ico" },
        { "ZR40XD16-3C", 0x0801, TRUE, 1, 0, TRUE, "40XD_NR.ico" },
        { "ZR40XD16-3C", 0x0801, TRUE, 1, 5, TRUE, "40XD_ER.ico" },
        { "ZR40XD16-3C", 0x0801, TRUE, 2, 0, TRUE, "40XD_NS.ico" },
        { "ZR40XD16-3C", 0x0801, TRUE, 2, 5, TRUE, "40XD_ES.ico" },
        { "ZR40XD16-3C", 0x0801, TRUE, 3, 0, TRUE, "40XD_EX.ico" },
        { "ZR40XD16-3C", 0x0801, TRUE, 4, 5, TRUE, "40XD_EX.ico" },
        { "ZR40XD16-3C", 0x0801, TRUE, 7, 0, TRUE, "40XD" },
    };
    for (const auto& c : cases) {
        CIoModuleRecord module;
        std::snprintf(module.szName, sizeof module.szName, "%s", c.name);
        module.nConfigModuleId = c.id;
        module.nModuleState = static_cast<BYTE>(c.state);
        module.nModuleError = c.error;
        // Filled beforehand, so a call that returns TRUE without setting the name fails the
        // comparison.
        CString icon = _T("kept");
        EXPECT_EQ(CRemoteIoConfigDlg::GetModuleIconName(icon, module, c.monitoring), c.ok)
            << c.name << " state " << c.state;
        // After FALSE only the return value is checked; the empty icon in those rows is a filler,
        // not a promise about what the string holds.
        if (c.ok) {
            EXPECT_EQ(icon, c.icon) << c.name << " state " << c.state;
        }
    }
    // The folder depends on the id alone. 0x0801, 0x1001, 0x1801 and 0x2001 each lead to a folder
    // of their own, the serial module 0x5841 shares NIO with 0x1801, and the remaining ids here
    // fall to SIO.
    const struct {
        int id;
        const char* folder;
    } folders[] = { { 0x0801, "DIO" }, { 0x1001, "AIO" }, { 0x1801, "NIO" }, { 0x5841, "NIO" }, { 0x2001, "PIO" },
        { 0x0041, "SIO" }, { 0x2801, "SIO" }, { 0x3801, "SIO" } };
    for (const auto& f : folders)
        EXPECT_EQ(CRemoteIoConfigDlg::GetModuleIconFolder(f.id), f.folder) << f.id;
}

// Icons from their family folders at 30 x 65, names refreshed from Module_ID.ini, unknown.ico where nothing loads.
TEST_F(StationPictureTest, ModulesAreDrawnFromTheirIconsOrTheUnknownIcon)
{
    SetRacks(dlg->m_station, { 1, 2 });
    Place(dlg->m_station, 0, 0x0801); // column 3
    Place(dlg->m_station, 1, 0x5841); // the serial module: NIO
    Place(dlg->m_station, 2, 0x1002); // no icons: unknown
    Place(dlg->m_station, 3, 0x2001);
    Place(dlg->m_station, 8, 0x1001); // rack 1, slot 0: column 2
    // If the paint used this name as it stands, no DIN1 icon could be found, so the icon in slot 0
    // proves that the name was looked up again by id before drawing.
    std::snprintf(dlg->m_station.modules[0].szName, CIoModuleRecord::kNameLength, "%s", "stale name");
    Place(dlg->m_station, 4, 0x0801);
    // This name yields no icon either, so the picture alone cannot tell whether it was replaced.
    // The check for an empty szName after the run does.
    std::snprintf(dlg->m_station.modules[4].szName, CIoModuleRecord::kNameLength, "%s", "AB-ZR");
    dlg->m_station.modules[4].nConfigModuleId = 0x0F01; // not in Module_ID.ini: the name becomes empty
    std::map<std::string, COLORREF> seen;
    COLORREF monitoringError = 0, monitoringCode7 = 0, unknownCode = 0;
    Run({ [&](DialogScript& d) {
        dlg->RepaintModuleArea();
        // Slot s of the main rack starts at x 30 (s + 3) + 5, and 15 more is the middle of its
        // icon: slot 0 is probed at x 110 and slot 4 at x 230.
        for (int slot = 0; slot < 5; ++slot)
            seen["slot " + std::to_string(slot)] = Pixel(d, 30 * (slot + 3) + 5 + 15, 20);
        seen["icon corner"] = Pixel(d, 95, 3);
        // The last pixel of slot 0's icon, which covers x 95 to 124 and y 3 to 67. The next probe
        // lies just under it and must show something else.
        seen["icon bottom"] = Pixel(d, 124, 67);
        seen["below the icon"] = Pixel(d, 110, 69);
        // An extension rack has no adapter, so its slots begin one column earlier: column 2 covers
        // x 65 to 94, with its middle at 80.
        seen["rack 1 slot 0"] = Pixel(d, 80, kRow + 20);
        dlg->m_monitor.bMonitoring = 1;
        // State 1 with an error gives the ER suffix, while state 7 in slot 3 gives a name without
        // a suffix, which matches no file and ends in the unknown icon.
        dlg->m_station.modules[0].nModuleState = 1;
        dlg->m_station.modules[0].nModuleError = 3;
        dlg->m_station.modules[3].nModuleState = 7;
        dlg->RepaintModuleArea();
        monitoringError = Pixel(d, 110, 20);
        monitoringCode7 = Pixel(d, 200, 20);
        unknownCode = Pixel(d, 170, 20);
        dlg->m_monitor.bMonitoring = 0;
    } });
    EXPECT_EQ(seen["slot 0"], Colour("DIO/DIN1_NS.ico"));
    EXPECT_EQ(seen["slot 1"], Colour("NIO/40SCM_NS.ico"));
    EXPECT_EQ(seen["slot 2"], kUnknown);
    EXPECT_EQ(seen["slot 3"], Colour("PIO/PULSE2_NS.ico"));
    EXPECT_EQ(seen["slot 4"], kUnknown) << "an id without a name";
    EXPECT_EQ(seen["icon corner"], Colour("DIO/DIN1_NS.ico")) << "x 30 (s + 3) + 5, y 3";
    EXPECT_EQ(seen["icon bottom"], Colour("DIO/DIN1_NS.ico")) << "65 high";
    EXPECT_NE(seen["below the icon"], Colour("DIO/DIN1_NS.ico"));
    EXPECT_EQ(seen["rack 1 slot 0"], Colour("AIO/AIN4_NS.ico"));
    EXPECT_STREQ(dlg->m_station.modules[0].szName, "ZRDIN16-A") << "every paint refreshes the names";
    EXPECT_STREQ(dlg->m_station.modules[4].szName, "");
    EXPECT_EQ(monitoringError, Colour("DIO/DIN1_ER.ico"));
    EXPECT_EQ(monitoringCode7, kUnknown) << "a code without a suffix names no file";
    EXPECT_EQ(unknownCode, kUnknown);
}

TEST_F(StationPictureTest, StatusMarksAndPresenceDrawTheirImages)
{
    SetRacks(dlg->m_station, { 1 });
    Place(dlg->m_station, 0, 0x0801);
    Place(dlg->m_station, 1, 0x0802);
    // This module stays unmarked, so its probe must show the plain icon where its neighbours show
    // a mark.
    Place(dlg->m_station, 2, 0x0801);
    std::vector<COLORREF> idle, monitoring;
    // Overlay of slot s: (30 (s + 3) + 5 + 6, 48), 16 x 16; probed at its middle.
    auto overlay = [&](DialogScript& d, int slot) { return Pixel(d, 30 * (slot + 3) + 5 + 6 + 8, 48 + 8); };
    Run({ [&](DialogScript& d) {
        FlatStatusImages(*dlg);
        // Mark values count from 1 and the images from 0: mark 1 draws image 0 and mark 2 draws
        // image 1. Presence in an empty slot draws image 2.
        dlg->m_station.modules[0].bMark = 1;
        dlg->m_station.modules[1].bMark = 2;
        dlg->m_station.modules[4].bScanMark = 1; // an empty slot where a module answers
        dlg->RepaintModuleArea();
        // Slot 3 is left out, so index 3 of the collected colours belongs to slot 4, the empty
        // slot with the scan mark.
        for (int s : { 0, 1, 2, 4 })
            idle.push_back(overlay(d, s));
        dlg->m_monitor.bMonitoring = 1;
        dlg->RepaintModuleArea();
        for (int s : { 0, 1, 2, 4 })
            monitoring.push_back(overlay(d, s));
        dlg->m_monitor.bMonitoring = 0;
    } });
    EXPECT_EQ(idle, (std::vector<COLORREF> { kStatusColours[0], kStatusColours[1], Colour("DIO/DIN1_NS.ico"),
                        Colour("Rack/8Slot.bmp") }))
        << "no presence mark unless monitoring";
    EXPECT_EQ(monitoring[0], kStatusColours[0]);
    EXPECT_EQ(monitoring[1], kStatusColours[1]);
    EXPECT_EQ(monitoring[3], kStatusColours[2]) << "presence in an empty slot, while monitoring";
}

TEST(StationGeometryTest, PointsGiveCellsAndCellsGiveRackColumns)
{
    // Column 0 is only 15 pixels wide, x 20 to 34. From column 1 on, column c starts at 30c + 5
    // and is 30 wide, so 454 is the last x of column 14. A row covers 65 of its 67 pixels, which
    // leaves y 68 and 69 between rows 0 and 1 as a miss. A miss sets both values to -1.
    const struct {
        int x, y, column, row;
    } points[] = { { 20, 3, 0, 0 }, { 34, 67, 0, 0 }, { 35, 10, 1, 0 }, { 64, 10, 1, 0 }, { 65, 10, 2, 0 },
        { 95, 10, 3, 0 }, { 454, 10, 14, 0 }, { 455, 10, -1, -1 }, { 19, 10, -1, -1 }, { 25, 2, -1, -1 },
        { 25, 68, -1, -1 }, { 25, 70, 0, 1 }, { 440, 7 * 67 + 3, 14, 7 }, { 25, 8 * 67 + 3, -1, -1 } };
    for (const auto& p : points)
        EXPECT_EQ(CRemoteIoConfigDlg::PointToCell(CPoint(p.x, p.y)), CPoint(p.column, p.row)) << p.x << "," << p.y;

    // The dialog is only constructed, never opened: the conversion works from the racks in
    // m_station and needs no window.
    auto dlg = std::make_unique<CRemoteIoConfigDlg>();
    SetRacks(dlg->m_station, { 1, 2, 3 }); // 8, 6 and 4 slots
    // The main rack is three columns wider than its slot count and an extension rack two, so 8
    // slots end at column 10, 6 at column 7 and 4 at column 5. The columns before the first slot
    // still belong to the rack. Past the rack's end, or on a row without a rack, both values are
    // -1.
    const struct {
        int column, row, outColumn, rack;
    } cells[] = { { 0, 0, 0, 0 }, { 2, 0, 2, 0 }, { 10, 0, 10, 0 }, { 11, 0, -1, -1 }, { 7, 1, 7, 1 },
        { 8, 1, -1, -1 }, { 5, 2, 5, 2 }, { 6, 2, -1, -1 }, { 0, 3, -1, -1 }, { -1, -1, -1, -1 }, { 14, 0, -1, -1 } };
    for (const auto& c : cells)
        EXPECT_EQ(dlg->CellToRackSlot(CPoint(c.column, c.row)), CPoint(c.outColumn, c.rack))
            << c.column << "," << c.row;
}

// A slot's region: the inside of its cell (2 pixels in), from the rack walk over all racks, less the scroll; a
// number outside the station gives an empty region.
TEST(StationGeometryTest, SlotRegionsFollowTheRackWalkAndTheScroll)
{
    auto dlg = std::make_unique<CRemoteIoConfigDlg>();
    SetRacks(dlg->m_station, { 1, 0 }); // 8 and 12 slots
    // Slots count from 1 through all racks: 1 to 8 lie in the first and 9 to 20 in the second. The
    // 12-slot extension rack draws no picture, but its slots have regions all the same. RECT's
    // right and bottom are exclusive, so x 95 to 124 less 2 on each side becomes 97 to 123.
    const struct {
        int slot, scroll;
        RECT box;
    } cases[] = {
        { 1, 0, { 97, 5, 123, 65 } },         // column 3 of rack 0: x 95-125, y 3-67
        { 8, 0, { 307, 5, 333, 65 } },        // the main rack's last
        { 9, 0, { 67, 72, 93, 132 } },        // column 2 of rack 1: y 70-134
        { 20, 0, { 397, 72, 423, 132 } },     // the extension rack's last
        { 9, 1, { 67, 5, 93, 65 } },          // scrolled one rack down
        { 21, 0, { 0, 0, 0, 0 } },            // past the last slot
        { 200, 0, { 0, 0, 0, 0 } },
        { 0, 0, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        dlg->m_picture.scrollInfo.nPos = c.scroll;
        // A new region for each case, so no handle or shape is left over from the slot before.
        CRgn region;
        dlg->GetSlotRegion(&region, c.slot);
        CRect box;
        region.GetRgnBox(&box);
        EXPECT_EQ(box, CRect(c.box)) << "slot " << c.slot << ", scroll " << c.scroll;
    }
}

// Erasing the background fills the dialog with the button face but leaves the picture as painted.
TEST_F(StationPictureTest, EraseLeavesThePicture)
{
    SetRacks(dlg->m_station, { 1 });
    COLORREF before = 0, after = 0, outside = 0;
    Run({ [&](DialogScript& d) {
        dlg->RepaintModuleArea();
        before = Pixel(d, 80, 10);
        CClientDC dc(dlg.get());
        // The handler is called directly and the pixel read straight afterwards, with no repaint
        // asked for in between that could restore an erased picture.
        EXPECT_TRUE(dlg->OnEraseBkgnd(&dc));
        after = Pixel(d, 80, 10);
        outside = Pixel(d, dlg->m_picture.rcPicture.left - 4, dlg->m_picture.rcPicture.top + 100);
    } });
    EXPECT_EQ(after, before) << "the picture left alone";
    EXPECT_EQ(outside, ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(StationPictureTest, TheScrollBarAndTheWheelMoveThePictureByRows)
{
    // Seven racks are more than the picture shows at once, and the positions run from 0 to 4. Page
    // down from 1 reaches that end and page up from 2 stops at 0.
    SetRacks(dlg->m_station, { 1, 1, 1, 1, 1, 1, 1 });
    struct Seen {
        std::string what;
        int pos;
        int bar;
    };
    std::vector<Seen> seen;
    COLORREF rowTwoAtTop = 0;
    // SendMessage returns only after the dialog has handled the scroll, so the stored position and
    // the control's thumb can be read at once and must agree.
    auto bar = [&](DialogScript& d, int code, int pos, const char* what) {
        ::SendMessage(d.Dialog(), WM_VSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(d.Item(IDC_STATION_SCROLL)));
        seen.push_back({ what, dlg->m_picture.scrollInfo.nPos, ::GetScrollPos(d.Item(IDC_STATION_SCROLL), SB_CTL) });
    };
    auto note = [&](const char* what) { seen.push_back({ what, dlg->m_picture.scrollInfo.nPos, -1 }); };
    Run({ [&](DialogScript& d) {
             bar(d, SB_LINEUP, 0, "line up at the top");
             bar(d, SB_LINEDOWN, 0, "line down");
             bar(d, SB_PAGEDOWN, 0, "page down");
             bar(d, SB_LINEDOWN, 0, "line down at the bottom");
             bar(d, SB_THUMBTRACK, 2, "thumb to 2");
             // No repaint is requested here, so tracking the thumb must redraw the picture by
             // itself. At position 0 this pixel would show the main rack's bitmap instead.
             rowTwoAtTop = Pixel(d, 28, 5);
             bar(d, SB_ENDSCROLL, 0, "end scroll");
             bar(d, SB_PAGEUP, 0, "page up");
             // The effect of wheel input is noted at the start of the next step, after the dialog
             // has had the chance to process it. That is why the wheel checks are spread over
             // several steps.
             testsupport::Input::Wheel(testsupport::Input::At(d.Dialog(), 200, 100), -1);
         },
        [&](DialogScript& d) {
            note("wheel towards the user, inside");
            testsupport::Input::Wheel(testsupport::Input::At(d.Dialog(), 200, 100), 1);
        },
        [&](DialogScript& d) {
            note("wheel away, inside");
            testsupport::Input::Wheel(testsupport::Input::At(d.Dialog(), 200, 300), -1);
        },
        [&](DialogScript& d) {
            note("wheel outside the picture");
            // With the panel collapsed, the bar and the wheel must both leave the position alone,
            // even at a point that scrolled the picture before.
            dlg->m_bPanelCollapsed = 1;
            bar(d, SB_LINEDOWN, 0, "collapsed: line down");
            testsupport::Input::Wheel(testsupport::Input::At(d.Dialog(), 200, 100), -1);
        },
        [&](DialogScript&) {
            note("collapsed: wheel");
            dlg->m_bPanelCollapsed = 0;
        } });
    // Pairs of stored position and thumb position in the order of the actions. A thumb of -1 marks
    // a wheel step, where the bar was not read.
    const std::vector<std::pair<int, int>> expected { { 0, 0 }, { 1, 1 }, { 4, 4 }, { 4, 4 }, { 2, 2 }, { 2, 2 },
        { 0, 0 }, { 1, -1 }, { 0, -1 }, { 0, -1 }, { 0, 0 }, { 0, -1 } };
    // Must stop the test on a mismatch, because the loop indexes both lists with the same counter.
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].pos, expected[i].first) << seen[i].what;
        if (expected[i].second >= 0) {
            EXPECT_EQ(seen[i].bar, expected[i].second) << seen[i].what;
        }
    }
    EXPECT_EQ(rowTwoAtTop, Colour("Rack/8Slot-1.bmp")) << "scrolled by 2 rows: row 2 at the top";
}

TEST_F(StationPictureTest, TheActivityBarGrowsBySixAndWrapsInTheFaultColour)
{
    SetRacks(dlg->m_station, { 1 });
    Place(dlg->m_station, 0, 0x0801);
    std::vector<int> widths;
    int barWidth = 0;
    COLORREF idle = 0, fault = 0, errorCode = 0, afterWrap = 0;
    BOOL faultState4 = FALSE, faultAbove = FALSE, faultError = FALSE, faultNone = TRUE;
    Run({ [&](DialogScript& d) {
        dlg->m_monitor.bMonitoring = 1;
        const CRect rc = dlg->m_picture.rcActivity;
        barWidth = rc.Width();
        const int midY = rc.top + rc.Height() / 2;
        dlg->StepActivityBar();
        idle = Pixel(d, rc.left + 2, midY);
        faultNone = dlg->HasModuleFault();
        dlg->m_station.modules[0].nModuleState = 4;
        faultState4 = dlg->HasModuleFault();
        // The probed pixel was already green after the first step, so red here means that the bar
        // is redrawn in the colour of the present state, not just lengthened in it.
        dlg->StepActivityBar();
        fault = Pixel(d, rc.left + 2, midY);
        dlg->m_station.modules[0].nModuleState = 9;
        faultAbove = dlg->HasModuleFault();
        // A state below 4 is no fault by itself; here the error code alone has to raise it.
        dlg->m_station.modules[0].nModuleState = 2;
        dlg->m_station.modules[0].nModuleError = 1;
        faultError = dlg->HasModuleFault();
        dlg->StepActivityBar();
        errorCode = Pixel(d, rc.left + 2, midY);
        dlg->m_station.modules[0].nModuleError = 0;
        // Three steps of 6 have been made by now, hence the expected first width of 18.
        widths.push_back(dlg->m_picture.nActivityWidth);
        // Steps until the width returns to 0. The limit of 40 keeps a bar that never wraps from
        // looping for ever.
        for (int i = 0; i < 40 && dlg->m_picture.nActivityWidth != 0; ++i) {
            dlg->StepActivityBar();
            widths.push_back(dlg->m_picture.nActivityWidth);
        }
        afterWrap = Pixel(d, rc.left + 2, midY);
        dlg->m_monitor.bMonitoring = 0;
    } });
    EXPECT_EQ(idle, 0x14FF14);
    EXPECT_FALSE(faultNone);
    EXPECT_TRUE(faultState4);
    EXPECT_TRUE(faultAbove);
    EXPECT_TRUE(faultError);
    EXPECT_EQ(fault, 0x0000FF);
    EXPECT_EQ(errorCode, 0x0000FF);
    ASSERT_GE(widths.size(), 2u);
    EXPECT_EQ(widths.front(), 18);
    // The last entry is the 0 of the wrap, so it is left out of the check for steady growth.
    for (size_t i = 1; i + 1 < widths.size(); ++i)
        EXPECT_EQ(widths[i], widths[i - 1] + 6);
    EXPECT_EQ(widths.back(), 0) << "past the rectangle the bar starts again";
    // The bar wraps as soon as another 6 would pass its rectangle: if that were 100 wide, 96 would
    // be the last width, since 102 no longer fits.
    EXPECT_GT(widths[widths.size() - 2] + 6, barWidth);
    EXPECT_EQ(afterWrap, 0xFFFFFF) << "the inside painted white";
}

// Timer 1: while monitoring it keeps the controls in the monitoring state and draws the bar; once monitoring has
// ended it puts the idle state back, resets the bar and stops.
TEST_F(StationPictureTest, TimerOneFollowsMonitoringAndStopsWhenItEnds)
{
    SetRacks(dlg->m_station, { 1 });
    std::string whileMonitoring, afterwards;
    bool scanGreyWhileMonitoring = false, listShown = false, tabsBack = false;
    int widthAfter = -1;
    UINT_PTR timerAgain = 0;
    Run({ [&](DialogScript& d) {
        apptest::Doc()->m_bOnline = 1;
        dlg->m_monitor.bMonitoring = 1;
        // Not 0, so the width of 0 read at the end can only come from the reset.
        dlg->m_picture.nActivityWidth = 30;
        dlg->SetTimer(CRemoteIoConfigDlg::kMonitorTimer, CRemoteIoConfigDlg::kMonitorMs, nullptr);
        // The timer runs on the virtual clock, so advancing it delivers the ticks without real
        // waiting.
        testsupport::VirtualClock::Advance(50);
        whileMonitoring = d.Text(IDC_STATION_MONITOR);
        scanGreyWhileMonitoring = !d.Enabled(IDC_STATION_SCAN);
        listShown = d.Visible(IDC_MODULE_LIST) && !d.Visible(IDC_STATION_TABS);
        dlg->m_monitor.bMonitoring = 0;
        testsupport::VirtualClock::Advance(50);
        afterwards = d.Text(IDC_STATION_MONITOR);
        tabsBack = !d.Visible(IDC_MODULE_LIST) && d.Visible(IDC_STATION_TABS);
        widthAfter = dlg->m_picture.nActivityWidth;
        // Stopped: a new timer 1 of another period would not be confused with it; KillTimer reports none left.
        timerAgain = ::KillTimer(d.Dialog(), CRemoteIoConfigDlg::kMonitorTimer);
        // The online flag belongs to the application's document and not to this dialog, so the
        // test has to put it back itself.
        apptest::Doc()->m_bOnline = 0;
    } });
    EXPECT_EQ(whileMonitoring, "Stop Monitor");
    EXPECT_TRUE(scanGreyWhileMonitoring);
    EXPECT_TRUE(listShown);
    EXPECT_EQ(afterwards, "Start Monitor");
    EXPECT_TRUE(tabsBack);
    EXPECT_EQ(widthAfter, 0);
    EXPECT_EQ(timerAgain, 0u) << "timer 1 was stopped";
}

} // namespace

// Working on the station picture with the mouse and the keyboard: selection kinds, the first tab's label, scrolled
// clicks, dragging extension racks and modules, the serial module's refusal, the keys and the popup menu.
#include "StationPictureFixture.h"

#include "model/StationOperations.h"
#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/MessageBoxScript.h"
#include "support/StationBuilder.h"
#include "support/StationDump.h"
#include "support/TabDump.h"

#include <gtest/gtest.h>

namespace {

using namespace picturetest;
using testsupport::DialogScript;
using testsupport::Input;

// The drag test queues this text before the editor opens, then checks that no expected box is left
// over, which proves the refusal was shown.
constexpr const char* kSerialRefused = "SCM can only be added to master rack! Please select another module!";

// The client point in the middle of a cell (column, row) with the picture unscrolled.
POINT CellPoint(int column, int row)
{
    // The point carries no scroll offset, so once the picture is scrolled the same point lies over
    // another row; the scrolling test relies on that.
    const CRect rc = CRemoteIoConfigDlg::CellRect(column, row);
    return POINT { rc.CenterPoint().x, rc.top + 20 };
}

// Compares two stations through their text dumps. An empty result means equal; otherwise each
// entry tells where they differ, so a failure can name the place.
std::vector<std::string> Differences(const CRemoteIoStation& a, const CRemoteIoStation& b)
{
    return testsupport::DumpDifferences(testsupport::DumpStation(a), testsupport::DumpStation(b));
}

// Gives an empty string for an empty list, so it can be streamed into a failure message without a
// check first.
std::string First(const std::vector<std::string>& paths) { return paths.empty() ? "" : paths.front(); }

// The clicks build on one another: the last three cases hit no cell and expect the selection that
// the "extension rack's first slot" case left behind, so the order of the table matters.
TEST_F(StationPictureTest, ClicksSelectByKindAndEmptySpaceKeepsTheSelection)
{
    // Type 1 has 8 slots and type 2 has 6, so the second rack's records start at 8. Only records 0
    // and 8 are configured, which gives both filled and empty slots to click.
    SetRacks(dlg->m_station, { 1, 2 });
    Place(dlg->m_station, 0, 0x0801);
    Place(dlg->m_station, 8, 0x0802);
    struct Case {
        const char* what;
        POINT at;
        int kind, index;
        CPoint cell;
        const char* tab;
    };
    // Slots start at column 3 on the main rack, after rack, power and adapter, but at column 2 on
    // an extension rack, which has no adapter. So column 4 of row 0 is record 4 - 3 = 1, and
    // column 2 of row 1 is record 8 + 0 = 8. A configured slot is kind 6, an empty one kind 5;
    // index -1 marks a power module or adapter.
    const Case cases[] = {
        { "main rack", CellPoint(0, 0), 1, 0, CPoint(0, 0), "Rack1" },
        { "extension rack", CellPoint(0, 1), 2, 1, CPoint(0, 1), "Rack2" },
        { "power", CellPoint(1, 1), 3, -1, CPoint(1, 1), "Rack2" },
        { "adapter", CellPoint(2, 0), 4, -1, CPoint(2, 0), "Rack1" },
        { "configured slot", CellPoint(3, 0), 6, 0, CPoint(3, 0), "Rack1" },
        { "empty slot", CellPoint(4, 0), 5, 1, CPoint(4, 0), "Rack1" },
        { "extension rack's first slot", CellPoint(2, 1), 6, 8, CPoint(2, 1), "Rack2" },
        { "beyond the rack's columns", CellPoint(12, 0), 6, 8, CPoint(2, 1), "Rack2" },
        { "no rack on the row", CellPoint(3, 2), 6, 8, CPoint(2, 1), "Rack2" },
        { "between the rows", POINT { 110, 68 }, 6, 8, CPoint(2, 1), "Rack2" },
    };
    struct Seen {
        int kind, index;
        CPoint cell, anchor;
        std::string tab;
    };
    std::vector<Seen> seen;
    std::vector<Step> steps;
    // Each step first records what the previous click left and then makes its own click, so the
    // result is read after the dialog has been idle again. The index is captured by value because
    // the steps run inside Run, after this loop has ended.
    for (size_t i = 0; i < std::size(cases); ++i)
        steps.push_back([&, i](DialogScript& d) {
            const Case& c = cases[i];
            if (i > 0)
                seen.push_back({ dlg->m_selection.nKind, dlg->m_selection.nIndex, dlg->m_selection.curCell, dlg->m_selection.anchorCell,
                    testsupport::TabItems(d.Item(IDC_STATION_TABS)).at(0) });
            Input::Click(Input::At(d.Dialog(), c.at.x, c.at.y));
        });
    // One step more than there are cases, to read the result of the last click.
    steps.push_back([&](DialogScript& d) {
        seen.push_back({ dlg->m_selection.nKind, dlg->m_selection.nIndex, dlg->m_selection.curCell, dlg->m_selection.anchorCell,
            testsupport::TabItems(d.Item(IDC_STATION_TABS)).at(0) });
    });
    Run(steps);
    // The loop below pairs results with cases by index, so a step that did not run must stop the
    // test here.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(seen[i].kind, c.kind) << c.what;
        EXPECT_EQ(seen[i].index, c.index) << c.what;
        EXPECT_EQ(seen[i].cell, c.cell) << c.what;
        EXPECT_EQ(seen[i].anchor, c.cell) << c.what << ": rows and racks coincide here";
        EXPECT_EQ(seen[i].tab, std::string("*>") + c.tab) << c.what;
    }

    // The hit test itself reports nothing for a point in no cell.
    dlg->m_selection.nKind = 6;
    // Called directly, the hit test clears the selection, whereas a click on empty space kept it
    // above. The kind is set to 6 beforehand so that the reset to 0 is visible.
    dlg->HitTest(CPoint(7, 10));
    EXPECT_EQ(dlg->m_selection.nKind, 0);
    EXPECT_EQ(dlg->m_selection.nIndex, -1);
    EXPECT_EQ(dlg->m_selection.curCell, CPoint(-1, -1));
}

TEST_F(StationPictureTest, AfterScrollingTheSameScreenPointSelectsTwoRowsDown)
{
    // Four racks of 8 slots: the row two further down starts at record 16.
    SetRacks(dlg->m_station, { 1, 1, 1, 1 });
    const POINT at = CellPoint(4, 0);
    // Starting at -1, a value no slot has, makes a step that never ran show up as a failure.
    int before = -1, after = -1;
    CPoint cellBefore, cellAfter;
    COLORREF frame = 0;
    Run({ [&](DialogScript& d) { Input::Click(Input::At(d.Dialog(), at.x, at.y)); },
        [&](DialogScript& d) {
            // Read before the scroll message and the second click, which replace the first click's
            // selection.
            before = dlg->m_selection.nIndex;
            cellBefore = dlg->m_selection.curCell;
            ::SendMessage(d.Dialog(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 2),
                reinterpret_cast<LPARAM>(d.Item(IDC_STATION_SCROLL)));
            testsupport::VirtualClock::Advance(1000); // not a double click
            Input::Click(Input::At(d.Dialog(), at.x, at.y));
        },
        [&](DialogScript& d) {
            after = dlg->m_selection.nIndex;
            cellAfter = dlg->m_selection.curCell;
            // Painted again before the pixel is read, so that the frame belongs to the selection
            // just made.
            dlg->RepaintModuleArea();
            // Columns are 30 pixels wide after a margin of 5, so column 4 begins at x = 125. The
            // selected cell is in row 2, yet its frame must appear on the top screen row.
            frame = Pixel(d, 30 * 4 + 5, 40); // the frame's left edge, on screen row 0
        } });
    // On the main rack column 4 is the second slot, record 1; the same column two rows down is
    // record 18, because extension racks have one leading column fewer.
    EXPECT_EQ(before, 1);
    EXPECT_EQ(cellBefore, CPoint(4, 0));
    EXPECT_EQ(after, 8 + 8 + 2) << "column 4 of an extension rack is its third slot";
    EXPECT_EQ(cellAfter, CPoint(4, 2));
    EXPECT_EQ(frame, 0x14C814) << "the green selection frame";
}

// Rack 3 dragged onto rack 1: the two exchange types and carry their modules; rack 2 keeps its own.
TEST_F(StationPictureTest, DraggingAnExtensionRackOntoAnotherSwapsThemWithTheirModules)
{
    CRemoteIoStation built;
    CStationOperations::ResetRemoteIoStation(&built);
    SetRacks(built, { 1, 2, 2, 1 }); // records 0-7, 8-13, 14-19, 20-27
    // Two different power ids, so that a swap which also carried the power modules along would be
    // noticed.
    built.racks[1].nPowerId = 1;
    built.racks[3].nPowerId = 2;
    FillModules(built, 0, 27);
    CStationOperations::CopyRemoteIoStation(&dlg->m_station, &built);
    CRemoteIoStation before;
    std::vector<std::string> differences;
    std::string tab;
    CPoint cell;
    Run({ [&](DialogScript& d) {
             dlg->RepaintModuleArea();
             // The snapshot is taken after the repaint, so anything that opening and painting the
             // editor changes in the station belongs to the baseline and is not blamed on the
             // drag.
             CStationOperations::CopyRemoteIoStation(&before, &dlg->m_station);
             const POINT from = CellPoint(0, 3), to = CellPoint(0, 1);
             // The drag passes through a point between the two racks instead of jumping straight
             // to the target.
             Input::Drag({ Input::At(d.Dialog(), from.x, from.y), Input::At(d.Dialog(), from.x, 150),
                 Input::At(d.Dialog(), to.x, to.y) });
         },
        [&](DialogScript& d) {
            CRemoteIoStation expected;
            CStationOperations::CopyRemoteIoStation(&expected, &before);
            // Only the rack types change places; the power ids stay in the expected station as
            // they were, so the comparison covers them too.
            std::swap(expected.racks[1].nRackId, expected.racks[3].nRackId);
            // Rack 1 now has 8 slots, records 8-15, and takes the modules that rack 3 had in
            // 20-27.
            for (int i = 0; i < 8; ++i)
                CStationOperations::CopyIoModuleRecord(&expected.modules[8 + i], &before.modules[20 + i]);
            // Rack 2 keeps its six modules, but they start two records later, at 16 instead of 14,
            // because the rack before it grew from 6 slots to 8.
            for (int i = 0; i < 6; ++i)
                CStationOperations::CopyIoModuleRecord(&expected.modules[16 + i], &before.modules[14 + i]);
            // Rack 3 is left with 6 slots, records 22-27, for the modules that rack 1 had in 8-13.
            // The total stays at 28 records, so no module is lost.
            for (int i = 0; i < 6; ++i)
                CStationOperations::CopyIoModuleRecord(&expected.modules[22 + i], &before.modules[8 + i]);
            differences = Differences(expected, dlg->m_station);
            tab = testsupport::TabItems(d.Item(IDC_STATION_TABS)).at(0);
            // The selection must follow the dragged rack to its new position, and the first tab's
            // label with it.
            cell = dlg->m_selection.curCell;
        } });
    EXPECT_TRUE(differences.empty()) << differences.size() << " differ, first " << First(differences);
    EXPECT_EQ(dlg->m_station.racks[1].nPowerId, 1) << "power modules stay with their positions";
    EXPECT_EQ(cell, CPoint(0, 1));
    EXPECT_EQ(tab, "*>Rack2");
}

// Without Ctrl a drag exchanges two slots; with Ctrl it overwrites the target and empties the
// source. A release outside every cell removes the module, and a release on a rack, power or
// adapter cell changes nothing.
TEST_F(StationPictureTest, DraggingAModuleMovesSwapsRemovesOrRefuses)
{
    enum Expect { kNothing, kMoved, kSwapped, kRemoved, kRefused };
    const struct {
        const char* what;
        CPoint from, to; // cells (column, row)
        bool ctrl;
        Expect expect;
        // Record indexes: column - 3 on the main rack, 8 + column - 2 on the extension rack. For
        // example, cell (4, 1) is record 10. The target is -1 where the release point is no slot.
        int source, target;
    } cases[] = {
        { "Ctrl+drag onto a configured slot", CPoint(3, 0), CPoint(5, 0), true, kMoved, 0, 2 },
        { "Ctrl+drag onto an empty slot", CPoint(3, 0), CPoint(2, 1), true, kMoved, 0, 8 },
        { "drag onto a configured slot", CPoint(4, 0), CPoint(6, 0), false, kSwapped, 1, 3 },
        { "drag onto the rack column", CPoint(4, 0), CPoint(0, 0), false, kNothing, 1, -1 },
        { "drag onto the power column", CPoint(4, 0), CPoint(1, 1), false, kNothing, 1, -1 },
        { "drag onto the adapter column", CPoint(4, 0), CPoint(2, 0), false, kNothing, 1, -1 },
        { "drag onto itself", CPoint(4, 0), CPoint(4, 0), false, kNothing, 1, -1 },
        { "released outside every cell", CPoint(9, 0), CPoint(14, 0), false, kRemoved, 6, -1 },
        { "the serial module onto an extension rack", CPoint(8, 0), CPoint(2, 1), false, kRefused, 5, 8 },
        { "the serial module moved onto an extension rack", CPoint(8, 0), CPoint(4, 1), true, kRefused, 5, 10 },
        { "a module of an extension rack onto the serial module", CPoint(3, 1), CPoint(8, 0), false, kRefused, 9, 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new editor for each case, so that neither the station nor the selection of one case
        // reaches the next.
        dlg = std::make_unique<CRemoteIoConfigDlg>(apptest::Frame());
        CRemoteIoStation built;
        CStationOperations::ResetRemoteIoStation(&built);
        SetRacks(built, { 1, 1 });
        // The serial module goes into record 5, column 8 of the main rack. On the extension rack
        // only record 9 is filled, so the refusals cover the serial module going to empty slots 8
        // and 10, and an exchange started from the other side.
        FillModules(built, 0, 7, 5);
        FillModules(built, 9, 9);
        CStationOperations::CopyRemoteIoStation(&dlg->m_station, &built);
        CRemoteIoStation before;
        std::vector<std::string> differences;
        // Must be queued before Run, which does not return until the dialog has closed.
        if (c.expect == kRefused)
            testsupport::MessageBoxScript::ExpectText(kSerialRefused);
        Run({ [&](DialogScript& d) {
                 dlg->RepaintModuleArea();
                 CStationOperations::CopyRemoteIoStation(&before, &dlg->m_station);
                 const POINT from = CellPoint(c.from.x, c.from.y), to = CellPoint(c.to.x, c.to.y);
                 // Ctrl is held from before the press until after the release, then let go, so
                 // that it does not affect later cases.
                 if (c.ctrl)
                     Input::KeyDown(VK_CONTROL);
                 // The way point at y = 100 lies below the first row, so even the drag onto itself
                 // really leaves its cell and comes back.
                 Input::Drag({ Input::At(d.Dialog(), from.x, from.y), Input::At(d.Dialog(), (from.x + to.x) / 2, 100),
                     Input::At(d.Dialog(), to.x, to.y) });
                 if (c.ctrl)
                     Input::KeyUp(VK_CONTROL);
             },
            [&](DialogScript&) {
                // Starts as a copy of the snapshot and stays so for kNothing and kRefused: those
                // cases require that not one record changed.
                CRemoteIoStation expected;
                CStationOperations::CopyRemoteIoStation(&expected, &before);
                if (c.expect == kMoved) {
                    CStationOperations::CopyIoModuleRecord(&expected.modules[c.target], &before.modules[c.source]);
                    CStationOperations::ClearIoModuleRecord(&expected.modules[c.source]);
                } else if (c.expect == kSwapped) {
                    // Both records are copied from the snapshot, so the first copy cannot spoil
                    // the source of the second.
                    CStationOperations::CopyIoModuleRecord(&expected.modules[c.target], &before.modules[c.source]);
                    CStationOperations::CopyIoModuleRecord(&expected.modules[c.source], &before.modules[c.target]);
                } else if (c.expect == kRemoved) {
                    CStationOperations::ClearIoModuleRecord(&expected.modules[c.source]);
                }
                differences = Differences(expected, dlg->m_station);
            } });
        EXPECT_TRUE(differences.empty()) << differences.size() << " differ, first " << First(differences);
        // A refusal that showed no message box would leave its expected text pending and fail
        // here.
        EXPECT_EQ(testsupport::MessageBoxScript::PendingCount(), 0u);
        if (c.expect == kMoved || c.expect == kSwapped) {
            EXPECT_EQ(dlg->m_selection.curCell, CPoint(c.to.x, c.to.y));
        }
    }
}

// The serial module exchanged with another module and back: each record holds a configuration of its own, and the
// sanitizers see no double release and no leak.
TEST_F(StationPictureTest, ASerialModuleSwappedTwiceIsBackWithItsOwnConfiguration)
{
    CRemoteIoStation built;
    CStationOperations::ResetRemoteIoStation(&built);
    SetRacks(built, { 1 });
    FillModules(built, 0, 7, 5);
    CStationOperations::CopyRemoteIoStation(&dlg->m_station, &built);
    CRemoteIoStation before;
    // A borrowed pointer that is merely compared with null after the run; the second swap may have
    // released the object by then, so it must not be dereferenced.
    const CSerialModuleConfig* afterOne = nullptr;
    bool sourceEmptyOfSerial = false;
    std::vector<std::string> differences;
    // Columns 8 and 10 are records 5 and 7, so the serial module goes to record 7 and an ordinary
    // module comes back to record 5.
    auto swap = [&](DialogScript& d) {
        const POINT a = CellPoint(8, 0), b = CellPoint(10, 0);
        Input::Drag({ Input::At(d.Dialog(), a.x, a.y), Input::At(d.Dialog(), b.x, b.y) });
    };
    Run({ [&](DialogScript& d) {
             dlg->RepaintModuleArea();
             CStationOperations::CopyRemoteIoStation(&before, &dlg->m_station);
             swap(d);
         },
        [&](DialogScript& d) {
            afterOne = dlg->m_station.modules[7].pSerial.get();
            // The source record must give up its serial configuration when the ordinary module
            // arrives, or two records would claim one.
            sourceEmptyOfSerial = dlg->m_station.modules[5].pSerial == nullptr;
            // Back again: the serial module now lies in slot 7.
            const POINT a = CellPoint(10, 0), b = CellPoint(8, 0);
            Input::Drag({ Input::At(d.Dialog(), a.x, a.y), Input::At(d.Dialog(), b.x, b.y) });
        },
        [&](DialogScript&) { differences = Differences(before, dlg->m_station); } });
    EXPECT_NE(afterOne, nullptr);
    EXPECT_TRUE(sourceEmptyOfSerial);
    EXPECT_TRUE(differences.empty()) << differences.size() << " differ, first " << First(differences);
    ASSERT_NE(dlg->m_station.modules[5].pSerial, nullptr);
    // The contents equal the snapshot's but the object is another one, which shows that copying a
    // station duplicates the configuration instead of sharing it.
    EXPECT_NE(dlg->m_station.modules[5].pSerial.get(), before.modules[5].pSerial.get());
    EXPECT_EQ(dlg->m_station.modules[7].pSerial, nullptr);
}

TEST_F(StationPictureTest, NoDragWhileMonitoringAndAReleaseOutsideThePictureOnlyEndsThePress)
{
    CRemoteIoStation built;
    CStationOperations::ResetRemoteIoStation(&built);
    SetRacks(built, { 1 });
    FillModules(built, 0, 3);
    CStationOperations::CopyRemoteIoStation(&dlg->m_station, &built);
    CRemoteIoStation before;
    std::vector<std::string> monitoring, outside;
    // Both start at the opposite of the expected value, so a step that did not run cannot pass.
    BYTE pressed = 0, pressedAfter = 1;
    Run({ [&](DialogScript& d) {
             dlg->RepaintModuleArea();
             CStationOperations::CopyRemoteIoStation(&before, &dlg->m_station);
             // Switched on after the snapshot and off again in the next step, so that monitoring
             // blocks the first drag but plays no part in the second half.
             dlg->m_monitor.bMonitoring = 1;
             const POINT a = CellPoint(3, 0), b = CellPoint(5, 0);
             Input::Drag({ Input::At(d.Dialog(), a.x, a.y), Input::At(d.Dialog(), b.x, b.y) });
         },
        [&](DialogScript& d) {
            dlg->m_monitor.bMonitoring = 0;
            monitoring = Differences(before, dlg->m_station);
            testsupport::VirtualClock::Advance(1000); // not a double click
            const POINT a = CellPoint(3, 0);
            // Pressed without a release, so that the next step finds the button still down.
            Input::Press(Input::At(d.Dialog(), a.x, a.y));
        },
        [&](DialogScript& d) {
            pressed = dlg->m_selection.bButtonPressed;
            // Released below the picture: the press ends, the module stays.
            ::SendMessage(d.Dialog(), WM_LBUTTONUP, 0, MAKELPARAM(200, 320));
            // SendMessage returns after the dialog has handled the message, so the flag can be
            // read at once. Unlike the release outside every cell in the drag test, this one must
            // not remove the module.
            pressedAfter = dlg->m_selection.bButtonPressed;
            outside = Differences(before, dlg->m_station);
            // The dialog got its release by a direct message; this one lets go of the scripted
            // button pressed in the step before.
            Input::Release(Input::At(d.Dialog(), 200, 320));
        } });
    EXPECT_TRUE(monitoring.empty()) << "first " << First(monitoring);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(pressedAfter, 0);
    EXPECT_TRUE(outside.empty()) << "first " << First(outside);
}

// An editor that records the command entry points its keys reach.
class CRecordingEditor : public CRemoteIoConfigDlg {
public:
    using CRemoteIoConfigDlg::CRemoteIoConfigDlg;
    // None of the four overrides calls the base class, so the station stays as it was and nothing
    // is cut or copied. The popup test depends on that: its slot is still filled when the menu
    // opens.
    void DeleteSelection() override { calls.push_back("Delete"); }
    void CutModule() override { calls.push_back("Cut"); }
    void CopyModule() override { calls.push_back("Copy"); }
    void PasteModule() override { calls.push_back("Paste"); }
    std::vector<std::string> calls;
};

TEST_F(StationPictureTest, KeysReachTheCommandsAndTheMenuKeyOpensThePopupAtTheCorner)
{
    auto recording = std::make_unique<CRecordingEditor>(apptest::Frame());
    // Stays valid after the move below, because only ownership passes to dlg while the object
    // stays where it is. It gives access to the recorded calls, which the base class pointer does
    // not.
    CRecordingEditor& editor = *recording;
    dlg = std::move(recording);
    SetRacks(dlg->m_station, { 1 });
    Place(dlg->m_station, 0, 0x0801);
    POINT corner {}, menuAt { -1, -1 };
    std::vector<std::string> items;
    std::vector<bool> enabled;
    // Queued directly instead of through Run, which then adds just the closing step. The click
    // comes first because the menu expected later is that of a configured slot.
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        const POINT at = CellPoint(3, 0);
        Input::Click(Input::At(d.Dialog(), at.x, at.y));
        Input::Key(VK_DELETE);
        Input::Chord("Ctrl+X");
        Input::Chord("Ctrl+C");
        Input::Chord("Ctrl+V");
        Input::Key('X'); // without Ctrl: nothing
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        // Converted to screen coordinates, since the popup's window rectangle is compared with it.
        corner = Input::At(d.Dialog(), 5, 5);
        Input::Key(VK_APPS);
    });
    testsupport::MenuScript::Inspect([&](const testsupport::MenuSnapshot& menu) {
        for (const auto& item : menu.items) {
            items.push_back(item.separator ? "-" : item.label);
            enabled.push_back(item.enabled);
        }
        // "#32768" is the window class Windows uses for popup menus. If none is found, menuAt
        // keeps (-1, -1) and the position check fails.
        const HWND popup = ::FindWindow("#32768", nullptr);
        RECT rc {};
        if (popup != nullptr && ::GetWindowRect(popup, &rc))
            menuAt = POINT { rc.left, rc.top };
    });
    // Closes the menu without choosing a command, so the recorded calls come from the keys alone.
    testsupport::MenuScript::Cancel();
    Run({});
    EXPECT_EQ(editor.calls, (std::vector<std::string> { "Delete", "Cut", "Copy", "Paste" }));
    EXPECT_EQ(items, (std::vector<std::string> { "Add", "Change", "Update", "-", "Cut", "Copy", "Paste", "Delete", "-",
                         "Intelligent module configuration..." }));
    // A configured module without a mark, nothing on the clipboard: what it can do is enabled.
    std::vector<std::string> enabledItems;
    // The two lists were filled together, one entry per menu item, so one index serves both;
    // separators are left out.
    for (size_t i = 0; i < enabled.size(); ++i)
        if (enabled[i] && items[i] != "-")
            enabledItems.push_back(items[i]);
    EXPECT_EQ(enabledItems, (std::vector<std::string> { "Change", "Cut", "Copy", "Delete" }));
    EXPECT_EQ(menuAt.x, corner.x);
    EXPECT_EQ(menuAt.y, corner.y);
}

} // namespace

namespace {

// A layout of more slots than records (a damaged file): the rack move works on the 68 records that exist; what
// would land beyond them is not kept, and nothing is read or written past the last record.
TEST(StationRackMoveTest, ALayoutBeyondTheLastRecordMovesOnlyTheRecordsThatExist)
{
    // Neither a running program nor a window is needed: the editor is not shown, and the rack move
    // is called directly on its station.
    auto dlg = std::make_unique<CRemoteIoConfigDlg>();
    CRemoteIoStation built;
    CStationOperations::ResetRemoteIoStation(&built);
    // 12 + 8 + 4 x 12 = 68 records, then rack 6 (6 slots) and rack 7 (12) lie wholly beyond them.
    SetRacks(built, { 0, 1, 0, 0, 0, 0, 2, 0 });
    // All 68 records are filled, so a module that is lost or lands in the wrong place shows in the
    // comparisons below.
    FillModules(built, 0, 67);
    CStationOperations::CopyRemoteIoStation(&dlg->m_station, &built);
    CRemoteIoStation before;
    CStationOperations::CopyRemoteIoStation(&before, &dlg->m_station);

    // The types are exchanged before the modules move, so MoveRackModules finds the new layout in
    // the station: rack 1 with 6 slots and rack 6 with 8.
    CRemoteIoConfigDlg::SwapRackEntries(dlg->m_station.racks[1], dlg->m_station.racks[6]);
    dlg->MoveRackModules(1, 6);

    EXPECT_EQ(dlg->m_station.racks[1].nRackId, 2);
    EXPECT_EQ(dlg->m_station.racks[6].nRackId, 1);
    // New rack 1 (6 slots, records 12-17) takes rack 6's old modules: there were none.
    for (int m = 12; m < 18; ++m)
        EXPECT_EQ(std::as_const(dlg->m_station.modules)[m].nConfigModuleId, 0) << m;
    // Racks 2-5 follow the old rack 1: records 20-67 move to 18-65.
    for (int m = 18; m < 66; ++m)
        EXPECT_TRUE(testsupport::DumpDifferences(testsupport::DumpModule(std::as_const(dlg->m_station.modules)[m]),
            testsupport::DumpModule(std::as_const(before.modules)[m + 2])).empty()) << m;
    // New rack 6 starts at record 66: the old rack 1's first two modules are all that fit.
    for (int m = 66; m < 68; ++m)
        EXPECT_TRUE(testsupport::DumpDifferences(testsupport::DumpModule(std::as_const(dlg->m_station.modules)[m]),
            testsupport::DumpModule(std::as_const(before.modules)[m - 54])).empty()) << m;
    // Rack 0 lies before both exchanged racks, so its 12 records must stay as they were.
    for (int m = 0; m < 12; ++m)
        EXPECT_TRUE(testsupport::DumpDifferences(testsupport::DumpModule(std::as_const(dlg->m_station.modules)[m]),
            testsupport::DumpModule(std::as_const(before.modules)[m])).empty()) << m;
}

} // namespace

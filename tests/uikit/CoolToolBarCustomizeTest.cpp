// Customising cool tool bars: the context menu of a button and its six commands (each offered first to the
// notification window, which may take it over), the platform dialog's questions, and buttons dragged within a bar,
// between the frame's two bars and off them, with the separator gestures at a button's own edges.
#include "UikitFrame.h"

#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "support/ToolBarButtons.h"
#include "win/globalmem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace uikittest;
using testsupport::Input;
using testsupport::MenuScript;
using testsupport::MenuSnapshot;
using testsupport::Pump;

namespace {

constexpr UINT SEP = ID_SEPARATOR;

std::vector<UINT> CommandsOf(const std::vector<UINT>& buttons)
{
    std::vector<UINT> ids;
    for (UINT id : buttons)
        if (id != SEP)
            ids.push_back(id);
    return ids;
}

// The frame's two bars customisable by the library, in customisation mode, their drop targets registered and the
// frame as their notification window, which logs the operations and answers them with veto.
struct CustomizeScene {
    UikitApp a;
    CUICoolToolBar& net = a.frame->m_wndNetworkToolBar;
    CUICoolToolBar& std = a.frame->m_wndToolBar;
    std::vector<int> operations; // selection changes left out
    std::function<LRESULT(int)> veto = [](int) { return 0; };

    CustomizeScene()
    {
        for (CUICoolToolBar* pBar : { &net, &std }) {
            const std::vector<UINT> ids = CommandsOf(testsupport::ToolBarButtonIds(*pBar));
            pBar->SetCustomizableCommands(ids.data(), static_cast<int>(ids.size()));
            pBar->SetCustomizable(TRUE, TRUE);
            pBar->SetCustomizeMode(TRUE);
            EXPECT_TRUE(pBar->RegisterDropTarget());
            pBar->SetNotifyWindow(a.frame->m_hWnd);
        }
        a.frame->m_onNotify = [this](NMHDR* pHdr, LRESULT* pResult) {
            if (pHdr->code != CTBN_CUSTOMIZE)
                return false;
            const int operation = reinterpret_cast<NMCTBCUSTOMIZE*>(pHdr)->nOperation;
            if (operation != ID_CTB_SELECTION_CHANGED)
                operations.push_back(operation);
            *pResult = veto(operation);
            return true;
        };
        Pump();
    }
    ~CustomizeScene() { a.frame->m_onNotify = nullptr; }

    // A screen point in button i of bar: fx across its width (0.25 left half, 0.75 right half).
    static POINT On(CUICoolToolBar& bar, int i, double fx = 0.5)
    {
        CRect r;
        bar.GetItemRect(i, &r);
        return Input::At(bar.m_hWnd, r.left + static_cast<int>(r.Width() * fx), r.top + r.Height() / 2);
    }
    // Drags button i of bar to a screen point and releases it there.
    void DragTo(CUICoolToolBar& bar, int i, POINT to)
    {
        const POINT from = On(bar, i);
        Input::Drag({ from, POINT { from.x, from.y + 3 }, to, to });
        Pump();
    }
    POINT Away() const { return Input::At(a.frame->m_hWnd, 400, 400); }
};

std::vector<UINT> Ids(const CUICoolToolBar& bar) { return testsupport::ToolBarButtonIds(bar); }

std::vector<UINT> Without(std::vector<UINT> ids, size_t i)
{
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
    return ids;
}

std::vector<UINT> With(std::vector<UINT> ids, size_t i, UINT id)
{
    ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(i), id);
    return ids;
}

TEST(CoolToolBarCustomize, TheContextMenuOffersWhatSuitsTheButtonAndItsNeighbours)
{
    CustomizeScene s;
    s.net.SetButtonText(0, "Add");
    const int last = static_cast<int>(kNetworkButtons.size()) - 1;
    const struct {
        int index;
        bool imageItems; // Image Only and Image and Text enabled
        bool imageOnlyChecked;
        bool imageAndTextChecked;
        bool before;
        bool after;
    } cases[] = {
        { 0, true, false, true, false, true },    // the first button, with a text
        { 1, true, true, false, true, false },    // a separator follows
        { 2, false, true, false, true, true },    // a separator: no image items
        { 3, true, true, false, false, true },    // a separator before it
        { last, true, true, false, true, false }, // the last button
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        MenuSnapshot shown;
        MenuScript::Inspect([&](const MenuSnapshot& m) { shown = m; });
        MenuScript::Cancel();
        EXPECT_TRUE(s.net.ShowCustomizeMenu(c.index, CPoint(100, 100)));
        Pump();
        std::vector<std::string> labels;
        for (const auto& item : shown.items)
            labels.push_back(item.separator ? "-" : item.label);
        EXPECT_EQ(labels, (std::vector<std::string> { "Delete", "-", "Button Appearance...", "Image Only",
                              "Image and Text", "-", "Put Separator Before", "Put Separator After" }));
        if (labels.size() != 8)
            continue;
        EXPECT_TRUE(shown.FindPath("Delete")->enabled);
        EXPECT_TRUE(shown.FindPath("Button Appearance...")->enabled);
        EXPECT_EQ(shown.FindPath("Image Only")->enabled, c.imageItems);
        EXPECT_EQ(shown.FindPath("Image and Text")->enabled, c.imageItems);
        EXPECT_EQ(shown.FindPath("Image Only")->checked, c.imageOnlyChecked);
        EXPECT_EQ(shown.FindPath("Image and Text")->checked, c.imageAndTextChecked);
        EXPECT_EQ(shown.FindPath("Put Separator Before")->enabled, c.before);
        EXPECT_EQ(shown.FindPath("Put Separator After")->enabled, c.after);
    }
    EXPECT_FALSE(s.net.ShowCustomizeMenu(99, CPoint(100, 100)));

    // As a user meets it: a right click selects the button and opens its menu; the bar runs the command chosen.
    MenuScript::ChoosePath("Delete");
    Input::Click(CustomizeScene::On(s.net, 4), testsupport::MouseButton::Right);
    Pump();
    EXPECT_EQ(Ids(s.net), Without(kNetworkButtons, 4));
    EXPECT_EQ(s.operations, (std::vector<int> { static_cast<int>(ID_CTB_DELETE) }));
    // The same numbers sent to the main window are the application's, not the bar's.
    s.a.frame->SendMessage(WM_COMMAND, ID_CTB_DELETE);
    EXPECT_EQ(Ids(s.net), Without(kNetworkButtons, 4));
}

TEST(CoolToolBarCustomize, TheCommandsChangeTheButtonUnlessTheReceiverTakesThemOver)
{
    CustomizeScene s;
    CUICoolToolBar& bar = s.net;
    auto choose = [&](int index, const std::string& label) {
        bar.SetCustomizedButton(index);
        MenuScript::ChoosePath(label);
        EXPECT_TRUE(bar.ShowCustomizeMenu(index, CPoint(100, 100)));
        Pump();
    };
    // Image Only, then Image and Text, gives the former text back; a button that never had one takes its tip.
    bar.SetButtonText(0, "Plus");
    choose(0, "Image Only");
    EXPECT_EQ(bar.GetButtonText(0), "");
    EXPECT_EQ(bar.GetCustomText(ID_EDIT_ADD), "Plus");
    choose(0, "Image and Text");
    EXPECT_EQ(bar.GetButtonText(0), "Plus");
    choose(1, "Image and Text");
    EXPECT_EQ(bar.GetButtonText(1), "Remove");
    choose(1, "Button Appearance...");
    EXPECT_EQ(bar.GetButtonText(1), "Remove");

    choose(4, "Put Separator Before");
    std::vector<UINT> expected = With(kNetworkButtons, 4, SEP);
    EXPECT_EQ(Ids(bar), expected);
    EXPECT_EQ(bar.GetCustomizedButton(), 5); // still the same button
    choose(5, "Put Separator After");
    expected = With(expected, 6, SEP);
    EXPECT_EQ(Ids(bar), expected);
    choose(5, "Delete");
    expected = Without(expected, 5);
    EXPECT_EQ(Ids(bar), expected);
    EXPECT_EQ(bar.GetCustomizedButton(), -1);
    EXPECT_EQ(s.operations, (std::vector<int> { ID_CTB_IMAGE_ONLY, ID_CTB_IMAGE_AND_TEXT, ID_CTB_IMAGE_AND_TEXT,
                                ID_CTB_APPEARANCE, ID_CTB_SEPARATOR_BEFORE, ID_CTB_SEPARATOR_AFTER, ID_CTB_DELETE }));

    // A receiver answering nonzero keeps the bar as it is, whatever the command.
    s.veto = [](int) { return 1; };
    for (const char* label : { "Delete", "Image Only", "Put Separator Before", "Put Separator After" }) {
        SCOPED_TRACE(label);
        choose(0, label);
        EXPECT_EQ(Ids(bar), expected);
        EXPECT_EQ(bar.GetButtonText(0), "Plus");
    }
    bar.SetButtonText(3, "");
    choose(3, "Image and Text");
    EXPECT_EQ(bar.GetButtonText(3), "");
}

TEST(CoolToolBarCustomize, APlatformDialogAsksForTheCustomisableCommands)
{
    CustomizeScene s;
    const UINT commands[] = { ID_EDIT_ADD, 40999, IDS_VERB_OPEN, ID_NETWORK_SCAN };
    s.net.SetCustomizableCommands(commands, 4);
    s.net.SetCustomizable(TRUE, FALSE);
    EXPECT_TRUE(s.net.IsCustomizable(FALSE));
    EXPECT_FALSE(s.net.IsCustomizable(TRUE));
    const struct {
        int item;
        int buffer;
        BOOL answer;
        const char* text;
    } cases[] = {
        { 0, 64, TRUE, "Add" },
        { 1, 64, TRUE, "???" }, // no string
        { 2, 64, TRUE, "???" }, // a string without a tip
        { 3, 8, TRUE, "Scan De" }, // a full buffer, terminated
        { 3, 0, TRUE, "" },
        { 4, 64, FALSE, "" },
        { -1, 64, FALSE, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        char text[64];
        std::memset(text, 'x', sizeof text);
        NMTOOLBAR nm {};
        nm.hdr.hwndFrom = s.net.m_hWnd;
        nm.hdr.idFrom = static_cast<UINT_PTR>(s.net.GetDlgCtrlID());
        nm.hdr.code = TBN_GETBUTTONINFO;
        nm.iItem = c.item;
        nm.cchText = c.buffer;
        nm.pszText = text;
        const LRESULT answer = ::SendMessage(::GetParent(s.net.m_hWnd), WM_NOTIFY, nm.hdr.idFrom,
            reinterpret_cast<LPARAM>(&nm));
        EXPECT_EQ(answer, c.answer);
        if (!c.answer)
            continue;
        EXPECT_EQ(nm.tbButton.iBitmap, c.item);
        EXPECT_EQ(nm.tbButton.idCommand, static_cast<int>(commands[c.item]));
        EXPECT_EQ(nm.tbButton.fsState, TBSTATE_ENABLED);
        if (c.buffer > 0) {
            EXPECT_STREQ(text, c.text);
        } else {
            EXPECT_EQ(text[0], 'x');
        }
    }
    // Without commands a bar cannot be made customisable.
    s.net.SetCustomizableCommands(nullptr, 0);
    s.net.SetCustomizable(TRUE, TRUE);
    EXPECT_FALSE(s.net.IsCustomizable(TRUE));
    EXPECT_FALSE(s.net.IsCustomizable(FALSE));
}

TEST(CoolToolBarCustomize, AButtonDroppedOnItsOwnEdgesMovesSeparatorsElseItMoves)
{
    // kNetworkButtons: Add, Remove, |, Online, Scan, Download, ...
    const struct {
        const char* name;
        int from;
        int onto;
        double fx;
        std::vector<UINT> expected;
    } cases[] = {
        { "right half of itself: a separator before", 4, 4, 0.75, With(kNetworkButtons, 4, SEP) },
        { "left half of itself: a separator after", 4, 4, 0.25, With(kNetworkButtons, 5, SEP) },
        { "already a separator before", 3, 3, 0.75, kNetworkButtons },
        { "just right of the following separator: it goes", 1, 3, 0.25, Without(kNetworkButtons, 2) },
        { "just left of the preceding separator: it goes", 3, 1, 0.75, Without(kNetworkButtons, 2) },
        { "elsewhere: moved", 0, 4, 0.75, With(Without(kNetworkButtons, 0), 4, ID_EDIT_ADD) },
        { "to the front", 5, 0, 0.25, With(Without(kNetworkButtons, 5), 0, ID_NETWORK_DOWNLOAD) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CustomizeScene s;
        s.DragTo(s.net, c.from, CustomizeScene::On(s.net, c.onto, c.fx));
        EXPECT_EQ(Ids(s.net), c.expected);
        EXPECT_EQ(s.net.GetDraggedButton(), -1);
        EXPECT_EQ(::GetCapture(), nullptr);
        TBINSERTMARK mark {0, 0};
        s.net.SendMessage(TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
        EXPECT_EQ(mark.iButton, -1);
    }
}

TEST(CoolToolBarCustomize, DraggedOffEveryBarAButtonGoesUnlessEscapeKeepsIt)
{
    CustomizeScene s;
    s.DragTo(s.net, 3, s.Away());
    EXPECT_EQ(Ids(s.net), Without(kNetworkButtons, 3));
    // The same in one jump: the first move after the press lands far off the bar, so the drag is never reported
    // over it.
    testsupport::ScriptModalStep("dragstart", [&s](win::ModalLoop&) {
        Input::Move(s.Away());
        Input::Release(s.Away());
    });
    testsupport::VirtualClock::Advance(1000); // no double click
    Input::Press(CustomizeScene::On(s.net, 3));
    Pump();
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    EXPECT_EQ(Ids(s.net), Without(Without(kNetworkButtons, 3), 3));
    EXPECT_EQ(::GetCapture(), nullptr);

    // Esc while the button is still held cancels; the release afterwards changes nothing.
    const POINT from = CustomizeScene::On(s.net, 0);
    Input::Press(from);
    Input::Move(POINT { from.x, from.y + 3 });
    Input::Move(s.Away());
    Input::KeyDown(VK_ESCAPE);
    Pump();
    Input::KeyUp(VK_ESCAPE);
    Input::Release(s.Away());
    Pump();
    EXPECT_EQ(Ids(s.net), Without(Without(kNetworkButtons, 3), 3));
    EXPECT_EQ(::GetCapture(), nullptr);

    // Ctrl over its own bar is refused, and the button stays.
    Input::KeyDown(VK_CONTROL);
    s.DragTo(s.net, 0, CustomizeScene::On(s.net, 5, 0.75));
    Input::KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(Ids(s.net), Without(Without(kNetworkButtons, 3), 3));

    // Out of customisation mode a press runs the command again and drags nothing.
    s.net.SetCustomizeMode(FALSE);
    s.std.SetCustomizeMode(FALSE);
    s.a.frame->m_log.clear();
    s.DragTo(s.std, 0, s.Away());
    Input::Click(CustomizeScene::On(s.std, 0));
    Pump();
    EXPECT_EQ(Ids(s.std), kStandardButtons);
    EXPECT_EQ(s.a.frame->m_log, (std::vector<std::string> { "new" }));
}

TEST(CoolToolBarCustomize, ButtonsMoveBetweenBarsOrWithCtrlAreCopied)
{
    for (const bool ctrl : { false, true }) {
        SCOPED_TRACE(ctrl ? "Ctrl" : "plain");
        CustomizeScene s;
        if (ctrl)
            Input::KeyDown(VK_CONTROL);
        s.DragTo(s.std, 0, CustomizeScene::On(s.net, 1, 0.75));
        if (ctrl)
            Input::KeyUp(VK_CONTROL);
        Pump();
        EXPECT_EQ(Ids(s.net), With(kNetworkButtons, 2, ID_FILE_NEW));
        EXPECT_EQ(Ids(s.std), ctrl ? kStandardButtons : Without(kStandardButtons, 0));
        // Back again; with Ctrl the standard bar carries the command already and refuses it, and the refused
        // button stays where it was.
        s.DragTo(s.net, 2, CustomizeScene::On(s.std, 2, 0.75));
        if (!ctrl) {
            EXPECT_EQ(Ids(s.std), With(Without(kStandardButtons, 0), 3, ID_FILE_NEW));
            EXPECT_EQ(Ids(s.net), kNetworkButtons);
        } else {
            EXPECT_EQ(Ids(s.std), kStandardButtons);
            EXPECT_EQ(Ids(s.net), With(kNetworkButtons, 2, ID_FILE_NEW));
        }
    }
}

// A data object holding one command-button block.
struct DropData {
    COleDataSource source;
    COleDataObject data;
    explicit DropData(const std::vector<BYTE>& block)
    {
        HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, block.size());
        std::memcpy(::GlobalLock(h), block.data(), block.size());
        ::GlobalUnlock(h);
        source.CacheGlobalData(CMFCToolBar::GetCommandButtonFormat(), h);
        data.Attach(&source, FALSE);
    }
    static std::vector<BYTE> Record(int nID, const char* text)
    {
        std::unique_ptr<COleDataSource> p(CMFCToolBar::CreateCommandButtonData(text, 2, nID, 0));
        const HGLOBAL h = p->FindGlobalData(CMFCToolBar::GetCommandButtonFormat());
        const auto* bytes = static_cast<const BYTE*>(::GlobalLock(h));
        std::vector<BYTE> block(bytes, bytes + ::GlobalSize(h));
        ::GlobalUnlock(h);
        return block;
    }
};

TEST(CoolToolBarCustomize, DropsFromElsewhereAreCheckedBeforeTheyAreTaken)
{
    CustomizeScene s;
    CDragDropTarget& target = static_cast<CDragDropTarget&>(*s.net.GetDropTarget());
    CRect r;
    s.net.GetItemRect(1, &r);
    const CPoint rightOfRemove(r.left + r.Width() * 3 / 4, r.CenterPoint().y);
    std::vector<BYTE> truncated = DropData::Record(40901, "Far");
    truncated.resize(6);
    const struct {
        const char* name;
        std::vector<BYTE> block;
        DWORD keys;
        DROPEFFECT effect;
        std::vector<UINT> after;
    } cases[] = {
        { "a new command", DropData::Record(40901, "Far\tCtrl+F"), 0, DROPEFFECT_MOVE,
            With(kNetworkButtons, 2, 40901) },
        { "copied", DropData::Record(40902, "Near"), MK_CONTROL, DROPEFFECT_COPY, With(kNetworkButtons, 2, 40902) },
        { "a separator record", DropData::Record(0, ""), 0, DROPEFFECT_MOVE, With(kNetworkButtons, 2, SEP) },
        { "a command the bar carries", DropData::Record(ID_NETWORK_SCAN, "Scan"), 0, DROPEFFECT_NONE,
            kNetworkButtons },
        { "a submenu", DropData::Record(-1, "Menu"), 0, DROPEFFECT_NONE, kNetworkButtons },
        { "a truncated block", truncated, 0, DROPEFFECT_NONE, kNetworkButtons },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DropData d(c.block);
        EXPECT_EQ(target.OnDragEnter(&s.net, &d.data, c.keys, rightOfRemove), c.effect);
        TBINSERTMARK mark {};
        s.net.SendMessage(TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
        EXPECT_EQ(mark.iButton, c.effect == DROPEFFECT_NONE ? -1 : 1);
        if (c.effect != DROPEFFECT_NONE)
            EXPECT_TRUE(target.OnDrop(&s.net, &d.data, c.effect, rightOfRemove));
        else
            target.OnDragLeave(&s.net);
        EXPECT_EQ(Ids(s.net), c.after);
        if (c.after != kNetworkButtons) {
            if (c.after[2] == 40901) {
                EXPECT_EQ(s.net.GetButtonText(2), "Far");
            }
            s.net.SendMessage(TB_DELETEBUTTON, 2);
        }
    }
    // Another format over the bar: handled, nothing offered.
    COleDataSource other;
    other.CacheGlobalData(0x7777, ::GlobalAlloc(GMEM_MOVEABLE, 4));
    COleDataObject otherData;
    otherData.Attach(&other, FALSE);
    EXPECT_EQ(target.OnDragOver(&s.net, &otherData, 0, rightOfRemove), DROPEFFECT_NONE);

    // A separator record needs a bar with buttons.
    while (s.net.GetToolBarCtrl().GetButtonCount() > 0)
        s.net.SendMessage(TB_DELETEBUTTON, 0);
    DropData sep(DropData::Record(0, ""));
    target.OnDragEnter(&s.net, &sep.data, 0, CPoint(5, 5));
    EXPECT_TRUE(target.OnDrop(&s.net, &sep.data, DROPEFFECT_MOVE, CPoint(5, 5)));
    EXPECT_EQ(s.net.GetToolBarCtrl().GetButtonCount(), 0);
    DropData one(DropData::Record(40903, "One"));
    target.OnDragEnter(&s.net, &one.data, 0, CPoint(5, 5));
    EXPECT_TRUE(target.OnDrop(&s.net, &one.data, DROPEFFECT_MOVE, CPoint(5, 5)));
    EXPECT_EQ(Ids(s.net), (std::vector<UINT> { 40903 }));

    // A bar not customisable by the library leaves drags alone.
    s.net.SetCustomizable(FALSE, FALSE);
    EXPECT_EQ(target.OnDragEnter(&s.net, &one.data, 0, CPoint(5, 5)), DROPEFFECT_NONE);
}

} // namespace

// The shortcut bar's context menu and its commands, the routing of commands through the bar, header info tips,
// dragged data resting on a header, and renaming list items in place.
#include "ShortcutBarHost.h"

#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using sbtest::BarHost;
using sbtest::ListHost;
using testsupport::Input;
using testsupport::MenuScript;
using testsupport::MenuSnapshot;
using testsupport::Pump;
using testsupport::VirtualClock;

namespace {

// The notifications of renaming items, in order.
std::vector<UINT> EditCodes(const sbtest::NotifyFrame& frame)
{
    std::vector<UINT> codes;
    for (const UINT code : frame.Codes())
        if (code == SCBN_BEGINITEMEDIT || code == SCBN_ENDITEMEDIT)
            codes.push_back(code);
    return codes;
}

// The menu's labels in order, "-" for a separator, "*" after a checked label.
std::vector<std::string> Labels(const MenuSnapshot& menu)
{
    std::vector<std::string> labels;
    for (const auto& item : menu.items)
        labels.push_back(item.separator ? "-" : item.label + (item.checked ? "*" : ""));
    return labels;
}

// The middle of a group's header in screen coordinates. It is worked out anew on each call because
// adding, removing or expanding groups moves the headers, so a point kept from before such a
// change may lie on another group.
POINT HeaderPoint(CUIShortcutBar& bar, UINT hGroup)
{
    CRect header;
    bar.GetHeaderRect(hGroup, &header);
    return Input::At(bar.m_hWnd, header.CenterPoint().x, header.CenterPoint().y);
}

// Sends WM_CONTEXTMENU directly, with the screen position packed into lParam as a right click
// would deliver it. The handler, and a menu it shows, run inside SendMessage, so the MenuScript
// answer must be queued before this call. The Pump afterwards lets posted messages arrive.
void ContextMenuAt(CWnd& wnd, POINT screen)
{
    wnd.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd.m_hWnd), MAKELPARAM(screen.x, screen.y));
    Pump();
}

} // namespace

TEST(ShortcutBarMenu, TheMenuOffersWhatTheStyleAndThePlaceAllow)
{
    struct Case {
        const char* name;
        DWORD style;
        int groups;         // each expanded in turn: the last is expanded
        int view;           // of the expanded group
        const char* where;  // "header" (of the first group), "item", "empty"
        std::vector<std::string> labels; // empty: no menu shown
    };
    // The star comes from Labels, not from the menu: it marks the checked view, here large icons
    // (view 1).
    const std::vector<std::string> groupPart = { "Add New Group", "-", "Large Icons*", "Small Icons", "-",
        "Remove Group", "Rename Group" };
    // On an item of a bar that has both edit styles, the group commands stay and the item commands
    // follow them after one more separator.
    std::vector<std::string> withItems = groupPart;
    withItems.insert(withItems.end(), { "-", "Rename Item", "Remove Item" });
    for (const Case& c : {
             Case { "empty bar, editable", SCBS_EDITGROUPS, 0, 1, "empty", { "Add New Group" } },
             Case { "empty bar, not editable", 0, 0, 1, "empty", {} },
             Case { "a header, editable", SCBS_EDITGROUPS, 2, 1, "header", groupPart },
             Case { "a header, small icons", SCBS_EDITGROUPS, 2, 2, "header",
                 { "Add New Group", "-", "Large Icons", "Small Icons*", "-", "Remove Group", "Rename Group" } },
             Case { "a header, not editable", 0, 2, 1, "header", { "Large Icons*", "Small Icons" } },
             Case { "an item", SCBS_EDITGROUPS | SCBS_EDITITEMS, 1, 1, "item", withItems },
         }) {
        SCOPED_TRACE(c.name);
        ListHost h(c.groups > 0 ? 2 : 0);
        // ListHost brings a group of its own, so the empty bar needs it deleted, and the loop
        // below starts at 1: for two groups it adds just "More 1" and expands it.
        if (c.groups == 0)
            h.bar.DeleteAllGroups();
        for (int i = 1; i < c.groups; ++i)
            h.bar.ExpandGroup(h.Add(("More " + std::to_string(i)).c_str()));
        h.bar.SetBarStyle(c.style);
        // The view is set on the expanded group while the "header" cases open the menu on the
        // first group. With two groups and view 2 the menu must still check Small Icons, so the
        // check mark follows the expanded group, not the header under the cursor.
        h.bar.SetGroupView(h.bar.GetExpandedGroup(), c.view);
        Pump();
        // This default point serves the "empty" cases; a header or an item replaces it below.
        POINT at = Input::At(h.bar.m_hWnd, 60, 200);
        if (std::string(c.where) == "header")
            at = HeaderPoint(h.bar, h.group);
        else if (std::string(c.where) == "item")
            at = h.IconOf(1);
        MenuSnapshot shown;
        // A script is queued only when a menu is expected. In the remaining case shown stays
        // empty, so its labels equal the empty list. Inspect copies the menu out, and Cancel then
        // closes it without a command.
        if (!c.labels.empty()) {
            MenuScript::Inspect([&](const MenuSnapshot& s) { shown = s; });
            MenuScript::Cancel();
        }
        ContextMenuAt(h.bar, at);
        EXPECT_EQ(Labels(shown), c.labels);
        // The bar notifies its parent in each case, even where no menu follows, and nothing else
        // is notified after that.
        EXPECT_EQ(h.frame->Codes().back(), SCBN_CONTEXTMENU);
    }
}

TEST(ShortcutBarMenu, AParentThatCancelsGetsNoMenu)
{
    BarHost h;
    // Without this style an empty bar has no menu to offer, and the test would pass whatever the
    // parent answered.
    h.bar.SetBarStyle(SCBS_EDITGROUPS);
    // A nonzero answer suppresses the menu. The comparison gives 1 for SCBN_CONTEXTMENU and 0 for
    // other notifications, which therefore go ahead as usual.
    h.frame->answer = [](ShortcutBarNotifyBlock* b) { return LRESULT(b->hdr.code == SCBN_CONTEXTMENU); };
    ContextMenuAt(h.bar, Input::At(h.bar.m_hWnd, 60, 100));
    EXPECT_TRUE(MenuScript::Shown().empty());
}

TEST(ShortcutBarMenu, GroupCommands)
{
    ListHost h(3);
    h.bar.SetBarStyle(SCBS_EDITGROUPS);
    // Adding does not expand: h.group stays the expanded one, which the checks of the views below
    // depend on.
    const UINT second = h.Add("Second");
    Pump();

    // Small icons, then large icons again, for the expanded group.
    for (const auto& [id, view] : { std::pair { ID_SCB_SMALLICONS, SCBV_SMALLICONS },
             std::pair { ID_SCB_LARGEICONS, SCBV_LARGEICONS } }) {
        // The menu opens on the second group's header, yet the view changes on h.group, the
        // expanded one. The second group keeps large icons in both rounds.
        MenuScript::ChooseId(id);
        ContextMenuAt(h.bar, HeaderPoint(h.bar, second));
        EXPECT_EQ(h.bar.GetGroupView(h.group), view);
        EXPECT_EQ(h.bar.GetGroupView(second), SCBV_LARGEICONS);
    }

    // Add New Group: an empty group at the end, being renamed; the accepted name is the group's.
    MenuScript::ChooseId(ID_SCB_ADDGROUP);
    ContextMenuAt(h.bar, HeaderPoint(h.bar, h.group));
    // The rest needs the new group at position 2, so a wrong count ends the test here.
    ASSERT_EQ(h.bar.GetGroupCount(), 3);
    const UINT added = h.bar.FindGroupByOrder(2);
    // The text is still empty while the edit is open; the typed name reaches the group when Return
    // accepts it.
    EXPECT_EQ(h.bar.GetGroupText(added), "");
    EXPECT_EQ(h.bar.GetRenamedGroup(), added);
    Input::Text("Third");
    Input::Key(VK_RETURN);
    Pump();
    EXPECT_EQ(h.TextsInOrder(), (std::vector<std::string> { "Group", "Second", "Third" }));

    // Rename Group and Remove Group act on the header the menu was opened on.
    MenuScript::ChooseId(ID_SCB_RENAMEGROUP);
    ContextMenuAt(h.bar, HeaderPoint(h.bar, second));
    EXPECT_EQ(h.bar.GetRenamedGroup(), second);
    // Escape gives up the rename, so no edit is open when the next menu is shown and the group is
    // removed under its old name.
    Input::Key(VK_ESCAPE);
    Pump();
    MenuScript::ChooseId(ID_SCB_REMOVEGROUP);
    ContextMenuAt(h.bar, HeaderPoint(h.bar, second));
    EXPECT_EQ(h.TextsInOrder(), (std::vector<std::string> { "Group", "Third" }));

    // The first group added to an empty bar is expanded.
    h.bar.DeleteAllGroups();
    MenuScript::ChooseId(ID_SCB_ADDGROUP);
    // With no groups there is no header to click, so the menu is opened at a place inside the bare
    // bar, where it offers only Add New Group.
    ContextMenuAt(h.bar, Input::At(h.bar.m_hWnd, 60, 100));
    ASSERT_EQ(h.bar.GetGroupCount(), 1);
    // The test makes no call to ExpandGroup here: the command itself expands the group, and opens
    // its rename as well.
    EXPECT_EQ(h.bar.GetExpandedGroup(), h.bar.FindGroupByOrder(0));
    EXPECT_EQ(h.bar.GetRenamedGroup(), h.bar.FindGroupByOrder(0));
}

TEST(ShortcutBarMenu, ItemCommandsActOnTheHotItemOrTheOneHotBeforeIt)
{
    ListHost h(3);
    h.bar.SetBarStyle(SCBS_EDITGROUPS | SCBS_EDITITEMS);
    // Moving the cursor is what makes an item hot. The item commands take their target from that
    // state, so it is asserted before the menu is used.
    Input::Move(h.IconOf(1));
    Pump();
    ASSERT_EQ(h.list->GetHotItem(), 1);
    MenuScript::ChooseId(ID_SCB_RENAMEITEM);
    ContextMenuAt(h.bar, h.IconOf(1));
    EXPECT_EQ(h.list->GetEditedItem(), 1);
    Input::Text("Renamed");
    Input::Key(VK_RETURN);
    Pump();
    EXPECT_EQ(h.list->GetItemText(1, 0), "Renamed");

    // The cursor left the items: the item hot before is removed.
    Input::Move(h.At(CPoint(5, 200)));
    Pump();
    // With no hot item left, a removal can only come from the remembered one. The assertion keeps
    // this step from passing by way of an item that is still hot.
    ASSERT_EQ(h.list->GetHotItem(), -1);
    // Sent as WM_COMMAND instead of through a menu, because opening a menu over an item would need
    // the cursor there and make an item hot again.
    h.bar.SendMessage(WM_COMMAND, ID_SCB_REMOVEITEM);
    Pump();
    // Item 1, by now called "Renamed", is gone, and "Item 2" has moved up to index 1.
    ASSERT_EQ(h.list->GetItemCount(), 2);
    EXPECT_EQ(h.list->GetItemText(0, 0), "Item 0");
    EXPECT_EQ(h.list->GetItemText(1, 0), "Item 2");

    // A group showing the caller's window has no item commands.
    CWnd own;
    h.bar.ExpandGroup(h.AddWindowGroup(own, "Own"));
    h.bar.SendMessage(WM_COMMAND, ID_SCB_REMOVEITEM);
    // The command must not fall back to the list of the group that was expanded before, which
    // still holds its two items.
    EXPECT_EQ(h.list->GetItemCount(), 2);
}

// A group window of the caller's that records the commands routed to it.
class CommandWnd : public CWnd {
public:
    // Belongs to the test, which must set it before a command arrives: the handler uses it without
    // a null check.
    std::vector<std::string>* log = nullptr;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // The framework also calls OnCmdMsg with a handler record just to ask whether a handler
        // exists. Requiring a null pHandlerInfo leaves such questions out, so the log counts real
        // deliveries.
        if (nCode == CN_COMMAND && pHandlerInfo == nullptr && nID == 33900)
            log->push_back("group");
        // Recording does not claim the command: it goes on to the base class, whose result is
        // returned.
        return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

TEST(ShortcutBarMenu, CommandsGoToTheParentThenTheBarThenTheGroupWindow)
{
    ListHost h(2);
    // Declared before the window that points to it, so the log outlives that window.
    std::vector<std::string> log;
    CommandWnd own;
    own.log = &log;
    const UINT ownGroup = h.AddWindowGroup(own, "Own");

    // The parent claims Small Icons: the bar's own handler never runs.
    h.frame->claim = [](UINT id) { return id == ID_SCB_SMALLICONS; };
    h.bar.SendMessage(WM_COMMAND, ID_SCB_SMALLICONS);
    // The view is unchanged although the expanded group could have switched, because the parent's
    // claim ended the routing. Once the claim is lifted, the same command reaches the bar and
    // switches the view.
    EXPECT_EQ(h.bar.GetGroupView(h.group), SCBV_LARGEICONS);
    h.frame->claim = nullptr;
    h.bar.SendMessage(WM_COMMAND, ID_SCB_SMALLICONS);
    EXPECT_EQ(h.bar.GetGroupView(h.group), SCBV_SMALLICONS);
    // The parent saw the command both times: once claiming it, once letting it pass.
    EXPECT_EQ(h.frame->commands, (std::vector<UINT> { ID_SCB_SMALLICONS, ID_SCB_SMALLICONS }));

    // A command nobody before it handles reaches the expanded group's window, after the parent.
    h.bar.ExpandGroup(ownGroup);
    // Drops the two earlier ids, so the comparison below covers the next command alone.
    h.frame->commands.clear();
    h.bar.SendMessage(WM_COMMAND, 33900);
    EXPECT_EQ(h.frame->commands, (std::vector<UINT> { 33900 }));
    EXPECT_EQ(log, (std::vector<std::string> { "group" }));
}

TEST(ShortcutBarMenu, HeaderInfoTipsShowTheParentsText)
{
    BarHost h;
    const UINT first = h.Add("First");
    const UINT second = h.Add("Second");
    h.bar.ExpandGroup(first);
    h.frame->answer = [](ShortcutBarNotifyBlock* b) {
        // The parent writes the tip straight into the notification's buffer, with the length
        // limited to 80 bytes including the terminator. Returning 0 leaves the other notifications
        // unopposed.
        if (b->hdr.code == SCBN_GETHEADERINFOTIP)
            snprintf(reinterpret_cast<InfoTipBlock*>(b->lParam)->szText, 80, "About group %u", b->hGroup);
        return LRESULT(0);
    };
    TOOLINFOA ti {};
    // The point lies on the first group's header, so -1, the answer for "no tool here", can come
    // only from the missing style.
    EXPECT_EQ(h.bar.OnToolHitTest(CPoint(60, 5), &ti), -1) << "no tips without SCBS_INFOTIPS";
    h.bar.SetBarStyle(SCBS_INFOTIPS);
    CRect header;
    h.bar.GetHeaderRect(second, &header);
    // The group's handle doubles as the tool id, and the tool's rectangle is the whole header. Two
    // headers are thus two separate tools.
    EXPECT_EQ(h.bar.OnToolHitTest(header.CenterPoint(), &ti), static_cast<INT_PTR>(second));
    EXPECT_EQ(CRect(ti.rect), header);
    EXPECT_EQ(h.bar.OnToolHitTest(CPoint(60, 150), &ti), -1) << "the child area has none";

    Input::Move(HeaderPoint(h.bar, second));
    Pump();
    // The tip appears after a hover delay; advancing the virtual clock passes it without real
    // waiting.
    VirtualClock::Advance(1000);
    EXPECT_EQ(sbtest::ShownTipText(), "About group " + std::to_string(second));
}

TEST(ShortcutBarMenu, DataDraggedOverAHeaderExpandsItAfterAQuarterOfTheDelay)
{
    BarHost h;
    const UINT first = h.Add("First");
    const UINT second = h.Add("Second");
    h.bar.ExpandGroup(first);
    Pump();
    CRect header;
    h.bar.GetHeaderRect(second, &header);
    // The cursor is put on the header as well as the point in params, as in a real drag.
    Input::Move(HeaderPoint(h.bar, second));
    Pump();
    OleDropTargetParams params {};
    // These are client coordinates of the bar, like the header's rectangle, unlike the screen
    // point given to Input::Move.
    params.x = header.CenterPoint().x;
    params.y = header.CenterPoint().y;
    // Preset to copy, so that finding DROPEFFECT_NONE later proves that the bar wrote the field.
    params.lResult = DROPEFFECT_COPY;

    h.bar.SetBarStyle(SCBS_NODROP);
    EXPECT_EQ(h.bar.SendMessage(DDM_DRAGOVER, 0, reinterpret_cast<LPARAM>(&params)), 0);

    h.bar.SetBarStyle(0);
    // The result 1 says the message was handled, while the effect is none: the header takes no
    // data, it only starts the wait that expands its group.
    EXPECT_EQ(h.bar.SendMessage(DDM_DRAGOVER, 0, reinterpret_cast<LPARAM>(&params)), 1);
    EXPECT_EQ(params.lResult, DROPEFFECT_NONE);
    // The wait ends at exactly 200 ms: after 199 the first group is still expanded, and one more
    // millisecond changes it.
    VirtualClock::Advance(199);
    EXPECT_EQ(h.bar.GetExpandedGroup(), first);
    VirtualClock::Advance(1);
    EXPECT_EQ(h.bar.GetExpandedGroup(), second);

    // Leaving stops the wait.
    h.bar.ExpandGroup(first);
    // Expanding has moved the headers in between, so the rectangle and the drag point are read
    // again.
    h.bar.GetHeaderRect(second, &header);
    params.x = header.CenterPoint().x;
    params.y = header.CenterPoint().y;
    Input::Move(HeaderPoint(h.bar, second));
    Pump();
    h.bar.SendMessage(DDM_DRAGOVER, 0, reinterpret_cast<LPARAM>(&params));
    EXPECT_EQ(h.bar.SendMessage(DDM_DRAGLEAVE, 0, reinterpret_cast<LPARAM>(&params)), 1);
    // 500 ms is well past the 200 ms wait, so a timer that was still running would have expanded
    // the second group by now.
    VirtualClock::Advance(500);
    EXPECT_EQ(h.bar.GetExpandedGroup(), first);
}

// ---- renaming items ---------------------------------------------------------------------------------------------

TEST(ShortcutListRename, OutsideABarTheEditLabelsStyleAllowsIt)
{
    BarHost h;
    for (const bool editable : { false, true }) {
        SCOPED_TRACE(editable);
        CUISHBListCtrl list;
        // The list is a child of the frame, not of a bar, so its own LVS_EDITLABELS style is what
        // permits the edit.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | (editable ? LVS_EDITLABELS : 0), CRect(150, 10, 270, 250),
            h.frame, 60));
        list.InsertItem(0, "Alone");
        Pump();
        // LVM_EDITLABEL returns the edit's window, or null when no edit starts.
        const HWND hEdit = reinterpret_cast<HWND>(list.SendMessage(LVM_EDITLABEL, 0));
        EXPECT_EQ(hEdit != nullptr, editable);
        if (editable) {
            EXPECT_TRUE(::IsWindowVisible(hEdit));
            Input::Text("Changed");
            Input::Key(VK_RETURN);
            Pump();
            EXPECT_EQ(list.GetItemText(0, 0), "Changed");
            EXPECT_EQ(EditCodes(*h.frame), (std::vector<UINT> { SCBN_BEGINITEMEDIT, SCBN_ENDITEMEDIT }));
        }
        // Both rounds create a list with the same id under the same frame, so the first must be
        // gone, and its notes cleared, before the next begins.
        list.DestroyWindow();
        h.frame->notes.clear();
    }
}

TEST(ShortcutListRename, TheParentMayRefuseAndALabelOutOfViewIsNotRenamed)
{
    ListHost h(8);
    h.bar.SetBarStyle(SCBS_EDITITEMS);
    // Only the end of the edit is refused. The start is answered with 0, so the edit opens and
    // takes the typed text, which is then thrown away.
    h.frame->answer = [](ShortcutBarNotifyBlock* b) { return LRESULT(b->hdr.code == SCBN_ENDITEMEDIT); };
    ASSERT_NE(h.list->EditLabel(0), nullptr);
    Input::Text("Refused");
    Input::Key(VK_RETURN);
    Pump();
    EXPECT_EQ(h.list->GetItemText(0, 0), "Item 0");

    // Cancelled: no notification of its end.
    h.frame->notes.clear();
    ASSERT_NE(h.list->EditLabel(1), nullptr);
    Input::Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(EditCodes(*h.frame), (std::vector<UINT> { SCBN_BEGINITEMEDIT }));

    // The last item lies below the visible part.
    CRect label = h.Rect(7, LVIR_LABEL);
    CRect client;
    h.list->GetClientRect(&client);
    // Checks the premise first: with eight items the last label reaches below the client area. If
    // the layout changed so that it fitted, the null expected next would mean nothing.
    ASSERT_GT(label.bottom, client.bottom);
    EXPECT_EQ(h.list->EditLabel(7), nullptr);
    // The parent refusing the start.
    h.frame->answer = [](ShortcutBarNotifyBlock* b) { return LRESULT(b->hdr.code == SCBN_BEGINITEMEDIT); };
    // Item 0 could be edited at the start of this test, so null here comes from the parent's
    // answer.
    EXPECT_EQ(h.list->EditLabel(0), nullptr);
}

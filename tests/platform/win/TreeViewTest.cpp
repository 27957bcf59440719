// The tree view as a program and a user meet it: insertion and sort orders, selection by mouse, keys and program
// with the notifications each sends, right and double clicks, expansion rules, the drag threshold, image callbacks,
// hit testing, and handles of deleted items.
#include "WindowTestSupport.h"

#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/TreeDump.h"
#include "support/VirtualClock.h"
#include "win/commctrl.h"
#include "win/treeview.h"
#include "win/win32.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using testsupport::Input;
using testsupport::Pump;

namespace {

// Passed to CreateWindowEx as the child id and compared with idFrom in the parent's handler, so
// notifications carrying another id never reach the log.
constexpr int kTreeId = 7;

// Hosts one tree in a popup and turns what its parent receives into short text lines. A test acts
// on the tree, lets Pump run, then compares Take() with the expected lines, which checks the
// notifications and their order together. The maps and pointers below let a test choose the
// parent's replies.
class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::EnsureCommonControls();
        wintest::Rec().messages = { 0xFFFF };
        // The lambda reads `tree` when a message arrives, not when it is installed, so one handler
        // serves whichever tree MakeTree created last.
        wintest::Rec().handlers["top"] = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            // Logged in the same list as the notifications, so a test can check that it comes
            // after NM_RCLICK, or that it does not come.
            if (msg == WM_CONTEXTMENU) {
                log.push_back("WM_CONTEXTMENU");
                return true;
            }
            if (msg != WM_NOTIFY)
                return false;
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            // Until CreateWindowEx returns, `tree` still holds the earlier value, so anything a
            // new control sends during its own creation is dropped here. The same check drops
            // messages from a tree that is no longer the current one.
            if (hdr->hwndFrom != tree || hdr->idFrom != kTreeId)
                return false;
            *result = OnNotify(*hdr);
            return true;
        };
        top = wintest::Make("top", WS_POPUP | WS_VISIBLE, 10, 10, 300, 300);
        Pump();
    }

    // Overwrites `tree` without destroying the window it named. A test that makes a second tree
    // must destroy the first beforehand or keep its handle, as the tests below do.
    HWND MakeTree(DWORD style)
    {
        // For a child window the menu argument carries the control id, which is why the integer is
        // widened to pointer size and cast.
        tree = CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 200, top,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(kTreeId)), nullptr, nullptr);
        EXPECT_NE(tree, nullptr);
        Pump();
        return tree;
    }

    // Inserts an item whose lParam is the index of its text in `names`. With `names` empty, adding
    // "A" and then "B" gives them data 0 and 1, and Name() turns those numbers back into labels. A
    // refused insertion still uses up an index.
    HTREEITEM Add(HTREEITEM parent, const std::string& text, HTREEITEM after = TVI_LAST, int image = 0)
    {
        TVINSERTSTRUCT is {};
        is.hParent = parent;
        is.hInsertAfter = after;
        is.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        // Insertion just reads the string; the cast is there because the structure also serves
        // calls that write to the buffer.
        is.item.pszText = const_cast<char*>(text.c_str());
        // Taken before push_back, so it equals the position the text is about to get.
        is.item.lParam = static_cast<LPARAM>(names.size());
        // Both images are the same, so selecting an item does not change its picture.
        is.item.iImage = is.item.iSelectedImage = image;
        names.push_back(text);
        return TreeView_InsertItem(tree, &is);
    }

    // Labels an item from its lParam alone, so it also works for an item that is being deleted. A
    // null handle gives "-", which is why a first selection of A logs "-->A": "-", then "->", then
    // "A".
    std::string Name(const TVITEM& item) const
    {
        if (!item.hItem)
            return "-";
        // Data that is no index into `names` gives "?" instead of reading past the vector.
        return item.lParam >= 0 && item.lParam < static_cast<LPARAM>(names.size()) ? names[static_cast<size_t>(item.lParam)]
                                                                                    : "?";
    }

    // Any action other than mouse or keyboard counts as "program", an unknown one included.
    static std::string How(UINT action)
    {
        return action == TVC_BYMOUSE ? "mouse" : action == TVC_BYKEYBOARD ? "keyboard" : "program";
    }

    // Logs one line for each kind of notification the tests follow and returns the parent's reply
    // from `answers`. With no entry the reply is 0, which lets selection changes and expansions go
    // ahead.
    LRESULT OnNotify(const NMHDR& hdr)
    {
        // NMTREEVIEW begins with an NMHDR, but not every code comes with the larger structure.
        // Read `tv` only in the cases for codes that send it; for NM_CLICK and its like there is
        // nothing valid behind the header.
        const auto& tv = reinterpret_cast<const NMTREEVIEW&>(hdr);
        // Checking count first keeps operator[] from adding an entry for every code that arrives.
        LRESULT answer = answers.count(hdr.code) ? answers[hdr.code] : 0;
        switch (hdr.code) {
        case TVN_SELCHANGING:
        case TVN_SELCHANGED:
            log.push_back(std::string(hdr.code == TVN_SELCHANGING ? "SELCHANGING " : "SELCHANGED ") + How(tv.action) + " "
                          + Name(tv.itemOld) + "->" + Name(tv.itemNew));
            break;
        case TVN_ITEMEXPANDING:
        case TVN_ITEMEXPANDED:
            // Any action but TVE_EXPAND is logged as a collapse.
            log.push_back(std::string(hdr.code == TVN_ITEMEXPANDING ? "EXPANDING " : "EXPANDED ")
                          + (tv.action == TVE_EXPAND ? "expand " : "collapse ") + Name(tv.itemNew));
            break;
        case TVN_BEGINDRAG:
        case TVN_BEGINRDRAG:
            // The dragged item comes in itemNew, and ptDrag is in client coordinates of the tree.
            log.push_back(std::string(hdr.code == TVN_BEGINDRAG ? "BEGINDRAG " : "BEGINRDRAG ") + Name(tv.itemNew) + " "
                          + std::to_string(tv.ptDrag.x) + "," + std::to_string(tv.ptDrag.y));
            break;
        // A deletion describes its item in itemOld, unlike the expansion and drag cases, which use
        // itemNew.
        case TVN_DELETEITEM: log.push_back("DELETEITEM " + Name(tv.itemOld)); break;
        case NM_CLICK: log.push_back("NM_CLICK"); break;
        case NM_DBLCLK: log.push_back("NM_DBLCLK"); break;
        case NM_RCLICK:
            // The drop highlight has to be queried while the notification is being handled, since
            // it is gone once the click is over.
            log.push_back(std::string("NM_RCLICK") + (dropDuringRClick() ? " (drop shown)" : ""));
            break;
        case NM_RETURN: log.push_back("NM_RETURN"); break;
        case TVN_GETDISPINFO:
            // With no image set, the request goes back untouched, which is the unanswered case one
            // test needs.
            if (dispImage) {
                // The reply travels in the sender's own structure, so the const of the logging
                // path has to be cast away to write it.
                auto& info = const_cast<NMTVDISPINFO&>(reinterpret_cast<const NMTVDISPINFO&>(hdr));
                info.item.iImage = info.item.iSelectedImage = *dispImage;
            }
            break;
        default: break;
        }
        return answer;
    }

    bool dropDuringRClick() const { return TreeView_GetDropHilight(tree) != nullptr; }

    // Hands over the lines since the last call and leaves the log empty, so each expectation
    // covers one step. A bare Take() throws away the lines that setting up a test produced.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    // Gives a screen point for the mouse helpers. The item must be showing: for a hidden one the
    // rectangle call fails the expectation and the point says nothing about the item.
    POINT LabelCentre(HTREEITEM item)
    {
        RECT r {};
        EXPECT_TRUE(TreeView_GetItemRect(tree, item, &r, TRUE));
        return Input::At(tree, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    // A click well after the last one, so it never pairs with it into a double click.
    static void ClickAt(POINT at, testsupport::MouseButton button = testsupport::MouseButton::Left)
    {
        testsupport::VirtualClock::Advance(1000);
        Input::Click(at, button);
        Pump();
    }

    // The mask asks for the whole low word of state bits, and callers pick out the one they need.
    UINT State(HTREEITEM item) { return TreeView_GetItemState(tree, item, 0xFFFF); }

    HWND top = nullptr;
    HWND tree = nullptr;
    // Grows with each Add and is indexed by item data. Clearing it while items still exist would
    // make Name() mislabel them.
    std::vector<std::string> names;
    std::vector<std::string> log;
    // Replies by notification code. They stay in force until a test overwrites or clears them, so
    // a refusal set for one step also applies to the next.
    std::map<UINT, LRESULT> answers;
    // A pointer, so that "no answer" (null) differs from image index 0. It is not owned, and must
    // be reset before the integer it points to goes out of scope.
    const int* dispImage = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(TreeTest, SortedInsertionAndSortingKeepEqualNamesInOrder)
{
    MakeTree(TVS_HASBUTTONS | TVS_HASLINES);
    // Comparison ignores case and an equal name goes after those already there. "Alpha" lands
    // before "beta", then "alpha" and "ALPHA" line up behind "Alpha" in the order they came, and
    // "Beta" follows "beta".
    for (const char* text : { "beta", "Alpha", "gamma", "alpha", "ALPHA", "Beta" })
        Add(TVI_ROOT, text, TVI_SORT);
    EXPECT_EQ(testsupport::DumpTreeTexts(tree), "Alpha\nalpha\nALPHA\nbeta\nBeta\ngamma\n");

    // The items go but `names` keeps its six entries, so the data values of the next items start
    // at 6. The callback sort below depends on those values.
    TreeView_DeleteAllItems(tree);
    const HTREEITEM parent = Add(TVI_ROOT, "parent");
    const HTREEITEM b = Add(parent, "b");
    Add(parent, "a", TVI_FIRST);
    // Given b as the item to follow, "c" lands directly after it, whatever the alphabet says.
    Add(parent, "c", b);
    Add(b, "z");
    Add(b, "Y");
    const HTREEITEM last = Add(TVI_ROOT, "Other");
    Add(last, "x");
    EXPECT_EQ(testsupport::DumpTreeTexts(tree), "parent\n  a\n  b\n    z\n    Y\n  c\nOther\n  x\n");

    // Without recursion just the root items trade places, each taking its subtree along; "z" still
    // stands before "Y".
    EXPECT_TRUE(TreeView_SortChildren(tree, TVI_ROOT, FALSE));
    EXPECT_EQ(testsupport::DumpTreeTexts(tree), "Other\n  x\nparent\n  a\n  b\n    z\n    Y\n  c\n");
    // The recursive sort reaches b's children, so "Y" now precedes "z".
    EXPECT_TRUE(TreeView_SortChildren(tree, TVI_ROOT, TRUE));
    EXPECT_EQ(testsupport::DumpTreeTexts(tree), "Other\n  x\nparent\n  a\n  b\n    Y\n    z\n  c\n");

    // By callback on the item data, descending.
    TVSORTCB sort { parent, [](LPARAM a, LPARAM b2, LPARAM) { return static_cast<int>(b2 - a); }, 0 };
    // The children hold b=7, a=8 and c=9. The callback returns b2 - a, which is negative when the
    // first value is larger, so the order becomes c, a, b. Without recursion b's own children stay
    // as they were.
    EXPECT_TRUE(TreeView_SortChildrenCB(tree, &sort, FALSE));
    EXPECT_EQ(testsupport::DumpTreeTexts(tree), "Other\n  x\nparent\n  c\n  a\n  b\n    Y\n    z\n");
    EXPECT_EQ(TreeView_GetCount(tree), 8u);
}

// Each way of selecting must report its own action, and in each case SELCHANGING comes before
// SELCHANGED.
TEST_F(TreeTest, SelectionByProgramMouseAndKeyboard)
{
    MakeTree(TVS_HASBUTTONS | TVS_SHOWSELALWAYS);
    const HTREEITEM a = Add(TVI_ROOT, "A");
    const HTREEITEM b = Add(TVI_ROOT, "B");
    Add(TVI_ROOT, "C");
    Pump();

    EXPECT_TRUE(TreeView_SelectItem(tree, a));
    EXPECT_EQ(Take(), (Lines { "SELCHANGING program -->A", "SELCHANGED program -->A" }));
    EXPECT_TRUE(State(a) & TVIS_SELECTED);

    // NM_CLICK goes out before the selection changes, which is what lets the parent stop the click
    // further down.
    ClickAt(LabelCentre(b));
    EXPECT_EQ(Take(), (Lines { "NM_CLICK", "SELCHANGING mouse A->B", "SELCHANGED mouse A->B" }));
    EXPECT_EQ(TreeView_GetSelection(tree), b);
    EXPECT_FALSE(State(a) & TVIS_SELECTED);

    Input::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(Take(), (Lines { "SELCHANGING keyboard B->C", "SELCHANGED keyboard B->C" }));

    // A refused change leaves the selection where it was, whoever asked.
    answers[TVN_SELCHANGING] = TRUE;
    // All three attempts start from C because none of them succeeds, and no SELCHANGED follows any
    // of them. The key up from C asks for B, while the other two ask for A.
    EXPECT_FALSE(TreeView_SelectItem(tree, a));
    Input::Key(VK_UP);
    ClickAt(LabelCentre(a));
    EXPECT_EQ(Take(), (Lines { "SELCHANGING program C->A", "SELCHANGING keyboard C->B", "NM_CLICK",
                               "SELCHANGING mouse C->A" }));
    // C's handle was not kept, so it is reached as the sibling after B.
    EXPECT_EQ(TreeView_GetSelection(tree), TreeView_GetNextSibling(tree, b));

    // NM_CLICK answered non-zero keeps the click from selecting.
    answers.clear();
    // The refusal of selection changes is cleared first. What is left shows that the tree does not
    // even ask with SELCHANGING once the click has been answered.
    answers[NM_CLICK] = 1;
    ClickAt(LabelCentre(a));
    EXPECT_EQ(Take(), (Lines { "NM_CLICK" }));
}

TEST_F(TreeTest, RightClickShowsDropHighlightAndLeavesSelection)
{
    MakeTree(TVS_HASBUTTONS);
    const HTREEITEM a = Add(TVI_ROOT, "A");
    const HTREEITEM b = Add(TVI_ROOT, "B");
    TreeView_SelectItem(tree, a);
    Pump();
    Take();

    // Measured once and used for press and release alike, so the pointer does not move between
    // them and no drag can begin.
    const POINT at = LabelCentre(b);
    Input::Press(at, testsupport::MouseButton::Right);
    Pump();
    // Press and release are separate here because the highlight exists just between the two.
    EXPECT_TRUE(State(b) & TVIS_DROPHILITED);
    Input::Release(at, testsupport::MouseButton::Right);
    Pump();
    EXPECT_EQ(Take(), (Lines { "NM_RCLICK (drop shown)", "WM_CONTEXTMENU" }));
    EXPECT_FALSE(State(b) & TVIS_DROPHILITED);
    EXPECT_EQ(TreeView_GetDropHilight(tree), nullptr);
    // The highlight marks B as the target of the right click, while the selection stays on A
    // throughout.
    EXPECT_EQ(TreeView_GetSelection(tree), a);

    answers[NM_RCLICK] = 1; // handled: no context menu message
    ClickAt(at, testsupport::MouseButton::Right);
    EXPECT_EQ(Take(), (Lines { "NM_RCLICK (drop shown)" }));
}

TEST_F(TreeTest, DoubleClickSelectsThenTogglesItemsWithChildren)
{
    // Each case gets a fresh tree with an item P. They differ in whether P has a child and in what
    // the parent answers to NM_DBLCLK. Expansion needs both a child and a zero answer.
    struct Case {
        const char* name;
        bool children;
        LRESULT answer;
        Lines expected;
    } const cases[] = {
        { "parent", true, 0,
          { "NM_CLICK", "SELCHANGING mouse -->P", "SELCHANGED mouse -->P", "NM_DBLCLK", "EXPANDING expand P",
            "EXPANDED expand P" } },
        { "leaf", false, 0, { "NM_CLICK", "SELCHANGING mouse -->P", "SELCHANGED mouse -->P", "NM_DBLCLK" } },
        { "handled", true, 1, { "NM_CLICK", "SELCHANGING mouse -->P", "SELCHANGED mouse -->P", "NM_DBLCLK" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No tree exists on the first pass. On later ones the old tree is destroyed while `tree`
        // and `names` still describe it, so its DELETEITEM lines get proper labels; the Take()
        // below discards them.
        if (tree)
            DestroyWindow(tree);
        // Restarts the data at 0, so that P is index 0 in each new tree.
        names.clear();
        MakeTree(TVS_HASBUTTONS | TVS_LINESATROOT);
        const HTREEITEM p = Add(TVI_ROOT, "P");
        if (c.children)
            Add(p, "child");
        Pump();
        Take();
        // Written on every pass, zero included, so an answer from the case before cannot carry
        // over.
        answers[NM_DBLCLK] = c.answer;
        // Keeps the first press from pairing with the double click of the previous pass.
        testsupport::VirtualClock::Advance(1000);
        Input::DoubleClick(LabelCentre(p));
        Pump();
        EXPECT_EQ(Take(), c.expected);
        EXPECT_EQ(TreeView_GetSelection(tree), p);
    }
}

TEST_F(TreeTest, ExpandResultsAndFirstTimeNotifications)
{
    MakeTree(TVS_HASBUTTONS | TVS_LINESATROOT);
    const HTREEITEM p = Add(TVI_ROOT, "P");
    const HTREEITEM child = Add(p, "child");
    const HTREEITEM leaf = Add(TVI_ROOT, "leaf");
    // The steps run in order on the same items and each builds on the state the last one left. P
    // is opened, opened again, closed and toggled open, so moving a row changes what the later
    // rows should expect.
    struct Step {
        const char* name;
        HTREEITEM item;
        UINT code;
        BOOL result;
        Lines notes;
    } const steps[] = {
        { "leaf cannot expand", leaf, TVE_EXPAND, FALSE, {} },
        { "collapse a collapsed item", p, TVE_COLLAPSE, FALSE, {} },
        { "first expansion notifies", p, TVE_EXPAND, TRUE, { "EXPANDING expand P", "EXPANDED expand P" } },
        { "expanding again succeeds quietly", p, TVE_EXPAND, TRUE, {} },
        { "collapse after the first time is quiet", p, TVE_COLLAPSE, TRUE, {} },
        { "toggle open, quiet", p, TVE_TOGGLE, TRUE, {} },
        { "stale handle", reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(0x55550)), TVE_EXPAND, FALSE, {} },
    };
    for (const Step& s : steps) {
        EXPECT_EQ(TreeView_Expand(tree, s.item, s.code), s.result) << s.name;
        EXPECT_EQ(Take(), s.notes) << s.name;
    }
    // This state bit records that P has been open before. That is why later expansions by program
    // send nothing.
    EXPECT_TRUE(State(p) & TVIS_EXPANDEDONCE);
    RECT shown {};
    // The toggle was the last step to change P and left it open, so the child has a row to
    // measure.
    EXPECT_TRUE(TreeView_GetItemRect(tree, child, &shown, FALSE));

    // A parent that refuses keeps the item closed; the user's clicks always ask.
    const HTREEITEM q = Add(TVI_ROOT, "Q");
    Add(q, "q1");
    // Q has never been open, so the program's request is still put to the parent, who can refuse
    // it.
    answers[TVN_ITEMEXPANDING] = TRUE;
    EXPECT_FALSE(TreeView_Expand(tree, q, TVE_EXPAND));
    EXPECT_EQ(Take(), (Lines { "EXPANDING expand Q" }));
    EXPECT_FALSE(State(q) & TVIS_EXPANDED);
    answers.clear();
    // Key presses go to the window with the focus, and no click has given it to the tree in this
    // test.
    SetFocus(tree);
    TreeView_SelectItem(tree, p);
    Take();
    // P has been expanded before, yet the key still sends both notifications. The silence after
    // the first time applies to calls made by the program.
    Input::Key(VK_SUBTRACT);
    Pump();
    EXPECT_EQ(Take(), (Lines { "EXPANDING collapse P", "EXPANDED collapse P" }));

    // Collapsing hides the selected child: the collapsed item takes the selection.
    TreeView_Expand(tree, p, TVE_EXPAND);
    TreeView_SelectItem(tree, child);
    // Drops the lines from selecting the child, so that the move back to P stands alone in the
    // next check.
    Take();
    // The collapse itself is quiet, being by program and not the first change. What appears in the
    // log is the selection moving up to P.
    EXPECT_TRUE(TreeView_Expand(tree, p, TVE_COLLAPSE));
    EXPECT_EQ(Take(), (Lines { "SELCHANGING program child->P", "SELCHANGED program child->P" }));
    RECT r {};
    EXPECT_FALSE(TreeView_GetItemRect(tree, child, &r, FALSE)); // hidden under its collapsed parent
}

TEST_F(TreeTest, DragStartsPastTheDragRectangleWithoutSelecting)
{
    MakeTree(TVS_HASBUTTONS);
    const HTREEITEM a = Add(TVI_ROOT, "A");
    const HTREEITEM b = Add(TVI_ROOT, "B");
    TreeView_SelectItem(tree, a);
    Pump();
    Take();
    const POINT at = LabelCentre(b);
    // The press point in client coordinates. BEGINDRAG must report where the button went down, not
    // where the pointer was when the threshold was passed.
    POINT client = at;
    ScreenToClient(tree, &client);
    Input::Press(at);
    Input::Move(POINT { at.x + 2, at.y });
    Pump();
    EXPECT_TRUE(Take().empty()); // still inside the drag rectangle
    Input::Move(POINT { at.x + 6, at.y });
    // A further move outside the rectangle must not send a second BEGINDRAG.
    Input::Move(POINT { at.x + 9, at.y + 2 });
    Pump();
    EXPECT_EQ(Take(), (Lines { "BEGINDRAG B " + std::to_string(client.x) + "," + std::to_string(client.y) }));
    // The release ends a drag, so it produces neither NM_CLICK nor a selection change.
    Input::Release(POINT { at.x + 9, at.y + 2 });
    Pump();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(TreeView_GetSelection(tree), a);

    // With dragging disabled the same movement is a click.
    SetWindowLongPtr(tree, GWL_STYLE, GetWindowLongPtr(tree, GWL_STYLE) | TVS_DISABLEDRAGDROP);
    testsupport::VirtualClock::Advance(1000);
    // The pointer goes 20 pixels, well past the 6 that started a drag above. The selection is
    // still A, so the click reports A->B.
    Input::Drag({ at, POINT { at.x + 20, at.y } });
    Pump();
    EXPECT_EQ(Take(), (Lines { "NM_CLICK", "SELCHANGING mouse A->B", "SELCHANGED mouse A->B" }));

    // The caller owns the returned image list and has to destroy it.
    HIMAGELIST image = TreeView_CreateDragImage(tree, b);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(image), 1);
    ImageList_Destroy(image);
}

TEST_F(TreeTest, UnansweredImageCallbackDrawsNoImage)
{
    MakeTree(0);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
    ASSERT_GE(ImageList_AddIcon(images, icon), 0);
    TreeView_SetImageList(tree, images, TVSIL_NORMAL);
    // I_IMAGECALLBACK stores no index. The tree asks its parent with TVN_GETDISPINFO when it needs
    // the image, and `dispImage` is still null at this point.
    const HTREEITEM item = Add(TVI_ROOT, "ask", TVI_LAST, I_IMAGECALLBACK);
    Pump();
    RECT label {};
    TreeView_GetItemRect(tree, item, &label, TRUE);
    const display::Raster blank = testsupport::GrabWindow(tree);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // These are the columns just left of the text where the 16-pixel icon would go. The tree has
    // no buttons or lines, so with no image each pixel must be plain window colour. The last
    // column before the label is left out.
    for (int x = label.left - 16; x < label.left - 1; ++x)
        for (int y = label.top; y < label.bottom; ++y)
            ASSERT_EQ(testsupport::PixelOf(blank, x, y), window) << x << "," << y;

    const int zero = 0;
    dispImage = &zero;
    // The picture is asked for while painting, so the tree has to be repainted before the new
    // answer can show.
    InvalidateRect(tree, nullptr, TRUE);
    Pump();
    const display::Raster drawn = testsupport::GrabWindow(tree);
    int inked = 0;
    for (int x = label.left - 16; x < label.left - 1; ++x)
        for (int y = label.top; y < label.bottom; ++y)
            inked += testsupport::PixelOf(drawn, x, y) != window;
    // A low bound proves that something was drawn without tying the test to the shape of the
    // system icon.
    EXPECT_GT(inked, 20);
    // `zero` is a local, and destroying the tree may still send notifications, so the pointer is
    // cleared first.
    dispImage = nullptr;
    // The tree does not own a normal image list. It goes first, so that it never refers to a
    // destroyed list, and the test then frees the list itself.
    DestroyWindow(tree);
    ImageList_Destroy(images);
}

TEST_F(TreeTest, HitTestFlags)
{
    MakeTree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    // The list is empty, but setting it makes the tree keep a 16-pixel icon column, which the
    // "icon" case aims at.
    TreeView_SetImageList(tree, images, TVSIL_NORMAL);
    const HTREEITEM p = Add(TVI_ROOT, "Parent");
    Add(p, "child");
    const HTREEITEM leaf = Add(TVI_ROOT, "Leaf");
    RECT label {};
    TreeView_GetItemRect(tree, p, &label, TRUE);
    RECT row {};
    TreeView_GetItemRect(tree, p, &row, FALSE);
    RECT leafLabel {};
    TreeView_GetItemRect(tree, leaf, &leafLabel, TRUE);
    // Points come from measured rectangles, so they hold for any font and row height.
    const int y = (label.top + label.bottom) / 2;
    const int indent = static_cast<int>(TreeView_GetIndent(tree));
    // With lines at the root, the first indent-wide column holds the button, so its middle hits
    // the button of Parent but plain indent on Leaf. The icon point is 8 pixels left of the label,
    // the middle of a 16-pixel icon. Points outside the 200 by 200 tree give direction flags and
    // no item, and two directions combine.
    struct Case {
        const char* name;
        POINT pt;
        UINT flags;
        HTREEITEM item;
    } const cases[] = {
        { "button", { indent / 2, y }, TVHT_ONITEMBUTTON, p },
        { "icon", { label.left - 8, y }, TVHT_ONITEMICON, p },
        { "label", { label.left + 3, y }, TVHT_ONITEMLABEL, p },
        { "right of the label", { label.right + 5, y }, TVHT_ONITEMRIGHT, p },
        { "indent of a leaf", { indent / 2, (leafLabel.top + leafLabel.bottom) / 2 }, TVHT_ONITEMINDENT, leaf },
        { "below the last row", { 20, 150 }, TVHT_NOWHERE, nullptr },
        { "above", { 20, -5 }, TVHT_ABOVE, nullptr },
        { "left and below", { -3, 400 }, TVHT_TOLEFT | TVHT_BELOW, nullptr },
        { "right", { 500, 5 }, TVHT_TORIGHT, nullptr },
    };
    for (const Case& c : cases) {
        // Flags and item start out empty, so the values checked below must have been written by
        // the call.
        TVHITTESTINFO info { c.pt, 0, nullptr };
        EXPECT_EQ(TreeView_HitTest(tree, &info), c.item) << c.name;
        EXPECT_EQ(info.flags, c.flags) << c.name;
        EXPECT_EQ(info.hItem, c.item) << c.name;
    }
    EXPECT_EQ(TreeView_HitTest(tree, nullptr), nullptr);
    DestroyWindow(tree);
    ImageList_Destroy(images);
}

TEST_F(TreeTest, DeletedItemHandleFailsEveryCall)
{
    MakeTree(TVS_HASBUTTONS);
    const HTREEITEM a = Add(TVI_ROOT, "A");
    const HTREEITEM gone = Add(a, "gone");
    Add(gone, "grandchild");
    const HTREEITEM b = Add(TVI_ROOT, "B");
    // The item sits under A, so selecting it may send more than selection lines. Take() discards
    // whatever came.
    TreeView_SelectItem(tree, gone);
    Take();
    // Descendants are reported before their parent, and the selection moves after the deletions.
    // "gone" had no siblings, so its parent A receives it.
    EXPECT_TRUE(TreeView_DeleteItem(tree, gone));
    EXPECT_EQ(Take(), (Lines { "DELETEITEM grandchild", "DELETEITEM gone", "SELCHANGING program -->A",
                               "SELCHANGED program -->A" }));

    char text[8] = "x";
    // Buffer, size and masks are all usable, so the failures below can come from nothing but the
    // handle.
    TVITEM item { TVIF_TEXT | TVIF_STATE, gone, 0, 0xFFFF, text, sizeof text, 0, 0, 0, 0 };
    EXPECT_FALSE(TreeView_GetItem(tree, &item));
    EXPECT_FALSE(TreeView_SetItem(tree, &item));
    EXPECT_FALSE(TreeView_Expand(tree, gone, TVE_EXPAND));
    EXPECT_FALSE(TreeView_SelectItem(tree, gone));
    EXPECT_FALSE(TreeView_SelectDropTarget(tree, gone));
    EXPECT_FALSE(TreeView_EnsureVisible(tree, gone));
    EXPECT_FALSE(TreeView_DeleteItem(tree, gone));
    EXPECT_FALSE(TreeView_SortChildren(tree, gone, FALSE));
    EXPECT_EQ(TreeView_CreateDragImage(tree, gone), nullptr);
    EXPECT_EQ(TreeView_GetItemState(tree, gone, 0xFFFF), 0u);
    RECT r {};
    EXPECT_FALSE(TreeView_GetItemRect(tree, gone, &r, TRUE));
    for (UINT code : { TVGN_NEXT, TVGN_PREVIOUS, TVGN_PARENT, TVGN_CHILD, TVGN_NEXTVISIBLE, TVGN_PREVIOUSVISIBLE })
        EXPECT_EQ(TreeView_GetNextItem(tree, gone, code), nullptr) << code;
    // A dead handle is tried in both places an insertion accepts one, first as the parent and then
    // as the item to follow. Neither may fall back to another position.
    TVINSERTSTRUCT is {};
    is.hParent = gone;
    is.hInsertAfter = TVI_LAST;
    EXPECT_EQ(TreeView_InsertItem(tree, &is), nullptr);
    is.hParent = TVI_ROOT;
    is.hInsertAfter = gone;
    EXPECT_EQ(TreeView_InsertItem(tree, &is), nullptr);
    // A and B remain: the grandchild went with its parent, and the refused insertions added
    // nothing.
    EXPECT_EQ(TreeView_GetCount(tree), 2u);
    EXPECT_EQ(TreeView_GetNextSibling(tree, a), b);
    EXPECT_EQ(TreeView_GetChild(tree, a), nullptr);

    // Another tree's handle is as foreign as a deleted one.
    const HWND first = tree;
    MakeTree(0);
    EXPECT_FALSE(TreeView_SelectItem(tree, a));
    EXPECT_EQ(TreeView_GetNextItem(tree, a, TVGN_NEXT), nullptr);
    DestroyWindow(tree);
    tree = first;
}

TEST_F(TreeTest, KeyboardNavigation)
{
    MakeTree(TVS_HASBUTTONS | TVS_LINESATROOT);
    const HTREEITEM alpha = Add(TVI_ROOT, "Alpha");
    const HTREEITEM a1 = Add(alpha, "a1");
    const HTREEITEM beta = Add(TVI_ROOT, "Beta");
    const HTREEITEM gamma = Add(TVI_ROOT, "Gamma");
    const HTREEITEM gamut = Add(TVI_ROOT, "gamut");
    SetFocus(tree);
    TreeView_SelectItem(tree, alpha);
    Pump();
    Take();
    // The steps are cumulative. Right opens Alpha, then enters a1; Left returns to Alpha, then
    // closes it. Down therefore skips the hidden a1 and reaches Beta, and Up on the first row
    // stays there.
    struct Step {
        const char* keys;
        HTREEITEM selected;
        bool expanded; // Alpha
    } const steps[] = {
        { "Right", alpha, true }, { "Right", a1, true },  { "Left", alpha, true },  { "Left", alpha, false },
        { "Down", beta, false },  { "End", gamut, false }, { "Home", alpha, false }, { "Up", alpha, false },
    };
    for (const Step& s : steps) {
        Input::Chord(s.keys);
        Pump();
        EXPECT_EQ(TreeView_GetSelection(tree), s.selected) << s.keys;
        EXPECT_EQ((State(alpha) & TVIS_EXPANDED) != 0, s.expanded) << s.keys;
    }
    // Typed letters build up one prefix, matched without regard to case. "ga" finds Gamma before
    // gamut, "gam" still fits Gamma, and "gamu" fits gamut alone.
    Input::Text("ga");
    Pump();
    EXPECT_EQ(TreeView_GetSelection(tree), gamma);
    Input::Text("m");
    Pump();
    EXPECT_EQ(TreeView_GetSelection(tree), gamma);
    Input::Text("u");
    Pump();
    EXPECT_EQ(TreeView_GetSelection(tree), gamut);
    // Discards the selection changes from the steps and the typing, so that the Return key is
    // judged alone.
    Take();
    Input::Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Take(), (Lines { "NM_RETURN" }));
}

TEST_F(TreeTest, ItemFieldsAndBadInput)
{
    MakeTree(TVS_HASBUTTONS);
    const HTREEITEM item = Add(TVI_ROOT, "A long item text", TVI_LAST, 3);
    // Six bytes hold five characters and the terminator, so "A long item text" comes back as "A
    // lon".
    char small[6] = "zzzzz";
    TVITEM tv {};
    tv.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_CHILDREN;
    tv.hItem = item;
    tv.pszText = small;
    tv.cchTextMax = sizeof small;
    ASSERT_TRUE(TreeView_GetItem(tree, &tv));
    EXPECT_STREQ(small, "A lon"); // truncated to the buffer, terminated
    EXPECT_EQ(tv.iImage, 3);
    EXPECT_EQ(tv.lParam, 0);
    EXPECT_EQ(tv.cChildren, 0);

    tv.mask = TVIF_STATE | TVIF_TEXT;
    tv.pszText = const_cast<char*>("Renamed");
    tv.state = TVIS_BOLD;
    // Only bits named in the mask are changed, so bold is set and the other state bits keep their
    // values. Image and data stay too, as the item mask does not mention them.
    tv.stateMask = TVIS_BOLD;
    EXPECT_TRUE(TreeView_SetItem(tree, &tv));
    EXPECT_EQ(testsupport::DumpTree(tree), "Renamed data=0 image=3/3 [bold]\n");

    tv.cchTextMax = 0; // no room: nothing written
    tv.pszText = small;
    tv.mask = TVIF_TEXT;
    // The call still succeeds with no room for text. `small` keeps the result of the earlier read,
    // which shows that not even a terminator was written.
    EXPECT_TRUE(TreeView_GetItem(tree, &tv));
    EXPECT_STREQ(small, "A lon");

    // A null structure pointer must be refused by each of these messages rather than read.
    EXPECT_EQ(SendMessage(tree, TVM_INSERTITEM, 0, 0), 0);
    EXPECT_FALSE(SendMessage(tree, TVM_GETITEM, 0, 0));
    EXPECT_FALSE(SendMessage(tree, TVM_SETITEM, 0, 0));
    EXPECT_FALSE(SendMessage(tree, TVM_GETITEMRECT, 0, 0));
    EXPECT_FALSE(SendMessage(tree, TVM_SORTCHILDRENCB, 0, 0));

    const int height = TreeView_GetItemHeight(tree);
    // Setting the height returns the previous one, which is the default here and is needed for the
    // last check below.
    EXPECT_EQ(TreeView_SetItemHeight(tree, 21), height);
    EXPECT_EQ(TreeView_GetItemHeight(tree), 20); // even unless TVS_NONEVENHEIGHT
    TreeView_SetItemHeight(tree, 1 << 30);
    // A huge height is limited to the 16-bit signed range and then made even: 32767 becomes 32766.
    EXPECT_EQ(TreeView_GetItemHeight(tree), 32766);
    // Minus one asks for the default height again.
    TreeView_SetItemHeight(tree, -1);
    EXPECT_EQ(TreeView_GetItemHeight(tree), height);

    // Nesting too deep to walk is refused rather than risking the stack.
    HTREEITEM parent = item;
    int depth = 0;
    // Each pass nests one level deeper until an insertion fails. The bound of 1100 ends the loop
    // if none does, and the test does not pin the exact limit.
    while (parent && depth < 1100) {
        parent = Add(parent, "n");
        ++depth;
    }
    EXPECT_EQ(parent, nullptr);
    EXPECT_LT(depth, 1100);
}

TEST_F(TreeTest, EnsureVisibleScrollsAndOpensAncestors)
{
    MakeTree(TVS_HASBUTTONS | TVS_LINESATROOT);
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 40; ++i)
        items.push_back(Add(TVI_ROOT, "item " + std::to_string(i)));
    // Added under a collapsed item, so it takes up no row until item 2 opens.
    const HTREEITEM hidden = Add(items[2], "hidden");
    Pump();
    const int perPage = static_cast<int>(TreeView_GetVisibleCount(tree));
    // The tree must show more than a few rows but not all 40, or the scrolling checks below would
    // prove nothing.
    ASSERT_GT(perPage, 3);
    ASSERT_LT(perPage, 40);
    EXPECT_EQ(TreeView_GetFirstVisible(tree), items[0]);

    EXPECT_TRUE(TreeView_EnsureVisible(tree, items[39])); // scrolled, nothing expanded
    // The last item is brought just to the bottom, no further. If 12 rows fit, the first visible
    // one is item 28.
    EXPECT_EQ(TreeView_GetFirstVisible(tree), items[static_cast<size_t>(40 - perPage)]);
    RECT r {};
    ASSERT_TRUE(TreeView_GetItemRect(tree, items[39], &r, FALSE));
    RECT client {};
    GetClientRect(tree, &client);
    EXPECT_LE(r.bottom, client.bottom);
    EXPECT_FALSE(TreeView_EnsureVisible(tree, items[39])); // already in view
    Take();

    // An item under a collapsed parent: the parent opens (notified, the first time) and the view scrolls to it.
    EXPECT_FALSE(TreeView_EnsureVisible(tree, hidden));
    EXPECT_EQ(Take(), (Lines { "EXPANDING expand item 2", "EXPANDED expand item 2" }));
    EXPECT_TRUE(TreeView_GetItemRect(tree, hidden, &r, FALSE));
    EXPECT_GE(r.top, 0);

    EXPECT_TRUE(TreeView_SelectSetFirstVisible(tree, items[10]));
    EXPECT_EQ(TreeView_GetFirstVisible(tree), items[10]);
    SCROLLINFO si { sizeof si, SIF_POS, 0, 0, 0, 0, 0 };
    Pump();
    GetScrollInfo(tree, SB_VERT, &si);
    // The position counts rows. Items 0 to 2, "hidden" and items 3 to 9 make 11 rows above item
    // 10.
    EXPECT_EQ(si.nPos, 11); // "hidden" is a row above it now
    SendMessage(tree, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(TreeView_GetFirstVisible(tree), items[0]);
}

// Ink of the window text colour within a client rectangle of the tree, as the desktop shows it.
int TextInk(HWND tree, RECT area)
{
    RECT client {};
    GetClientRect(tree, &client);
    // Clipping keeps the pixel reads inside the window. An area wholly outside the client leaves
    // nothing to loop over and counts 0, which is how a label scrolled out of view is recognised.
    IntersectRect(&area, &area, &client);
    const display::Raster shown = testsupport::GrabWindow(tree);
    int ink = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            ink += testsupport::PixelOf(shown, x, y) == GetSysColor(COLOR_WINDOWTEXT);
    return ink;
}

TEST_F(TreeTest, LabelsWiderThanTheTreeScrollSideways)
{
    MakeTree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
    const HTREEITEM top = Add(TVI_ROOT, "Project");
    // This caption and the next differ just in their last word, the part that does not fit in the
    // tree.
    const HTREEITEM north = Add(top, "Packing hall line 4, scanner at node 0 (north)");
    const HTREEITEM south = Add(top, "Packing hall line 4, scanner at node 0 (south)");
    const HTREEITEM deep = Add(Add(Add(south, "a"), "b"), "node 12, conveyor belt drive");
    TreeView_Expand(tree, top, TVE_EXPAND);
    TreeView_Expand(tree, south, TVE_EXPAND);
    // Opens "a", the grandparent of `deep`, and the next line opens "b". Their handles were not
    // kept, so they are reached through the parent links.
    TreeView_Expand(tree, TreeView_GetParent(tree, TreeView_GetParent(tree, deep)), TVE_EXPAND);
    TreeView_Expand(tree, TreeView_GetParent(tree, deep), TVE_EXPAND);
    Pump();
    RECT client {};
    GetClientRect(tree, &client);
    RECT label {}, topLabel {}, deepLabel {};
    ASSERT_TRUE(TreeView_GetItemRect(tree, south, &label, TRUE));
    ASSERT_TRUE(TreeView_GetItemRect(tree, top, &topLabel, TRUE));
    ASSERT_TRUE(TreeView_GetItemRect(tree, deep, &deepLabel, TRUE));
    ASSERT_GT(label.right, client.right) << "the caption must not fit for this test";
    ASSERT_GT(deepLabel.right, client.right);
    // `deep` must start out cut off yet be narrow enough to fit whole, or the keyboard part below
    // could not bring all of it into view.
    ASSERT_LT(deepLabel.right - deepLabel.left, client.right - 2 * TreeView_GetIndent(tree));
    ASSERT_TRUE(GetWindowLong(tree, GWL_STYLE) & WS_HSCROLL) << "a label wider than the tree shows the bar";
    SCROLLINFO si { sizeof si, SIF_ALL, 0, 0, 0, 0, 0 };
    ASSERT_TRUE(GetScrollInfo(tree, SB_HORZ, &si));
    // nMax is inclusive, so the range 0 to nMax is exactly as wide as the right edge of the widest
    // label.
    EXPECT_EQ(si.nMax + 1, label.right);
    EXPECT_EQ(si.nPage, static_cast<UINT>(client.right));
    // The end of the caption, which tells the two networks apart, is out of view.
    EXPECT_EQ(TextInk(tree, RECT { label.right - 30, label.top, label.right, label.bottom }), 0);

    // A press on the bar's track to the right of the thumb scrolls a page: the tail comes into view, painted and
    // hit tested where it now is.
    RECT window {};
    GetWindowRect(tree, &window);
    // Taking off the width of a vertical bar, of the arrow button and 4 pixels more puts the click
    // on the track whether or not a vertical bar is showing. Half the bar's height up from the
    // bottom edge puts it within the bar.
    Input::Click(POINT { window.right - GetSystemMetrics(SM_CXVSCROLL) - GetSystemMetrics(SM_CXHSCROLL) - 4,
        window.bottom - GetSystemMetrics(SM_CYHSCROLL) / 2 - 1 });
    Pump();
    GetScrollInfo(tree, SB_HORZ, &si);
    // The furthest position is the content width less one page. With a label ending at 290 in a
    // client 200 wide, that is 90.
    const int scrolled = label.right - client.right;
    EXPECT_EQ(si.nPos, scrolled) << "a page further than the end stops at the end";
    RECT moved {};
    ASSERT_TRUE(TreeView_GetItemRect(tree, south, &moved, TRUE));
    EXPECT_EQ(moved.left, label.left - scrolled);
    // At the end position the widest label finishes exactly at the client edge, so its last 30
    // pixels are now the ones counted for ink.
    EXPECT_EQ(moved.right, client.right);
    EXPECT_GT(TextInk(tree, RECT { moved.right - 30, moved.top, moved.right, moved.bottom }), 10);
    Take();
    ClickAt(Input::At(tree, moved.right - 10, (moved.top + moved.bottom) / 2));
    EXPECT_EQ(TreeView_GetSelection(tree), south);
    // Items were added in the order Project, north, south, so names[2] is the south caption.
    EXPECT_EQ(Take(), (Lines { "NM_CLICK", "SELCHANGING mouse -->" + names[2], "SELCHANGED mouse -->" + names[2] }));

    // Keys: Home brings the start of the rows back; a deeper item that fits is brought wholly into view.
    Input::Key(VK_HOME);
    Pump();
    GetScrollInfo(tree, SB_HORZ, &si);
    EXPECT_EQ(si.nPos, 0);
    ASSERT_TRUE(TreeView_GetItemRect(tree, top, &moved, TRUE));
    EXPECT_EQ(moved.left, topLabel.left);
    // Five steps lead from Project through north, south, a and b to `deep`. The sixth finds no
    // further row and leaves the selection there.
    for (int i = 0; i < 6; ++i)
        Input::Key(VK_DOWN);
    Pump();
    ASSERT_EQ(TreeView_GetSelection(tree), deep);
    ASSERT_TRUE(TreeView_GetItemRect(tree, deep, &moved, TRUE));
    EXPECT_GE(moved.left, 0);
    EXPECT_LE(moved.right, client.right);

    // With the wide items gone the bar goes and the rows start at the left again.
    TreeView_DeleteItem(tree, north);
    // Deleting south takes a, b and `deep` with it, so Project is the sole item left and it fits.
    TreeView_DeleteItem(tree, south);
    Pump();
    EXPECT_FALSE(GetWindowLong(tree, GWL_STYLE) & WS_HSCROLL);
    ASSERT_TRUE(TreeView_GetItemRect(tree, top, &moved, TRUE));
    EXPECT_EQ(moved.left, topLabel.left);
}

TEST_F(TreeTest, NoHorizontalScrollingWithTheStyleThatForbidsIt)
{
    MakeTree(TVS_HASBUTTONS | TVS_NOHSCROLL);
    const HTREEITEM wide = Add(TVI_ROOT, "A caption far wider than the two hundred pixels of the tree");
    Pump();
    RECT label {};
    ASSERT_TRUE(TreeView_GetItemRect(tree, wide, &label, TRUE));
    EXPECT_FALSE(GetWindowLong(tree, GWL_STYLE) & WS_HSCROLL);
    // An explicit scroll message and the selection of a label that does not fit are two ways the
    // view could move sideways. The style must hold against both.
    SendMessage(tree, WM_HSCROLL, SB_RIGHT, 0);
    TreeView_SelectItem(tree, wide);
    Pump();
    RECT after {};
    ASSERT_TRUE(TreeView_GetItemRect(tree, wide, &after, TRUE));
    EXPECT_EQ(after.left, label.left);
}

TEST_F(TreeTest, CustomDrawColoursAndTextCallback)
{
    MakeTree(0);
    TVINSERTSTRUCT is {};
    is.hParent = TVI_ROOT;
    is.hInsertAfter = TVI_LAST;
    is.item.mask = TVIF_TEXT;
    // Add() cannot be used here, since the text is a marker telling the tree to ask its parent
    // each time it needs the label.
    is.item.pszText = LPSTR_TEXTCALLBACK;
    const HTREEITEM item = TreeView_InsertItem(tree, &is);
    // Replaces the fixture's handler, so `log`, `answers` and `dispImage` play no part in this
    // test.
    wintest::Rec().handlers["top"] = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY)
            return false;
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->code == TVN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMTVDISPINFO*>(hdr);
            if (info->item.mask & TVIF_TEXT)
                lstrcpyn(info->item.pszText, "WWWWWWWW from the parent", info->item.cchTextMax);
            *result = 0;
            return true;
        }
        if (hdr->code != NM_CUSTOMDRAW)
            return false;
        auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(hdr);
        // Item stages are sent just when the reply to the first stage asks for them. Without this
        // reply the colours below would never be set.
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            *result = CDRF_NOTIFYITEMDRAW;
        else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            cd->clrText = RGB(255, 0, 0);
            cd->clrTextBk = RGB(0, 0, 255);
            *result = CDRF_DODEFAULT;
        }
        return true;
    };
    InvalidateRect(tree, nullptr, TRUE);
    Pump();
    char text[64] = {};
    TVITEM tv {};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = sizeof text;
    // Reading the item makes the tree fetch the text from the parent and pass it on into the
    // caller's buffer.
    ASSERT_TRUE(TreeView_GetItem(tree, &tv));
    EXPECT_STREQ(text, "WWWWWWWW from the parent");

    RECT label {};
    ASSERT_TRUE(TreeView_GetItemRect(tree, item, &label, TRUE));
    const display::Raster shown = testsupport::GrabWindow(tree);
    // Only exact colours are counted, so blended pixels at the edges of letters fall into neither
    // total. The background must outweigh the text, and both must be present.
    int red = 0, blue = 0;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x) {
            const COLORREF c = testsupport::PixelOf(shown, x, y);
            red += c == RGB(255, 0, 0);
            blue += c == RGB(0, 0, 255);
        }
    EXPECT_GT(blue, red);
    EXPECT_GT(red, 10);
    EXPECT_GT(label.right - label.left, 60); // measured on the parent's text
}

// Re-enters the tree from inside its own calls. An operation has to notice that its item or its
// window is gone once a notification returns.
TEST_F(TreeTest, ParentMayDeleteItemsOrTheTreeInsideNotifications)
{
    MakeTree(TVS_HASBUTTONS | TVS_LINESATROOT);
    const HTREEITEM a = Add(TVI_ROOT, "A");
    const HTREEITEM b = Add(TVI_ROOT, "B");
    Add(b, "b1");
    // Deleting the item being selected from TVN_SELCHANGED, then destroying the tree from TVN_ITEMEXPANDING.
    wintest::Rec().handlers["top"] = [this, a](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg != WM_NOTIFY)
            return false;
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        // The deletion moves the selection to B and so brings this handler in again. By then `a`
        // is dead, so the second delete does nothing and the nesting ends.
        if (hdr->code == TVN_SELCHANGED)
            TreeView_DeleteItem(tree, a);
        if (hdr->code == TVN_ITEMEXPANDING)
            DestroyWindow(tree);
        if (hdr->code == TVN_DELETEITEM)
            log.push_back("DELETEITEM");
        return false;
    };
    // The selection did happen, so the call reports success even though the item was deleted
    // before it returned.
    EXPECT_TRUE(TreeView_SelectItem(tree, a));
    EXPECT_EQ(TreeView_GetCount(tree), 2u);
    EXPECT_EQ(TreeView_GetSelection(tree), b); // the deleted selection's neighbour takes over
    // The window is destroyed while the parent is being asked, so the expansion cannot be
    // completed and reports failure.
    EXPECT_FALSE(TreeView_Expand(tree, b, TVE_EXPAND));
    EXPECT_FALSE(IsWindow(tree));
    EXPECT_EQ(Take(), (Lines { "DELETEITEM", "DELETEITEM", "DELETEITEM" })); // A, then b1 and B on destruction
}

} // namespace

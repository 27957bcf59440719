/*
 * Sends real Win32 messages to small test windows and checks which message-map handler ran, in
 * what order, and what the sender got back. Most handlers append a line to one shared call log, so
 * a test clears it, sends, and compares the joined text; others keep their last call in a member
 * or answer with a telling number. The fixture's parent and child windows serve the tests of
 * reflection, ranges, registered messages and command routing. The later tests build windows of
 * their own for control states, parameter unpacking and repeated lookups in a base and a derived
 * class.
 */
#include "afx/Wnd.h"
#include "afx/WinApp.h"
#include "support/CallLog.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using testsupport::CallLog;
using testsupport::JoinedCallLog;

// A message number registered by a global initialiser, before main, as the program's globals do.
const UINT g_wmRegistered = ::RegisterWindowMessage("Veltrane.MessageMapTest");

constexpr UINT kChildId = 1001;
constexpr UINT kBigId = 100001; // above 0xFFFF: WM_COMMAND carries its low 16 bits
constexpr UINT kCodePlain = 1;  // notification codes of the test's own "control"
constexpr UINT kCodeEx = 2;
// Negative, while NMHDR::code is unsigned: SendNotify casts, so -100 travels as 0xFFFFFF9C and
// must still match the map entry.
constexpr int kNotifyPlain = -100;
constexpr int kNotifyEx = -101;

// Makes a brush handle out of a plain number, so that a test can recognise exactly this value as
// the message's result. No GDI object stands behind it, so it may be compared but not drawn with.
HBRUSH BrushValue(intptr_t v) { return reinterpret_cast<HBRUSH>(v); }

// A control whose map holds reflect entries only. Its log lines start with "child", the parent's
// with "parent", so the order of the log shows who was asked first and whether the other was asked
// at all.
class CChildCtl : public CWnd {
public:
    BOOL m_exResult = FALSE;   // what the _EX reflect handlers answer
    HBRUSH m_brush = nullptr;  // what the reflected CtlColor answers

    afx_msg void OnPlainReflect() { CallLog().push_back("child command"); }
    // The return value decides the route: TRUE ends it here, FALSE lets the parent's own entry for
    // the same code run afterwards.
    afx_msg BOOL OnExReflect()
    {
        CallLog().push_back("child command ex");
        return m_exResult;
    }
    // What is written to *pResult becomes the result of the parent's WM_NOTIFY. Each notify
    // handler that is told apart by result writes its own number: 11 and 12 here, 21 and 22 in the
    // parent.
    afx_msg void OnNotifyPlainReflect(NMHDR*, LRESULT* pResult)
    {
        CallLog().push_back("child notify");
        *pResult = 11;
    }
    // Writes 12 even when it answers FALSE. The parent's handler then runs and overwrites it,
    // which is why that case expects 22 and not 12.
    afx_msg BOOL OnNotifyExReflect(NMHDR*, LRESULT* pResult)
    {
        CallLog().push_back("child notify ex");
        *pResult = 12;
        return m_exResult;
    }
    // nCtlColor is the control type, the message's distance from WM_CTLCOLORMSGBOX:
    // WM_CTLCOLORSTATIC gives 6, WM_CTLCOLOREDIT 1. A missing device context adds " no dc" to the
    // line and so fails the comparison.
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
    {
        CallLog().push_back("child ctlcolor " + std::to_string(nCtlColor) + (pDC ? "" : " no dc"));
        return m_brush;
    }
    afx_msg void DrawItem(LPDRAWITEMSTRUCT) { CallLog().push_back("child drawitem"); }
    afx_msg void MeasureItem(LPMEASUREITEMSTRUCT) { CallLog().push_back("child measureitem"); }

    DECLARE_MESSAGE_MAP()
};

// The entries name a code but no control id, because the control handles what it sent itself.
BEGIN_MESSAGE_MAP(CChildCtl, CWnd)
    ON_CONTROL_REFLECT(kCodePlain, &CChildCtl::OnPlainReflect)
    ON_CONTROL_REFLECT_EX(kCodeEx, &CChildCtl::OnExReflect)
    ON_NOTIFY_REFLECT(kNotifyPlain, &CChildCtl::OnNotifyPlainReflect)
    ON_NOTIFY_REFLECT_EX(kNotifyEx, &CChildCtl::OnNotifyExReflect)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_DRAWITEM_REFLECT()
    ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

class CParentWnd : public CWnd {
public:
    bool m_ownCtlColor = false; // the parent's handlers answer without calling the base (no reflection)
    bool m_ownDrawItem = false;

    // Has an entry for the code that the child's plain reflect handler consumes, so this line must
    // not turn up in the log.
    afx_msg void OnChildPlain() { CallLog().push_back("parent command"); }
    afx_msg void OnChildEx() { CallLog().push_back("parent command ex"); }
    afx_msg void OnNotifyPlain(NMHDR*, LRESULT* pResult)
    {
        CallLog().push_back("parent notify");
        *pResult = 21;
    }
    afx_msg void OnNotifyEx(NMHDR*, LRESULT* pResult)
    {
        CallLog().push_back("parent notify ex");
        *pResult = 22;
    }
    // Logs first, then either answers 0x77 itself or goes to the base class. The base call is what
    // reflects the message to the child, so without it the child hears nothing.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        CallLog().push_back("parent ctlcolor");
        if (m_ownCtlColor)
            return BrushValue(0x77);
        return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    // Same choice as OnCtlColor: the child's DrawItem is reached through the base call, and
    // m_ownDrawItem leaves that call out.
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
    {
        CallLog().push_back("parent drawitem");
        if (!m_ownDrawItem)
            CWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
    }
    afx_msg void OnCommandRange(UINT nID) { CallLog().push_back("command " + std::to_string(nID)); }
    afx_msg void OnControlRange(UINT nID) { CallLog().push_back("control " + std::to_string(nID)); }
    // Logs the id the range entry passed and the one in the header, so that a mismatch between the
    // two shows.
    afx_msg void OnNotifyRange(UINT nID, NMHDR* pNMHDR, LRESULT*)
    {
        CallLog().push_back("notify " + std::to_string(nID) + " from " + std::to_string(pNMHDR->idFrom));
    }
    afx_msg void OnBigControl() { CallLog().push_back("big control"); }
    afx_msg void OnBigNotify(NMHDR*, LRESULT*) { CallLog().push_back("big notify"); }
    // Logs both parameters unchanged; 99 has to come back as the result of SendMessage.
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM lParam)
    {
        CallLog().push_back("registered " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 99;
    }
    afx_msg LRESULT OnUser(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam) * 2; }
    // Must not run: command 500 has an update handler that disables it, and the routing asks that
    // handler first.
    afx_msg void OnDisabledCommand() { CallLog().push_back("disabled command ran"); }
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnUpdateRange(CCmdUI* pCmdUI) { CallLog().push_back("update " + std::to_string(pCmdUI->m_nID)); }
    // Marks the update as not handled although a handler was found, so DoUpdate reports FALSE for
    // command 700.
    afx_msg void OnUpdatePassOn(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
    // Serves 400 and 401 but accepts only 400, so that one handler shows both answers of the _EX
    // form.
    afx_msg BOOL OnCommandEx(UINT nID)
    {
        CallLog().push_back("command ex " + std::to_string(nID));
        return nID == 400;
    }

    DECLARE_MESSAGE_MAP()
};

// Single ids, ranges and both large-id entries sit side by side. kBigId is 100001, or 0x186A1; a
// WM_COMMAND can only bring its low word 0x86A1 (34465), so that entry has to match on 16 bits,
// while the WM_NOTIFY entry is reached with the whole id.
BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_CONTROL(kCodePlain, kChildId, &CParentWnd::OnChildPlain)
    ON_CONTROL(kCodeEx, kChildId, &CParentWnd::OnChildEx)
    ON_NOTIFY(kNotifyPlain, kChildId, &CParentWnd::OnNotifyPlain)
    ON_NOTIFY(kNotifyEx, kChildId, &CParentWnd::OnNotifyEx)
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_COMMAND_RANGE(100, 105, &CParentWnd::OnCommandRange)
    ON_CONTROL_RANGE(kCodePlain, 200, 202, &CParentWnd::OnControlRange)
    ON_NOTIFY_RANGE(kNotifyPlain, 300, 302, &CParentWnd::OnNotifyRange)
    ON_CONTROL(kCodePlain, kBigId, &CParentWnd::OnBigControl)
    ON_NOTIFY(kNotifyPlain, kBigId, &CParentWnd::OnBigNotify)
    ON_REGISTERED_MESSAGE(g_wmRegistered, &CParentWnd::OnRegistered)
    ON_MESSAGE(WM_USER + 7, &CParentWnd::OnUser)
    ON_COMMAND(500, &CParentWnd::OnDisabledCommand)
    ON_UPDATE_COMMAND_UI(500, &CParentWnd::OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI_RANGE(600, 602, &CParentWnd::OnUpdateRange)
    ON_UPDATE_COMMAND_UI(700, &CParentWnd::OnUpdatePassOn)
    ON_COMMAND_EX(400, &CParentWnd::OnCommandEx)
    ON_COMMAND_EX(401, &CParentWnd::OnCommandEx)
END_MESSAGE_MAP()

// A derived class: its own entry wins, the base's entries still answer the rest.
class CDerivedParent : public CParentWnd {
public:
    // Takes one id out of the middle of the base class's range 100 to 105; the ids on both sides
    // must still reach OnCommandRange.
    afx_msg void OnRange102() { CallLog().push_back("derived 102"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedParent, CParentWnd)
    ON_COMMAND(102, &CDerivedParent::OnRange102)
END_MESSAGE_MAP()

class MessageMap : public ::testing::Test {
protected:
    // The parent comes first because the child needs it as its parent window. The log is cleared
    // before the windows are made, and some tests compare it without clearing it again, so
    // creating the windows must not log anything.
    void SetUp() override
    {
        CallLog().clear();
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
            nullptr, nullptr));
        ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &parent, kChildId));
        dc = ::CreateCompatibleDC(nullptr);
    }
    // Runs even when an ASSERT ended SetUp early; dc is then still null and DeleteDC merely fails.
    void TearDown() override { ::DeleteDC(dc); }

    // Packs the id in the low word and the code in the high word, so an id above 0xFFFF loses its
    // upper bits here. Code 0 with a null window is what a menu command looks like.
    LRESULT SendCommand(UINT code, UINT id, HWND from)
    {
        return parent.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(from));
    }
    // Takes the id from the window itself, so header and wParam agree and carry it whole. The
    // header may live on the stack because SendMessage returns only after the handlers are done.
    LRESULT SendNotify(int code, HWND from)
    {
        NMHDR header { from, static_cast<UINT_PTR>(::GetDlgCtrlID(from)), static_cast<UINT>(code) };
        return parent.SendMessage(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }

    // Declared before child, so it is constructed first and destroyed after it.
    CDerivedParent parent;
    CChildCtl child;
    HDC dc = nullptr;
};

// A handled WM_COMMAND answers 1 whoever handled it, so for commands only the log tells the cases
// apart. A WM_NOTIFY answers with *pResult, which also tells who wrote last.
TEST_F(MessageMap, ReflectedCommandsAndNotificationsRunBeforeTheParentsEntries)
{
    struct Case {
        const char* name;
        bool notify;
        int code;
        BOOL exResult;
        const char* log;
        LRESULT result;
    };
    const Case cases[] = {
        { "plain reflect consumes", false, kCodePlain, FALSE, "child command", 1 },
        { "_EX FALSE lets the parent run", false, kCodeEx, FALSE, "child command ex, parent command ex", 1 },
        { "_EX TRUE consumes", false, kCodeEx, TRUE, "child command ex", 1 },
        { "plain notify reflect consumes", true, kNotifyPlain, FALSE, "child notify", 11 },
        { "notify _EX FALSE lets the parent run", true, kNotifyEx, FALSE, "child notify ex, parent notify ex", 22 },
        { "notify _EX TRUE consumes", true, kNotifyEx, TRUE, "child notify ex", 12 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog().clear();
        // Matters to the two _EX handlers only; the plain ones consume whatever it holds.
        child.m_exResult = c.exResult;
        const LRESULT result = c.notify ? SendNotify(c.code, child.m_hWnd) : SendCommand(c.code, kChildId, child.m_hWnd);
        EXPECT_EQ(JoinedCallLog(", "), c.log);
        EXPECT_EQ(result, c.result);
    }
}

// Reflection of these messages happens in CWnd's handlers, not before the parent's map as for
// commands. The parent is therefore logged first, and it can keep a message from the child by not
// calling the base.
TEST_F(MessageMap, CtlColorAndOwnerDrawReflectInTheParentsDefaultHandling)
{
    struct Case {
        const char* name;
        UINT message;
        bool parentOwns;
        HBRUSH childBrush;
        const char* log;
        LRESULT result;
    };
    // Built after SetUp because one expected result is computed on the spot: DefWindowProc is
    // asked with the same window, dc and child, instead of assuming which brush it returns.
    const Case cases[] = {
        // The parent's handler calls the base, which reflects: the child's brush is the answer.
        { "reflected ctlcolor", WM_CTLCOLORSTATIC, false, BrushValue(0x55), "parent ctlcolor, child ctlcolor 6", 0x55 },
        // A reflected handler with no brush leaves the default processing to answer.
        { "reflected NULL brush", WM_CTLCOLOREDIT, false, nullptr, "parent ctlcolor, child ctlcolor 1",
            ::DefWindowProc(parent.m_hWnd, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                reinterpret_cast<LPARAM>(child.m_hWnd)) },
        // A parent handler that does not call the base wins; the child never hears of it.
        { "parent's own ctlcolor", WM_CTLCOLORBTN, true, BrushValue(0x55), "parent ctlcolor", 0x77 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog().clear();
        parent.m_ownCtlColor = c.parentOwns;
        child.m_brush = c.childBrush;
        const LRESULT result = parent.SendMessage(c.message, reinterpret_cast<WPARAM>(dc),
            reinterpret_cast<LPARAM>(child.m_hWnd));
        EXPECT_EQ(JoinedCallLog(", "), c.log);
        EXPECT_EQ(result, c.result);
    }

    // WM_CTLCOLOR itself, sent from outside with any lParam, is not taken for the framework's packed form.
    CallLog().clear();
    parent.SendMessage(WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc), 12345);
    // The reflected number sent from outside must be ignored as well, even by the child, which has
    // a handler for it. 12345 is not the address of any structure, so it must not be read as one.
    parent.SendMessage(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 12345);
    child.SendMessage(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 12345);
    EXPECT_TRUE(CallLog().empty());

    // Owner draw: reflected from the base handler, and not when the parent draws the item itself.
    DRAWITEMSTRUCT draw {};
    draw.CtlType = ODT_BUTTON;
    draw.CtlID = kChildId;
    draw.hwndItem = child.m_hWnd;
    CallLog().clear();
    parent.SendMessage(WM_DRAWITEM, kChildId, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ(JoinedCallLog(", "), "parent drawitem, child drawitem");
    // A menu item is never reflected, whatever its id.
    CallLog().clear();
    draw.CtlType = ODT_MENU;
    parent.SendMessage(WM_DRAWITEM, kChildId, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ(JoinedCallLog(", "), "parent drawitem");
    // Back to a button, so that the next send differs from the first one only in m_ownDrawItem.
    draw.CtlType = ODT_BUTTON;
    CallLog().clear();
    parent.m_ownDrawItem = true;
    parent.SendMessage(WM_DRAWITEM, kChildId, reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ(JoinedCallLog(", "), "parent drawitem");
    // Left zeroed on purpose of the lookup: CtlID is 0, so the child can only be found by the
    // message's wParam, 77, and a CtlType of 0 is not ODT_MENU.
    MEASUREITEMSTRUCT item {};
    // No parent entry at all: CWnd's own map reflects.
    CallLog().clear();
    // This class has an entry for the reflected message but none for WM_MEASUREITEM itself, so the
    // single line expected below comes from grandChild.
    CChildCtl plainParent;
    ASSERT_TRUE(plainParent.CreateEx(0, AfxRegisterWndClass(0), "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CChildCtl grandChild;
    ASSERT_TRUE(grandChild.Create(nullptr, "", WS_CHILD, CRect(0, 0, 5, 5), &plainParent, 77));
    plainParent.SendMessage(WM_MEASUREITEM, 77, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(JoinedCallLog(", "), "child measureitem");
}

// Each part sends the whole range plus one id on either side. The neighbours must leave no trace,
// so the joined log shows both bounds as included and nothing beyond them.
TEST_F(MessageMap, RangesMatchTheirBoundsOnly)
{
    for (UINT id = 99; id <= 106; ++id)
        SendCommand(0, id, nullptr);
    // 102 is the derived class's own entry.
    EXPECT_EQ(JoinedCallLog(", "), "command 100, command 101, derived 102, command 103, command 104, command 105");

    CallLog().clear();
    CWnd controls[5];
    // Ids 199 to 203 around the entry's 200 to 202. Real windows are needed because the message
    // carries the sender's handle.
    for (UINT i = 0; i < 5; ++i)
        ASSERT_TRUE(controls[i].Create(nullptr, "", WS_CHILD, CRect(0, 0, 5, 5), &parent, 199 + i));
    for (UINT i = 0; i < 5; ++i)
        SendCommand(kCodePlain, 199 + i, controls[i].m_hWnd);
    EXPECT_EQ(JoinedCallLog(", "), "control 200, control 201, control 202");

    CallLog().clear();
    CWnd notifiers[5];
    for (UINT i = 0; i < 5; ++i)
        ASSERT_TRUE(notifiers[i].Create(nullptr, "", WS_CHILD, CRect(0, 0, 5, 5), &parent, 299 + i));
    // SendNotify reads the id back from each window, so 299 and 303 are the two that must stay
    // silent.
    for (UINT i = 0; i < 5; ++i)
        SendNotify(kNotifyPlain, notifiers[i].m_hWnd);
    EXPECT_EQ(JoinedCallLog(", "), "notify 300 from 300, notify 301 from 301, notify 302 from 302");

    // Command-state updates by range: each id asks, outside the range nobody answers.
    CallLog().clear();
    // A fresh CCmdUI for each id, so no state is carried over. The FALSE passed to DoUpdate asks
    // it not to disable an item nobody answers for.
    for (UINT id = 599; id <= 603; ++id) {
        CCmdUI state;
        state.m_nID = id;
        state.DoUpdate(&parent, FALSE);
    }
    EXPECT_EQ(JoinedCallLog(", "), "update 600, update 601, update 602");
}

// Ids beyond 16 bits reach their entries by two different routes, since the two messages carry a
// different part of the id.
TEST_F(MessageMap, ControlIdsAboveSixteenBits)
{
    CWnd big;
    ASSERT_TRUE(big.Create(nullptr, "", WS_CHILD, CRect(0, 0, 5, 5), &parent, kBigId));
    // The window keeps all of 100001; the loss happens only in the packing of WM_COMMAND.
    EXPECT_EQ(big.GetDlgCtrlID(), static_cast<int>(kBigId));
    // WM_COMMAND holds the low 16 bits, and so does the entry; WM_NOTIFY routes with the whole id.
    SendCommand(kCodePlain, kBigId, big.m_hWnd);
    // Here wParam is the full 100001. An entry cut down to 34465 would not match it.
    SendNotify(kNotifyPlain, big.m_hWnd);
    EXPECT_EQ(JoinedCallLog(", "), "big control, big notify");
}

TEST_F(MessageMap, RegisteredAndUserMessages)
{
    // RegisterWindowMessage gives numbers from 0xC000 to 0xFFFF and 0 on failure, so this also
    // catches a registration that failed before main.
    ASSERT_GE(g_wmRegistered, 0xC000u);
    ASSERT_LE(g_wmRegistered, 0xFFFFu);
    EXPECT_EQ(::RegisterWindowMessage("veltrane.messagemaptest"), g_wmRegistered); // one id per name, any case
    EXPECT_EQ(parent.SendMessage(g_wmRegistered, 3, 4), 99);
    EXPECT_EQ(JoinedCallLog(", "), "registered 3 4");
    // Another registered number is not this entry's.
    CallLog().clear();
    const UINT other = ::RegisterWindowMessage("Veltrane.MessageMapTest.Other");
    parent.SendMessage(other, 3, 4);
    EXPECT_TRUE(CallLog().empty());
    // OnUser doubles wParam: 21 comes back as 42, so the handler's own result passes through
    // unchanged.
    EXPECT_EQ(parent.SendMessage(WM_USER + 7, 21, 0), 42);
}

// Covers the answers of the routing itself: refused by state, passed on by the update handler,
// accepted or declined by an _EX handler, and asked about without being run.
TEST_F(MessageMap, CommandRoutingHonoursCommandStates)
{
    // A menu command whose update handler disables it is refused (handled, but the handler does not run).
    EXPECT_EQ(SendCommand(0, 500, nullptr), 1);
    EXPECT_TRUE(CallLog().empty());

    // ContinueRouting: the update handler lets the route go on, so nobody has handled it.
    CCmdUI state;
    state.m_nID = 700;
    // Compare with an update handler that simply returns: for 700 the only difference is
    // ContinueRouting, and it turns the answer into FALSE.
    EXPECT_FALSE(state.DoUpdate(&parent, FALSE));

    // The _EX form's answer is the routing's answer.
    EXPECT_TRUE(parent.OnCmdMsg(400, CN_COMMAND, nullptr, nullptr));
    // OnCommandEx does run for 401, as the log shows, but its FALSE means the command counts as
    // not handled.
    EXPECT_FALSE(parent.OnCmdMsg(401, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(JoinedCallLog(", "), "command ex 400, command ex 401");

    // Asking for the handler runs nothing.
    CallLog().clear();
    // A non-null info turns OnCmdMsg into a question: it names the object that would handle the
    // command. 101 lies in the range and names the parent, 106 lies just past it and finds nobody.
    AFX_CMDHANDLERINFO info {};
    EXPECT_TRUE(parent.OnCmdMsg(101, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &parent);
    EXPECT_FALSE(parent.OnCmdMsg(106, CN_COMMAND, nullptr, &info));
    EXPECT_TRUE(CallLog().empty());
}

// A control that answers WM_GETDLGCODE as a button and records BM_SETCHECK.
class CButtonLike : public CWnd {
public:
    // 99 is no check state (those are 0, 1 and 2), so finding 1 later proves that BM_SETCHECK
    // arrived.
    WPARAM m_check = 99;
    // This answer is what separates the class from a plain CWnd in the test below: only a control
    // that calls itself a button is disabled for want of a handler.
    afx_msg UINT OnGetDlgCode() { return 0x2000; } // DLGC_BUTTON
    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM)
    {
        m_check = wParam;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CButtonLike, CWnd)
    ON_WM_GETDLGCODE()
    ON_MESSAGE(0x00F1, &CButtonLike::OnSetCheck) // BM_SETCHECK
END_MESSAGE_MAP()

class CBarWnd : public CWnd {
public:
    // Changes all three things a control can show, so that the test can look for each on the real
    // window: enabled state, check mark and text.
    afx_msg void OnUpdate801(CCmdUI* pCmdUI)
    {
        pCmdUI->Enable(FALSE);
        pCmdUI->SetCheck(1);
        pCmdUI->SetText("updated");
    }
    // Empty because its mere presence in the map counts: it is what enables control 803.
    afx_msg void On803() { }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarWnd, CWnd)
    ON_UPDATE_COMMAND_UI(801, &CBarWnd::OnUpdate801)
    ON_COMMAND(803, &CBarWnd::On803)
END_MESSAGE_MAP()

TEST(MessageMapCmdUI, ControlsTakeTheirStateFromTheUpdateHandlers)
{
    CBarWnd bar;
    ASSERT_TRUE(bar.CreateEx(0, nullptr, "bar", WS_POPUP, 0, 0, 200, 40, nullptr, nullptr));
    CButtonLike updated, unhandled, handled;
    CWnd plain;
    // Four controls for four situations: 801 has an update handler, 802 is a button nobody
    // handles, 803 has a command handler and starts disabled so that enabling it is visible, and
    // 804 is no button and has no handler.
    ASSERT_TRUE(updated.Create(nullptr, "old", WS_CHILD, CRect(0, 0, 10, 10), &bar, 801));
    ASSERT_TRUE(unhandled.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &bar, 802));
    ASSERT_TRUE(handled.Create(nullptr, "", WS_CHILD | WS_DISABLED, CRect(0, 0, 10, 10), &bar, 803));
    ASSERT_TRUE(plain.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &bar, 804));

    // TRUE asks for controls without a handler to be disabled. The bar is both the owner of the
    // controls and the target whose map is asked.
    bar.UpdateDialogControls(&bar, TRUE);
    EXPECT_FALSE(updated.IsWindowEnabled());
    EXPECT_EQ(updated.m_check, 1u);
    CString text;
    updated.GetWindowText(text);
    EXPECT_EQ(text, "updated");
    EXPECT_FALSE(unhandled.IsWindowEnabled()); // a button whose command nobody handles
    EXPECT_TRUE(handled.IsWindowEnabled());    // a handler exists
    EXPECT_TRUE(plain.IsWindowEnabled());      // not a button: left alone
}

// The window messages' parameters reach the handlers the way the framework's signatures take them.
class CCrackWnd : public CWnd {
public:
    // One line written by the handler that ran last. The test empties it before each message, so a
    // message that reached no handler shows as an empty string.
    std::string m_last;
    afx_msg void OnMove(int x, int y) { m_last = "move " + std::to_string(x) + "," + std::to_string(y); }
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        m_last = "size " + std::to_string(nType) + " " + std::to_string(cx) + "x" + std::to_string(cy);
    }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        m_last = "down " + std::to_string(nFlags) + " " + std::to_string(point.x) + "," + std::to_string(point.y);
    }
    // zDelta is signed: the high word of wParam, so -240 must not come out as 65296. Only the
    // point's x is logged.
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
    {
        m_last = "wheel " + std::to_string(nFlags) + " " + std::to_string(zDelta) + " " + std::to_string(pt.x);
        return TRUE;
    }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        m_last = "key " + std::to_string(nChar) + " " + std::to_string(nRepCnt) + " " + std::to_string(nFlags);
    }
    // The hit test arrives as an unsigned value although codes such as HTERROR are negative; the
    // cast to short brings back -2 whether or not the upper bits were set.
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
    {
        m_last = "cursor " + std::string(pWnd == this ? "self" : "other") + " "
            + std::to_string(static_cast<short>(nHitTest)) + " " + std::to_string(message);
        return TRUE;
    }
    afx_msg LRESULT OnNcHitTest(CPoint point)
    {
        m_last = "hittest " + std::to_string(point.x) + "," + std::to_string(point.y);
        return HTCAPTION;
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent) { m_last = "timer " + std::to_string(nIDEvent); }
    // lParam is passed on whole, not split into a point: MAKELPARAM(1, 2) is 0x00020001, logged as
    // 131073.
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam)
    {
        m_last = "syscommand " + std::to_string(nID) + " " + std::to_string(lParam);
    }
    // Checks that wParam's device context arrives wrapped in a CDC, with a real handle in it.
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        m_last = std::string("erase ") + (pDC && pDC->m_hDC ? "dc" : "no dc");
        return TRUE;
    }
    afx_msg void OnActivate(UINT nState, CWnd*, BOOL bMinimized)
    {
        m_last = "activate " + std::to_string(nState) + " " + std::to_string(bMinimized);
    }
    afx_msg int OnMouseActivate(CWnd*, UINT nHitTest, UINT message)
    {
        m_last = "mouseactivate " + std::to_string(nHitTest) + " " + std::to_string(message);
        return MA_NOACTIVATE;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCrackWnd, CWnd)
    ON_WM_MOVE()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_SETCURSOR()
    ON_WM_NCHITTEST()
    ON_WM_TIMER()
    ON_WM_SYSCOMMAND()
    ON_WM_ERASEBKGND()
    ON_WM_ACTIVATE()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

TEST(MessageMapCracking, WindowMessagesReachTheirHandlersUnpacked)
{
    CCrackWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "crack", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    HDC dc = ::CreateCompatibleDC(nullptr);
    const WPARAM self = reinterpret_cast<WPARAM>(wnd.m_hWnd);
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* expected;
        LRESULT result;
    };
    // The results show whose answer counts: void handlers give 0, the others their own value.
    // Worked values: MK_SHIFT | MK_LBUTTON is 4 + 1 = 5; the key's lParam 0x014D0003 splits into
    // repeat count 3 and flags 0x014D = 333; WM_LBUTTONDOWN is 513. Negative coordinates check
    // that each 16-bit half is sign-extended.
    const Case cases[] = {
        { WM_MOVE, 0, MAKELPARAM(-5, -7), "move -5,-7", 0 },
        { WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200), "size 2 300x200", 0 },
        { WM_LBUTTONDOWN, MK_SHIFT | MK_LBUTTON, MAKELPARAM(-3, 4), "down 5 -3,4", 0 },
        { WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -240), MAKELPARAM(640, 10), "wheel 8 -240 640", 1 },
        { WM_KEYDOWN, VK_RIGHT, static_cast<LPARAM>(0x014D0003), "key 39 3 333", 0 },
        { WM_SETCURSOR, self, MAKELPARAM(HTERROR, WM_LBUTTONDOWN), "cursor self -2 513", 1 },
        { WM_NCHITTEST, 0, MAKELPARAM(-20, 30), "hittest -20,30", HTCAPTION },
        { WM_TIMER, 42, 0, "timer 42", 0 },
        { WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(1, 2), "syscommand 61536 131073", 0 },
        { WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, "erase dc", 1 },
        { WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), 0, "activate 2 1", 0 },
        { WM_MOUSEACTIVATE, self, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), "mouseactivate 1 513", MA_NOACTIVATE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        wnd.m_last.clear();
        const LRESULT result = wnd.SendMessage(c.message, c.wParam, c.lParam);
        EXPECT_EQ(wnd.m_last, c.expected);
        EXPECT_EQ(result, c.result);
    }
    ::DeleteDC(dc);
}

// Window messages of two classes, one derived from the other, asked over and over in changing order: the framework
// remembers recent answers per class and message, and none may stand in for another.
class CAnswerWnd : public CWnd {
public:
    // Each handler adds wParam to a base number of its own, so the result alone tells which one
    // ran and that the parameter reached it.
    afx_msg LRESULT OnFirst(WPARAM wParam, LPARAM) { return 100 + static_cast<LRESULT>(wParam); }
    afx_msg LRESULT OnSecond(WPARAM wParam, LPARAM) { return 200 + static_cast<LRESULT>(wParam); }
    afx_msg LRESULT OnThird(WPARAM wParam, LPARAM) { return 300 + static_cast<LRESULT>(wParam); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAnswerWnd, CWnd)
    ON_MESSAGE(WM_USER + 1, &CAnswerWnd::OnFirst)
    ON_MESSAGE(WM_USER + 2, &CAnswerWnd::OnSecond)
    ON_MESSAGE(WM_USER + 3, &CAnswerWnd::OnThird)
END_MESSAGE_MAP()

class CDerivedAnswerWnd : public CAnswerWnd {
public:
    // Same message as CAnswerWnd::OnSecond, so wParam 1 gives 2001 on a derived window and 201 on
    // a base one.
    afx_msg LRESULT OnSecondOwn(WPARAM wParam, LPARAM) { return 2000 + static_cast<LRESULT>(wParam); }
    afx_msg LRESULT OnFourth(WPARAM wParam, LPARAM) { return 4000 + static_cast<LRESULT>(wParam); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedAnswerWnd, CAnswerWnd)
    ON_MESSAGE(WM_USER + 2, &CDerivedAnswerWnd::OnSecondOwn)
    ON_MESSAGE(WM_USER + 4, &CDerivedAnswerWnd::OnFourth)
END_MESSAGE_MAP()

TEST(MessageMapAnswers, EachClassAndMessageKeepsItsOwnEntryHoweverOftenAsked)
{
    CAnswerWnd base;
    CDerivedAnswerWnd derived;
    ASSERT_TRUE(base.CreateEx(0, AfxRegisterWndClass(0), "base", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    ASSERT_TRUE(derived.CreateEx(0, AfxRegisterWndClass(0), "derived", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    struct Case {
        UINT message;
        LRESULT base;    // wParam 1 to the base class's window (0: no entry, the default procedure answers)
        LRESULT derived; // the same to the derived class's window
    };
    // Missing entries are listed too, since "nobody handles it" must be as lasting an answer as a
    // handler. WM_USER + 0x101 differs from WM_USER + 1 only by 0x100; a lookup that told messages
    // apart by their low byte alone would answer 101 here.
    const Case cases[] = {
        { WM_USER + 1, 101, 101 },   // inherited
        { WM_USER + 2, 201, 2001 },  // overridden
        { WM_USER + 3, 301, 301 },
        { WM_USER + 4, 0, 4001 },    // the derived class's own
        { WM_USER + 5, 0, 0 },       // nobody's
        { WM_USER + 0x101, 0, 0 },
    };
    // Forwards, backwards and by a stride, each message to both windows in turn, so that every answer is asked for
    // right after others of the same class and of the other one.
    const size_t count = std::size(cases);
    for (int round = 0; round < 3; ++round) {
        for (size_t n = 0; n < count; ++n) {
            // With six cases the third round visits 2, 1, 0, 5, 4, 3. A stride of 5 reaches each
            // index once because 5 and 6 have no common factor; adding or removing cases must keep
            // that so.
            const size_t i = round == 0 ? n : round == 1 ? count - 1 - n : (n * 5 + 2) % count;
            const Case& c = cases[i];
            SCOPED_TRACE("round " + std::to_string(round) + ", message WM_USER+" + std::to_string(c.message - WM_USER));
            EXPECT_EQ(base.SendMessage(c.message, 1, 0), c.base);
            EXPECT_EQ(derived.SendMessage(c.message, 1, 0), c.derived);
            // Asked again right after the derived window, so that its answer cannot have replaced
            // the base's: for WM_USER + 2 the sequence must be 201, 2001, 201.
            EXPECT_EQ(base.SendMessage(c.message, 1, 0), c.base);
        }
    }
}

} // namespace

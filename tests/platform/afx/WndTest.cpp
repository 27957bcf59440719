#include "afx/HandleMap.h"
#include "afx/WinApp.h"
#include "afx/Wnd.h"
#include "support/CallLog.h"
#include "support/Harness.h"
#include "win/sysparams.h"
#include "win/errors.h"
#include "win/scrollbar.h"
#include "afx/AfxResources.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::CallLog;

// Records what the object itself sees: the first messages and whether it was attached by then.
class CRecordingWnd : public CWnd {
public:
    int m_createResult = 0;
    std::vector<UINT> m_messages;
    bool m_attachedAtFirstMessage = false;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (m_messages.empty())
            m_attachedAtFirstMessage = m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this;
        m_messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        if (m_createResult != 0)
            return m_createResult;
        return CWnd::OnCreate(lpCreateStruct);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecordingWnd, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// Deletes itself when its window is gone, as frames and splash windows do.
class CSelfDeletingWnd : public CWnd {
public:
    static int s_deleted;
    bool m_destroyOnKillFocus = false;
    bool m_failCreate = false;

    afx_msg int OnCreate(LPCREATESTRUCT) { return m_failCreate ? -1 : 0; }
    afx_msg void OnKillFocus(CWnd* pNewWnd)
    {
        CWnd::OnKillFocus(pNewWnd);
        if (m_destroyOnKillFocus)
            DestroyWindow(); // never touched again afterwards
    }
    afx_msg void OnLButtonDown(UINT, CPoint)
    {
        DestroyWindow();
    }
    void PostNcDestroy() override
    {
        ++s_deleted;
        delete this;
    }
    DECLARE_MESSAGE_MAP()
};

int CSelfDeletingWnd::s_deleted = 0;

BEGIN_MESSAGE_MAP(CSelfDeletingWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

LRESULT CALLBACK PlainProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 1)
        return 1234; // the window's own answer, which a subclassing object falls back to
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}

HWND CreatePlainWindow(HWND parent = nullptr, int id = 0)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = &PlainProc;
    wc.lpszClassName = "WndTestPlain";
    ::RegisterClass(&wc);
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPEDWINDOW;
    return ::CreateWindowEx(0, "WndTestPlain", "plain", style, 10, 10, 100, 80, parent,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

// Answers WM_USER + 1 itself, the rest by default.
class CAnswerWnd : public CWnd {
public:
    afx_msg LRESULT OnUser1(WPARAM, LPARAM) { return 1 + static_cast<LRESULT>(Default()); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAnswerWnd, CWnd)
    ON_MESSAGE(WM_USER + 1, &CAnswerWnd::OnUser1)
END_MESSAGE_MAP()

TEST(Wnd, CreationAttachesTheObjectBeforeTheFirstMessage)
{
    for (const DWORD style : { static_cast<DWORD>(WS_OVERLAPPEDWINDOW), static_cast<DWORD>(WS_POPUP) }) {
        CRecordingWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "recorded", style, 0, 0, 120, 90, nullptr, nullptr));
        ASSERT_FALSE(wnd.m_messages.empty());
        EXPECT_TRUE(wnd.m_attachedAtFirstMessage);
        // A sizable window is asked for its limits first; WM_NCCREATE comes before WM_CREATE in any case.
        EXPECT_EQ(wnd.m_messages.front(), (style & WS_THICKFRAME) ? static_cast<UINT>(WM_GETMINMAXINFO)
                                                                  : static_cast<UINT>(WM_NCCREATE));
        EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
        // The default class of the framework: double clicks and redraw on size.
        char name[64] = {};
        ::GetClassName(wnd.m_hWnd, name, sizeof name);
        EXPECT_STREQ(name, AFX_WND_CLASS_NAME);
        EXPECT_EQ(::GetClassLong(wnd.m_hWnd, GCL_STYLE) & (CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW),
            static_cast<DWORD>(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
    }
}

TEST(Wnd, CreateReturningMinusOneFailsAndCleansUp)
{
    CRecordingWnd wnd;
    wnd.m_createResult = -1;
    EXPECT_FALSE(wnd.CreateEx(0, nullptr, "fails", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(wnd.m_hWnd, nullptr); // detached by WM_NCDESTROY
    EXPECT_EQ(wnd.m_messages.back(), static_cast<UINT>(WM_NCDESTROY));

    // A self-deleting object whose creation fails is deleted exactly once; CreateEx does not touch it after.
    CSelfDeletingWnd::s_deleted = 0;
    auto* self = new CSelfDeletingWnd;
    self->m_failCreate = true;
    EXPECT_FALSE(self->CreateEx(0, nullptr, "fails", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(CSelfDeletingWnd::s_deleted, 1);

    // A class that does not exist: no window, no message; PostNcDestroy still cleans up.
    auto* orphan = new CSelfDeletingWnd;
    EXPECT_FALSE(orphan->CreateEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(CSelfDeletingWnd::s_deleted, 2);
}

TEST(Wnd, SelfDestroyingWindowsAreNeverTouchedAgain)
{
    CWinApp app("WndTest");
    CSelfDeletingWnd::s_deleted = 0;

    // Destroyed from outside.
    auto* first = new CSelfDeletingWnd;
    ASSERT_TRUE(first->CreateEx(0, nullptr, "first", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    HWND hFirst = first->m_hWnd;
    ::DestroyWindow(hFirst);
    EXPECT_EQ(CSelfDeletingWnd::s_deleted, 1);
    EXPECT_FALSE(::IsWindow(hFirst));
    EXPECT_EQ(CWnd::FromHandlePermanent(hFirst), nullptr);

    // Destroyed by its own handler, in the middle of dispatching.
    auto* second = new CSelfDeletingWnd;
    ASSERT_TRUE(second->CreateEx(0, nullptr, "second", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    HWND hSecond = second->m_hWnd;
    ::PostMessage(hSecond, WM_LBUTTONDOWN, 0, 0);
    testsupport::Pump();
    EXPECT_EQ(CSelfDeletingWnd::s_deleted, 2);
    EXPECT_FALSE(::IsWindow(hSecond));

    // Destroyed while losing the focus: the focus change that follows must not reach it.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 60, 0, 50, 50, nullptr, nullptr));
    auto* third = new CSelfDeletingWnd;
    third->m_destroyOnKillFocus = true;
    ASSERT_TRUE(third->CreateEx(0, nullptr, "third", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    third->SetFocus();
    other.SetFocus();
    testsupport::Pump();
    EXPECT_EQ(CSelfDeletingWnd::s_deleted, 3);
    EXPECT_EQ(::GetFocus(), other.m_hWnd);

    // An object going out of scope with its window takes the window with it.
    HWND hScoped = nullptr;
    {
        CWnd scoped;
        ASSERT_TRUE(scoped.CreateEx(0, nullptr, "scoped", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        hScoped = scoped.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(hScoped));
}

TEST(Wnd, PermanentAndTemporaryObjects)
{
    CWinApp app("WndTest");
    HWND plain = CreatePlainWindow();
    ASSERT_NE(plain, nullptr);

    // A window nobody owns gets one temporary wrapper, the same one until the idle pass frees it.
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    CWnd* temporary = CWnd::FromHandle(plain);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, plain);
    EXPECT_EQ(CWnd::FromHandle(plain), temporary);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    EXPECT_EQ(AfxTemporaryWrapperCount(), 1u);
    testsupport::Pump();
    EXPECT_EQ(AfxTemporaryWrapperCount(), 0u);
    EXPECT_TRUE(::IsWindow(plain)); // freeing a wrapper leaves the window alone

    // Attach makes an object permanent; Detach gives the window back untouched.
    CWnd owner;
    EXPECT_TRUE(owner.Attach(plain));
    EXPECT_EQ(CWnd::FromHandle(plain), &owner);
    CWnd second;
    EXPECT_FALSE(second.Attach(plain)); // one object per window
    EXPECT_EQ(owner.Detach(), plain);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    EXPECT_TRUE(::IsWindow(plain));

    // An object only attached (not subclassed) is detached when it destroys the window.
    HWND spare = CreatePlainWindow();
    CWnd attached;
    ASSERT_TRUE(attached.Attach(spare));
    EXPECT_TRUE(attached.DestroyWindow());
    EXPECT_EQ(attached.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(spare), nullptr);

    // Stale handles: no object can be attached, and wrappers' calls fail as the system fails them.
    ::DestroyWindow(plain);
    EXPECT_FALSE(owner.Attach(plain));
    CWnd* stale = CWnd::FromHandle(plain);
    ASSERT_NE(stale, nullptr);
    ::SetLastError(0);
    CRect rect(1, 2, 3, 4);
    stale->GetWindowRect(&rect);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(stale->IsWindowVisible());
    EXPECT_EQ(stale->GetDlgItem(1), nullptr);
    EXPECT_EQ(stale->GetParent(), nullptr);
    EXPECT_FALSE(stale->DestroyWindow());
}

TEST(Wnd, SubclassingRoutesThroughTheMapAndBack)
{
    HWND parent = CreatePlainWindow();
    HWND child = CreatePlainWindow(parent, 42);
    ASSERT_NE(child, nullptr);

    CAnswerWnd wrapper;
    ASSERT_TRUE(wrapper.SubclassDlgItem(42, CWnd::FromHandle(parent)));
    EXPECT_EQ(wrapper.m_hWnd, child);
    // The map's handler runs, and Default() reaches the window's own procedure.
    EXPECT_EQ(::SendMessage(child, WM_USER + 1, 0, 0), 1235);
    EXPECT_EQ(::SendMessage(child, WM_QUERYAFXWNDPROC, 0, 0), 1);

    EXPECT_EQ(wrapper.UnsubclassWindow(), child);
    EXPECT_EQ(::SendMessage(child, WM_USER + 1, 0, 0), 1234);
    EXPECT_EQ(CWnd::FromHandlePermanent(child), nullptr);
    EXPECT_FALSE(wrapper.SubclassDlgItem(43, CWnd::FromHandle(parent)));
    ::DestroyWindow(parent);
}

// PreCreateWindow changes what is created; refusing stops creation before any window exists.
class CStyledWnd : public CWnd {
public:
    bool m_refuse = false;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        if (m_refuse)
            return FALSE;
        cs.style |= WS_VISIBLE;
        cs.dwExStyle |= WS_EX_TOOLWINDOW;
        cs.lpszName = "changed";
        return CWnd::PreCreateWindow(cs);
    }
};

TEST(Wnd, PreCreateWindowAndStyles)
{
    CStyledWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "asked", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr));
    EXPECT_TRUE(wnd.IsWindowVisible());
    EXPECT_TRUE(wnd.GetExStyle() & WS_EX_TOOLWINDOW);
    CString text;
    wnd.GetWindowText(text);
    EXPECT_EQ(text, "changed");

    EXPECT_TRUE(wnd.ModifyStyle(WS_VISIBLE, WS_BORDER));
    EXPECT_EQ(wnd.GetStyle() & (WS_VISIBLE | WS_BORDER), static_cast<DWORD>(WS_BORDER));
    EXPECT_FALSE(wnd.ModifyStyle(0, WS_BORDER)); // no change, nothing done
    EXPECT_TRUE(wnd.ModifyStyleEx(WS_EX_TOOLWINDOW, 0, SWP_NOACTIVATE));
    EXPECT_FALSE(wnd.GetExStyle() & WS_EX_TOOLWINDOW);

    CStyledWnd refused;
    refused.m_refuse = true;
    EXPECT_FALSE(refused.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(refused.m_hWnd, nullptr);
    EXPECT_FALSE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)); // one window per object
}

TEST(Wnd, RegisteredClassesAreSharedByAttributes)
{
    LPCTSTR a = AfxRegisterWndClass(CS_DBLCLKS);
    LPCTSTR b = AfxRegisterWndClass(CS_DBLCLKS);
    LPCTSTR c = AfxRegisterWndClass(CS_DBLCLKS, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_STRNE(a, c);
    EXPECT_EQ(std::string(a).rfind("Afx:", 0), 0u);
    WNDCLASS info {};
    ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), c, &info));
    EXPECT_EQ(info.style, static_cast<UINT>(CS_DBLCLKS));
    EXPECT_EQ(info.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
}

class CTreeWnd : public CWnd {
public:
    std::string m_name;
    afx_msg LRESULT OnProbe(WPARAM, LPARAM)
    {
        CallLog().push_back(m_name);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTreeWnd, CWnd)
    ON_MESSAGE(WM_USER + 50, &CTreeWnd::OnProbe)
END_MESSAGE_MAP()

TEST(Wnd, TreeWalksAndWrappers)
{
    CTreeWnd top, a, a1, b;
    top.m_name = "top";
    a.m_name = "a";
    a1.m_name = "a1";
    b.m_name = "b";
    ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, nullptr,
        nullptr));
    ASSERT_TRUE(a.Create(nullptr, "a", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1));
    ASSERT_TRUE(a1.Create(nullptr, "a1", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &a, 7));
    ASSERT_TRUE(b.Create(nullptr, "b", WS_CHILD | WS_VISIBLE, CRect(100, 0, 200, 100), &top, 2));
    HWND plainChild = CreatePlainWindow(b.m_hWnd, 9);

    // Parents before their children, in z-order; framework windows only when asked.
    CallLog().clear();
    top.SendMessageToDescendants(WM_USER + 50, 0, 0, TRUE, TRUE);
    std::string order;
    for (const std::string& n : CallLog())
        order += n + " ";
    EXPECT_EQ(order, "a a1 b ");
    CallLog().clear();
    top.SendMessageToDescendants(WM_USER + 50, 0, 0, FALSE, TRUE);
    EXPECT_EQ(CallLog().size(), 2u);

    EXPECT_EQ(a1.GetTopLevelParent(), &top);
    EXPECT_EQ(top.GetTopLevelParent(), &top);
    EXPECT_EQ(a1.GetParent(), &a);
    EXPECT_EQ(top.GetDescendantWindow(7), &a1);
    EXPECT_EQ(top.GetDescendantWindow(9)->m_hWnd, plainChild);
    EXPECT_EQ(top.GetDescendantWindow(9, TRUE), nullptr); // not a framework window
    EXPECT_EQ(top.GetDlgItem(2), &b);
    EXPECT_EQ(top.GetDlgItem(7), nullptr); // direct children only

    // A pop-up's parent is its owner.
    CWnd popup;
    ASSERT_TRUE(popup.CreateEx(0, nullptr, "popup", WS_POPUP, 0, 0, 100, 60, top.m_hWnd, nullptr));
    EXPECT_EQ(popup.GetParent(), &top);
    EXPECT_EQ(popup.GetOwner(), &top);
    EXPECT_EQ(popup.GetTopLevelParent(), &popup);

    // Centred over its owner, kept on the desktop.
    popup.CenterWindow();
    CRect topRect, popupRect;
    top.GetWindowRect(&topRect);
    popup.GetWindowRect(&popupRect);
    EXPECT_EQ(popupRect.CenterPoint(), topRect.CenterPoint());
    top.MoveWindow(-300, -200, 400, 300);
    popup.CenterWindow();
    popup.GetWindowRect(&popupRect);
    EXPECT_EQ(popupRect.TopLeft(), CPoint(0, 0));

    // Client and screen coordinates, rectangles in place.
    CRect r(0, 0, 10, 10);
    a1.ClientToScreen(&r);
    CRect a1Screen;
    a1.GetWindowRect(&a1Screen);
    EXPECT_EQ(r.TopLeft(), a1Screen.TopLeft());
    a1.ScreenToClient(&r);
    EXPECT_EQ(r, CRect(0, 0, 10, 10));

    a.SetWindowText("renamed");
    CString text;
    a.GetWindowText(text);
    EXPECT_EQ(text, "renamed");
    top.SetDlgItemInt(2, static_cast<UINT>(-17));
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(top.GetDlgItemInt(2, &ok)), -17);
    EXPECT_TRUE(ok);
    top.SetDlgItemText(2, "12x");
    EXPECT_EQ(top.GetDlgItemInt(2, &ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(top.GetDlgItemInt(2, &ok, FALSE), 0u);
}

TEST(Wnd, ScrollBarsOfTheWindow)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "scrolled", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 100, nullptr,
        nullptr));
    SCROLLINFO info {};
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 95; // beyond the last page: kept at max - page + 1
    EXPECT_TRUE(wnd.SetScrollInfo(SB_VERT, &info));
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 90);
    EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 90);
    SCROLLINFO read {};
    ASSERT_TRUE(wnd.GetScrollInfo(SB_VERT, &read));
    EXPECT_EQ(read.nMax, 99);
    EXPECT_EQ(read.nPage, 10u);
    EXPECT_EQ(wnd.SetScrollPos(SB_VERT, 3), 90);
    int low = -1, high = -1;
    wnd.GetScrollRange(SB_VERT, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 99);
    EXPECT_FALSE(wnd.SetScrollInfo(SB_VERT, nullptr));
}

} // namespace

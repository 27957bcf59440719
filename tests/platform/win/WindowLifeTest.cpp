// Creation and destruction: the messages in Windows' order, for each kind of window.
#include "WindowTestSupport.h"
#include "win/windowimpl.h"

#include <gtest/gtest.h>

using namespace wintest;
using Lines = std::vector<std::string>;

namespace {

// RecProc records just these messages. Others still reach the handlers and the default processing
// but leave no line, so the expected lists need not mention them.
const std::set<UINT> kLifeMessages { WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
    WM_PARENTNOTIFY, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_ACTIVATEAPP, WM_NCACTIVATE,
    WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_NCPAINT, WM_ERASEBKGND, WM_DESTROY, WM_NCDESTROY };

// One creation or destruction scenario with its full expected trace. The name becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct LifeCase {
    const char* name;
    const char* what;
    // Runs with recording already on. A scenario that needs windows beforehand calls Rec().Take()
    // after making them, which drops the lines of the setup.
    std::function<void()> act;
    // Compared as a whole list, so an extra, missing or swapped line fails the case.
    Lines expected;
};

class WindowLifeTest : public ::testing::TestWithParam<LifeCase> {};

// The filter and the CBT hook go in before act, because creating a window produces its first lines
// at once. The hook is removed by the per-test reset in the support code.
TEST_P(WindowLifeTest, SendsMessagesInOrder)
{
    Rec().messages = kLifeMessages;
    RecordCbt();
    GetParam().act();
    EXPECT_EQ(Rec().Take(), GetParam().expected) << GetParam().what;
}

HWND Child(const char* name, HWND parent, DWORD extra = 0)
{
    return Make(name, WS_CHILD | WS_VISIBLE | extra, 10, 10, 50, 40, parent, 7);
}

// Lines starting with HCBT_ come from the CBT hook and the others from the window procedure, both
// written to one recorder, so their relative order is checked too. The word naming the window is
// the title passed to Make.
const LifeCase kCases[] = {
    { "HiddenOverlapped", "hidden overlapped window",
      [] { Make("main", WS_OVERLAPPEDWINDOW, 20, 20, 300, 200); },
      { "HCBT_CREATEWND main", "main WM_GETMINMAXINFO", "main WM_NCCREATE", "main WM_NCCALCSIZE", "main WM_CREATE",
        "main WM_SIZE", "main WM_MOVE" } },
    { "VisibleOverlapped", "visible overlapped window: shown, activated, focused, frame and background drawn",
      [] { Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200); },
      { "HCBT_CREATEWND main", "main WM_GETMINMAXINFO", "main WM_NCCREATE", "main WM_NCCALCSIZE", "main WM_CREATE",
        "main WM_SIZE", "main WM_MOVE", "main WM_SHOWWINDOW", "main WM_WINDOWPOSCHANGING", "main WM_ACTIVATEAPP",
        "main WM_NCACTIVATE", "main WM_ACTIVATE", "main WM_SETFOCUS", "main WM_NCPAINT", "main WM_ERASEBKGND",
        "main WM_WINDOWPOSCHANGED" } },
    { "PopupWithoutThickFrame", "pop-up without a thick frame: no WM_GETMINMAXINFO",
      [] { Make("pop", WS_POPUP | WS_BORDER, 20, 20, 100, 100); },
      { "HCBT_CREATEWND pop", "pop WM_NCCREATE", "pop WM_NCCALCSIZE", "pop WM_CREATE", "pop WM_SIZE", "pop WM_MOVE" } },
    { "VisibleChild", "visible child: the parent is told, then the child shows without activation",
      [] {
          // The parent stays hidden, so the child is not really on screen. It gets WM_SHOWWINDOW
          // and the position messages, but the trace has no WM_NCPAINT or WM_ERASEBKGND.
          const HWND parent = Make("parent", WS_POPUP, 0, 0, 200, 200);
          Rec().Take();
          Child("child", parent);
      },
      { "HCBT_CREATEWND child", "child WM_NCCREATE", "child WM_NCCALCSIZE", "child WM_CREATE", "child WM_SIZE",
        "child WM_MOVE", "parent WM_PARENTNOTIFY", "child WM_SHOWWINDOW", "child WM_WINDOWPOSCHANGING",
        "child WM_WINDOWPOSCHANGED" } },
    { "NestedChild", "nested child: every ancestor is told, nearest first",
      [] {
          const HWND parent = Make("parent", WS_POPUP, 0, 0, 200, 200);
          // Creating this child also sends the parent a WM_PARENTNOTIFY. The Take below discards
          // it, so the two notifications expected come from the grandchild alone.
          const HWND child = Make("child", WS_CHILD, 0, 0, 100, 100, parent, 1);
          Rec().Take();
          Make("grandchild", WS_CHILD, 0, 0, 10, 10, child, 2);
      },
      { "HCBT_CREATEWND grandchild", "grandchild WM_NCCREATE", "grandchild WM_NCCALCSIZE", "grandchild WM_CREATE",
        "grandchild WM_SIZE", "grandchild WM_MOVE", "child WM_PARENTNOTIFY", "parent WM_PARENTNOTIFY" } },
    { "NoParentNotify", "WS_EX_NOPARENTNOTIFY stops the notification",
      [] {
          const HWND parent = Make("parent", WS_POPUP, 0, 0, 200, 200);
          Rec().Take();
          Make("child", WS_CHILD, 0, 0, 10, 10, parent, 2, WS_EX_NOPARENTNOTIFY);
      },
      { "HCBT_CREATEWND child", "child WM_NCCREATE", "child WM_NCCALCSIZE", "child WM_CREATE", "child WM_SIZE",
        "child WM_MOVE" } },
    { "CreateReturnsMinusOne", "WM_CREATE returning -1 destroys the window at once",
      [] {
          // The result is set to -1 for whichever message arrives, but RecProc uses it only when
          // the handler returns true, which happens for WM_CREATE. WM_NCCREATE thus keeps its
          // default answer; a refusal there would end the creation before WM_CREATE.
          Rec().handlers["bad"] = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
              *result = -1;
              return msg == WM_CREATE;
          };
          const HWND parent = Make("parent", WS_POPUP, 0, 0, 200, 200);
          Rec().Take();
          // The parent is left out of the trace: the window dies before the point where
          // WM_PARENTNOTIFY would be sent, and also before WM_SIZE, WM_MOVE and showing.
          EXPECT_EQ(Make("bad", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent, 3), nullptr);
      },
      { "HCBT_CREATEWND bad", "bad WM_NCCREATE", "bad WM_NCCALCSIZE", "bad WM_CREATE", "HCBT_DESTROYWND bad",
        "bad WM_DESTROY", "bad WM_NCDESTROY" } },
    { "DestroyParentWithChildren", "destroying a parent: WM_DESTROY top down, WM_NCDESTROY bottom up",
      [] {
          // The tree is parent with child and second, and grandchild below child. WM_DESTROY
          // visits a window before its children and WM_NCDESTROY after them, siblings in creation
          // order. The hook reports just the window passed to DestroyWindow.
          const HWND parent = Make("parent", WS_POPUP, 0, 0, 200, 200);
          const HWND child = Make("child", WS_CHILD, 0, 0, 100, 100, parent, 1);
          Make("grandchild", WS_CHILD, 0, 0, 10, 10, child, 2);
          Make("second", WS_CHILD, 0, 0, 10, 10, parent, 3);
          Rec().Take();
          DestroyWindow(parent);
      },
      { "HCBT_DESTROYWND parent", "parent WM_DESTROY", "child WM_DESTROY", "grandchild WM_DESTROY", "second WM_DESTROY",
        "grandchild WM_NCDESTROY", "child WM_NCDESTROY", "second WM_NCDESTROY", "parent WM_NCDESTROY" } },
    { "DestroyVisibleChild", "destroying a visible child: parent told first, then hidden, then destroyed",
      [] {
          const HWND parent = Make("parent", WS_POPUP, 0, 0, 200, 200);
          const HWND child = Child("child", parent);
          Rec().Take();
          DestroyWindow(child);
      },
      { "HCBT_DESTROYWND child", "parent WM_PARENTNOTIFY", "child WM_WINDOWPOSCHANGING", "child WM_WINDOWPOSCHANGED",
        "child WM_DESTROY", "child WM_NCDESTROY" } },
    { "DestroyOwner", "destroying an owner destroys its owned pop-ups first",
      [] {
          const HWND owner = Make("owner", WS_POPUP, 0, 0, 200, 200);
          // For a pop-up the parent argument names an owner, not a parent. An owned window is
          // destroyed as a window of its own, which is why it has its own HCBT_DESTROYWND line,
          // unlike the children in the case above.
          Make("owned", WS_POPUP, 10, 10, 50, 50, owner);
          Rec().Take();
          DestroyWindow(owner);
      },
      { "HCBT_DESTROYWND owner", "HCBT_DESTROYWND owned", "owned WM_DESTROY", "owned WM_NCDESTROY", "owner WM_DESTROY",
        "owner WM_NCDESTROY" } },
    { "DestroyActiveOwned", "destroying the active window activates its owner",
      [] {
          const HWND owner = Make("owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
          Make("owned", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner);
          // Replaces the wider filter set by the test body, leaving activation, focus and
          // destruction. Position and paint messages would hide the order that matters here.
          Rec().messages = { WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY };
          Rec().Take();
          // The window made last should be the active one. If activation had stayed with the
          // owner, the first expected line, which names the owned window, would not match.
          DestroyWindow(GetActiveWindow());
      },
      { "HCBT_DESTROYWND owned", "owned WM_ACTIVATE", "owner WM_ACTIVATE", "owned WM_KILLFOCUS", "owner WM_SETFOCUS",
        "owned WM_DESTROY", "owned WM_NCDESTROY" } },
};

INSTANTIATE_TEST_SUITE_P(Traces, WindowLifeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowLife, CreationMessagesCarryTheCreateStruct)
{
    int param = 42;
    const void* seen[2] = { nullptr, nullptr };
    // Returning false lets the default processing run, so the window is created normally while the
    // handler looks on. Both messages must carry the very pointer given to CreateWindowEx, not a
    // copy of the number.
    Rec().handlers["w"] = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg == WM_NCCREATE)
            seen[0] = reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams;
        if (msg == WM_CREATE)
            seen[1] = reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams;
        return false;
    };
    const HWND w = CreateWindowEx(0, RecClass(), "w", WS_POPUP, 1, 2, 30, 40, nullptr, nullptr, nullptr, &param);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(seen[0], &param);
    EXPECT_EQ(seen[1], &param);
    char text[8];
    EXPECT_EQ(GetWindowText(w, text, sizeof text), 1);
    EXPECT_STREQ(text, "w");
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 1);
    // The bottom edge is y plus height, 2 + 40 = 42. It has nothing to do with the 42 stored in
    // param.
    EXPECT_EQ(r.bottom, 42);
}

TEST(WindowLife, UnknownClassAndBadParentFail)
{
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    // A WS_CHILD window needs a parent, so null fails just as the handle of a destroyed window
    // does below.
    EXPECT_EQ(Make("c", WS_CHILD, 0, 0, 1, 1, nullptr), nullptr);
    const HWND gone = Make("gone", WS_POPUP, 0, 0, 1, 1);
    DestroyWindow(gone);
    EXPECT_EQ(Make("c", WS_CHILD, 0, 0, 1, 1, gone), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(WindowLife, ProgramClassIsFoundBeforeTheLayersOfTheSameName)
{
    // This procedure differs from RecProc in nothing but its address, and the checks below read
    // that address to see which of the two classes a window was made from.
    auto layerProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return DefWindowProc(h, m, w, l); };
    WNDCLASSEX layer {};
    layer.cbSize = sizeof layer;
    layer.lpfnWndProc = layerProc;
    layer.lpszClassName = "LayerTestClass";
    ASSERT_NE(win::RegisterLayerClass(layer), 0);
    // A second layer class of the same name is refused, whereas the program's own class of that
    // name registers below.
    EXPECT_EQ(win::RegisterLayerClass(layer), 0);
    WNDCLASS mine {};
    mine.lpfnWndProc = RecProc;
    mine.lpszClassName = "LayerTestClass";
    ASSERT_NE(RegisterClass(&mine), 0);
    const HWND w = CreateWindowEx(0, "LayerTestClass", "menu", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWLP_WNDPROC)), RecProc);
    // A class cannot go while one of its windows lives. Once w is destroyed the same call succeeds
    // and takes away the program's class, after which the name leads to the layer's class again.
    EXPECT_FALSE(UnregisterClass("LayerTestClass", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("LayerTestClass", nullptr));
    const HWND again = CreateWindowEx(0, "LayerTestClass", "menu", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtr(again, GWLP_WNDPROC)), RecProc);
}

} // namespace

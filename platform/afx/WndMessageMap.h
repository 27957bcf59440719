// The window-message entries of message maps (ON_WM_...): each unpacks its message's parameters the way the
// framework's handler signature expects them. Included by afx/Wnd.h after CWnd.
#pragma once

#include "afx/Dc.h"
#include "afx/Geometry.h"
#include "afx/MessageMap.h"

#include <type_traits>

// Turns raw window messages into typed handler calls. An ON_WM_ macro puts a message number, a
// shape and a member pointer into a class's map; on dispatch the shape's Invoke unpacks the
// MsgCall, calls the member and returns TRUE, so the message counts as handled. Shapes for
// handlers with a return value also store it in c.result. The macro fixes the name of the member,
// and the shape checks its signature. The two classes are merely declared here, which is enough
// for the pointers in handler signatures.
class CMenu;
class CScrollBar;

namespace afx_detail {

// Gives false for a T that is only declared, because sizeof(T) is then ill-formed and the
// specialization below drops out. The answer is fixed when IsComplete<T> is first instantiated in
// a source file, so the header defining T has to come before the first map that needs it.
template <class T, class = void>
struct IsComplete : std::false_type { };
// Chosen when sizeof(T) compiles: void_t then yields void, which matches the default second
// argument.
template <class T>
struct IsComplete<T, std::void_t<decltype(sizeof(T))>> : std::true_type { };

// The menu and scroll-bar wrappers come with their own classes (the frame and the controls); until a program's file
// includes them, handlers receive NULL. C makes the look-up happen where the map is compiled.
template <class C, class Menu = CMenu>
Menu* MenuFromHandle(HMENU hMenu)
{
    // Menu is a template parameter so that Menu::FromHandle is looked up on instantiation, when
    // the branch not taken is discarded. With CMenu written out here, a file that has only the
    // forward declaration would not compile.
    if constexpr (IsComplete<Menu>::value)
        return Menu::FromHandle(hMenu);
    else
        return nullptr;
}
// Serves Wm_Scroll, where lParam holds the handle of a scroll-bar control, or zero when the
// scrolling comes from the window's own bar.
template <class C, class ScrollBar = CScrollBar>
ScrollBar* ScrollBarFromHandle(HWND hWnd)
{
    // FromHandle returns a plain CWnd pointer, so the cast checks the real class: a handle wrapped
    // by some other CWnd class reaches the handler as null. The cast also needs the full class
    // definition, hence the test.
    if constexpr (IsComplete<ScrollBar>::value)
        return dynamic_cast<ScrollBar*>(CWnd::FromHandle(hWnd));
    else
        return nullptr;
}

inline CWnd* WndW(const MsgCall& c) { return CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)); }
inline CWnd* WndL(const MsgCall& c) { return CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)); }
// The GET_ macros sign-extend each half, so points left of or above the origin stay negative:
// lParam 0xFFFB000A gives x = 10, y = -5. Taking the halves with LoL and HiL would turn that y
// into 65531.
inline CPoint PointL(const MsgCall& c) { return CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)); }
// This helper and the three below return unsigned halves in the range 0 to 65535. For wParam
// 0x00020005, LoW gives 5 and HiW gives 2. A shape that needs a signed half has to convert it
// itself.
inline UINT LoW(const MsgCall& c) { return LOWORD(c.wParam); }
inline UINT HiW(const MsgCall& c) { return HIWORD(c.wParam); }
inline UINT LoL(const MsgCall& c) { return LOWORD(static_cast<DWORD_PTR>(c.lParam)); }
inline UINT HiL(const MsgCall& c) { return HIWORD(static_cast<DWORD_PTR>(c.lParam)); }

// A shape whose handler returns nothing (result 0), and one whose result becomes the message's result.
#define AFX_WM_SHAPE_V(name, signature, ...)                       \
    struct name {                                                  \
        template <class C, auto P>                                 \
        static BOOL Invoke(C* p, MsgCall& c)                       \
        {                                                          \
            AFX_CHECK_HANDLER(signature, "this ON_WM_ entry");     \
            (p->*P)(__VA_ARGS__);                                  \
            return TRUE;                                           \
        }                                                          \
    };
// The variadic arguments are pasted into the body of Invoke, so they may use c and C. Commas
// inside a signature are protected by its parentheses. The handler's value goes to c.result while
// Invoke still returns TRUE, so a handler returning FALSE has answered the message with 0, not
// declined it.
#define AFX_WM_SHAPE_R(name, signature, ...)                       \
    struct name {                                                  \
        template <class C, auto P>                                 \
        static BOOL Invoke(C* p, MsgCall& c)                       \
        {                                                          \
            AFX_CHECK_HANDLER(signature, "this ON_WM_ entry");     \
            c.result = static_cast<LRESULT>((p->*P)(__VA_ARGS__)); \
            return TRUE;                                           \
        }                                                          \
    };

// Fits handlers without parameters. The MsgCall is unnamed because nothing is read from it, and
// its result is left as the dispatcher set it.
struct Wm_v {
    template <class C, auto P>
    static BOOL Invoke(C* p, MsgCall&)
    {
        AFX_CHECK_HANDLER(void(), "this ON_WM_ entry");
        (p->*P)();
        // TRUE even when the handler did nothing. A handler that wants the standard behaviour has
        // to ask for it by calling the base class's handler or Default().
        return TRUE;
    }
};
// The conversion to LRESULT keeps the sign, so OnCreate returning -1 gives result -1, which makes
// window creation fail. In the shapes below, Wm_Size takes unsigned halves (lParam 0x02580320 is
// 800 wide, 600 high), Wm_Move signed ones. Wm_MouseWheel casts the high word to short, so 0xFF88
// becomes -120 for a turn towards the user. Wm_GetDlgCode passes an empty argument list.
AFX_WM_SHAPE_R(Wm_Create, int(LPCREATESTRUCT), reinterpret_cast<LPCREATESTRUCT>(c.lParam))
AFX_WM_SHAPE_R(Wm_NcCreate, BOOL(LPCREATESTRUCT), reinterpret_cast<LPCREATESTRUCT>(c.lParam))
AFX_WM_SHAPE_V(Wm_Size, void(UINT, int, int), static_cast<UINT>(c.wParam), static_cast<int>(LoL(c)),
    static_cast<int>(HiL(c)))
AFX_WM_SHAPE_V(Wm_Move, void(int, int), GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam))
AFX_WM_SHAPE_R(Wm_EraseBkgnd, BOOL(CDC*), CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)))
AFX_WM_SHAPE_V(Wm_Timer, void(UINT_PTR), static_cast<UINT_PTR>(c.wParam))
AFX_WM_SHAPE_V(Wm_WndW, void(CWnd*), WndW(c))
AFX_WM_SHAPE_V(Wm_WndL, void(CWnd*), WndL(c))
AFX_WM_SHAPE_V(Wm_Mouse, void(UINT, CPoint), static_cast<UINT>(c.wParam), PointL(c))
AFX_WM_SHAPE_V(Wm_NcMouse, void(UINT, CPoint), static_cast<UINT>(c.wParam), PointL(c))
AFX_WM_SHAPE_R(Wm_MouseWheel, BOOL(UINT, short, CPoint), LoW(c), static_cast<short>(HiW(c)), PointL(c))
AFX_WM_SHAPE_V(Wm_Key, void(UINT, UINT, UINT), static_cast<UINT>(c.wParam), LoL(c), HiL(c))
AFX_WM_SHAPE_V(Wm_SysCommand, void(UINT, LPARAM), static_cast<UINT>(c.wParam), c.lParam)
AFX_WM_SHAPE_R(Wm_SetCursor, BOOL(CWnd*, UINT, UINT), WndW(c), LoL(c), HiL(c))
AFX_WM_SHAPE_V(Wm_ContextMenu, void(CWnd*, CPoint), WndW(c), PointL(c))
AFX_WM_SHAPE_V(Wm_Scroll, void(UINT, UINT, CScrollBar*), LoW(c), HiW(c),
    ScrollBarFromHandle<C>(reinterpret_cast<HWND>(c.lParam)))
AFX_WM_SHAPE_V(Wm_ScrollNoBar, void(UINT, UINT, CScrollBar*), LoW(c), HiW(c), nullptr)
AFX_WM_SHAPE_V(Wm_ScrollReflect, void(UINT, UINT), LoW(c), HiW(c))
AFX_WM_SHAPE_V(Wm_DrawItem, void(int, LPDRAWITEMSTRUCT), static_cast<int>(c.wParam),
    reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam))
AFX_WM_SHAPE_V(Wm_DrawItemReflect, void(LPDRAWITEMSTRUCT), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam))
AFX_WM_SHAPE_V(Wm_MeasureItem, void(int, LPMEASUREITEMSTRUCT), static_cast<int>(c.wParam),
    reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam))
AFX_WM_SHAPE_V(Wm_MeasureItemReflect, void(LPMEASUREITEMSTRUCT), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam))
AFX_WM_SHAPE_V(Wm_ShowWindow, void(BOOL, UINT), static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam))
AFX_WM_SHAPE_V(Wm_Activate, void(UINT, CWnd*, BOOL), LoW(c), WndL(c), static_cast<BOOL>(HiW(c)))
AFX_WM_SHAPE_V(Wm_ActivateApp, void(BOOL, DWORD), static_cast<BOOL>(c.wParam), static_cast<DWORD>(c.lParam))
AFX_WM_SHAPE_V(Wm_MinMaxInfo, void(MINMAXINFO*), reinterpret_cast<MINMAXINFO*>(c.lParam))
AFX_WM_SHAPE_V(Wm_WindowPos, void(WINDOWPOS*), reinterpret_cast<WINDOWPOS*>(c.lParam))
AFX_WM_SHAPE_R(Wm_NcHitTest, LRESULT(CPoint), PointL(c))
AFX_WM_SHAPE_V(Wm_NcCalcSize, void(BOOL, NCCALCSIZE_PARAMS*), static_cast<BOOL>(c.wParam),
    reinterpret_cast<NCCALCSIZE_PARAMS*>(c.lParam))
AFX_WM_SHAPE_R(Wm_NcActivate, BOOL(BOOL), static_cast<BOOL>(c.wParam))
AFX_WM_SHAPE_V(Wm_SettingChange, void(UINT, LPCTSTR), static_cast<UINT>(c.wParam),
    reinterpret_cast<LPCTSTR>(c.lParam))
AFX_WM_SHAPE_V(Wm_DropFiles, void(HDROP), reinterpret_cast<HDROP>(c.wParam))
AFX_WM_SHAPE_V(Wm_InitMenu, void(CMenu*), MenuFromHandle<C>(reinterpret_cast<HMENU>(c.wParam)))
AFX_WM_SHAPE_V(Wm_InitMenuPopup, void(CMenu*, UINT, BOOL), MenuFromHandle<C>(reinterpret_cast<HMENU>(c.wParam)),
    LoL(c), static_cast<BOOL>(HiL(c)))
AFX_WM_SHAPE_V(Wm_MenuSelect, void(UINT, UINT, HMENU), LoW(c), HiW(c), reinterpret_cast<HMENU>(c.lParam))
AFX_WM_SHAPE_R(Wm_MenuChar, LRESULT(UINT, UINT, CMenu*), LoW(c), HiW(c),
    MenuFromHandle<C>(reinterpret_cast<HMENU>(c.lParam)))
AFX_WM_SHAPE_V(Wm_EnterIdle, void(UINT, CWnd*), static_cast<UINT>(c.wParam), WndL(c))
AFX_WM_SHAPE_V(Wm_Bool, void(BOOL), static_cast<BOOL>(c.wParam))
AFX_WM_SHAPE_R(Wm_MouseActivate, int(CWnd*, UINT, UINT), WndW(c), LoL(c), HiL(c))
AFX_WM_SHAPE_R(Wm_GetDlgCode, UINT(), )
AFX_WM_SHAPE_V(Wm_ParentNotify, void(UINT, LPARAM), static_cast<UINT>(c.wParam), c.lParam)
AFX_WM_SHAPE_V(Wm_Sizing, void(UINT, LPRECT), static_cast<UINT>(c.wParam), reinterpret_cast<LPRECT>(c.lParam))
AFX_WM_SHAPE_V(Wm_Style, void(int, LPSTYLESTRUCT), static_cast<int>(c.wParam),
    reinterpret_cast<LPSTYLESTRUCT>(c.lParam))

// WM_CTLCOLOR... reach the maps as WM_CTLCOLOR with an AFX_CTLCOLOR in lParam (see CWnd::OnWndMsg).
struct Wm_CtlColor {
    // Written out by hand because the handler returns an HBRUSH: a handle needs reinterpret_cast
    // to become an LRESULT, and the macro above uses static_cast.
    template <class C, auto P>
    static BOOL Invoke(C* p, MsgCall& c)
    {
        AFX_CHECK_HANDLER(HBRUSH(CDC*, CWnd*, UINT), "ON_WM_CTLCOLOR");
        // Points to a structure on the stack of CWnd::OnCtlColorMessage, so it is valid only
        // during this call. The handles taken from it must not be assumed to outlive the message.
        const AFX_CTLCOLOR* ctl = reinterpret_cast<const AFX_CTLCOLOR*>(c.lParam);
        // A null brush is stored as result 0 and the message still counts as handled.
        c.result = reinterpret_cast<LRESULT>((p->*P)(CDC::FromHandle(ctl->hDC), CWnd::FromHandle(ctl->hWnd),
            ctl->nCtlType));
        return TRUE;
    }
};
// The control is the object whose handler runs, so this signature has no CWnd parameter for it.
struct Wm_CtlColorReflect {
    template <class C, auto P>
    static BOOL Invoke(C* p, MsgCall& c)
    {
        AFX_CHECK_HANDLER(HBRUSH(CDC*, UINT), "ON_WM_CTLCOLOR_REFLECT");
        const AFX_CTLCOLOR* ctl = reinterpret_cast<const AFX_CTLCOLOR*>(c.lParam);
        // A result of 0 matters here: CWnd::ReflectChildNotify reads it as "no brush" and lets the
        // parent choose, although TRUE is returned below.
        c.result = reinterpret_cast<LRESULT>((p->*P)(CDC::FromHandle(ctl->hDC), ctl->nCtlType));
        return TRUE;
    }
};

#undef AFX_WM_SHAPE_V
#undef AFX_WM_SHAPE_R

} // namespace afx_detail

// ThisClass is the class whose map is being built, so that class must declare or inherit a member
// with exactly the handler's name. The member pointer reaches the shape as its template argument
// P.
#define AFX_WM(message, shape, handler) AFX_ENTRY(message, 0, 0, 0, AfxSig_msg, shape, &ThisClass::handler)

#define ON_WM_ACTIVATE() AFX_WM(WM_ACTIVATE, Wm_Activate, OnActivate)
#define ON_WM_ACTIVATEAPP() AFX_WM(WM_ACTIVATEAPP, Wm_ActivateApp, OnActivateApp)
#define ON_WM_CANCELMODE() AFX_WM(WM_CANCELMODE, Wm_v, OnCancelMode)
// lParam names the window that gains the capture.
#define ON_WM_CAPTURECHANGED() AFX_WM(WM_CAPTURECHANGED, Wm_WndL, OnCaptureChanged)
#define ON_WM_CHAR() AFX_WM(WM_CHAR, Wm_Key, OnChar)
#define ON_WM_CHILDACTIVATE() AFX_WM(WM_CHILDACTIVATE, Wm_v, OnChildActivate)
#define ON_WM_CLOSE() AFX_WM(WM_CLOSE, Wm_v, OnClose)
#define ON_WM_CONTEXTMENU() AFX_WM(WM_CONTEXTMENU, Wm_ContextMenu, OnContextMenu)
#define ON_WM_CREATE() AFX_WM(WM_CREATE, Wm_Create, OnCreate)
#define ON_WM_CTLCOLOR() AFX_WM(WM_CTLCOLOR, Wm_CtlColor, OnCtlColor)
#define ON_WM_DESTROY() AFX_WM(WM_DESTROY, Wm_v, OnDestroy)
#define ON_WM_DRAWITEM() AFX_WM(WM_DRAWITEM, Wm_DrawItem, OnDrawItem)
#define ON_WM_DROPFILES() AFX_WM(WM_DROPFILES, Wm_DropFiles, OnDropFiles)
// Wm_Bool also serves the menu-loop messages, since they too carry one flag in wParam.
#define ON_WM_ENABLE() AFX_WM(WM_ENABLE, Wm_Bool, OnEnable)
#define ON_WM_ENTERIDLE() AFX_WM(WM_ENTERIDLE, Wm_EnterIdle, OnEnterIdle)
#define ON_WM_ENTERMENULOOP() AFX_WM(WM_ENTERMENULOOP, Wm_Bool, OnEnterMenuLoop)
#define ON_WM_ENTERSIZEMOVE() AFX_WM(WM_ENTERSIZEMOVE, Wm_v, OnEnterSizeMove)
#define ON_WM_ERASEBKGND() AFX_WM(WM_ERASEBKGND, Wm_EraseBkgnd, OnEraseBkgnd)
#define ON_WM_EXITMENULOOP() AFX_WM(WM_EXITMENULOOP, Wm_Bool, OnExitMenuLoop)
#define ON_WM_EXITSIZEMOVE() AFX_WM(WM_EXITSIZEMOVE, Wm_v, OnExitSizeMove)
#define ON_WM_GETDLGCODE() AFX_WM(WM_GETDLGCODE, Wm_GetDlgCode, OnGetDlgCode)
// The handler gets the system's own structure, so limits written into it take effect when it
// returns.
#define ON_WM_GETMINMAXINFO() AFX_WM(WM_GETMINMAXINFO, Wm_MinMaxInfo, OnGetMinMaxInfo)
// Passes the scroll-bar object to the handler if the CScrollBar definition is in view. CWnd's own
// map uses Wm_ScrollNoBar instead and always passes null.
#define ON_WM_HSCROLL() AFX_WM(WM_HSCROLL, Wm_Scroll, OnHScroll)
#define ON_WM_INITMENU() AFX_WM(WM_INITMENU, Wm_InitMenu, OnInitMenu)
#define ON_WM_INITMENUPOPUP() AFX_WM(WM_INITMENUPOPUP, Wm_InitMenuPopup, OnInitMenuPopup)
#define ON_WM_KEYDOWN() AFX_WM(WM_KEYDOWN, Wm_Key, OnKeyDown)
#define ON_WM_KEYUP() AFX_WM(WM_KEYUP, Wm_Key, OnKeyUp)
// wParam names the window that receives the focus; for WM_SETFOCUS it names the one that lost it.
#define ON_WM_KILLFOCUS() AFX_WM(WM_KILLFOCUS, Wm_WndW, OnKillFocus)
#define ON_WM_LBUTTONDBLCLK() AFX_WM(WM_LBUTTONDBLCLK, Wm_Mouse, OnLButtonDblClk)
// In the client-area mouse messages the UINT holds the key and button flags, and the point is in
// client coordinates.
#define ON_WM_LBUTTONDOWN() AFX_WM(WM_LBUTTONDOWN, Wm_Mouse, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM(WM_LBUTTONUP, Wm_Mouse, OnLButtonUp)
#define ON_WM_MBUTTONDBLCLK() AFX_WM(WM_MBUTTONDBLCLK, Wm_Mouse, OnMButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_WM(WM_MBUTTONDOWN, Wm_Mouse, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_WM(WM_MBUTTONUP, Wm_Mouse, OnMButtonUp)
#define ON_WM_MEASUREITEM() AFX_WM(WM_MEASUREITEM, Wm_MeasureItem, OnMeasureItem)
#define ON_WM_MENUCHAR() AFX_WM(WM_MENUCHAR, Wm_MenuChar, OnMenuChar)
#define ON_WM_MENUSELECT() AFX_WM(WM_MENUSELECT, Wm_MenuSelect, OnMenuSelect)
#define ON_WM_MOUSEACTIVATE() AFX_WM(WM_MOUSEACTIVATE, Wm_MouseActivate, OnMouseActivate)
#define ON_WM_MOUSEHOVER() AFX_WM(WM_MOUSEHOVER, Wm_Mouse, OnMouseHover)
#define ON_WM_MOUSELEAVE() AFX_WM(WM_MOUSELEAVE, Wm_v, OnMouseLeave)
#define ON_WM_MOUSEMOVE() AFX_WM(WM_MOUSEMOVE, Wm_Mouse, OnMouseMove)
// Unlike the button messages, the wheel message gives its point in screen coordinates.
#define ON_WM_MOUSEWHEEL() AFX_WM(WM_MOUSEWHEEL, Wm_MouseWheel, OnMouseWheel)
#define ON_WM_MOVE() AFX_WM(WM_MOVE, Wm_Move, OnMove)
// Shares Wm_Sizing because both messages carry an edge code in wParam and a RECT in lParam. The
// handler may change that rectangle in place to steer the drag.
#define ON_WM_MOVING() AFX_WM(WM_MOVING, Wm_Sizing, OnMoving)
#define ON_WM_NCACTIVATE() AFX_WM(WM_NCACTIVATE, Wm_NcActivate, OnNcActivate)
#define ON_WM_NCCALCSIZE() AFX_WM(WM_NCCALCSIZE, Wm_NcCalcSize, OnNcCalcSize)
#define ON_WM_NCCREATE() AFX_WM(WM_NCCREATE, Wm_NcCreate, OnNcCreate)
#define ON_WM_NCDESTROY() AFX_WM(WM_NCDESTROY, Wm_v, OnNcDestroy)
#define ON_WM_NCHITTEST() AFX_WM(WM_NCHITTEST, Wm_NcHitTest, OnNcHitTest)
// In the non-client mouse messages the UINT is a hit-test code such as HTCAPTION, not key flags,
// and the point is in screen coordinates.
#define ON_WM_NCLBUTTONDBLCLK() AFX_WM(WM_NCLBUTTONDBLCLK, Wm_NcMouse, OnNcLButtonDblClk)
#define ON_WM_NCLBUTTONDOWN() AFX_WM(WM_NCLBUTTONDOWN, Wm_NcMouse, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_WM(WM_NCLBUTTONUP, Wm_NcMouse, OnNcLButtonUp)
#define ON_WM_NCMBUTTONDOWN() AFX_WM(WM_NCMBUTTONDOWN, Wm_NcMouse, OnNcMButtonDown)
#define ON_WM_NCMBUTTONUP() AFX_WM(WM_NCMBUTTONUP, Wm_NcMouse, OnNcMButtonUp)
#define ON_WM_NCMOUSEMOVE() AFX_WM(WM_NCMOUSEMOVE, Wm_NcMouse, OnNcMouseMove)
// The update region in wParam is not handed on, as OnNcPaint takes no arguments.
#define ON_WM_NCPAINT() AFX_WM(WM_NCPAINT, Wm_v, OnNcPaint)
#define ON_WM_NCRBUTTONDBLCLK() AFX_WM(WM_NCRBUTTONDBLCLK, Wm_NcMouse, OnNcRButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() AFX_WM(WM_NCRBUTTONDOWN, Wm_NcMouse, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() AFX_WM(WM_NCRBUTTONUP, Wm_NcMouse, OnNcRButtonUp)
#define ON_WM_PAINT() AFX_WM(WM_PAINT, Wm_v, OnPaint)
#define ON_WM_PARENTNOTIFY() AFX_WM(WM_PARENTNOTIFY, Wm_ParentNotify, OnParentNotify)
#define ON_WM_RBUTTONDBLCLK() AFX_WM(WM_RBUTTONDBLCLK, Wm_Mouse, OnRButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM(WM_RBUTTONDOWN, Wm_Mouse, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM(WM_RBUTTONUP, Wm_Mouse, OnRButtonUp)
#define ON_WM_SETCURSOR() AFX_WM(WM_SETCURSOR, Wm_SetCursor, OnSetCursor)
#define ON_WM_SETFOCUS() AFX_WM(WM_SETFOCUS, Wm_WndW, OnSetFocus)
#define ON_WM_SETTINGCHANGE() AFX_WM(WM_SETTINGCHANGE, Wm_SettingChange, OnSettingChange)
#define ON_WM_SHOWWINDOW() AFX_WM(WM_SHOWWINDOW, Wm_ShowWindow, OnShowWindow)
#define ON_WM_SIZE() AFX_WM(WM_SIZE, Wm_Size, OnSize)
#define ON_WM_SIZING() AFX_WM(WM_SIZING, Wm_Sizing, OnSizing)
// The int is GWL_STYLE or GWL_EXSTYLE and tells which set of style bits the structure describes.
#define ON_WM_STYLECHANGED() AFX_WM(WM_STYLECHANGED, Wm_Style, OnStyleChanged)
#define ON_WM_STYLECHANGING() AFX_WM(WM_STYLECHANGING, Wm_Style, OnStyleChanging)
#define ON_WM_SYSCHAR() AFX_WM(WM_SYSCHAR, Wm_Key, OnSysChar)
#define ON_WM_SYSCOLORCHANGE() AFX_WM(WM_SYSCOLORCHANGE, Wm_v, OnSysColorChange)
#define ON_WM_SYSCOMMAND() AFX_WM(WM_SYSCOMMAND, Wm_SysCommand, OnSysCommand)
#define ON_WM_SYSKEYDOWN() AFX_WM(WM_SYSKEYDOWN, Wm_Key, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_WM(WM_SYSKEYUP, Wm_Key, OnSysKeyUp)
#define ON_WM_TIMER() AFX_WM(WM_TIMER, Wm_Timer, OnTimer)
#define ON_WM_VSCROLL() AFX_WM(WM_VSCROLL, Wm_Scroll, OnVScroll)
#define ON_WM_WINDOWPOSCHANGED() AFX_WM(WM_WINDOWPOSCHANGED, Wm_WindowPos, OnWindowPosChanged)
// The structure belongs to the system and is still open to change here: a handler can alter
// position, size or flags before they are applied. For WM_WINDOWPOSCHANGED the change has already
// happened.
#define ON_WM_WINDOWPOSCHANGING() AFX_WM(WM_WINDOWPOSCHANGING, Wm_WindowPos, OnWindowPosChanging)

// Reflected to the control itself: the member is the control's (CtlColor, DrawItem, MeasureItem, HScroll ...).
#define ON_WM_CTLCOLOR_REFLECT() AFX_WM(WM_CTLCOLOR + WM_REFLECT_BASE, Wm_CtlColorReflect, CtlColor)
// Adding WM_REFLECT_BASE keeps the reflected number apart from the plain one, so one map can hold
// both an entry for the window's children and an entry for the window as a child.
// CWnd::ReflectChildNotify adds the same offset.
#define ON_WM_DRAWITEM_REFLECT() AFX_WM(WM_DRAWITEM + WM_REFLECT_BASE, Wm_DrawItemReflect, DrawItem)
#define ON_WM_MEASUREITEM_REFLECT() AFX_WM(WM_MEASUREITEM + WM_REFLECT_BASE, Wm_MeasureItemReflect, MeasureItem)
// Reflected scrolling passes only code and position, because the scroll bar is the object itself.
#define ON_WM_HSCROLL_REFLECT() AFX_WM(WM_HSCROLL + WM_REFLECT_BASE, Wm_ScrollReflect, HScroll)
#define ON_WM_VSCROLL_REFLECT() AFX_WM(WM_VSCROLL + WM_REFLECT_BASE, Wm_ScrollReflect, VScroll)
// Uses the same shape as the plain message, as both handlers take the event and the lParam.
#define ON_WM_PARENTNOTIFY_REFLECT() AFX_WM(WM_PARENTNOTIFY + WM_REFLECT_BASE, Wm_ParentNotify, ParentNotify)

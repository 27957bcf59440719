// Message maps: the macros a class uses to map messages, commands and notifications to its members.
//
//     class CMyWnd : public CWnd {
//         ...
//         DECLARE_MESSAGE_MAP()
//     };
//     BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//         ON_WM_PAINT()
//         ON_COMMAND(ID_FILE_OPEN, &CMyWnd::OnFileOpen)
//         ON_NOTIFY(NM_CLICK, IDC_LIST, &CMyWnd::OnClickList)
//     END_MESSAGE_MAP()
//
// Handlers are named as members of a class (&CMyWnd::OnFileOpen); the entry checks the handler's signature when it
// is compiled. A base-class member may be named (&CWinApp::OnFileNew). Command ids are matched on their low 16 bits,
// as WM_COMMAND carries them. The window-message entries (ON_WM_...) are in afx/WndMessageMap.h.
#pragma once

#include "afx/CmdTarget.h"
#include "afx/CmdUI.h"

#include <type_traits>

#define afx_msg
#define AFX_MSG_CALL

// The virtual GetMessageMap finds the map of the object's real class; the static GetThisMessageMap
// lets a derived class's map name this one without an object. The macro leaves the access at
// protected, so members declared after it need their own access specifier.
#define DECLARE_MESSAGE_MAP()                               \
protected:                                                  \
    static const AFX_MSGMAP* GetThisMessageMap();           \
    const AFX_MSGMAP* GetMessageMap() const override;

// Opens the body of GetThisMessageMap and the entry array, which END_MESSAGE_MAP must close. The
// entries stand inside a member function, so they may name protected and private handlers of the
// class. They depend on the alias ThisClass set here, and END_MESSAGE_MAP depends on TheBaseClass.
// The array is constexpr, so a map is ready before any global initialiser runs.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const                        \
    {                                                                        \
        return GetThisMessageMap();                                          \
    }                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                          \
    {                                                                        \
        using ThisClass [[maybe_unused]] = theClass;                         \
        using TheBaseClass = baseClass;                                      \
        static constexpr AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the AfxSig_end entry that marks the end of the table, as no count is stored; a map without
// other entries is still a valid array. The link to the base class is the address of its function,
// not of its map, because only the former is a constant known from another source file.
#define END_MESSAGE_MAP()                                                                \
    { 0, 0, 0, 0, AfxSig_end, nullptr, nullptr }                                         \
    }                                                                                    \
    ;                                                                                    \
    static constexpr AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &_messageEntries[0] }; \
    return &messageMap;                                                                  \
    }

namespace afx_detail {

// The entry's function: casts the target to the class whose map holds the entry, then lets Sig unpack the call.
template <class C, auto P, class Sig>
BOOL Thunk(CCmdTarget* target, MsgCall& call)
{
    // The cast is valid because the entry sits in the map of C, which an object reaches through
    // its own class or a class derived from it. It also adjusts the pointer if the CCmdTarget part
    // is not at the start of C.
    return Sig::template Invoke<C, P>(static_cast<C*>(target), call);
}

// Left undefined, so that an Fn which is not a function type fails to compile.
template <class C, class Fn>
struct MemberOf;
// Splits a signature into result and arguments to build the member pointer type: C with void(UINT)
// gives void (C::*)(UINT). A handler inherited from a base class converts to it; a const member
// function does not.
template <class C, class R, class... A>
struct MemberOf<C, R(A...)> {
    using type = R (C::*)(A...);
};
// True when P can be called as a member of C with exactly the signature Fn.
template <class C, auto P, class Fn>
inline constexpr bool kHandlerFits = std::is_convertible_v<decltype(P), typename MemberOf<C, Fn>::type>;

// Usable only inside a template whose parameters are named C and P. The argument what must be a
// string literal, since it is joined to the text around it: a wrong ON_COMMAND_EX handler reports
// "the handler of ON_COMMAND_EX must be BOOL(UINT)".
#define AFX_CHECK_HANDLER(signature, what) \
    static_assert(afx_detail::kHandlerFits<C, P, signature>, "the handler of " what " must be " #signature)

// ---- commands and control notifications ----
struct Cmd_v {
    template <class C, auto P>
    static BOOL Invoke(C* p, MsgCall&)
    {
        AFX_CHECK_HANDLER(void(), "ON_COMMAND/ON_CONTROL");
        (p->*P)();
        // A void handler has no way to decline, so the command counts as handled once it has run.
        return TRUE;
    }
};
struct Cmd_b {
    template <class C, auto P>
    static BOOL Invoke(C* p, MsgCall&)
    {
        AFX_CHECK_HANDLER(BOOL(), "ON_CONTROL_REFLECT_EX");
        // The handler's own answer is passed on; FALSE means not handled.
        return (p->*P)();
    }
};
// One handler serves a span of ids, so it is given the id that arrived to tell them apart.
struct Cmd_RANGE {
    template <class C, auto P>
    static BOOL Invoke(C* p, MsgCall& call)
    {
        AFX_CHECK_HANDLER(void(UINT), "ON_COMMAND_RANGE/ON_CONTROL_RANGE");
        (p->*P)(call.nID);
        return TRUE;
    }
};
struct Cmd_EX {
    template <class C, auto P>
    static BOOL Invoke(C* p, MsgCall& call)
    {
        AFX_CHECK_HANDLER(BOOL(UINT), "ON_COMMAND_EX");
        // Both ON_COMMAND_EX and ON_COMMAND_EX_RANGE use this shape, so the handler gets the id
        // even when the entry names just one.
        return (p->*P)(call.nID);
    }
};
struct CmdUI {
    template <class C, auto P>
    static BOOL Invoke(C* p, MsgCall& call)
    {
        AFX_CHECK_HANDLER(void(CCmdUI*), "ON_UPDATE_COMMAND_UI");
        CCmdUI* pCmdUI = static_cast<CCmdUI*>(call.pExtra);
        // Without a CCmdUI there is nothing to update, and the handler is not called.
        if (!pCmdUI)
            return FALSE;
        // Cleared first so that a flag left from an earlier handler is not taken for this one's
        // answer.
        pCmdUI->m_bContinueRouting = FALSE;
        (p->*P)(pCmdUI);
        // The handler returns void, so it declines by setting the flag through the CCmdUI. The
        // flag must be read before the next line clears it for the following target.
        const BOOL handled = !pCmdUI->m_bContinueRouting;
        pCmdUI->m_bContinueRouting = FALSE;
        return handled;
    }
};

// ---- WM_NOTIFY ----
struct Notify_v {
    template <class C, auto P>
    static BOOL Invoke(C* p, MsgCall& call)
    {
        AFX_CHECK_HANDLER(void(NMHDR*, LRESULT*), "ON_NOTIFY/ON_NOTIFY_REFLECT");
        const AFX_NOTIFY* notify = static_cast<const AFX_NOTIFY*>(call.pExtra);
        // pExtra carries the header and the result pointer together; without it the handler has no
        // arguments, so the entry reports not handled.
        if (!notify)
            return FALSE;
        (p->*P)(notify->pNMHDR, notify->pResult);
        // Handled whatever the handler wrote through pResult: that value is the reply to the
        // control and does not steer the routing.
        return TRUE;
    }
};
struct Notify_b {
    template <class C, auto P>
    static BOOL Invoke(C* p, MsgCall& call)
    {
        AFX_CHECK_HANDLER(BOOL(NMHDR*, LRESULT*), "ON_NOTIFY_REFLECT_EX");
        const AFX_NOTIFY* notify = static_cast<const AFX_NOTIFY*>(call.pExtra);
        // Here the handler's BOOL steers the routing, apart from the reply it stores through
        // pResult.
        return notify ? (p->*P)(notify->pNMHDR, notify->pResult) : FALSE;
    }
};
struct Notify_RANGE {
    template <class C, auto P>
    static BOOL Invoke(C* p, MsgCall& call)
    {
        AFX_CHECK_HANDLER(void(UINT, NMHDR*, LRESULT*), "ON_NOTIFY_RANGE");
        const AFX_NOTIFY* notify = static_cast<const AFX_NOTIFY*>(call.pExtra);
        if (!notify)
            return FALSE;
        (p->*P)(call.nID, notify->pNMHDR, notify->pResult);
        return TRUE;
    }
};
struct Notify_EX {
    template <class C, auto P>
    static BOOL Invoke(C* p, MsgCall& call)
    {
        AFX_CHECK_HANDLER(BOOL(UINT, NMHDR*, LRESULT*), "ON_NOTIFY_EX/ON_NOTIFY_EX_RANGE");
        const AFX_NOTIFY* notify = static_cast<const AFX_NOTIFY*>(call.pExtra);
        // Combines the two variants above: the handler receives the id and also decides whether
        // the notification is consumed.
        return notify ? (p->*P)(call.nID, notify->pNMHDR, notify->pResult) : FALSE;
    }
};

// ---- user and registered messages ----
struct Msg_lwl {
    template <class C, auto P>
    static BOOL Invoke(C* p, MsgCall& call)
    {
        AFX_CHECK_HANDLER(LRESULT(WPARAM, LPARAM), "ON_MESSAGE/ON_REGISTERED_MESSAGE");
        // The reply goes into call.result and the return value says only that the message was
        // handled, so a reply of 0 is not mistaken for a message nobody took.
        call.result = (p->*P)(call.wParam, call.lParam);
        return TRUE;
    }
};
struct Thread_vwl {
    template <class C, auto P>
    static BOOL Invoke(C* p, MsgCall& call)
    {
        AFX_CHECK_HANDLER(void(WPARAM, LPARAM), "ON_THREAD_MESSAGE");
        (p->*P)(call.wParam, call.lParam);
        // A thread message is posted without a window waiting for a reply, so call.result is left
        // alone.
        return TRUE;
    }
};

} // namespace afx_detail

// Fills one table row. The casts are needed because brace initialisation refuses a narrowing
// conversion, such as a negative code to UINT. The handler becomes a template argument of Thunk,
// so the row holds a plain function pointer and the signature check happens at compile time. The
// last field is null here; the registered-message macros use it for the address of their variable.
#define AFX_ENTRY(message, code, id, lastId, sig, shape, memberFxn)                                       \
    { static_cast<UINT>(message), static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(lastId), \
        sig, &afx_detail::Thunk<ThisClass, memberFxn, afx_detail::shape>, nullptr },

// Keeps the low 16 bits: 0x12345 becomes 0x2345, and the code -2 becomes 0xFFFE.
#define AFX_WORD(v) static_cast<WORD>(v)

// ---- commands ----
#define ON_COMMAND(id, memberFxn) AFX_ENTRY(WM_COMMAND, CN_COMMAND, AFX_WORD(id), AFX_WORD(id), AfxSig_cmd, Cmd_v, memberFxn)
// A single id is stored as both ends of its range, so single and range entries share one layout.
#define ON_COMMAND_EX(id, memberFxn) AFX_ENTRY(WM_COMMAND, CN_COMMAND, AFX_WORD(id), AFX_WORD(id), AfxSig_cmd, Cmd_EX, memberFxn)
// The ends are cut to 16 bits separately, so id must not exceed idLast after the cut either.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    AFX_ENTRY(WM_COMMAND, CN_COMMAND, AFX_WORD(id), AFX_WORD(idLast), AfxSig_cmd, Cmd_RANGE, memberFxn)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    AFX_ENTRY(WM_COMMAND, CN_COMMAND, AFX_WORD(id), AFX_WORD(idLast), AfxSig_cmd, Cmd_EX, memberFxn)
// Shares WM_COMMAND with the command itself; the code CN_UPDATE_COMMAND_UI keeps the two entries
// for one id apart.
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, AFX_WORD(id), AFX_WORD(id), AfxSig_cmdUI, CmdUI, memberFxn)
// The handler takes no id argument; it learns which item is meant from the CCmdUI it receives.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, AFX_WORD(id), AFX_WORD(idLast), AfxSig_cmdUI, CmdUI, memberFxn)

// ---- control notifications (WM_COMMAND from a control) ----
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    AFX_ENTRY(WM_COMMAND, AFX_WORD(wNotifyCode), AFX_WORD(id), AFX_WORD(id), AfxSig_cmd, Cmd_v, memberFxn)
// The notification code is fixed for the whole range; only the control id varies and reaches the
// handler.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    AFX_ENTRY(WM_COMMAND, AFX_WORD(wNotifyCode), AFX_WORD(id), AFX_WORD(idLast), AfxSig_cmd, Cmd_RANGE, memberFxn)

#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// A button sends this and the focus notifications below only if it has the BS_NOTIFY style.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// An edit control sends EN_UPDATE before it redraws the altered text and EN_CHANGE after.
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_ERRSPACE(id, memberFxn) ON_CONTROL(EN_ERRSPACE, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_CBN_ERRSPACE(id, memberFxn) ON_CONTROL(CBN_ERRSPACE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
// Comes before the altered text is shown, while CBN_EDITCHANGE comes after.
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
// Reports that the user accepted a choice; CBN_SELENDCANCEL reports that the choice is to be
// ignored.
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_ERRSPACE(id, memberFxn) ON_CONTROL(LBN_ERRSPACE, id, memberFxn)
// A list box sends this, like the double click and cancel notifications, only with the LBS_NOTIFY
// style.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)

// ---- WM_NOTIFY (the id is the control's whole id, as GetDlgCtrlID gives it) ----
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    AFX_ENTRY(WM_NOTIFY, AFX_WORD(static_cast<int>(wNotifyCode)), id, id, AfxSig_notify, Notify_v, memberFxn)
// The code is cut to 16 bits but the ids are not, unlike those of the command entries.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    AFX_ENTRY(WM_NOTIFY, AFX_WORD(static_cast<int>(wNotifyCode)), id, idLast, AfxSig_notify, Notify_RANGE, memberFxn)
// A handler that returns FALSE leaves the notification unhandled, which a plain ON_NOTIFY handler
// cannot do.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
    AFX_ENTRY(WM_NOTIFY, AFX_WORD(static_cast<int>(wNotifyCode)), id, id, AfxSig_notify, Notify_EX, memberFxn)
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
    AFX_ENTRY(WM_NOTIFY, AFX_WORD(static_cast<int>(wNotifyCode)), id, idLast, AfxSig_notify, Notify_EX, memberFxn)

// ---- reflected to the control that sent them: a plain entry consumes, an _EX entry returning FALSE lets the
// parent's entry run too ----
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    AFX_ENTRY(WM_COMMAND + WM_REFLECT_BASE, AFX_WORD(wNotifyCode), 0, 0, AfxSig_cmd, Cmd_v, memberFxn)
// The ids are 0 because the control handles its own notification and needs no id to find the
// sender.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    AFX_ENTRY(WM_COMMAND + WM_REFLECT_BASE, AFX_WORD(wNotifyCode), 0, 0, AfxSig_cmd, Cmd_b, memberFxn)
// Adding WM_REFLECT_BASE gives a message number of its own, so this entry is distinct from an
// ON_NOTIFY entry for the window's own children.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                         \
    AFX_ENTRY(WM_NOTIFY + WM_REFLECT_BASE, AFX_WORD(static_cast<int>(wNotifyCode)), 0, 0, AfxSig_notify, \
        Notify_v, memberFxn)
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                                      \
    AFX_ENTRY(WM_NOTIFY + WM_REFLECT_BASE, AFX_WORD(static_cast<int>(wNotifyCode)), 0, 0, AfxSig_notify, \
        Notify_b, memberFxn)
// Lets a control update its own state; the handler may still pass the update on through the CCmdUI
// flag.
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn) \
    AFX_ENTRY(WM_COMMAND + WM_REFLECT_BASE, AFX_WORD(CN_UPDATE_COMMAND_UI), 0, 0, AfxSig_cmdUI, CmdUI, memberFxn)

// ---- any message by number ----
#define ON_MESSAGE(message, memberFxn) AFX_ENTRY(message, 0, 0, 0, AfxSig_msg, Msg_lwl, memberFxn)
// nMessageVariable holds the number RegisterWindowMessage gave; it is read at dispatch time, so it may be set by a
// global initialiser in any order.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                              \
    { 0xC000u, 0u, 0u, 0u, AfxSig_registered,                                                          \
        &afx_detail::Thunk<ThisClass, memberFxn, afx_detail::Msg_lwl>, &(nMessageVariable) },
// Differs from ON_MESSAGE only in the handler's shape, which returns void.
#define ON_THREAD_MESSAGE(message, memberFxn) AFX_ENTRY(message, 0, 0, 0, AfxSig_msg, Thread_vwl, memberFxn)
// Stores the address of the variable, as ON_REGISTERED_MESSAGE does, so the variable must have
// static storage for the constexpr table to compile.
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn)                                       \
    { 0xC000u, 0u, 0u, 0u, AfxSig_registered,                                                          \
        &afx_detail::Thunk<ThisClass, memberFxn, afx_detail::Thread_vwl>, &(nMessageVariable) },

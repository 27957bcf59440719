// CCmdTarget: the root of every class with a message map, and the routing of commands and notifications through
// those maps (OnCmdMsg).
//
// A message map is a constant table per class (see afx/MessageMap.h); each entry holds the message, code and id range
// it answers and a small function, instantiated by the entry's macro for the exact handler, that unpacks the
// message's parameters and calls the member. No generated code, no casts between member-function types.
#pragma once

#include "afx/Object.h"
#include "win/window.h"
#include "win/wintypes.h"

class CCmdTarget;
class CCmdUI;
struct AFX_MSGMAP_ENTRY;
struct AFX_CMDHANDLERINFO;

// Codes of OnCmdMsg for menu and accelerator commands and for command-state updates. A control notification routes
// with its own code; a WM_NOTIFY routes with MAKELONG(code, WM_NOTIFY) and an AFX_NOTIFY as pExtra.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (static_cast<UINT>(-1))

// Reflected messages come back to the child as WM_REFLECT_BASE + the message.
#define WM_REFLECT_BASE 0xBC00

// The framework's private messages.
#define WM_QUERYAFXWNDPROC 0x0360 // answered 1 by every window on the framework's procedure
#define WM_SIZEPARENT 0x0361
#define WM_SETMESSAGESTRING 0x0362
#define WM_IDLEUPDATECMDUI 0x0363 // wParam TRUE: disable controls whose commands have no handler
#define WM_INITIALUPDATE 0x0364
#define WM_COMMANDHELP 0x0365
#define WM_HELPHITTEST 0x0366
#define WM_EXITHELPMODE 0x0367
#define WM_RECALCPARENT 0x0368
#define WM_SIZECHILD 0x0369
#define WM_KICKIDLE 0x036A // posted to run the idle pass once more; never dispatched
#define WM_QUERYCENTERWND 0x036B
#define WM_DISABLEMODAL 0x036C
#define WM_FLOATSTATUS 0x036D
// WM_FLOATSTATUS's wParam bits.
#define FS_SHOW 0x01
#define FS_HIDE 0x02
#define FS_ACTIVATE 0x04
#define FS_DEACTIVATE 0x08
#define FS_ENABLE 0x10
#define FS_DISABLE 0x20
#define FS_SYNCACTIVE 0x40
#define WM_ACTIVATETOPLEVEL 0x036E
// 0x0373 and 0x0374 are the socket window's (afx/AsyncSocket.h).
#define WM_POPMESSAGESTRING 0x0375
#define WM_QUEUE_SENTINEL 0x0379

// The notification a WM_NOTIFY entry receives (pExtra of OnCmdMsg).
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Filled by OnCmdMsg instead of calling the handler when the caller only asks whether one exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

namespace afx_detail {

// One dispatch in progress: the window message, or the command/notification being routed, and the result.
struct MsgCall {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    UINT nID = 0;
    UINT nCode = 0;
    void* pExtra = nullptr;
};

// Calls the entry's handler on target; FALSE lets routing go on (the _EX entries and command-UI handlers that asked
// to continue).
using MsgThunk = BOOL (*)(CCmdTarget* target, MsgCall& call);

} // namespace afx_detail

// What kind of handler an entry calls; the thunk knows the details, this marks the end of a table and lets routing
// code tell commands, command-UI updates and notifications apart.
enum AfxSig : UINT_PTR {
    AfxSig_end = 0,
    AfxSig_msg,      // a window message
    AfxSig_cmd,      // a command or control notification
    AfxSig_cmdUI,    // ON_UPDATE_COMMAND_UI
    AfxSig_notify,   // WM_NOTIFY
    AfxSig_registered, // ON_REGISTERED_MESSAGE (the message number is read through pnRegisteredMessage)
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // window message, WM_COMMAND, WM_NOTIFY or a reflected one; 0xC000 for registered messages
    UINT nCode;     // control or notification code (low 16 bits), CN_UPDATE_COMMAND_UI
    UINT nID;       // first id of the range (low 16 bits for commands)
    UINT nLastID;   // last id of the range
    UINT_PTR nSig;  // AfxSig
    afx_detail::MsgThunk pfn;
    const UINT* pnRegisteredMessage = nullptr;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Routes a command (CN_COMMAND), a command-state update (CN_UPDATE_COMMAND_UI, pExtra the CCmdUI), a control
    // notification or a WM_NOTIFY through this object's maps, most derived class first. TRUE when a handler took it.
    // With pHandlerInfo, only reports whether a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The hourglass while a long operation runs (counted, through the application object).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor(); // after a box or a dialog changed the cursor

    // Whether any class of this object's maps has a WM_COMMAND entry with code nCode, whatever its ids: a bar asks it
    // once per idle pass instead of looking up every button.
    BOOL HasCommandEntries(UINT nCode) const;

    // The entry of a table that answers nMsg, nCode and nID, or NULL.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // Calls the entry of this object's maps for a window or thread message (registered numbers included) and
    // stores its result; FALSE when no entry takes the message.
    BOOL DispatchMessageEntry(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL CallEntry(const AFX_MSGMAP_ENTRY* entry, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    friend class CWnd;
};

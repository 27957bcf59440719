// CSpinButtonCtrl: the framework's wrapper of the layer's up-down control; each member is one message of the
// control.
#pragma once

#include "afx/ControlWnd.h"
#include "win/updown.h"

// Holds no state of its own: what a getter returns is the control's answer at that moment, so the
// window must exist before a member is called. Members without 32 in their name carry positions
// and limits as 16-bit halves of one parameter.
class CSpinButtonCtrl : public CControlWnd<UPDOWN_CLASS> {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl() = default;
    BOOL SetAccel(int nAccel, UDACCEL* pAccel)
    {
        // nAccel is the number of entries pAccel points to.
        return static_cast<BOOL>(SendMessage(UDM_SETACCEL, static_cast<WPARAM>(nAccel), reinterpret_cast<LPARAM>(pAccel)));
    }
    UINT GetAccel(int nAccel, UDACCEL* pAccel) const
    {
        return static_cast<UINT>(SendMessage(UDM_GETACCEL, static_cast<WPARAM>(nAccel), reinterpret_cast<LPARAM>(pAccel)));
    }
    // The answer is the base in use before the call.
    int SetBase(int nBase) { return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(nBase))); }
    UINT GetBase() const { return static_cast<UINT>(SendMessage(UDM_GETBASE)); }
    // Returns the buddy that was set before, not the new one.
    CWnd* SetBuddy(CWnd* pWndBuddy)
    {
        return CWnd::FromHandle(reinterpret_cast<HWND>(
            SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(AfxGetSafeHwnd(pWndBuddy)))));
    }
    CWnd* GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
    // The framework passes the whole answer on: the high word flags a buddy text that is no number.
    int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS)); }
    // Both directions are 16 bits wide: 70000 would arrive as 4464. The cast to short restores the
    // sign of the old position, so 0xFFFF comes back as -1.
    int SetPos(int nPos) { return static_cast<short>(LOWORD(SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(nPos), 0)))); }
    int GetPos32(LPBOOL lpbError = nullptr) const
    {
        return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
    }
    int SetPos32(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, nPos)); }
    void SetRange(short nLower, short nUpper)
    {
        // The upper limit goes in the low word: SetRange(-5, 100) sends 0xFFFB0064.
        SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
    }
    void SetRange32(int nLower, int nUpper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper); }
    DWORD GetRange() const { return static_cast<DWORD>(SendMessage(UDM_GETRANGE)); }
    void GetRange(int& lower, int& upper) const
    {
        const DWORD range = GetRange();
        // Casting through short restores negative limits: 0xFFFB0064 gives lower -5 and upper 100.
        lower = static_cast<short>(HIWORD(range));
        upper = static_cast<short>(LOWORD(range));
    }
    void GetRange32(int& lower, int& upper) const
    {
        SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }
};

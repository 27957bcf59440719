// CIPAddressCtrl: the framework's wrapper of the layer's IP address control; each member is one message of the
// control.
#pragma once

#include "afx/ControlWnd.h"
#include "win/ipaddress.h"

class CIPAddressCtrl : public CControlWnd<WC_IPADDRESS> {
    DECLARE_DYNAMIC(CIPAddressCtrl)
public:
    CIPAddressCtrl() = default;
    BOOL IsBlank() const { return static_cast<BOOL>(SendMessage(IPM_ISBLANK)); }
    void ClearAddress() { SendMessage(IPM_CLEARADDRESS); }
    // The number of non-blank fields; blank fields read as 0.
    int GetAddress(DWORD& dwAddress) const
    {
        // The control writes through this pointer during the call, so a local variable is enough.
        return static_cast<int>(SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&dwAddress)));
    }
    int GetAddress(BYTE& nField0, BYTE& nField1, BYTE& nField2, BYTE& nField3) const
    {
        // Starts at zero so that the four fields are defined even if the control writes nothing.
        DWORD address = 0;
        const int filled = GetAddress(address);
        nField0 = static_cast<BYTE>(FIRST_IPADDRESS(address));
        nField1 = static_cast<BYTE>(SECOND_IPADDRESS(address));
        nField2 = static_cast<BYTE>(THIRD_IPADDRESS(address));
        nField3 = static_cast<BYTE>(FOURTH_IPADDRESS(address));
        return filled;
    }
    void SetAddress(DWORD dwAddress) { SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(dwAddress)); }
    void SetAddress(BYTE nField0, BYTE nField1, BYTE nField2, BYTE nField3)
    {
        SendMessage(IPM_SETADDRESS, 0, MAKEIPADDRESS(nField0, nField1, nField2, nField3));
    }
    // Fields are counted from 0, the leftmost, to 3.
    void SetFieldFocus(WORD nField) { SendMessage(IPM_SETFOCUS, nField); }
    void SetFieldRange(int nField, BYTE nLower, BYTE nUpper)
    {
        // Both limits share one parameter, the lower in the low byte: 10 to 20 is packed as
        // 0x140A.
        SendMessage(IPM_SETRANGE, static_cast<WPARAM>(nField), MAKEIPRANGE(nLower, nUpper));
    }
};

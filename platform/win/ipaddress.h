// The IP address control ("SysIPAddress32"): four fields of up to three digits separated by dots, each limited to
// a range; its window text is the dotted address.
#pragma once

#include "win/commctrl.h"
#include "win/windowmessages.h"

#define WC_IPADDRESS "SysIPAddress32"
#define WC_IPADDRESSA WC_IPADDRESS

// Messages.
#define IPM_CLEARADDRESS (WM_USER + 100)
#define IPM_SETADDRESS (WM_USER + 101) // lParam MAKEIPADDRESS(...)
#define IPM_GETADDRESS (WM_USER + 102) // lParam DWORD*; returns the number of non-blank fields
#define IPM_SETRANGE (WM_USER + 103)   // wParam field, lParam MAKEIPRANGE(low, high); FALSE for a bad field
#define IPM_SETFOCUS (WM_USER + 104)   // wParam field (> 3: the first blank one)
#define IPM_ISBLANK (WM_USER + 105)

#define IPN_FIELDCHANGED (IPN_FIRST - 0)

struct NMIPADDRESS {
    NMHDR hdr;
    int iField;
    int iValue; // the parent may change it; -1 for a blank field
};
typedef NMIPADDRESS* LPNMIPADDRESS;

constexpr LPARAM MAKEIPRANGE(int low, int high)
{
    return static_cast<LPARAM>(static_cast<WORD>((static_cast<BYTE>(high) << 8) + static_cast<BYTE>(low)));
}
constexpr LPARAM MAKEIPADDRESS(int b1, int b2, int b3, int b4)
{
    return static_cast<LPARAM>((static_cast<DWORD>(static_cast<BYTE>(b1)) << 24)
                               + (static_cast<DWORD>(static_cast<BYTE>(b2)) << 16)
                               + (static_cast<DWORD>(static_cast<BYTE>(b3)) << 8)
                               + static_cast<DWORD>(static_cast<BYTE>(b4)));
}
constexpr int FIRST_IPADDRESS(DWORD x) { return static_cast<int>((x >> 24) & 0xff); }
constexpr int SECOND_IPADDRESS(DWORD x) { return static_cast<int>((x >> 16) & 0xff); }
constexpr int THIRD_IPADDRESS(DWORD x) { return static_cast<int>((x >> 8) & 0xff); }
constexpr int FOURTH_IPADDRESS(DWORD x) { return static_cast<int>(x & 0xff); }

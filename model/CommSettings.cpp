/*
 * Moves communication settings between a private-profile ini file and the object's fields. Reading
 * turns the file's codes into the values the fields keep, and takes the Ethernet keys only when
 * isHavepath is nonzero; otherwise fixed values replace them. Writing covers the Ethernet part and
 * the connection type alone.
 */
#include "model/CommSettings.h"

#include "win/crt.h"
#include "win/profile.h"

#include <iterator>

namespace {

constexpr LPCTSTR kTypeSection = _T("com type");
constexpr LPCTSTR kConfigSection = _T("com config info");
constexpr LPCTSTR kEthernetSection = _T("com ethernet info");

int ReadInt(LPCTSTR section, LPCTSTR key, int nDefault, LPCTSTR path)
{
    return static_cast<int>(GetPrivateProfileInt(section, key, nDefault, path));
}

// The text of a key, cut to nLength characters as a buffer of nLength + 1 holds it.
CString ReadText(LPCTSTR key, LPCTSTR lpszDefault, DWORD nLength, LPCTSTR path)
{
    // Sets the limit for nLength: at most 63, as the terminator needs a place too.
    TCHAR buffer[64] = {};
    GetPrivateProfileString(kEthernetSection, key, lpszDefault, buffer, nLength + 1, path);
    return CString(buffer);
}

int BaudRateOf(int code)
{
    // The file holds an index into this table: 1 gives 9600, 5 gives 115200, and anything outside
    // 0..5 falls back to 9600.
    static const int rates[] = { 4800, 9600, 19200, 38400, 57600, 115200 };
    return code >= 0 && code < static_cast<int>(std::size(rates)) ? rates[code] : 9600;
}

// As "%4X" scans: blanks skipped, then at most four characters read as one hexadecimal number; 0 when none.
int ParseCode(const CString& text)
{
    LPCTSTR p = text;
    while (_istspace(static_cast<unsigned char>(*p)))
        ++p;
    TCHAR field[5] = {};
    // The count includes the terminator, so 5 keeps four characters: "12345" reads as 0x1234.
    lstrcpyn(field, p, 5);
    return static_cast<int>(_tcstoul(field, nullptr, 16));
}

} // namespace

void CCommSettings::ReadDefaults(LPCTSTR lpszIniPath)
{
    // The file counts ports from 0 and the field from 1, so a missing key gives port 1.
    m_nComPort = static_cast<BYTE>(ReadInt(kConfigSection, _T("comPortNur"), 0, lpszIniPath) + 1);
    m_nStation = 0;
    m_nBaudRate = BaudRateOf(ReadInt(kConfigSection, _T("bdRate"), 1, lpszIniPath));
    m_nDataBits = ReadInt(kConfigSection, _T("dataBit"), 1, lpszIniPath) == 1 ? 8 : 7;
    m_nParity = static_cast<BYTE>(ReadInt(kConfigSection, _T("parity"), 0, lpszIniPath));
    // A code, not a count: 2 and 0 are the values of Win32's TWOSTOPBITS and ONESTOPBIT.
    m_nStopBits = ReadInt(kConfigSection, _T("stopBit"), 1, lpszIniPath) == 1 ? 2 : 0;
    m_nMode = static_cast<BYTE>(ReadInt(kConfigSection, _T("mode"), 0, lpszIniPath));
    m_nLegacySlot = 0;

    // The value is narrowed to a byte before the test, so 256 counts as no path.
    if (static_cast<BYTE>(ReadInt(kEthernetSection, _T("isHavepath"), 0, lpszIniPath)) != 0) {
        m_strDeviceName = ReadText(_T("devName"), _T("default"), 34, lpszIniPath);
        m_nModuleAddress = static_cast<BYTE>(ReadInt(kEthernetSection, _T("modAddr"), 1, lpszIniPath));
        m_nCode = ParseCode(ReadText(_T("code"), _T("0"), 9, lpszIniPath));
        m_bHasPath = 1;
        m_strIpAddress = ReadText(_T("ipAddr"), _T("192.168.0.1"), 19, lpszIniPath);
        return;
    }
    m_strIpAddress = _T("0.0.0.0");
    m_strDeviceName.Empty();
    m_nModuleAddress = 1;
    m_bHasPath = 0;
    m_nCode = 0;
}

BOOL CCommSettings::WriteEthernetPath(LPCTSTR lpszIniPath, int nModuleAddress) const
{
    CString hasPath, code, moduleAddress;
    hasPath.Format(_T("%d"), static_cast<int>(m_bHasPath));
    // Pads to four digits, 0x1A becoming "001A"; ParseCode reads back four at most, so codes up to
    // FFFF survive the round trip.
    code.Format(_T("%04X"), m_nCode);
    moduleAddress.Format(_T("%d"), nModuleAddress);
    BOOL bWritten = WritePrivateProfileString(kTypeSection, _T("comType"), _T("2"), lpszIniPath);
    // The &= does not short-circuit: after a failed write the remaining keys are still tried, so
    // FALSE can leave the file partly updated.
    bWritten &= WritePrivateProfileString(kEthernetSection, _T("isHavepath"), hasPath, lpszIniPath);
    bWritten &= WritePrivateProfileString(kEthernetSection, _T("devName"), m_strDeviceName, lpszIniPath);
    bWritten &= WritePrivateProfileString(kEthernetSection, _T("code"), code, lpszIniPath);
    bWritten &= WritePrivateProfileString(kEthernetSection, _T("ipAddr"), m_strIpAddress, lpszIniPath);
    bWritten &= WritePrivateProfileString(kEthernetSection, _T("modAddr"), moduleAddress, lpszIniPath);
    return bWritten;
}

// The main frame's side of the link to the communication manager: the greeting and the port announcement, the
// host's driver choice, and the request builders that need the frame's driver and target.
#include "afx/afx.h"

#include "app/MainFrame.h"
#include "app/TessarinView.h"

#include "model/TessarinDoc.h"

#include <cstring>

namespace {

// The number is an agreement with the program that receives it, so changing it on this side alone
// breaks the greeting.
constexpr UINT kGreeting = WM_USER + 200;
constexpr const char* kManagerTitle = "KELVOR";
constexpr DWORD kIniValueSize = 256;

CString ReadHostValue(LPCTSTR key, const CString& iniPath)
{
    // A missing file, section or key yields the empty default, so callers see an empty string and
    // no error. A value longer than the buffer is cut to 255 characters and its terminator.
    TCHAR value[kIniValueSize] {};
    GetPrivateProfileString(_T("COM_MAN"), key, _T(""), value, kIniValueSize, iniPath);
    return value;
}

// Four decimal numbers 0..255 between dots, nothing else; FALSE leaves ip as it was.
BOOL ParseDottedAddress(const CString& text, BYTE (&ip)[4])
{
    BYTE parsed[4] {};
    int part = 0;
    int digits = 0;
    int value = 0;
    for (int i = 0; i <= text.GetLength(); ++i) {
        const TCHAR c = i < text.GetLength() ? text[i] : _T('.');
        if (c >= _T('0') && c <= _T('9')) {
            value = value * 10 + (c - _T('0'));
            // Both limits are tested at each digit, so value stays small however long the text is.
            // "256" fails by its value, "0010" by its fourth digit.
            if (++digits > 3 || value > 255)
                return FALSE;
            continue;
        }
        // A dot with no digits before it refuses "1..2.3" and a trailing dot. The part == 4 test
        // refuses a fifth number before it could be written past the end of parsed.
        if (c != _T('.') || digits == 0 || part == 4)
            return FALSE;
        parsed[part++] = static_cast<BYTE>(value);
        digits = 0;
        value = 0;
    }
    if (part != 4)
        return FALSE;
    // The copy waits until all four numbers are known, which is what keeps the caller's address
    // whole when a later part is bad.
    std::memcpy(ip, parsed, sizeof parsed);
    return TRUE;
}

} // namespace

CTessarinDoc* CMainFrame::LinkDocument() const
{
    // GetActiveDocument is not a const member, hence the cast; nothing of the frame is changed
    // here.
    if (auto* doc = dynamic_cast<CTessarinDoc*>(const_cast<CMainFrame*>(this)->GetActiveDocument()))
        return doc;
    // While the frame is being created its view exists but is not active yet.
    auto* view = dynamic_cast<CView*>(GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
    return view != nullptr ? dynamic_cast<CTessarinDoc*>(view->GetDocument()) : nullptr;
}

int CMainFrame::AnnounceToManager()
{
    // The port is cleared before the greeting goes out, so a port left from an earlier greeting is
    // not taken for the new answer. PostMessage does not wait: the result here is -1 in every
    // case, and the port arrives later through OnManagerPort.
    m_commLink.m_drivers.nManagerPort = -1;
    if (HWND manager = ::FindWindow(nullptr, kManagerTitle))
        ::PostMessage(manager, kGreeting, reinterpret_cast<WPARAM>(m_hWnd), 1);
    return -1;
}

LRESULT CMainFrame::OnManagerPort(WPARAM wParam, LPARAM)
{
    // Any process may own a window with the manager's title: only a real port number is taken.
    if (wParam >= 1 && wParam <= 65535)
        m_commLink.m_drivers.nManagerPort = static_cast<int>(wParam);
    // The answer is 1 for a refused value too; a refused value leaves the stored port as it was.
    return 1;
}

LRESULT CMainFrame::OnManagerClosed(WPARAM wParam, LPARAM)
{
    // A notice of a connection that a new connect attempt has replaced tells nothing.
    if (static_cast<SOCKET>(wParam) != m_commLink.m_socket.m_hSocket)
        return 0;
    if (auto* view = dynamic_cast<CTessarinView*>(GetActiveView()))
        view->OnManagerLinkLost();
    return 0;
}

void CMainFrame::SelectHostDriver()
{
    DriverTable& table = m_commLink.m_drivers;
    // m_pSelectedDriver points into this table, so it is cleared when the table could not be
    // loaded.
    if (!CCommLink::LoadDriverTable(table)) {
        m_pSelectedDriver = nullptr;
        return;
    }
    const CTessarinDoc* doc = LinkDocument();
    if (doc == nullptr)
        return;
    const CString iniPath = doc->GetHostIniPath();
    const CString driverName = ReadHostValue(_T("DRIVER_NAME"), iniPath);
    const CString targetIp = ReadHostValue(_T("TARGET_IP"), iniPath);
    const CString targetPort = ReadHostValue(_T("TARGET_PORT"), iniPath);

    // The result is not used: with an empty or malformed address the frame keeps the target
    // address it had, and the port and driver are still read.
    ParseDottedAddress(targetIp, m_targetIp);
    const int port = _ttoi(targetPort);
    // The port is stored high byte first: 502 becomes 0x01, 0xF6. A missing or non-numeric value
    // reads as 0 and clears both bytes.
    m_targetPort[0] = static_cast<BYTE>((port >> 8) & 0xFF);
    m_targetPort[1] = static_cast<BYTE>(port & 0xFF);
    if (driverName.IsEmpty())
        return;
    for (DriverRecord& driver : table.drivers) {
        if (driverName == driver.DriverName) {
            // This is the address of the table's own record and not a copy, so it holds only while
            // table.drivers keeps its elements in place.
            m_pSelectedDriver = &driver;
            return;
        }
    }
}

// ---- request frames ----

LinkHeader CMainFrame::GetLinkHeader() const
{
    LinkHeader header;
    header.pDriver = m_pSelectedDriver;
    std::memcpy(header.targetIp, m_targetIp, sizeof m_targetIp);
    std::memcpy(header.targetPort, m_targetPort, sizeof m_targetPort);
    // Without a document both flags keep the values a new LinkHeader has.
    if (const CTessarinDoc* doc = LinkDocument()) {
        header.bEthernet = doc->m_nInterfaceType == 2;
        header.bCommandFamily = doc->m_bCommandFamily != 0;
    }
    return header;
}

int CMainFrame::BuildRegisterRequest(const DriverRecord* pDriver, BYTE nStation, BYTE nFunction, int nAddress,
                                     int nValue, BYTE* pOut, int nOutSize) const
{
    LinkHeader header = GetLinkHeader();
    // The caller's driver replaces the selected one, while target and document flags stay the
    // frame's. A request can so be built for a driver that is not selected; the three builders
    // below work the same way.
    header.pDriver = pDriver;
    return CLinkRequestFrame::BuildRegister(header, nStation, nFunction, nAddress, nValue, pOut, nOutSize);
}

int CMainFrame::BuildWriteMultipleRequest(const DriverRecord* pDriver, BYTE nStation, BYTE nFunction, int nAddress,
                                          int nWords, const int* pWords, BYTE* pOut, int nOutSize) const
{
    LinkHeader header = GetLinkHeader();
    header.pDriver = pDriver;
    return CLinkRequestFrame::BuildWriteMultiple(header, nStation, nFunction, nAddress, nWords, pWords, pOut,
                                                 nOutSize);
}

int CMainFrame::BuildCommandRequest(const DriverRecord* pDriver, BYTE nStation, int nCommand, int nLength,
                                    const BYTE* pData, BYTE* pOut, int nOutSize) const
{
    LinkHeader header = GetLinkHeader();
    header.pDriver = pDriver;
    return CLinkRequestFrame::BuildCommand(header, nStation, nCommand, nLength, pData, pOut, nOutSize);
}

int CMainFrame::BuildWordWriteRequest(const DriverRecord* pDriver, BYTE nStation, int nCommand, int nLength,
                                      const int* pWords, BYTE* pOut, int nOutSize) const
{
    LinkHeader header = GetLinkHeader();
    header.pDriver = pDriver;
    return CLinkRequestFrame::BuildWordWrite(header, nStation, nCommand, nLength, pWords, pOut, nOutSize);
}

int CMainFrame::GetReplyLength(int nCode, int nCount)
{
    return CLinkRequestFrame::GetReplyLength(nCode, nCount);
}

int CMainFrame::GetWordWriteReplyLength(int nCommand, int a, int b)
{
    return CLinkRequestFrame::GetWordWriteReplyLength(nCommand, a, b);
}

WORD CMainFrame::Crc16(const BYTE* pData, int nLength)
{
    return CLinkRequestFrame::Crc16(pData, nLength);
}

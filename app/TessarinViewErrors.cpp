#include "afx/afx.h"

#include "app/TessarinView.h"

#include "model/TessarinDoc.h"
#include "online/CommLink.h"

BYTE g_bManagerErrorShown = 0;

namespace {

constexpr int kCodeByte = 3;
constexpr int kMaxLoggedBytes = 255;
constexpr DWORD kMaxProgramPath = 1024;
constexpr const char* kLogName = "Veltrane ErrorCode.txt";

// The manager's texts by its error code 1, 2, ...; any other code is an unknown error.
constexpr UINT kManagerErrorTexts[] = {
    IDS_MGR_NOT_SUPPORTED,
    IDS_MGR_DRIVER_ID,
    IDS_MGR_HANDSHAKE_TIMEOUT,
    IDS_MGR_COMM_TIMEOUT,
    IDS_MGR_AUTODETECT_FAILED,
    IDS_MGR_PORT_OPEN_FAILED,
    IDS_MGR_IP_INCORRECT,
    IDS_MGR_DUPLICATE_SEND,
    IDS_MGR_DRIVER_STOPPED,
    IDS_MGR_DRIVER_ERROR,
    IDS_MGR_SOCKET_502,
};

// A code byte that did not arrive is unknown, never what an earlier reply left in the buffer.
UINT ManagerErrorText(const CLinkReply& reply)
{
    const int code = reply.Byte(kCodeByte);
    return code >= 1 && code <= static_cast<int>(std::size(kManagerErrorTexts)) ? kManagerErrorTexts[code - 1]
                                                                                 : IDS_MGR_UNKNOWN_ERROR;
}

// The count of bytes to log for a length member, which keeps the cut value; a failed exchange's -1 logs none.
int LoggedCount(int& nLength)
{
    if (nLength > kMaxLoggedBytes)
        nLength = kMaxLoggedBytes;
    return nLength < 0 ? 0 : nLength;
}

CString HexBytes(const BYTE* pBytes, int nCount)
{
    CString text;
    if (pBytes == nullptr)
        return text;
    for (int i = 0; i < nCount; ++i)
        text.AppendFormat("%x ", pBytes[i]);
    return text;
}

} // namespace

BOOL CTessarinView::ReportManagerError(const BYTE* pReply, int nLength)
{
    const CLinkReply reply(pReply, nLength);
    if (!reply.IsManagerError())
        return FALSE;
    CString text;
    text.LoadString(ManagerErrorText(reply));
    if (CTessarinDoc* pDoc = GetDocument()) {
        pDoc->m_bOnline = 0;
        pDoc->m_bOnlineAlt = 0;
    }
    // The box runs inside a tick of the engine while its timers go on: a manager error meanwhile shows nothing.
    if (!g_bManagerErrorShown) {
        g_bManagerErrorShown = 1;
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        m_engine.nStep = 0;
        g_bManagerErrorShown = 0;
    }
    if (m_engine.bLogExchanges)
        WriteErrorCodeLog(m_engine.txBuffer, m_engine.rxBuffer);
    return TRUE;
}

void CTessarinView::WriteErrorCodeLog(const BYTE* pSent, const BYTE* pReceived)
{
    TCHAR program[kMaxProgramPath] = {};
    const DWORD length = ::GetModuleFileName(nullptr, program, kMaxProgramPath);
    if (length == 0 || length >= kMaxProgramPath)
        return;
    CString path(program, static_cast<int>(length));
    path = path.Left(path.ReverseFind('\\') + 1) + kLogName;
    // Reported here, inside the engine's tick, so the caller still ends its operation as it meant to.
    try {
        CStdioFile log(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        const CTime now = CTime::GetCurrentTime();
        CString stamp;
        stamp.Format("%d-%d-%d-%d:%d:%d\n", now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(),
            now.GetMinute(), now.GetSecond());
        log.WriteString(stamp);
        log.WriteString("Write data: \n");
        const int nSent = LoggedCount(m_engine.nTxLength);
        const int nReceived = LoggedCount(m_engine.nRxLength);
        log.WriteString(HexBytes(pSent, nSent) + "\n");
        log.WriteString("Recevie data: \n");
        log.WriteString(HexBytes(pReceived, nReceived));
        log.Close();
    } catch (CFileException* e) {
        e->ReportError();
        e->Delete();
    }
}

/*
 * Turns the typed fields into one explicit request, posts it to the shared mailbox and shows the
 * outcome. OnSendData validates and posts, then sets m_bWaiting; from there OnTimer polls until
 * the mailbox reports a reply, a failure or idle, and ShowResponse ends the wait. m_bWaiting marks
 * the mailbox's request as this dialog's own, so polling, consuming and withdrawing all depend on
 * it.
 */
#include "afx/afx.h"

#include "online/ExplicitMessageDlg.h"

#include "devices/EdsReader.h"
#include "online/ExplicitRequestBlock.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CExplicitMessageDlg, CDialog)
    ON_BN_CLICKED(IDC_EXPLICIT_SEND, &CExplicitMessageDlg::OnSendData)
    ON_BN_CLICKED(IDC_EXPLICIT_ATTRIBUTE, &CExplicitMessageDlg::OnAttributeCheck)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr int kLastMacId = 63;
using explicitservice::kErrorResponse;
using explicitservice::kSetResponse;

} // namespace

CExplicitMessageDlg::CExplicitMessageDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

CExplicitMessageDlg::~CExplicitMessageDlg()
{
    // Covers a dialog destroyed without OnDestroy having run. OnDestroy clears the flag, so a
    // second Withdraw cannot hit a request that someone else has posted since.
    if (m_bWaiting)
        ExplicitMailbox::Withdraw();
}

int CExplicitMessageDlg::ParseHexField(const CString& strText, int nMaxDigits)
{
    CEdsReader reader;
    CString text = reader.StripBlanks(strText);
    if (text.IsEmpty() || text.GetLength() > nMaxDigits)
        return -1;
    // A single digit is padded to a pair: "E" becomes "0E", which reads as 14.
    if (text.GetLength() == 1)
        text = "0" + text;
    return reader.ParseHex(text);
}

BOOL CExplicitMessageDlg::ParseServiceData(const CString& strText, BYTE* pOut)
{
    if (strText.IsEmpty())
        return FALSE;
    CString rest = strText;
    int count = 0;
    // Cuts at the first blank each time, leaving the last piece for the code after the loop: "1
    // 2F" stores 1 here and leaves "2F". Two blanks in a row make an empty piece, which
    // ParseHexField answers with -1, so the text is refused. pOut may already hold earlier bytes
    // by then.
    for (int blank = rest.Find(' '); blank >= 0; blank = rest.Find(' ')) {
        const int value = ParseHexField(rest.Left(blank), 2);
        if (value < 0 || count >= kMaxDataBytes)
            return FALSE;
        pOut[count++] = static_cast<BYTE>(value);
        rest = rest.Mid(blank + 1);
    }
    // The last piece is checked here and not by ParseHexField, because it may be empty.
    if (rest.GetLength() > 2 || count >= kMaxDataBytes)
        return FALSE;
    if (rest.GetLength() == 1)
        rest = "0" + rest;
    // A trailing blank leaves an empty last piece: a last byte 0.
    pOut[count] = rest.IsEmpty() ? BYTE(0) : static_cast<BYTE>(CEdsReader().ParseHex(rest));
    return TRUE;
}

CString CExplicitMessageDlg::FormatResponse(BYTE nService, const BYTE* pData, int nLength)
{
    CString text;
    if (nService == kErrorResponse) {
        // A byte that did not arrive is shown as 00.
        text.Format("%02X %02X", nLength > 0 ? pData[0] : 0, nLength > 1 ? pData[1] : 0);
        return CString(MAKEINTRESOURCE(IDS_EXPLICIT_ERROR_CODE)) + text;
    }
    if (nService == kSetResponse)
        return CString(MAKEINTRESOURCE(IDS_EXPLICIT_FINISHED));
    // Bytes 0x41 0x42 come out as "41 42 [A B ]".
    for (int i = 0; i < nLength; ++i)
        text.AppendFormat("%02X ", pData[i]);
    text += "[";
    // As the characters are formatted: a 0 byte ends its own piece and adds nothing.
    for (int i = 0; i < nLength; ++i)
        text.AppendFormat("%c ", pData[i]);
    text += "]";
    return text;
}

void CExplicitMessageDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EXPLICIT_SEND, m_btnSend);
    DDX_Text(pDX, IDC_EXPLICIT_CLASS, m_strClassId);
    DDX_Text(pDX, IDC_EXPLICIT_DATA_SIZE, m_nDataSize);
    DDX_Text(pDX, IDC_EXPLICIT_INSTANCE, m_strInstanceId);
    DDX_Text(pDX, IDC_EXPLICIT_MAC_ID, m_nMacId);
    DDX_Text(pDX, IDC_EXPLICIT_RESPONSE, m_strResponse);
    DDX_Text(pDX, IDC_EXPLICIT_SERVICE, m_strServiceCode);
    DDX_Text(pDX, IDC_EXPLICIT_DATA, m_strServiceData);
    DDX_Check(pDX, IDC_EXPLICIT_ATTRIBUTE, m_bAttribute);
    DDX_Text(pDX, IDC_EXPLICIT_ATTRIBUTE_ID, m_strAttributeId);
}

BOOL CExplicitMessageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Read once here, so the opener must set m_bDocOnline before the dialog is created.
    m_btnSend.EnableWindow(m_bDocOnline != 0);
    if (CWnd* attribute = GetDlgItem(IDC_EXPLICIT_ATTRIBUTE_ID))
        attribute->EnableWindow(m_bAttribute);
    // Runs for the dialog's whole life; ticks without a waiting request return early in OnTimer.
    SetTimer(kPollTimer, kPollMs, nullptr);
    return TRUE;
}

void CExplicitMessageDlg::OnAttributeCheck()
{
    // Brings the check box's new state into m_bAttribute before it is used below.
    UpdateData(TRUE);
    if (CWnd* attribute = GetDlgItem(IDC_EXPLICIT_ATTRIBUTE_ID))
        attribute->EnableWindow(m_bAttribute);
}

void CExplicitMessageDlg::OnSendData()
{
    if (!UpdateData(TRUE))
        return;
    // The fields are checked one after another; the first bad one shows its own message and
    // nothing is posted.
    if (m_nMacId < 0 || m_nMacId > kLastMacId) {
        AfxMessageBox(IDS_MAC_ID_INVALID);
        return;
    }
    const int service = ParseHexField(m_strServiceCode, 2);
    if (service < 0) {
        AfxMessageBox(IDS_SERVICE_CODE_INVALID);
        return;
    }
    const int classId = ParseHexField(m_strClassId, 4);
    if (classId < 0) {
        AfxMessageBox(IDS_CLASS_ID_INVALID);
        return;
    }
    const int instanceId = ParseHexField(m_strInstanceId, 4);
    if (instanceId < 0) {
        AfxMessageBox(IDS_INSTANCE_ID_INVALID);
        return;
    }
    CString text = m_strServiceData;
    // The attribute id travels as the first data byte. Id "1" with data "0A" gives "01 0A". Id "1"
    // without data gives "01 ", whose trailing blank parses as an extra 0 byte, but the length
    // computed below keeps it from being sent when the size is 0.
    if (m_bAttribute) {
        CString attribute = m_strAttributeId;
        if (attribute.GetLength() == 1)
            attribute = "0" + attribute + " ";
        else if (!text.IsEmpty())
            attribute += " ";
        text = attribute + text;
    }
    BYTE data[kMaxDataBytes + 1] {};
    if (!ParseServiceData(text, data)) {
        AfxMessageBox(IDS_SERVICE_DATA_INVALID);
        return;
    }
    // The typed size decides how many bytes go out (bytes not typed are 0), within the 50 of the buffer.
    const int size = std::clamp(m_nDataSize, 0, m_bAttribute ? kMaxDataBytes - 1 : kMaxDataBytes);
    // The typed size does not count the attribute id: size 2 sends 3 bytes. The clamp to 49 in
    // that case keeps the total at 50.
    const int length = m_bAttribute ? size + 1 : size;
    if (!ExplicitMailbox::Post(static_cast<BYTE>(service), static_cast<BYTE>(m_nMacId), classId, instanceId, data,
                               length)) {
        // Another requester (a monitor, the parameter dialog) holds the one mailbox: say so rather than send nothing.
        AfxMessageBox(IDS_EXPLICIT_MAILBOX_BUSY);
        return;
    }
    // Set only after Post accepted the request; after a refusal the mailbox belongs to another
    // requester and must not be polled or withdrawn from here. Send stays disabled until
    // ShowResponse, so one request is out at a time.
    m_bWaiting = TRUE;
    m_strResponse.Empty();
    SetDlgItemText(IDC_EXPLICIT_RESPONSE, m_strResponse);
    m_btnSend.EnableWindow(FALSE);
}

void CExplicitMessageDlg::ShowResponse(const CString& strText)
{
    m_bWaiting = FALSE;
    m_strResponse = strText;
    m_btnSend.EnableWindow(TRUE);
    SetDlgItemText(IDC_EXPLICIT_RESPONSE, m_strResponse);
}

void CExplicitMessageDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPollTimer) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // The mailbox is shared: without this test a tick would consume another requester's reply.
    if (!m_bWaiting)
        return;
    switch (ExplicitMailbox::Poll()) {
    case ExplicitRequestRecord::kReplyReady: {
        const ExplicitReplyRecord& reply = ExplicitReplyBlock;
        // Formatted into a local text before Consume, because the reply block is shared and may be
        // refilled once the mailbox is released.
        const CString text = FormatResponse(reply.service, reply.data, reply.dataLength);
        ExplicitMailbox::Consume();
        ShowResponse(text);
        break;
    }
    case ExplicitRequestRecord::kFailed: {
        const CString text = ExplicitReplyBlock.failureText;
        ExplicitMailbox::Consume();
        ShowResponse(text);
        break;
    }
    case ExplicitRequestRecord::kIdle:
        // The engine gave the request up with the link.
        ShowResponse(CString(MAKEINTRESOURCE(IDS_EXPLICIT_LINK_FAILED)));
        break;
    // Still pending or taken: the next tick looks again.
    default:
        break;
    }
}

void CExplicitMessageDlg::OnDestroy()
{
    KillTimer(kPollTimer);
    // Without this the request would stay in the mailbox with nobody to consume its outcome, and
    // while pending or taken it blocks other posts.
    if (m_bWaiting) {
        ExplicitMailbox::Withdraw();
        m_bWaiting = FALSE;
    }
    CDialog::OnDestroy();
}

// The Parameters Edit dialog online: Read and Write of one parameter or of every row of the grid, as
// Get_Attribute_Single and Set_Attribute_Single addressed by the parameter's EDS link path. The dialog hands each
// request to the explicit-message mailbox and follows it on its timer 2; the online engine does the exchange.
#include "afx/afx.h"

#include "scanner/ParamEditDlg.h"

#include "afx/AfxFormat.h"
#include "online/ExplicitRequestBlock.h"

#include <cstdlib>

namespace {

using namespace explicitservice;

// Also sizes the request buffers: each holds one attribute byte plus this many value bytes.
constexpr int kMaxDataSize = 8;

// An empty token gives 0, so a path that ends early yields zeros here rather than a failure.
int HexToken(const CString& token) { return static_cast<int>(std::strtol(token.GetString(), nullptr, 16)); }

// These type codes only choose sign extension in DecodeReplyValue: the byte FF reads as -1 for a
// type accepted here and as 255 for another.
bool IsSignedByte(WORD type) { return type == 5 || type == 0xC2; }
bool IsSignedWord(WORD type) { return type == 3 || type == 0xC3; }

} // namespace

// Runs of blanks and an opening quote produce no empty tokens, so the count depends on the text
// alone. From "20 04 24 01 30 03" in quotes, n = 3 gives 24; an n past the last token gives an
// empty string.
CString CParamEditDlg::GetPathToken(CString path, int n)
{
    int count = 0;
    CString token;
    // Answers true only when the token just ended is number n, and then leaves it in place for the
    // caller to return; a token with another number is cleared for the next one.
    const auto endToken = [&]() {
        if (token.IsEmpty())
            return false;
        if (++count == n)
            return true;
        token.Empty();
        return false;
    };
    for (int i = 0; i < path.GetLength(); ++i) {
        const char c = path[i];
        if (c == ' ' || c == '\t' || c == '"') {
            if (endToken())
                return token;
            continue;
        }
        token += c;
    }
    // The last token may have no blank or quote behind it, so the end of the text has to end it
    // too.
    return endToken() ? token : CString();
}

bool CParamEditDlg::ParseLinkPath(const CString& path, int& classId, int& instanceId, int& attribute)
{
    // The form is compared by its written digits, hence the decimal atoi against 24 and 25; the
    // other tokens are read as hexadecimal.
    const int form = std::atoi(GetPathToken(path, 3).GetString());
    if (form != 24 && form != 25)
        return false;
    classId = HexToken(GetPathToken(path, 2));
    if (form == 24) {
        instanceId = HexToken(GetPathToken(path, 4));
        attribute = HexToken(GetPathToken(path, 6));
    } else {
        // Form 25 carries a two-byte instance, low byte first, which moves the attribute from
        // token 6 to token 7. With "25 34 12" the instance is 0x12 * 256 + 0x34 = 4660.
        instanceId = HexToken(GetPathToken(path, 5)) * 256 + HexToken(GetPathToken(path, 4));
        attribute = HexToken(GetPathToken(path, 7));
    }
    return true;
}

bool CParamEditDlg::DecodeReplyValue(const BYTE* data, int length, WORD dataType, int& value)
{
    switch (length) {
    case 1:
        value = IsSignedByte(dataType) ? static_cast<signed char>(data[0]) : data[0];
        return true;
    case 2: {
        const int word = data[0] | data[1] << 8;
        // FE FF assembles to 65534; the cast to short turns that into -2 for a signed type.
        value = IsSignedWord(dataType) ? static_cast<short>(word) : word;
        return true;
    }
    case 4:
    case 8:
        // The bytes are widened to unsigned first because a top byte of 0x80 or more shifted by 24
        // would not fit an int. Of an eight-byte reply only the low four bytes are kept.
        value = static_cast<int>(static_cast<unsigned>(data[0]) | static_cast<unsigned>(data[1]) << 8
            | static_cast<unsigned>(data[2]) << 16 | static_cast<unsigned>(data[3]) << 24);
        return true;
    default:
        return false;
    }
}

// The caller's buffer must hold size + 1 bytes. Attribute 5, value -2 and size 2 give 05 FE FF and
// the answer 3.
int CParamEditDlg::MakeWriteData(BYTE attribute, int value, int size, BYTE* out)
{
    if (size <= 0 || size > kMaxDataSize)
        return 0;
    out[0] = attribute;
    // Shifting an int by 32 bits or more is undefined, so the bytes from the fifth on are filled
    // from the sign instead of shifted out.
    for (int k = 0; k < size; ++k)
        out[1 + k] = static_cast<BYTE>(k < 4 ? value >> (8 * k) : (value < 0 ? 0xFF : 0));
    return size + 1;
}

void CParamEditDlg::ShowBox(const CString& text)
{
    // The box runs its own message loop, so timer messages still arrive; this flag makes
    // ExchangeStep return at once until the box is closed.
    m_bInBox = true;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    m_bInBox = false;
}

// Both request builders end here. The attribute comes from the link path and replaces data[0],
// which is only a placeholder in the caller's buffer. The index and m_bAwaiting are set only after
// the mailbox has accepted the request, so a later reply is matched to the right parameter.
BOOL CParamEditDlg::PostRequest(BYTE service, int index, const BYTE* data, int length)
{
    int classId = 0;
    int instanceId = 0;
    int attribute = 0;
    if (!ParseLinkPath(m_paramTable[index].m_strLinkPath, classId, instanceId, attribute)) {
        if (!m_bPathReported) {
            m_bPathReported = true;
            ShowBox(AfxLoadText(IDS_PARAM_PATH_INVALID));
        }
        return FALSE;
    }
    BYTE bytes[1 + kMaxDataSize] = { static_cast<BYTE>(attribute) };
    for (int k = 1; k < length; ++k)
        bytes[k] = data[k];
    if (!ExplicitMailbox::Post(service, m_nNodeMacId, classId, instanceId, bytes, length))
        return FALSE;
    m_nRequestIndex = index;
    m_bAwaiting = true;
    return TRUE;
}

BOOL CParamEditDlg::BuildReadRequest(int index)
{
    if (!CEdsParamTable::IsIndex(index) || !m_paramTable[index].m_bPresent)
        return FALSE;
    const BYTE attribute = 0;
    return PostRequest(kGetAttributeSingle, index, &attribute, 1);
}

BOOL CParamEditDlg::BuildWriteRequest(int index)
{
    if (!CEdsParamTable::IsIndex(index) || !m_paramTable[index].m_bPresent)
        return FALSE;
    const CEdsParamEntry& entry = m_paramTable[index];
    BYTE data[1 + kMaxDataSize] = {};
    // The size is the one held in m_paramTable; CParamGridCtrl::GetParamEntry leaves it alone when
    // it refreshes the entry.
    const int length = MakeWriteData(0, entry.m_nValue, entry.m_nDataSize, data);
    if (length == 0) {
        if (!m_bSizeReported) {
            m_bSizeReported = true;
            CString text;
            text.Format(AfxLoadText(IDS_PARAM_SIZE_UNSUPPORTED), index + 1, static_cast<int>(entry.m_nDataSize));
            ShowBox(text);
        }
        return FALSE;
    }
    return PostRequest(kSetAttributeSingle, index, data, length);
}

void CParamEditDlg::RefreshValueCell(int index)
{
    // Only the selected row is redrawn. A walk highlights each row before it posts the request for
    // it, which is what makes the values appear as they are read.
    const int row = m_grid.GetSelectedRow();
    if (m_grid.GetRowParamIndex(row) != index)
        return;
    const CEdsParamEntry& entry = m_grid.ParamEntry(index);
    // FormatParamValue would give "0" for a zero divisor, so the message is shown and the cell
    // keeps its text.
    if ((entry.m_nDescriptor & CEdsParamEntry::kDescScaled) && !(entry.m_nDescriptor & CEdsParamEntry::kDescEnumerated)
        && entry.m_nDivisor == 0) {
        CParamGridCtrl::ShowDivisionError(index);
        return;
    }
    m_grid.ShowValueCell(row);
    Invalidate();
}

// One handler serves both buttons and both meanings of a press: m_bIdle, not the button's text,
// decides between starting and stopping.
void CParamEditDlg::StartOperation(bool read)
{
    UpdateData(TRUE);
    CButton& pressed = read ? m_readButton : m_writeButton;
    CButton& other = read ? m_writeButton : m_readButton;
    if (!m_bIdle) {
        // "Stop": the request in flight completes in the engine; its reply is dropped when it comes.
        m_bStale = m_bStale || m_bAwaiting;
        // With this cleared, a reply still to come cannot be taken for the answer to an operation
        // started later; m_bStale remembers that it has to be dropped.
        m_bAwaiting = false;
        m_bPostWanted = false;
        m_bIdle = TRUE;
        m_nOperation = kOpNone;
        pressed.SetWindowText(AfxLoadText(read ? IDS_PARAM_READ : IDS_PARAM_WRITE));
        other.EnableWindow(TRUE);
        m_defaultButton.EnableWindow(TRUE);
        m_groupCombo.EnableWindow(TRUE);
        m_modeCombo.EnableWindow(TRUE);
        return;
    }
    m_bIdle = FALSE;
    pressed.SetWindowText(AfxLoadText(IDS_PARAM_STOP));
    other.EnableWindow(FALSE);
    m_defaultButton.EnableWindow(FALSE);
    m_groupCombo.EnableWindow(FALSE);
    m_modeCombo.EnableWindow(FALSE);
    m_bPathReported = m_bSizeReported = m_bLengthReported = false;
    m_strWalkError.Empty();
    // A walk posts nothing here. The timer ticks take the rows one after another, starting at row
    // 0.
    if (m_nValueScope != 1) {
        m_nOperation = read ? kOpReadAll : kOpWriteAll;
        m_nWalkRow = 0;
        return;
    }
    const int index = m_grid.GetRowParamIndex(m_grid.GetSelectedRow());
    // No row there: nothing to address; the operation stays until "Stop".
    if (!CEdsParamTable::IsIndex(index))
        return;
    if (!read) {
        // Edits land in the grid's own table, so the entry is fetched from there before its value
        // is sent.
        m_grid.GetParamEntry(index, m_paramTable[index]);
        // A read-only parameter is not written; the button stays "Stop" until pressed.
        if (m_paramTable[index].m_bReadOnly)
            return;
    }
    m_nOperation = read ? kOpReadOne : kOpWriteOne;
    m_nRequestIndex = index;
    // The post waits for an idle mailbox. The direct call below saves a timer period when it is
    // idle already; otherwise later ticks try again.
    m_bPostWanted = true;
    ExchangeStep();
}

void CParamEditDlg::OnRead() { StartOperation(true); }

void CParamEditDlg::OnWrite() { StartOperation(false); }

void CParamEditDlg::FinishOperation()
{
    m_readButton.SetWindowText(AfxLoadText(IDS_PARAM_READ));
    m_writeButton.SetWindowText(AfxLoadText(IDS_PARAM_WRITE));
    m_readButton.EnableWindow(TRUE);
    m_writeButton.EnableWindow(TRUE);
    m_bIdle = TRUE;
    m_defaultButton.EnableWindow(TRUE);
    m_groupCombo.EnableWindow(TRUE);
    m_modeCombo.EnableWindow(TRUE);
    m_nOperation = kOpNone;
}

void CParamEditDlg::ApplyReply(const BYTE* data, int length)
{
    // The reply belongs to the last request posted, so this must run before another post changes
    // the index. The value goes into both tables, because a later write takes it from the grid's.
    const int index = m_nRequestIndex;
    int value = 0;
    if (!DecodeReplyValue(data, length, m_paramTable[index].m_nDataType, value)) {
        if (!m_bLengthReported) {
            m_bLengthReported = true;
            CString text;
            text.Format(AfxLoadText(IDS_PARAM_REPLY_LENGTH), length, index + 1);
            ShowBox(text);
        }
        return;
    }
    m_paramTable[index].m_nValue = value;
    m_grid.SetParamValue(index, value);
    RefreshValueCell(index);
}

// Runs on the timer and once directly from StartOperation. The order matters: leftovers of a
// stopped operation go first, then a failure or reply to the current request, and only an idle
// mailbox gets a new post. At most one request of this dialog is under way.
void CParamEditDlg::ExchangeStep()
{
    if (m_bInBox)
        return;
    int state = ExplicitMailbox::Poll();
    // What is left of a stopped operation's request: its reply or failure is dropped unread.
    if (m_bStale && state != ExplicitRequestRecord::kPending && state != ExplicitRequestRecord::kTaken) {
        if (state != ExplicitRequestRecord::kIdle)
            ExplicitMailbox::Consume();
        m_bStale = false;
        // Polling again lets a newly started operation post in this same step.
        state = ExplicitMailbox::Poll();
    }
    // Tested only after the stale request is cleared, so that its reply is consumed even when no
    // new operation was started.
    if (m_nOperation == kOpNone)
        return;
    const bool walk = m_nOperation == kOpReadAll || m_nOperation == kOpWriteAll;
    const bool read = m_nOperation == kOpReadOne || m_nOperation == kOpReadAll;

    // Without m_bAwaiting the failure belongs to some other request and is left untouched.
    if (state == ExplicitRequestRecord::kFailed && m_bAwaiting) {
        const CString text = ExplicitReplyBlock.failureText;
        ExplicitMailbox::Consume();
        m_bAwaiting = false;
        m_bPostWanted = false;
        // The buttons stay as they are until "Stop".
        m_nOperation = kOpNone;
        ShowBox(text);
        return;
    }
    if (state == ExplicitRequestRecord::kReplyReady && m_bAwaiting) {
        // The reply is taken out and the mailbox set idle before anything is shown: a box's message loop runs
        // the timer again.
        m_bAwaiting = false;
        const bool error = ExplicitReplyBlock.service == kErrorResponse;
        // The full length is kept although at most eight bytes are copied: a reply of 12 bytes is
        // then still refused by DecodeReplyValue. The zeroed buffer makes missing error codes
        // print as 00.
        const int length = ExplicitReplyBlock.dataLength;
        BYTE data[8] = {};
        for (int k = 0; k < length && k < 8; ++k)
            data[k] = ExplicitReplyBlock.data[k];
        ExplicitMailbox::Consume();
        CString errorText;
        if (error) {
            CString codes;
            codes.Format(_T("%02X %02X"), data[0], data[1]);
            errorText = AfxLoadText(IDS_RTU_ERROR_CODE) + codes;
        }
        if (walk) {
            // Only the first error of a walk is kept, with its parameter number; the remaining
            // rows are still visited.
            if (error && m_strWalkError.IsEmpty())
                m_strWalkError.Format(AfxLoadText(IDS_PARAM_WALK_ERROR), errorText.GetString(), m_nRequestIndex + 1);
            else if (!error && read)
                ApplyReply(data, length);
            return; // the walk moves on at the next tick
        }
        if (error) {
            // The operation stays until "Stop".
            ShowBox(errorText);
            return;
        }
        if (read)
            ApplyReply(data, length);
        FinishOperation();
        return;
    }
    if (state != ExplicitRequestRecord::kIdle)
        return;
    // An idle mailbox while this dialog waited: the engine gave the request up with the link.
    m_bAwaiting = false;

    if (!walk) {
        if (m_bPostWanted) {
            // Cleared before the post, since building the request may show a box, and so that a
            // request lost with the link is not sent a second time.
            m_bPostWanted = false;
            if (read)
                BuildReadRequest(m_nRequestIndex);
            else
                BuildWriteRequest(m_nRequestIndex);
        }
        return;
    }
    if (m_nWalkRow >= m_grid.GetRowCount()) {
        // The controls are restored before the box opens, so the walk is already over while its
        // error is being read.
        FinishOperation();
        if (!m_strWalkError.IsEmpty()) {
            const CString text = m_strWalkError;
            m_strWalkError.Empty();
            ShowBox(text);
        }
        return;
    }
    // The row advances before anything below can return, so a row that cannot be addressed is
    // passed over instead of being tried again at every tick.
    const int row = m_nWalkRow++;
    m_grid.HighlightRow(row);
    m_grid.GotoRow(row);
    const int index = m_grid.GetRowParamIndex(row);
    if (!CEdsParamTable::IsIndex(index))
        return;
    if (read) {
        BuildReadRequest(index);
        return;
    }
    m_grid.GetParamEntry(index, m_paramTable[index]);
    // A read-only row is visited and nothing is sent.
    if (!m_paramTable[index].m_bReadOnly)
        BuildWriteRequest(index);
}

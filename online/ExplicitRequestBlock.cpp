/*
 * Implements the one-slot mailbox as a small state machine over two global records. Post makes a
 * request pending, the engine ends a taken one through Complete or Fail, and Consume returns the
 * slot to idle. A request withdrawn while taken keeps its state and is only marked abandoned, so
 * the slot stays closed until the engine is done with it.
 */
#include "online/ExplicitRequestBlock.h"

#include <algorithm>
#include <cstring>

namespace ExplicitMailbox {

bool Post(BYTE nService, BYTE nMacId, int nClassId, int nInstanceId, const BYTE* pData, int nDataLength)
{
    ExplicitRequestRecord& box = ExplicitRequestBlock;
    // A finished but unconsumed request passes this test and is overwritten.
    if (box.state == ExplicitRequestRecord::kPending || box.state == ExplicitRequestRecord::kTaken)
        return false;
    // The limit of 255 also makes the cast to BYTE below lossless; a null pData is accepted with
    // length 0.
    if (nDataLength < 0 || nDataLength > static_cast<int>(sizeof box.data) || (nDataLength > 0 && pData == nullptr))
        return false;
    box.service = nService;
    box.macId = nMacId;
    box.classId = nClassId;
    box.instanceId = nInstanceId;
    box.dataLength = static_cast<BYTE>(nDataLength);
    // Clears what an earlier, longer request left behind the new data.
    std::fill(std::begin(box.data), std::end(box.data), BYTE(0));
    if (nDataLength > 0)
        std::memcpy(box.data, pData, static_cast<size_t>(nDataLength));
    box.abandoned = 0;
    // The state last: the engine never sees a half-filled request.
    box.state = ExplicitRequestRecord::kPending;
    return true;
}

int Poll() { return ExplicitRequestBlock.state; }

void Consume()
{
    ExplicitRequestRecord& box = ExplicitRequestBlock;
    // In other states this does nothing, so it cannot cancel a request under way.
    if (box.state == ExplicitRequestRecord::kReplyReady || box.state == ExplicitRequestRecord::kFailed)
        box.state = ExplicitRequestRecord::kIdle;
}

void Withdraw()
{
    ExplicitRequestRecord& box = ExplicitRequestBlock;
    if (box.state == ExplicitRequestRecord::kTaken)
        box.abandoned = 1;
    else
        box.state = ExplicitRequestRecord::kIdle;
}

void Complete(int nState)
{
    ExplicitRequestRecord& box = ExplicitRequestBlock;
    // The mark is cleared with the request it belonged to; left set, it would drop the next one's
    // reply.
    if (box.abandoned) {
        box.abandoned = 0;
        box.state = ExplicitRequestRecord::kIdle;
        return;
    }
    box.state = nState;
}

void Fail(const CString& strText)
{
    // Must be tested before Complete, which clears the mark.
    if (!ExplicitRequestBlock.abandoned)
        ExplicitReplyBlock.failureText = strText;
    Complete(ExplicitRequestRecord::kFailed);
}

void DropOnLinkFailure()
{
    ExplicitRequestRecord& box = ExplicitRequestBlock;
    // A finished reply or failure is left for its requester to read.
    if (box.state == ExplicitRequestRecord::kPending || box.state == ExplicitRequestRecord::kTaken) {
        box.abandoned = 0;
        box.state = ExplicitRequestRecord::kIdle;
    }
}

} // namespace ExplicitMailbox

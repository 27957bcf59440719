// The mailbox through which dialogs hand one explicit message to the online engine: the requester fills it and sets
// the state to pending; the engine takes it when no other operation runs and ends it as reply ready or failed.
//
// Requesters use the ExplicitMailbox functions, not the records:
//   Post      fills the request and makes it pending; refused while another request is pending or taken, so one
//             requester never overwrites another's (a reply not yet consumed is given up by the new post).
//   Poll      the state: kReplyReady (ExplicitReplyBlock holds the node's response), kFailed (failureText says why),
//             or kIdle while waiting, which means the engine gave the request up with the link.
//   Consume   after reading a reply or failure: back to idle.
//   Withdraw  when the requester closes: a pending request is dropped; a taken one is carried to the end of its
//             exchange (a half-finished block cycle is not cut), its reply dropped; a reply or failure is consumed.
#pragma once

#include "afx/String.h"
#include "win/wintypes.h"

struct ExplicitRequestRecord {
    enum State : int { kIdle = 0, kPending = 1, kTaken = 2, kReplyReady = 3, kFailed = 4 };

    int state;
    BYTE service;
    BYTE macId;
    int classId;
    int instanceId;
    BYTE dataLength;
    BYTE data[255]; // the attribute id first when one is addressed, then any value
    BYTE abandoned; // withdrawn while taken: the engine drops the reply and leaves the mailbox idle
};

struct ExplicitReplyRecord {
    BYTE service; // 0x80 + the request's service; 0x94 the error response (general status, additional code)
    BYTE dataLength;
    CString failureText;
    BYTE data[260];
};

// The explicit services the program sends, and the response codes it tells apart (a response is 0x80 + its
// request's service).
namespace explicitservice {
constexpr BYTE kGetAttributeSingle = 0x0E;
constexpr BYTE kSetAttributeSingle = 0x10;
constexpr BYTE kGetAttributeReply = 0x8E;
constexpr BYTE kSetResponse = 0x90;
constexpr BYTE kErrorResponse = 0x94;
} // namespace explicitservice

inline ExplicitRequestRecord ExplicitRequestBlock {};
inline ExplicitReplyRecord ExplicitReplyBlock {};

namespace ExplicitMailbox {

bool Post(BYTE nService, BYTE nMacId, int nClassId, int nInstanceId, const BYTE* pData, int nDataLength);
int Poll();
void Consume();
void Withdraw();

// The engine's side. Ends a taken request with a reply or a failure (an abandoned one goes back to idle instead).
void Complete(int nState);
void Fail(const CString& strText);
// The link was given up or the manager refused: a pending or taken request ends without a reply.
void DropOnLinkFailure();
// The engine has taken a request and is exchanging it.
inline bool UnderWay() { return ExplicitRequestBlock.state == ExplicitRequestRecord::kTaken; }

} // namespace ExplicitMailbox

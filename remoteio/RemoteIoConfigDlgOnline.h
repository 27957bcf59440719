// The station editor's request machine: the state it is in, where a download or an upload walks (slot and
// attribute), what it resumes after the configuration handshake, and the progress dialog it drives. Held by
// CRemoteIoConfigDlg as m_request; RemoteIoConfigDlgOnline.cpp runs it.
#pragma once

#include "afx/afx.h"

class CProgressDlg;

struct CStationRequestState {
    static constexpr int kAttributeFlags = 46;

    int nState = 0;
    // The state the handshake resumes, and the state a run command asks for next.
    int nSavedState = 0;
    int nNextState = 0;
    // Timer ticks waited for the current reply.
    int nReplyWait = 0;
    // Consecutive "not ready" answers of the configuration handshake: a handshake that keeps answering times out.
    int nNotReadyReplies = 0;
    BYTE bTimeoutShown = 0;
    // Where the walk is, and where the download proper resumes after the handshake.
    int nCurrentAttribute = 0;
    BYTE nCurrentSlot = 0;
    int nSavedSlot = 0;
    int nSavedAttribute = 0;
    BYTE bSlotConfigured = 0;
    // The attributes a module download writes.
    BYTE attributeFlags[kAttributeFlags] {};
    CProgressDlg* pProgressDlg = nullptr;
};

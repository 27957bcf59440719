// The mailbox through which dialogs hand one explicit message to the online engine: the requester fills it and sets
// the state to pending; the engine takes it when no other operation runs and ends it as reply ready or failed.
#pragma once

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
};

inline ExplicitRequestRecord ExplicitRequestBlock {};

// What the online engine is doing, published for the progress dialog that polls it: one record for the whole
// process, zero at start. The starting commands set the kind and clear the outcome; the engine writes the rest.
#pragma once

#include "win/wintypes.h"

struct OnlineOperationStateRecord {
    enum Kind : BYTE { kNone = 0, kBrowse = 1, kDownload = 2, kUpload = 3 }; // kBrowse also while going online
    enum Target : int { kScanNothing = 0, kScanFoundModules = 1, kScanSelectedNetwork = 2 };

    BYTE currentNode;      // node address 0..63 being worked on
    BYTE operationKind;    // Kind
    BYTE finished;         // the operation has ended, completed or not
    BYTE moduleScanActive; // going online: the PLC's identification and the scan of its scanner modules
    int moduleScanCount;   // index, among the scanner modules found, of the one being scanned
    int scanTarget;        // Target
    BYTE failed;           // with finished: it ended without completing (a failure, or Cancel at a question)

    // Every start clears both, so no outcome of an earlier operation shows.
    void ClearOutcome()
    {
        finished = 0;
        failed = 0;
    }
    // Every path that ends an operation without completing it.
    void EndFailed()
    {
        finished = 1;
        failed = 1;
    }
};

inline OnlineOperationStateRecord OnlineOperationState {};
